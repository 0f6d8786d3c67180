/*
 * Keeps one camera object and turns its asynchronous signals into blocking still requests.
 * startCamera opens a device through the backend, which is created on first use, and connects its
 * signals to the slots here. captureSync then requests a still and runs the nested loop m_loop
 * until onImageCaptured or onTimeout quits it; m_captured tells the two endings apart. captureTwo
 * and captureN are built on captureSync, so they need a started camera as well. The preview light
 * takes another path: it is moved by sending a small mark to the current device, whether or not a
 * camera is open.
 */
#include "CameraMgr.h"

#include "CameraBackend.h"
#include "VisionTiming.h"
#include "core/context/AppContext.h"
#include "core/translations/Translate.h"
#include "mark/Executor.h"
#include "mark/MarkControl.h"
#include "widgets/controls/CMessageBox.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurParamMgr.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>
#include <QWidget>

#include <algorithm>

Q_LOGGING_CATEGORY(lcCamera, "quorix.camera")

namespace {

// The run kind of every preview-light mark, and the light modes of the lit and parked light.
constexpr int kPreviewRunKind = 2;
constexpr int kLightOnMode = 1;
constexpr int kLightParkedMode = 6;

// What a failed still hands out: the nominal size, black.
QImage blackStill()
{
    QImage image(CameraMgr::kStillWidth, CameraMgr::kStillHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// The usable current device, or none.
std::shared_ptr<ZurDev> usableDevice()
{
    std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    return dev && dev->isValid() ? dev : nullptr;
}

} // namespace

CameraMgr& CameraMgr::getInstance()
{
    static CameraMgr manager;
    return manager;
}

CameraMgr::CameraMgr()
{
    // The timer is a member that also has a parent. Members are destroyed before the QObject base,
    // so it takes itself off the child list in time and is not deleted twice.
    m_timer.setParent(this);
    m_timer.setSingleShot(true);
    // A coarse timer may end a 6 s wait up to 5 % early; the limit is the least a camera gets.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CameraMgr::onTimeout);
    // The camera goes with the application object: the manager itself outlives it.
    qAddPostRoutine(&CameraMgr::closeAtExit);
}

// Defined here because the unique_ptr in m_backend needs the complete CameraBackend type to delete
// it, and the header only declares that class.
CameraMgr::~CameraMgr() = default;

// Runs while the application object is being destroyed. Clearing the pointer makes isStarted()
// false and keeps later calls off the deleted camera.
void CameraMgr::closeAtExit()
{
    CameraMgr& manager = getInstance();
    delete manager.m_camera;
    manager.m_camera = nullptr;
}

CameraBackend& CameraMgr::backend()
{
    if (!m_backend)
        m_backend = makeSystemCameraBackend();
    return *m_backend;
}

void CameraMgr::setBackendForTests(std::unique_ptr<CameraBackend> backend)
{
    // The camera goes before the backend that opened it is replaced. The next startCamera opens
    // one from the new backend.
    delete m_camera;
    m_camera = nullptr;
    m_backend = std::move(backend);
}

// Sorting makes an index independent of the order in which the backend reports its devices.
// cameraList and startCamera both go through here, so the position a user picks and the position
// that is opened mean the same device while the same cameras are attached.
QStringList CameraMgr::sortedDeviceNames()
{
    QStringList names = backend().deviceNames();
    std::sort(names.begin(), names.end());
    return names;
}

QStringList CameraMgr::cameraList()
{
    const QStringList names = sortedDeviceNames();
    QStringList items;
    for (int i = 0; i < names.size(); ++i)
        items << QString::number(i) + QStringLiteral(" - ") + backend().description(names.at(i));
    return items;
}

bool CameraMgr::startCamera(QWidget* viewfinder)
{
    const QStringList names = sortedDeviceNames();
    if (names.isEmpty()) {
        qCInfo(lcCamera) << "cameraInfos.size() :" << names.size();
        return true;
    }
    // The accessory settings store the list index; a text that is no number counts as 0.
    const int stored = QString::fromStdString(ZurParamMgr::instance()->getZurParam(0).cameraIndex).toInt();
    // An index outside the list is pulled to the nearest end: with two cameras a stored 5 opens
    // index 1 and a stored -3 opens index 0. The empty list has already returned above, which
    // std::clamp needs, as its upper bound must not lie below the lower one.
    const int index = std::clamp(stored, 0, int(names.size()) - 1);
    qCInfo(lcCamera) << "cameraIndex :" << index << "name:" << names.at(index);
    // The previous camera is closed first, because the same device may be about to be opened
    // again.
    delete m_camera;
    m_camera = backend().open(names.at(index), this);
    if (!m_camera)
        return true;
    // Connected before start(), so that signals sent while the camera starts are not missed.
    connect(m_camera, &CameraDevice::stateChanged, this, &CameraMgr::handleStateChanged);
    connect(m_camera, &CameraDevice::statusChanged, this, &CameraMgr::handleStatusChanged);
    connect(m_camera, &CameraDevice::errorOccurred, this, &CameraMgr::handleCameraError);
    connect(m_camera, &CameraDevice::readyForCaptureChanged, this, &CameraMgr::onReadyForCaptureChanged);
    connect(m_camera, &CameraDevice::captureError, this, &CameraMgr::onError);
    connect(m_camera, &CameraDevice::imageCaptured, this, &CameraMgr::onImageCaptured);
    if (viewfinder) {
        m_camera->setViewfinder(viewfinder);
        viewfinder->setWindowModality(Qt::WindowModal);
    }
    m_camera->start();
    return true;
}

void CameraMgr::stopCamera()
{
    if (!m_camera)
        return;
    m_camera->stop();
    // deleteLater lets a call made from one of the camera's own signals return before the object
    // goes. The pointer is cleared at once, so the manager already counts as stopped.
    m_camera->deleteLater();
    m_camera = nullptr;
}

void CameraMgr::releaseViewfinder()
{
    if (m_camera)
        m_camera->setViewfinder(nullptr);
}

// Returns once the request is made; the picture comes later through imageCaptured. onImageCaptured
// drops it unless captureSync is waiting, so a direct call yields no still. A result of -1 means
// that the camera refused the request, and the lock is released in that case too.
bool CameraMgr::capture()
{
    if (!m_camera) {
        CMessageBox::show(nullptr, tr("摄像头未启动"), CMessageBox::titleTip(), CMessageBox::Ok);
        return false;
    }
    m_camera->searchAndLock();
    const bool ok = m_camera->capture() != -1;
    if (!ok)
        CMessageBox::show(nullptr, tr("图片捕获失败"), CMessageBox::titleTip(), CMessageBox::Ok);
    m_camera->unlock();
    qCDebug(lcCamera) << "CameraMgr::capture()";
    return ok;
}

// The callers mark the text with QT_TR_NOOP so that it is collected for translation; the lookup
// happens here.
void CameraMgr::failStill(QImage& out, const char* text)
{
    out = blackStill();
    m_lastError = tr(text);
}

// Refusals before the request set the last error and leave out as it was. A refused request or a
// timeout goes through failStill, which fills out with the black picture.
bool CameraMgr::captureSync(QImage& out, bool lightOff)
{
    qCDebug(lcCamera) << "CameraMgr::captureSync()";
    m_lastError.clear();
    if (m_busy) {
        // A slot run by the waiting loop below asked again.
        m_lastError = tr("相机正在工作，稍后重试！");
        return false;
    }
    // Set for the whole call, because m_loop.exec() below goes on delivering events and one of
    // them may ask for another still. The guard resets the flag on each way out.
    m_busy = true;
    struct BusyGuard {
        bool& busy;
        ~BusyGuard() { busy = false; }
    } guard {m_busy};

    if (m_loop.isRunning()) {
        m_loop.quit();
        m_lastError = tr("获取相机图像错误，请重试！");
        return false;
    }
    if (!m_camera) {
        m_lastError = tr("相机未启动");
        return false;
    }
    if (!m_camera->isAvailable()) {
        // A camera that has gone is closed here, so further requests report it as not started
        // until startCamera opens one again.
        stopCamera();
        m_lastError = tr("相机未连接，请检查后重试！");
        return false;
    }
    if (lightOff) {
        switchGalvoLight(false, false);
        QThread::msleep(static_cast<unsigned long>(visionTiming().lightOffPauseMs));
    }
    qCDebug(lcCamera) << "CameraMgr::captureSync() 2";
    // Reset before the request, so that the success of an earlier still cannot be taken for this
    // one. The timer also starts first, which counts the focus search in capture() towards the
    // limit.
    m_captured = false;
    m_timer.start(visionTiming().captureTimeoutMs);
    if (!capture()) {
        m_timer.stop();
        if (lightOff)
            switchGalvoLight(true, false);
        failStill(out, QT_TR_NOOP("获取相机图像失败！"));
        return false;
    }
    // Blocks here while events are still handled. A picture that arrives before the loop runs is
    // dropped by onImageCaptured, so a backend has to deliver it after capture() has returned.
    m_loop.exec();
    // After a timeout m_still holds the picture of an earlier request, or none; failStill below
    // replaces it in out.
    out = m_still;
    if (lightOff)
        switchGalvoLight(true, false);
    if (m_captured)
        return true;
    failStill(out, QT_TR_NOOP("获取相机图像超时，请重试！"));
    return false;
}

// The dark still is taken first; if it fails, the method returns before lit is written.
bool CameraMgr::captureTwo(QImage& lit, QImage& dark)
{
    if (!usableDevice()) {
        m_lastError = Translate::sdkErrorText(int(kErrDeviceInvalid));
        return false;
    }
    const auto pause = static_cast<unsigned long>(visionTiming().lightSwitchPauseMs);
    switchGalvoLight(false, false);
    QThread::msleep(pause);
    if (!captureSync(dark, false))
        return false;
    switchGalvoLight(true, false);
    QThread::msleep(pause);
    return captureSync(lit, false);
}

// Stops at the first failure and keeps the stills taken so far: if the third of three fails, out
// holds two. A count of 0 or less gives an empty list and true, and a negative pause counts as 0.
// The pause blocks the thread, so no events are handled during it.
bool CameraMgr::captureN(QList<QImage>& out, int count, int pauseMs)
{
    out.clear();
    for (int i = 0; i < count; ++i) {
        QImage still;
        if (!captureSync(still, false))
            return false;
        out.append(still);
        QThread::msleep(static_cast<unsigned long>(std::max(pauseMs, 0)));
    }
    return true;
}

void CameraMgr::onImageCaptured(int id, const QImage& preview)
{
    Q_UNUSED(id)
    qCDebug(lcCamera) << "CameraMgr::onImageCaptured";
    if (!m_loop.isRunning())
        return;
    if (m_timer.isActive())
        m_timer.stop();
    // A deep copy, so the still does not depend on what the sender does with its buffer after the
    // signal.
    m_still = preview.copy();
    m_captured = true;
    m_loop.quit();
}

// Leaves m_captured false, which captureSync reads as a timeout once the loop has ended.
void CameraMgr::onTimeout()
{
    if (!m_loop.isRunning())
        return;
    m_captured = false;
    m_loop.quit();
}

int CameraMgr::getExposure() const
{
    if (!m_camera || !m_camera->hasImageProcessing())
        return 0;
    // The fraction is cut off, not rounded: a brightness of 0.5 gives 15.5 and so level 15.
    return int(m_camera->brightness() * 31);
}

void CameraMgr::setExposure(int level)
{
    qCDebug(lcCamera) << "CameraMgr::setExposure" << level;
    if (!m_camera || !m_camera->hasImageProcessing())
        return;
    if (level < 0) {
        setExposureMode(true);
        return;
    }
    setExposureMode(false);
    // Maps the level to a fraction: 0 gives 0.0 and 31 gives 1.0. Nothing limits the level here,
    // so callers keep it at 31 or below.
    m_camera->setBrightness(level / 31.0);
}

void CameraMgr::setExposureMode(bool automatic)
{
    qCDebug(lcCamera) << "CameraMgr::setExposureMode" << automatic;
    if (!m_camera || !m_camera->hasExposure())
        return;
    // Changing the shutter speed makes the camera measure again.
    const QList<qreal> speeds = m_camera->shutterSpeeds();
    // Switches between the first two speeds: if the first is in use the second is set, otherwise
    // the first. With fewer than two speeds there is nothing to change to.
    if (speeds.size() > 1)
        m_camera->setManualShutterSpeed(qFuzzyCompare(m_camera->shutterSpeed(), speeds.first()) ? speeds.at(1)
                                                                                                : speeds.first());
    // Comes after the manual shutter speed, so that automatic exposure is the last setting made.
    if (automatic)
        m_camera->setExposureAuto();
}

bool CameraMgr::isExposureAutoMode() const
{
    qCDebug(lcCamera) << "CameraMgr::isExposureAutoMode";
    return m_camera && m_camera->isExposureAuto();
}

int CameraMgr::setExposureAwait(int reason)
{
    qCDebug(lcCamera) << "CameraMgr::setExposureAwait " << reason;
    // Read before setExposure(-1), which itself asks for automatic exposure and would hide the
    // earlier mode.
    const bool wasAuto = isExposureAutoMode();
    setExposure(-1);
    return wasAuto ? 0 : visionTiming().exposureSettleMs;
}

// A target takes precedence over on. The light's destination travels in endPos of the laser set,
// while the figure is just one MoveOnly path with a single default point. With a galvoSize of 110
// and neither target nor on, the light is parked at (55, 55).
void CameraMgr::previewLightMark(bool on, const QPointF* target, ZurParam& set, MarkData& figure)
{
    set.markCtrl.mode = kPreviewRunKind;
    ZurLaserSet laser = set.getParam("default");
    if (target) {
        laser.endPosMode = kLightParkedMode;
        laser.endPos = PointF2d(target->x(), target->y());
    } else if (on) {
        laser.endPosMode = kLightOnMode;
        laser.endPos = PointF2d(0, 0);
    } else {
        const double half = laser.currentLens().galvoSize / 2;
        laser.endPosMode = kLightParkedMode;
        laser.endPos = PointF2d(half, half);
    }
    // laser is a local object, so the changes count only once they are written back.
    set.setParam(laser);

    MarkPath path;
    path.type = MarkPath::MoveOnly;
    path.points.push_back(MarkPathPoint());
    MarkPathGroup group;
    group.paths.push_back(path);
    figure = MarkData();
    figure.groups.push_back(group);
}

bool CameraMgr::sendPreviewMark(bool on, const QPointF* target)
{
    const std::shared_ptr<ZurDev> dev = usableDevice();
    if (!dev)
        return false;
    // The preview settings go into this local set, and nothing here hands it back to ZurParamMgr.
    ZurParam set = ZurParamMgr::instance()->getZurParam(0);
    MarkData figure;
    previewLightMark(on, target, set, figure);
    const std::shared_ptr<ZurClientProcess> client = AppContext::deviceClient();
    const SdkError result = client ? client->doPathMark(dev, set, figure) : kErrDeviceInvalid;
    if (result != kErrSuccess) {
        qCWarning(lcCamera).noquote() << "preview light:" << Translate::sdkErrorText(int(result));
        return false;
    }
    return true;
}

bool CameraMgr::switchGalvoLight(bool on, bool apply)
{
    if (!apply)
        return true;
    return sendPreviewMark(on, nullptr);
}

void CameraMgr::moveGalvoLightTo(const QPointF& pos)
{
    // The false has no effect, since a target takes precedence in previewLightMark. The result is
    // dropped; a refused mark shows up in the log.
    sendPreviewMark(false, &pos);
}

void CameraMgr::setLightLevel(int percent)
{
    const std::shared_ptr<ZurDev> dev = usableDevice();
    if (!dev)
        return;
    const std::shared_ptr<MarkControl> ctrl = dev->getMarkCtrl();
    // Other executors are left alone. The value rises linearly with the percentage: 0 gives 0.02,
    // 50 gives 2742.51 and 100 gives 5485. The percentage is not limited here.
    if (auto* exec = ctrl ? dynamic_cast<Executor7*>(ctrl->getExecutor()) : nullptr)
        exec->setCameraLight(float(percent / 100.0 * 5484.98 + 0.02), 5000);
}

void CameraMgr::handleCameraError(int code)
{
    Q_UNUSED(code)
    const QString text = tr("相机错误：") + (m_camera ? m_camera->errorString() : QString());
    qCWarning(lcCamera).noquote() << text;
    CMessageBox::showShared(text);
}

void CameraMgr::handleStateChanged(int state)
{
    qCWarning(lcCamera) << "QCamera::State: " << state;
}

void CameraMgr::handleStatusChanged(int status)
{
    if (status == 0) // unavailable
        qCWarning(lcCamera) << "QCamera::Status: " << status;
}

void CameraMgr::onReadyForCaptureChanged(bool ready)
{
    qCDebug(lcCamera) << "CameraMgr::onReadyForCaptureChanged" << ready;
}

// A capture error is logged and does not quit m_loop, so a captureSync waiting for that still goes
// on until its time limit.
void CameraMgr::onError(int id, int code, const QString& errorString)
{
    Q_UNUSED(id)
    Q_UNUSED(code)
    qCDebug(lcCamera).noquote() << "CameraMgr::onError: " << errorString;
}
