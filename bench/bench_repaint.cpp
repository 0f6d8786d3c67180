// The canvas at scale, repaint side: N rectangles of the scale document (plain or hatched) loaded
// onto a canvas, then the view's repaint of everything seen whole, select-all (the scene given a
// copy of its object list, and the select-all command itself) and the repaint after it, a move of
// everything and the repaint after it, and closing the canvas (the scene destroyed); medians of
// several runs. With a phase name as the last argument only that phase runs, many times (for a
// profiler).
//
// Run by hand: bench/bench_repaint [N, default 100000] [fill 0/1] [runs, default 7] [phase: paint,
// select, move, load, close]
#include "BenchApp.h"
#include "BenchCpuTimer.h"
#include "BenchScaleDoc.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "shell/CApp.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurDocMgr.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Prints the medians of the elapsed and the processor time of `n` runs of `step`, each after
// `before` (not timed).
void runs(const char* what, int n, const std::function<void()>& before, const std::function<void()>& step)
{
    std::vector<double> ms, cpu;
    QElapsedTimer t;
    for (int i = 0; i < n; ++i) {
        if (before)
            before();
        const double c = BenchCpuTimer::now();
        t.restart();
        step();
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        cpu.push_back(BenchCpuTimer::now() - c);
    }
    std::printf("%-32s %8.1f ms  (processor %8.1f ms)\n", what, median(ms), median(cpu));
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folders;
    startBenchApplication(folders, argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const bool fill = argc > 2 && std::atoi(argv[2]) != 0;
    const int n = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
    const char* phase = argc > 4 ? argv[4] : "";
    const bool only = *phase != 0;
    std::printf("%d rectangles, %s, medians of %d\n", count, fill ? "hatched" : "plain", n);

    ZurDocPtr doc = ZurDocMgr::instance()->createDoc(L"bench");
    DocView view(nullptr, false);
    view.resize(1200, 900);
    view.show(); // as in the window: the document is read onto a canvas already shown
    std::vector<double> loads, loadsCpu, closes, closesCpu;
    std::unique_ptr<DocScene> scene;
    // Closing: the canvas of every object taken from the view and destroyed.
    const auto close = [&] {
        const bool timed = scene != nullptr;
        // As in the window, the event loop has run since the load (Qt's polish of new items is
        // queued; unpolished, each removal would search all of them).
        QCoreApplication::processEvents();
        QElapsedTimer t;
        const double c = BenchCpuTimer::now();
        t.start();
        view.setScene(nullptr);
        scene.reset();
        if (timed) {
            closes.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
            closesCpu.push_back(BenchCpuTimer::now() - c);
        }
    };
    const bool closing = !only || !std::strcmp(phase, "close");
    const bool loading = !only || !std::strcmp(phase, "load");
    // Loading: the shapes added to an empty document shown on a canvas (the scene reads them all).
    for (int i = 0; i < (only && !loading && !closing ? 1 : (only ? n : std::min(n, 3))); ++i) {
        close();
        doc = ZurDocMgr::instance()->createDoc(L"bench");
        ShapeList shapes = scaleRects(count, fill);
        scene = std::make_unique<DocScene>(doc, &view);
        view.setScene(scene.get());
        QElapsedTimer t;
        const double c = BenchCpuTimer::now();
        t.start();
        doc->addShape(shapes);
        scene->syncFromDoc(ObjectList());
        loads.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        loadsCpu.push_back(BenchCpuTimer::now() - c);
    }
    if (loading)
        std::printf("%-32s %8.1f ms  (processor %8.1f ms)\n", "load onto the canvas", median(loads), median(loadsCpu));
    // The whole document seen (a small one fills the view, its shapes drawn in full).
    view.fitInView(QRectF(-805, -805, 5.0 * std::min(count, 316) + 10, 5.0 * (count / 316 + 2) + 10),
                   Qt::KeepAspectRatio);
    const auto paintView = [&] { (void)view.viewport()->grab(); };
    paintView();

    const auto deselect = [&] { scene->setSelection(ObjectList(), true); };
    const auto selectAll = [&] { scene->setSelection(scene->objects(), true); };
    const auto reselect = [&] {
        deselect();
        selectAll();
    };
    const auto move = [&] { scene->moveSelectedBy(1.0f, 1.0f); };
    if (!only || !std::strcmp(phase, "paint"))
        runs("repaint", n, nullptr, paintView);
    if (!only || !std::strcmp(phase, "select")) {
        runs("select all", n, deselect, selectAll);
        runs("select all (command)", n, deselect, [&] { scene->selectAll(); });
        runs("repaint after select all", n, reselect, paintView);
    }
    if (!only || !std::strcmp(phase, "move")) {
        selectAll();
        runs("move all", n, nullptr, move);
        runs("repaint after a move", n, move, paintView);
    }
    if (argc > 5)
        view.viewport()->grab().save(QString::fromLocal8Bit(argv[5]));
    close();
    if (closing)
        std::printf("%-32s %8.1f ms  (processor %8.1f ms)\n", "close the canvas", median(closes), median(closesCpu));
    ZurClientProcess::destroyAll();
    return 0;
}
