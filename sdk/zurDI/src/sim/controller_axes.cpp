// The simulated controller's axes and focus: axis moves, the focus search, the Z height the
// height module and the distance sensor follow, and the axes' driver timing.

#include "sim/SimController.h"

#include "sim/ControllerParts.h"

#include "zurDI/ZurMsg.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace sdk::detail {

namespace {

// Carries out axis moves and focus searches on the controller's thread and keeps the positions
// they change. moveAxis and startFocus claim m_motionActive under m_mutex, or refuse when the
// controller is closed, unplugged or busy. The execute methods then spend simulated time, store
// the outcome, release the claim and wake waiting callers through m_doneCv. The Z height is
// changed both by moves of the Z axis and by the height module's own steps in writeReadBlock, and
// either one discards an earlier focus result.
constexpr uint64_t kFocusSearchUs = 2000000; // the Z search of a focusing run

} // namespace

// The position and driver arrays are indexed only through this check; -1 means there is no such
// axis.
int axisIndexOf(int axisId)
{
    return axisId >= 0 && axisId < kExtAxisCount ? axisId : -1;
}

// With wait the call blocks and the move sends no state messages; without it the call returns once
// the move is queued, and clients see marking and then ready. Success does not mean the target was
// reached: limits or a stop can end the move earlier.
SdkError SimController::moveAxis(const ExtAxisPar& axis, int pulses, bool wait, int zAxisId)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open || !m_plugged)
            return kErrDeviceInvalid;
        if (m_runActive || m_motionActive)
            return kErrBusy;
        m_motionActive = true;
        m_abort = false;
        m_hasLastMove = true;
        m_lastMoveAxis = axis;
        m_lastMovePulses = pulses;
    }
    // On the controller's own thread the move runs directly, since waiting for a queued task would
    // block the thread that has to run it.
    if (wait && onThread()) {
        executeAxisMove(axis, pulses, false, zAxisId);
        return kErrSuccess;
    }
    auto finished = std::make_shared<bool>(false);
    post([this, axis, pulses, wait, zAxisId, finished] {
        executeAxisMove(axis, pulses, !wait, zAxisId);
        std::lock_guard<std::mutex> lock(m_mutex);
        *finished = true;
        m_doneCv.notify_all();
    });
    if (wait) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Testing m_open as well lets close release a caller whose move has not finished.
        m_doneCv.wait(lock, [&] { return *finished || !m_open; });
    }
    return kErrSuccess;
}

void SimController::executeAxisMove(const ExtAxisPar& axis, int pulses, bool report, int zAxisId)
{
    beginActivity(Activity::Axis);
    const int a = axisIndexOf(axis.id());
    const ExtAxisSet& s = axis.axset;
    // A screwPitch of 5 over 1000 pulses gives 0.005 per pulse. Without a positive pitchPulse it
    // is 0, and the move then takes no time, ignores the travel limits and leaves the Z height as
    // it was.
    const double mmPerPulse = s.pitchPulse > 0 ? static_cast<double>(s.screwPitch) / s.pitchPulse : 0.0;
    int64_t from = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        from = a >= 0 ? m_axisPos[a] : 0;
    }
    // A position counter of 32 bits: the axis stops at its ends rather than wrapping.
    constexpr int64_t kEnd = std::numeric_limits<int32_t>::max();
    int64_t target = std::clamp(from + pulses, -kEnd, kEnd);
    if (s.lEnable && mmPerPulse > 0.0) {
        // The limits may be given in either order and are rounded inwards to whole pulses: -10.002
        // and 10.002 at 0.005 per pulse become -2000 and 2000. If no whole pulse lies between
        // them, they are not applied.
        const double low = std::max(std::ceil(std::min(s.lLeftP, s.lRightP) / mmPerPulse), double(-kEnd));
        const double high = std::min(std::floor(std::max(s.lLeftP, s.lRightP) / mmPerPulse), double(kEnd));
        if (low <= high)
            target = static_cast<int64_t>(std::clamp(static_cast<double>(target), low, high));
    }
    // A runS of 10 at 0.005 per pulse is 2000 pulses per second, so 4000 pulses take 2,000,000
    // microseconds. The lower bound on runS keeps a zero or negative speed from reaching the
    // division.
    const double pulsesPerSecond = mmPerPulse > 0.0 ? std::max(static_cast<double>(axis.runS), 1e-6) / mmPerPulse : 0.0;
    const uint64_t us = pulsesPerSecond > 0.0
                            ? static_cast<uint64_t>(std::llround(std::abs(target - from) / pulsesPerSecond * 1e6))
                            : 0;
    if (report)
        this->report(MarkStateMarking);
    const bool completed = waitSim(us);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A stopped move has gone as far as the time it ran (waitSim counts the whole move at once).
        double fraction = 1.0;
        if (!completed && us > 0) {
            const double scale = SimHub::instance().timeScale();
            const double ranUs = std::chrono::duration<double, std::micro>(Clock::now() - m_activityStart).count();
            fraction = scale > 0.0 ? std::clamp(ranUs / (static_cast<double>(us) * scale), 0.0, 1.0) : 1.0;
        }
        // A move from 1000 to 5000 stopped after a quarter of its time ends at 2000.
        const int64_t reached = from + std::llround(static_cast<double>(target - from) * fraction);
        if (a >= 0)
            m_axisPos[a] = static_cast<int>(reached);
        if (axis.id() == zAxisId) {
            // Relative: the height module moves the same axis by steps of its own.
            m_zPosition += (reached - from) * mmPerPulse;
            m_focusDone = false; // any Z move needs a new focus search
        }
        m_motionActive = false;
        m_activity = Activity::None;
        m_abort = false;
    }
    m_doneCv.notify_all();
    // Done after the lock is released, because report locks m_mutex itself.
    saveState();
    if (report)
        this->report(MarkStateReady);
}

