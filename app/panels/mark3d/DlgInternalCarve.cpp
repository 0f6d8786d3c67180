#include "DlgInternalCarve.h"
#include "ui_DlgInternalCarve.h"

#include "widgets/controls/DialogAnswerHook.h"

DlgInternalCarve::DlgInternalCarve(std::shared_ptr<ZurClientProcess> client, QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(std::make_unique<Ui::DlgInternalCarve>())
    , m_client(std::move(client))
{
    ui->setupUi(this);
    initStyle();
    setEscapeEnabled(true);
    ui->label_info->setText(tr("3D内雕模块未安装。"));
}

DlgInternalCarve::~DlgInternalCarve() = default;

void DlgInternalCarve::init(int laserType)
{
    m_laserType = laserType;
}

int DlgInternalCarve::exec()
{
    DialogAnswerHook::arm(this, [this](int) { ui->btn_close->click(); });
    return CDialog::exec();
}

void DlgInternalCarve::on_btn_close_clicked()
{
    accept();
}
