/*
 * A dialog with two text fields. The caller fills them with setTexts, runs exec and, once it is
 * accepted, reads them back with keyText and valueText; the texts are returned as entered.
 */
#include "CustomValueDialog.h"

#include "ui_CustomValueDialog.h"

#include "widgets/controls/DialogAnswerHook.h"

CustomValueDialog::CustomValueDialog(QWidget* parent)
    : CDialog(parent)
    , ui(new Ui::CustomValueDialog)
{
    ui->setupUi(this);
    initStyle();
}

CustomValueDialog::~CustomValueDialog()
{
    delete ui;
}

void CustomValueDialog::setTexts(const QString& key, const QString& sign)
{
    ui->edit_src->setText(key);
    ui->edit_des->setText(sign);
}

QString CustomValueDialog::keyText() const
{
    return ui->edit_src->text();
}

QString CustomValueDialog::valueText() const
{
    return ui->edit_des->text();
}

void CustomValueDialog::setEditsReadOnly(int which, bool readOnly)
{
    // The argument is a bit mask: 1 means the source field, 2 the other, 3 both, and 0 changes
    // nothing.
    if (which & 1)
        ui->edit_src->setReadOnly(readOnly);
    if (which & 2)
        ui->edit_des->setReadOnly(readOnly);
}

int CustomValueDialog::exec()
{
    // Armed first because exec blocks until the dialog closes. An answer clicks a button, nonzero
    // for OK and zero for Cancel, so it takes the same path as the user's click.
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->btn_ok->click() : ui->btn_cancel->click(); });
    return CDialog::exec();
}

void CustomValueDialog::on_btn_ok_clicked()
{
    accept();
}

void CustomValueDialog::on_btn_cancel_clicked()
{
    reject();
}
