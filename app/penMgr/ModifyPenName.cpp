#include "penMgr/ModifyPenName.h"
#include "ui_ModifyPenName.h"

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
