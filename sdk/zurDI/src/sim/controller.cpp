// The simulated controller itself: its marking controller, presence, link and thread, and its
// firmware. Its runs, inputs and door, storage and records, axes and focus are in controller_*.cpp.

#include "sim/SimController.h"

#include "sim/ControllerParts.h"

#include "mark/Executor.h"
#include "mark/MarkControl.h"
#include "utils/Crc.h"
#include "utils/Logger.h"
#include "zurDI/ZurMsg.h"

#include <QFile>

#include <future>

#include <algorithm>
#include <cmath>

namespace sdk::detail {

namespace {

// Runs one simulated controller on a single worker thread that takes queued tasks and timers in
// turn, and gives callers a marking view that outlives the device. open starts the thread, post
// and postAfter feed it, and close sets the quit flag, lets the queue drain and joins. Link
// messages, device messages and upgrade progress are sent by tasks on that thread, so they keep
// their queue order. m_mutex guards the shared state and is released while a task runs, because
// tasks call the clients. A firmware file is checked on the caller's thread before the worker
// spends the upgrade time and takes over the version.
constexpr uint64_t kOpenUs = 300000; // opening a controller
constexpr uint64_t kUpgradeUsPerMiB = 5000000;

// The controller's marking controller: a thin view that stays valid after the device is gone.
class SimMarkControl : public MarkControl {
public:
    explicit SimMarkControl(std::weak_ptr<SimController> ctrl);

    // Locking the weak pointer keeps the controller alive for the length of the call. Once it is
    // gone, the default-constructed state is returned.
    DevBaseState getDevBaseState(bool) override
    {
        DevBaseState s;
        if (auto c = m_ctrl.lock()) {
            s.linked = c->isOpen() && c->isPlugged();
            s.marking = c->runActive();
            s.state = static_cast<MarkState>(c->markState());
        }
        return s;
    }
    bool stateFlag() override
    {
        auto c = m_ctrl.lock();
        return c && c->busy();
    }
    void setRedLightAlwaysOn(bool on) override
    {
        if (auto c = m_ctrl.lock())
            c->setRedLightAlwaysOn(on);
    }
    // Reads as (c && busy) ? 0 : 1, so a controller that no longer exists gives 1, the same as an
    // idle one.
    int getCtrlState() override
    {
        auto c = m_ctrl.lock();
        return c && c->busy() ? 0 : 1;
    }
    // data is left untouched when the controller is gone, so look at the result before using it.
    SdkError getMarkCountData(MarkCountData& data) override
    {
        auto c = m_ctrl.lock();
        if (!c)
            return kErrDeviceInvalid;
        data = c->countData();
        return kErrSuccess;
    }
    void resetMarkCount(int value) override
    {
        if (auto c = m_ctrl.lock())
            c->resetCount(value);
    }
    Executor* getExecutor() override;
    void stopMotion() override
    {
        if (auto c = m_ctrl.lock())
            c->stopMotion();
    }
    // isOpen tests the plugged flag as well, so an unplugged controller also gives
    // kErrDeviceInvalid.
    SdkError getBoardInfo(BoardInfo& info) override
    {
        auto c = m_ctrl.lock();
        if (!c || !c->isOpen())
            return kErrDeviceInvalid;
        info = c->boardInfo();
        return kErrSuccess;
    }

private:
    // Every call locks the weak pointer afresh. After the controller is gone the bool calls return
    // false, the two exchanges return -1 and the setters do nothing.
    class SimExecutor : public Executor7 {
    public:
        explicit SimExecutor(std::weak_ptr<SimController> ctrl)
            : m_ctrl(std::move(ctrl))
        {
        }

