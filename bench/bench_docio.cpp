// Opening and saving a large document, against Python's json module on the same file. Every
// measurement runs in a process of its own, so that its peak resident memory (ru_maxrss of that
// child) is its own: ours opens or saves through the document API; Python loads the file with
// json.load and writes it back with json.dumps (indented like our files, and compact).
//
//   bench_docio <N> <fill: 0 plain, 1 hatched> [rounds, default 3]
//   bench_docio --picture <side> [rounds, default 3]
//
// The document is that of bench_scale (N rectangles with user data, hatched at 0.1 mm or not).
// Times and peaks are medians over the rounds; the load average is printed with them, because
// a shared machine moves single runs a lot.
//
// --picture: a document of one photo-like colour picture of side x side pixels, saved once, then
// opened and saved again: as read, and with one pixel edited (encoded anew). Each save's processor
// time, its peak resident memory (the peak set back just before it) and what was resident before
// it, with the picture's held and encoded sizes to compare. Opening alone is measured too (its
// processor time and the process's peak), beside OpenCV's cv::imread of the picture's own PNG.
#include "BenchMemory.h"
#include "BenchScaleDoc.h"
#include "shape/ImageEntity.h"
#include "utils/Image.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurDocMgr.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Loads (mode "load") or loads and then writes back (modes "dump": indent 2, "compact"); prints the
// time of the measured step in ms.
const char* const kPython = R"PY(
import json, sys, time
path, mode = sys.argv[1], sys.argv[2]
t = time.perf_counter()
with open(path, 'rb') as f:
    doc = json.load(f)
ms = (time.perf_counter() - t) * 1e3
if mode != 'load':
    t = time.perf_counter()
    if mode == 'dump':
        text = json.dumps(doc, indent=2, ensure_ascii=False)
    else:
        text = json.dumps(doc, separators=(',', ':'), ensure_ascii=False)
    with open(path + '.py', 'w', encoding='utf-8') as f:
        f.write(text)
        f.write('\n')
    ms = (time.perf_counter() - t) * 1e3
print(ms)
)PY";

double residentMiB()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

struct Run {
    bool ok = false;
    double ms = 0; // the child's own figure for the measured step
    double peakMiB = 0; // the child's ru_maxrss
    double otherMiB = 0; // the second figure a child of ours prints (resident before a save, after an open)
    double thirdMiB = 0; // a third (a picture save's own peak)
};

// Runs `argv` with its standard output read back; the first number it prints is the time.
Run runChild(const std::vector<std::string>& args)
{
    Run run;
    int fds[2];
    if (pipe(fds) != 0)
        return run;
    const pid_t pid = fork();
    if (pid < 0)
        return run;
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    struct rusage usage { };
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s %s failed: %s\n", args[0].c_str(), args.size() > 1 ? args[1].c_str() : "",
                     out.c_str());
        return run;
    }
    run.ok = true;
    char* rest = nullptr;
    run.ms = std::strtod(out.c_str(), &rest);
    run.otherMiB = std::strtod(rest, &rest);
    run.thirdMiB = std::strtod(rest, nullptr);
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return run;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Row {
    std::string what;
    double ms = 0;
    double peakMiB = 0;
    double otherMiB = 0;
    bool ok = false;
};

Row measure(const char* what, const std::vector<std::string>& args, int rounds)
{
    std::vector<double> times, peaks, others;
    for (int i = 0; i < rounds; ++i) {
        const Run r = runChild(args);
        if (!r.ok)
            return Row {what, 0, 0, 0, false};
        times.push_back(r.ms);
        peaks.push_back(r.peakMiB);
        others.push_back(r.otherMiB);
    }
    return Row {what, median(times), median(peaks), median(others), true};
}

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five;
    in >> one >> five;
    return one + " " + five;
}

void setDataFolders(const QString& root)
{
    qputenv("QUORIX_DATA_DIR", root.toLocal8Bit() + "/data");
    qputenv("QUORIX_CONFIG_DIR", root.toLocal8Bit() + "/data/config");
}

