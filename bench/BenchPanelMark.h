#pragma once

// One Mark as the marking panel makes it, on the simulated controller: the shapes copied on this
// thread, the job built and its estimate made on a worker (the run's time, the job armed for the
// start input; no paths listed), then the run started here and marked to its end. Timed from the
// copy to the controller's state Marking, with the build, the estimate and the start (doMark to
// Marking) apart, and the processor time of both threads on that way (the copy and doMark here,
// the build and the estimate on the worker), which a busy machine changes less than the wall
// clock.

#include "BenchCpuTimer.h"
#include "BenchJobChecksum.h"
#include "mark/Job.h"
#include "mark/MarkRecords.h"
#include "param/DeviceRecords.h"
#include "zurDI/PreparedMark.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurFindDev.h"
#include "zurDI/ZurMsg.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The states the controller reports, and the one device it finds.
class BenchStates : public ZurMsg {
public:
    void devAttach(const DevPar& dev) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_dev = dev;
        m_attached = true;
        m_cv.notify_all();
    }
    void devMarkState(const DevPar&, int state, int, const char*) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_states.push_back(state);
        if (state == MarkStateMarking)
            m_marking = std::chrono::steady_clock::now();
        m_cv.notify_all();
    }
    bool waitAttached(DevPar& dev)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const bool ok = m_cv.wait_for(lock, std::chrono::seconds(20), [this] { return m_attached; });
        dev = m_dev;
        return ok;
    }
    size_t mark()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_states.size();
    }
    // Waits for `state` reported after `from`; the time the last Marking came.
    bool waitState(size_t from, int state, std::chrono::steady_clock::time_point* marking = nullptr)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const bool ok = m_cv.wait_for(lock, std::chrono::minutes(10), [&] {
            return std::find(m_states.begin() + static_cast<long>(from), m_states.end(), state) != m_states.end();
        });
        if (marking)
            *marking = m_marking;
        return ok;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<int> m_states;
    std::chrono::steady_clock::time_point m_marking;
    DevPar m_dev;
    bool m_attached = false;
};

// Finds and opens the simulated controller; null (and a line on stderr) when it does not open.
inline std::shared_ptr<ZurDev> openBenchDevice(BenchStates& states)
{
    DevPar found;
    if (!ZurFindDev::instance()->init(CommUsb, true, true) || !states.waitAttached(found)
        || ZurDevMgr::instance()->init(found, BOARD_TYPE_1000, nullptr) != kErrSuccess) {
        std::fprintf(stderr, "the simulated controller did not open\n");
        return nullptr;
    }
    return ZurDevMgr::instance()->getCurrentDev();
}

struct PanelMark {
    bool ok = false;
    double totalMs = 0; // the copy to Marking
    double copyMs = 0, buildMs = 0, estimateMs = 0, startMs = 0;
    double cpuMs = 0; // both threads
    double buildCpuMs = 0; // the worker's build alone
    size_t vectors = 0, dots = 0;
    uint64_t checksum = 0;
};

inline double benchMsBetween(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Marks `doc` once as the panel does and waits for the run's end; the copy is let go afterwards,
// as the panel lets it go once the run is over.
inline PanelMark panelMark(ZurClientProcess& client, const std::shared_ptr<ZurDev>& dev, BenchStates& states,
                           const ZurMarkCtrlData& ctrl, const ZurDocPtr& doc)
{
    using Clock = std::chrono::steady_clock;
    PanelMark out;
    const auto t0 = Clock::now();
    BenchCpuTimer cpu;
    auto prepared = std::make_unique<PreparedMark>(ctrl, doc);
    out.copyMs = benchMsBetween(t0, Clock::now());
    double workerCpuMs = 0;
    MarkStateData estimate;
    SdkError simulated = kErrSuccess;
    std::thread worker([&] {
        const BenchCpuTimer workerCpu;
        const auto b = Clock::now();
        prepared->build();
        out.buildMs = benchMsBetween(b, Clock::now());
        out.buildCpuMs = workerCpu.ms();
        const auto e = Clock::now();
        simulated = client.doSimulateMark(*prepared, estimate);
        out.estimateMs = benchMsBetween(e, Clock::now());
        workerCpuMs = workerCpu.ms();
    });
    worker.join();
    const size_t from = states.mark();
    const auto started = Clock::now();
    const SdkError e = client.doMark(dev, *prepared);
    out.cpuMs = cpu.ms() + workerCpuMs;
    Clock::time_point marking;
    if (e != kErrSuccess || simulated != kErrSuccess || !states.waitState(from, MarkStateMarking, &marking)
        || !states.waitState(from, MarkStateReady)) {
        std::fprintf(stderr, "the run did not start and end (0x%x, 0x%x)\n", unsigned(e), unsigned(simulated));
        return out;
    }
    out.totalMs = benchMsBetween(t0, marking);
    out.startMs = benchMsBetween(started, marking);
    out.vectors = prepared->job().steps();
    out.dots = prepared->job().count(JobKind::Dot);
    out.checksum = jobChecksum(prepared->job());
    out.ok = true;
    return out;
}
