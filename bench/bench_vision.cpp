// Vision benchmark: a camera still of 3264 x 2448 with four workpieces on a grainy plate, handed
// to the vision module through the program's bridge, the template trained on one of them, and one
// locate (normalised cross-correlation over all rotations in 2 degree steps). Prints the time of
// each step, best of three, and what the locate found.
//
// Run by hand: bench/bench_vision [template side in pixels]   (default 300)
#include "VisionApi.h"
#include "panels/vision/Vision.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

constexpr int kWidth = 3264;
constexpr int kHeight = 2448;

void drawPiece(QPainter& p, double x, double y, double angle, double scale)
{
    p.save();
    p.translate(x, y);
    p.rotate(-angle);
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(-80, -60, 40, 120));
    p.drawRect(QRectF(-40, -60, 100, 30));
    p.drawRect(QRectF(-40, -10, 60, 25));
    p.drawEllipse(QPointF(50, 40), 18, 18);
    p.restore();
}

QImage still(double scale)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QRandomGenerator grain(5);
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const int v = 170 + int(grain.bounded(60));
            line[x] = qRgb(v, v, v);
        }
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawPiece(p, 800, 600, 0, scale);
    drawPiece(p, 2400, 700, 37, scale);
    drawPiece(p, 1000, 1800, -121, scale);
    drawPiece(p, 2500, 1900, 178, scale);
    return image;
}

double bestMs(int runs, const std::function<void()>& step)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir data;
    qputenv("QUORIX_DATA_DIR", QFile::encodeName(data.path()));
    qunsetenv("QUORIX_VISION_SCRIPT");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int side = argc > 1 ? std::max(40, std::atoi(argv[1])) : 300;
    const double scale = side / 200.0; // the piece fills a 200-pixel box at scale 1

    Vision* vision = Vision::getInstance();
    if (!vision->initFrom(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/VisionModule"))) {
        std::fprintf(stderr, "vision module: %s\n", qUtf8Printable(vision->getLastError()));
        return 1;
    }
    const QImage picture = still(scale);
    std::printf("still %d x %d, template %d x %d px\n", kWidth, kHeight, side, int(side * 0.8));
    std::printf("setImage           %8.1f ms\n", bestMs(3, [&] { vision->setImage(picture); }));
    const QRect box(int(800 - side / 2.0), int(600 - side * 0.4), side, int(side * 0.8));
    bool trained = false;
    std::printf("learnTemplate      %8.1f ms\n", bestMs(3, [&] { trained = vision->learnTemplate(box, QRect()); }));
    if (!trained) {
        std::fprintf(stderr, "no template: %s\n", qUtf8Printable(vision->lastErrorText()));
        return 1;
    }
    QList<VisionMatch> found;
    bool located = false;
    std::printf("prepareAndLocate   %8.1f ms\n", bestMs(3, [&] { located = vision->prepareAndLocate(found); }));
    std::printf("refreshImage       %8.1f ms (work.jpg written)\n", bestMs(3, [&] { vision->refreshImage(); }));
    std::printf("located: %s, %d workpieces\n", located ? "yes" : "no", int(found.size()));
    for (const VisionMatch& m : found)
        std::printf("  x %8.3f mm  y %8.3f mm  angle %7.2f  score %.3f\n", m.x, m.y, m.angle, m.score);
    return 0;
}
