// The Basic Information page's versions: the installed and newest software, the controller's
// firmware, the software update offer, and the firmware upgrades from a file or the update server.

#include "DeviceSettings.h"
#include "ui_DeviceSettings.h"

#include "DeviceSettingsWorkThread.h"
#include "FpgaUpgrade.h"
#include "core/settings/UiParam.h"
#include "core/utils/Files.h"
#include "panels/api/UpdateBinding.h"
#include "widgets/controls/FilePreviewDialog.h"
#include "zurDI/ZurDevMgr.h"

#include "utils/Version.h"

#include <QDebug>
#include <QStyle>

namespace {

// The version the updater recorded, or this program's own before it ever ran.
QString installedVersion()
{
    const QString recorded = ostrivane::Update_LocalVer();
    return recorded.isEmpty() ? QString::fromStdString(utils::Version::g_sdkBuildVersion.toString()) : recorded;
}

} // namespace

void DeviceSettings::setupVersionChecks()
{
    m_strLocalVer = installedVersion();
    ui->versionCode_ptn->hide();
    ui->versionCode_lab_2->setText(m_strLocalVer);
    ui->versionCode_lab_3->setText(QStringLiteral("-.-.-"));
    // Its events reach this dialog queued; once the dialog is gone they are dropped.
    auto* worker = new DeviceSettingsWorkThread;
    connect(worker, &DeviceSettingsWorkThread::finishEvent, this, &DeviceSettings::onFinishEvent);
    worker->start(QThread::InheritPriority);
    connect(&m_updateTimer, &QTimer::timeout, this, &DeviceSettings::OnTimer);
    m_updateTimer.start(1000);
}

void DeviceSettings::OnTimer()
{
    const QString installed = installedVersion();
    if (installed == m_strLocalVer)
        return;
    // The first change (the outside updater has run) is shown; later ones are not watched.
    m_updateTimer.stop();
    m_strLocalVer = installed;
    onFinishEvent(0);
}

void DeviceSettings::onFinishEvent(int event)
{
    if (event == 0) {
        qDebug() << "m_strLocalVer 2:" << m_strLocalVer;
        ui->versionCode_lab_2->setText(m_strLocalVer);
        const QString latest = DeviceSettingsWorkThread::latestSoftwareVersion();
        if (latest.isEmpty()) {
            ui->versionCode_lab_3->setText(QStringLiteral("?.?.?"));
            ui->versionCode_ptn->hide();
        } else {
            if (ostrivane::Version_Compare(latest, m_strLocalVer) <= 0) {
                ui->versionCode_ptn->setText(tr("Currently the latest version"));
                ui->versionCode_ptn->setEnabled(false);
            } else {
                ui->versionCode_ptn->setText(tr("Software updates"));
                ui->versionCode_ptn->setEnabled(true);
                m_bUpdate = true;
            }
            ui->versionCode_lab_3->setText(latest);
            ui->versionCode_ptn->show();
        }
        // Its look follows the new state.
        ui->versionCode_ptn->style()->unpolish(ui->versionCode_ptn);
        ui->versionCode_ptn->style()->polish(ui->versionCode_ptn);
    } else if (event == 1) {
        const UiParam params = UiParam::get();
        const QString server = QString::fromStdString(params.fpgaAppVer);
        const QString address = QString::fromStdString(params.fpgaAppVerUrl);
        const QString device = ui->versionCode_lab->text();
        if (server.isEmpty() || address.isEmpty() || device.isEmpty())
            return;
        const bool differs = fpgaVersionDiffers(server, device);
        qDebug() << "onFinishEvent event=1" << server << address << differs << " fpgaAppVer_local " << device;
        if (!differs)
            ui->fpga_widget->hide();
    }
}

void DeviceSettings::on_versionCode_ptn_clicked()
{
    if (!m_bUpdate)
        return;
    ostrivane::Update_CheckUpdate(16, this, ostrivane::Update_LanguageCode());
}

void DeviceSettings::on_fpga_ptn_local_clicked()
{
    const QString path = FilePreviewDialog::getOpenFileName(this, tr("Open File"), QString(),
                                                            tr("固件") + QStringLiteral(" (*.rbf *.brbf)"));
    if (path.isEmpty())
        return;
    upgradeFirmware(path);
}

void DeviceSettings::on_fpga_ptn_clicked()
{
    // Only a complete transfer over verified TLS is flashed; the controller then checks the file.
    if (m_fpgaUpdate.download() != FpgaUpdate::Outcome::Ok)
        return;
    upgradeFirmware(m_fpgaUpdate.m_filePath);
}

void DeviceSettings::upgradeFirmware(const QString& path)
{
    const std::shared_ptr<ZurDev> device = ZurDevMgr::instance()->getCurrentDev();
    if (!device)
        return;
    if (FpgaUpgrade::run(this, path, device, tr("保持设备连接，请勿断电！！！"), tr("固件更新中。。。")))
        accept();
}

void DeviceSettings::slot_forceUpdate(QString fpgaAppVer, QString versionUrl)
{
    qDebug() << "DeviceSettings::slot_forceUpdate" << fpgaAppVer << versionUrl;
}