void SimController::stopMotion()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The second condition catches a motion that is claimed but still queued, when no activity
        // has begun. A focus search or upgrade already under way is not stopped here.
        if (m_activity == Activity::Axis || (m_motionActive && m_activity == Activity::None))
            m_abort = true;
    }
    m_cv.notify_all();
}

// Returns once the search is queued; its result reaches the clients through the messages of
// executeFocus.
SdkError SimController::startFocus()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open || !m_plugged)
            return kErrDeviceInvalid;
        if (m_runActive || m_motionActive)
            return kErrBusy;
        m_motionActive = true;
        m_abort = false;
    }
    post([this] { executeFocus(); });
    return kErrSuccess;
}

void SimController::executeFocus()
{
    beginActivity(Activity::Focus);
    const DevPar d = devPar();
    // Clients get status 1 at the start, then the result (1 for success, 0 for failure), then
    // status 0.
    broadcast([&](ZurMsg& m) { m.devFocusStatus(d, 1); });
    const bool completed = waitSim(kFocusSearchUs);
    bool ok = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // m_focusFail is read after the search, so setFocusFail can still decide one that is
        // running. A failed or stopped search also clears an earlier success.
        ok = completed && !m_focusFail;
        m_focusDone = ok;
        m_motionActive = false;
        m_activity = Activity::None;
        m_abort = false;
    }
    m_doneCv.notify_all();
    saveState();
    broadcast([&](ZurMsg& m) { m.devFcousFailStatus(d, ok ? 1 : 0); });
    broadcast([&](ZurMsg& m) { m.devFocusStatus(d, 0); });
}

void SimController::setFocusFail(bool fail)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_focusFail = fail;
}

bool SimController::focusNeeded() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_focusDone;
}

bool SimController::focusFailed() const
{
    return locked(m_focusFail);
}

int SimController::axisPosition(int axisId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int a = axisIndexOf(axisId);
    return a >= 0 ? m_axisPos[a] : 0;
}

double SimController::zPosition() const
{
    return locked(m_zPosition);
}

// Gives the last move that was accepted, even if it was stopped later; refused moves are not
// recorded. The outputs are untouched when it returns false.
bool SimController::lastAxisMove(ExtAxisPar& axis, int& pulses) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_hasLastMove)
        return false;
    axis = m_lastMoveAxis;
    pulses = m_lastMovePulses;
    return true;
}

void SimController::setAxisDriver(int axisId, float cycle, float start, float run, float standby)
{
    const int a = axisIndexOf(axisId);
    if (a < 0)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_driver[a][0] = cycle;
    m_driver[a][1] = start;
    m_driver[a][2] = run;
    m_driver[a][3] = standby;
    // Counts only writes to an existing axis, as others have already returned.
    ++m_driverWrites;
}

bool SimController::axisDriver(int axisId, float (&values)[4]) const
{
    const int a = axisIndexOf(axisId);
    if (a < 0)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::copy(std::begin(m_driver[a]), std::end(m_driver[a]), std::begin(values));
    return true;
}

int SimController::axisDriverWrites() const
{
    return locked(m_driverWrites);
}

// Returns -1 when closed or unplugged, which differs from 0 bytes received. The exchange runs
// without m_mutex, on the Z height read just before.
int SimController::writeReadBlock(const uint8_t* tx, uint16_t txLen, uint8_t* rx, uint16_t rxCapacity)
{
    double z = 0.0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open || !m_plugged)
            return -1;
        z = m_zPosition;
    }
    double move = 0.0;
    const int received = m_peripherals.exchange(tx, txLen, rx, rxCapacity, z, move);
    if (move != 0.0) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Added as a difference, so a Z move that ended during the exchange is not
            // overwritten.
            m_zPosition += move;
            m_focusDone = false;
        }
        saveState();
    } else if (tx && txLen > 3 && tx[0] == 0xFE && tx[3] == 33) {
        saveState(); // the height module's calibration may have changed
    }
    return received;
}

} // namespace sdk::detail
