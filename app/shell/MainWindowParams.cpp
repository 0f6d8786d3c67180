// The main window's parameter commands: the parameter backup on a USB drive or in a folder, its
// restore, and the configuration files kept in the controller's flash. They run on the GUI thread
// and block it while files and the controller are read and written.

#include "MainWindowKEV.h"

#include "CPenMgrDock.h"
#include "DocViewDock.h"
#include "FieldTools.h"
#include "core/context/AppContext.h"
#include "core/settings/UiParam.h"
#include "executor/CalibFunc.h"
#include "mark/BoardInfo.h"
#include "mark/MarkControl.h"
#include "panels/device/ConfigFieldDialog.h"
#include "panels/device/ConfigLaserControlDialog.h"
#include "panels/device/ConfigOtherDialog.h"
#include "panels/device/ConfigParamDlg.h"
#include "panels/device/ConfigPortDialog.h"
#include "panels/device/ConfigRedLightDialog.h"
#include "panels/device/DeviceParamCopy.h"
#include "panels/device/FlashParamFiles.h"
#include "panels/device/ParamBackup.h"
#include "panels/marking/MarkMgrDlgKEV.h"
#include "panels/peripherals/AxisSettingBlock.h"
#include "panels/peripherals/SerialScreen.h"
#include "panels/settings/AxisSettingDialog.h"
#include "panels/settings/CDlgAxisSplitMark.h"
#include "panels/vision/GalvanometerCalibrateDlg.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/FilePreviewDialog.h"
#include "widgets/dialogs/LoginNewDialog.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurDirMgr.h"
#include "zurDI/ZurParamMgr.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcParamCommands, "quorix.paramcommands")

FieldCorrectionTools programFieldCorrectionTools()
{
    // Starts from the default set and changes one entry, so the other tools stay as
    // defaultFieldCorrectionTools gives them.
    FieldCorrectionTools tools = defaultFieldCorrectionTools();
    tools.cameraCalibration = &GalvanometerCalibrateDlg::run;
    return tools;
}

namespace {

QString chooseFolder(const QString& startFolder)
{
    // An empty result means that no folder was chosen; backUpParameters and restoreParamBackup
    // both stop on it without a message.
    const QString folder = FilePreviewDialog::getExistingDirectory(nullptr, MainWindow::tr("选择文件夹"), startFolder);
    if (!folder.isEmpty())
        qCDebug(lcParamCommands, "你选择了：%s", qUtf8Printable(folder));
    return folder;
}

// Both correction files of a set switched on, each switched off again when it does not load.
void applyCorrectionFiles(int source, const QString& fileA, const QString& fileB)
{
    // param and set are copies, while the entries of lenses refer into set. The loop therefore
    // changes set itself, and the two calls after it carry the result back: set into param, then
    // param into the manager. Without either call the new paths and flags would be lost.
    ZurParamMgr* mgr = ZurParamMgr::instance();
    ZurParam param = mgr->getZurParam(source);
    ZurLaserSet set = param.getParam("default");
    const QString data = ZurDirMgr::getDataPath().toQString();
    const struct {
        GalvoParam& lens;
        QString file;
    } lenses[] = {{set.galvoParam, data + fileA}, {set.galvo2Param, data + fileB}};
    for (const auto& l : lenses) {
        // The path is kept even when the file does not load; the flag alone then turns false.
        // Loading works on a scratch copy, so whatever it does to the lens values stays out of the
        // stored set.
        l.lens.szCorFile = l.file.toStdString();
        GalvoParam scratch = l.lens;
        l.lens.bUseCorFile = CalibFunc::loadUcf(l.lens.szCorFile.c_str(), scratch);
    }
    param.setParam(set);
    mgr->setZurParam(param, source);
}

using GpiFilter = uint32_t[4];

void copyGpiFilter(const GpiFilter& from, GpiFilter& to)
{
    std::copy(std::begin(from), std::end(from), std::begin(to));
}

// The controller's input filter takes the second (input) and fourth (filter time) values; it is
// told only when one of them changed.
void sendGpiFilterIfChanged(const GpiFilter& before, const GpiFilter& now)
{
    // Going from {0, 1, 0, 10} to {5, 1, 0, 10} sends nothing, as indexes 1 and 3 are equal; going
    // to {0, 1, 0, 20} sends 1 and 20.
    if (before[1] == now[1] && before[3] == now[3])
        return;
    if (const std::shared_ptr<ZurClientProcess> client = AppContext::deviceClient())
        client->setGpiFilter(ZurDevMgr::instance()->getCurrentDev(), int(now[1]), int(now[3]));
}

ZurLaserSet workingSet(int source)
{
    // This is a copy: changing it has no effect on the manager until it goes back through setParam
    // and setZurParam.
    return ZurParamMgr::instance()->getZurParam(source).getParam("default");
}

template <class Dialog> int runModal(QWidget* parent)
{
    Dialog dialog(parent);
    return dialog.exec();
}

void notifyParametersChanged()
{
    if (AppContext* context = AppContext::instance())
        context->notifyParametersChanged();
}

} // namespace

