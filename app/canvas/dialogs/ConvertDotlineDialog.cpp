/*
 * Asks for two lengths in number fields and returns them as floats. The getters read the fields
 * directly and no copy is stored, so after Cancel they still give what was typed; a caller has to
 * look at the result of exec first.
 */
#include "ConvertDotlineDialog.h"
#include "ui_ConvertDotlineDialog.h"

#include "widgets/controls/DialogAnswerHook.h"

ConvertDotlineDialog::ConvertDotlineDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(new Ui::ConvertDotlineDialog)
{
    ui->setupUi(this);
    // A drawn piece cannot have length 0, but a gap can.
    ui->edit_line->setRange(0.01, 99999999, 2);
    ui->edit_space->setRange(0, 99999999, 2);
    initStyle();
}

ConvertDotlineDialog::~ConvertDotlineDialog() = default;

void ConvertDotlineDialog::setLengths(float lineLength, float space)
{
    ui->edit_line->setValue(lineLength);
    ui->edit_space->setValue(space);
}

float ConvertDotlineDialog::lineLength() const
{
    return static_cast<float>(ui->edit_line->value());
}

float ConvertDotlineDialog::spaceLength() const
{
    return static_cast<float>(ui->edit_space->value());
}

int ConvertDotlineDialog::exec()
{
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->btn_ok->click() : ui->btn_cancel->click(); });
    return CDialog::exec();
}

void ConvertDotlineDialog::on_btn_ok_clicked()
{
    accept();
}

void ConvertDotlineDialog::on_btn_cancel_clicked()
{
    reject();
}
