#include "Occ3DDialog.h"
#include "ui_Occ3DDialog.h"

#include "widgets/controls/DialogAnswerHook.h"

Occ3DDialog::Occ3DDialog(std::shared_ptr<ZurClientProcess> client, QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(std::make_unique<Ui::Occ3DDialog>())
    , m_client(std::move(client))
{
    ui->setupUi(this);
    initStyle();
    setEscapeEnabled(true);
    ui->label_info->setText(tr("3D浮雕模块未安装。"));
}

Occ3DDialog::~Occ3DDialog() = default;

void Occ3DDialog::init(int laserType)
{
    m_laserType = laserType;
}

int Occ3DDialog::exec()
{
    DialogAnswerHook::arm(this, [this](int) { ui->btn_close->click(); });
    return CDialog::exec();
}

void Occ3DDialog::on_btn_close_clicked()
{
    accept();
}
