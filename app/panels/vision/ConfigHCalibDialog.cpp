/*
 * Runs the height calibration as a chain of button slots, single-shot timers and modal windows.
 * The start slot checks the module, the device and the Z range, works out the number of heights
 * and calls capture(). After the settling time takeStill passes a picture to Vision, and evaluate
 * goes on, retries or waits for the user. The continue slot moves Z by one step and captures
 * again, or asks Vision for the fit after the last height. m_position, m_retryCount and the two
 * automatic flags carry the state from one link to the next.
 */
#include "ConfigHCalibDialog.h"
#include "ui_ConfigHCalibDialog.h"

#include "CameraApi.h"
#include "CameraMgr.h"
#include "Vision.h"
#include "VisionTiming.h"
#include "core/translations/Translate.h"
#include "core/utils/AppPaths.h"
#include "panels/peripherals/AdjustHeightThreadDlg.h"
#include "param/AxisPulses.h"
#include "param/DeviceRecords.h"
#include "utils/Logger.h"
#include "utils/SdkError.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/WidgetUtils.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurParamMgr.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {

constexpr const char* kLog = "Quorix";
// Below this the Z range counts as unset.
constexpr float kZeroMm = 0.0001f;
// The homing move goes this far beyond the range, down to the lower limit.
constexpr double kHomingReach = 1.2;
constexpr int kMaxAutoRetries = 3;
constexpr int kCountdownSeconds = 5;
// Where the preview light points while the heights are taken.
const QPointF kLightAim(0, 0);

bool hasUsableDevice()
{
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    return dev && dev->isValid();
}

ExtAxisSet zAxis()
{
    return ZurParamMgr::instance()->getZurParam(0).extMarkerPar.axisZParExt.axset;
}

// Moves the Z axis by `pulses` behind the focus move window.
void moveZ(int pulses)
{
    AdjustHeightThreadDlg move(ostrivane::App_MainWindowWidget());
    move.setMovePulses(pulses);
    // Blocks until the move window closes, so callers go on to the next still or question after
    // that.
    move.exec();
    focusDialogActive = false;
}

} // namespace

ConfigHCalibDialog::ConfigHCalibDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::ConfigHCalibDialog)
{
    ui->setupUi(this);
    // Both stay disabled until evaluate has a result to continue from or to retry.
    ui->pushButton_calib_continue->setEnabled(false);
    ui->pushButton_calib_retry->setEnabled(false);
    ui->stackedWidget->setCurrentIndex(0);
    // A plain QWidget when the camera library cannot be loaded. Adding it to the layout makes it a
    // child within this dialog, which then owns it.
    m_viewfinder = makeCameraViewfinder();
    m_viewfinder->setAttribute(Qt::WA_StyledBackground);
    ui->layoutCamera->addWidget(m_viewfinder);

    CameraMgr& camera = CameraMgr::getInstance();
    camera.startCamera(m_viewfinder);
    // Exposure is set after the camera has had time to start. With this as the context object the
    // call is dropped if the dialog goes first.
    QTimer::singleShot(visionTiming().cameraStartMs, this, [] { CameraMgr::getInstance().setExposureAwait(0); });
    camera.switchLightA(false);
    camera.switchLightB(false);
    camera.switchGalvoLight(true, false);
    camera.moveGalvoLightTo(kLightAim);
}

ConfigHCalibDialog::~ConfigHCalibDialog()
{
    CameraMgr& camera = CameraMgr::getInstance();
    // The viewfinder is deleted with the dialog's children, after this body has run, so the shared
    // camera has to let go of it here.
    camera.releaseViewfinder();
    camera.switchLightA(true);
    camera.switchLightB(true);
    camera.switchGalvoLight(true, false);
    camera.switchLightC(false);
    delete ui;
}

void ConfigHCalibDialog::box(const QString& text)
{
    CMessageBox::show(this, text, CMessageBox::titleTip(), CMessageBox::Ok);
}

