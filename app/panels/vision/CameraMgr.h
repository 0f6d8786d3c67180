#pragma once

// The program's one access to the workpiece camera: opens the camera that device parameter set 0
// names, shows its live picture in a viewfinder the caller owns, takes stills synchronously,
// switches exposure and points the galvanometer preview light. Failures leave a text for
// getLastError; callers decide whether to show it.

#include "mark/MarkRecords.h"
#include "param/DeviceRecords.h"

#include <QEventLoop>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QTimer>

#include <memory>

class CameraBackend;
class CameraDevice;
class QWidget;

class CameraMgr : public QObject {
    Q_OBJECT

public:
    static CameraMgr& getInstance();

    // Opens the configured camera, showing it in the viewfinder when given. True also when no
    // camera is attached: the stills then report that.
    bool startCamera(QWidget* viewfinder = nullptr);
    void stopCamera();
    // Detaches the viewfinder; owners call it before their viewfinder widget goes.
    void releaseViewfinder();
    bool isStarted() const { return m_camera != nullptr; }
    // The attached cameras as the user picks them: "<position> - <description>", in the order
    // whose position device parameter set 0 stores.
    QStringList cameraList();

    // One still request; the still is not handed out. Shows its failures itself.
    bool capture();
    // One still in out, waited for up to the capture time limit (VisionTiming). On failure out is a black
    // 3264 x 2448 picture and the last error says why.
    bool captureSync(QImage& out, bool lightOff);
    // Lit and dark stills, the preview light off for the dark one.
    bool captureTwo(QImage& lit, QImage& dark);
    // count stills, pausing ms after each.
    bool captureN(QList<QImage>& out, int count, int pauseMs);
    const QString& getLastError() const { return m_lastError; }

    // Manual level 0..31 (brightness x 31); 0 without a camera or image processing.
    int getExposure() const;
    // Below 0 automatic, else the manual level 0..31. No effect where the camera cannot.
    void setExposure(int level);
    void setExposureMode(bool automatic);
    bool isExposureAutoMode() const;
    // Switches to automatic exposure; returns how long to wait before a still (ms): 0 when the
    // camera already was automatic, else the exposure's settling pause (VisionTiming).
    int setExposureAwait(int reason);

    // The galvanometer preview light by a one-point mark of the current device. apply false
    // touches nothing. False without a usable device or when the device refused the mark.
    bool switchGalvoLight(bool on, bool apply);
    // Points the preview light at a field position (mm).
    void moveGalvoLightTo(const QPointF& pos);
    // The controller's camera light in percent.
    void setLightLevel(int percent);
    // Further camera lights; this machine has none.
    void switchLightA(bool) { }
    void switchLightB(bool) { }
    void switchLightC(bool) { }

    // The parameter set and figure of one preview-light mark: light mode 1 at the field centre
    // when on, mode 6 parked at the half field of the lens in use when off; with target, mode 6
    // parked there.
    static void previewLightMark(bool on, const QPointF* target, ZurParam& set, MarkData& figure);

    // The tests' cameras.
    void setBackendForTests(std::unique_ptr<CameraBackend> backend);

    static constexpr int kStillWidth = 3264;
    static constexpr int kStillHeight = 2448;

signals:
    void imageCaptured(int id, const QImage& preview);

public slots:
    void onTimeout();
    void handleStateChanged(int state);
    void handleStatusChanged(int status);
    void handleCameraError(int code);
    void onReadyForCaptureChanged(bool ready);
    void onImageCaptured(int id, const QImage& preview);
    void onError(int id, int code, const QString& errorString);

private:
    CameraMgr();
    ~CameraMgr() override;
    static void closeAtExit();
    CameraBackend& backend();
    // The attached cameras' device names, sorted: a position in this list is a camera index.
    QStringList sortedDeviceNames();
    bool sendPreviewMark(bool on, const QPointF* target);
    void failStill(QImage& out, const char* text);

    QTimer m_timer;
    CameraDevice* m_camera = nullptr;
    QImage m_still;
    QEventLoop m_loop;
    bool m_captured = false;
    bool m_busy = false;
    QString m_lastError;
    std::unique_ptr<CameraBackend> m_backend;
};