// Child: makes the document, then saves it; prints the save time and the memory before it.
int childSave(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = std::atoi(argv[2]);
    const bool fill = std::atoi(argv[3]) != 0;
    const std::wstring path = QString::fromLocal8Bit(argv[4]).toStdWString();
    SeriOption option;
    option.compact = argc > 5 && std::strcmp(argv[5], "compact") == 0;
    ZurDocPtr doc = ZurDocMgr::instance()->createDoc(L"made");
    doc->addShape(scaleRects(count, fill));
    const double before = residentMiB();
    QElapsedTimer t;
    t.start();
    if (doc->saveAs(path, option) != kErrSuccess)
        return 1;
    std::printf("%.3f %.1f\n", static_cast<double>(t.nsecsElapsed()) / 1e6, before);
    return 0;
}

// Child: opens the file and checks the shape count.
int childOpen(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::wstring path = QString::fromLocal8Bit(argv[2]).toStdWString();
    const size_t count = static_cast<size_t>(std::atoi(argv[3]));
    QElapsedTimer t;
    t.start();
    SdkError err = kErrSuccess;
    ZurDocPtr doc = ZurDocMgr::instance()->openDoc(path, err);
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    if (!doc || doc->getShapeList().size() != count)
        return 1;
    std::printf("%.3f %.1f\n", ms, residentMiB());
    return 0;
}

double processorMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Child: a document of one photo-like picture (smooth colour with a grain), saved at argv[3].
int childPictureMake(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int side = std::atoi(argv[2]);
    QImage photo(side, side, QImage::Format_RGB888);
    if (photo.isNull())
        return 1;
    uint32_t grain = 1;
    for (int y = 0; y < side; ++y) {
        uchar* row = photo.scanLine(y);
        for (int x = 0; x < side; ++x) {
            grain = grain * 1103515245u + 12345u;
            const int g = int(grain >> 28); // 0..15
            row[3 * x] = uchar((x * 255 / side + g) & 255);
            row[3 * x + 1] = uchar((y * 255 / side + g) & 255);
            row[3 * x + 2] = uchar(((x + y) * 127 / side + 2 * g) & 255);
        }
    }
    auto picture = std::make_shared<ImageEntity>();
    if (picture->changeOriginalImage(utils::Image::fromQImage(std::move(photo))) != kErrSuccess)
        return 1;
    ZurDocPtr doc = ZurDocMgr::instance()->createDoc(L"picture");
    doc->addShape({picture});
    const double before = processorMs();
    if (doc->saveAs(QString::fromLocal8Bit(argv[3]).toStdWString()) != kErrSuccess)
        return 1;
    std::printf("%.3f 0 0\n", processorMs() - before);
    return 0;
}

// Child: opens the picture document argv[2]; prints the opening's processor time. With argv[3],
// writes the picture's PNG there (not measured).
int childPictureOpen(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double start = processorMs();
    SdkError err = kErrSuccess;
    ZurDocPtr doc = ZurDocMgr::instance()->openDoc(QString::fromLocal8Bit(argv[2]).toStdWString(), err);
    const double ms = processorMs() - start;
    if (!doc || doc->getShapeList().size() != 1)
        return 1;
    if (argc > 3) {
        auto picture = std::dynamic_pointer_cast<ImageEntity>(doc->getShapeList().front());
        QFile png(QString::fromLocal8Bit(argv[3]));
        const QByteArray& bytes = picture->getOriginalImage().encodedPng();
        if (bytes.isEmpty() || !png.open(QIODevice::WriteOnly) || png.write(bytes) != bytes.size())
            return 1;
    }
    std::printf("%.3f 0 0\n", ms);
    return 0;
}

// Child: OpenCV reads the PNG argv[2] in colour; prints its processor time.
int childOpenCvRead(char** argv)
{
    const double start = processorMs();
    const cv::Mat pixels = cv::imread(argv[2], cv::IMREAD_COLOR);
    const double ms = processorMs() - start;
    if (pixels.empty())
        return 1;
    std::printf("%.3f 0 0\n", ms);
    return 0;
}

