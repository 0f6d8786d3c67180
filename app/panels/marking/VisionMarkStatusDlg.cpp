/*
 * Alternates marking passes with axis moves without ever blocking: each step returns to the event
 * loop, and a timer or a device state report starts the next. A started marking leads, on the
 * ready state, through the settling pause and a new still to the axis move, whose own ready state
 * starts the next pass; a pass that finds nothing goes straight to the move. The flag m_moving
 * tells the two kinds of ready apart, m_stopRequested is checked before a step begins, and m_ended
 * turns late callbacks into no-ops.
 */
#include "VisionMarkStatusDlg.h"

#include "MarkMgrDlgKEV.h"
#include "core/context/AppContext.h"
#include "core/context/MesSignals.h"
#include "core/translations/Translate.h"
#include "mark/Executor.h"
#include "mark/MarkControl.h"
#include "panels/vision/CameraMgr.h"
#include "panels/vision/Vision.h"
#include "panels/vision/VisionClone.h"
#include "param/AxisPulses.h"
#include "widgets/controls/CMessageBox.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurParamMgr.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

std::shared_ptr<ZurDev> usableDevice()
{
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    return dev && dev->isValid() ? dev : nullptr;
}

QString noDeviceText()
{
    return Translate::sdkErrorText(static_cast<int>(kErrDeviceNotFound));
}

void showTip(const QString& text)
{
    CMessageBox::show(nullptr, text, CMessageBox::titleTip(), CMessageBox::Ok);
}

// How a pass marks its copies: through the panel, as one marking (mode 1) without red light. A
// panel that is gone refuses.
std::function<bool()> markingThrough(const QPointer<MarkMgrDlgKEV>& panel)
{
    return [panel] { return panel && panel->markDirect(1, false); };
}

} // namespace

VisionMarkStatusDlg::VisionMarkStatusDlg(QWidget* parent, MarkMgrDlgKEV* panel, std::shared_ptr<ZurDoc> doc)
    : CDialog(parent)
    , m_panel(panel)
    , m_doc(std::move(doc))
{
    setObjectName(QStringLiteral("VisionMarkStatusDlg"));
    resize(400, 300);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lb_status"));
    m_status->setGeometry(10, 100, 381, 51);
    m_status->setAlignment(Qt::AlignCenter);
    m_stop = new QPushButton(this);
    m_stop->setObjectName(QStringLiteral("btn_Stop"));
    m_stop->setGeometry(130, 210, 131, 71);
    connect(m_stop, &QPushButton::clicked, this, &VisionMarkStatusDlg::on_btn_Stop_clicked);
    initStyle();
    retranslate();
    m_status->setText(tr("准备中，请稍后..."));

    // Connected before the first pass is scheduled, because once a marking has started only these
    // state reports carry the loop on.
    if (MesSignals* relay = AppContext::relay())
        connect(relay, &MesSignals::signal_devMarkState, this, &VisionMarkStatusDlg::slot_signal_devMarkState);
    Vision::getInstance()->prepareLocate();
    CameraMgr& camera = CameraMgr::getInstance();
    camera.switchLightA(true);
    camera.switchLightB(false);
    camera.switchGalvoLight(false, false);
    // The timer belongs to the dialog: closing it before the exposure settled starts nothing.
    QTimer::singleShot(camera.setExposureAwait(1), this, &VisionMarkStatusDlg::markCycle);
}

VisionMarkStatusDlg::~VisionMarkStatusDlg() = default;

MarkMgrDlgKEV* VisionMarkStatusDlg::panel() const
{
    return m_panel;
}

// Leaves the status label alone, since its text follows the running state and not a fixed caption.
void VisionMarkStatusDlg::retranslate()
{
    setWindowTitle(QString());
    m_stop->setText(tr("停止"));
}

// With a work size of 100, a match length of 30 leaves 65, which is used; a length of 80 leaves
// 15, so the quarter, 25, is used. The lower bound also keeps the distance positive when the match
// is longer than the field.
float VisionMarkStatusDlg::moveDistance(float workSize, float matchLength)
{
    const float quarter = workSize * 0.25f;
    const float rest = workSize - matchLength - 5.0f;
    return rest >= quarter ? rest : quarter;
}

