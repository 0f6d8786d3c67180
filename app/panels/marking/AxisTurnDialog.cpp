/*
 * Runs one extension axis move behind a small modal window, or waits there for the device's own
 * focusing. startMove() works out the pulse count on the GUI thread and passes it to a detached
 * worker; after an axis move the worker emits signal_updateUI, whose slot accepts the dialog. A
 * focus move has a worker of its own, which pulses an output first and reports nothing back.
 * Closing the window goes through closeEvent() to the stop handler, and m_stopped then holds back
 * an axis move not yet sent.
 */
#include "AxisTurnDialog.h"
#include "ui_AxisTurnDialog.h"

#include "FcousStatusDlg.h"
#include "MarkSet.h"
#include "core/context/AppContext.h"
#include "core/context/AppShell.h"
#include "core/context/MesSignals.h"
#include "core/translations/Translate.h"
#include "core/utils/IniFiles.h"
#include "mark/MarkControl.h"
#include "param/AxisPulses.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurParamMgr.h"

#include <QCloseEvent>
#include <QLoggingCategory>
#include <QThread>

#include <chrono>
#include <cmath>
#include <thread>

Q_LOGGING_CATEGORY(lcAxisTurn, "quorix.axisturn")

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kFocusPulseMs = 50; // the focus output's pulse

} // namespace

AxisTurnDialog::AxisTurnDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(new Ui::AxisTurnDialog)
{
    ui->setupUi(this);
    initStyle();
    // The signal is emitted on the worker's thread, so the automatic connection queues the slot to
    // the GUI thread.
    connect(this, &AxisTurnDialog::signal_updateUI, this, &AxisTurnDialog::slot_updateUI);
    if (MesSignals* relay = AppContext::relay()) {
        connect(relay, &MesSignals::signal_devFocusStatus, this, &AxisTurnDialog::slot_devFocusStatus);
        connect(relay, &MesSignals::signal_devFcousFailStatus, this, &AxisTurnDialog::slot_devFcousFailStatus);
    }
}

AxisTurnDialog::~AxisTurnDialog()
{
    delete ui;
}

// Building the shared pointer here also fills the weak reference that startMove() locks. A dialog
// made with plain new has none, and its axis move is not started.
std::shared_ptr<AxisTurnDialog> AxisTurnDialog::create(QWidget* parent)
{
    // A worker may hold the last reference: a widget is deleted on its own thread only.
    return std::shared_ptr<AxisTurnDialog>(new AxisTurnDialog(parent), [](AxisTurnDialog* d) {
        if (QThread::currentThread() == d->thread())
            delete d;
        else
            d->deleteLater();
    });
}

std::shared_ptr<ZurDev> AxisTurnDialog::currentDeviceOrTip()
{
    std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    if (dev && dev->isValid())
        return dev;
    CMessageBox::show(nullptr, Translate::sdkErrorText(int(kErrDeviceNotFound)), CMessageBox::titleTip(),
                      CMessageBox::Ok);
    return nullptr;
}

QString AxisTurnDialog::pulseCountRefusal()
{
    return Translate::axisPulseFaultText(AxisPulseFault::Range);
}

bool AxisTurnDialog::movePulses(const ExtAxisPar& axis, float distance, bool reverse, bool rotary, float diameter,
                                bool focusMode, int& pulses, QString* refusal)
{
    // One exit for every refusal: it passes on the reason if the caller wants it and returns
    // false, leaving `pulses` untouched.
    const auto refuse = [refusal](const QString& why) {
        if (refusal)
            *refusal = why;
        return false;
    };
    int32_t n = 0;
    if (focusMode) {
        // Ten pulses per millimetre: 2.5 mm gives 25.
        if (!toAxisPulses(double(distance) * 10.0, n))
            return refuse(pulseCountRefusal());
    } else {
        // A rotary axis turns the work: a turn moves its surface by the circumference.
        const ExtAxisSet& s = axis.axset;
        // With 3200 pulses per turn, a workpiece of 50 mm moves about 157.08 mm of surface per
        // turn, so 10 mm come to 203 pulses after truncation. On a linear axis with a 5 mm pitch
        // the same 10 mm are two turns, or 6400 pulses.
        const double perTurn = rotary ? double(diameter) * kPi : double(s.screwPitch);
        const AxisPulseFault fault = toAxisPulses(s.pitchPulse, perTurn, distance, 0, n);
        // For a rotary axis the length per turn comes from the diameter, so the message names that
        // instead of the screw pitch.
        if (fault == AxisPulseFault::DistancePerTurn && rotary)
            return refuse(tr("工件直径必须大于0，未移动。"));
        if (fault != AxisPulseFault::None)
            return refuse(Translate::axisPulseFaultText(fault));
    }
    // A focus move goes one way whatever was asked.
    pulses = reverse && !focusMode ? -n : n;
    return true;
}

void AxisTurnDialog::setAutoFocusTitle()
{
    setWindowTitle(tr("自动对焦"));
}

bool AxisTurnDialog::moveAxisForward(float d)
{
    return startMove(d, false);
}

bool AxisTurnDialog::moveAxisReverse(float d)
{
    return startMove(d, true);
}

