// The system's cameras through Qt Multimedia (GStreamer on Linux): the camera library's entry
// (CameraApi.h).

#include "CameraApi.h"
#include "CameraBackend.h"

#include <QCamera>
#include <QCameraExposure>
#include <QCameraImageCapture>
#include <QCameraImageProcessing>
#include <QCameraInfo>
#include <QCameraViewfinder>
#include <QCameraViewfinderSettings>
#include <QImageEncoderSettings>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace {

// Marks the video widget that setViewfinder creates in a host, so that a later call with the same
// host finds it and does not add a second one.
constexpr const char* kViewfinderName = "cameraViewfinder";

// Adapts a QCamera and its still capture to CameraDevice. States, statuses and errors leave as
// plain ints, so a receiver needs no Qt Multimedia types. Exposure and image processing are
// optional in a camera: without them the getters return 0, false or an empty list, and the setters
// do nothing.
class QtCameraDevice : public CameraDevice {
public:
    QtCameraDevice(const QCameraInfo& info, QObject* parent)
        : CameraDevice(parent)
        , m_camera(new QCamera(info, this))
        , m_capture(new QCameraImageCapture(m_camera, this))
    {
        connect(m_camera, &QCamera::stateChanged, this, [this](QCamera::State s) { emit stateChanged(int(s)); });
        connect(m_camera, &QCamera::statusChanged, this, [this](QCamera::Status s) { emit statusChanged(int(s)); });
        // In QCamera error names both a getter and a signal, so the overload has to be picked
        // explicitly.
        connect(m_camera, QOverload<QCamera::Error>::of(&QCamera::error), this,
                [this](QCamera::Error e) { emit errorOccurred(int(e)); });
        connect(m_capture, &QCameraImageCapture::readyForCaptureChanged, this, &CameraDevice::readyForCaptureChanged);
        connect(m_capture, QOverload<int, QCameraImageCapture::Error, const QString&>::of(&QCameraImageCapture::error),
                this, [this](int id, QCameraImageCapture::Error e, const QString& text) {
                    emit captureError(id, int(e), text);
                });
        // The still arrives through this signal as an image, together with the id that capture()
        // returned for it.
        connect(m_capture, &QCameraImageCapture::imageCaptured, this, &CameraDevice::imageCaptured);
    }

    bool isAvailable() const override { return m_camera->isAvailable(); }
    QString errorString() const override { return m_camera->errorString(); }

    void setViewfinder(QWidget* widget) override
    {
        // Any widget can host the picture: a video widget fills it unless it is one itself.
        QVideoWidget* video = qobject_cast<QVideoWidget*>(widget);
        // A null widget skips this block and detaches the viewfinder below. A widget from
        // makeViewfinder is a video widget already and is used directly.
        if (widget && !video) {
            // Only direct children are searched, so a video widget nested deeper in the host is
            // not taken over.
            video = widget->findChild<QVideoWidget*>(QLatin1String(kViewfinderName), Qt::FindDirectChildrenOnly);
            if (!video) {
                video = new QVideoWidget(widget);
                video->setObjectName(QLatin1String(kViewfinderName));
                // A layout the host already has is reused, since a widget can have only one. Its
                // margins are set to 0 as well.
                auto* layout = widget->layout() ? widget->layout() : new QVBoxLayout(widget);
                layout->setContentsMargins(0, 0, 0, 0);
                layout->addWidget(video);
            }
        }
        m_camera->setViewfinder(video);
    }

    void start() override
    {
        // The capture and viewfinder settings are made before the camera is loaded and started.
        // Stills go to a buffer, so they come back through imageCaptured and not as files.
        m_capture->setCaptureDestination(QCameraImageCapture::CaptureToBuffer);
        QImageEncoderSettings encoding;
        encoding.setCodec(QStringLiteral("BMP"));
        encoding.setQuality(QMultimedia::VeryHighQuality);
        m_capture->setEncodingSettings(encoding);
        m_camera->setCaptureMode(QCamera::CaptureStillImage);
        QCameraViewfinderSettings view;
        // Asks for 3264 x 2448 pixels at 15 frames per second or more.
        view.setResolution(3264, 2448);
        view.setMinimumFrameRate(15);
        m_camera->setViewfinderSettings(view);
        m_camera->load();
        m_camera->start();
    }

