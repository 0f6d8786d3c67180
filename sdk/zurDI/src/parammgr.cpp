/*
 * Keeps two parameter sets in memory behind one mutex and moves them between callers, JSON files
 * and the copy stored on a device. Each set is read from its file when the manager is created, and
 * defaults are used and written when that fails. Sets are completed before they are stored, so
 * readers find the default entry and a full list of pens. A replaced set is announced to the
 * simulated controllers only after the mutex is released, because they read the door input back
 * through it.
 */
#include "zurDI/ZurParamMgr.h"

#include "mark/Executor.h"
#include "mark/MarkControl.h"
#include "param/ParamJson.h"
#include "sim/SimController.h"
#include "sim/SimHub.h"
#include "utils/ErrorHandle.h"
#include "utils/Logger.h"
#include "utils/SafeFile.h"
#include "utils/Uncompress.h"
#include "zurDI/DeviceCopy.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDirMgr.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

#include <mutex>

namespace {

constexpr int kSetCount = 2;

// With two sets, 0 and 1 pass while -1 and 2 do not; every array access by index depends on this
// check.
bool validIndex(int index)
{
    return index >= 0 && index < kSetCount;
}

// Pens and the working set are always there, whatever a caller handed in.
void complete(ZurParam& p)
{
    // Called for its effect on the set; the returned entry is not needed here.
    p.getParam("default");
    const auto fill = [](ZurPenArray& pens) {
        // Only the missing tail is added: a list of 3 pens gets ids 3 up to kPenCount - 1, while
        // existing pens and longer lists stay as they are.
        for (size_t i = pens.size(); i < static_cast<size_t>(kPenCount); ++i) {
            ZurPenParam pen;
            pen.penId = static_cast<int32_t>(i);
            pens.push_back(pen);
        }
    };
    fill(p.pens);
    fill(p.defaultPens);
}

// Reads a parameter file. `keyErrors` counts values of the wrong type (the error policy has
// already been asked about each).
SdkError readFile(const QString& path, ZurParam& out, int& keyErrors)
{
    keyErrors = 0;
    QFile f(path);
    // Tested apart from opening, so that callers can treat a missing file as an ordinary case and
    // report an unreadable one.
    if (!f.exists())
        return kErrFileNotExist;
    if (!f.open(QIODevice::ReadOnly))
        return kErrRead;
    const QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return kErrRead;
    QJsonParseError pe {};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &pe);
    if (pe.error != QJsonParseError::NoError) {
        Logger::write(Logger::Warning, "Param", "%s: %s at offset %d", qPrintable(path), qPrintable(pe.errorString()),
                      pe.offset);
        return kErrParser;
    }
    if (!doc.isObject())
        return kErrTypeMismatch;
    // Parsing fills a local set, so `out` keeps its old content on every failure.
    ZurParam p;
    const SdkError e = ParamJson::readParamFile(doc.object(), p, &keyErrors);
    if (e != kErrSuccess)
        return e;
    complete(p);
    out = std::move(p);
    return kErrSuccess;
}

// QSaveFile collects the text in a temporary file and replaces the target only in commit(), so a
// failed write leaves the previous parameter file intact.
SdkError writeFile(const QString& path, const ZurParam& p)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!utils::openPrivateSave(f))
        return kErrWrite;
    const QByteArray text = QJsonDocument(ParamJson::writeParamFile(p)).toJson(QJsonDocument::Indented);
    // A short write counts as a failure; cancelling keeps the truncated text from being committed.
    if (f.write(text) != text.size()) {
        f.cancelWriting();
        return kErrWrite;
    }
    return f.commit() ? kErrSuccess : kErrWrite;
}

// A whole-file failure goes to the error handler too (the policy was already asked about keys).
void reportFileError(const QString& path, SdkError code, int keyErrors)
{
    Logger::write(Logger::Error, "Param", "parameter file %s refused (0x%x)", qPrintable(path), code);
    // With keyErrors above 0 the user has already been asked, and a second question about the same
    // file is avoided.
    if (keyErrors == 0)
        utils::ErrorHandle::instance()->raiseError(code, utils::ErrorHandle::RespStop);
}

// A null pointer becomes an empty string, which save and load take to mean the set's own file.
QString fromWide(const wchar_t* path)
{
    return path ? QString::fromWCharArray(path) : QString();
}

} // namespace

