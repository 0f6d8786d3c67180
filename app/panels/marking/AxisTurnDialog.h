#pragma once

// The small modal window of the marking panel's axis moves: it moves one extension axis (roller,
// clamp or Z) by a distance on a worker thread while it shows "adjusting", and ends by itself when
// the controller has finished the move; or, for the device's own focusing, it waits until the
// focus reports or the panel close it. Every close by the user stops the controller's motion and,
// unless the device itself ended the work (endedByDevice), sends the axis settings with the stop
// command to the height module.
//
// A move dialog must be owned by a shared pointer (create()): its worker keeps it alive until the
// move returns, and the last release, wherever it happens, deletes it on the GUI thread.

#include "param/DeviceRecords.h"
#include "widgets/controls/CDialog.h"
#include "zurDI/DevPar.h"

#include <QString>

#include <atomic>
#include <memory>

namespace Ui {
class AxisTurnDialog;
}
class ZurDev;

class AxisTurnDialog : public CDialog, public std::enable_shared_from_this<AxisTurnDialog> {
    Q_OBJECT
public:
    explicit AxisTurnDialog(QWidget* parent = nullptr);
    ~AxisTurnDialog() override;

    // A dialog under shared ownership whose last release deletes it on the GUI thread.
    static std::shared_ptr<AxisTurnDialog> create(QWidget* parent = nullptr);

    // The current device; without one the "Device not found" tip is shown and null returned.
    static std::shared_ptr<ZurDev> currentDeviceOrTip();

    // Pulses of a move of `distance` mm: a rotary move turns a workpiece of `diameter` mm by that
    // length of its surface (pitchPulse pulses per turn), a linear one moves pitchPulse pulses per
    // screwPitch mm; a focus move takes 10 pulses per mm. Truncated toward zero, negated for a
    // reverse move. False, with the reason for the user, when a divisor is not above 0 or the
    // count is no finite int: such a move must not reach a motor.
    static bool movePulses(const ExtAxisPar& axis, float distance, bool reverse, bool rotary, float diameter,
                           bool focusMode, int& pulses, QString* refusal = nullptr);
    // What every move refused for its pulse count (toAxisPulses) tells the user.
    static QString pulseCountRefusal();

    void setAxisPar(const ExtAxisPar& axis) { axisPar = axis; }
    void setFocusMode(bool on) { focusMode = on; }
    void setAutoFocusTitle();

    // Start the move on a worker and return at once (the caller then runs exec). False when
    // nothing was started: no device, or a refused move (both told to the user).
    bool moveAxisForward(float distance);
    bool moveAxisReverse(float distance);

    // The stop handler, run by every close: the stop command to the height module unless the device
    // ended the work, then the controller's motion stopped.
    void on_btn_test_stop_clicked();

    // Fields the caller sets directly, and the request's state.
    bool reverse = false;
    bool rotary = false;
    bool endedByDevice = false;
    float distance = 1.0f;
    bool focusMode = false;
    ExtAxisPar axisPar;

signals:
    void signal_updateUI(int type);

public slots:
    // Escape never closes this window. 1 when the move ended it, 0 when it was closed.
    int exec() override;
    void on_btn_test_close_clicked();
    void slot_devFocusStatus(DevPar devPar, bool status);
    void slot_devFcousFailStatus(DevPar devPar, bool status);
    void slot_updateUI(int type);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool startMove(float d, bool towardsReverse);
    static void threadMoveAxis(const std::shared_ptr<AxisTurnDialog>& self, ExtAxisPar axis, int pulses);
    static void threadFocusMove(int port, ExtAxisPar axis, int pulses);

    Ui::AxisTurnDialog* ui = nullptr;
    // The move's end arrived before exec ran its loop.
    bool m_moveDone = false;
    // Set by the stop handler: a worker that has not yet sent its move sends none.
    std::atomic<bool> m_stopped {false};
};
