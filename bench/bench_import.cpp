// Drawing import benchmark: a DXF of about 20 MB (LINE, LWPOLYLINE and CIRCLE entities) and an
// SVG of 100,000 paths, each imported the way the program does it: parsed on a worker (the
// detached import) while the GUI thread keeps repainting an offscreen document view from a 1 ms
// timer, then added to the document on the GUI thread and shown by the document scene.
// Prints the file size, parse time, repaints made during the parse (the longest gap between two
// of them), the time to add and show, and the member count.
//
// Run by hand: bench/bench_import [folder]   (files are written there, default the temp folder)
#include "BenchDrawings.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/tools/ImportTools.h"
#include "shape/GroupEntity.h"
#include "shell/CApp.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

namespace {

double ms(qint64 ns)
{
    return static_cast<double>(ns) / 1e6;
}

QByteArray bareCurvesSvg(int paths)
{
    QByteArray out
        = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200mm\" height=\"200mm\" viewBox=\"0 0 200 200\">\n";
    for (int i = 0; i < paths; ++i) {
        const int x = i % 400, y = i / 400 % 400;
        out += "<path d=\"M" + QByteArray::number(x * 0.5) + " " + QByteArray::number(y * 0.5)
               + " c0.1 -0.2 0.3 -0.2 0.4 0 l-0.2 0.3 z\"/>\n";
    }
    out += "</svg>\n";
    return out;
}

void run(const QString& path, DocView& view, const std::shared_ptr<ZurDoc>& doc)
{
    const qint64 size = QFileInfo(path).size();
    // Parse on a worker while the view repaints.
    VectorParse parsed;
    std::atomic<bool> done {false};
    QThread* worker = QThread::create([&] {
        parsed = parseVectorFile(path);
        done = true;
    });
    int repaints = 0;
    qint64 longestGap = 0;
    QElapsedTimer gap;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (repaints > 0)
            longestGap = std::max(longestGap, gap.nsecsElapsed());
        view.viewport()->repaint();
        gap.restart();
        ++repaints;
    });
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    gap.start();
    timer.start(1);
    worker->start();
    loop.exec();
    const qint64 parse = t.nsecsElapsed();
    timer.stop();
    worker->wait();
    delete worker;
    if (!parsed.group) {
        std::printf("%s: import failed, error 0x%x\n", qPrintable(QFileInfo(path).fileName()), unsigned(parsed.error));
        return;
    }
    const size_t members = parsed.group->getSubShapeList().size();
    t.restart();
    const ShapePtr shape = addVectorDrawing(doc, parsed.group, PointF2d());
    const qint64 add = t.nsecsElapsed();
    t.restart();
    view.viewport()->repaint();
    const qint64 paint = t.nsecsElapsed();
    std::printf("%-12s %7.1f MB  parse %8.1f ms  repaints during parse %5d (longest gap %6.1f ms)  "
                "add+show %8.1f ms  first paint %7.1f ms  members %zu\n",
                qPrintable(QFileInfo(path).fileName()), double(size) / 1e6, ms(parse), repaints, ms(longestGap),
                ms(add), ms(paint), members);
    doc->delShape(ShapeList {shape});
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    createApplication(argc, argv);
    initApplication();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();

    const QString dxf = QDir(folder).filePath(QStringLiteral("bench_import.dxf"));
    const QString svg = QDir(folder).filePath(QStringLiteral("bench_import.svg"));
    for (const auto& [path, data] :
         {std::make_pair(dxf, bigDxf(20 * 1000 * 1000)), std::make_pair(svg, bareCurvesSvg(100000))}) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
            std::printf("cannot write %s\n", qPrintable(path));
            return 1;
        }
    }

    auto doc = std::make_shared<ZurDoc>();
    DocView view;
    view.resize(1200, 900);
    DocScene scene(doc, &view);
    view.setScene(&scene);
    view.show();
    scene.syncFromDoc({});
    run(dxf, view, doc);
    run(svg, view, doc);

    view.setScene(nullptr);
    QFile::remove(dxf);
    QFile::remove(svg);
    ZurClientProcess::destroyAll();
    return 0;
}
