// UnGroup of one large group in the real main window (object list, panels and every listener
// connected), as after the import of a drawing that arrives as one group: N rectangles of the
// scale document grouped, the group selected, then UnGroup pressed as the window dispatches it,
// with the events it posted and the repaint it caused, until no group is left (the group selected
// again before each further press). Then Undo and Redo of the last press. Reports the presses
// needed, the processor time of the GUI thread (and the elapsed time) of all presses, of Undo and
// Redo, and the processor time per member: about constant when the cost grows linearly.
//
// Run by hand (offscreen):
//   bench/bench_ungroup [sizes, default 2250,7500,22500] [rounds, default 3]
#include "BenchApp.h"
#include "BenchCpuTimer.h"
#include "BenchScaleDoc.h"
#include "canvas/scene/DocScene.h"
#include "core/context/MainActionId.h"
#include "shell/CApp.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurDoc.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The events the step posted (the object list's, the panels') and the repaint they lead to.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int act(MainActionId id)
{
    return static_cast<int>(id);
}

ShapeList groupsOf(const ZurDocPtr& doc)
{
    ShapeList groups;
    for (const ShapePtr& s : doc->getShapeList())
        if (s->type() == kShapeGroup)
            groups.push_back(s);
    return groups;
}

struct Timing {
    double cpu = 0.0, ms = 0.0;
};

Timing timed(const std::function<void()>& run)
{
    QElapsedTimer t;
    const double cpu = BenchCpuTimer::now();
    t.start();
    run();
    settle();
    return {BenchCpuTimer::now() - cpu, static_cast<double>(t.nsecsElapsed()) / 1e6};
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folders;
    startBenchApplication(folders, argc, argv);
    const std::vector<int> sizes = benchSizes(argc, argv, "2250,7500,22500", 2);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    MainWindow* window = showBenchMainWindow();
    settle();
    DocViewDock* dock = window->docViewDock();
    // A document closed after its round is not saved.
    DialogAnswerHook::setForTests([](const BoxRequest&) { return int(CMessageBox::No); });

    std::printf("UnGroup of one group of N rectangles in the main window, medians of %d rounds\n", rounds);
    std::printf("%8s %8s %10s %20s %20s %20s %10s\n", "members", "presses", "shapes", "UnGroup (cpu/ms)",
                "Undo (cpu/ms)", "Redo (cpu/ms)", "us/member");
    for (const int count : sizes) {
        std::vector<double> presses, shapes, ungroupCpu, ungroupMs, undoCpu, undoMs, redoCpu, redoMs;
        for (int r = 0; r < rounds; ++r) {
            if (!dock->openDoc(QString(), false)) {
                std::printf("no document window\n");
                return 1;
            }
            const DocSceneHandle scene = dock->currentDoc();
            const ZurDocPtr doc = scene->doc();
            const ShapeList members = scaleRects(count, false);
            doc->addShape(members);
            ShapePtr group;
            if (doc->createShapeGroup(members, group) != kErrSuccess || !group) {
                std::printf("the rectangles do not group\n");
                return 1;
            }
            settle();
            dock->onMainAct(act(MainActionId::ViewAll));
            settle();

            int pressed = 0;
            Timing all;
            for (ShapeList groups = groupsOf(doc); !groups.empty() && pressed < 1000; groups = groupsOf(doc)) {
                doc->selectShape(groups);
                settle();
                const Timing t = timed([&] { dock->onMainAct(act(MainActionId::UnGroup)); });
                all.cpu += t.cpu;
                all.ms += t.ms;
                ++pressed;
            }
            presses.push_back(pressed);
            shapes.push_back(static_cast<double>(doc->shapeCount()));
            ungroupCpu.push_back(all.cpu);
            ungroupMs.push_back(all.ms);
            const Timing undo = timed([&] { dock->onMainAct(act(MainActionId::Undo)); });
            undoCpu.push_back(undo.cpu);
            undoMs.push_back(undo.ms);
            const Timing redo = timed([&] { dock->onMainAct(act(MainActionId::Redo)); });
            redoCpu.push_back(redo.cpu);
            redoMs.push_back(redo.ms);
            dock->closeDoc(QString::fromStdString(scene->uuid()));
            settle();
        }
        std::printf("%8d %8.0f %10.0f %10.1f/%-9.1f %10.1f/%-9.1f %10.1f/%-9.1f %10.1f\n", count, median(presses),
                    median(shapes), median(ungroupCpu), median(ungroupMs), median(undoCpu), median(undoMs),
                    median(redoCpu), median(redoMs), 1000.0 * median(ungroupCpu) / count);
    }
    return 0;
}