void ConfigHCalibDialog::on_pushButton_calib_start_clicked()
{
    if (!Vision::getInstance()->checkModule())
        return;
    if (!hasUsableDevice()) {
        box(Translate::sdkErrorText(int(kErrDeviceNotFound)));
        return;
    }
    const ExtAxisSet z = zAxis();
    const float range = z.lRightP - z.lLeftP;
    if (std::fabs(range) <= kZeroMm) {
        box(tr("请前往[设备信息->Z轴]设置最小和最大坐标。"));
        return;
    }
    QString question;
    if (ui->cbAutoToZero->isChecked()) {
        int32_t pulses = 0;
        // The distance is negative because homing goes downward: a range of 100 mm asks for -120
        // mm.
        const AxisPulseFault fault
            = toAxisPulses(z.pitchPulse, z.screwPitch, -(double(range) * kHomingReach), 0, pulses);
        if (fault != AxisPulseFault::None) {
            box(Translate::axisPulseFaultText(fault));
            return;
        }
        ui->pushButton_calib_start->setEnabled(false);
        if (pulses == 0)
            return;
        moveZ(pulses);
        question = tr("已经回到零点，点确认开始校正。");
    } else {
        ui->pushButton_calib_start->setEnabled(false);
        question = tr("请手动回零，回零完毕后，点确认开始校正。");
    }
    if (CMessageBox::show(this, question, CMessageBox::titleAsk(), CMessageBox::Yes | CMessageBox::No)
        != CMessageBox::Yes)
        return;
    // The first height waits for the user to press continue; that slot then turns the automatic
    // run on.
    m_autoContinue = false;
    // Counts both the starting height and the steps above it: 100 mm in steps of 2 mm gives 51
    // heights. A remainder is left out, so 5 mm gives three heights, at 0, 2 and 4 mm.
    m_positions = int(std::floor(range / m_step)) + 1;
    m_position = 0;
    Vision::getInstance()->heightCalibStart();
    capture();
}

// Returns at once; the still is taken from a timer after the settling time. The lowered
// m_previewing flag keeps live pictures from covering the still in the label.
void ConfigHCalibDialog::capture()
{
    CameraMgr::getInstance().switchLightB(false);
    m_previewing = false;
    ui->labelPreview->setPixmap(QPixmap());
    ui->stackedWidget->setCurrentIndex(1);
    QTimer::singleShot(visionTiming().heightSettleMs, this, [this] { evaluate(takeStill()); });
}

