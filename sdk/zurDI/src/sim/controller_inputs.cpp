// The simulated controller's inputs and the door, and its outputs: input edges and what they
// start or stop, the door worked out as it stands, outputs, lamp, lights and the port masks.

#include "sim/SimController.h"

#include "sim/ControllerParts.h"

#include "zurDI/ZurMsg.h"
#include "zurDI/ZurParamMgr.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace sdk::detail {

namespace {

// A stop or pause message from an input reaches the program as a device message.
constexpr int32_t kMsgInput = 1;
// In mark type 11 the start input is the rotary split marking's, and the messages of the inputs
// and the door carry its parameter.
constexpr int32_t kMsgDivisionStart = 11;
constexpr const char* kDivisionParam = "MT_AXIS_DIVISION";

} // namespace

const char* messageParam()
{
    return SimHub::instance().divisionMessages() ? kDivisionParam : "";
}

bool SimController::doorStandsOpenLocked(const GpiPar& door) const
{
    if (door.bEnable && door.index >= 0 && door.index < 32)
        return ((m_inputs >> door.index) & 1u) == (door.bLevel ? 1u : 0u);
    return m_doorSwitch;
}

bool SimController::doorBlocksLocked(const ZurParamMgr& params) const
{
    const GpiPar door = workingDoorInput(params);
    return door.bEnable && doorStandsOpenLocked(door);
}

bool SimController::doorBlocksLaser() const
{
    const ZurParamMgr& params = *ZurParamMgr::instance();
    std::lock_guard<std::mutex> lock(m_mutex);
    return doorBlocksLocked(params);
}

void SimController::setInput(int index, bool level)
{
    if (index < 0 || index >= 32)
        return;
    if (!post([this, index, level] { applyInput(index, level); })) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_inputs = level ? (m_inputs | (1u << index)) : (m_inputs & ~(1u << index));
    }
}

void SimController::applyInput(int index, bool level)
{
    uint32_t mask = 0;
    bool running = false;
    bool paused = false;
    bool armed = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const uint32_t before = m_inputs;
        m_inputs = level ? (m_inputs | (1u << index)) : (m_inputs & ~(1u << index));
        if (m_inputs == before)
            return;
        mask = m_inputs;
        running = m_runActive;
        paused = m_pauseReq;
        armed = m_hasArmed;
    }
    const DevPar d = devPar();
    const uint32_t polled = portIn();
    broadcast([&](ZurMsg& m) { m.gpioChanged(d, 0, mask & polled); });

    const ZurLaserSet set = ZurParamMgr::instance()->copyZurParam(0).getParam("default");
    const auto is = [&](const GpiPar& g) { return g.bEnable && g.index == index; };
    const auto active = [&](const GpiPar& g) { return level == g.bLevel; };

    applyDoor();
    if (is(set.flameGpi)) {
        const bool on = active(set.flameGpi);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_flame = on;
        }
        broadcast([&](ZurMsg& m) { m.devFlameStatus(d, on ? 1 : 0); });
    }
    const char* param = messageParam();
    const bool division = SimHub::instance().divisionMessages();
    if (is(set.startMarkGpi) && active(set.startMarkGpi)) {
        if (division) {
            // The split marking decides: it starts a run, or stops the one going on.
            broadcast([&](ZurMsg& m) { m.devMsg(d, kMsgDivisionStart, "", param); });
        } else if (!running) {
            // Safe marking: the start input starts the run the simulated run prepared, as Mark
            // would: its parts, its sources stepped part by part, its repeats. A run of which
            // anything it was built from is gone or changed since is let go: the press marks
            // nothing the user did not see. startRun refuses it while the door keeps the laser
            // off, as it refuses Mark, and says so; the run then stays armed for the next press.
            RunRequest r;
            if (armed) {
                std::lock_guard<std::mutex> lock(m_mutex);
                r = m_armed; // startRun takes it out once the run starts
            }
            if (r.job && r.asBuilt()) {
                startRun(std::move(r));
            } else {
                RunRequest gone;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    gone = takeArmedLocked();
                }
                broadcast([&](ZurMsg& m) { m.devMsg(d, kMsgInput, "markSigTripOneKey", ""); });
            }
        }
    }
    if (is(set.startRedlightGpi) && active(set.startRedlightGpi))
        broadcast([&](ZurMsg& m) { m.devMsg(d, kMsgInput, "redSigTrip", ""); });
    if (is(set.pauseMarkGpi) && active(set.pauseMarkGpi) && running) {
        if (division) {
            broadcast([&](ZurMsg& m) { m.devMsg(d, static_cast<int32_t>(kErrPauseSignal), "", param); });
        } else {
            const char* text = paused ? "markSigTripContinue" : "markSigTripPause";
            broadcast([&](ZurMsg& m) { m.devMsg(d, kMsgInput, text, ""); });
        }
    }
    for (int k = 0; k < kStopMarkInputs; ++k) {
        if (!is(set.stopMarkGpi[k]) || !active(set.stopMarkGpi[k]))
            continue;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_runActive)
                continue;
            m_stopTrig = k;
            m_abort = true;
        }
        m_cv.notify_all();
        const std::string n = std::to_string(k);
        broadcast([&](ZurMsg& m) { m.devMsg(d, static_cast<int32_t>(kErrStopSignal), n.c_str(), param); });
    }
}