        bool getParamBlobLength(uint32_t& length) override
        {
            auto c = m_ctrl.lock();
            return c && c->blobLength(length);
        }
        bool writeParamBlob(const void* data, uint32_t length) override
        {
            auto c = m_ctrl.lock();
            return c && c->writeBlob(data, length);
        }
        bool readParamBlob(void* buffer, uint32_t length) override
        {
            auto c = m_ctrl.lock();
            return c && c->readBlob(buffer, length);
        }
        int writeReadBlock(const uint8_t* tx, uint16_t txLen, int, uint8_t* rx, uint16_t rxCapacity) override
        {
            auto c = m_ctrl.lock();
            return c ? c->writeReadBlock(tx, txLen, rx, rxCapacity) : -1;
        }
        int exchangePacket(const uint8_t* tx, uint16_t txLen, int, uint8_t* rx, uint16_t rxCapacity) override
        {
            auto c = m_ctrl.lock();
            return c ? c->exchangePacket(tx, txLen, rx, rxCapacity) : -1;
        }
        // Refuses every command. rxLen is zeroed so that the caller does not take its buffer
        // capacity for a received length.
        bool command(uint8_t, int, const uint8_t*, uint64_t, uint8_t*, uint16_t& rxLen) override
        {
            rxLen = 0;
            return false;
        }
        bool getFlashRange(uint32_t& first, uint32_t& last) override
        {
            auto c = m_ctrl.lock();
            return c && c->flashRange(first, last);
        }
        bool readFlash(uint32_t offset, void* dest, uint32_t length) override
        {
            auto c = m_ctrl.lock();
            return c && c->readFlash(offset, dest, length);
        }
        bool writeFlash(uint32_t offset, const void* src, uint32_t length) override
        {
            auto c = m_ctrl.lock();
            return c && c->writeFlash(offset, src, length);
        }
        void setAxisDriver(int axisId, float cycle, float start, float run, float standby) override
        {
            if (auto c = m_ctrl.lock())
                c->setAxisDriver(axisId, cycle, start, run, standby);
        }
        void setLightLevel(float level) override
        {
            if (auto c = m_ctrl.lock())
                c->setLightLevel(level);
        }
        void setCameraLight(float value, int max) override
        {
            // A positive max scales the value onto 0 to 676: 50 of 100 becomes 338. A max of 0 or
            // less passes the value through unscaled, which also avoids dividing by zero.
            if (auto c = m_ctrl.lock())
                c->setLightLevel(max > 0 ? value / static_cast<float>(max) * 676.0f : value);
        }

    private:
        std::weak_ptr<SimController> m_ctrl;
    };

    // Weak because the controller holds this view in m_markControl. A shared pointer back would
    // form a cycle, and neither object would be freed.
    std::weak_ptr<SimController> m_ctrl;
    SimExecutor m_executor;
};

// ctrl is copied rather than moved into m_ctrl because m_executor is initialised from it
// afterwards.
SimMarkControl::SimMarkControl(std::weak_ptr<SimController> ctrl)
    : m_ctrl(ctrl)
    , m_executor(ctrl)
{
}

// The executor is a member of this view, so the pointer is valid only while the caller keeps the
// MarkControl alive.
Executor* SimMarkControl::getExecutor()
{
    return &m_executor;
}

} // namespace

SimController::SimController(const SimConfig& config, int index)
    : m_cfg(config)
    , m_index(index)
    , m_portIn(config.portIn)
    , m_portOut(config.portOut)
    , m_peripherals(config)
{
    // The configured firmware and flash size are set before loadState, so whatever that restores
    // stands over the configuration.
    FirmwareVersion::fromString(config.firmware, m_firmware);
    m_flashBytes = config.flashBytes;
    loadState();
}

SimController::~SimController()
{
    // No link message is queued here. close joins the worker unless it is itself running on that
    // thread, in which case m_thread is still joinable and destroying it would end the program.
    close(false);
    if (m_thread.joinable())
        m_thread.detach(); // only when the last owner is the controller's own thread
}

// Uses only the configuration and the index and takes no lock, which lets close call it while
// holding m_mutex.
DevPar SimController::devPar() const
{
    DevPar d;
    d.commType = m_cfg.commType;
    d.mac = m_cfg.mac;
    d.cardNo = static_cast<uint16_t>(m_index);
    d.index = static_cast<int16_t>(m_index);
    if (m_cfg.commType == 2)
        d.ip = "192.168.1." + std::to_string(100 + m_index);
    return d;
}

// ---------------------------------------------------------------------------------------------
// Presence, link and thread

bool SimController::isPlugged() const
{
    return locked(m_plugged);
}

// m_open and the thread are left alone, so plugging in again makes isOpen true without another
// open. Unplugging raises m_abort only when a run or motion is there to be stopped.
void SimController::setPlugged(bool plugged)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_plugged = plugged;
        if (!plugged)
            m_abort = m_runActive || m_motionActive;
    }
    m_cv.notify_all();
}