bool ConfigHCalibDialog::takeStill()
{
    CameraMgr& camera = CameraMgr::getInstance();
    QImage still;
    if (!camera.captureSync(still, false)) {
        Logger::write(Logger::Info, kLog, "height calibration: no still at position %d: %s", m_position,
                      qUtf8Printable(camera.getLastError()));
        return false;
    }
    // The scaled picture is for display; Vision gets the still at full size below.
    ui->labelPreview->setPixmap(
        QPixmap::fromImage(still.scaled(m_viewfinder->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    Vision* vision = Vision::getInstance();
    vision->setImage(still);
    // Measured from the first height, not as a Z coordinate: position 3 is 6.0 mm.
    const float height = float(m_position) * m_step;
    // Vision answers 0 for failure here, and so does heightCalibContinue.
    if (vision->heightCalibCapture(height, float(kLightAim.x()), float(kLightAim.y())) != 0)
        return true;
    Logger::write(Logger::Info, kLog, "height calibration: height %.1f mm not measured: %s", double(height),
                  qUtf8Printable(vision->lastErrorText()));
    return false;
}

// Retry is offered after success as well. In the automatic run a success calls the continue slot
// directly; the calls do not pile up, because capture() returns and leaves the next still to a
// timer.
void ConfigHCalibDialog::evaluate(bool result)
{
    ui->pushButton_calib_retry->setEnabled(true);
    if (result) {
        ui->pushButton_calib_continue->setEnabled(true);
        if (m_autoContinue)
            on_pushButton_calib_continue_clicked();
        return;
    }
    if (!m_autoRetry) {
        box(tr("当前位置校正失败，请重试。"));
        return;
    }
    // After the last automatic retry of a height the window waits for the user.
    if (m_retryCount >= kMaxAutoRetries)
        return;
    ++m_retryCount;
    countdown();
    retryWithMode(true);
}

// Blocks until the box closes, which is what lets the lambdas refer to local variables. The text
// runs from 5 down to 0, and the fifth tick closes the box.
void ConfigHCalibDialog::countdown()
{
    QMessageBox box;
    box.setWindowTitle(CMessageBox::titleTip());
    box.setStandardButtons(QMessageBox::Ok);
    QAbstractButton* ok = box.button(QMessageBox::Ok);
    ok->setEnabled(false);
    int left = kCountdownSeconds;
    const auto text = [&left] { return tr("%1 秒后将自动重试").arg(left); };
    box.setText(text());
    QTimer tick;
    tick.setInterval(visionTiming().countdownTickMs);
    connect(&tick, &QTimer::timeout, &box, [&] {
        --left;
        box.setText(text());
        if (left > 0)
            return;
        tick.stop();
        // Enabled before the click, because click() does nothing on a disabled button.
        ok->setEnabled(true);
        ok->click();
    });
    tick.start();
    DialogAnswerHook::armMessage(&box, [&box] { return box.text(); }, {{CMessageBox::Ok, ok}});
    box.exec();
}

void ConfigHCalibDialog::on_pushButton_calib_retry_clicked()
{
    retryWithMode(false);
}

// Takes the same height again without moving the axis. The buttons are locked so that no second
// request starts while this one is pending. After a manual retry a success waits for the user to
// continue.
void ConfigHCalibDialog::retryWithMode(bool autoContinue)
{
    ui->pushButton_calib_continue->setEnabled(false);
    ui->pushButton_calib_retry->setEnabled(false);
    m_autoContinue = autoContinue;
    capture();
}

void ConfigHCalibDialog::on_pushButton_calib_continue_clicked()
{
    if (!hasUsableDevice()) {
        box(Translate::sdkErrorText(int(kErrDeviceNotFound)));
        return;
    }
    // The move is worked out before any state changes, so a fault leaves the position and the
    // buttons as they are and the user can try again. The last height needs no move: with 51
    // heights, position 50 goes straight to the fit.
    int32_t pulses = 0;
    if (m_position + 1 < m_positions) {
        const ExtAxisSet z = zAxis();
        const AxisPulseFault fault = toAxisPulses(z.pitchPulse, z.screwPitch, m_step, 0, pulses);
        if (fault != AxisPulseFault::None) {
            box(Translate::axisPulseFaultText(fault));
            return;
        }
    }
    ui->pushButton_calib_continue->setEnabled(false);
    ui->pushButton_calib_retry->setEnabled(false);
    ++m_position;
    if (m_position < m_positions) {
        ui->stackedWidget->setCurrentIndex(0);
        if (m_position > 0 && pulses != 0)
            moveZ(pulses);
        m_autoRetry = true;
        m_autoContinue = true;
        m_retryCount = 0;
        capture();
        return;
    }
    Vision* vision = Vision::getInstance();
    // A fit the module refused is no completed calibration.
    if (vision->heightCalibContinue() != 0)
        box(tr("校正完毕，可以关闭窗口。"));
    else
        box(vision->lastErrorText());
    ui->pushButton_calib_start->setEnabled(true);
}

void ConfigHCalibDialog::updateImage(const QImage& preview)
{
    if (!m_previewing)
        return;
    ui->labelPreview->setPixmap(
        QPixmap::fromImage(preview.scaledToWidth(ui->labelPreview->width(), Qt::SmoothTransformation)));
}
