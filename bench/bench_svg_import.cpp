// SVG import against a plain XML parse of the same file. A generated drawing of 10,000 and of
// 100,000 paths (each with a style, every tenth with its own transform, groups of 100 under a
// transform, a rectangle and a circle every 50 paths) is read four ways:
//   stream  a QXmlStreamReader pass that reads every element and attribute value;
//   dom     QDomDocument::setContent of the file's bytes;
//   import  ShapeMgr::importVectorFile, the drawing read into a centred group;
//   add     that group added to a document (ZurDoc::addImportedGroup).
// Each run is a child process of its own, so every step starts from the same heap. Prints the
// median of a few runs: wall-clock and processor time (the steadier figure on a busy machine) and
// the peak memory the step added (the high-water mark of the resident set over the step, the
// file's bytes included where the step reads them). A step's first run in a process also pages in
// the code it calls (some megabytes for the import, much of it the dynamic linker resolving
// symbols); the stream pass and the import are therefore measured once more, each after the same
// step on a drawing of 100 paths, to give the memory the drawing itself adds.
//
// The same for a drawing of as many paths of curves alone (curvesSvg, four cubic pieces a path),
// as traced or freehand drawings are.
//
// Then a PDF page of as many stroked paths, imported as the program does it (MuPDF writes the
// page as SVG, the SVG import reads that), against MuPDF's conversion alone: `mutool convert -F svg`
// as a process of its own where mutool is installed, else the same conversion in a child process;
// and a page of 6,000 characters of text, whose glyphs go through the page's SVG too.
//
// Run by hand: bench/bench_svg_import [folder [paths...]]   (the files are written in the folder,
// default the temp folder; the path counts default to 10000 100000)
//              bench/bench_svg_import folder text         (the page of text alone)
#include "BenchCpuTimer.h"
#include "BenchDrawings.h"
#include "BenchMemory.h"
#include "canvas/scene/PdfToSvg.h"
#include "shape/GroupEntity.h"
#include "shape/ShapeMgr.h"
#include "zurDI/ZurDoc.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

struct Figures {
    double ms = 0; // wall clock
    double cpuMs = 0; // the thread's processor time, steadier on a busy machine
    double addedMb = 0;
};

struct Run {
    double ms, cpuMs, addedMb;
    long count;
};

