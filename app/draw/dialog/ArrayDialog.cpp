/*
 * Edits the enable flag, serial lock and inner-array flag of an array record. setParam loads the
 * first two into the controls, and the OK slot copies all three back before accepting, so a
 * cancelled dialog still returns the record as loaded.
 */
#include "draw/dialog/ArrayDialog.h"
#include "ui_ArrayDialog.h"

#include "customUi/DialogAnswerHook.h"

ArrayDialog::ArrayDialog(QWidget* parent) : CDialog(parent, CDialog::defaultFlags(), QString()), ui(new Ui::ArrayDialog)
{
    ui->setupUi(this);
    setParam(m_param);
}

ArrayDialog::~ArrayDialog() = default;

void ArrayDialog::setSerialLockHidden(bool hidden)
{
    ui->check_disableSerialModify->setHidden(hidden);
}

void ArrayDialog::setParam(const ArrayParam& param)
{
    m_param = param;
    ui->group_enable->setChecked(param.enable != 0);
    ui->check_disableSerialModify->setChecked(param.disableSerialModify);
}

int ArrayDialog::exec()
{
    // Clicking the real buttons sends a hook's answer through the same slots as a user's click.
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->btn_ok->click() : ui->btn_cancel->click(); });
    return CDialog::exec();
}

void ArrayDialog::on_btn_ok_clicked()
{
    m_param.enable = ui->group_enable->isChecked() ? 1 : 0;
    m_param.disableSerialModify = ui->check_disableSerialModify->isChecked();
    m_inner = ui->check_InnerArray->isChecked();
    accept();
}

void ArrayDialog::on_btn_cancel_clicked()
{
    reject();
}
