// The simulated controller's runs and their steps: the start of a run and its refusals, the run
// on the controller's thread with its parts and sources, stop, pause and resume, and the run
// armed for the start input.

#include "sim/SimController.h"

#include "sim/ControllerParts.h"
#include "sim/VariableData.h"

#include "utils/Logger.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurMsg.h"
#include "zurDI/ZurParamMgr.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace sdk::detail {

namespace {

constexpr int kStopAckMs = 2000;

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
    const auto mixBytes = [&mix](const void* data, size_t n) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i + sizeof(uint64_t) <= n; i += sizeof(uint64_t)) {
            uint64_t w = 0;
            std::memcpy(&w, bytes + i, sizeof w);
            mix(w);
        }
        if (n % sizeof(uint64_t) != 0) {
            uint64_t tail = 0;
            std::memcpy(&tail, bytes + n / sizeof(uint64_t) * sizeof(uint64_t), n % sizeof(uint64_t));
            mix(tail);
        }
    };
    mixBytes(job.vectors.data(), job.vectors.size() * sizeof(JobVector));
    mix(job.vectors.size());
    // A picture's dots by what they are read from: its pixels and what places and times them.
    for (const JobPicture& p : job.pictures) {
        const QImage& img = p.raster.toQImage();
        for (int r = 0; r < img.height(); ++r)
            mixBytes(img.constScanLine(r), static_cast<size_t>(img.width()));
        mixBytes(p.powerOf.data(), sizeof p.powerOf);
        for (const PointF2d& q : {p.origin, p.along, p.down, p.start, p.end})
            mixBytes(&q, sizeof q);
        for (const uint64_t w : {uint64_t(p.at), p.dotUs, p.stepUs, p.pendingUs, uint64_t(p.steps), uint64_t(p.dots),
                                 p.totalUs, uint64_t(p.passes), uint64_t(p.shape)})
            mix(w);
        mixBytes(&p.jumpSpeed, sizeof p.jumpSpeed);
        mixBytes(&p.jumpMaxDist, sizeof p.jumpMaxDist);
        mix((uint64_t(uint32_t(p.jumpMinDelay)) << 32) | uint32_t(p.jumpMaxDelay));
        mix(uint64_t(p.grey) | uint64_t(p.dual) << 1 | uint64_t(p.penChanged) << 2 | uint64_t(p.pen) << 8
            | uint64_t(p.source) << 16);
    }
    mix(job.totalUs);
    mix(static_cast<uint64_t>(static_cast<int64_t>(job.parts)));
    mix(job.runDelayUs);
    mix(job.redLight ? 1 : 0);
    return h;
}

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
    std::unique_lock<std::mutex> lock(m_mutex);
    m_simClock += us;
    for (;;) {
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

SdkError SimController::startRun(RunRequest request, uint64_t* runId)
{
    if (!request.job)
        return kErrIllegalParam;
    // A step to a position or back to zero needs to know where its axis stands: this controller
    // counts the positions of its extension axes only.
    for (const JobAxis& axis : request.job->axes)
        if (axisIndexOf(axis.id) < 0)
            return kErrNotSupported;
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
        stopped = !job->forEachStep([&](const JobVector& v) {
            if (!waitSim(stepUs(*job, v)))
                return false;
            applyVector(*job, v);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_executed = ++done;
            return true;
        });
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
        if (job->empty() && job->totalUs == 0)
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
        const int64_t from = a >= 0 ? m_axisPos[a] : 0;
        const int64_t to = job.axisTravel(v, from).to;
        if (a >= 0)
            m_axisPos[a] = static_cast<int>(to);
        if (v.pen == job.zAxisId && job.zMmPerPulse > 0.0) {
            // The focus height follows the Z axis, as it does for a move of its own.
            m_zPosition += static_cast<double>(to - from) * job.zMmPerPulse;
            m_focusDone = false;
        }
        break;
    }
    default:
        break;
    }
}

uint64_t SimController::stepUs(const MarkJob& job, const JobVector& v) const
{
    // A move to a position or back to zero lasts its travel from where the axis stands now.
    if (v.kind != JobKind::AxisMove || !(v.flags & (JobVector::kFlagAxisTo | JobVector::kFlagAxisHome)))
        return v.durUs;
    const int a = axisIndexOf(v.pen);
    std::lock_guard<std::mutex> lock(m_mutex);
    return job.axisTravel(v, a >= 0 ? m_axisPos[a] : 0).us;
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

bool SimController::runActive() const
{
    return locked(m_runActive);
}

bool SimController::busy() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_runActive || m_motionActive;
}

int SimController::markState() const
{
    return locked(m_state);
}

} // namespace sdk::detail