// One run of `step` in a child process, so that every step starts from the same heap: its times,
// the peak memory it added and the count it returned. `prepare` runs first, untimed.
Run runOnce(const std::function<void()>& prepare, const std::function<long()>& step)
{
    int fds[2];
    if (pipe(fds) != 0)
        return Run {-1, -1, -1, -1};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (prepare)
            prepare();
        const bool peakReset = resetPeakMemory();
        const long before = statusKb("VmRSS:");
        QElapsedTimer t;
        t.start();
        const double cpuStart = BenchCpuTimer::now();
        Run r;
        r.count = step();
        r.ms = double(t.nsecsElapsed()) / 1e6;
        r.cpuMs = BenchCpuTimer::now() - cpuStart;
        r.addedMb = peakReset ? double(statusKb("VmHWM:") - before) / 1024.0 : -1.0;
        const bool written = write(fds[1], &r, sizeof r) == ssize_t(sizeof r);
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    Run r {-1, -1, -1, -1};
    if (child < 0 || read(fds[0], &r, sizeof r) != ssize_t(sizeof r))
        r = Run {-1, -1, -1, -1};
    close(fds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return r;
}

// `runs` runs: the median times and memory; the count of the last run in `count`.
Figures measure(int runs, const std::function<long()>& step, long& count,
                const std::function<void()>& prepare = std::function<void()>())
{
    std::vector<double> times, cpu, memory;
    for (int i = 0; i < runs; ++i) {
        const Run r = runOnce(prepare, step);
        times.push_back(r.ms);
        cpu.push_back(r.cpuMs);
        memory.push_back(r.addedMb);
        count = r.count;
    }
    const auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    Figures f;
    f.ms = median(times);
    f.cpuMs = median(cpu);
    f.addedMb = median(memory);
    return f;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void run(const QString& folder, int paths, bool curves)
{
    const QString path = QDir(folder).filePath(QStringLiteral("bench_svg_import_%1.svg").arg(paths));
    {
        const QByteArray data = curves ? curvesSvg(paths, 4) : manyPathsSvg(paths);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
            std::printf("cannot write %s\n", qPrintable(path));
            return;
        }
    }
    const QString small = QDir(folder).filePath(QStringLiteral("bench_svg_import_warm.svg"));
    {
        const QByteArray data = manyPathsSvg(100);
        QFile f(small);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
            std::printf("cannot write %s\n", qPrintable(small));
            return;
        }
    }
    const auto streamPass = [](const QString& file) {
        const QByteArray data = readFile(file);
        QXmlStreamReader xml(data);
        long count = 0, valueChars = 0;
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement) {
                ++count;
                for (const QXmlStreamAttribute& a : xml.attributes())
                    valueChars += a.value().size();
            }
        return valueChars > 0 ? count : -count;
    };
    const auto importFile = [](const QString& file) {
        SdkError err = kErrSuccess;
        const std::shared_ptr<GroupEntity> group = ShapeMgr::importVectorFile(file.toStdString(), err);
        return group ? long(group->getSubShapeList().size()) : -long(err);
    };
    const int runs = paths > 50000 ? 3 : 5;
    long elements = 0, members = 0, shapes = 0, warmCount = 0;
    const Figures stream = measure(
        runs, [&] { return streamPass(path); }, elements);
    long nodes = 0;
    const Figures dom = measure(
        runs,
        [&] {
            QDomDocument doc;
            doc.setContent(readFile(path));
            return long(doc.elementsByTagName(QStringLiteral("path")).size());
        },
        nodes);
    const Figures import = measure(
        runs, [&] { return importFile(path); }, members);
    const Figures streamWarm = measure(
        runs, [&] { return streamPass(path); }, warmCount, [&] { streamPass(small); });
    const Figures importWarm = measure(
        runs, [&] { return importFile(path); }, warmCount, [&] { importFile(small); });
    std::shared_ptr<GroupEntity> group;
    const Figures add = measure(
        runs,
        [&] {
            auto doc = std::make_shared<ZurDoc>();
            return doc->addImportedGroup(group, ShapePtr(), nullptr) ? long(doc->getShapeList().size()) : 0L;
        },
        shapes,
        [&] {
            SdkError err = kErrSuccess;
            group = ShapeMgr::importVectorFile(path.toStdString(), err);
        });
    std::printf("%6d %s paths %6.1f MB: %ld elements, %ld path nodes, %ld members, %ld shape added\n", paths,
                curves ? "curve" : "styled", double(QFileInfo(path).size()) / 1e6, elements, nodes, members, shapes);
    if (members < 0)
        std::printf("  the import refused it: error 0x%lx (past a bound, the figures are of the refusal)\n", -members);
    const auto line = [](const char* name, const Figures& f) {
        std::printf("  %-6s %8.1f ms (processor %8.1f ms) %7.1f MB\n", name, f.ms, f.cpuMs, f.addedMb);
    };
    line("stream", stream);
    line("dom", dom);
    line("import", import);
    line("add", add);
    std::printf("  import against stream: %.2fx time (%.2fx processor), %.2fx memory; against dom: %.2fx time (%.2fx "
                "processor), %.2fx memory\n",
                import.ms / stream.ms, import.cpuMs / stream.cpuMs,
                stream.addedMb > 0 ? import.addedMb / stream.addedMb : 0.0, import.ms / dom.ms,
                import.cpuMs / dom.cpuMs, dom.addedMb > 0 ? import.addedMb / dom.addedMb : 0.0);
    std::printf("  after a 100-path warm-up: stream %.1f ms (processor %.1f ms) %.1f MB, import %.1f ms (processor "
                "%.1f ms) %.1f MB: %.2fx time (%.2fx processor), %.2fx memory\n",
                streamWarm.ms, streamWarm.cpuMs, streamWarm.addedMb, importWarm.ms, importWarm.cpuMs,
                importWarm.addedMb, importWarm.ms / streamWarm.ms, importWarm.cpuMs / streamWarm.cpuMs,
                streamWarm.addedMb > 0 ? importWarm.addedMb / streamWarm.addedMb : 0.0);
    QFile::remove(path);
    QFile::remove(small);
}

