#pragma once

// Cameras for the camera manager's tests: named cameras whose stills are generated pictures (a
// grey level from the camera's place in the list, the request number written into the first
// pixel), with switches for a camera that never answers, refuses stills, is unplugged or has no
// exposure control. The test keeps the shared state; the manager owns the backend.

#include "panels/vision/CameraBackend.h"
#include "panels/vision/CameraMgr.h"
#include "panels/vision/VisionTiming.h"

#include <QColor>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

namespace cameratest {

struct FakeCameraState {
    QStringList names; // attached cameras, as the system lists them
    QSize stillSize {320, 240};
    int answerAfterMs = 0;
    bool answers = true; // false: a still request is taken but never answered
    bool refuses = false; // true: a still request fails at once
    bool available = true;
    bool exposure = true; // the camera has exposure control and image processing
    QList<qreal> shutterSpeeds {0.01, 0.02, 0.04};

    // What the manager did.
    QStringList opened; // device names, in order
    QString running; // the camera that was started and not stopped
    int requests = 0;
    QWidget* viewfinder = nullptr;
    qreal shutter = 0.02;
    bool exposureAuto = false;
    qreal brightness = 0.0;
    int manualShutterChanges = 0;

    // When set, what every still shows instead of the generated picture.
    std::function<QImage(int id)> picture;

    // The still a camera at that list position answers for request `id`.
    QImage still(int position, int id) const
    {
        if (picture)
            return picture(id);
        QImage image(stillSize, QImage::Format_RGB32);
        image.fill(QColor::fromRgb(40 * (position + 1), 40 * (position + 1), 40 * (position + 1)));
        image.setPixel(0, 0, qRgb(id, 0, 0));
        return image;
    }
};

class FakeCameraDevice : public CameraDevice {
public:
    FakeCameraDevice(std::shared_ptr<FakeCameraState> state, const QString& name, QObject* parent)
        : CameraDevice(parent)
        , m_state(std::move(state))
        , m_name(name)
    {
    }

    bool isAvailable() const override { return m_state->available; }
    QString errorString() const override { return QStringLiteral("fake camera failure"); }
    void setViewfinder(QWidget* widget) override { m_state->viewfinder = widget; }
    void start() override { m_state->running = m_name; }
    void stop() override { m_state->running.clear(); }
    void searchAndLock() override { }
    void unlock() override { }
    int capture() override
    {
        if (m_state->refuses)
            return -1;
        const int id = ++m_state->requests;
        if (m_state->answers) {
            const QImage image = m_state->still(int(m_state->names.indexOf(m_name)), id);
            QTimer::singleShot(m_state->answerAfterMs, this, [this, id, image] { emit imageCaptured(id, image); });
        }
        return id;
    }

    bool hasExposure() const override { return m_state->exposure; }
    QList<qreal> shutterSpeeds() const override { return m_state->exposure ? m_state->shutterSpeeds : QList<qreal>(); }
    qreal shutterSpeed() const override { return m_state->shutter; }
    void setManualShutterSpeed(qreal seconds) override
    {
        if (!m_state->exposure)
            return;
        m_state->shutter = seconds;
        m_state->exposureAuto = false;
        ++m_state->manualShutterChanges;
    }
    bool isExposureAuto() const override { return m_state->exposure && m_state->exposureAuto; }
    void setExposureAuto() override
    {
        if (m_state->exposure)
            m_state->exposureAuto = true;
    }
    bool hasImageProcessing() const override { return m_state->exposure; }
    qreal brightness() const override { return m_state->brightness; }
    void setBrightness(qreal value) override
    {
        if (m_state->exposure)
            m_state->brightness = value;
    }

    // Raises a camera error as the system would.
    void fail() { emit errorOccurred(1); }

private:
    std::shared_ptr<FakeCameraState> m_state;
    QString m_name;
};

class FakeCameraBackend : public CameraBackend {
public:
    explicit FakeCameraBackend(std::shared_ptr<FakeCameraState> state)
        : m_state(std::move(state))
    {
    }

    QStringList deviceNames() const override { return m_state->names; }
    CameraDevice* open(const QString& deviceName, QObject* parent) override
    {
        if (!m_state->names.contains(deviceName))
            return nullptr;
        m_state->opened << deviceName;
        return new FakeCameraDevice(m_state, deviceName, parent);
    }

private:
    std::shared_ptr<FakeCameraState> m_state;
};

// The camera's pauses for a fake camera, which needs no settling: each short, yet long enough to be
// told from none; the capture time limit as shipped.
inline VisionTiming quickVisionTiming()
{
    VisionTiming t;
    t.lightOffPauseMs = 10;
    t.lightSwitchPauseMs = 10;
    t.exposureSettleMs = 100;
    t.cameraStartMs = 100;
    t.checkPauseMs = 30;
    t.firstStillMs = 50;
    t.buttonPauseMs = 250;
    t.heightSettleMs = 20;
    t.countdownTickMs = 20;
    return t;
}

// Gives the manager fake cameras with these names (stopped, the quick pauses) and returns their
// state.
inline std::shared_ptr<FakeCameraState> installFakeCameras(const QStringList& names)
{
    auto state = std::make_shared<FakeCameraState>();
    state->names = names;
    CameraMgr& manager = CameraMgr::getInstance();
    manager.stopCamera();
    manager.setBackendForTests(std::make_unique<FakeCameraBackend>(state));
    setVisionTiming(quickVisionTiming());
    return state;
}

} // namespace cameratest