// Writes pulses only on success, so the caller's value is unchanged after a refusal.
bool VisionMarkStatusDlg::movePulses(int pitchPulse, float screwPitch, float distance, int& pulses, QString* refusal)
{
    int32_t n = 0;
    const AxisPulseFault fault = toAxisPulses(pitchPulse, screwPitch, distance, 0, n);
    if (fault != AxisPulseFault::None) {
        if (refusal)
            *refusal = Translate::axisPulseFaultText(fault);
        return false;
    }
    pulses = n;
    return true;
}

// Takes the fourth output of getMatchOffset as the match length and the width of the current lens
// as the work size.
float VisionMarkStatusDlg::moveDistance() const
{
    const ZurLaserSet set = ZurParamMgr::instance()->copyZurParam(0).getParam("default");
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    Vision::getInstance()->getMatchOffset(&a, &b, &c, &d);
    return moveDistance(static_cast<float>(set.currentLens().workSizeW), d);
}

void VisionMarkStatusDlg::markCycle()
{
    // Cleared first, so that the ready state ending the coming marking is not taken for the end of
    // an axis move.
    m_moving = false;
    // Stop pressed while nothing ran (the exposure wait, the pause after a marking) ends the loop
    // here: no ready state would come to end it.
    if (m_ended)
        return;
    if (m_stopRequested) {
        endLoop(tr("停止"));
        return;
    }
    switch (visionclone::markPass(m_doc, markingThrough(m_panel))) {
    // Resetting here makes the limit count misses in a row, not misses in total.
    case visionclone::PassResult::Marked:
        // The loop goes on when the device reports the end of this marking.
        m_misses = 0;
        return;
    case visionclone::PassResult::Refused:
        // Nothing was started, so no ready state will come: the panel showed why, or the device is
        // missing.
        endLoop(tr("停止"), usableDevice() ? QString() : noDeviceText());
        return;
    case visionclone::PassResult::Missed:
        break;
    }
    // The fifth miss in a row ends the loop before another move; the first four each move the axis
    // and look again.
    if (++m_misses >= kMaxMisses) {
        endLoop(tr("连续5次未找到数据自动停止打标"));
        return;
    }
    startAxisMove();
}

void VisionMarkStatusDlg::startAxisMove()
{
    if (m_ended)
        return;
    if (m_stopRequested) {
        endLoop(tr("停止"));
        return;
    }
    if (!usableDevice()) {
        endLoop(tr("停止"), noDeviceText());
        return;
    }
    const float distance = moveDistance();
    qDebug() << "MoveDist:" << distance;
    const ExtAxisSet axis = ZurParamMgr::instance()->copyZurParam(0).extMarkerPar.rotMoveParExt.axset;
    int pulses = 0;
    QString refusal;
    if (!movePulses(axis.pitchPulse, axis.screwPitch, distance, pulses, &refusal)) {
        endLoop(tr("停止"), refusal);
        return;
    }
    // Set before the request is queued: both the ready state of the move and onMoveRefused depend
    // on it, and either may come soon after.
    m_moving = true;
    // The dialog can be destroyed while the request is still running, so the worker only carries
    // this pointer along, and it is tested back on the application object's thread.
    QPointer<VisionMarkStatusDlg> self(this);
    // On the global pool: the dialog does not wait for the move.
    QThreadPool::globalInstance()->start([self, pulses] {
        const int result = moveAxis(pulses);
        // Only a failure is posted back. After an accepted move the device's ready state continues
        // the loop.
        if (result != 0)
            QMetaObject::invokeMethod(qApp, [self, result] {
                if (self)
                    self->onMoveRefused(result);
            });
    });
}

// Static and working on its own copies of the parameters, because it runs off the GUI thread and
// must not touch the dialog.
int VisionMarkStatusDlg::moveAxis(int pulses)
{
    const ZurParam set = ZurParamMgr::instance()->copyZurParam(0);
    const ExtAxisPar& axis = set.extMarkerPar.rotMoveParExt;
    const ExtAxisDriverPar& driver = set.extMarkerPar.rotMoveDriverPar;
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    const std::shared_ptr<ZurClientProcess> client = AppContext::deviceClient();
    if (!dev || !client)
        return static_cast<int>(kErrDeviceNotFound);
    // The driver values go to the executor ahead of the move. With any executor other than
    // Executor7 this step is skipped and the move is still requested.
    if (const std::shared_ptr<MarkControl> control = ZurDev::getMarkCtrl(dev))
        if (auto* executor = dynamic_cast<Executor7*>(control->getExecutor()))
            executor->setAxisDriver(axis.id(), driver.fVoltateCycle, driver.fValtateStartPulse, driver.fValtateRunPulse,
                                    driver.fValtateStandbyPulse);
    const SdkError result = client->doMoveAxisPulse(dev, axis, pulses, false);
    qDebug() << "=========== 持续信号";
    return static_cast<int>(result);
}

