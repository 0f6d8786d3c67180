// What small files that expand cost through the program: each drawing of expandingDrawings()
// (BenchDrawings.h) imported the way the program does it (parsed as on the import's worker, placed
// in a document, shown by the document scene and painted), saved, and the saved file opened again
// in a fresh document and painted. Each drawing runs in a process of its own (this program run
// again with the drawing's number), so every one starts from the same heap; it prints the file's
// size and, after each step, the time the step took and the peak resident set of the process so
// far (VmHWM; for the reopening, since the first document was dropped), or the error that refused
// the drawing. Last, a PDF page of 5,000,000 strokes
// (deflated, some 140 KB) converted into its page file as the PDF import does; then, the same road
// as the drawings, drawings just within the import's bound of what a drawing may cost.
//
// Run by hand: bench/bench_import_cost [folder]   (files are written there, default the temp folder)
//              bench/bench_import_cost folder N   (drawing N alone, in this process)
//              bench/bench_import_cost folder FILE   (a drawing file of one's own, in this process)
#include "BenchDrawings.h"
#include "BenchMemory.h"
#include "BenchShown.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/scene/PdfToSvg.h"
#include "canvas/tools/ImportTools.h"
#include "shape/GroupEntity.h"
#include "shell/CApp.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct Step {
    QElapsedTimer timer;
    Step() { timer.start(); }
    // Prints the step's time and the peak so far.
    void done(const char* name)
    {
        std::printf("  %-7s %8.0f ms  peak %6.0f MB\n", name, double(timer.nsecsElapsed()) / 1e6,
                    double(statusKb("VmHWM:")) / 1024.0);
        std::fflush(stdout);
        timer.restart();
    }
};

