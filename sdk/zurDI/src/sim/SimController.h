#pragma once

// One simulated controller: its configuration, the state it keeps (inputs, outputs, lamp, red
// light, axes, focus, counters, parameter blob, flash), and the thread that runs its jobs, axis
// moves and input changes while it is open. Every device message it raises comes from that thread
// and none is raised with the controller's lock held.

#include "mark/BoardInfo.h"
#include "mark/Fpga.h"
#include "mark/Job.h"
#include "mark/MarkRecords.h"
#include "param/DeviceRecords.h"
#include "sim/SimHub.h"
#include "sim/SimPackets.h"
#include "sim/SimPeripherals.h"
#include "utils/SdkError.h"
#include "zurDI/ZurSim.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class Executor7;
class ZurDoc;
class MarkControl;
class ZurParamMgr;

namespace sdk::detail {

class RunVariableData;

enum class RunKind {
    Job, // a document run: 0 -> 2 -> 5 -> 0, counters per part
    Preview, // red light until stopped: 0 -> 2 -> 6 -> 0
    Figure, // a figure or a laser shot: 0 -> 5 -> 0, no counters
};

// The job of a run is shared read-only from the moment it is handed over: the run, the armed
// start-input job, the last job and the logs all point at the one list of vectors, which nobody
// writes again (with job checks on, a sum taken at hand-over is compared at the run's end).
using SharedJob = std::shared_ptr<const MarkJob>;

struct RunRequest {
    SharedJob job; // never null once handed to the controller
    RunKind kind = RunKind::Job;
    bool continuous = false; // parts until stopped
    // The sources a document run steps and the per-part job built from them (null: none; only
    // Job runs use it).
    std::shared_ptr<RunVariableData> variable;
    // The job's sum when it was handed over (job checks only).
    bool summed = false;
    uint64_t sum = 0;
    // What a document run was built from: its document and that document's change count when its
    // copies were taken, its pens and the laser sets and parameters it read. The start input lets
    // an armed run go, marking nothing, once any of them changed or the document is gone.
    bool fromDoc = false;
    std::weak_ptr<ZurDoc> doc;
    uint64_t docChanges = 0;
    struct BuiltWith {
        ZurPenArray pens;
        JobContext context;
    };
    std::shared_ptr<const BuiltWith> builtWith; // shared: the run request is copied
    // True when the run is still of all it was built from, as it stands now (always for a run of
    // no document).
    bool asBuilt() const;
};

// The working laser sets and parameters a job is built with, as they stand, for the control
// record `ctrl`.
JobContext currentJobContext(const ZurMarkCtrlData& ctrl);

// The door input of the working parameters (set 0's "default") as it stands, read under the
// parameter manager's lock without a copy of the set: cheap enough for every step of a run. The
// controllers read it under their own lock; the manager never takes theirs under its own.
GpiPar workingDoorInput(const ZurParamMgr& params);

// One part a run marked: the job it marked and the values its sources had for it.
struct PartRecord {
    SharedJob job;
    std::vector<std::wstring> values;
};

// A sum over a job's vectors and times that changes when any of them does (job checks).
uint64_t jobSum(const MarkJob& job);

class SimController : public std::enable_shared_from_this<SimController> {
public:
    SimController(const SimConfig& config, int index);
    ~SimController();
    SimController(const SimController&) = delete;
    SimController& operator=(const SimController&) = delete;

    DevPar devPar() const;
    const SimConfig& config() const { return m_cfg; }

    // ---- Presence and link
    bool isPlugged() const;
    void setPlugged(bool plugged);
    bool isOpen() const;
    // Opens with a board type (blocks for the simulated opening time) and starts the thread, which
    // first works the door out afresh and announces it: inputs and settings may have changed
    // while the controller was closed.
    SdkError open(int board);
    // Reports the link from the controller's thread.
    void postLink(bool up);
    // A device message from the controller's thread.
    void postDevMsg(int32_t msgId, const std::string& text);
    // Ends runs and the thread; with `report` the thread's last message is devLink(false).
    void close(bool report);

