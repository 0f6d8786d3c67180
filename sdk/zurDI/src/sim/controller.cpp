#include "sim/SimController.h"

#include "sim/VariableData.h"

#include "mark/Executor.h"
#include "mark/MarkControl.h"
#include "utils/Crc.h"
#include "utils/Logger.h"
#include "zurDI/ZurDirMgr.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurMsg.h"
#include "zurDI/ZurParamMgr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <future>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace sdk::detail {

namespace {

constexpr uint32_t kFlashFirst = 0x100000;
constexpr uint64_t kOpenUs = 300000; // opening a controller
constexpr uint64_t kFocusSearchUs = 2000000; // the Z search of a focusing run
constexpr uint64_t kUpgradeUsPerMiB = 5000000;
constexpr int kStopAckMs = 2000;

// The controller's marking controller: a thin view that stays valid after the device is gone.
class SimMarkControl : public MarkControl {
public:
    explicit SimMarkControl(std::weak_ptr<SimController> ctrl);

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
    int getCtrlState() override
    {
        auto c = m_ctrl.lock();
        return c && c->busy() ? 0 : 1;
    }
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
    SdkError getBoardInfo(BoardInfo& info) override
    {
        auto c = m_ctrl.lock();
        if (!c || !c->isOpen())
            return kErrDeviceInvalid;
        info = c->boardInfo();
        return kErrSuccess;
    }

private:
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
            if (auto c = m_ctrl.lock())
                c->setLightLevel(max > 0 ? value / static_cast<float>(max) * 676.0f : value);
        }

    private:
        std::weak_ptr<SimController> m_ctrl;
    };

    std::weak_ptr<SimController> m_ctrl;
    SimExecutor m_executor;
};

SimMarkControl::SimMarkControl(std::weak_ptr<SimController> ctrl)
    : m_ctrl(ctrl)
    , m_executor(ctrl)
{
}

Executor* SimMarkControl::getExecutor()
{
    return &m_executor;
}

int axisIndexOf(int axisId)
{
    return axisId >= 0 && axisId < kExtAxisCount ? axisId : -1;
}

// A stop or pause message from an input reaches the program as a device message.
constexpr int32_t kMsgInput = 1;
// In mark type 11 the start input is the rotary split marking's, and the messages of the inputs
// and the door carry its parameter.
constexpr int32_t kMsgDivisionStart = 11;
constexpr const char* kDivisionParam = "MT_AXIS_DIVISION";

const char* messageParam()
{
    return SimHub::instance().divisionMessages() ? kDivisionParam : "";
}

// The vectors of the log's entries older than the newest, each job counted once where entries
// that follow each other share it (the parts of a run without sources).
template <class Entry, class JobOf> size_t olderVectors(const std::deque<Entry>& log, JobOf jobOf)
{
    size_t total = 0;
    const MarkJob* previous = nullptr;
    for (size_t i = 0; i + 1 < log.size(); ++i) {
        const MarkJob* job = jobOf(log[i]).get();
        if (job && job != previous)
            total += job->vectors.size();
        previous = job;
    }
    return total;
}

// Drops the log's oldest entries past its bounds; their jobs go to `released`.
template <class Entry, class JobOf> void trimLog(std::deque<Entry>& log, JobOf jobOf, std::vector<SharedJob>& released)
{
    while (log.size() > SimController::kRunLogSize
           || (log.size() > 1 && olderVectors(log, jobOf) > SimController::kRunLogVectors)) {
        released.push_back(jobOf(log.front()));
        log.pop_front();
    }
}

} // namespace

JobContext currentJobContext(const ZurMarkCtrlData& ctrl)
{
    JobContext ctx;
    ZurParamMgr* mgr = ZurParamMgr::instance();
    const ZurParam first = mgr->copyZurParam(0);
    ctx.sources[0] = first.getParam("default");
    ctx.sources[1] = mgr->copyZurParam(1).getParam("default");
    ctx.ctrl = ctrl;
    ctx.zAxis = first.extMarkerPar.axisZParExt;
    ctx.divisionAxes = {first.extMarkerPar.rollerParExt, first.extMarkerPar.clampParExt};
    return ctx;
}

bool RunRequest::asBuilt() const
{
    if (!fromDoc)
        return true;
    const std::shared_ptr<ZurDoc> d = doc.lock();
    if (!d || d->changeCount() != docChanges || !builtWith)
        return false;
    // The pens and the parameters are not shapes: the document's change count does not see them.
    const JobContext& built = builtWith->context;
    const JobContext now = currentJobContext(built.ctrl);
    return d->getZurPenArray() == builtWith->pens && now.sources == built.sources && now.zAxis == built.zAxis
           && now.divisionAxes == built.divisionAxes;
}

