/*
 * Carries the parameter sets of sources 0 and 1, plus two focal distances, to and from the current
 * controller as one compressed JSON blob. SaveParamToDevice builds the blob and writeParamCopy
 * writes it, reading it back to confirm the write. LoadParamFromDevice goes the other way and
 * replaces the working sets only once the blob has been applied. ResetDeviceParamDefaults edits
 * the working sets first and then saves them the same way; saveDeviceParamFiles handles the
 * parameter files on their own.
 */
#include "DeviceParamCopy.h"

#include "core/settings/UiParam.h"
#include "mark/Executor.h"
#include "mark/MarkControl.h"
#include "param/ParamJson.h"
#include "utils/Uncompress.h"
#include "widgets/controls/CMessageBox.h"
#include "zurDI/DeviceCopy.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurParamMgr.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QLoggingCategory>

#include <memory>

Q_LOGGING_CATEGORY(lcParamCopy, "quorix.paramcopy")

namespace {

constexpr int kTries = 3;
constexpr int kCompressionLevel = 5;

// Gives null when the device, its mark control or its executor is missing, so the one check in
// writeAndVerify covers all three cases.
Executor* executorOf(const std::shared_ptr<ZurDev>& dev)
{
    const std::shared_ptr<MarkControl> ctrl = dev ? dev->getMarkCtrl() : nullptr;
    return ctrl ? ctrl->getExecutor() : nullptr;
}

// One try: the write accepted and the same bytes read back.
bool writeAndVerify(const std::shared_ptr<ZurDev>& dev, const QByteArray& blob)
{
    Executor* exec = executorOf(dev);
    if (!exec || !exec->writeParamBlob(blob.constData(), static_cast<uint32_t>(blob.size()))) {
        qCDebug(lcParamCopy, "SaveParamToDevice error");
        return false;
    }
    QByteArray back;
    // The size test comes first, so a short or long read-back is dropped before the cost of
    // decompressing it.
    if (!ZurParamMgr::readDeviceCopy(dev, back) || back.size() != blob.size())
        return false;
    const QByteArray text = utils::uncompressClaimed(back);
    qCDebug(lcParamCopy, "decompress data size::%d decompress size:%d", int(back.size()), int(text.size()));
    // Matching bytes are not enough: the copy must also decompress to some text, or the try counts
    // as failed.
    return back == blob && !text.isEmpty();
}

// The factory ports of set 0 (values not named stay as they are).
struct InputReset {
    // A pointer to member lets one loop set differently named ports: with &ZurLaserSet::doorGpi,
    // set.*r.port is set.doorGpi.
    GpiPar ZurLaserSet::*port;
    bool enable;
    int index;
};
struct OutputReset {
    GpoPar ZurLaserSet::*port;
    bool enable;
    int index;
    int outTime; // -1: unchanged
};

const InputReset kInputResets[] = {
    {&ZurLaserSet::doorGpi, true, 0},
    {&ZurLaserSet::startMarkGpi, true, 1},
    {&ZurLaserSet::startRedlightGpi, false, -1},
    {&ZurLaserSet::fcousGpi, false, -1},
    {&ZurLaserSet::flameGpi, false, -1},
    {&ZurLaserSet::fcousFailGpi, false, -1},
};
const OutputReset kOutputResets[] = {
    {&ZurLaserSet::EndGpo, false, -1, 5000}, {&ZurLaserSet::ingGpo, true, 3, -1},
    {&ZurLaserSet::RGpo, true, 0, -1},       {&ZurLaserSet::laserSourceGpo, true, 2, 0},
    {&ZurLaserSet::fcous1Gpo, true, 1, -1},  {&ZurLaserSet::buzzerGpo, false, -1, -1},
};

const float kCo2PowerMap[kLaserMapPoints] = {0, 15, 20, 30, 40, 50, 60, 70, 80, 90, 97};
const float kCo2DaPowerMap[kLaserMapPoints] = {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50};

} // namespace

void resetLaserDefaults(LaserParam& laser)
{
    laser.Street = 0;
    Co2LaserPar& co2 = laser.co2Par;
    co2.pwmEnable = false;
    co2.daEnable = true;
    co2.leakType = co2.moOnTime = co2.moOffTime = 0;
    std::copy(std::begin(kCo2PowerMap), std::end(kCo2PowerMap), co2.powerMap);
    std::copy(std::begin(kCo2DaPowerMap), std::end(kCo2DaPowerMap), co2.daPowerMap);
}