bool SimController::isOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open && m_plugged;
}

// The board must be a known type and equal the configured one. These checks come before the
// start-up delay, so a refusal is immediate. On a controller that is already open the call waits
// the same time and succeeds without disturbing its queue.
SdkError SimController::open(int board)
{
    if (board != BOARD_TYPE_1000 && board != BOARD_TYPE_2000)
        return kErrInvalidBoard;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_plugged)
            return kErrDeviceNotFound;
        if (board != m_cfg.board)
            return kErrInvalidBoard;
    }
    // The controller answers after its start-up time.
    const double scale = SimHub::instance().timeScale();
    // Slept without the lock, so other calls are not held up. At a time scale of 0.5 this is 150
    // ms.
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(std::llround(kOpenUs * scale))));

    // The old thread is taken out under the lock but joined outside it, because it needs m_mutex
    // to finish its loop.
    std::thread stale;
    bool alreadyOpen = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        alreadyOpen = m_open && !m_quit;
        if (!alreadyOpen && m_thread.joinable())
            stale = std::move(m_thread);
    }
    if (stale.joinable())
        stale.join(); // a thread that closed itself from one of its callbacks
    if (!alreadyOpen) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
            m_quit = false;
            m_board = board;
            // Timers are not drained at close, so those left from the previous session are dropped
            // here before the new thread could run them.
            m_tasks.clear();
            m_timers.clear();
            // Started with the lock held: threadMain first blocks on m_mutex, so m_threadId is set
            // before any task can ask onThread.
            m_thread = std::thread([this] { threadMain(); });
            m_threadId = m_thread.get_id();
        }
        // Closed, the controller heard nothing of its inputs and settings: what it announced last
        // may be stale.
        post([this] { applyDoor(true); });
    }
    return kErrSuccess;
}

void SimController::postLink(bool up)
{
    const DevPar d = devPar();
    post([this, d, up] { broadcast([&](ZurMsg& m) { m.devLink(d, up); }); });
}

// The parameter is read when the message is posted, not when it is delivered. The task owns both
// strings, so the pointers given to a client are valid only during its callback.
void SimController::postDevMsg(int32_t msgId, const std::string& text)
{
    const DevPar d = devPar();
    const std::string param = messageParam();
    post([this, d, msgId, text, param] {
        broadcast([&](ZurMsg& m) { m.devMsg(d, msgId, text.c_str(), param.c_str()); });
    });
}

// May be called from one of the thread's own tasks. The thread cannot join itself, so it then
// stays in m_thread for a later open or the destructor. A second close sends no second link
// message, because m_open is already false.
void SimController::close(bool report)
{
    std::thread worker;
    RunRequest armed; // let go after the lock
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_open && report) {
            // The thread's last message.
            const DevPar d = devPar();
            // Pushed directly because post would lock m_mutex again. m_quit is set under the same
            // lock, so post accepts nothing after this task.
            m_tasks.push_back([this, d] { broadcast([&](ZurMsg& m) { m.devLink(d, false); }); });
        }
        m_open = false;
        m_quit = true;
        m_abort = m_runActive || m_motionActive;
        armed = takeArmedLocked();
        if (m_thread.joinable() && std::this_thread::get_id() != m_threadId)
            worker = std::move(m_thread);
    }
    m_cv.notify_all();
    // Callers waiting in moveAxis or upgradeFirmware also test m_open, and this wakes them to see
    // that it is now false.
    m_doneCv.notify_all();
    if (worker.joinable())
        worker.join();
}

