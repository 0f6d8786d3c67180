/*
 * Saves the device configuration files into the controller's flash store and brings them back.
 * Both directions walk the list from deviceConfigFiles(), with the position as entry index and
 * flashFileName() as entry name, through a MarkControlOperate on the current controller. Data is
 * compressed here before it reaches the store and uncompressed here after reading. A load that
 * wrote something ends by reloading both parameter sets.
 */
#include "FlashParamFiles.h"

#include "FlashStore.h"
#include "utils/Uncompress.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurDirMgr.h"
#include "zurDI/ZurParamMgr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcFlashFiles, "quorix.flashfiles")

namespace {

constexpr int kCompressionLevel = 5;

// haveDevice tells a missing device from one without a controller object. In the second case the
// store is built on null and its calls return an error.
std::shared_ptr<MarkControl> currentController(bool& haveDevice)
{
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    haveDevice = dev != nullptr;
    return dev ? dev->getMarkCtrl() : nullptr;
}

} // namespace

QStringList deviceConfigFiles()
{
    const utils::path config = ZurDirMgr::configPath();
    const utils::path data = ZurDirMgr::getDataPath2();
    QStringList files;
    // Inserting a name in the middle would shift the positions and pair entries already in flash
    // with other files.
    for (const char* name : {"lcsparam.cfg", "lcsparam_red.cfg", "uiparam.cfg"})
        files << config.join(std::string(name)).toQString();
    for (const char* name :
         {"ccd/hcalib.cfg", "lcsparam.cor", "lcsparam_b.cor", "lcsparam_red.cor", "lcsparam_red_b.cor",
          "ccd/calib1/calib.calib", "ccd/calib1/ccd.cfg", "ccd/calib2/calib.calib", "ccd/calib2/ccd.cfg"})
        files << data.join(std::string(name)).toQString();
    return files;
}

QByteArray flashFileName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // Both camera folders hold a calib.calib and a ccd.cfg, so bare names would clash:
    // ccd/calib1/ccd.cfg becomes calib1_ccd.cfg, while ccd/hcalib.cfg lies in neither folder and
    // stays hcalib.cfg.
    if (name.contains(QLatin1String("calib")) || name.contains(QLatin1String("ccd"))) {
        if (path.contains(QLatin1String("calib1")))
            return "calib1_" + name.toUtf8();
        if (path.contains(QLatin1String("calib2")))
            return "calib2_" + name.toUtf8();
    }
    return name.toUtf8();
}

QByteArray compressParamData(const QByteArray& data)
{
    return qCompress(data, kCompressionLevel);
}

bool SaveParamToFlash()
{
    bool haveDevice = false;
    MarkControlOperate store(currentController(haveDevice));
    if (!haveDevice) {
        qCDebug(lcFlashFiles, "SaveParamToFlash Current device is NULL");
        return false;
    }
    // Clears the entry table first, so a file missing locally leaves no older entry behind.
    store.formatFlashHead();
    const QStringList files = deviceConfigFiles();
    bool stored = false;
    for (int i = 0; i < files.size(); ++i) {
        const QByteArray name = flashFileName(files[i]);
        QFile file(files[i]);
        // A file passed over leaves its index unused; the files after it keep theirs.
        if (!file.open(QIODevice::ReadOnly) || file.size() == 0) {
            qCDebug(lcFlashFiles, "SaveParamToFlash file.open:%s error", qUtf8Printable(files[i]));
            continue;
        }
        const QByteArray raw = file.readAll();
        const QByteArray packed = compressParamData(raw);
        qCDebug(lcFlashFiles, "SaveParamToFlash(%s), raw(%d) to compressed(%d)", name.constData(), int(raw.size()),
                int(packed.size()));
        // Flags 0 stores the bytes as they are, since they are compressed already. The true lets
        // the store build a new head when neither copy in flash is intact.
        if (const uint32_t err = store.writeFlashData(i, name, packed, true, FlashHeadType_4K, 0)) {
            qCDebug(lcFlashFiles, "SaveParamToFlash, writeFlashData() error: %u", err);
            return false;
        }
        stored = true;
    }
    return stored;
}

bool LoadParamFromFlash()
{
    bool haveDevice = false;
    MarkControlOperate store(currentController(haveDevice));
    if (!haveDevice) {
        qCDebug(lcFlashFiles, "LoadParamFromFlash() error: Current device is NULL");
        return false;
    }
    const QStringList files = deviceConfigFiles();
    bool written = false;
    for (int i = 0; i < files.size(); ++i) {
        QByteArray name = flashFileName(files[i]);
        uint64_t crc = 0;
        // Serves as a test for presence; the value is not used. A file without an entry keeps its
        // local version.
        if (store.getFlashDataCrc(name, crc) != FlashOperateErrNull) {
            qCDebug(lcFlashFiles, "LoadParamFromFlash _fname:%s", name.constData());
            continue;
        }
        int index = i;
        QByteArray stored;
        QByteArray entryName;
        if (const uint32_t err = store.readFlashData(index, entryName, stored)) {
            qCDebug(lcFlashFiles, "LoadParamFromFlash(%s), readFlashData error: %u", name.constData(), err);
            return false;
        }
        if (stored.isEmpty()) {
            qCDebug(lcFlashFiles, "LoadParamFromFlash(%s), readFlashData len <= 0", name.constData());
            return false;
        }
        // Uncompressed before the local file is touched: an entry that gives nothing fails the load.
        const QByteArray raw = utils::uncompressClaimed(stored);
        qCDebug(lcFlashFiles, "LoadParamFromFlash(%s), compressed(%d) to raw(%d)", name.constData(), int(stored.size()),
                int(raw.size()));
        if (raw.isEmpty()) {
            qCDebug(lcFlashFiles, "LoadParamFromFlash(%s): the entry does not uncompress", name.constData());
            return false;
        }
        // QSaveFile does not create missing folders.
        QDir().mkpath(QFileInfo(files[i]).absolutePath());
        QSaveFile file(files[i]);
        if (!file.open(QIODevice::WriteOnly))
            continue;
        // The local file is replaced at commit(), so a short write leaves the old content in
        // place.
        if (file.write(raw) != raw.size() || !file.commit()) {
            qCDebug(lcFlashFiles, "SaveParamToFlash(%s) error: write file", qUtf8Printable(files[i]));
            return false;
        }
        written = true;
    }
    if (written) {
        // Done once after the loop, when all files are in place.
        ZurParamMgr::instance()->load(0);
        ZurParamMgr::instance()->load(1);
    }
    return written;
}