    void stop() override
    {
        m_camera->stop();
        // Stopping alone leaves the camera loaded; unloading also releases its resources.
        m_camera->unload();
    }

    void searchAndLock() override { m_camera->searchAndLock(); }
    void unlock() override { m_camera->unlock(); }
    // No file name is given. The returned id is the one that imageCaptured and captureError
    // report.
    int capture() override { return m_capture->capture(QString()); }

    // The exposure object can be null or present but unavailable. The exposure methods below ask
    // here first, so none of them uses it in either case.
    bool hasExposure() const override { return m_camera->exposure() && m_camera->exposure()->isAvailable(); }
    QList<qreal> shutterSpeeds() const override
    {
        return hasExposure() ? m_camera->exposure()->supportedShutterSpeeds() : QList<qreal>();
    }
    // 0 stands for an unknown speed, as without exposure control there is none to read.
    qreal shutterSpeed() const override { return hasExposure() ? m_camera->exposure()->shutterSpeed() : 0.0; }
    void setManualShutterSpeed(qreal seconds) override
    {
        if (hasExposure())
            m_camera->exposure()->setManualShutterSpeed(seconds);
    }
    bool isExposureAuto() const override
    {
        return hasExposure() && m_camera->exposure()->exposureMode() == QCameraExposure::ExposureAuto;
    }
    void setExposureAuto() override
    {
        if (hasExposure())
            m_camera->exposure()->setExposureMode(QCameraExposure::ExposureAuto);
    }

    bool hasImageProcessing() const override
    {
        // The same double check as in hasExposure, for the brightness methods.
        return m_camera->imageProcessing() && m_camera->imageProcessing()->isAvailable();
    }
    qreal brightness() const override { return hasImageProcessing() ? m_camera->imageProcessing()->brightness() : 0.0; }
    void setBrightness(qreal value) override
    {
        if (hasImageProcessing())
            m_camera->imageProcessing()->setBrightness(value);
    }

private:
    // Declared before m_capture on purpose: members are initialised in this order, and the
    // constructor passes the camera to the capture object.
    QCamera* m_camera;
    QCameraImageCapture* m_capture;
};

// Keeps no device list of its own: each method asks Qt again, so a name obtained earlier may no
// longer be found.
class QtCameraBackend : public CameraBackend {
public:
    QStringList deviceNames() const override
    {
        QStringList names;
        for (const QCameraInfo& info : QCameraInfo::availableCameras())
            names << info.deviceName();
        return names;
    }

    QString description(const QString& deviceName) const override
    {
        for (const QCameraInfo& info : QCameraInfo::availableCameras())
            if (info.deviceName() == deviceName)
                return info.description();
        // A camera that is not found is described by its device name, so the caller still has a
        // text to show.
        return deviceName;
    }

    CameraDevice* open(const QString& deviceName, QObject* parent) override
    {
        // Returns null when no camera has this name. Otherwise the new device is a child of
        // parent, which deletes it.
        for (const QCameraInfo& info : QCameraInfo::availableCameras())
            if (info.deviceName() == deviceName)
                return new QtCameraDevice(info, parent);
        return nullptr;
    }
};

std::unique_ptr<CameraBackend> makeBackend()
{
    return std::make_unique<QtCameraBackend>();
}

QWidget* makeViewfinder()
{
    // Created without a parent, so the caller has to place it in a layout or delete it.
    return new QCameraViewfinder;
}

// Filled by position: the backend factory first, then the viewfinder factory.
const CameraApi s_api = {&makeBackend, &makeViewfinder};

} // namespace

// C linkage keeps the name unmangled, so that it can be looked up in the loaded library. The table
// is static and stays valid as long as the library is loaded.
extern "C" Q_DECL_EXPORT const CameraApi* quorixCameraApi()
{
    return &s_api;
}
