#include "AiDialog.h"
#include "ui_AiDialog.h"

#include "core/context/AppShell.h"

AiDialog* AiDialog::instance()
{
    static AiDialog* dialog = new AiDialog(AppShell::widgetOrNull());
    return dialog;
}

AiDialog::AiDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(std::make_unique<Ui::AiDialog>())
{
    ui->setupUi(this);
    initStyle();
    setEscapeEnabled(true);
    ui->label_info->setText(tr("AI绘画服务暂不可用。"));
}

AiDialog::~AiDialog() = default;

void AiDialog::on_btn_close_clicked()
{
    hide();
}