uint64_t jobSum(const MarkJob& job)
{
    // Word by word (a vector is four words without padding): millions of vectors in milliseconds.
    uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](uint64_t w) {
        h = (h ^ w) * 1099511628211ull;
        h ^= h >> 29;
    };
    const auto* bytes = reinterpret_cast<const unsigned char*>(job.vectors.data());
    const size_t words = job.vectors.size() * (sizeof(JobVector) / sizeof(uint64_t));
    for (size_t i = 0; i < words; ++i) {
        uint64_t w = 0;
        std::memcpy(&w, bytes + i * sizeof w, sizeof w);
        mix(w);
    }
    mix(job.vectors.size());
    mix(job.totalUs);
    mix(static_cast<uint64_t>(static_cast<int64_t>(job.parts)));
    mix(job.runDelayUs);
    mix(job.redLight ? 1 : 0);
    return h;
}

SimController::SimController(const SimConfig& config, int index)
    : m_cfg(config)
    , m_index(index)
    , m_portIn(config.portIn)
    , m_portOut(config.portOut)
    , m_peripherals(config)
{
    FirmwareVersion::fromString(config.firmware, m_firmware);
    m_flashBytes = config.flashBytes;
    loadState();
}

SimController::~SimController()
{
    close(false);
    if (m_thread.joinable())
        m_thread.detach(); // only when the last owner is the controller's own thread
}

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
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(std::llround(kOpenUs * scale))));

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
            m_tasks.clear();
            m_timers.clear();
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

void SimController::postDevMsg(int32_t msgId, const std::string& text)
{
    const DevPar d = devPar();
    const std::string param = messageParam();
    post([this, d, msgId, text, param] {
        broadcast([&](ZurMsg& m) { m.devMsg(d, msgId, text.c_str(), param.c_str()); });
    });
}

void SimController::close(bool report)
{
    std::thread worker;
    RunRequest armed; // let go after the lock
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_open && report) {
            // The thread's last message.
            const DevPar d = devPar();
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
    m_doneCv.notify_all();
    if (worker.joinable())
        worker.join();
}

void SimController::threadMain()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // After a close the queue is drained (runs then end at once), so its last message is sent.
    while (!m_quit || !m_tasks.empty()) {
        if (runPending(lock))
            continue;
        if (m_quit)
            break;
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
    m_finishedRunId = m_nextRunId - 1;
    m_doneCv.notify_all();
}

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

bool SimController::flush(int timeoutMs)
{
    if (onThread())
        return true;
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> reached = done->get_future();
    if (!post([done] { done->set_value(); }))
        return true;
    return reached.wait_for(std::chrono::milliseconds(std::max(timeoutMs, 0))) == std::future_status::ready;
}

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

SimController::Clock::time_point SimController::nextTimer() const
{
    Clock::time_point due = Clock::time_point::max();
    for (const Timer& t : m_timers)
        due = std::min(due, t.due);
    return due;
}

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
                task = std::move(it->task);
                m_timers.erase(it);
                break;
            }
        }
    }
    if (!task)
        return false;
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

// ---------------------------------------------------------------------------------------------
// Activities: runs, axis moves, focus

void SimController::beginActivity(Activity a)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_activity = a;
    m_abortAck = false;
    m_pauseReq = false;
    m_paused = false;
    m_pausedTotal = Clock::duration::zero();
    m_activityStart = Clock::now();
    m_simClock = 0;
}