// The guard drops an error that arrives after the loop has ended or the move is already over, so
// the user gets no second ending.
void VisionMarkStatusDlg::onMoveRefused(int error)
{
    // A move the controller did not take reports no ready state.
    if (m_moving && !m_ended)
        endLoop(tr("停止"), Translate::sdkErrorText(error));
}

// The flags change before the box opens, so a state report delivered while it is shown finds the
// loop ended. Nothing sets m_ended back, and the dialog itself stays open with the final label.
void VisionMarkStatusDlg::endLoop(const QString& label, const QString& message)
{
    m_ended = true;
    m_moving = false;
    m_status->setText(label);
    if (!message.isEmpty())
        showTip(message);
}

void VisionMarkStatusDlg::slot_signal_devMarkState(DevPar devPar, MarkState curState, MarkState preState, QString msg)
{
    Q_UNUSED(devPar)
    Q_UNUSED(preState)
    if (m_stopRequested)
        qDebug() << "停止 ";
    // A report with text is only displayed and never advances the loop, whatever its state. It is
    // shown even after the loop has ended.
    if (!msg.isEmpty()) {
        m_status->setText(msg);
        return;
    }
    // Keeps later states from overwriting the label that tells how the loop ended.
    if (m_ended)
        return;
    m_status->setText(Translate::markStateText(curState));
    // The device reports the same state for a marking and for an axis move, so m_moving picks the
    // text.
    if (curState == MarkStateMarking) {
        m_status->setText(m_moving ? tr("轴移动中") : tr("打标中"));
        return;
    }
    if (curState != MarkStateReady)
        return;
    if (m_stopRequested) {
        qDebug() << "设备停止后 持续信号";
        endLoop(tr("停止"));
        return;
    }
    if (m_moving) {
        qDebug() << "移动轴完成 开始打标 ";
        markCycle();
        return;
    }
    // A second ready state during the pause would otherwise start a second timer, and with it a
    // second axis move.
    if (m_settling)
        return;
    // A marking pass ended: let the parts settle, look again, then move on. The pause is the
    // dialog's timer, not a loop inside this slot: a Stop or a close meanwhile is seen after it.
    m_settling = true;
    QTimer::singleShot(kSettleMs, this, &VisionMarkStatusDlg::afterSettling);
}

// Clears m_settling before any early return, then checks for an ending or a Stop that came during
// the pause.
void VisionMarkStatusDlg::afterSettling()
{
    m_settling = false;
    if (m_ended)
        return;
    if (m_stopRequested) {
        endLoop(tr("停止"));
        return;
    }
    QImage still;
    // A failed capture does not end the loop: the locate update is skipped and the axis still
    // moves.
    if (CameraMgr::getInstance().captureSync(still, false))
        Vision::getInstance()->updateLocate(still);
    qDebug() << "打标完成 开始移动轴";
    startAxisMove();
}

// The request is recorded before the device is looked up, so it holds even when false is returned.
// The loop is not ended here; the next ready state or scheduled step sees the flag and calls
// endLoop.
bool VisionMarkStatusDlg::requestStop()
{
    m_stopRequested = true;
    const std::shared_ptr<ZurDev> dev = usableDevice();
    if (!dev)
        return false;
    if (const std::shared_ptr<MarkControl> control = ZurDev::getMarkCtrl(dev))
        control->stopMotion();
    return true;
}

void VisionMarkStatusDlg::on_btn_Stop_clicked()
{
    if (!requestStop())
        showTip(noDeviceText());
}

// Ignores the result of requestStop, so closing without a device shows no box, unlike the Stop
// button.
void VisionMarkStatusDlg::reject()
{
    requestStop();
    CDialog::reject();
}

// Repeating requestStop for one closing does no harm to the loop: it sets the same flag and asks
// for the motion stop again.
void VisionMarkStatusDlg::closeEvent(QCloseEvent* event)
{
    requestStop();
    CDialog::closeEvent(event);
}

// Runs a single pass without the dialog or its loop; a miss and a refusal both come back as false,
// so the caller cannot tell them apart.
bool VisionMark2(std::shared_ptr<ZurDoc> doc, MarkMgrDlgKEV* panel)
{
    return visionclone::markPass(doc, markingThrough(panel)) == visionclone::PassResult::Marked;
}
