#include "ModifyPenName.h"
#include "ui_ModifyPenName.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QStyle>

ModifyPenName::ModifyPenName(QWidget* parent, const QString& text)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , m_name(text)
    , ui(new Ui::ModifyPenName)
{
    ui->setupUi(this);
    initStyle();
    ui->lineEdit_penName->setText(text);
}

ModifyPenName::~ModifyPenName()
{
    // The edits outlive the form object and report a last focus change while they are torn down.
    const auto children = findChildren<QObject*>();
    for (QObject* child : children)
        disconnect(child, nullptr, this, nullptr);
}

void ModifyPenName::retranslate()
{
    ui->retranslateUi(this);
}

void ModifyPenName::changeEvent(QEvent* event)
{
    CDialog::changeEvent(event);
    if (event->type() != QEvent::WindowTitleChange)
        return;
    // The form is narrow; a caller's longer title ("Rename the document") would be cut by the
    // window frame. Room for the title in a bold face, and for the frame's icon and buttons.
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const int needed = QFontMetrics(bold).horizontalAdvance(windowTitle()) + 6 * titleBar;
    setMinimumWidth(needed);
}

void ModifyPenName::on_lineEdit_penName_editingFinished()
{
    m_name = ui->lineEdit_penName->text();
}

void ModifyPenName::on_btn_ok_clicked()
{
    // Enter on the button itself finishes the edit first; a click by other means may not.
    m_name = ui->lineEdit_penName->text();
    accept();
}

void ModifyPenName::on_btn_close_clicked()
{
    reject();
}
