/*
 * Shows whether a controller is connected and prepares a newly linked one for work. Link and door
 * reports come from the relay through queued connections: a lost link asks for a new device
 * search, while a new link makes linkDevice() send the starting commands, plan the field selection
 * for later and read the parameters stored in the controller. setLinkType() keeps the kind of link
 * in m_linkType, from which updateState() derives the text, the icon and the flashing.
 * DevItemWidget stands apart and shows one device as a line of text.
 */
#include "DeviceStatus.h"
#include "ui_DevItemWidget.h"
#include "ui_DeviceStatus.h"

#include "FindDevice.h"
#include "MarkMgrDlgKEV.h"
#include "MarkSet.h"
#include "core/context/AppContext.h"
#include "core/context/AppShell.h"
#include "core/context/MesSignals.h"
#include "core/editions/IOEMObject.h"
#include "core/settings/UiParam.h"
#include "core/utils/AppPaths.h"
#include "core/utils/Display.h"
#include "core/utils/ImageCache.h"
#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "mark/Executor.h"
#include "mark/MarkControl.h"
#include "panels/device/DeviceParamCopy.h"
#include "panels/peripherals/SerialScreen.h"
#include "panels/vision/CameraMgr.h"
#include "panels/vision/DialogVisionParam.h"
#include "panels/vision/Vision.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/WidgetUtils.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurFindDev.h"
#include "zurDI/ZurParamMgr.h"

#include <QDebug>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>

#include <cstdio>

Q_LOGGING_CATEGORY(lcDeviceStatus, "quorix.devicestatus")

namespace {

// Time from taking up a link to syncFieldSelection().
constexpr int kFieldStepDelayMs = 3000;
constexpr int kSettleMaxMs = 1000;
constexpr int kFlashIntervalMs = 1000;
constexpr int kSafetyDoorOutput = 4;

// Null when the device, its control or an executor of this type is absent; the callers then leave
// their command out.
Executor7* executorOf(const std::shared_ptr<ZurDev>& dev)
{
    const std::shared_ptr<MarkControl> ctrl = dev ? dev->getMarkCtrl() : nullptr;
    return ctrl ? dynamic_cast<Executor7*>(ctrl->getExecutor()) : nullptr;
}

// Asks the manager on every call, since the stored set can change between two calls, as in
// syncFieldSelection().
ZurLaserSet defaultLaserSet()
{
    return ZurParamMgr::instance()->getZurParam(0).getParam("default");
}

// False only when the controller answers that it stores no parameter copy at all.
bool holdsParamCopy(const std::shared_ptr<ZurDev>& dev)
{
    const std::shared_ptr<MarkControl> ctrl = dev ? dev->getMarkCtrl() : nullptr;
    Executor* exec = ctrl ? ctrl->getExecutor() : nullptr;
    uint32_t length = 0;
    // A missing executor or a failed query counts as holding a copy, so the read is still tried
    // and its failure is shown. Only a successful answer with length 0 gives false.
    return !exec || !exec->getParamBlobLength(length) || length > 0;
}

void indicate(const std::shared_ptr<ZurDev>& dev, int mode)
{
    // Without a client nothing is sent.
    if (const std::shared_ptr<ZurClientProcess> client = AppContext::deviceClient())
        client->ctrlAS(dev, mode);
}

} // namespace

DeviceStatus::DeviceStatus(QWidget* parent)
    : CWidget(parent, Qt::WindowFlags(), QString())
    , ui(new Ui::DeviceStatus)
{
    ui->setupUi(this);
    initStyle();
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &DeviceStatus::onNotifyLanguage);

    // Must be known before applyScaledSizes(), which picks sizes and layout by it.
    m_lowDpi = ostrivane::Display_IsLowDpiLevel(false);
    if (MesSignals* relay = AppContext::relay()) {
        // Queued, so the handler runs from the event loop and not inside the emitter's call:
        // linkDevice() can wait for the controller and open message boxes.
        connect(relay, &MesSignals::signal_devLink, this, &DeviceStatus::on_devLink, Qt::QueuedConnection);
        connect(relay, &MesSignals::signal_devDoorStatus, this, &DeviceStatus::on_labelLed_status,
                Qt::QueuedConnection);
    }
    // This already calls updateState(), but the edition's button setting and the flash option are
    // read only below, hence the second call at the end.
    retranslate();

    if (IOEMObject* edition = AppContext::edition())
        m_hideConnectButton = edition->value(QStringLiteral("HideDeviceConnectButton")).toBool();
    // A missing entry counts as 1, so the icon flashes unless the setting is 0.
    m_flashEnabled = ostrivane::AppCfg_GetInt(QStringLiteral("UI"), QStringLiteral("FlashDeviceConnectState"), 1) != 0;
    ui->btnConnect->hide();

    applyScaledSizes();
    updateState();
}

