// What a user waits for after an edit of a large canvas in the real main window (object list,
// panels and every listener connected): each step is the command as the window dispatches it, then
// everything it set going, timed together until the program is idle again: the events it posted,
// the repaints, timers and animations (a panel's slide) up to the last of them. Idle is a stretch
// of 100 ms in which nothing but the ticks of repeating timers reached any object; the step's cost
// is the processor time of the GUI thread spent on the command and on each event it set going, up
// to the next tick of a repeating timer: the ticks themselves and what follows them until other
// work comes (the idle program's hover polls, and the bench's own looks for idleness, which wake
// the event loop a hundred times a second) are not counted, nor time the thread waits for a
// processor, so a busy machine leaves the figures alone. Canvases of N plain and N
// hatched rectangles of the scale document, for a small and a large N, each in a tab of its own
// (the program's style sheet applied),
// fitted whole into the view; the canvases take turns step by step (alternating rounds), medians of
// the processor time of the GUI thread (and of the elapsed time). Steps: delete one, nudge one,
// the undo and redo of each, a move of everything and its undo, select-all after each of these
// (and once more, selecting all again), the selection of one object and its deselection (the
// property panel slides in and out), and 100 single removals one after another. The last line
// is the worst ratio between the large and the small size over the steps of one object: 1 when
// their cost does not depend on the document's size.
//
// Run by hand (offscreen):
//   bench/bench_edit_latency [sizes, default 1000,100000] [rounds, default 5] [removals, default 100]
//                            [perf control fifo[,ack fifo] [steps to record, default "select all"]]
// With perf's control fifos (perf record -D -1 --control=fifo:CTL,ACK ...), perf records only the
// steps whose name contains the given text, everything they set going included; the deselection
// before each select-all (not timed otherwise) is a step then, "deselect".
// With BENCH_INSTANT_SLIDE=1 in the environment the window's panels slide in 1 ms, so that the
// steps show what the listeners of a selection cost without the slide's frames.
#include "BenchApp.h"
#include "BenchCpuTimer.h"
#include "BenchScaleDoc.h"
#include "canvas/scene/DocScene.h"
#include "core/context/MainActionId.h"
#include "core/utils/Theme.h"
#include "shell/CApp.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QPropertyAnimation>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct Sample {
    std::vector<double> cpu, ms;
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Counts what reaches any object of the GUI thread but the ticks of repeating timers (a hover
// watch, a status poll, the bench's own watch for idleness): a running animation ticks its driver,
// which is no repeating QTimer. It also sorts the GUI thread's processor time: from a tick to the
// next other event the thread does what the idle program does, from any other event (or a step's
// command, see startWork) to the next tick it works for the step.
class ActivityCounter : public QObject {
public:
    ActivityCounter() { QCoreApplication::instance()->installEventFilter(this); }
    quint64 count() const { return m_count; }
    // The command about to run outside any event is work.
    void startWork() { switchTo(false); }
    // The processor time spent on work and on the ticks so far, in ms.
    double workMs() const { return m_workMs + (m_idle ? 0.0 : BenchCpuTimer::now() - m_since); }
    double idleMs() const { return m_idleMs + (m_idle ? BenchCpuTimer::now() - m_since : 0.0); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer) {
            const auto* timer = qobject_cast<const QTimer*>(watched);
            if (timer && !timer->isSingleShot()) {
                switchTo(true);
                return false;
            }
        }
        switchTo(false);
        ++m_count;
        return false;
    }

private:
    // The clock is read only when the kind of work changes: a step's hundreds of events cost no
    // reading each.
    void switchTo(bool idle)
    {
        if (idle == m_idle)
            return;
        const double now = BenchCpuTimer::now();
        (m_idle ? m_idleMs : m_workMs) += now - m_since;
        m_since = now;
        m_idle = idle;
    }

    quint64 m_count = 0;
    bool m_idle = true;
    double m_since = BenchCpuTimer::now();
    double m_workMs = 0.0, m_idleMs = 0.0;
};

ActivityCounter* g_activity = nullptr;

// Elapsed time at the end of a step.
struct StepEnd {
    qint64 ns = 0;
};