// Child: opens the picture document argv[2], edits a pixel when argv[4] is 1, saves it at argv[3];
// prints the save's processor time, what was resident before it and its own peak.
int childPictureSave(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SdkError err = kErrSuccess;
    ZurDocPtr doc = ZurDocMgr::instance()->openDoc(QString::fromLocal8Bit(argv[2]).toStdWString(), err);
    if (!doc || doc->getShapeList().size() != 1)
        return 1;
    if (std::atoi(argv[4]) != 0) {
        auto picture = std::dynamic_pointer_cast<ImageEntity>(doc->getShapeList().front());
        QImage edited = picture->getOriginalImage().toQImage();
        edited.setPixel(0, 0, qRgb(1, 2, 3));
        if (picture->changeOriginalImage(utils::Image::fromQImage(std::move(edited))) != kErrSuccess)
            return 1;
    }
    const double before = residentMiB();
    resetPeakMemory();
    const double start = processorMs();
    if (doc->saveAs(QString::fromLocal8Bit(argv[3]).toStdWString()) != kErrSuccess)
        return 1;
    const double ms = processorMs() - start;
    std::printf("%.3f %.1f %.1f\n", ms, before, double(statusKb("VmHWM:")) / 1024.0);
    return 0;
}

int pictureBench(const std::string& self, const QString& folder, int side, int rounds)
{
    const std::string made = QDir(folder).filePath("picture.orzr").toStdString();
    const std::string again = QDir(folder).filePath("picture-again.orzr").toStdString();
    const std::string png = QDir(folder).filePath("picture.png").toStdString();
    const std::string n = std::to_string(side);
    std::printf("one %d x %d colour picture; %d rounds, load average %s\n", side, side, rounds, loadAverage().c_str());
    std::fflush(stdout);
    const Row make = measure("save (made here)", {self, "--picture-make", n, made}, 1);
    if (!make.ok)
        return 1;
    const double held = double(side) * double(side) * 3 / 1048576.0;
    std::printf("picture held %.0f MiB; document %.0f MiB\n", held,
                QFileInfo(QString::fromStdString(made)).size() / 1048576.0);
    if (!runChild({self, "--picture-open", made, png}).ok)
        return 1;
    std::printf("PNG %.0f MiB\n", QFileInfo(QString::fromStdString(png)).size() / 1048576.0);
    std::printf("%-28s %12s %14s\n", "", "cpu ms", "peak MiB");
    const Row open = measure("open", {self, "--picture-open", made}, rounds);
    const Row opencv = measure("OpenCV imread of its PNG", {self, "--picture-opencv", png}, rounds);
    for (const Row* r : {&open, &opencv}) {
        if (!r->ok)
            return 1;
        std::printf("%-28s %12.0f %14.0f\n", r->what.c_str(), r->ms, r->peakMiB);
    }
    std::printf("open: time x%.2f, peak x%.2f of OpenCV\n", open.ms / opencv.ms, open.peakMiB / opencv.peakMiB);
    std::printf("%-28s %12s %14s %10s\n", "", "cpu ms", "save peak MiB", "resident");
    for (const char* edit : {"0", "1"}) {
        std::vector<double> cpu, peaks, residents;
        for (int i = 0; i < rounds; ++i) {
            const Run r = runChild({self, "--picture-save", made, again, edit});
            if (!r.ok)
                return 1;
            cpu.push_back(r.ms);
            residents.push_back(r.otherMiB);
            peaks.push_back(r.thirdMiB);
        }
        std::printf("%-28s %12.0f %14.0f %10.0f\n", edit[0] == '0' ? "open, save as read" : "open, edit, save",
                    median(cpu), median(peaks), median(residents));
    }
    std::printf("encoded (document's picture text / 4 * 3): %.0f MiB\n",
                QFileInfo(QString::fromStdString(again)).size() / 1048576.0 * 0.75);
    std::printf("load average after: %s\n", loadAverage().c_str());
    return 0;
}