// The lock is held from the check for work until the wait begins, so a task posted in between
// cannot be missed.
void SimController::threadMain()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // After a close the queue is drained (runs then end at once), so its last message is sent.
    while (!m_quit || !m_tasks.empty()) {
        if (runPending(lock))
            continue;
        if (m_quit)
            break;
        // With no timer set the due time is max(), which calls for a plain wait: passing it to
        // wait_until can overflow in the clock arithmetic.
        const Clock::time_point due = nextTimer();
        if (due == Clock::time_point::max())
            m_cv.wait(lock);
        else
            m_cv.wait_until(lock, due);
    }
    // Runs that were accepted but never started end here.
    m_runActive = false;
    m_motionActive = false;
    m_activity = Activity::None;
    // Marks the last run number handed out as finished: with m_nextRunId at 6 this stores 5.
    m_finishedRunId = m_nextRunId - 1;
    m_doneCv.notify_all();
}

// False means the task was dropped and will never run. flush and upgradeFirmware rely on this so
// as not to wait for it.
bool SimController::post(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open || m_quit)
            return false;
        m_tasks.push_back(std::move(task));
    }
    m_cv.notify_all();
    return true;
}

// Waits for the tasks queued before it, but not for timers. On the controller's thread it returns
// at once, since the marker task could not run until the caller returned. A closed controller
// counts as flushed, and a negative timeout is taken as 0.
bool SimController::flush(int timeoutMs)
{
    if (onThread())
        return true;
    // Shared with the task, so the promise still exists when the marker runs after the caller has
    // timed out.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> reached = done->get_future();
    if (!post([done] { done->set_value(); }))
        return true;
    return reached.wait_for(std::chrono::milliseconds(std::max(timeoutMs, 0))) == std::future_status::ready;
}

// The delay follows the time scale: 200 ms at a scale of 0.5 becomes 100 ms. On a closed
// controller the task is dropped silently. The notify makes the thread work out its next due time
// again, as this timer may come first.
void SimController::postAfter(int ms, std::function<void()> task)
{
    const double scale = SimHub::instance().timeScale();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open || m_quit)
            return;
        const auto wait
            = std::chrono::microseconds(static_cast<int64_t>(std::llround(std::max(ms, 0) * 1000.0 * scale)));
        m_timers.push_back({Clock::now() + wait, std::move(task)});
    }
    m_cv.notify_all();
}

bool SimController::onThread() const
{
    return std::this_thread::get_id() == m_threadId;
}

// Call with m_mutex held. Returns max() when no timer is set.
SimController::Clock::time_point SimController::nextTimer() const
{
    Clock::time_point due = Clock::time_point::max();
    for (const Timer& t : m_timers)
        due = std::min(due, t.due);
    return due;
}

