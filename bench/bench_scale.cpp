// Large documents: N rectangles (4 x 3 mm on a 5 mm grid), plain or hatched at 0.1 mm. Times the
// save, the open (with the peak memory the open adds), select-all and a move of every shape in the
// document alone, then the same shown on a canvas, the edits of one shape (Delete and an arrow-key
// nudge of one selected shape, with and without the canvas), single removals, a repaint of the
// whole document (into an image, and the view's own paint) alone and after select-all and a move
// of everything, a zoom step, and the resident memory and the heap in use after each stage. The
// canvas figures marked "median" are the median of several runs.
//
// Run by hand, one size per process (peak memory is per process):
//   bench/bench_scale <N> <fill: 0 plain, 1 hatched> [removals] [canvas: 1, or 0 for the document alone]
#include "BenchApp.h"
#include "BenchScaleDoc.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "mark/Job.h"
#include "shape/Entities.h"
#include "shell/CApp.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurDocMgr.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace {

double msSince(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// A field of /proc/self/status in MiB (VmRSS: resident now, VmHWM: peak since the last reset).
double statusMiB(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::atof(line.c_str() + key.size()) / 1024.0;
    return 0;
}

// Makes VmHWM start again from the resident size now.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The heap in use in MiB: unlike the resident size it falls when memory is freed and does not
// count what the allocator keeps for reuse, so it shows what a stage itself holds.
double heapMiB()
{
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

void row(const char* what, double ms, const char* extra = "")
{
    std::printf("%-36s %10.1f ms  rss %7.0f MiB  heap %7.0f MiB %s\n", what, ms, statusMiB("VmRSS"), heapMiB(), extra);
    std::fflush(stdout);
}

// Times an edit of the document; its row tells the heap the edit kept (its step in the history).
void timeEdit(const char* what, const std::function<void()>& edit)
{
    QElapsedTimer t;
    const double heap = heapMiB();
    t.start();
    edit();
    const double ms = msSince(t);
    char kept[64];
    std::snprintf(kept, sizeof kept, "(history +%.1f MiB)", heapMiB() - heap);
    row(what, ms, kept);
}

// The median time of `runs` runs of `step`, each after `before` (not timed).
double medianMs(int runs, const std::function<void()>& before, const std::function<void()>& step)
{
    std::vector<double> ms;
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        if (before)
            before();
        t.restart();
        step();
        ms.push_back(msSince(t));
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Times reading the marking geometry of every shape, as a job or a repaint takes it.
void readGeometry(const char* what, const ShapeList& shapes)
{
    QElapsedTimer t;
    t.start();
    size_t groups = 0;
    for (const ShapePtr& s : shapes)
        groups += s->getLogicPath().groups.size();
    const double ms = msSince(t);
    char read[64];
    std::snprintf(read, sizeof read, "(%zu groups)", groups);
    if (what)
        row(what, ms, read);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folders;
    startBenchApplication(folders, argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const bool fill = argc > 2 && std::atoi(argv[2]) != 0;
    const int removals = argc > 3 ? std::max(0, std::atoi(argv[3])) : 1000;
    const bool canvas = argc <= 4 || std::atoi(argv[4]) != 0;
    const QString path = QDir(folders.path()).filePath("scale.orzr");
    std::printf("%d rectangles, %s\n", count, fill ? "hatched at 0.1 mm" : "plain");
    row("start", 0);

    QElapsedTimer t;
    {
        ZurDocPtr made = ZurDocMgr::instance()->createDoc(L"made");
        made->addShape(scaleRects(count, fill));
        t.start();
        if (made->saveAs(path.toStdWString()) != kErrSuccess)
            std::printf("save failed\n");
        char size[64];
        std::snprintf(size, sizeof size, "(file %.1f MiB)", QFileInfo(path).size() / (1024.0 * 1024.0));
        row("save", msSince(t), size);
        ZurDocMgr::instance()->closeDoc(made);
    }
    row("made document closed", 0);

    const double before = statusMiB("VmRSS");
    resetPeak();
    t.restart();
    SdkError err = kErrSuccess;
    ZurDocPtr doc = ZurDocMgr::instance()->openDoc(path.toStdWString(), err);
    const double openMs = msSince(t);
    if (!doc || doc->getShapeList().size() != static_cast<size_t>(count)) {
        std::printf("open failed: 0x%x\n", static_cast<unsigned>(err));
        return 1;
    }
    char peak[64];
    std::snprintf(peak, sizeof peak, "(peak +%.0f MiB)", statusMiB("VmHWM") - before);
    row("open", openMs, peak);

    ShapeList all = doc->getShapeList();
    t.restart();
    doc->selectShape(all);
    row("select all (document)", msSince(t));
    t.restart();
    doc->translate(all, 1.0, 1.0);
    row("move all (document)", msSince(t));
    t.restart();
    doc->undo();
    row("undo the move (document)", msSince(t));

    // Transforms of every shape about the middle of the document: what each costs and keeps in
    // the history, then their undo (newest first). The move is redone first, so that no undone
    // step is freed within a measure, and the geometry the previous step changed is made before
    // each (the mirror reads the range).
    doc->redo();
    const PointF2d middle = all.getRange().center();
    timeEdit("rotate all (document)", [&] { doc->rotate(all, 30.0, middle); });
    all.getRange();
    timeEdit("scale all (document)", [&] { doc->scale(all, 1.1, 0.9, middle); });
    all.getRange();
    timeEdit("mirror all (document)", [&] { doc->mirror(all, false, true); });
    all.getRange();
    timeEdit("shear all (document)", [&] { doc->shear(all, 10.0, 0.0, middle); });
    for (const char* what : {"undo the shear", "undo the mirror", "undo the scale", "undo the rotation"}) {
        t.restart();
        doc->undo();
        row(what, msSince(t));
    }

    // The marking geometry (hatch included) when nothing changed, after a move, and made anew.
    readGeometry(nullptr, all);
    readGeometry("marking geometry, unchanged", all);
    doc->translate(all, 2.0, -1.0);
    readGeometry("marking geometry after a move", all);
    doc->undo();
    readGeometry(nullptr, all);
    for (const ShapePtr& s : all)
        s->setFillPathDirty(true);
    readGeometry("marking geometry made anew", all);
    doc->selectShape(ShapeList());

    // One selected shape nudged by an arrow key, then deleted (the key's two edits), one a run in the
    // middle of the document; with a canvas, the document's own share is the figure without one.
    const auto oneShapeEdits = [&](const char* where, DocScene* scene) {
        const int runs = 21;
        ShapePtr chosen;
        const auto pick = [&] {
            const ShapeList shapes = doc->getShapeList();
            chosen = shapes[shapes.size() / 2];
            doc->selectShape({chosen});
        };
        char what[64];
        std::snprintf(what, sizeof what, "nudge one (%s), median", where);
        row(what, medianMs(runs, pick, [&] {
                if (scene)
                    scene->moveSelectedBy(0.1f, 0.0f);
                else
                    doc->translate({chosen}, 0.1, 0.0);
            }));
        std::snprintf(what, sizeof what, "delete one (%s), median", where);
        row(what, medianMs(runs, pick, [&] {
                if (scene)
                    scene->removeSelectedObjects();
                else
                    doc->delShape({chosen});
            }));
        doc->selectShape(ShapeList());
    };

    char removed[64];
    size_t step = std::max<size_t>(1, static_cast<size_t>(count) / static_cast<size_t>(std::max(removals, 1)));
    if (canvas) {
        DocView view(nullptr, false);
        view.resize(1200, 900);
        DocScene scene(doc, &view);
        view.setScene(&scene);
        view.show();
        t.restart();
        scene.syncFromDoc(ObjectList());
        row("canvas: first reading", msSince(t));
        view.fitInView(QRectF(-805, -805, 1600, 5.0 * (count / 316 + 2) + 10), Qt::KeepAspectRatio);

        QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        const auto paint = [&] {
            image.fill(Qt::white);
            QPainter p(&image);
            view.render(&p, QRectF(), view.viewport()->rect());
        };
        t.restart();
        paint();
        row("canvas: first repaint", msSince(t));
        t.restart();
        paint();
        row("canvas: repaint", msSince(t));
        // What the window does: the view's own paint of its viewport (with the items' caches), and a
        // zoom step in and out (each repaints the whole view at the new scale).
        const auto paintView = [&] { (void)view.viewport()->grab(); };
        t.restart();
        paintView();
        row("canvas: viewport repaint", msSince(t));
        t.restart();
        view.zoomIn();
        paintView();
        row("canvas: zoom in", msSince(t));
        t.restart();
        view.zoomOut();
        paintView();
        row("canvas: zoom out", msSince(t));

        const int runs = 5;
        row("canvas: repaint, median", medianMs(runs, nullptr, paint));
        row("canvas: viewport repaint, median", medianMs(runs, nullptr, paintView));

        oneShapeEdits("canvas", &scene);

        // Each repaint after a change follows a change of its own (what a repaint keeps between
        // runs cannot serve the next).
        const auto deselect = [&] { scene.setSelection(ObjectList(), true); };
        const auto selectAll = [&] { scene.setSelection(scene.objects(), true); };
        const auto reselect = [&] {
            deselect();
            selectAll();
        };
        row("canvas: select all, median", medianMs(runs, deselect, selectAll));
        row("canvas: repaint after select all, median", medianMs(runs, reselect, paint));
        row("canvas: viewport repaint after select all", medianMs(runs, reselect, paintView));
        row("canvas: move all, median", medianMs(runs, nullptr, [&] { scene.moveSelectedBy(1.0f, 1.0f); }));
        row("canvas: repaint after a move, median", medianMs(
                                                        runs, [&] { scene.moveSelectedBy(1.0f, 1.0f); }, paint));
        row("canvas: viewport repaint after a move", medianMs(
                                                         runs, [&] { scene.moveSelectedBy(1.0f, 1.0f); }, paintView));
        t.restart();
        scene.undo();
        row("canvas: undo the move", msSince(t));
        for (int i = 0; i < 5; ++i)
            scene.moveSelectedBy(0.5f, 0.0f);
        row("canvas: after 5 more moves", 0);
        scene.setSelection(ObjectList(), true);

        // Single removals spread over the document, front half first (each shifts the later shapes).
        all = doc->getShapeList();
        step = all.size() / static_cast<size_t>(std::max(removals, 1));
        t.restart();
        for (int i = 0; i < removals && static_cast<size_t>(i) * step < all.size(); ++i)
            doc->delShape({all[static_cast<size_t>(i) * step]});
        std::snprintf(removed, sizeof removed, "(%zu left)", doc->getShapeList().size());
        row("single removals (with canvas)", msSince(t), removed);
        t.restart();
        paintView();
        row("canvas: viewport repaint at the end", msSince(t));
        view.setScene(nullptr);
    }

    // The same without a canvas: what the document itself costs.
    oneShapeEdits("document", nullptr);
    all = doc->getShapeList();
    t.restart();
    for (int i = 0; i < removals && static_cast<size_t>(i) * step < all.size(); ++i)
        doc->delShape({all[static_cast<size_t>(i) * step]});
    std::snprintf(removed, sizeof removed, "(%zu left)", doc->getShapeList().size());
    row("single removals (document)", msSince(t), removed);
    t.restart();
    doc->selectShape(doc->getShapeList());
    row("select all again (document)", msSince(t));

    std::printf("peak resident: %.0f MiB (since the open)\n", statusMiB("VmHWM"));
    ZurClientProcess::destroyAll();
    return 0;
}
