// Bitmap tracing benchmark, two parts.
//
// 1. A camera-sized (3264 x 2448) picture with shapes and speckle noise, encoded as BMP and traced
//    in memory as the picture tool does: for each noise level the time of the BMP encoding and of
//    the trace and the size of the SVG text (the output grows as it is written).
// 2. An A4 page at 300 dpi (2480 x 3508) whose upper half is a dithered photograph: the potrace
//    command on its BMP file (when installed), the in-memory trace of the same bytes, and the
//    picture tool's whole conversion (BMP encoding, trace, SVG into shapes), each the best of
//    three runs, with their ratios to the command.
//
// Run by hand: bench/bench_trace [noise percent ...]   (default: 0 1 5 20)
#include "canvas/convert/BitmapTrace.h"
#include "canvas/tools/ImportTools.h"
#include "shape/GroupEntity.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

double elapsedMs(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// Discs, rings and bars in black on white, then `noise` percent of the pixels flipped at random.
QImage noisyPicture(int w, int h, double noise)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QRandomGenerator shapes(11);
    for (int i = 0; i < 60; ++i) {
        const double x = shapes.bounded(w), y = shapes.bounded(h), r = 20 + shapes.bounded(200);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(x, y), r, r);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(x, y), r / 2, r / 2);
        p.setBrush(Qt::black);
        p.drawRect(QRectF(x - r, y + r * 1.2, 2 * r, r / 4));
    }
    p.end();
    QRandomGenerator random(5);
    const qint64 flips = qint64(double(w) * h * noise / 100.0);
    for (qint64 i = 0; i < flips; ++i) {
        const int x = int(random.bounded(w)), y = int(random.bounded(h));
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        row[x] = row[x] == qRgb(0, 0, 0) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
    return image;
}

// An A4 page at 300 dpi, white, its upper half a photograph-like picture (soft light and shade
// in broad waves and blobs) dithered to black and white, as a printer driver would.
QImage ditheredPage()
{
    constexpr int kW = 2480, kH = 3508;
    QImage photo(kW, kH / 2, QImage::Format_Grayscale8);
    QRandomGenerator random(3);
    struct Blob {
        double x, y, r, v;
    };
    std::vector<Blob> blobs;
    for (int i = 0; i < 40; ++i)
        blobs.push_back({random.bounded(double(kW)), random.bounded(double(kH / 2)), 60 + random.bounded(300.0),
                         random.bounded(2.0) - 1.0});
    for (int y = 0; y < photo.height(); ++y) {
        uchar* row = photo.scanLine(y);
        for (int x = 0; x < kW; ++x) {
            double v = 0.5 + 0.25 * std::sin(x / 310.0) * std::cos(y / 170.0) + 0.1 * std::sin((x + 2 * y) / 57.0);
            for (const Blob& b : blobs) {
                const double d2 = ((x - b.x) * (x - b.x) + (y - b.y) * (y - b.y)) / (b.r * b.r);
                if (d2 < 4)
                    v += 0.3 * b.v * std::exp(-d2);
            }
            row[x] = uchar(std::clamp(v, 0.0, 1.0) * 255);
        }
    }
    QImage page(kW, kH, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.drawImage(0, 0, photo.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::DiffuseDither));
    p.end();
    return page;
}

QByteArray bmpOf(const QImage& image)
{
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bmp;
}

// Runs `work` with standard output sent to /dev/null (the tracer's progress lines).
double quietMs(const std::function<void()>& work)
{
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    QElapsedTimer t;
    t.start();
    work();
    std::fflush(stdout);
    const double ms = elapsedMs(t);
    dup2(saved, 1);
    close(null);
    close(saved);
    return ms;
}

struct Run {
    int result = 0;
    size_t length = 0;
    double ms = 0;
};

Run trace(const QByteArray& bmp)
{
    ImgMemIn in;
    in.data = reinterpret_cast<const unsigned char*>(bmp.constData());
    in.size = bmp.size();
    std::string text;
    ImgMemOut out;
    out.grow = &text;
    out.limit = size_t(1) << 30;
    Run run;
    run.ms = quietMs([&] { run.result = img2svg_mem(&in, &out, "svg"); });
    run.length = text.size();
    return run;
}

double best(int runs, const std::function<double()>& once)
{
    double ms = once();
    for (int i = 1; i < runs; ++i)
        ms = std::min(ms, once());
    return ms;
}

void noiseTable(const std::vector<double>& levels)
{
    constexpr int kW = 3264, kH = 2448;
    std::fprintf(stderr, "%-8s %10s %10s %14s %s\n", "noise %", "bmp ms", "trace ms", "svg bytes", "result");
    for (double noise : levels) {
        const QImage image = noisyPicture(kW, kH, noise);
        QElapsedTimer t;
        t.start();
        const QByteArray bmp = bmpOf(image);
        const double bmpMs = elapsedMs(t);
        const Run run = trace(bmp);
        std::fprintf(stderr, "%-8.1f %10.0f %10.0f %14zu %d\n", noise, bmpMs, run.ms, run.length, run.result);
    }
}

void page()
{
    const QImage image = ditheredPage();
    const QByteArray bmp = bmpOf(image);
    std::fprintf(stderr, "\nA4 page at 300 dpi, upper half a dithered photograph (%d x %d)\n", image.width(),
                 image.height());

    Run traced;
    const double traceMs = best(3, [&] {
        traced = trace(bmp);
        return traced.ms;
    });
    std::fprintf(stderr, "%-40s %10.0f ms  %zu bytes of SVG, result %d\n", "in-memory trace (BMP bytes to SVG)",
                 traceMs, traced.length, traced.result);

    double wholeMs = 0;
    size_t members = 0;
    bool ok = false;
    wholeMs = best(3, [&] {
        std::vector<TracedPicture> out;
        const double ms = quietMs([&] { out = convertPicturesTask({image}); });
        ok = out.size() == 1 && out.front().ok;
        members = ok ? out.front().drawing->getSubShapeList().size() : 0;
        return ms;
    });
    std::fprintf(stderr, "%-40s %10.0f ms  %s, %zu shapes\n", "whole conversion (picture to shapes)", wholeMs,
                 ok ? "converted" : "FAILED", members);

    const QString potrace = QStandardPaths::findExecutable(QStringLiteral("potrace"));
    if (potrace.isEmpty()) {
        std::fprintf(stderr, "potrace command not installed: no comparison\n");
        return;
    }
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("page.bmp")), out = dir.filePath(QStringLiteral("page.svg"));
    QFile f(in);
    if (!f.open(QIODevice::WriteOnly) || f.write(bmp) != bmp.size())
        return;
    f.close();
    const double commandMs = best(3, [&] {
        QElapsedTimer t;
        t.start();
        QProcess::execute(potrace, {QStringLiteral("-s"), QStringLiteral("-o"), out, in});
        return elapsedMs(t);
    });
    std::fprintf(stderr, "%-40s %10.0f ms  %lld bytes of SVG\n", "potrace -s (file to file)", commandMs,
                 QFile(out).size());
    std::fprintf(stderr, "trace / command: %.2f   whole conversion / command: %.2f\n", traceMs / commandMs,
                 wholeMs / commandMs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<double> levels;
    for (int i = 1; i < argc; ++i)
        levels.push_back(std::atof(argv[i]));
    if (levels.empty())
        levels = {0, 1, 5, 20};
    noiseTable(levels);
    page();
    return 0;
}