bool SimController::waitSim(uint64_t us)
{
    const ZurParamMgr& params = *ZurParamMgr::instance();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_simClock += us;
    for (;;) {
        // A laser run reads the door as it stands before each step and after each task it serves,
        // whatever was last announced: a door that keeps the laser off stops it here.
        if (m_activity == Activity::Run && m_runFires && !m_abort && !m_quit && doorBlocksLocked(params)) {
            lock.unlock();
            applyDoor();
            lock.lock();
            continue;
        }
        if (m_abort || m_quit) {
            m_abortAck = true;
            m_doneCv.notify_all();
            return false;
        }
        if (m_activity == Activity::Run && m_pauseReq != m_paused) {
            m_paused = m_pauseReq;
            if (m_paused)
                m_pauseStart = Clock::now();
            else
                m_pausedTotal += Clock::now() - m_pauseStart;
            const int state = m_paused ? static_cast<int>(MarkStatePause) : m_runningState;
            lock.unlock();
            report(state);
            lock.lock();
            continue;
        }
        if (runPending(lock))
            continue;
        const Clock::time_point timer = nextTimer();
        if (m_paused) {
            if (timer == Clock::time_point::max())
                m_cv.wait(lock);
            else
                m_cv.wait_until(lock, timer);
            continue;
        }
        const double scale = SimHub::instance().timeScale();
        const auto realUs
            = std::chrono::microseconds(static_cast<int64_t>(std::llround(static_cast<double>(m_simClock) * scale)));
        const Clock::time_point target = m_activityStart + m_pausedTotal + realUs;
        if (Clock::now() >= target)
            return true;
        m_cv.wait_until(lock, std::min(target, timer));
    }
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

SdkError SimController::startRun(RunRequest request, uint64_t* runId)
{
    if (!request.job)
        return kErrIllegalParam;
    const bool fires = !request.job->redLight; // only a trace of the guide light fires nothing
    if (SimHub::instance().checkJobs() && !request.summed) {
        request.sum = jobSum(*request.job);
        request.summed = true;
    }
    const ZurParamMgr& params = *ZurParamMgr::instance();
    uint64_t id = 0;
    bool refused = false;
    RunRequest armed; // let go after the lock
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open || !m_plugged)
            return kErrDeviceInvalid;
        if (m_runActive || m_motionActive)
            return kErrMarkAgain;
        // The door's settings and inputs as they stand, read under the lock that starts the run: a
        // change of either after that finds the run going on and stops it.
        refused = fires && doorBlocksLocked(params);
        if (!refused) {
            m_runActive = true;
            m_runFires = fires;
            m_abort = false;
            id = m_nextRunId++;
            armed = takeArmedLocked(); // an armed job is dropped by any run
        }
    }
    if (refused) {
        // The program hears why, as for a Mark refused before its job was built.
        postDevMsg(static_cast<int32_t>(kErrDoorOpen), "");
        return kErrDoorOpen;
    }
    if (runId)
        *runId = id;
    auto shared = std::make_shared<RunRequest>(std::move(request));
    post([this, shared, id] { executeRun(*shared, id); });
    return kErrSuccess;
}

bool SimController::waitRunEnd(uint64_t runId, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto done = [&] { return m_finishedRunId >= runId || !m_open; };
    if (timeoutMs < 0) {
        m_doneCv.wait(lock, done);
        return true;
    }
    return m_doneCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
}

bool SimController::lastRunStopped() const
{
    return locked(m_lastRunStopped);
}