// Enter with the lock held; it is held again on return but was released while the task ran, so
// state read earlier may have changed. True tells the loop to look for more work before waiting.
bool SimController::runPending(std::unique_lock<std::mutex>& lock)
{
    // Queued tasks first: a timer is always set after the task it follows up.
    std::function<void()> task;
    if (!m_tasks.empty()) {
        task = std::move(m_tasks.front());
        m_tasks.pop_front();
    } else {
        const Clock::time_point now = Clock::now();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            if (it->due <= now) {
                // The function is moved out and its timer erased before it runs, so the task may
                // set new timers. The loop must end here because erase invalidates the iterator.
                task = std::move(it->task);
                m_timers.erase(it);
                break;
            }
        }
    }
    if (!task)
        return false;
    // Tasks and the callbacks they make call methods that lock m_mutex, which would deadlock if it
    // were still held.
    lock.unlock();
    // A task runs the program's callbacks: what one throws must not end the controller's thread,
    // and with it the program.
    try {
        task();
    } catch (const std::exception& e) {
        Logger::write(Logger::Warning, "Device", "a task of the simulated controller failed: %s", e.what());
    } catch (...) {
        Logger::write(Logger::Warning, "Device", "a task of the simulated controller failed");
    }
    lock.lock();
    return true;
}

void SimController::broadcast(const std::function<void(ZurMsg&)>& call)
{
    SimHub::instance().broadcast(call);
}

// The old state is read and replaced under one lock, so pre is the state this one really followed.
// The broadcast comes after the unlock because no controller lock may be held during it.
void SimController::report(int state)
{
    int pre = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        pre = m_state;
        m_state = state;
    }
    const DevPar d = devPar();
    broadcast([&](ZurMsg& m) { m.devMarkState(d, state, pre, nullptr); });
}

BoardInfo SimController::boardInfo() const
{
    BoardInfo info;
    info.devPar = devPar();
    info.boardId = m_cfg.boardId;
    info.hwVersion.v[0] = 1;
    std::lock_guard<std::mutex> lock(m_mutex);
    info.fwVersion = m_firmware;
    info.boardType = m_board == BOARD_TYPE_2000 ? 1 : 0;
    return info;
}

// Created on first request because weak_from_this gives an empty pointer until a shared_ptr owns
// the controller, so the constructor could not do it. Later calls return the same view.
std::shared_ptr<MarkControl> SimController::markControl()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_markControl)
        m_markControl = std::make_shared<SimMarkControl>(weak_from_this());
    return m_markControl;
}

// ---------------------------------------------------------------------------------------------
// Firmware: our file header "QFPG", protocol u16, version 4 x u16, payload length u32, CRC-32 of
// the payload u32, all little-endian, then the payload.