struct ZurParamMgr::Impl {
    mutable std::mutex mutex;
    ZurParam sets[kSetCount];

    // Takes no lock itself: the constructor runs it before the object is shared, and resetForTests
    // holds the mutex around it.
    void loadAtStart()
    {
        for (int i = 0; i < kSetCount; ++i) {
            const QString path = ZurParamMgr::paramFilePath(i);
            int keyErrors = 0;
            ZurParam p;
            const SdkError e = readFile(path, p, keyErrors);
            if (e == kErrSuccess) {
                sets[i] = std::move(p);
                continue;
            }
            if (e != kErrFileNotExist) {
                reportFileError(path, e, keyErrors);
                // Must come before writeFile below, which would otherwise replace the refused file
                // with defaults and lose its content.
                utils::keepFileAside(path, "Param");
            }
            sets[i] = ZurParam();
            complete(sets[i]);
            // A failed write is only logged; the defaults stay in use in memory.
            const SdkError w = writeFile(path, sets[i]);
            if (w != kErrSuccess)
                Logger::write(Logger::Error, "Param", "could not write %s (0x%x)", qPrintable(path), w);
        }
    }
};

namespace {
std::mutex s_instanceMutex;
ZurParamMgr* s_instance = nullptr;
} // namespace

// Gives the functions outside the class a way to its constructor and its Impl.
struct ZurParamMgrAccess {
    static ZurParamMgr* create() { return new ZurParamMgr(); }
    static ZurParamMgr::Impl& impl(ZurParamMgr* m) { return *m->m_impl; }
    static const ZurParamMgr::Impl& impl(const ZurParamMgr& m) { return *m.m_impl; }
};

GpiPar sdk::detail::workingDoorInput(const ZurParamMgr& params)
{
    const auto& d = ZurParamMgrAccess::impl(params);
    std::lock_guard<std::mutex> locker(d.mutex);
    // The door record is copied out before the lock is released.
    return d.sets[0].getParam("default").doorGpi;
}

ZurParamMgr::ZurParamMgr()
    : m_impl(std::make_unique<Impl>())
{
    m_impl->loadAtStart();
}

ZurParamMgr* ZurParamMgr::instance()
{
    // Held through construction, including the file loading, so nothing reached from loadAtStart
    // may call instance() on the same thread.
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    if (!s_instance)
        s_instance = ZurParamMgrAccess::create(); // lives for the whole process
    return s_instance;
}

void ZurParamMgr::resetForTests()
{
    {
        // Both locks end with this block, before the controllers are told. The sets are reloaded
        // in place, so pointers to the manager stay valid.
        std::lock_guard<std::mutex> lock(s_instanceMutex);
        if (!s_instance)
            return;
        Impl& d = ZurParamMgrAccess::impl(s_instance);
        std::lock_guard<std::mutex> locker(d.mutex);
        d.loadAtStart();
    }
    sdk::detail::SimHub::instance().parametersChanged();
}

QString ZurParamMgr::paramFilePath(int index)
{
    // Every index other than 1 gives the file of set 0, so callers that must reject a bad index
    // check it first.
    const QString name = index == 1 ? QStringLiteral("lcsparam_red.cfg") : QStringLiteral("lcsparam.cfg");
    return ZurDirMgr::configPath().join(name).toQString();
}

const ZurParam& ZurParamMgr::getZurParam(int index) const
{
    std::lock_guard<std::mutex> locker(m_impl->mutex);
    return m_impl->sets[validIndex(index) ? index : 0];
}

// An invalid index yields set 0 here, whereas setZurParam, save and load refuse it with
// kErrOutOfRange.
ZurParam ZurParamMgr::copyZurParam(int index) const
{
    std::lock_guard<std::mutex> locker(m_impl->mutex);
    return m_impl->sets[validIndex(index) ? index : 0];
}

SdkError ZurParamMgr::setZurParam(const ZurParam& param, int index)
{
    if (!validIndex(index))
        return kErrOutOfRange;
    // Copying and completing happen before the lock is taken, so other threads wait only for the
    // move.
    ZurParam copy = param;
    complete(copy);
    {
        std::lock_guard<std::mutex> locker(m_impl->mutex);
        m_impl->sets[index] = std::move(copy);
    }
    sdk::detail::SimHub::instance().parametersChanged();
    return kErrSuccess;
}

