/*
 * Readies camera and preview light, lets the exposure settle and then runs a check that reports in
 * the shared message box, restores the lights and ends with focusingCompleted. The second class is
 * a window in front of a Z move that runs on a worker thread. Its exec and closeEvent both end the
 * worker through stopAndWait, so the thread is finished before exec returns.
 */
#include "VisionFocus.h"
#include "../peripherals/ui_AdjustHeightThreadDlg.h"

#include "CameraMgr.h"
#include "Vision.h"
#include "VisionTiming.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "core/utils/AppPaths.h"
#include "mark/MarkControl.h"
#include "panels/peripherals/AdjustHeightThreadDlg.h"
#include "param/DeviceRecords.h"
#include "utils/SdkError.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/WidgetUtils.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurParamMgr.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace {

// Below this a Z coordinate counts as 0.
constexpr float kZeroMm = 0.0001f;

std::shared_ptr<ZurDev> usableDevice()
{
    std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    // A missing and an invalid device both come back as null, so callers need a single test.
    return dev && dev->isValid() ? dev : nullptr;
}

// The lights as the rest of the program expects them after a check.
void restoreLights()
{
    CameraMgr& camera = CameraMgr::getInstance();
    camera.switchLightA(true);
    camera.switchLightB(true);
    camera.switchGalvoLight(true, false);
}

} // namespace

// ---- VisionFocus ----------------------------------------------------------------------------------

VisionFocus* VisionFocus::instance()
{
    // The main window deletes its child, and QPointer then turns null by itself, so a later call
    // makes a new object instead of returning a dangling one.
    static QPointer<VisionFocus> focus;
    if (!focus)
        focus = new VisionFocus(ostrivane::App_MainWindowWidget());
    return focus;
}

void VisionFocus::start(VisionFocus* target, void (*body)(QObject*))
{
    CameraMgr& camera = CameraMgr::getInstance();
    camera.moveGalvoLightTo(QPointF(0, 0));
    // A positive result is the waiting time in milliseconds: 300 delays the check by 300 ms, while
    // 0 or less uses checkPauseMs. The target is also the timer's context object, so if it is
    // destroyed first the check does not run.
    const int wait = camera.setExposureAwait(0);
    // Without a camera settling its exposure the check still pauses a little.
    QTimer::singleShot(wait > 0 ? wait : visionTiming().checkPauseMs, target, [target, body] {
        body(target);
        emit target->focusingCompleted();
    });
}

void VisionFocus::startFocus(VisionFocus* target)
{
    start(target, &VisionFocus::runFocusCheck);
}

void VisionFocus::startModuleCheck(VisionFocus* target)
{
    start(target, &VisionFocus::runModuleCheck);
}

QString VisionFocus::focusCheckMessage()
{
    if (!usableDevice())
        return Translate::sdkErrorText(int(kErrDeviceNotFound));
    // The tests build on each other: the focal distance is compared only once both Z limits are
    // known to be usable.
    const ZurParam set = ZurParamMgr::instance()->getZurParam(0);
    const ExtAxisSet& z = set.extMarkerPar.axisZParExt.axset;
    const float zMin = z.lLeftP, zMax = z.lRightP;
    // The lower limit switch is the zero of the Z axis.
    if (std::fabs(zMin) > kZeroMm)
        return tr("请设置Z轴最小坐标，建议以下限位为最小坐标，设置为0");
    // Limits of 0 and 0 fail the first half, 0 and -20 the second.
    if (std::fabs(zMax) <= kZeroMm || zMin >= zMax)
        return tr("请设置Z轴最大坐标");
    const UiParam* ui = UiParam::instance();
    // The lens set in the "default" parameters decides which stored focal distance counts. With
    // limits 0 and 50, a distance of 60 is rejected, while 0 and 50 themselves pass.
    const float focal = set.getParam("default").IsGALVO_B ? ui->fBestFocalDistance_B : ui->fBestFocalDistance;
    if (focal < zMin || focal > zMax)
        return tr("焦距应设置在Z轴范围内");
    Vision* vision = Vision::getInstance();
    // hasModule writes the last error without showing it, and the caller shows the returned text,
    // so the user sees one box.
    return vision->hasModule() ? tr("未开启测高功能") : vision->getLastError();
}

void VisionFocus::runFocusCheck(QObject*)
{
    VisionAdjustHeightThreadDlg dialog(ostrivane::App_MainWindowWidget());
    CameraMgr::getInstance().switchLightA(false);
    CMessageBox::showShared(focusCheckMessage());
    restoreLights();
    dialog.close();
}

void VisionFocus::runModuleCheck(QObject*)
{
    CameraMgr::getInstance().switchLightA(false);
    Vision* vision = Vision::getInstance();
    // checkModule would show the box itself and this text would then appear twice.
    if (!vision->hasModule())
        CMessageBox::showShared(vision->getLastError());
    restoreLights();
}

// ---- VisionAdjustHeightThreadDlg ------------------------------------------------------------------

VisionAdjustHeightThreadDlg::VisionAdjustHeightThreadDlg(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::AdjustHeightThreadDlg)
{
    setUpFocusMoveForm(this, ui);
}

VisionAdjustHeightThreadDlg::~VisionAdjustHeightThreadDlg()
{
    delete ui;
}

int VisionAdjustHeightThreadDlg::exec()
{
    if (m_pulses == 0)
        return 1;
    m_thread = new AdjustHeightThread(m_pulses);
    // Connected before the start, so an event the worker sends at once is not lost.
    connect(m_thread, &AdjustHeightThread::finishEvent, this, &VisionAdjustHeightThreadDlg::onFinishEvent);
    m_thread->start();
    QDialog::exec();
    // Runs however the window was left. The 0 below therefore says that the worker has ended, not
    // that the full distance was moved.
    stopAndWait();
    return 0;
}

void VisionAdjustHeightThreadDlg::onFinishEvent(int event)
{
    if (event == AdjustHeightThread::Settled)
        accept();
}

void VisionAdjustHeightThreadDlg::stopAndWait()
{
    // Closing the window comes here from closeEvent and again from exec; the second call finds no
    // worker and returns.
    if (!m_thread)
        return;
    m_thread->requestInterruption(); // a move not sent yet is not sent
    // The device is stopped before the wait, which would otherwise block this thread until the
    // move had run its course.
    if (const std::shared_ptr<ZurDev> dev = usableDevice())
        if (const std::shared_ptr<MarkControl> control = ZurDev::getMarkCtrl(dev))
            control->stopMotion();
    // The queue is emptied only after this, since a worker still running could post more events.
    m_thread->wait();
    // Its events still queued would end the next run early.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    m_thread->deleteLater();
    m_thread = nullptr;
}

void VisionAdjustHeightThreadDlg::closeEvent(QCloseEvent* event)
{
    stopAndWait();
    QDialog::closeEvent(event);
}

void VisionAdjustHeightThreadDlg::keyPressEvent(QKeyEvent* event)
{
    // Passed on unchanged, so Escape rejects the dialog, which ends the event loop in exec and
    // leads to stopAndWait.
    QDialog::keyPressEvent(event);
}
