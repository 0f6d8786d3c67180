/*
 * Edits the circular part of an array record in a modal dialog. The constructor fills the form
 * from a default record, and only accepting copies the form back, so after a rejection getParam()
 * returns the defaults.
 */
#include "ArrayCircularDialog.h"
#include "ui_ArrayCircularDialog.h"

#include "core/context/AppContext.h"
#include "widgets/controls/DialogAnswerHook.h"

#include <QAbstractSpinBox>

ArrayCircularDialog::ArrayCircularDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(new Ui::ArrayCircularDialog)
{
    ui->setupUi(this);
    ui->groupBox->setProperty("class", QStringLiteral("noborder"));
    for (QAbstractSpinBox* box : findChildren<QAbstractSpinBox*>())
        box->setMinimumWidth(100);
    // Without an application context the dialog still works but doesn't follow language changes.
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &ArrayCircularDialog::onNotifyLanguage);
    ui->edit_circle_count->setValue(m_param.circleCount);
    ui->edit_circle_radius->setValue(m_param.radius);
    ui->edit_circle_startAngle->setValue(m_param.startAngle);
    ui->edit_circle_angleSpace->setValue(m_param.angleSpace);
}

ArrayCircularDialog::~ArrayCircularDialog() = default;

int ArrayCircularDialog::exec()
{
    // Armed before exec() blocks; a non-zero answer clicks OK, zero clicks Cancel, so both take
    // the same slots as a user's click.
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->btn_ok->click() : ui->btn_cancel->click(); });
    return CDialog::exec();
}

// Connected by setupUi through its name, so renaming the button or the slot breaks the link.
void ArrayCircularDialog::on_btn_ok_clicked()
{
    m_param.type = 1;
    m_param.circleCount = static_cast<uint16_t>(ui->edit_circle_count->value());
    m_param.radius = ui->edit_circle_radius->value();
    m_param.startAngle = ui->edit_circle_startAngle->value();
    m_param.angleSpace = ui->edit_circle_angleSpace->value();
    m_param.clockwise = ui->Clockwise->isChecked();
    m_param.enable = m_param.circleCount != 0 ? 1 : 0;
    accept();
}

void ArrayCircularDialog::on_btn_cancel_clicked()
{
    reject();
}

void ArrayCircularDialog::onNotifyLanguage()
{
    ui->retranslateUi(this);
}