    // ---- Runs (called from any thread)
    // kErrMarkAgain while a run or move is active, kErrDeviceInvalid when not open,
    // kErrIllegalParam without a job, kErrNotSupported for a job with a step to a position or back
    // to zero on an axis whose position it does not count, kErrDoorOpen (and devMsg 0x10000041) for a run that fires
    // the laser while doorBlocksLaser(): every run starts here, whichever call asked for it. The
    // door is read under the lock that starts the run; the run reads it again at every step.
    SdkError startRun(RunRequest request, uint64_t* runId = nullptr);
    // The door input is in use and the door is open: no laser. Worked out from the inputs and the
    // working parameters as they stand at the call, both read under the controller's lock.
    bool doorBlocksLaser() const;
    // Waits until the run of that id has ended; false after `timeoutMs` (< 0: no limit).
    bool waitRunEnd(uint64_t runId, int timeoutMs);
    bool lastRunStopped() const;
    SdkError stopRun();
    SdkError pauseRun();
    SdkError resumeRun();
    // Keeps the run the start input starts (safe marking): the job with its parts, its sources
    // and whether it repeats, as doMark would start it.
    void arm(RunRequest request);
    void disarm();
    bool runActive() const;
    bool busy() const; // a run, an axis move or a focus search
    SdkError moveAxis(const ExtAxisPar& axis, int pulses, bool wait, int zAxisId);
    void stopMotion();
    SdkError startFocus();

    // ---- Inputs, outputs and state
    void setInput(int index, bool level);
    void pressKey(int key, int event);
    void setDoorOpen(bool open);
    // The working parameters changed: the door is read again, as an input edge would read it.
    void parametersChanged();
    void setFlame(bool on);
    void setFocusFail(bool fail);
    void setOutput(int port, bool on);
    void pulseOutput(int port, int ms);
    // Waits until the thread has carried out every task queued before this call, at most
    // `timeoutMs`; true when it has (or nothing can be pending: closed, or called on the thread).
    bool flush(int timeoutMs);
    void setLamp(int mode);
    void setRedLightAlwaysOn(bool on);
    void setGpiFilter(int index, int filterTime);
    // The filter time of input `index` (0 for an index out of range) and the calls so far.
    int gpiFilter(int index) const;
    int gpiFilterCalls() const;
    void setPortIn(uint32_t mask);
    void setPortOut(uint32_t mask);

    // The door as it stands: with its input in use (a port the controller has), that input at its
    // active level; otherwise the door the simulation set (setDoorOpen).
    bool doorOpen() const;
    bool flameActive() const;
    bool focusNeeded() const;
    bool focusFailed() const;
    int stopTrigIndex() const;
    void resetCount(int value);
    MarkCountData countData() const;
    uint32_t portIn() const; // polled and reported inputs
    uint32_t portOut() const; // polled and reported outputs
    int markState() const;
    uint32_t inputs() const;
    uint32_t outputs() const;
    int lamp() const;
    bool redLightOn() const;
    float lightLevel() const;
    uint32_t portInMask() const;
    uint32_t portOutMask() const;
    int axisPosition(int axisId) const;
    double zPosition() const; // mm
    SharedJob lastJob() const;
    // The jobs of the runs started since the last clear, oldest first, and the parts marked: at
    // most kRunLogSize of each, and beside the newest only as many older ones as hold
    // kRunLogVectors vectors together, so that large jobs are not kept for ever; a large one is
    // let go besides when the next large job built for this controller finds no storage
    // (releaseRecordedJobs, which the client's job context asks: JobContext::releaseRecords).
    std::vector<SharedJob> runLog() const;
    std::vector<PartRecord> partLog() const;
    void clearRunLog();
    // Lets the large jobs (JobVectorList::leavesStorage) of the runs that have ended go from the
    // last job and the logs, so that a large build can take their storage; nothing while a run
    // goes on, and never the armed job.
    void releaseRecordedJobs();
    static constexpr size_t kRunLogSize = 256;
    static constexpr size_t kRunLogVectors = size_t(1) << 16; // 2 MiB
    // Runs whose shared job changed between its hand-over and the run's end (job checks only).
    int sharedJobChanges() const;
    uint64_t executedVectors() const;
    uint64_t lastRunSimUs() const;
    BoardInfo boardInfo() const;

    std::shared_ptr<MarkControl> markControl();