void SimController::executeRun(RunRequest& r, uint64_t id)
{
    beginActivity(Activity::Run);
    // Only marking runs step sources: a preview traces the shapes as they stand.
    const std::shared_ptr<RunVariableData> data = r.kind == RunKind::Job ? r.variable : nullptr;
    const MarkJob& runJob = *r.job;
    std::vector<SharedJob> released; // jobs the records let go, given back outside the lock
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        noteRun(r.job, released);
        m_executed = 0;
        m_runningState
            = r.kind == RunKind::Preview ? static_cast<int>(MarkStatePreview) : static_cast<int>(MarkStateMarking);
        m_runData = data;
    }
    released.clear();
    const DevPar d = devPar();
    if (r.kind != RunKind::Figure)
        report(MarkStatePrepareMark);

    // A source that fails ends the run like a stop, but is reported through devMarkError.
    SdkError sourceError = kErrSuccess;
    std::string failedSource;
    // Time spent waiting for sources (a peer, the operator) is not marking time: it counts as a
    // pause, so the vectors after it keep their real-time pace.
    const auto excludeWait = [this](Clock::time_point since) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pausedTotal += Clock::now() - since;
    };
    if (data) {
        const Clock::time_point t0 = Clock::now();
        sourceError = data->markStart(failedSource);
        if (sourceError == kErrSuccess)
            sourceError = data->markLoopBegin(failedSource);
        excludeWait(t0);
    }
    bool stopped = false;
    if (sourceError == kErrSuccess) {
        report(m_runningState);
        stopped = !waitSim(runJob.runDelayUs);
    }
    const bool endless = r.continuous || r.kind == RunKind::Preview;
    const int partsPerLoop = std::max(runJob.parts, 1);
    for (int part = 0; !stopped && sourceError == kErrSuccess && (endless || part < partsPerLoop); ++part) {
        PartRecord record;
        record.job = r.job;
        if (data) {
            const Clock::time_point t0 = Clock::now();
            if (part > 0 && part % partsPerLoop == 0) {
                // A continuous run starts its next repeat of the count.
                sourceError = data->markLoopEnd(failedSource);
                if (sourceError == kErrSuccess)
                    sourceError = data->markLoopBegin(failedSource);
            }
            if (sourceError == kErrSuccess)
                sourceError = data->markOnceBegin(failedSource);
            excludeWait(t0);
            // A stop that came while a source waited (a peer, the operator) wins over the
            // failure it caused.
            if (!waitSim(0)) {
                stopped = true;
                break;
            }
            if (sourceError != kErrSuccess)
                break;
            // Each part's job is its own: shared from here on with the records, never copied.
            auto partJob = std::make_shared<MarkJob>();
            sourceError = data->buildPart(*partJob);
            if (sourceError != kErrSuccess) {
                failedSource.clear();
                break;
            }
            record.job = std::move(partJob);
            record.values = data->values();
        }
        const SharedJob shared = record.job;
        const MarkJob* job = shared.get();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            notePart(std::move(record), released);
            m_executed = 0;
        }
        released.clear();
        uint64_t done = 0;
        for (const JobVector& v : job->vectors) {
            if (!waitSim(v.durUs)) {
                stopped = true;
                break;
            }
            applyVector(*job, v);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_executed = ++done;
        }
        if (stopped)
            break;
        // The sources advance before the program hears of the part, so that what it shows
        // then is the value of the next part.
        if (data)
            sourceError = data->markOnceEnd(failedSource);
        if (r.kind == RunKind::Job) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                ++m_partCount;
                m_lastPartUs = job->totalUs;
                m_totalTimeUs += job->totalUs;
            }
            broadcast([&](ZurMsg& m) { m.devMarkDataChanged(d, MarkDataCountTime); });
            saveStateThrottled();
        }
        if (job->vectors.empty() && job->totalUs == 0)
            break; // nothing would ever take time
    }
    if (data) {
        if (stopped) {
            data->emergencyStop();
        } else {
            if (sourceError == kErrSuccess)
                sourceError = data->markLoopEnd(failedSource);
            std::string finishing;
            const SdkError finished = data->markFinished(finishing); // always: releases peers and files
            if (sourceError == kErrSuccess && finished != kErrSuccess) {
                sourceError = finished;
                failedSource = finishing;
            }
        }
    }
    if (r.summed && jobSum(runJob) != r.sum) {
        // A shared job was written while a run used it: what the run marked is not what was
        // handed over.
        Logger::write(Logger::Error, "Device", "the job of run %llu changed while it ran",
                      static_cast<unsigned long long>(id));
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_sharedJobChanges;
    }
    if (sourceError != kErrSuccess && !stopped) {
        const std::string text = failedSource;
        broadcast([&](ZurMsg& m) { m.devMarkError(d, static_cast<int32_t>(sourceError), text.c_str()); });
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lastRunSimUs = m_simClock;
        m_lastRunStopped = stopped || sourceError != kErrSuccess;
        m_runActive = false;
        m_activity = Activity::None;
        m_abort = false;
        m_runData.reset();
        m_finishedRunId = std::max(m_finishedRunId, id);
    }
    // Its shapes and sources are let go here, not under the lock of the task queue, and its job
    // before anyone hears that the run is over: a large job built then takes the job's storage
    // once the records let it go (releaseRecordedJobs).
    r = RunRequest();
    m_doneCv.notify_all();
    saveState();
    if (stopped)
        report(MarkStatePrepareExit);
    report(MarkStateReady);
}

void SimController::applyVector(const MarkJob& job, const JobVector& v)
{
    switch (v.kind) {
    case JobKind::Output:
        applyOutput(v.value, true);
        if (v.durUs > 0)
            applyOutput(v.value, false); // a pulse: the step's time is the pulse
        break;
    case JobKind::AxisMove: {
        std::lock_guard<std::mutex> lock(m_mutex);
        const int a = axisIndexOf(v.pen);
        if (a >= 0)
            m_axisPos[a] += v.value;
        if (v.pen == job.zAxisId && job.zMmPerPulse > 0.0) {
            // The focus height follows the Z axis, as it does for a move of its own.
            m_zPosition += v.value * job.zMmPerPulse;
            m_focusDone = false;
        }
        break;
    }
    default:
        break;
    }
}

