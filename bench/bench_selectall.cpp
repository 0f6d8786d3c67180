// Select-all on a large document in the real main window: what the window does on every change of
// the selection besides the scene itself, the command enable states (MainWindow::updateActionStates)
// and the edit strip's refresh (TopEditTool::updateObj: fields, then enable rules), timed each and
// together, and the whole select-all command with every listener for context; then a nudge and a
// Delete of one selected shape with every listener (the object list among them).
//
// Run by hand (offscreen):
//   bench/bench_selectall [shapes, default 10000] [runs, default 9]
#include "BenchApp.h"
#include "canvas/scene/DocScene.h"
#include "panels/editstrip/TopEditTool.h"
#include "shape/Entities.h"
#include "shell/CApp.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "zurDI/ZurDoc.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

double msSince(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

ShapeList makeRects(int count)
{
    const int columns = 100;
    ShapeList list;
    list.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto r = std::make_shared<RectangleEntity>("r");
        r->changeWidth(4);
        r->changeHeight(3);
        r->translate((i % columns) * 5.0 - 250, (i / columns) * 5.0 - 250);
        list.push_back(r);
    }
    return list;
}

struct Series {
    const char* name;
    std::vector<double> ms;
};

void report(const Series& s)
{
    std::vector<double> v = s.ms;
    std::sort(v.begin(), v.end());
    std::printf("%-44s median %8.2f ms   worst %8.2f ms   best %8.2f ms\n", s.name, v[v.size() / 2], v.back(),
                v.front());
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folders;
    startBenchApplication(folders, argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;

    MainWindow* window = showBenchMainWindow();
    QCoreApplication::processEvents();
    TopEditTool* strip = window->topEditTool();
    DocViewDock* dock = window->docViewDock();
    if (!strip || !dock->openDoc(QString(), false)) {
        std::printf("no document window\n");
        return 1;
    }
    DocSceneHandle scene = dock->currentDoc();
    scene->doc()->addShape(makeRects(count));
    QCoreApplication::processEvents();
    std::printf("%d rectangles on the canvas of the main window, %d runs\n", count, runs);

    Series command {"select-all command (scene and all listeners)", {}};
    Series actions {"action states", {}};
    Series refresh {"strip refresh", {}};
    Series both {"action states + strip refresh", {}};
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        scene->doc()->selectShape(ShapeList());
        QCoreApplication::processEvents();
        t.start();
        dock->onMainAct(41);
        command.ms.push_back(msSince(t));
        if (int(scene->selectedObjects(false).size()) != count) {
            std::printf("select-all selected %d\n", int(scene->selectedObjects(false).size()));
            return 1;
        }
        t.restart();
        window->updateActionStates();
        actions.ms.push_back(msSince(t));
        t.restart();
        strip->updateObj();
        refresh.ms.push_back(msSince(t));
        t.restart();
        window->updateActionStates();
        strip->updateObj();
        both.ms.push_back(msSince(t));
        QCoreApplication::processEvents();
    }
    // One selected shape in the middle nudged by an arrow key, then deleted, with the object list
    // and every other listener of the window: what one edit costs at this size.
    Series nudge {"nudge one (scene and all listeners)", {}};
    Series remove {"delete one (scene and all listeners)", {}};
    for (int i = 0; i < runs; ++i) {
        const ShapePtr chosen = scene->doc()->shapeAt(scene->doc()->shapeCount() / 2);
        scene->doc()->selectShape(ShapeList {chosen});
        QCoreApplication::processEvents();
        t.restart();
        scene->moveSelectedBy(0.1f, 0.0f);
        nudge.ms.push_back(msSince(t));
        QCoreApplication::processEvents();
        t.restart();
        scene->removeSelectedObjects();
        remove.ms.push_back(msSince(t));
        QCoreApplication::processEvents();
    }
    for (const Series* s : {&command, &actions, &refresh, &both, &nudge, &remove})
        report(*s);
    const auto field = [strip](const char* name) { return strip->findChild<QLineEdit*>(QLatin1String(name))->text(); };
    std::printf("strip shows W %s H %s\n", qPrintable(field("ledtWidth")), qPrintable(field("ledtHeight")));
    return 0;
}