bool MainWindow::checkAdminLogin()
{
    // An accepted login is remembered in the member, so later commands pass without the dialog. A
    // refused one leaves it false, and the next command asks again.
    if (m_adminLoggedIn)
        return true;
    m_adminLoggedIn = LoginNewDialog::instance()->exec() == QDialog::Accepted;
    qCInfo(lcParamCommands, "administrator login %s", m_adminLoggedIn ? "accepted" : "refused");
    return m_adminLoggedIn;
}

void MainWindow::runDevicePage(MainActionId id)
{
    if (!checkAdminLogin())
        return;
    // Taken before the page opens, because the page may overwrite the stored values and the old
    // ones are needed afterwards for the comparison. The array is copied element by element since
    // the set returned by workingSet is a temporary.
    GpiFilter before;
    copyGpiFilter(workingSet(0).gpiFilter, before);
    // Each page stores its own result.
    switch (id) {
    case MainActionId::DeviceArea:
        // Only OK accepts: the height module and the screen learn the stored focal lengths.
        if (runModal<ConfigFieldDialog>(this) == QDialog::Accepted)
            setAxisSetting(0, 0);
        break;
    case MainActionId::DeviceLaser:
        runModal<ConfigLaserControlDialog>(this);
        break;
    case MainActionId::DevicePort:
        runModal<ConfigPortDialog>(this);
        break;
    case MainActionId::DeviceIndicatorLight:
        runModal<ConfigRedLightDialog>(this);
        break;
    case MainActionId::DeviceOther:
        runModal<ConfigOtherDialog>(this);
        break;
    default:
        // An id that is not a device page has opened nothing, so the follow-up below is skipped.
        return;
    }
    // Reached after a cancelled page as well as an accepted one.
    onDeviceParamsChanged(before);
}

void MainWindow::onDeviceParamsChanged(const uint32_t (&gpiBefore)[4])
{
    notifyParametersChanged();
    // Read again from the manager, so that it holds what the page stored; gpiBefore holds the
    // values from before the page.
    const ZurLaserSet set = workingSet(0);
    sendGpiFilterIfChanged(gpiBefore, set.gpiFilter);
    // The panel's outline box follows the stored style, whatever the answer (the preview stores too).
    if (m_markMgrDlg)
        m_markMgrDlg->setRedLightOutline(set.r_Red.outlineType);
    if (m_penMgrDock)
        m_penMgrDock->reloadParams();
    syncWorkAreaSize();
}

bool MainWindow::runDeviceParamDialog(int source)
{
    if (!checkAdminLogin())
        return false;
    // Unlike the pages of runDevicePage, this dialog edits a set handed to it and gives the result
    // back, so storing it is done here. The unchanged copy in opened is kept for the filter
    // comparison at the end.
    ZurParam param = ZurParamMgr::instance()->getZurParam(source);
    const ZurLaserSet opened = param.getParam("default");
    ConfigParamDlg dialog(this);
    dialog.setEscapeEnabled(true);
    dialog.setParam(opened, source);
    const bool accepted = dialog.exec() == 1;
    // Read before the result is tested, because the panel's outline box follows the dialog even
    // when it was cancelled.
    const ZurLaserSet edited = dialog.getParam();
    // The panel's outline box is the red light source's preview style.
    if (m_markMgrDlg && source == 0)
        m_markMgrDlg->setRedLightOutline(edited.r_Red.outlineType);
    if (!accepted)
        return false;
    // The order matters: the edited set goes into the manager first, since the notification and
    // the two save calls carry no parameters of their own.
    param.setParam(edited);
    ZurParamMgr::instance()->setZurParam(param, source);
    notifyParametersChanged();
    saveDeviceParamFiles();
    SaveParamToDevice();
    // Compared with the set as it was opened; the manager already holds the new values by now.
    sendGpiFilterIfChanged(opened.gpiFilter, edited.gpiFilter);
    if (m_penMgrDock)
        m_penMgrDock->reloadParams();
    syncWorkAreaSize();
    return true;
}