SdkError SimController::stopRun()
{
    RunRequest armed; // let go after the lock (declared first: the lock ends before it)
    std::unique_lock<std::mutex> lock(m_mutex);
    armed = takeArmedLocked();
    if (!m_runActive && m_activity != Activity::Focus)
        return kErrSuccess;
    m_abort = true;
    const std::shared_ptr<RunVariableData> data = m_runData;
    m_cv.notify_all();
    if (data) {
        // Ends a source's wait for a peer or a port; the run then sees the stop.
        lock.unlock();
        data->emergencyStop();
        lock.lock();
    }
    if (onThread())
        return kErrSuccess; // a callback stops its own controller: the run sees it on return
    m_doneCv.wait_for(lock, std::chrono::milliseconds(kStopAckMs), [&] { return m_abortAck || !m_runActive; });
    return kErrSuccess;
}

SdkError SimController::pauseRun()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_runActive)
            return kErrSuccess;
        m_pauseReq = true;
    }
    m_cv.notify_all();
    return kErrSuccess;
}

SdkError SimController::resumeRun()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_runActive)
            return kErrSuccess;
        m_pauseReq = false;
    }
    m_cv.notify_all();
    return kErrSuccess;
}

void SimController::arm(RunRequest request)
{
    if (!request.job)
        return;
    if (SimHub::instance().checkJobs() && !request.summed) {
        request.sum = jobSum(*request.job);
        request.summed = true;
    }
    RunRequest before; // let go after the lock
    SharedJob last;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        before = takeArmedLocked();
        last = std::exchange(m_lastJob, request.job);
        m_armed = std::move(request);
        m_hasArmed = true;
        m_executed = 0;
    }
}

void SimController::disarm()
{
    RunRequest armed; // let go after the lock
    std::lock_guard<std::mutex> lock(m_mutex);
    armed = takeArmedLocked();
}

RunRequest SimController::takeArmedLocked()
{
    m_hasArmed = false;
    return std::exchange(m_armed, RunRequest());
}

void SimController::noteRun(const SharedJob& job, std::vector<SharedJob>& released)
{
    released.push_back(std::exchange(m_lastJob, job));
    m_runLog.push_back(job);
    trimLog(
        m_runLog, [](const SharedJob& j) -> const SharedJob& { return j; }, released);
}

void SimController::notePart(PartRecord part, std::vector<SharedJob>& released)
{
    released.push_back(std::exchange(m_lastJob, part.job));
    m_partLog.push_back(std::move(part));
    trimLog(
        m_partLog, [](const PartRecord& p) -> const SharedJob& { return p.job; }, released);
}

bool SimController::runActive() const
{
    return locked(m_runActive);
}

bool SimController::busy() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_runActive || m_motionActive;
}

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
        m_doneCv.wait(lock, [&] { return *finished || !m_open; });
    }
    return kErrSuccess;
}

void SimController::executeAxisMove(const ExtAxisPar& axis, int pulses, bool report, int zAxisId)
{
    beginActivity(Activity::Axis);
    const int a = axisIndexOf(axis.id());
    const ExtAxisSet& s = axis.axset;
    const double mmPerPulse = s.pitchPulse > 0 ? static_cast<double>(s.screwPitch) / s.pitchPulse : 0.0;
    int from = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        from = a >= 0 ? m_axisPos[a] : 0;
    }
    int target = from + pulses;
    if (s.lEnable && mmPerPulse > 0.0) {
        const int low = static_cast<int>(std::ceil(std::min(s.lLeftP, s.lRightP) / mmPerPulse));
        const int high = static_cast<int>(std::floor(std::max(s.lLeftP, s.lRightP) / mmPerPulse));
        target = std::clamp(target, low, high);
    }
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
        const int reached = from + static_cast<int>(std::lround((target - from) * fraction));
        if (a >= 0)
            m_axisPos[a] = reached;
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
    saveState();
    if (report)
        this->report(MarkStateReady);
}

void SimController::stopMotion()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_activity == Activity::Axis || (m_motionActive && m_activity == Activity::None))
            m_abort = true;
    }
    m_cv.notify_all();
}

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
    broadcast([&](ZurMsg& m) { m.devFocusStatus(d, 1); });
    const bool completed = waitSim(kFocusSearchUs);
    bool ok = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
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

// ---------------------------------------------------------------------------------------------
// Inputs and outputs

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