DeviceStatus::~DeviceStatus()
{
    if (m_flashTimer) {
        m_flashTimer->stop();
        m_flashTimer->deleteLater();
        m_flashTimer = nullptr;
    }
    delete ui;
}

void DeviceStatus::AppParamChanage()
{
    qDebug() << "DeviceStatus::AppParamChanage";
    retranslate();
}

void DeviceStatus::onNotifyLanguage()
{
    retranslate();
}

void DeviceStatus::retranslate()
{
    ui->retranslateUi(this);
    const std::shared_ptr<ZurDev> cur = ZurDevMgr::instance()->getCurrentDev();
    if (cur) {
        const ZurLaserSet laser = ZurParamMgr::instance()->getLaserSet(cur);
        // The lamp is hidden unless the door input is enabled and has an index of 0 or above.
        if (!laser.doorGpi.bEnable || laser.doorGpi.index < 0)
            ui->label_led->hide();
    } else {
        ui->label_led->hide();
    }
    // retranslateUi() puts the form's own texts back, so the text for the present link state must
    // be set again.
    updateState();
}

void DeviceStatus::applyScaledSizes()
{
    const int em = ostrivane::Style_OneEmSize();
    const int m = ostrivane::Display_Margin(false);
    // The sum is cut to whole pixels: with an em of 12 and a margin of 4 the side is 24 on a
    // low-resolution display (16.8 + 8) and 45 otherwise (33.6 + 12).
    const int side = m_lowDpi ? int(1.4 * em + 2.0 * m) : int(2.8 * em + 3.0 * m);
    ui->labelLogoRemark->setFixedSize(side, side);

    ostrivane::Layout_SetScaledSpacing(ui->verticalLayout_State, -1, 16);
    ostrivane::Widget_SetScaledSpacing(ui->DeviceStatusBg, m, 15);
    ostrivane::Layout_SetScaledMargins(ui->horizontalLayout_State, em, ostrivane::SideLeft);

    const QString editionLogo = ostrivane::OEMRes_FilePath(QStringLiteral("logomark_gray.png"));
    // The edition's own logo is used when its file exists, otherwise the one of the theme.
    ostrivane::Widget_SetImage(
        ui->labelLogoRemark,
        QFileInfo::exists(editionLogo) ? editionLogo : ostrivane::Theme_ImagePath(QStringLiteral("logomark_gray.png")));
    ui->label_led->hide();

    // The indexOf() test makes the move happen once: on a second call the button is no longer in
    // the vertical layout.
    if (m_lowDpi && ui->verticalLayout_State->indexOf(ui->btnConnect) >= 0) {
        ui->verticalLayout_State->removeWidget(ui->btnConnect);
        ui->verticalLayout_State->removeWidget(ui->labelDeviceStateIcon);
        ui->horizontalLayout_State->addWidget(ui->btnConnect);
        ui->horizontalLayout_State->addWidget(ui->labelDeviceStateIcon);
    }
}

void DeviceStatus::updateState()
{
    // -1 stands for no link, 1 for USB; other values are shown as a network link.
    const bool linked = m_linkType != -1;
    ui->lblText->setText(linked ? tr("设备已连接") : tr("未连接设备"));
    ui->btnConnect->setText(linked ? tr("断开设备") : tr("连接设备"));
    // The still picture is set here only in editions that hide the connect button; elsewhere the
    // icon gets its pictures from onFlashTick().
    if (m_hideConnectButton && !ui->labelDeviceStateIcon->size().isEmpty()) {
        const QString picture = !linked           ? QStringLiteral("usb_off.png")
                                : m_linkType == 1 ? QStringLiteral("usb_on0.png")
                                                  : QStringLiteral("wifi_on0.png");
        ostrivane::Widget_SetImage(ui->labelDeviceStateIcon, ostrivane::Theme_ImagePath(picture));
    }
    ui->labelDeviceStateIcon->setVisible(linked || m_hideConnectButton);

    if (!m_flashEnabled)
        return;
    if (!linked) {
        if (m_flashTimer) {
            m_flashTimer->stop();
            m_flashTimer->deleteLater();
            // Nulled so that the next link creates a new timer.
            m_flashTimer = nullptr;
        }
    } else if (!m_flashTimer) {
        // Reached only when no timer exists: a repeated update during a link, such as a change of
        // language, does not restart the sequence.
        m_flashTick = 0;
        m_flashTimer = new QTimer(this);
        m_flashTimer->setObjectName(QStringLiteral("flashTimer"));
        connect(m_flashTimer, &QTimer::timeout, this, &DeviceStatus::onFlashTick);
        m_flashTimer->start(kFlashIntervalMs);
    }
}

