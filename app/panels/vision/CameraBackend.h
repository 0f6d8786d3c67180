#pragma once

// How the camera manager reaches the cameras: Qt Multimedia in the program, a fake in the tests.
// Codes in the signals are Qt Multimedia's (QCamera::State, QCamera::Status, QCamera::Error,
// QCameraImageCapture::Error), so that nothing outside the Qt back end needs its headers.

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

// One opened camera.
class CameraDevice : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // False once the camera no longer answers (unplugged).
    virtual bool isAvailable() const = 0;
    virtual QString errorString() const = 0;
    // Shows the live picture in the widget; null detaches the one shown.
    virtual void setViewfinder(QWidget* widget) = 0;
    // Stills to the buffer as BMP of very high quality, the live picture at 3264 x 2448 with at
    // least 15 frames a second; then loads and starts the camera.
    virtual void start() = 0;
    // Stops and unloads.
    virtual void stop() = 0;
    virtual void searchAndLock() = 0;
    virtual void unlock() = 0;
    // Asks for one still: its request id, or -1 when refused. The still comes by imageCaptured.
    virtual int capture() = 0;

    // Exposure. Without exposure control (hasExposure false) the others have no effect.
    virtual bool hasExposure() const = 0;
    virtual QList<qreal> shutterSpeeds() const = 0;
    virtual qreal shutterSpeed() const = 0;
    virtual void setManualShutterSpeed(qreal seconds) = 0;
    virtual bool isExposureAuto() const = 0;
    virtual void setExposureAuto() = 0;
    // Image processing; without it (hasImageProcessing false) brightness has no effect.
    virtual bool hasImageProcessing() const = 0;
    virtual qreal brightness() const = 0;
    virtual void setBrightness(qreal value) = 0;

signals:
    void stateChanged(int state);
    void statusChanged(int status);
    void errorOccurred(int code);
    void readyForCaptureChanged(bool ready);
    void imageCaptured(int id, const QImage& preview);
    void captureError(int id, int code, const QString& text);
};

class CameraBackend {
public:
    virtual ~CameraBackend() = default;
    // The device names of the cameras attached now, in any order.
    virtual QStringList deviceNames() const = 0;
    // What the system calls the camera of that device name, for the user.
    virtual QString description(const QString& deviceName) const { return deviceName; }
    // Opens the camera of that device name (null when there is none); the parent owns it.
    virtual CameraDevice* open(const QString& deviceName, QObject* parent) = 0;
};

// The cameras of the system, through Qt Multimedia.
std::unique_ptr<CameraBackend> makeSystemCameraBackend();