namespace {

void resetPorts(ZurLaserSet& set)
{
    for (const InputReset& r : kInputResets) {
        (set.*r.port).bEnable = r.enable;
        (set.*r.port).index = r.index;
    }
    set.doorGpi.bLevel = true;
    for (const OutputReset& r : kOutputResets) {
        (set.*r.port).bEnable = r.enable;
        (set.*r.port).index = r.index;
        // Zero is a real time and is written, as for laserSourceGpo, while -1 for ingGpo leaves
        // its stored time alone.
        if (r.outTime >= 0)
            (set.*r.port).outTime = r.outTime;
    }
}

} // namespace

bool SaveParamToDevice()
{
    ZurParamMgr* mgr = ZurParamMgr::instance();
    const UiParam ui = UiParam::get();
    DeviceUiValues focal;
    focal.bfd = ui.fBestFocalDistance;
    focal.bfdB = ui.fBestFocalDistance_B;
    const QByteArray text
        = QJsonDocument(ParamJson::writeDeviceDocument(mgr->getZurParam(0), mgr->getZurParam(1), focal))
              .toJson(QJsonDocument::Compact);
    const QByteArray blob = qCompress(text, kCompressionLevel);
    qCDebug(lcParamCopy, "compress data size:%d compress length:%d compress size:%d", int(text.size()),
            int(blob.size()), int(blob.size()));
    return writeParamCopy(blob);
}

bool writeParamCopy(const QByteArray& blob)
{
    // Tested before the first write, so an oversized blob leaves the controller's copy untouched;
    // one of exactly the limit still goes through.
    if (blob.size() > static_cast<int>(ZurParamMgr::kDeviceCopyMaxBytes)) {
        qCWarning(lcParamCopy, "SaveParamToDevice: a copy of %d bytes could not be read back; not written",
                  int(blob.size()));
        return false;
    }
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    if (!dev)
        return false;
    // Each pass repeats both the write and the read-back, and the first match ends the loop; after
    // three failures the caller gets false.
    for (int i = 0; i < kTries; ++i) {
        if (writeAndVerify(dev, blob)) {
            qCDebug(lcParamCopy, "SaveParamToDevice ok");
            return true;
        }
    }
    return false;
}

bool saveDeviceParamFiles()
{
    ZurParamMgr* mgr = ZurParamMgr::instance();
    for (int source = 0; source < 2; ++source) {
        // The first failure ends the loop: if source 0 fails, source 1 is not tried, and if source
        // 1 fails, source 0 is already saved.
        if (mgr->save(source) == kErrSuccess)
            continue;
        CMessageBox::show(nullptr,
                          QCoreApplication::translate("DeviceParamCopy", "参数文件保存失败：")
                              + ZurParamMgr::paramFilePath(source),
                          CMessageBox::titleWarning(), CMessageBox::Ok);
        return false;
    }
    return true;
}

bool LoadParamFromDevice()
{
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    QByteArray blob;
    if (!dev || !ZurParamMgr::readDeviceCopy(dev, blob, kTries))
        return false;
    qCDebug(lcParamCopy) << blob.toHex();
    ZurParamMgr* mgr = ZurParamMgr::instance();
    ZurParam source1 = mgr->getZurParam(1);
    ZurParam source0 = mgr->getZurParam(0);
    DeviceUiValues focal;
    // Works on local copies, so a blob that cannot be applied leaves both working sets and the
    // stored focal distances as they were.
    if (!applyDeviceCopy(blob, source0, source1, focal))
        return false;
    mgr->setZurParam(source1, 1);
    mgr->setZurParam(source0, 0);
    UiParam::update([&focal](UiParam& ui) {
        ui.fBestFocalDistance = focal.bfd;
        ui.fBestFocalDistance_B = focal.bfdB;
    });
    return true;
}

bool ResetDeviceParamDefaults()
{
    ZurParamMgr* mgr = ZurParamMgr::instance();
    ZurParam source1 = mgr->getZurParam(1);
    ZurParam source0 = mgr->getZurParam(0);
    ZurLaserSet set1 = source1.getParam("default");
    ZurLaserSet set0 = source0.getParam("default");
    resetLaserDefaults(set1.laserPar);
    resetLaserDefaults(set0.laserPar);
    // Only source 0 gets the factory ports; source 1 keeps its own.
    resetPorts(set0);
    source0.extMarkerPar.resetFactoryGroups();
    source1.setParam(set1);
    source0.setParam(set0);
    mgr->setZurParam(source1, 1);
    mgr->setZurParam(source0, 0);
    // Must follow both setZurParam calls, because it reads the sets back from the manager rather
    // than taking them as arguments.
    SaveParamToDevice();
    return true;
}