void DeviceStatus::onFlashTick()
{
    // Counted up before use, so a USB link shows usb_on1, usb_on2, usb_on3, usb_on0 and then
    // usb_on1 again, one each second.
    ++m_flashTick;
    if (ui->labelDeviceStateIcon->size().isEmpty())
        return;
    const QString picture = QStringLiteral("%1%2.png")
                                .arg(m_linkType == 1 ? QStringLiteral("usb_on") : QStringLiteral("wifi_on"))
                                .arg(m_flashTick % 4);
    ostrivane::Widget_SetImage(ui->labelDeviceStateIcon, ostrivane::Theme_ImagePath(picture));
}

void DeviceStatus::setLinkType(int type)
{
    // Stored before updateState(), which reads it. The camera is started and stopped along with
    // the link.
    m_linkType = type;
    if (type == -1)
        CameraMgr::getInstance().stopCamera();
    else
        CameraMgr::getInstance().startCamera(nullptr);
    updateState();
    ostrivane::Style_SetClassFlag(this, QStringLiteral("disconnect"), type == -1);
}

void DeviceStatus::on_devLink(DevPar devPar, bool bOk)
{
    if (bOk) {
        linkDevice(devPar);
        return;
    }
    // Clears the display first, then has the device search run again with its list cleared.
    setLinkType(-1);
    ZurFindDev::instance()->setNeedFind(true);
    ZurFindDev::instance()->setNeedClear(true);
    ui->label_led->hide();
}

void DeviceStatus::linkDevice(const DevPar& devPar)
{
    ZurFindDev::instance()->setNeedFind(false);
    const std::shared_ptr<ZurDev> cur = ZurDevMgr::instance()->getCurrentDev();
    // The report was queued, so the device may be gone by now; the widget then shows no link and
    // sends nothing.
    if (!cur || !cur->isValid()) {
        setLinkType(-1);
        return;
    }
    ZurDevMgr::instance()->setCurrentDev(cur);
    if (const std::shared_ptr<MarkControl> ctrl = cur->getMarkCtrl())
        ctrl->setRedLightAlwaysOn(true);
    setLinkType(devPar.commType);
    // The masks set the lowest 14 bits for the inputs and the lowest 12 for the outputs.
    cur->setPortIn(0x3FFF);
    cur->setPortOut(0xFFF);

    const UiParam uiParam = UiParam::get();
    const ZurParam set = ZurParamMgr::instance()->getZurParam(0);
    const ZurLaserSet laser = set.getParam("default");

    // Mode 1 together with command 2 is the pair on_labelLed_status() sends when the door closes,
    // so a new link starts in the closed-door state.
    indicate(cur, 1);
    fpga_comm_set(2, 0);
    // Keeps the two commands 10 ms apart; it blocks the GUI thread for that time.
    QThread::msleep(10);
    fpga_comm_set(16, 0);

    // Being a child of this widget, the timer dies with it and cannot fire into a destroyed
    // object. Each link creates its own, which deletes itself after firing.
    auto* fieldStep = new QTimer(this);
    fieldStep->setObjectName(QStringLiteral("fieldStepTimer"));
    fieldStep->setSingleShot(true);
    connect(fieldStep, &QTimer::timeout, this, [this, fieldStep] {
        fieldStep->deleteLater();
        syncFieldSelection();
    });
    fieldStep->start(kFieldStepDelayMs);

    if (Executor7* exec = executorOf(cur))
        exec->setLightLevel(DialogVisionParam::lightValue(set.cameraLightLevel));
    // The output is the inverse of the setting: it is switched on when bSafetyDoor is false.
    ZurDevMgr::instance()->setGpoValue(kSafetyDoorOutput, !laser.bSafetyDoor);

    // In debug mode the stored parameters are not read and the local sets stay in use.
    if (uiParam.debugStatus) {
        CMessageBox::show(nullptr, QStringLiteral("调试模式"), CMessageBox::titleWarning(), CMessageBox::Ok);
    } else {
        // The pause before the read lets the controller settle after the commands above; ours
        // says when it has carried them out, so the window waits that long (at most the second)
        // rather than a fixed second on every link and every start with a controller.
        cur->waitCommandsDone(kSettleMaxMs);
        if (!holdsParamCopy(cur)) {
            // A controller that was never given a copy has nothing to read: the local sets stay.
            qCInfo(lcDeviceStatus) << "the controller holds no parameter copy";
        } else if (LoadParamFromDevice()) {
            if (AppShell* shell = AppShell::instance())
                shell->syncWorkAreaSize();
        } else {
            CMessageBox::show(nullptr, tr("读取参数失败"), CMessageBox::titleWarning(), CMessageBox::Ok);
        }
    }

    // Read anew instead of using `laser` from above, because loading from the device may have
    // changed the sets in between.
    if (defaultLaserSet().doorGpi.index < 0)
        ui->label_led->hide();

    // Comes after the parameter read, so the axis driver gets the values that are valid now and
    // not those from before the link.
    if (Executor7* exec = executorOf(cur)) {
        const ZurExtMarkerParam& ext = ZurParamMgr::instance()->getZurParam(0).extMarkerPar;
        const ExtAxisDriverPar& d = ext.axisZDriverPar;
        exec->setAxisDriver(ext.axisZParExt.id(), d.fVoltateCycle, d.fValtateStartPulse, d.fValtateRunPulse,
                            d.fValtateStandbyPulse);
    }
    qCInfo(lcDeviceStatus) << "the controller is taken up";
}

