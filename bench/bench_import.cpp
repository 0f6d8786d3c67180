// Drawing import benchmark: a DXF of about 20 MB (LINE, LWPOLYLINE and CIRCLE entities) and an
// SVG of 100,000 paths, each imported the way the program does it: parsed on a worker (the
// detached import) while the GUI thread keeps repainting an offscreen document view from a 1 ms
// timer, then added to the document on the GUI thread and shown by the document scene.
// Prints the file size, parse time, repaints made during the parse (the longest gap between two
// of them), the time to add and show, and the member count.
// Then the memory of the plain 20 MB CAD drawing (cadGridDxf, 269,577 entities): the peak resident
// set of the library's import call alone, and of the program's road (parsed on the import's
// worker, placed in a document, shown by the document scene and painted), each in a process of
// its own started from the same heap, three runs each and their median.
//
// Run by hand: bench/bench_import [folder]   (files are written there, default the temp folder)
//              bench/bench_import folder library|program   (one memory run, in this process)
#include "BenchDrawings.h"
#include "BenchMemory.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/tools/ImportTools.h"
#include "shape/GroupEntity.h"
#include "shape/ShapeMgr.h"
#include "shell/CApp.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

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

// The plain 20 MB CAD drawing README states the import's figures for.
constexpr int kPlainEntities = 269577;

// One memory run of the plain drawing at `path`: the library's call alone, or the program's road.
// Prints the peak resident set in MB (the peak starts from what is resident before the import).
int runMemory(const QString& path, bool program)
{
    if (!resetPeakMemory()) {
        std::printf("the peak of the resident set cannot be reset here\n");
        return 1;
    }
    size_t members = 0;
    const auto peakMb = [] { return double(statusKb("VmHWM:")) / 1024.0; };
    QString steps; // the program's peak after its worker, after placing
    if (!program) {
        SdkError err = kErrSuccess;
        const std::shared_ptr<GroupEntity> group = ShapeMgr::importVectorFile(path.toStdString(), err);
        if (!group) {
            std::printf("import failed, error 0x%x\n", unsigned(err));
            return 1;
        }
        members = group->members().size();
    } else {
        VectorParse parsed;
        QThread* worker = QThread::create([&] { parsed = parseVectorFile(path); });
        QEventLoop loop;
        QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
        worker->start();
        loop.exec();
        worker->wait();
        delete worker;
        if (!parsed.group) {
            std::printf("import failed, error 0x%x\n", unsigned(parsed.error));
            return 1;
        }
        members = parsed.group->members().size();
        steps += QStringLiteral(" %1").arg(peakMb(), 0, 'f', 0);
        auto doc = std::make_shared<ZurDoc>();
        DocView view;
        view.resize(1200, 900);
        DocScene scene(doc, &view);
        view.setScene(&scene);
        view.show();
        scene.syncFromDoc({});
        if (!addVectorDrawing(doc, parsed.group, PointF2d())) {
            std::printf("not placed: error 0x%x\n", unsigned(ZurDoc::lastImportError()));
            return 1;
        }
        parsed = VectorParse();
        steps += QStringLiteral(" %1").arg(peakMb(), 0, 'f', 0);
        scene.syncFromDoc({});
        view.grab();
        view.setScene(nullptr);
    }
    std::printf("%.0f %zu%s\n", peakMb(), members, qPrintable(steps));
    return 0;
}

// Runs each road three times, each in a fresh process, and prints the peaks and their median.
void measureMemory(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("bench_import_plain.dxf"));
    {
        const QByteArray data = cadGridDxf(kPlainEntities);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
            std::printf("cannot write %s\n", qPrintable(path));
            return;
        }
        std::printf("plain CAD drawing, %d entities, %.1f MB\n", kPlainEntities, double(data.size()) / 1e6);
    }
    for (const char* road : {"library", "program"}) {
        std::vector<double> peaks;
        QString members;
        for (int i = 0; i < 3; ++i) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {folder, QLatin1String(road)});
            child.waitForFinished(-1);
            const QStringList out = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed().split(' ');
            if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || out.size() < 2) {
                std::printf("  %s: run failed: %s\n", road, qPrintable(out.join(' ')));
                continue;
            }
            peaks.push_back(out[0].toDouble());
            members = out[1];
            if (out.size() == 4)
                std::printf("  %s run %d: peak after the worker %s MB, placed %s MB, drawn %s MB\n", road, i + 1,
                            qPrintable(out[2]), qPrintable(out[3]), qPrintable(out[0]));
        }
        if (peaks.empty())
            continue;
        std::vector<double> sorted = peaks;
        std::sort(sorted.begin(), sorted.end());
        std::printf("  %-8s peak median %5.0f MB (runs:", road, sorted[sorted.size() / 2]);
        for (double p : peaks)
            std::printf(" %.0f", p);
        std::printf(" MB)  members %s\n", qPrintable(members));
    }
    QFile::remove(path);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    createApplication(argc, argv);
    initApplication();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    if (argc > 2) {
        const QString road = QString::fromLocal8Bit(argv[2]);
        const int result = road == QLatin1String("library") || road == QLatin1String("program")
                               ? runMemory(QDir(folder).filePath(QStringLiteral("bench_import_plain.dxf")),
                                           road == QLatin1String("program"))
                               : 1;
        ZurClientProcess::destroyAll();
        return result;
    }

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
    measureMemory(folder);
    ZurClientProcess::destroyAll();
    return 0;
}