bool AxisTurnDialog::startMove(float d, bool towardsReverse)
{
    // Only tests that a device is there; the worker asks for the current device again when it
    // runs.
    if (!currentDeviceOrTip())
        return false;
    // Everything the worker needs is taken here, on the GUI thread.
    float diameter = 0.0f;
    // Without the panel the diameter stays 0, which movePulses() refuses for a rotary move.
    if (rotary && !focusMode)
        if (MarkSet* panel = MarkSet::instance()) {
            int axisType = 0;
            panel->getAxisParam(axisType, diameter);
        }
    int pulses = 0;
    QString refusal;
    if (!movePulses(axisPar, d, towardsReverse, rotary, diameter, focusMode, pulses, &refusal)) {
        qCInfo(lcAxisTurn, "axis move refused: %s", qPrintable(refusal));
        CMessageBox::show(nullptr, refusal, CMessageBox::titleTip(), CMessageBox::Ok);
        return false;
    }
    // The public fields take the request only after its pulse count was accepted.
    distance = d;
    reverse = towardsReverse;
    // mvMode is changed in a copy, so axisPar stays as the caller set it.
    ExtAxisPar axis = axisPar;
    axis.mvMode = 0;
    if (focusMode) {
        // This worker gets plain values and no reference to the dialog, so it may run on after the
        // dialog is gone.
        const int port = ZurParamMgr::instance()->getZurParam(0).getParam("default").fcous1Gpo.index;
        std::thread(&AxisTurnDialog::threadFocusMove, port, axis, pulses).detach();
        return true;
    }
    const std::shared_ptr<AxisTurnDialog> self = weak_from_this().lock();
    if (!self) {
        qCWarning(lcAxisTurn, "an axis move needs a dialog made by AxisTurnDialog::create");
        return false;
    }
    std::thread([self, axis, pulses] { threadMoveAxis(self, axis, pulses); }).detach();
    return true;
}

void AxisTurnDialog::threadMoveAxis(const std::shared_ptr<AxisTurnDialog>& self, ExtAxisPar axis, int pulses)
{
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    const std::shared_ptr<ZurClientProcess> client = AppContext::deviceClient();
    if (!dev || !client)
        return; // the window stays until the user closes it
    // A window closed before the move went out: a stop sent then found nothing to stop.
    if (self->m_stopped)
        return;
    // Returns once the controller has finished (or stopped) the move.
    client->doMoveAxisPulse(dev, axis, pulses, true);
    if (const std::shared_ptr<MarkControl> control = ZurDev::getMarkCtrl(dev))
        control->setRedLightAlwaysOn(true);
    qCInfo(lcAxisTurn, "AxisTurnDialog::threadMoveAxis axisId: %d %d", axis.id(), pulses);
    // Emitted rather than calling the slot, which closes a widget and must run on the GUI thread.
    // After the close button has cut the connection this reaches nobody.
    emit self->signal_updateUI(0);
}

void AxisTurnDialog::threadFocusMove(int port, ExtAxisPar axis, int pulses)
{
    ZurDevMgr* devices = ZurDevMgr::instance();
    // The output is held on for the pulse and released before the move starts; the sleep holds up
    // this worker only.
    devices->setGpoValue(port, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(kFocusPulseMs));
    devices->setGpoValue(port, false);
    const std::shared_ptr<ZurDev> dev = devices->getCurrentDev();
    if (const std::shared_ptr<ZurClientProcess> client = AppContext::deviceClient(); dev && client)
        client->doMoveAxisPulse(dev, axis, pulses, true);
    qCInfo(lcAxisTurn, "axisId: %d %d fcous1Gpo.index: %d", axis.id(), pulses, port);
}

int AxisTurnDialog::exec()
{
    setEscapeEnabled(false);
    // The move can end before exec() is reached. accept() then had no loop to leave, and without
    // this check the window would wait for an end that has already come.
    if (m_moveDone)
        return QDialog::Accepted;
    DialogAnswerHook::arm(this, [this](int) { ui->btn_test_close->click(); });
    return QDialog::exec();
}

void AxisTurnDialog::on_btn_test_stop_clicked()
{
    // Set before the device check, so a waiting worker is held back even when no device is found.
    // It is not reset: after a stop, a further axis move needs a new dialog.
    m_stopped = true;
    const std::shared_ptr<ZurDev> dev = currentDeviceOrTip();
    if (!dev)
        return;
    if (!endedByDevice)
        if (AppShell* shell = AppShell::instance())
            shell->setAxisSetting(0, 1);
    // The motion is stopped whoever ended the work; endedByDevice only leaves out the command to
    // the height module.
    if (const std::shared_ptr<MarkControl> control = ZurDev::getMarkCtrl(dev))
        control->stopMotion();
}

void AxisTurnDialog::on_btn_test_close_clicked()
{
    // Disconnected first, so that a move returning just now cannot accept the dialog and turn the
    // user's close into a result of 1.
    disconnect(this, &AxisTurnDialog::signal_updateUI, this, &AxisTurnDialog::slot_updateUI);
    close();
}

void AxisTurnDialog::closeEvent(QCloseEvent* event)
{
    on_btn_test_stop_clicked();
    event->accept();
}

void AxisTurnDialog::slot_updateUI(int)
{
    m_moveDone = true;
    accept();
}

void AxisTurnDialog::slot_devFocusStatus(DevPar, bool status)
{
    qCInfo(lcAxisTurn, "AxisTurnDialog::slot_devFocusStatus: %d", int(status));
    // A closed window lives on while its move's worker holds it: the report is the shown one's.
    if (status || !isVisible())
        return;
    // The default of 0 leaves the window open after a focus report; only a positive number of
    // seconds closes it and shows the notice.
    const int delaySeconds
        = ostrivane::OEMCfg_GetInt(QStringLiteral("UI"), QStringLiteral("FocusingCompletedCloseDelayed"), 0);
    if (delaySeconds <= 0)
        return;
    on_btn_test_close_clicked();
    showFocusCompletedNotice(delaySeconds);
}

void AxisTurnDialog::slot_devFcousFailStatus(DevPar, bool status)
{
    qCInfo(lcAxisTurn, "AxisTurnDialog::slot_devFcousFailStatus: %d", int(status));
    // A failure changes the text only; the window stays until it is closed.
    if (!status)
        ui->label->setText(tr("对焦失败"));
}