void SimController::setFocusFail(bool fail)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_focusFail = fail;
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

bool SimController::focusNeeded() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_focusDone;
}

bool SimController::focusFailed() const
{
    return locked(m_focusFail);
}

int SimController::stopTrigIndex() const
{
    return locked(m_stopTrig);
}

void SimController::resetCount(int value)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_partCount = value;
    }
    saveState();
}

MarkCountData SimController::countData() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    MarkCountData c;
    c.markCount = m_partCount;
    c.markTimeUs = m_lastPartUs;
    c.markTimeMs = static_cast<uint32_t>(m_lastPartUs / 1000u);
    return c;
}

uint32_t SimController::portIn() const
{
    return locked(m_portIn);
}

uint32_t SimController::portOut() const
{
    return locked(m_portOut);
}

int SimController::markState() const
{
    return locked(m_state);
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

bool SimController::lastAxisMove(ExtAxisPar& axis, int& pulses) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_hasLastMove)
        return false;
    axis = m_lastMoveAxis;
    pulses = m_lastMovePulses;
    return true;
}

void SimController::noteLaserShot(const ZurSimLaserShot& shot)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastShot = shot;
    ++m_shots;
}

bool SimController::lastLaserShot(ZurSimLaserShot& shot) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_shots == 0)
        return false;
    shot = m_lastShot;
    return true;
}

int SimController::laserShots() const
{
    return locked(m_shots);
}

std::vector<SharedJob> SimController::runLog() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::vector<SharedJob>(m_runLog.begin(), m_runLog.end());
}

std::vector<PartRecord> SimController::partLog() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::vector<PartRecord>(m_partLog.begin(), m_partLog.end());
}

void SimController::clearRunLog()
{
    std::deque<SharedJob> runs; // let go after the lock
    std::deque<PartRecord> parts;
    std::lock_guard<std::mutex> lock(m_mutex);
    runs.swap(m_runLog);
    parts.swap(m_partLog);
}

void SimController::releaseRecordedJobs()
{
    std::vector<SharedJob> released; // let go after the lock
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_runActive)
        return; // the records of the run going on
    const auto large = [this](const SharedJob& job) {
        return job && job->vectors.leavesStorage() && !(m_hasArmed && job == m_armed.job);
    };
    if (large(m_lastJob))
        released.push_back(std::move(m_lastJob));
    for (auto it = m_runLog.begin(); it != m_runLog.end();) {
        if (large(*it)) {
            released.push_back(std::move(*it));
            it = m_runLog.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_partLog.begin(); it != m_partLog.end();) {
        if (large(it->job)) {
            released.push_back(std::move(it->job));
            it = m_partLog.erase(it);
        } else {
            ++it;
        }
    }
}

int SimController::sharedJobChanges() const
{
    return locked(m_sharedJobChanges);
}

SharedJob SimController::lastJob() const
{
    return locked(m_lastJob);
}

uint64_t SimController::executedVectors() const
{
    return locked(m_executed);
}

uint64_t SimController::lastRunSimUs() const
{
    return locked(m_lastRunSimUs);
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

std::shared_ptr<MarkControl> SimController::markControl()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_markControl)
        m_markControl = std::make_shared<SimMarkControl>(weak_from_this());
    return m_markControl;
}

// ---------------------------------------------------------------------------------------------
// Executor: parameter blob and flash

bool SimController::blobLength(uint32_t& length)
{
    int error = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_paramBlobCalls;
        error = m_paramLengthError;
    }
    if (!isOpen())
        return false;
    QFileInfo fi(folder() + QStringLiteral("/paramblob.bin"));
    length = fi.exists() ? static_cast<uint32_t>(fi.size() + error) : 0;
    return true;
}

bool SimController::writeBlob(const void* data, uint32_t length)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_paramBlobCalls;
        ++m_paramBlobWrites;
    }
    if (!isOpen() || (!data && length > 0))
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_failParamWrites > 0) {
            --m_failParamWrites;
            return false;
        }
    }
    QDir().mkpath(folder());
    QSaveFile f(folder() + QStringLiteral("/paramblob.bin"));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(static_cast<const char*>(data), length) != static_cast<qint64>(length)) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool SimController::readBlob(void* buffer, uint32_t length)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_paramBlobCalls;
    }
    if (!isOpen() || (!buffer && length > 0))
        return false;
    QFile f(folder() + QStringLiteral("/paramblob.bin"));
    if (!f.open(QIODevice::ReadOnly) || f.size() < static_cast<qint64>(length))
        return false;
    return f.read(static_cast<char*>(buffer), length) == static_cast<qint64>(length);
}