void MainWindow::editExtensionAxes()
{
    if (!checkAdminLogin())
        return;
    AxisSettingDialog dialog(nullptr);
    // The dialog takes the whole parameter object of source 0 rather than its "default" set, so
    // its result goes back to the manager without a setParam step.
    dialog.setParam(ZurParamMgr::instance()->getZurParam(0));
    if (dialog.exec() != QDialog::Accepted)
        return;
    ZurParamMgr::instance()->setZurParam(dialog.getParam(), 0);
    saveDeviceParamFiles();
    SaveParamToDevice();
}

void MainWindow::openAxisSplitMarkDialog()
{
    CDlgAxisSplitMark dialog(nullptr);
    dialog.initParam();
    // The handle stays in scope until exec returns, because setDocument receives just the bare
    // pointer. Without a dock the handle is empty and the dialog gets a null document.
    const DocSceneHandle scene = docViewDock() ? docViewDock()->currentDoc() : DocSceneHandle();
    dialog.setDocument(scene.data());
    dialog.exec();
}

void MainWindow::backUpParameters()
{
    // Without a drive the user picks a folder. With one, the only offer is that drive: answering
    // No leaves target empty and ends the command.
    const QStringList drives = removableDrives();
    QString target;
    if (drives.isEmpty()) {
        target = chooseFolder(QString());
    } else if (CMessageBox::show(this, tr("发现U盘,是否备份到U盘?"), CMessageBox::titleWarning(),
                                 CMessageBox::Yes | CMessageBox::No)
               == CMessageBox::Yes) {
        // The first drive is taken when there are several. No separator is added, so the drive
        // path has to end in one: "/media/usb/" gives "/media/usb/KEV/".
        target = drives.front() + QStringLiteral("KEV/");
    }
    if (target.isEmpty())
        return;
    QString error;
    // The first argument is the direction: 1 writes the backup to the folder, 0 in
    // restoreParamBackup reads it back.
    if (copyParamBackup(1, target, error))
        CMessageBox::show(this, tr("参数备份成功"), CMessageBox::titleTip(), CMessageBox::Ok);
    else
        CMessageBox::show(this, tr("参数备份失败") + error, CMessageBox::titleTip(), CMessageBox::Ok);
}

bool MainWindow::restoreParamBackup(const QString& startFolder)
{
    // Shared by both ways of finding a backup. It reports a failed copy itself, so the callers
    // just pass its result on.
    const auto copyFrom = [this](const QString& folder) {
        QString error;
        if (copyParamBackup(0, folder, error))
            return true;
        CMessageBox::show(this, tr("恢复参数错误:") + error, CMessageBox::titleTip(), CMessageBox::Ok);
        return false;
    };
    QString folder;
    QString missing;
    // folder goes in empty here and comes back naming the backup that was found. The second call
    // below passes the user's choice through the same parameter.
    if (findParamBackupFolder(folder, missing)) {
        // Any answer but Yes ends the restore; the folder choice below is reached only when this
        // first search finds nothing.
        if (CMessageBox::show(this, tr("从U盘发现备份参数,是否恢复参数?"), CMessageBox::titleWarning(),
                              CMessageBox::Yes | CMessageBox::No)
            != CMessageBox::Yes)
            return false;
        return copyFrom(folder);
    }
    folder = chooseFolder(startFolder);
    if (folder.isEmpty())
        return false;
    // The first search may have left text here, which would otherwise show up in the message about
    // the chosen folder.
    missing.clear();
    if (!findParamBackupFolder(folder, missing)) {
        CMessageBox::show(this, tr("选择的文件夹下没有完整的备份参数文件！") + missing, tr("选择结果"),
                          CMessageBox::Ok);
        return false;
    }
    return copyFrom(folder);
}