namespace {

// 22 bytes: the magic at 0, the protocol at 4, the version at 6 to 13, the payload length at 14
// and the CRC at 18.
constexpr int kFirmwareHeader = 4 + 2 + 8 + 4 + 4;
// A payload larger than this is no image for the controller: refused from the header, before the
// file is read.
constexpr qint64 kMaxFirmwarePayload = qint64(64) << 20;

uint16_t le16(const uchar* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Each byte is widened to unsigned before the shift. As a plain int, a top byte of 0x80 or more
// would be shifted into the sign bit.
uint32_t le32(const uchar* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
           | (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

// info and brbf are written only when every check has passed; on any error they keep the caller's
// values.
FPGAUpdateError SimController::checkFirmware(const std::string& path, FPGAInfo& info, FPGABrbfInfo& brbf) const
{
    QFile f(QString::fromStdString(path));
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return FPGAUpdateFileMissing;
    const QByteArray head = f.read(kFirmwareHeader);
    if (head.size() < kFirmwareHeader || !head.startsWith("QFPG"))
        return FPGAUpdateBadHeader;
    const auto* p = reinterpret_cast<const uchar*>(head.constData());
    FPGAInfo i;
    i.protocol = le16(p + 4);
    for (int k = 0; k < 4; ++k)
        i.version.v[k] = le16(p + 6 + 2 * k);
    i.size = le32(p + 14);
    i.crc = le32(p + 18);
    // The length must match the file exactly: a payload of 1000 bytes needs a file of 1022.
    if (static_cast<qint64>(i.size) > kMaxFirmwarePayload || static_cast<qint64>(i.size) != f.size() - kFirmwareHeader)
        return FPGAUpdateBadHeader;
    // The payload is checked a piece at a time, never held whole.
    uint32_t crc = 0;
    for (qint64 left = i.size; left > 0;) {
        const QByteArray piece = f.read(std::min<qint64>(left, qint64(1) << 20));
        if (piece.isEmpty())
            return FPGAUpdateBadHeader; // shorter than its size said
        // The CRC so far is passed back in, so the pieces chain into one checksum over the whole
        // payload.
        crc = utils::crc32(piece.constData(), static_cast<size_t>(piece.size()), crc);
        left -= piece.size();
    }
    if (crc != i.crc)
        return FPGAUpdateCrc;
    info = i;
    brbf.blockSize = 4096;
    // Rounded up so that a partial last block counts: 10000 bytes make 3 blocks of 4096.
    brbf.blocks = (i.size + brbf.blockSize - 1) / brbf.blockSize;
    return FPGAUpdateOk;
}

int SimController::upgradeFirmware(FPGAProtocolType protocol, const std::string& path, FPGAUpdateError* error)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Recorded before any check, so upgradeCalls also lists attempts that were refused.
        m_upgradeCalls.emplace_back(static_cast<int>(protocol), path);
    }
    FPGAInfo info;
    FPGABrbfInfo brbf;
    const FPGAUpdateError check = checkFirmware(path, info, brbf);
    if (error)
        *error = check;
    if (check != FPGAUpdateOk)
        return static_cast<int>(kErrUpdateFPGAFailed);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open || !m_plugged) {
            if (error)
                *error = FPGAUpdateCommunication;
            return static_cast<int>(kErrDeviceInvalid);
        }
        if (m_runActive || m_motionActive)
            return static_cast<int>(kErrBusy);
        // Claimed under the same lock as the busy check, so two callers cannot both start.
        m_motionActive = true;
        m_abort = false;
    }
    // Both flags are shared with the task because the caller may stop waiting once the controller
    // closes, while the task still has to write them.
    auto finished = std::make_shared<bool>(false);
    auto ok = std::make_shared<bool>(false);
    const bool posted = post([this, info, finished, ok] {
        beginActivity(Activity::Upgrade);
        const DevPar d = devPar();
        // A payload of 3 MiB gives 15,000,000 simulated microseconds, waited in ten steps of
        // 1,500,000. The first step cut short ends the loop, so 100 percent is reported only after
        // a full upgrade.
        const uint64_t total = static_cast<uint64_t>(std::llround(info.size / 1048576.0 * kUpgradeUsPerMiB));
        bool completed = true;
        for (int step = 1; step <= 10 && completed; ++step) {
            completed = waitSim(total / 10);
            if (completed) {
                const int percent = step * 10;
                broadcast([&](ZurMsg& m) { m.devUpgradeFpgaMsg(d, percent, ""); });
            }
        }
        {
            // The result is stored under the mutex the caller waits with, so the wake-up cannot
            // fall between its test and its wait.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (completed)
                m_firmware = info.version;
            m_motionActive = false;
            m_activity = Activity::None;
            m_abort = false;
            *ok = completed;
            *finished = true;
        }
        m_doneCv.notify_all();
        saveState();
    });
    // The controller was closed after the check above. No task will release the claim on
    // m_motionActive, so it is released here.
    if (!posted) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_motionActive = false;
        if (error)
            *error = FPGAUpdateCommunication;
        return static_cast<int>(kErrDeviceInvalid);
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_doneCv.wait(lock, [&] { return *finished || !m_open; });
    if (*ok)
        return 0;
    // Closed or unplugged halfway: the controller keeps its old firmware.
    if (error)
        *error = FPGAUpdateCommunication;
    return static_cast<int>(kErrUpdateFPGAFailed);
}

std::vector<std::pair<int, std::string>> SimController::upgradeCalls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_upgradeCalls;
}

void SimController::clearUpgradeCalls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_upgradeCalls.clear();
}

} // namespace sdk::detail
