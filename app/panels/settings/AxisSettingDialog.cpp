#include "AxisSettingDialog.h"
#include "ui_AxisSettingDialog.h"

#include "widgets/controls/DialogAnswerHook.h"

AxisSettingDialog::AxisSettingDialog(QWidget* parent)
    : CDialog(parent, Qt::WindowFlags(), QStringLiteral("AxisSettingDialog"))
    , ui(std::make_unique<Ui::AxisSettingDialog>())
{
    ui->setupUi(this);
    initStyle();
    ui->label_notice->setText(tr("扩展轴参数页尚未提供，确定不会更改参数。"));
}

AxisSettingDialog::~AxisSettingDialog() = default;

void AxisSettingDialog::setParam(ZurParam param)
{
    m_param = std::move(param);
}

int AxisSettingDialog::exec()
{
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->btn_yes->click() : ui->btn_no->click(); });
    return CDialog::exec();
}

void AxisSettingDialog::on_btn_yes_clicked()
{
    accept();
}

void AxisSettingDialog::on_btn_no_clicked()
{
    reject();
}