SdkError ZurParamMgr::save(int index, const wchar_t* path)
{
    return save(index, fromWide(path));
}

SdkError ZurParamMgr::save(int index, const utils::path& path)
{
    return save(index, path.toQString());
}

SdkError ZurParamMgr::save(int index, const QString& path)
{
    if (!validIndex(index))
        return kErrOutOfRange;
    const QString target = path.isEmpty() ? paramFilePath(index) : path;
    // The file is written from a snapshot, so slow disk access does not hold up readers of the
    // set.
    const ZurParam copy = copyZurParam(index);
    const SdkError e = writeFile(target, copy);
    if (e != kErrSuccess)
        Logger::write(Logger::Error, "Param", "could not write %s (0x%x)", qPrintable(target), e);
    return e;
}

SdkError ZurParamMgr::load(int index, const wchar_t* path)
{
    return load(index, fromWide(path));
}

SdkError ZurParamMgr::load(int index, const utils::path& path)
{
    return load(index, path.toQString());
}

// On failure the set in memory stays unchanged and, unlike at start, no defaults are written.
SdkError ZurParamMgr::load(int index, const QString& path)
{
    if (!validIndex(index))
        return kErrOutOfRange;
    const bool ownFile = path.isEmpty();
    const QString source = ownFile ? paramFilePath(index) : path;
    ZurParam p;
    int keyErrors = 0;
    const SdkError e = readFile(source, p, keyErrors);
    if (e != kErrSuccess) {
        if (e != kErrFileNotExist) {
            reportFileError(source, e, keyErrors);
            // Only the set's own file is ever overwritten by a save, so only it needs keeping.
            if (ownFile)
                utils::keepFileAside(source, "Param");
        }
        return e;
    }
    {
        std::lock_guard<std::mutex> locker(m_impl->mutex);
        m_impl->sets[index] = std::move(p);
    }
    sdk::detail::SimHub::instance().parametersChanged();
    return kErrSuccess;
}

ZurLaserSet ZurParamMgr::getLaserSet(std::shared_ptr<ZurDev> dev)
{
    ZurParam source0 = copyZurParam(0);
    ZurParam source1 = copyZurParam(1);
    // Taken before the device data is applied, since applyDeviceCopy changes source0. Both sources
    // are copies, so the manager's own sets are not affected by what the device holds.
    const ZurLaserSet fallback = source0.getParam("default");
    QByteArray blob;
    DeviceUiValues ui;
    if (!readDeviceCopy(dev, blob) || !applyDeviceCopy(blob, source0, source1, ui))
        return fallback;
    return source0.getParam("default");
}

bool applyDeviceCopy(const QByteArray& blob, ZurParam& source0, ZurParam& source1, DeviceUiValues& ui)
{
    // Data that does not yield a JSON object ends here, with both sets and `ui` untouched.
    const QJsonDocument doc = QJsonDocument::fromJson(utils::uncompressClaimed(blob));
    if (!doc.isObject())
        return false;
    ParamJson::readDeviceDocument(doc.object(), source0, source1, ui);
    return true;
}

bool ZurParamMgr::readDeviceCopy(const std::shared_ptr<ZurDev>& dev, QByteArray& blob, int tries)
{
    if (!dev || !dev->isValid())
        return false;
    // The control and executor are fetched anew on each try, and a failed step goes straight to
    // the next one without a pause. With `tries` at 0 or below the result is false.
    for (int i = 0; i < tries; ++i) {
        const std::shared_ptr<MarkControl> ctrl = dev->getMarkCtrl();
        Executor* exec = ctrl ? ctrl->getExecutor() : nullptr;
        if (!exec)
            continue;
        uint32_t length = 0;
        // The length comes from the device, so it is bounded before it sizes the buffer: 0 or more
        // than kDeviceCopyMaxBytes uses up this try.
        if (!exec->getParamBlobLength(length) || length == 0 || length > kDeviceCopyMaxBytes)
            continue;
        QByteArray buffer(static_cast<int>(length), '\0');
        if (!exec->readParamBlob(buffer.data(), length))
            continue;
        // Assigned only after a complete read, so the caller's blob keeps its content when all
        // tries fail.
        blob = buffer;
        return true;
    }
    return false;
}