    // ---- Executor
    bool blobLength(uint32_t& length);
    bool writeBlob(const void* data, uint32_t length);
    bool readBlob(void* buffer, uint32_t length);
    bool flashRange(uint32_t& first, uint32_t& last) const;
    bool readFlash(uint32_t offset, void* dest, uint32_t length);
    bool writeFlash(uint32_t offset, const void* src, uint32_t length);
    void setAxisDriver(int axisId, float cycle, float start, float run, float standby);
    void setLightLevel(float level);
    void failParamWrites(int count);
    void corruptParamBlob();
    void misreportParamLength(int delta);
    int paramBlobCalls() const;
    int paramBlobWrites() const;
    void failFlashIo(bool fail);
    void setFlashBytes(uint32_t bytes);
    std::vector<std::pair<uint32_t, uint32_t>> flashWrites() const;
    void clearFlashWrites();
    void pushScreenBytes(const QByteArray& bytes);
    // The pass-through to the height module, the distance sensor and the touch screen; -1 while
    // the controller is not open.
    int writeReadBlock(const uint8_t* tx, uint16_t txLen, uint8_t* rx, uint16_t rxCapacity);
    // The packet channel; -1 while the controller is not open.
    int exchangePacket(const uint8_t* tx, uint16_t txLen, uint8_t* rx, uint16_t rxCapacity);
    SimPackets& packets() { return m_packets; }
    std::vector<QByteArray> screenFrames() const { return m_peripherals.screenFrames(); }
    void clearScreenFrames() { m_peripherals.clearScreenFrames(); }
    void setSensorReply(const QByteArray& bytes) { m_peripherals.setSensorReply(bytes); }
    // The axis record and pulse count of the last accepted axis move; false when none was made.
    bool lastAxisMove(ExtAxisPar& axis, int& pulses) const;
    // The driver timing last set for the axis (cycle, start, run, standby), and the settings so far.
    bool axisDriver(int axisId, float (&values)[4]) const;
    int axisDriverWrites() const;
    // Laser test shots: kept when their run was accepted.
    void noteLaserShot(const ZurSimLaserShot& shot);
    bool lastLaserShot(ZurSimLaserShot& shot) const;
    int laserShots() const;

    // ---- Firmware
    FPGAUpdateError checkFirmware(const std::string& path, FPGAInfo& info, FPGABrbfInfo& brbf) const;
    // 0, or kErrUpdateFPGAFailed with the reason in *error, kErrBusy, kErrDeviceInvalid. Every
    // call is noted (protocol and path), refused ones too.
    int upgradeFirmware(FPGAProtocolType protocol, const std::string& path, FPGAUpdateError* error);
    std::vector<std::pair<int, std::string>> upgradeCalls() const;
    void clearUpgradeCalls();

private:
    using Clock = std::chrono::steady_clock;
    enum class Activity { None, Run, Axis, Focus, Upgrade };

    struct Timer {
        Clock::time_point due;
        std::function<void()> task;
    };

    void threadMain();
    // Runs `task` on the controller thread; false when the controller is not open.
    bool post(std::function<void()> task);
    void postAfter(int ms, std::function<void()> task);
    bool onThread() const;
    // Runs one due timer or queued task with the lock released; false when there was none.
    bool runPending(std::unique_lock<std::mutex>& lock);
    Clock::time_point nextTimer() const;

    // Waits the real time of `us` simulated microseconds of the current activity, serving tasks,
    // pause and resume meanwhile. False when the activity was stopped. The door stops a run only
    // through applyDoor, a task served here like any other: every change of the door's inputs and
    // settings queues one, so a run is stopped before its next step.
    bool waitSim(uint64_t us);
    void beginActivity(Activity a);

    void executeRun(RunRequest& request, uint64_t id);
    // Notes the job a run or part starts with under the lock; what it replaces is moved to
    // `released`, to be let go after the lock.
    void noteRun(const SharedJob& job, std::vector<SharedJob>& released);
    void notePart(PartRecord part, std::vector<SharedJob>& released);
    // Takes the armed run out (let go by the caller, after the lock).
    RunRequest takeArmedLocked();
    void executeAxisMove(const ExtAxisPar& axis, int pulses, bool report, int zAxisId);
    void executeFocus();
    void applyVector(const MarkJob& job, const JobVector& v);
    // The time a step of `job` takes as it runs now.
    uint64_t stepUs(const MarkJob& job, const JobVector& v) const;

    void report(int state);
    void broadcast(const std::function<void(ZurMsg&)>& call);
    void applyInput(int index, bool level);
    // Works the door out as it stands and announces it when it changed from what was last
    // announced (always with `announce`); stops a run going on when the door comes to keep the
    // laser off, and a run that fires the laser whenever it finds the door so.
    void applyDoor(bool announce = false);
    bool doorStandsOpenLocked(const GpiPar& door) const;
    bool doorBlocksLocked(const ZurParamMgr& params) const;
    void applyOutput(int port, bool on);

