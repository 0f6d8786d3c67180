#include "penMgr/ModifyPenName.h"
#include "ui_ModifyPenName.h"

ModifyPenName::ModifyPenName(QWidget* parent, const QString& text)
    : CDialog(parent, CDialog::defaultFlags()), ui(std::make_unique<Ui::ModifyPenName>()), m_name(text)
{
    ui->setupUi(this);
    ui->lineEdit_penName->setText(text);
}

ModifyPenName::~ModifyPenName() = default;

void ModifyPenName::on_lineEdit_penName_editingFinished()
{
    m_name = ui->lineEdit_penName->text();
}

void ModifyPenName::on_btn_ok_clicked()
{
    // A click on OK while the line still has the focus comes before its editingFinished.
    m_name = ui->lineEdit_penName->text();
    accept();
}

void ModifyPenName::on_btn_close_clicked()
{
    reject();
}