void SimController::failParamWrites(int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failParamWrites = std::max(count, 0);
}

void SimController::misreportParamLength(int delta)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paramLengthError = delta;
}

int SimController::paramBlobCalls() const
{
    return locked(m_paramBlobCalls);
}

int SimController::paramBlobWrites() const
{
    return locked(m_paramBlobWrites);
}

void SimController::corruptParamBlob()
{
    QFile f(folder() + QStringLiteral("/paramblob.bin"));
    if (!f.open(QIODevice::ReadWrite))
        return;
    QByteArray bytes = f.readAll();
    for (int i = 4; i < bytes.size(); i += 3)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    f.seek(0);
    f.write(bytes);
}

bool SimController::flashRange(uint32_t& first, uint32_t& last) const
{
    const uint32_t bytes = locked(m_flashBytes);
    first = kFlashFirst;
    last = kFlashFirst + bytes - 1;
    return bytes > 0;
}

void SimController::failFlashIo(bool fail)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failFlash = fail;
}

void SimController::setFlashBytes(uint32_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_flashBytes = bytes;
}

std::vector<std::pair<uint32_t, uint32_t>> SimController::flashWrites() const
{
    return locked(m_flashWrites);
}

void SimController::clearFlashWrites()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_flashWrites.clear();
}

bool SimController::readFlash(uint32_t offset, void* dest, uint32_t length)
{
    uint32_t bytes = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_failFlash || !m_open)
            return false;
        bytes = m_flashBytes;
    }
    if ((!dest && length > 0) || static_cast<uint64_t>(offset) + length > bytes)
        return false;
    // Erased flash reads as 0xFF.
    std::memset(dest, 0xFF, length);
    QFile f(folder() + QStringLiteral("/flash.bin"));
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    if (f.size() > offset) {
        f.seek(offset);
        const qint64 n = std::min<qint64>(length, f.size() - offset);
        if (f.read(static_cast<char*>(dest), n) != n)
            return false;
    }
    return true;
}

bool SimController::writeFlash(uint32_t offset, const void* src, uint32_t length)
{
    uint32_t bytes = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_failFlash || !m_open)
            return false;
        bytes = m_flashBytes;
    }
    if ((!src && length > 0) || static_cast<uint64_t>(offset) + length > bytes)
        return false;
    QDir().mkpath(folder());
    QFile f(folder() + QStringLiteral("/flash.bin"));
    if (!f.open(QIODevice::ReadWrite))
        return false;
    // Grow with erased bytes up to the written range only: a large area costs nothing until used.
    const qint64 end = static_cast<qint64>(offset) + length;
    if (f.size() < end) {
        const qint64 old = f.size();
        f.seek(old);
        const QByteArray fill(static_cast<int>(end - old), static_cast<char>(0xFF));
        if (f.write(fill) != fill.size())
            return false;
    }
    f.seek(offset);
    if (f.write(static_cast<const char*>(src), length) != static_cast<qint64>(length) || !f.flush())
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_flashWrites.emplace_back(offset, length);
    if (m_flashWrites.size() > 4096)
        m_flashWrites.erase(m_flashWrites.begin());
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

void SimController::setLightLevel(float level)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lightLevel = level;
}

int SimController::exchangePacket(const uint8_t* tx, uint16_t txLen, uint8_t* rx, uint16_t rxCapacity)
{
    if (!isOpen())
        return -1;
    return m_packets.exchange(tx, txLen, rx, rxCapacity);
}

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
            m_zPosition += move;
            m_focusDone = false;
        }
        saveState();
    } else if (tx && txLen > 3 && tx[0] == 0xFE && tx[3] == 33) {
        saveState(); // the height module's calibration may have changed
    }
    return received;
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

// ---------------------------------------------------------------------------------------------
// Firmware: our file header "QFPG", protocol u16, version 4 x u16, payload length u32, CRC-32 of
// the payload u32, all little-endian, then the payload.