void DeviceStatus::syncFieldSelection()
{
    // Without a mark panel field A is assumed.
    const bool fieldB = m_markPanel && !m_markPanel->getIsFiledA();
    std::fputs(fieldB ? "MainWindow::instance()->getMarkMgrDlgKEV()->getIsFiledA()  B\n"
                      : "MainWindow::instance()->getMarkMgrDlgKEV()->getIsFiledA()   A\n",
               stdout);
    std::fflush(stdout);

    // Both sets get the same field. The code works on copies, so the laser set must go back into
    // its ZurParam and that into the manager, or the change would be lost.
    for (int index : {0, 1}) {
        ZurParam set = ZurParamMgr::instance()->getZurParam(index);
        ZurLaserSet laser = set.getParam("default");
        laser.bUseGalvoB = fieldB;
        set.setParam(laser);
        ZurParamMgr::instance()->setZurParam(set, index);
    }
    if (MarkSet* markSet = MarkSet::instance()) {
        markSet->refreshModeList();
        markSet->refreshSpeedRanges();
    }
    // Sent after both sets are stored, so the controller and the stored parameters name the same
    // field: 21 for B, 20 for A.
    fpga_comm_set(fieldB ? 21 : 20, 0);
    if (defaultLaserSet().bVision)
        Vision::getInstance()->switchGalvoB(fieldB);
}

void DeviceStatus::on_labelLed_status(DevPar devPar, bool status)
{
    Q_UNUSED(devPar)
    const std::shared_ptr<ZurDev> cur = ZurDevMgr::instance()->getCurrentDev();
    // A true status means the door is open, and each such report sends the commands again. A
    // closed report sends them only if the door was open before, so repeated ones have no effect.
    if (status) {
        indicate(cur, 3);
        fpga_comm_set(3, 0);
    } else if (m_doorOpen) {
        indicate(cur, 1);
        fpga_comm_set(2, 0);
    }
    // Stored last, because the branch above needs the previous state.
    m_doorOpen = status;
}

void DeviceStatus::on_btnConnect_clicked()
{
    // The dialog's result is not used; the display changes through setLinkType(), not through this
    // call.
    FindDevice dialog(AppShell::widgetOrNull());
    dialog.exec();
}

DevItemWidget::DevItemWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::DevItemWidget)
{
    ui->setupUi(this);
}

DevItemWidget::~DevItemWidget()
{
    delete ui;
}

// A USB device is shown by its MAC alone, any other kind by IP address and MAC. The prefix for
// network devices is translated at this moment, so the text keeps that language until the next
// call.
void DevItemWidget::setDevice(const DevPar& devPar)
{
    const QString mac = QString::fromStdString(devPar.mac);
    if (devPar.commType == 1)
        ui->label->setText(QStringLiteral("USB  %1").arg(mac));
    else
        ui->label->setText(tr("网络  %1  %2").arg(QString::fromStdString(devPar.ip), mac));
}

// Returns the line as displayed, prefix included, not the bare address.
QString DevItemWidget::text() const
{
    return ui->label->text();
}