// The PDF page of 5,000,000 strokes converted into its page file, as the program's PDF import
// does before the page is chosen.
int runPdf(const QString& folder)
{
    const QByteArray data = deflatedStrokesPdf(5000000);
    const QString path = QDir(folder).filePath(QStringLiteral("bench_import_cost.pdf"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
            std::printf("cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    std::printf("pdf page of 5,000,000 strokes: %d bytes\n", int(data.size()));
    const QString pattern = QDir(folder).filePath(QStringLiteral("bench_import_cost_page.svg"));
    Step step;
    bool tooLarge = false;
    const int pages = convertPdfToSvg(QFile::encodeName(path).constData(), QFile::encodeName(pattern).constData(),
                                      kPdfPagesMaxBytes, &tooLarge);
    step.done(pages > 0 ? "convert" : "refused");
    if (pages <= 0)
        std::printf("  %s\n", tooLarge ? "page files past the limit" : "not converted");
    QFile::remove(path);
    QFile::remove(QDir(folder).filePath(QStringLiteral("bench_import_cost_page1.svg")));
    return 0;
}

// Drawings just within the import's bound of what a drawing may cost, one of each kind of
// cost: many shapes (lines, up to the count of elements first), many points kept, many points
// drawn; and 100,000 outlines of four curves, a drawing traced or drawn freehand.
std::vector<ExpandingDrawing> drawingsAtTheBound()
{
    QByteArray poly = "0\nLWPOLYLINE\n70\n1\n";
    for (int i = 0; i < 1000; ++i)
        poly += "10\n" + QByteArray::number(i % 2) + "\n20\n" + QByteArray::number(i) + "\n";
    return {
        {"dxf 249,500 lines (at the bound of elements)", "dxf",
         dxfGridOf("0\nLINE\n10\n0\n20\n0\n11\n100\n21\n0\n", 500, 499, 150)},
        {"dxf 3,310 polylines of 1,000 points (at the bound)", "dxf", dxfGridOf(poly, 3310, 1, 2000)},
        {"dxf 24,600 circles r 100 mm (at the bound)", "dxf",
         dxfGridOf("0\nCIRCLE\n10\n0\n20\n0\n40\n100\n", 200, 123, 250)},
        {"dxf 68,750 circles r 5 mm (at the bound)", "dxf",
         dxfGridOf("0\nCIRCLE\n10\n0\n20\n0\n40\n5\n", 250, 275, 12)},
        {"svg 77,000 outlines of 8 curves (at the bound)", "svg", curvesSvg(77000)},
        {"svg 100,000 outlines of 4 curves", "svg", curvesSvg(100000, 4)},
    };
}

// Imports, places, draws, saves and opens again the drawing `d`, printing each step.
int runDrawing(const QString& folder, const ExpandingDrawing& d);

int runOne(const QString& folder, int index)
{
    std::vector<ExpandingDrawing> drawings = expandingDrawings();
    const int expanding = int(drawings.size());
    if (index == expanding)
        return runPdf(folder);
    for (ExpandingDrawing& d : drawingsAtTheBound())
        drawings.push_back(std::move(d));
    if (index > expanding)
        --index;
    if (index < 0 || index >= int(drawings.size()))
        return 1;
    // The other drawings' bytes go before the peak is taken: each drawing starts from the same heap.
    const ExpandingDrawing d = std::move(drawings[size_t(index)]);
    drawings.clear();
    resetPeakMemory();
    return runDrawing(folder, d);
}

int runDrawing(const QString& folder, const ExpandingDrawing& d)
{
    const QString path = QDir(folder).filePath(QStringLiteral("bench_import_cost.%1").arg(QLatin1String(d.suffix)));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(d.data) != d.data.size()) {
            std::printf("cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const QString saved = QDir(folder).filePath(QStringLiteral("bench_import_cost.orzr"));
    std::printf("%s: %d bytes\n", d.name, int(d.data.size()));
    Step step;
    VectorParse parsed = parseVectorFile(path);
    QFile::remove(path);
    if (!parsed.group) {
        step.done("refused");
        std::printf("  error 0x%x, weighed at least %.0f MB of %.0f MB allowed\n", unsigned(parsed.error),
                    parsed.weight.costBytes / (1 << 20), parsed.weight.allowedBytes / (1 << 20));
        return 0;
    }
    step.done("parse");
    std::printf("  weighed %.0f MB of %.0f MB allowed\n", parsed.weight.costBytes / (1 << 20),
                parsed.weight.allowedBytes / (1 << 20));
    {
        auto doc = std::make_shared<ZurDoc>();
        Shown shown(doc);
        step.timer.restart();
        const ShapePtr shape = addVectorDrawing(doc, parsed.group, PointF2d());
        parsed = VectorParse();
        if (!shape) {
            std::printf("  not placed: error 0x%x\n", unsigned(ZurDoc::lastImportError()));
            return 0;
        }
        step.done("place");
        shown.draw();
        step.done("draw");
        const SdkError err = doc->saveAs(saved.toStdWString());
        if (err != kErrSuccess) {
            std::printf("  not saved: error 0x%x\n", unsigned(err));
            return 0;
        }
        step.done("save");
    }
    // The document opened again starts a peak of its own: what opening and showing it take.
    resetPeakMemory();
    step.timer.restart();
    auto doc = std::make_shared<ZurDoc>();
    const SdkError err = doc->open(saved.toStdWString());
    QFile::remove(saved);
    if (err != kErrSuccess) {
        std::printf("  not opened again: error 0x%x\n", unsigned(err));
        return 0;
    }
    Shown(doc).draw();
    step.done("reopen");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false");
    createApplication(argc, argv);
    initApplication();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    if (argc > 2) {
        const QString arg = QString::fromLocal8Bit(argv[2]);
        bool number = false;
        const int index = arg.toInt(&number);
        int result = 1;
        if (number) {
            result = runOne(folder, index);
        } else {
            // A file of the user's: read, then the same road as the drawings.
            QFile f(arg);
            const QByteArray suffix = QFileInfo(arg).suffix().toLower().toLatin1();
            if (f.open(QIODevice::ReadOnly))
                result = runDrawing(folder, {argv[2], suffix.constData(), f.readAll()});
            else
                std::printf("cannot read %s\n", argv[2]);
        }
        ZurClientProcess::destroyAll();
        return result;
    }
    // The PDF page, then the drawings at the bound.
    const int count = int(expandingDrawings().size()) + 1 + int(drawingsAtTheBound().size());
    for (int i = 0; i < count; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {folder, QString::number(i)});
        child.waitForFinished(-1);
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            std::printf("  ended abnormally (exit %d)\n", child.exitCode());
        std::fflush(stdout);
    }
    ZurClientProcess::destroyAll();
    return 0;
}