namespace {

constexpr int kFirmwareHeader = 4 + 2 + 8 + 4 + 4;
// A payload larger than this is no image for the controller: refused from the header, before the
// file is read.
constexpr qint64 kMaxFirmwarePayload = qint64(64) << 20;

uint16_t le16(const uchar* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t le32(const uchar* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
           | (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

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
    if (static_cast<qint64>(i.size) > kMaxFirmwarePayload || static_cast<qint64>(i.size) != f.size() - kFirmwareHeader)
        return FPGAUpdateBadHeader;
    // The payload is checked a piece at a time, never held whole.
    uint32_t crc = 0;
    for (qint64 left = i.size; left > 0;) {
        const QByteArray piece = f.read(std::min<qint64>(left, qint64(1) << 20));
        if (piece.isEmpty())
            return FPGAUpdateBadHeader; // shorter than its size said
        crc = utils::crc32(piece.constData(), static_cast<size_t>(piece.size()), crc);
        left -= piece.size();
    }
    if (crc != i.crc)
        return FPGAUpdateCrc;
    info = i;
    brbf.blockSize = 4096;
    brbf.blocks = (i.size + brbf.blockSize - 1) / brbf.blockSize;
    return FPGAUpdateOk;
}

int SimController::upgradeFirmware(FPGAProtocolType protocol, const std::string& path, FPGAUpdateError* error)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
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
        m_motionActive = true;
        m_abort = false;
    }
    auto finished = std::make_shared<bool>(false);
    auto ok = std::make_shared<bool>(false);
    const bool posted = post([this, info, finished, ok] {
        beginActivity(Activity::Upgrade);
        const DevPar d = devPar();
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

// ---------------------------------------------------------------------------------------------
// Persistent state

QString SimController::folder() const
{
    QString mac = QString::fromStdString(m_cfg.mac);
    mac.replace(QLatin1Char('/'), QLatin1Char('_'));
    return ZurDirMgr::getDataPath().join(std::string("device")).join(mac.toStdString()).toQString();
}

void SimController::loadState()
{
    QFile f(folder() + QStringLiteral("/state.json"));
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    if (o.isEmpty())
        return;
    m_outputs = static_cast<uint32_t>(o.value("outputs").toDouble(0));
    m_lamp = o.value("lamp").toInt(1);
    m_redLight = o.value("redLight").toBool(false);
    const QJsonArray axes = o.value("axes").toArray();
    for (int i = 0; i < std::min(axes.size(), kExtAxisCount); ++i)
        m_axisPos[i] = axes.at(i).toInt(0);
    m_zPosition = o.value("zPosition").toDouble(0.0);
    m_peripherals.setCalibration(QByteArray::fromHex(o.value("heightCalibration").toString().toLatin1()));
    m_focusDone = o.value("focusDone").toBool(false);
    m_partCount = o.value("partCount").toInt(0);
    m_totalTimeUs = static_cast<uint64_t>(o.value("totalTimeUs").toDouble(0));
    FirmwareVersion fw;
    if (FirmwareVersion::fromString(o.value("firmware").toString().toStdString(), fw))
        m_firmware = fw;
    if (o.contains("portIn"))
        m_portIn = static_cast<uint32_t>(o.value("portIn").toDouble(m_cfg.portIn));
    if (o.contains("portOut"))
        m_portOut = static_cast<uint32_t>(o.value("portOut").toDouble(m_cfg.portOut));
}

void SimController::saveState()
{
    QJsonObject o;
    o.insert("heightCalibration", QString::fromLatin1(m_peripherals.calibration().toHex()));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        o.insert("outputs", static_cast<double>(m_outputs));
        o.insert("lamp", m_lamp);
        o.insert("redLight", m_redLight);
        QJsonArray axes;
        for (int p : m_axisPos)
            axes.append(p);
        o.insert("axes", axes);
        o.insert("zPosition", m_zPosition);
        o.insert("focusDone", m_focusDone);
        o.insert("partCount", m_partCount);
        o.insert("totalTimeUs", static_cast<double>(m_totalTimeUs));
        o.insert("firmware", QString::fromStdString(m_firmware.toString()));
        o.insert("portIn", static_cast<double>(m_portIn));
        o.insert("portOut", static_cast<double>(m_portOut));
        m_lastSave = Clock::now();
    }
    QDir().mkpath(folder());
    QSaveFile f(folder() + QStringLiteral("/state.json"));
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(QJsonDocument(o).toJson(QJsonDocument::Indented));
    if (!f.commit())
        Logger::write(Logger::Warning, "Device", "could not write the state of the simulated controller %s",
                      m_cfg.mac.c_str());
}

void SimController::saveStateThrottled()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (Clock::now() - m_lastSave < std::chrono::seconds(1))
            return;
    }
    saveState();
}

} // namespace sdk::detail