bool havePython()
{
    return std::system("python3 -c 'import json' >/dev/null 2>&1") == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--save") == 0 && argc > 4)
        return childSave(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--open") == 0 && argc > 3)
        return childOpen(argc, argv);
    if (argc > 3 && std::strcmp(argv[1], "--picture-make") == 0)
        return childPictureMake(argc, argv);
    if (argc > 4 && std::strcmp(argv[1], "--picture-save") == 0)
        return childPictureSave(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--picture-open") == 0)
        return childPictureOpen(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--picture-opencv") == 0)
        return childOpenCvRead(argv);

    QTemporaryDir folders;
    setDataFolders(folders.path()); // the children inherit it
    if (argc > 2 && std::strcmp(argv[1], "--picture") == 0)
        return pictureBench(QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath().toStdString(), folders.path(),
                            std::max(1, std::atoi(argv[2])), argc > 3 ? std::max(1, std::atoi(argv[3])) : 3);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const bool fill = argc > 2 && std::atoi(argv[2]) != 0;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const std::string self = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath().toStdString();
    const std::string file = QDir(folders.path()).filePath("scale.orzr").toStdString();
    const std::string compactFile = QDir(folders.path()).filePath("scale-compact.orzr").toStdString();
    const std::string n = std::to_string(count), f = fill ? "1" : "0";

    std::printf("%d rectangles, %s; %d rounds, load average %s\n", count, fill ? "hatched at 0.1 mm" : "plain", rounds,
                loadAverage().c_str());
    std::fflush(stdout);
    std::vector<Row> rows;
    rows.push_back(measure("save (indented)", {self, "--save", n, f, file}, rounds));
    rows.push_back(measure("save (compact)", {self, "--save", n, f, compactFile, "compact"}, rounds));
    rows.push_back(measure("open", {self, "--open", file, n}, rounds));
    if (havePython()) {
        rows.push_back(measure("python json.load", {"python3", "-c", kPython, file, "load"}, rounds));
        rows.push_back(measure("python json.dumps indent=2", {"python3", "-c", kPython, file, "dump"}, rounds));
        rows.push_back(measure("python json.dumps compact", {"python3", "-c", kPython, file, "compact"}, rounds));
    } else {
        std::printf("python3 not found: no comparison\n");
    }
    std::printf("file %.1f MiB (compact %.1f MiB)\n", QFileInfo(QString::fromStdString(file)).size() / 1048576.0,
                QFileInfo(QString::fromStdString(compactFile)).size() / 1048576.0);
    // "resident": before the save (the document made) or after the open (the document read).
    std::printf("%-28s %10s %10s %10s\n", "", "time ms", "peak MiB", "resident");
    for (const Row& r : rows) {
        if (r.ok && r.otherMiB > 0)
            std::printf("%-28s %10.1f %10.0f %10.0f\n", r.what.c_str(), r.ms, r.peakMiB, r.otherMiB);
        else if (r.ok)
            std::printf("%-28s %10.1f %10.0f\n", r.what.c_str(), r.ms, r.peakMiB);
        else
            std::printf("%-28s %10s %12s\n", r.what.c_str(), "failed", "");
    }
    const auto find = [&](const char* what) -> const Row* {
        for (const Row& r : rows)
            if (r.what == what && r.ok)
                return &r;
        return nullptr;
    };
    const auto ratio = [&](const char* ours, const char* theirs) {
        const Row* a = find(ours);
        const Row* b = find(theirs);
        if (a && b && b->ms > 0 && b->peakMiB > 0)
            std::printf("%-28s time x%.2f, peak x%.2f of %s\n", ours, a->ms / b->ms, a->peakMiB / b->peakMiB, theirs);
    };
    ratio("open", "python json.load");
    ratio("save (indented)", "python json.dumps indent=2");
    ratio("save (compact)", "python json.dumps compact");
    std::printf("load average after: %s\n", loadAverage().c_str());
    return 0;
}