// How often the watch for idleness looks: each look wakes the event loop, and what that costs is
// the bench's, not the program's (a tick of a repeating timer, not counted as work).
constexpr int kCheckMs = 10;

// Runs the event loop until the program is idle (nothing but repeating timers for kQuietMs) and
// tells when the last thing before that was done.
StepEnd settle(const QElapsedTimer& clock)
{
    constexpr qint64 kQuietNs = 100 * 1000 * 1000;
    constexpr qint64 kLongestNs = qint64(10) * 1000 * 1000 * 1000;
    StepEnd end {clock.nsecsElapsed()};
    quint64 seen = g_activity->count();
    QEventLoop loop;
    QTimer check;
    check.setInterval(kCheckMs);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        const quint64 now = g_activity->count();
        // The check's own timer ticks are not counted; anything else since the last check is.
        if (now != seen) {
            seen = now;
            end = StepEnd {clock.nsecsElapsed()};
        } else if (clock.nsecsElapsed() - end.ns >= kQuietNs) {
            loop.quit();
        }
        if (clock.nsecsElapsed() - end.ns >= kLongestNs)
            loop.quit();
    });
    check.start();
    QCoreApplication::processEvents();
    loop.exec();
    return end;
}

void settle()
{
    QElapsedTimer clock;
    clock.start();
    settle(clock);
}

struct Canvas {
    int count = 0;
    bool fill = false;
    DocSceneHandle scene;
    QString uuid;
    std::map<std::string, Sample> samples;
    double removalsCpu = 0.0, removalsMs = 0.0;
    std::vector<double> removalCpu;

    std::string name() const { return std::to_string(count) + (fill ? " hatched" : " plain"); }
};

int act(MainActionId id)
{
    return static_cast<int>(id);
}

