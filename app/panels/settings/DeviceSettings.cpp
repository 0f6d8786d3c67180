#include "DeviceSettings.h"
#include "ui_DeviceSettings.h"

#include "DeviceSettingsWorkThread.h"

#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"

#include <QCoreApplication>

DeviceSettings::DeviceSettings(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(std::make_unique<Ui::DeviceSettings>())
{
    ui->setupUi(this);
    initStyle();
    setEscapeEnabled(true);
    const auto device = ZurDevMgr::instance()->getCurrentDev();
    if (device) {
        const DevPar par = device->getDevPar();
        ui->label_deviceName->setText(QStringLiteral("%1 (%2)").arg(par.cardNo).arg(QString::fromStdString(par.mac)));
    } else {
        ui->label_deviceName->setText(tr("未连接"));
    }
    ui->label_softwareVersion->setText(QCoreApplication::applicationVersion());
    (new DeviceSettingsWorkThread)->start(QThread::InheritPriority);
}

DeviceSettings::~DeviceSettings() = default;

int DeviceSettings::exec()
{
    DialogAnswerHook::arm(this, [this](int) { ui->btn_close->click(); });
    return CDialog::exec();
}

void DeviceSettings::on_btn_close_clicked()
{
    accept();
}
