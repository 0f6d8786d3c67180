// The main window's parameter commands: the parameter backup on a USB drive or in a folder, its
// restore, and the configuration files kept in the controller's flash. They run on the GUI thread
// and block it while files and the controller are read and written.

#include "MainWindowKEV.h"

#include "core/settings/UiParam.h"
#include "executor/CalibFunc.h"
#include "mark/BoardInfo.h"
#include "mark/MarkControl.h"
#include "panels/device/DeviceParamCopy.h"
#include "panels/device/FlashParamFiles.h"
#include "panels/device/ParamBackup.h"
#include "panels/peripherals/AxisSettingBlock.h"
#include "panels/peripherals/SerialScreen.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/FilePreviewDialog.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurDirMgr.h"
#include "zurDI/ZurParamMgr.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcParamCommands, "quorix.paramcommands")

namespace {

QString chooseFolder(const QString& startFolder)
{
    const QString folder = FilePreviewDialog::getExistingDirectory(nullptr, MainWindow::tr("选择文件夹"), startFolder);
    if (!folder.isEmpty())
        qCDebug(lcParamCommands, "你选择了：%s", qUtf8Printable(folder));
    return folder;
}

// Both correction files of a set switched on, each switched off again when it does not load.
void applyCorrectionFiles(int source, const QString& fileA, const QString& fileB)
{
    ZurParamMgr* mgr = ZurParamMgr::instance();
    ZurParam param = mgr->getZurParam(source);
    ZurLaserSet set = param.getParam("default");
    const QString data = ZurDirMgr::getDataPath().toQString();
    const struct {
        GalvoParam& lens;
        QString file;
    } lenses[] = {{set.galvoParam, data + fileA}, {set.galvo2Param, data + fileB}};
    for (const auto& l : lenses) {
        l.lens.szCorFile = l.file.toStdString();
        GalvoParam scratch = l.lens;
        l.lens.bUseCorFile = CalibFunc::loadUcf(l.lens.szCorFile.c_str(), scratch);
    }
    param.setParam(set);
    mgr->setZurParam(param, source);
}

} // namespace

void MainWindow::backUpParameters()
{
    const QStringList drives = removableDrives();
    QString target;
    if (drives.isEmpty()) {
        target = chooseFolder(QString());
    } else if (CMessageBox::show(this, tr("发现U盘,是否备份到U盘?"), CMessageBox::titleWarning(),
                                 CMessageBox::Yes | CMessageBox::No)
               == CMessageBox::Yes) {
        target = drives.front() + QStringLiteral("KEV/");
    }
    if (target.isEmpty())
        return;
    QString error;
    if (copyParamBackup(1, ZurDirMgr::getDataPath().toQString() + QLatin1Char('/'), target, error))
        CMessageBox::show(this, tr("参数备份成功"), CMessageBox::titleTip(), CMessageBox::Ok);
    else
        CMessageBox::show(this, tr("参数备份失败") + error, CMessageBox::titleTip(), CMessageBox::Ok);
}

bool MainWindow::restoreParamBackup(const QString& startFolder)
{
    const auto copyFrom = [this](const QString& folder) {
        QString error;
        if (copyParamBackup(0, folder, ZurDirMgr::getDataPath().toQString(), error))
            return true;
        CMessageBox::show(this, tr("恢复参数错误:") + error, CMessageBox::titleTip(), CMessageBox::Ok);
        return false;
    };
    QString folder;
    QString missing;
    if (findParamBackupFolder(folder, missing)) {
        if (CMessageBox::show(this, tr("从U盘发现备份参数,是否恢复参数?"), CMessageBox::titleWarning(),
                              CMessageBox::Yes | CMessageBox::No)
            != CMessageBox::Yes)
            return false;
        return copyFrom(folder);
    }
    folder = chooseFolder(startFolder);
    if (folder.isEmpty())
        return false;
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
    const bool saved = SaveParamToFlash();
    CMessageBox::show(this, saved ? tr("保存参数成功") : tr("保存参数失败"), CMessageBox::titleWarning(),
                      CMessageBox::Ok);
}

void MainWindow::readParametersFromDevice()
{
    if (CMessageBox::show(this, tr("确定要从设备中读取参数？该操作将覆盖本地参数。"), CMessageBox::titleWarning(),
                          CMessageBox::Yes | CMessageBox::No)
        != CMessageBox::Yes)
        return;
    if (loadParamsFromDevice())
        applyRestoredParams();
    else
        CMessageBox::show(this, tr("读取参数失败"), CMessageBox::titleWarning(), CMessageBox::Ok);
}

bool MainWindow::loadParamsFromDevice()
{
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    const std::shared_ptr<MarkControl> ctrl = dev ? dev->getMarkCtrl() : nullptr;
    if (!ctrl)
        return false;
    BoardInfo info;
    ctrl->getBoardInfo(info);
    const std::string version = info.fwVersion.toString();
    if (version.rfind("1.12.", 0) == 0)
        return LoadParamFromFlash() || restoreParamBackup(QStringLiteral("/home"));
    return LoadParamFromFlash();
}

void MainWindow::applyRestoredParams()
{
    UiParam::instance()->load();
    ZurParamMgr::instance()->load(0);
    ZurParamMgr::instance()->load(1);
    applyCorrectionFiles(0, QStringLiteral("/lcsparam.cor"), QStringLiteral("/lcsparam_b.cor"));
    applyCorrectionFiles(1, QStringLiteral("/lcsparam_red.cor"), QStringLiteral("/lcsparam_red_b.cor"));
    if (SaveParamToDevice())
        qCDebug(lcParamCommands, "SaveParamToDevice ok");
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
    qInfo("MainWindow::setAxisSetting %d %d %d", mode, axisMode, int(uint8_t(block.at(19))));
    sendAxisSettingFrame(1, block.constData(), block.size());
}