// Turns perf's recording on and off through its control fifo, waiting for its acknowledgement when
// an ack fifo is given, so that each recorded step is recorded whole and nothing else is.
class PerfControl {
public:
    PerfControl(const QString& fifos, QString steps)
        : m_steps(std::move(steps))
    {
        const QStringList paths = fifos.split(QLatin1Char(','));
        if (!paths.value(0).isEmpty() && (m_ctl = ::open(QFile::encodeName(paths.value(0)).constData(), O_WRONLY)) < 0)
            std::printf("cannot open perf's control fifo %s\n", qPrintable(paths.value(0)));
        if (!paths.value(1).isEmpty() && (m_ack = ::open(QFile::encodeName(paths.value(1)).constData(), O_RDONLY)) < 0)
            std::printf("cannot open perf's ack fifo %s\n", qPrintable(paths.value(1)));
    }
    ~PerfControl()
    {
        if (m_ctl >= 0)
            ::close(m_ctl);
        if (m_ack >= 0)
            ::close(m_ack);
    }
    PerfControl(const PerfControl&) = delete;
    PerfControl& operator=(const PerfControl&) = delete;
    bool active() const { return m_ctl >= 0; }
    bool records(const char* step) const { return active() && QString::fromLatin1(step).contains(m_steps); }
    void enable(bool on)
    {
        const std::string command = on ? "enable\n" : "disable\n";
        if (::write(m_ctl, command.data(), command.size()) != static_cast<ssize_t>(command.size()))
            std::printf("perf's control fifo refused a command\n");
        char reply[16];
        if (m_ack >= 0 && ::read(m_ack, reply, sizeof reply) <= 0)
            std::printf("perf did not acknowledge a command\n");
    }

private:
    int m_ctl = -1, m_ack = -1;
    QString m_steps;
};

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folders;
    startBenchApplication(folders, argc, argv);
    const std::vector<int> sizes = benchSizes(argc, argv, "1000,100000", 1);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int removals = argc > 3 ? std::max(0, std::atoi(argv[3])) : 100;
    PerfControl perf(QString::fromLocal8Bit(argc > 4 ? argv[4] : ""),
                     QString::fromLocal8Bit(argc > 5 ? argv[5] : "select all"));

    // The program's style sheet, as at start-up: what the panels draw depends on it.
    qApp->setStyleSheet(ostrivane::Style_LoadQss(ostrivane::Theme_QssPath(QStringLiteral("main.qss"))));
    ActivityCounter activity;
    g_activity = &activity;
    MainWindow* window = showBenchMainWindow();
    settle();
    DocViewDock* dock = window->docViewDock();
    if (qEnvironmentVariableIntValue("BENCH_INSTANT_SLIDE") != 0) {
        for (QPropertyAnimation* slide : dock->findChildren<QPropertyAnimation*>())
            slide->setDuration(1);
        std::printf("panels slide in 1 ms (BENCH_INSTANT_SLIDE)\n");
    }

    std::vector<Canvas> canvases;
    for (const int count : sizes) {
        for (const bool fill : {false, true}) {
            if (!dock->openDoc(QString(), false)) {
                std::printf("no document window\n");
                return 1;
            }
            Canvas c;
            c.count = count;
            c.fill = fill;
            c.scene = dock->currentDoc();
            c.uuid = QString::fromStdString(c.scene->uuid());
            c.scene->doc()->addShape(scaleRects(count, fill));
            settle();
            dock->onMainAct(act(MainActionId::ViewAll));
            settle();
            canvases.push_back(c);
        }
    }
    std::printf("rectangles of the scale document in the main window, medians of %d rounds\n", rounds);
    settle();
    QElapsedTimer whole;
    whole.start();
    const double idleBefore = activity.idleMs();

    // A command and all it sets going: the processor time of its work, and the elapsed time up to
    // the last thing it set going.
    const auto measure = [&activity](const std::function<void()>& run) {
        QElapsedTimer t;
        activity.startWork();
        const double work = activity.workMs();
        t.start();
        run();
        const StepEnd end = settle(t);
        return std::make_pair(activity.workMs() - work, static_cast<double>(end.ns) / 1e6);
    };
    const auto timed = [&perf, &measure](Canvas& c, const char* step, const std::function<void()>& run) {
        const bool record = perf.records(step);
        if (record)
            perf.enable(true);
        const auto [cpu, ms] = measure(run);
        if (record)
            perf.enable(false);
        Sample& s = c.samples[step];
        s.cpu.push_back(cpu);
        s.ms.push_back(ms);
    };
    const auto selectMiddle = [](Canvas& c) {
        const ZurDocPtr doc = c.scene->doc();
        doc->selectShape(ShapeList {doc->shapeAt(doc->shapeCount() / 2)});
    };
    const auto deselect = [&](Canvas& c) {
        const auto run = [&c] { c.scene->doc()->selectShape(ShapeList()); };
        if (perf.active()) {
            timed(c, "deselect", run);
            return;
        }
        run();
        settle();
    };

    const std::vector<std::string> single = {"select one",  "deselect one", "delete one", "undo delete",
                                             "redo delete", "nudge one",    "undo nudge", "redo nudge"};
    std::vector<std::string> order = {"nothing (idle)",
                                      "select one",
                                      "deselect one",
                                      "delete one",
                                      "undo delete",
                                      "redo delete",
                                      "select all after a delete",
                                      "nudge one",
                                      "undo nudge",
                                      "redo nudge",
                                      "select all after a redo",
                                      "move all",
                                      "undo move all",
                                      "select all after move and undo",
                                      "select all again"};
    if (perf.active())
        order.push_back("deselect");
    for (int r = 0; r < rounds; ++r) {
        for (Canvas& c : canvases) {
            dock->selectDoc(c.uuid);
            settle();
            timed(c, "nothing (idle)", [] {});
            // One object picked and let go: the property panel slides in and out.
            timed(c, "select one", [&] { selectMiddle(c); });
            timed(c, "deselect one", [&] { c.scene->doc()->selectShape(ShapeList()); });
            selectMiddle(c);
            settle();
            timed(c, "delete one", [&] { dock->onMainAct(act(MainActionId::RemoveSelection)); });
            timed(c, "undo delete", [&] { dock->onMainAct(act(MainActionId::Undo)); });
            timed(c, "redo delete", [&] { dock->onMainAct(act(MainActionId::Redo)); });
            deselect(c);
            timed(c, "select all after a delete", [&] { dock->onMainAct(act(MainActionId::SelectAll)); });
            selectMiddle(c);
            settle();
            timed(c, "nudge one", [&] { dock->onMainAct(act(MainActionId::KeyMoveRight)); });
            timed(c, "undo nudge", [&] { dock->onMainAct(act(MainActionId::Undo)); });
            timed(c, "redo nudge", [&] { dock->onMainAct(act(MainActionId::Redo)); });
            deselect(c);
            timed(c, "select all after a redo", [&] { dock->onMainAct(act(MainActionId::SelectAll)); });
            dock->onMainAct(act(MainActionId::SelectAll));
            settle();
            timed(c, "move all", [&] { dock->onMainAct(act(MainActionId::KeyMoveRight)); });
            timed(c, "undo move all", [&] { dock->onMainAct(act(MainActionId::Undo)); });
            deselect(c);
            timed(c, "select all after move and undo", [&] { dock->onMainAct(act(MainActionId::SelectAll)); });
            deselect(c);
            timed(c, "select all again", [&] { dock->onMainAct(act(MainActionId::SelectAll)); });
            deselect(c);
        }
    }
    // Removals one after another, each with all it sets going (the selection is not timed).
    for (Canvas& c : canvases) {
        dock->selectDoc(c.uuid);
        settle();
        for (int i = 0; i < removals; ++i) {
            selectMiddle(c);
            settle();
            const auto [cpu, ms] = measure([&] { dock->onMainAct(act(MainActionId::RemoveSelection)); });
            c.removalCpu.push_back(cpu);
            c.removalsCpu += cpu;
            c.removalsMs += ms;
        }
    }
    std::printf("not counted: the ticks of repeating timers (hover polls, the bench's watch), %.1f ms of "
                "processor time a second\n",
                (activity.idleMs() - idleBefore) / std::max(1e-3, static_cast<double>(whole.nsecsElapsed()) / 1e9));

    std::printf("%-32s", "step (processor ms / elapsed ms)");
    for (const Canvas& c : canvases)
        std::printf(" %20s", c.name().c_str());
    std::printf("\n");
    for (const std::string& step : order) {
        std::printf("%-32s", step.c_str());
        for (Canvas& c : canvases)
            std::printf("   %8.2f / %8.2f", median(c.samples[step].cpu), median(c.samples[step].ms));
        std::printf("\n");
    }
    if (removals > 0) {
        std::printf("%-32s", "one of the removals (median)");
        for (const Canvas& c : canvases)
            std::printf("   %8.2f           ", median(c.removalCpu));
        std::printf("\n%-32s", "all removals (s)");
        for (const Canvas& c : canvases)
            std::printf("   %8.2f / %8.2f", c.removalsCpu / 1e3, c.removalsMs / 1e3);
        std::printf("\n");
    }
    // The steps of one object: the large size against the small one, plain with plain and hatched
    // with hatched.
    double worst = 0.0;
    std::string worstStep;
    const Canvas* small[2] = {nullptr, nullptr};
    const Canvas* large[2] = {nullptr, nullptr};
    for (const Canvas& c : canvases) {
        const Canvas*& s = small[c.fill ? 1 : 0];
        const Canvas*& l = large[c.fill ? 1 : 0];
        if (!s || c.count < s->count)
            s = &c;
        if (!l || c.count > l->count)
            l = &c;
    }
    for (int k = 0; k < 2; ++k) {
        if (!small[k] || small[k] == large[k])
            continue;
        const auto consider = [&](const std::string& step, double a, double b) {
            const double ratio = b / std::max(a, 1e-3);
            if (ratio > worst) {
                worst = ratio;
                worstStep = step + (k ? " hatched" : " plain");
            }
        };
        for (const std::string& step : single)
            consider(step, median(small[k]->samples.at(step).cpu), median(large[k]->samples.at(step).cpu));
        if (removals > 0)
            consider("one of the removals", median(small[k]->removalCpu), median(large[k]->removalCpu));
    }
    std::printf("(worst: %s)\n", worstStep.c_str());
    std::printf("worst 100k/1k ratio: %.2f\n", worst);
    return 0;
}