void SimController::applyDoor(bool announce)
{
    const ZurParamMgr& params = *ZurParamMgr::instance();
    bool open = false;
    bool changed = false;
    bool stop = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const GpiPar door = workingDoorInput(params);
        open = doorStandsOpenLocked(door);
        const bool blocks = door.bEnable && open;
        changed = announce || open != m_doorOpen;
        // Any run stops as the door comes to keep the laser off (a trace of the guide light that
        // started with the door open goes on); a run that fires the laser stops whenever it finds
        // the door so, whatever was last announced.
        stop = blocks && m_runActive && (!m_doorBlocks || (m_runFires && !m_abort));
        m_doorOpen = open;
        m_doorBlocks = blocks;
        if (stop)
            m_abort = true;
    }
    if (!changed && !stop)
        return;
    m_cv.notify_all();
    const DevPar d = devPar();
    if (changed)
        broadcast([&](ZurMsg& m) { m.devDoorStatus(d, open ? 1 : 0); });
    if (stop)
        broadcast([&](ZurMsg& m) { m.devMsg(d, static_cast<int32_t>(kErrDoorOpen), "", messageParam()); });
}

void SimController::setDoorOpen(bool open)
{
    const GpiPar door = workingDoorInput(*ZurParamMgr::instance());
    // With the door input in use the door is that input; otherwise only the state changes.
    if (door.bEnable && door.index >= 0 && door.index < 32) {
        setInput(door.index, open == door.bLevel);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_doorSwitch = open;
    }
    post([this] { applyDoor(); });
}

void SimController::parametersChanged()
{
    // Closed, nothing is told: every check works the door out as it stands, and opening announces it.
    post([this] { applyDoor(); });
}

void SimController::setFlame(bool on)
{
    if (!post([this, on] {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_flame = on;
            }
            const DevPar d = devPar();
            broadcast([&](ZurMsg& m) { m.devFlameStatus(d, on ? 1 : 0); });
        })) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_flame = on;
    }
}

void SimController::pressKey(int key, int event)
{
    post([this, key, event] {
        const DevPar d = devPar();
        broadcast([&](ZurMsg& m) { m.comKey(d, key, event); });
    });
}

void SimController::applyOutput(int port, bool on)
{
    if (port < 0 || port >= 32)
        return;
    uint32_t mask = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const uint32_t before = m_outputs;
        m_outputs = on ? (m_outputs | (1u << port)) : (m_outputs & ~(1u << port));
        if (m_outputs == before)
            return;
        mask = m_outputs;
    }
    saveState();
    const DevPar d = devPar();
    const uint32_t polled = portOut();
    broadcast([&](ZurMsg& m) { m.gpioChanged(d, 1, mask & polled); });
}

void SimController::setOutput(int port, bool on)
{
    if (port < 0 || port >= 32)
        return;
    if (!post([this, port, on] { applyOutput(port, on); })) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_outputs = on ? (m_outputs | (1u << port)) : (m_outputs & ~(1u << port));
    }
}

void SimController::pulseOutput(int port, int ms)
{
    if (port < 0 || port >= 32)
        return;
    if (post([this, port] { applyOutput(port, true); }))
        postAfter(ms, [this, port] { applyOutput(port, false); });
}

void SimController::setLamp(int mode)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_lamp == mode)
            return;
        m_lamp = mode;
    }
    saveState();
}

void SimController::setRedLightAlwaysOn(bool on)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_redLight == on)
            return;
        m_redLight = on;
    }
    saveState();
}

void SimController::setGpiFilter(int index, int filterTime)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_gpiFilterCalls;
    if (index >= 0 && index < 32)
        m_gpiFilter[index] = filterTime;
}

int SimController::gpiFilter(int index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return index >= 0 && index < 32 ? m_gpiFilter[index] : 0;
}

int SimController::gpiFilterCalls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_gpiFilterCalls;
}

void SimController::setPortIn(uint32_t mask)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_portIn = mask;
    }
    saveState();
}

void SimController::setPortOut(uint32_t mask)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_portOut = mask;
    }
    saveState();
}

bool SimController::doorOpen() const
{
    const ZurParamMgr& params = *ZurParamMgr::instance();
    std::lock_guard<std::mutex> lock(m_mutex);
    return doorStandsOpenLocked(workingDoorInput(params));
}

bool SimController::flameActive() const
{
    return locked(m_flame);
}

int SimController::stopTrigIndex() const
{
    return locked(m_stopTrig);
}

uint32_t SimController::portIn() const
{
    return locked(m_portIn);
}

uint32_t SimController::portOut() const
{
    return locked(m_portOut);
}

uint32_t SimController::inputs() const
{
    return locked(m_inputs);
}

uint32_t SimController::outputs() const
{
    return locked(m_outputs);
}

int SimController::lamp() const
{
    return locked(m_lamp);
}

bool SimController::redLightOn() const
{
    return locked(m_redLight);
}

uint32_t SimController::portInMask() const
{
    return locked(m_portIn);
}

uint32_t SimController::portOutMask() const
{
    return locked(m_portOut);
}

float SimController::lightLevel() const
{
    return locked(m_lightLevel);
}

void SimController::setLightLevel(float level)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lightLevel = level;
}

void SimController::pushScreenBytes(const QByteArray& bytes)
{
    post([this, bytes] {
        const DevPar d = devPar();
        for (int pos = 0; pos < bytes.size(); pos += 256) {
            fpga_comm_temp rec;
            rec.length = std::min(256, bytes.size() - pos);
            std::memcpy(rec.data, bytes.constData() + pos, static_cast<size_t>(rec.length));
            broadcast([&](ZurMsg& m) { m.fpgaComm(d, rec); });
        }
    });
}

} // namespace sdk::detail