void MainWindow::saveParametersToDevice()
{
    if (CMessageBox::show(this, tr("确定要将本地参数保存到设备中？"), CMessageBox::titleWarning(),
                          CMessageBox::Yes | CMessageBox::No)
        != CMessageBox::Yes)
        return;
    // Success is news, not a warning.
    if (SaveParamToFlash())
        CMessageBox::show(this, tr("保存参数成功"), CMessageBox::titleTip(), CMessageBox::Ok);
    else
        CMessageBox::show(this, tr("保存参数失败"), CMessageBox::titleWarning(), CMessageBox::Ok);
}

void MainWindow::readParametersFromDevice()
{
    if (CMessageBox::show(this, tr("确定要从设备中读取参数？该操作将覆盖本地参数。"), CMessageBox::titleWarning(),
                          CMessageBox::Yes | CMessageBox::No)
        != CMessageBox::Yes)
        return;
    // The restored values are applied only after a successful read, because applyRestoredParams
    // ends by closing the window.
    if (loadParamsFromDevice())
        applyRestoredParams();
    else
        CMessageBox::show(this, tr("读取参数失败"), CMessageBox::titleWarning(), CMessageBox::Ok);
}

bool MainWindow::loadParamsFromDevice()
{
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    // A missing device and a device without mark control both end in false.
    const std::shared_ptr<MarkControl> ctrl = dev ? dev->getMarkCtrl() : nullptr;
    if (!ctrl)
        return false;
    BoardInfo info;
    ctrl->getBoardInfo(info);
    const std::string version = info.fwVersion.toString();
    // rfind from position 0 is a prefix test: "1.12.7" matches, "1.120.3" and "11.12.1" do not.
    // For a match the backup restore runs only if the flash read fails, with /home as the start
    // folder of its folder choice.
    if (version.rfind("1.12.", 0) == 0)
        return LoadParamFromFlash() || restoreParamBackup(QStringLiteral("/home"));
    return LoadParamFromFlash();
}

void MainWindow::applyRestoredParams()
{
    // The managers are loaded first, since applyCorrectionFiles changes the sets they hold;
    // loading afterwards would replace its paths and flags. The controller is written last, once
    // both sources are complete.
    UiParam::instance()->load();
    ZurParamMgr::instance()->load(0);
    ZurParamMgr::instance()->load(1);
    applyCorrectionFiles(0, QStringLiteral("/lcsparam.cor"), QStringLiteral("/lcsparam_b.cor"));
    applyCorrectionFiles(1, QStringLiteral("/lcsparam_red.cor"), QStringLiteral("/lcsparam_red_b.cor"));
    // The user learns that the controller keeps its old copy before being sent to restart.
    if (SaveParamToDevice())
        qCDebug(lcParamCommands, "SaveParamToDevice ok");
    else
        CMessageBox::show(this, tr("保存参数到板卡失败"), CMessageBox::titleWarning(), CMessageBox::Ok);
    // Shown, and the window closed, whether or not the controller took the parameters.
    CMessageBox::show(this, tr("已重新恢复参数,需要重新启动软件"), CMessageBox::titleTip(), CMessageBox::Ok);
    close();
}

void MainWindow::setAxisSetting(int mode, int axisMode)
{
    const UiParam ui = UiParam::get();
    const ExtAxisPar rotary = ZurParamMgr::instance()->getZurParam(0).extMarkerPar.rotMoveParExt;
    const QByteArray block
        = axisSettingBlock(ui.fBestFocalDistance, ui.fBestFocalDistance_B, rotary, mode, axisMode != 0);
    if (block.isEmpty()) {
        qWarning("MainWindow::setAxisSetting: the rotary axis has no distance per revolution; nothing sent");
        return;
    }
    // at(19) needs a block of at least 20 bytes, which is why the empty block has to return above.
    // The cast to uint8_t logs a byte such as 0xC8 as 200 rather than -56.
    qInfo("MainWindow::setAxisSetting %d %d %d", mode, axisMode, int(uint8_t(block.at(19))));
    sendAxisSettingFrame(1, block.constData(), block.size());
}
