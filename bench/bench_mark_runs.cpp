// From Mark to the start of the run on the simulated controller, and the memory still in use after
// each Mark. Run by hand: bench_mark_runs [hatched rectangles, comma-separated] [marks]
// (10000,100000 and 6 unless given). Each document is marked `marks` times unchanged, as the
// marking panel does it: the shapes copied on this thread, the job built and its estimate (its
// time, the job armed for the start input) made on a worker, then the run started here. The
// time is from the copy to the controller's state Marking; the build, the estimate and the start
// (doMark to Marking) are given apart, and the processor time of the two threads on that way (the
// copy and doMark here, the build and the estimate on the worker), which a busy machine changes
// less than the wall clock. Every run marks to its end at time scale 0 (the simulated
// times stay exact, no real time is waited). After each Mark, once the run is over and its copy
// let go: the heap in use (malloc's count, live blocks and mapped ones) and the resident set. At
// the end the document is closed and both are read again.

#include "BenchCpuTimer.h"
#include "BenchMemory.h"
#include "BenchScaleDoc.h"
#include "mark/Job.h"
#include "mark/MarkRecords.h"
#include "param/DeviceRecords.h"
#include "zurDI/PreparedMark.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurFindDev.h"
#include "zurDI/ZurMsg.h"
#include "zurDI/ZurSim.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The states the controller reports, and the one device it finds.
class States : public ZurMsg {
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

ZurDocPtr hatchedDoc(int count)
{
    auto doc = std::make_shared<ZurDoc>();
    doc->addShape(scaleRects(count, true));
    ZurPenArray pens;
    for (ZurPenParam& p : pens)
        p.runSpeed = 1000.0f;
    doc->setZurPenArray(pens);
    return doc;
}

double msSince(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

double msBetween(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Memory still in use: the heap's live blocks and its mapped ones (MiB), and the resident set.
double heapMiB()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / 1048576.0;
}

double residentMiB()
{
    return double(statusKb("VmRSS:")) / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folders;
    qputenv("QUORIX_DATA_DIR", folders.path().toLocal8Bit() + "/data");
    qputenv("QUORIX_CONFIG_DIR", folders.path().toLocal8Bit() + "/data/config");
    QCoreApplication app(argc, argv);
    std::vector<int> sizes;
    for (const QString& s : QString::fromLocal8Bit(argc > 1 ? argv[1] : "10000,100000").split(QLatin1Char(',')))
        sizes.push_back(std::max(1, s.toInt()));
    const int marks = argc > 2 ? std::max(2, std::atoi(argv[2])) : 6;

    States states;
    const std::shared_ptr<ZurClientProcess> client = ZurClientProcess::createClient(&states);
    ZurSim::instance()->setTimeScale(0.0);
    DevPar found;
    if (!ZurFindDev::instance()->init(CommUsb, true, true) || !states.waitAttached(found)
        || ZurDevMgr::instance()->init(found, BOARD_TYPE_1000, nullptr) != kErrSuccess) {
        std::fprintf(stderr, "the simulated controller did not open\n");
        return 1;
    }
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    std::printf("start: heap %.1f MiB, resident %.1f MiB\n", heapMiB(), residentMiB());

    const ZurMarkCtrlData ctrl;
    for (const int count : sizes) {
        ZurDocPtr doc = hatchedDoc(count);
        std::printf("%d hatched rectangles: heap %.1f MiB, resident %.1f MiB with the document\n", count, heapMiB(),
                    residentMiB());
        for (int m = 1; m <= marks; ++m) {
            const auto t0 = std::chrono::steady_clock::now();
            BenchCpuTimer cpu;
            auto prepared = std::make_unique<PreparedMark>(ctrl, doc);
            double buildMs = 0, estimateMs = 0, workerCpuMs = 0;
            MarkStateData estimate;
            SdkError simulated = kErrSuccess;
            std::thread worker([&] {
                const BenchCpuTimer workerCpu;
                const auto b = std::chrono::steady_clock::now();
                prepared->build();
                buildMs = msSince(b);
                const auto e = std::chrono::steady_clock::now();
                simulated = client->doSimulateMark(*prepared, estimate);
                estimateMs = msSince(e);
                workerCpuMs = workerCpu.ms();
            });
            worker.join();
            const size_t from = states.mark();
            const auto started = std::chrono::steady_clock::now();
            const SdkError e = client->doMark(dev, *prepared);
            const double cpuMs = cpu.ms() + workerCpuMs;
            std::chrono::steady_clock::time_point marking;
            if (e != kErrSuccess || simulated != kErrSuccess || !states.waitState(from, MarkStateMarking, &marking)
                || !states.waitState(from, MarkStateReady)) {
                std::fprintf(stderr, "mark %d: the run did not start and end (0x%x, 0x%x)\n", m, unsigned(e),
                             unsigned(simulated));
                return 1;
            }
            const size_t vectors = prepared->job().vectors.size();
            prepared.reset(); // as the panel lets its copy go once the run is over
            std::printf("%d hatched, mark %d: %.0f ms Mark to Marking (build %.0f, estimate %.0f, doMark to "
                        "Marking %.0f; processor %.0f ms; %zu vectors); after it heap %.1f MiB, resident %.1f MiB\n",
                        count, m, msBetween(t0, marking), buildMs, estimateMs, msBetween(started, marking), cpuMs,
                        vectors, heapMiB(), residentMiB());
            std::fflush(stdout);
        }
        doc.reset();
        std::printf("%d hatched rectangles closed: heap %.1f MiB, resident %.1f MiB\n", count, heapMiB(),
                    residentMiB());
    }
    ZurClientProcess::destroyAll();
    return 0;
}
