#include "TextPropertyDialog.h"
#include "ui_TextPropertyDialog.h"

#include "widgets/controls/DialogAnswerHook.h"

TextPropertyDialog::TextPropertyDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(std::make_unique<Ui::TextPropertyDialog>())
{
    ui->setupUi(this);
    initStyle();
}

TextPropertyDialog::~TextPropertyDialog() = default;

void TextPropertyDialog::setParam(DS_Text param)
{
    m_param = std::move(param);
}

int TextPropertyDialog::exec()
{
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->btn_ok->click() : ui->btn_cancel->click(); });
    return CDialog::exec();
}

void TextPropertyDialog::on_btn_ok_clicked()
{
    accept();
}

void TextPropertyDialog::on_btn_cancel_clicked()
{
    reject();
}

void TextPropertyDialog::on_btn_apply_clicked()
{
    emit signal_apply(m_param);
}
