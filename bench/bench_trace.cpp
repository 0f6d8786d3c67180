// Bitmap tracing benchmark: a camera-sized (3264 x 2448) picture with shapes and speckle noise,
// encoded as BMP and traced in memory as the picture tool does. For each noise level it prints
// the time of the BMP encoding and of the trace, the size of the SVG text, and what the tracer
// gives with the picture tool's 8 MiB buffer.
//
// Run by hand: bench/bench_trace [noise percent ...]   (default: 0 1 5 20)
#include "convert/BitmapTrace.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <cstdio>
#include <cstdlib>
#include <memory>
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

struct Run {
    int result = 0;
    int length = 0;
    double ms = 0;
};

Run trace(const QByteArray& bmp, int capacity)
{
    std::unique_ptr<char[]> area(new char[size_t(capacity)]());
    ImgMemIn in;
    in.data = reinterpret_cast<const unsigned char*>(bmp.constData());
    in.size = bmp.size();
    ImgMemOut out;
    out.buf = area.get();
    out.len = capacity;
    QElapsedTimer t;
    t.start();
    Run run;
    // The tracer's own progress lines go to standard output; keep them out of the table.
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    run.result = img2svg_mem(&in, &out, "svg");
    std::fflush(stdout);
    run.ms = elapsedMs(t);
    dup2(saved, 1);
    close(null);
    close(saved);
    run.length = out.pos;
    return run;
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
    constexpr int kW = 3264, kH = 2448;
    constexpr int kPictureToolBuffer = 8 * 1024 * 1024;

    std::fprintf(stderr, "%-8s %10s %10s %14s %12s %s\n", "noise %", "bmp ms", "trace ms", "svg bytes", "of 8 MiB",
                 "result with 8 MiB");
    for (double noise : levels) {
        const QImage image = noisyPicture(kW, kH, noise);
        QElapsedTimer t;
        t.start();
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        const double bmpMs = elapsedMs(t);
        const Run whole = trace(bmp, 512 * 1024 * 1024);
        const Run tool = trace(bmp, kPictureToolBuffer);
        std::fprintf(stderr, "%-8.1f %10.0f %10.0f %14d %11.1f%% %d%s\n", noise, bmpMs, whole.ms, whole.length,
                     100.0 * whole.length / kPictureToolBuffer, tool.result,
                     tool.result == kImg2SvgOutputTooLarge ? " (output too large)" : "");
    }
    return 0;
}