    // Persistent state in <data>/device/<mac>/.
    QString folder() const;
    void loadState();
    void saveState();
    void saveStateThrottled();

    // A copy of one field taken under the lock: what the getters hand other threads.
    template <class T> T locked(const T& field) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return field;
    }

    const SimConfig m_cfg;
    const int m_index;

    mutable std::mutex m_mutex;
    std::condition_variable m_cv; // wakes the controller thread
    std::condition_variable m_doneCv; // runs ending, stops acknowledged
    std::thread m_thread;
    std::thread::id m_threadId;
    bool m_quit = false;
    std::deque<std::function<void()>> m_tasks;
    std::vector<Timer> m_timers;

    bool m_plugged = true;
    bool m_open = false;
    int m_board = 0;

    // Activity of the thread.
    Activity m_activity = Activity::None;
    bool m_runActive = false; // from acceptance to the end of a run
    bool m_runFires = false; // the run fires the laser (not a trace of the guide light)
    bool m_motionActive = false; // from acceptance to the end of a move or focus search
    bool m_abort = false;
    bool m_abortAck = false;
    bool m_pauseReq = false;
    bool m_paused = false;
    Clock::time_point m_activityStart;
    Clock::duration m_pausedTotal {};
    Clock::time_point m_pauseStart;
    uint64_t m_simClock = 0;
    uint64_t m_nextRunId = 1;
    uint64_t m_finishedRunId = 0;
    bool m_lastRunStopped = false;
    int m_runningState = 5;
    bool m_hasArmed = false;
    RunRequest m_armed;
    SharedJob m_lastJob;
    std::deque<SharedJob> m_runLog;
    std::deque<PartRecord> m_partLog;
    int m_sharedJobChanges = 0;
    uint64_t m_executed = 0;
    uint64_t m_lastRunSimUs = 0;
    std::shared_ptr<RunVariableData> m_runData; // the running job's sources, for a stop

    // Machine state.
    int m_state = 0;
    uint32_t m_inputs = 0;
    uint32_t m_outputs = 0;
    int m_lamp = 1;
    bool m_redLight = false;
    bool m_doorSwitch = false; // the door the simulation set, read while no input is the door's
    // The door as last announced, and whether it then kept the laser off: a change of either is
    // an edge (applyDoor). Only what to announce: no check of the laser reads them.
    bool m_doorOpen = false;
    bool m_doorBlocks = false;
    bool m_flame = false;
    bool m_focusFail = false;
    bool m_focusDone = false;
    int m_stopTrig = -1;
    int m_axisPos[kExtAxisCount] = {};
    bool m_hasLastMove = false;
    ZurSimLaserShot m_lastShot;
    int m_shots = 0;
    ExtAxisPar m_lastMoveAxis;
    int m_lastMovePulses = 0;
    double m_zPosition = 0.0;
    int32_t m_partCount = 0;
    uint64_t m_lastPartUs = 0;
    uint64_t m_totalTimeUs = 0;
    FirmwareVersion m_firmware;
    std::vector<std::pair<int, std::string>> m_upgradeCalls;
    uint32_t m_portIn = 0;
    uint32_t m_portOut = 0;
    int m_gpiFilter[32] = {};
    int m_gpiFilterCalls = 0;
    float m_lightLevel = 0.0f;
    float m_driver[kExtAxisCount][4] = {};
    int m_driverWrites = 0;
    Clock::time_point m_lastSave;

    // Behind the pass-through; has its own lock, never taken together with m_mutex.
    SimPeripherals m_peripherals;
    SimPackets m_packets; // has its own lock too

    // Executor failure injection.
    int m_failParamWrites = 0;
    int m_paramLengthError = 0; // added to the stored length the controller reports
    int m_paramBlobCalls = 0;
    int m_paramBlobWrites = 0;
    bool m_failFlash = false;
    uint32_t m_flashBytes = 0; // the configured size unless a test changed it
    std::vector<std::pair<uint32_t, uint32_t>> m_flashWrites; // offset and length of each write

    std::shared_ptr<MarkControl> m_markControl;
};

} // namespace sdk::detail