// A one-page PDF of `paths` stroked paths (a curve, a line and a close each, as the SVG above).
// With `text`, a page of `paths` characters of text instead (textPagePdf).
QByteArray generatedPdf(int paths, bool text = false)
{
    if (text)
        return textPagePdf(paths);
    QByteArray content = "0.75 w 0.1 0.1 0.1 RG\n";
    const auto n = [](double v) { return QByteArray::number(v, 'f', 2); };
    for (int i = 0; i < paths; ++i) {
        const double x = i % 400 * 1.25, y = i / 400 % 400 * 1.25;
        content += n(x) + " " + n(y) + " m " + n(x + 0.3) + " " + n(y - 0.6) + " " + n(x + 0.9) + " " + n(y - 0.6) + " "
                   + n(x + 1.2) + " " + n(y) + " c " + n(x + 0.6) + " " + n(y + 0.9) + " l h S\n";
    }
    return onePagePdf(content, 520, 520);
}

// The PDF page: MuPDF's conversion alone against the program's import of the page.
void runPdf(const QString& folder, int paths, bool text = false)
{
    const QDir dir(folder);
    const QString pdf = dir.filePath(QStringLiteral("bench_svg_import_%1.pdf").arg(paths));
    {
        const QByteArray data = generatedPdf(paths, text);
        QFile f(pdf);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
            std::printf("cannot write %s\n", qPrintable(pdf));
            return;
        }
    }
    const QString pattern = dir.filePath(QStringLiteral("bench_svg_import_page.svg"));
    const QString page = dir.filePath(QStringLiteral("bench_svg_import_page1.svg"));
    const QString mutool = QStandardPaths::findExecutable(QStringLiteral("mutool"));
    const int runs = paths > 50000 ? 3 : 5;
    long pages = 0, members = 0;
    Figures convert;
    if (!mutool.isEmpty()) {
        // The whole process, start-up included; the child's peak resident set is its memory.
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            QProcess::execute(mutool, {QStringLiteral("convert"), QStringLiteral("-F"), QStringLiteral("svg"),
                                       QStringLiteral("-o"), pattern, pdf});
            times.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(times.begin(), times.end());
        convert.ms = convert.cpuMs = times[times.size() / 2];
        convert.addedMb = -1;
        pages = QFileInfo::exists(page) ? 1 : 0;
    } else {
        convert = measure(
            runs,
            [&] {
                return long(
                    convertPdfToSvg(QFile::encodeName(pdf).constData(), QFile::encodeName(pattern).constData()));
            },
            pages);
    }
    const Figures import = measure(
        runs,
        [&] {
            if (convertPdfToSvg(QFile::encodeName(pdf).constData(), QFile::encodeName(pattern).constData()) != 1)
                return -1L;
            SdkError err = kErrSuccess;
            const std::shared_ptr<GroupEntity> group = ShapeMgr::importVectorFile(page.toStdString(), err);
            return group ? long(group->getSubShapeList().size()) : -long(err);
        },
        members);
    std::printf("%6d %s on a PDF page %6.1f MB, page SVG %6.1f MB: %ld page, %ld members\n", paths,
                text ? "characters" : "paths", double(QFileInfo(pdf).size()) / 1e6,
                double(QFileInfo(page).size()) / 1e6, pages, members);
    if (members < 0)
        std::printf("  the import refused the page: error 0x%lx\n", -members);
    std::printf("  %-6s %8.1f ms (processor %8.1f ms) %7.1f MB  (%s)\n", "mupdf", convert.ms, convert.cpuMs,
                convert.addedMb,
                mutool.isEmpty() ? "MuPDF's conversion in a child process: no mutool here"
                                 : "mutool convert -F svg, the whole process");
    std::printf("  %-6s %8.1f ms (processor %8.1f ms) %7.1f MB\n", "import", import.ms, import.cpuMs, import.addedMb);
    std::printf("  page import against the conversion alone: %.2fx time (%.2fx processor)\n", import.ms / convert.ms,
                import.cpuMs / convert.cpuMs);
    QFile::remove(pdf);
    QFile::remove(page);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    if (argc == 3 && std::strcmp(argv[2], "text") == 0) {
        runPdf(folder, 6000, true);
        return 0;
    }
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {10000, 100000};
    for (int paths : sizes)
        run(folder, paths, false);
    for (int paths : sizes)
        run(folder, paths, true);
    for (int paths : sizes)
        runPdf(folder, paths);
    // A page of text: its glyphs go through the page's SVG.
    runPdf(folder, 6000, true);
    return 0;
}
