#pragma once

#include "param/DeviceRecords.h"
#include "utils/Path.h"
#include "utils/SdkError.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class ZurDev;

// The device parameters of the two light sources: set 0 (the red light source) in
// config/lcsparam.cfg, set 1 (the blue light source) in config/lcsparam_red.cfg.
//
// On first use both sets are read; a missing file gives factory values and is written, a file
// that cannot be used is renamed "<name>.bad-<yyyyMMddHHmmss>" (never overwritten before) and the
// set takes factory values. A value of the wrong type is raised through utils::ErrorHandle: an
// answer of RespStop refuses the file, any other answer gives that key its default.
//
// Callers on the GUI thread copy what getZurParam returns; other threads use copyZurParam.
class ZurParamMgr {
public:
    static ZurParamMgr* instance();

    // Set 0 or 1; any other index gives set 0. Every set holds "default" and 32 pens.
    const ZurParam& getZurParam(int index) const;
    // A copy taken under the manager's lock (for threads other than the GUI thread).
    ZurParam copyZurParam(int index) const;
    // Memory only; a record without "default" gets one. kErrOutOfRange for an unknown index.
    SdkError setZurParam(const ZurParam& param, int index);

    // Writes the set atomically to `path`, or to its own file when `path` is null or empty.
    SdkError save(int index, const wchar_t* path = nullptr);
    SdkError save(int index, const utils::path& path);
    SdkError save(int index, const QString& path);

    // Re-reads the set; on failure the set in memory stays as it was. kErrFileNotExist,
    // kErrRead, kErrParser (malformed or truncated), kErrTypeMismatch (foreign file or a key the
    // error policy stopped at), kErrIllegalVersion (written by a newer version).
    SdkError load(int index, const wchar_t* path = nullptr);
    SdkError load(int index, const utils::path& path);
    SdkError load(int index, const QString& path);

    // The "default" set of the device's stored parameter copy, or set 0's when the device has
    // none that can be read.
    ZurLaserSet getLaserSet(std::shared_ptr<ZurDev> dev);

    // The copy of the device parameters in a controller is read only when it holds 1 to this many
    // bytes, so a longer one is never written.
    static constexpr uint32_t kDeviceCopyMaxBytes = 8096;
    // Reads the controller's stored copy whole, up to `tries` times (the executor asked anew each
    // time); false when no try gave a copy of 1 to kDeviceCopyMaxBytes bytes.
    static bool readDeviceCopy(const std::shared_ptr<ZurDev>& dev, QByteArray& blob, int tries = 1);

    // The file of a set in the configuration folder.
    static QString paramFilePath(int index);

    // Forgets both sets so that the next use reads the files again (tests).
    static void resetForTests();

private:
    ZurParamMgr();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    friend struct ZurParamMgrAccess;
};
