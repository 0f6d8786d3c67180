#include "CameraApi.h"
#include "CameraBackend.h"
#include "platform.h"

#include <QLoggingCategory>
#include <QWidget>

#ifndef QUORIX_CAMERA_LINKED
#include "core/utils/SideLibrary.h"
#endif

Q_LOGGING_CATEGORY(lcCameraLoader, "quorix.camera")

namespace {

const CameraApi* load()
{
#ifdef QUORIX_CAMERA_LINKED
    return quorixCameraApi();
#else
    // Beside the core library, where the build and the installation put it.
    QString error;
    const CameraApi* api
        = ostrivane::Library_TableBeside<CameraApi>(QStringLiteral("libquorix_camera"), "quorixCameraApi", &error);
    if (!api)
        qCWarning(lcCameraLoader).noquote() << "no camera can be reached:" << error;
    return api; // the library stays loaded for the rest of the process
#endif
}

const CameraApi* api()
{
    static const CameraApi* const table = load();
    return table;
}

// Without the camera library no camera is attached.
class NoCameraBackend : public CameraBackend {
public:
    QStringList deviceNames() const override { return {}; }
    CameraDevice* open(const QString&, QObject*) override { return nullptr; }
};

// The library's cameras, asked only on a machine that may have one: the library brings Qt
// Multimedia with its sound and video stack, a large part of the program's start with a controller
// (whose link looks for a camera).
class SystemCameraBackend : public CameraBackend {
public:
    QStringList deviceNames() const override
    {
        return platform::videoCaptureDevicesPresent() ? library().deviceNames() : QStringList();
    }
    QString description(const QString& deviceName) const override { return library().description(deviceName); }
    CameraDevice* open(const QString& deviceName, QObject* parent) override
    {
        return platform::videoCaptureDevicesPresent() ? library().open(deviceName, parent) : nullptr;
    }

private:
    CameraBackend& library() const
    {
        if (!m_library) {
            const CameraApi* a = api();
            m_library = a ? a->makeBackend() : std::make_unique<NoCameraBackend>();
        }
        return *m_library;
    }
    mutable std::unique_ptr<CameraBackend> m_library;
};

} // namespace

std::unique_ptr<CameraBackend> makeSystemCameraBackend()
{
    return std::make_unique<SystemCameraBackend>();
}

QWidget* makeCameraViewfinder()
{
    const CameraApi* a = api();
    return a ? a->makeViewfinder() : new QWidget;
}
