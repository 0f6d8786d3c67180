#include "CameraApi.h"
#include "CameraBackend.h"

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

} // namespace

std::unique_ptr<CameraBackend> makeSystemCameraBackend()
{
    const CameraApi* a = api();
    return a ? a->makeBackend() : std::make_unique<NoCameraBackend>();
}

QWidget* makeCameraViewfinder()
{
    const CameraApi* a = api();
    return a ? a->makeViewfinder() : new QWidget;
}
