// Picture editor benchmark on an 8-megapixel picture (3264 x 2448, a camera still): the eight
// filter versions, an eraser stroke with its apply, a magic-wand fill and the crop-mask rebuilds
// (rectangle and ellipse), each through the editor view as the user reaches them, plus one
// committed edit (history entry and checkerboard).
//
// Run by hand: bench/bench_picedit [rounds]
#include "canvas/picture_editor/AdjustTool.h"
#include "canvas/picture_editor/FinetuneTool.h"
#include "canvas/picture_editor/MyQGraphicsView.h"
#include "canvas/picture_editor/WatermarkTool.h"
#include "core/utils/PictureFilters.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kWidth = 3264;
constexpr int kHeight = 2448;

// A photo-like picture: smooth colour gradients, a large flat area for the wand, and a fully
// transparent border band.
QImage picture()
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kHeight; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            if (x < 40 || y < 40 || x >= kWidth - 40 || y >= kHeight - 40)
                row[x] = qRgba(0, 0, 0, 0);
            else if (x < kWidth / 2)
                row[x] = qRgba(200 + (x + y) % 7, 180 + (x * y) % 5, 160, 255);
            else
                row[x] = qRgba((x / 3) % 256, (y / 2) % 256, (x + y) % 256, 255);
        }
    }
    return image;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void report(const char* what, const std::function<void()>& work, int rounds, const std::function<void()>& setup = {})
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        if (setup)
            setup();
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("%-34s %9.1f ms\n", what, median(times));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const QImage source = picture();
    std::printf("picture %d x %d, median of %d rounds\n", kWidth, kHeight, rounds);

    // One untimed pass first: the first large allocations of a process cost page faults that
    // belong to no single step.
    for (int which = 0; which < PictureFilters::VersionCount; ++which)
        PictureFilters::version(source, which);

    const QStringList names = PictureFilters::versionNames();
    double total = 0;
    for (int which = 0; which < PictureFilters::VersionCount; ++which) {
        std::vector<double> times;
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer t;
            t.start();
            const QImage v = PictureFilters::version(source, which);
            times.push_back(t.nsecsElapsed() / 1e6);
            if (v.size() != source.size())
                return 1;
        }
        const double m = median(times);
        total += m;
        std::printf("filter %-27s %9.1f ms\n", names[which].toUtf8().constData(), m);
    }
    std::printf("%-34s %9.1f ms\n", "filter page, all eight", total);

    MyQGraphicsView view;
    view.resize(800, 600);
    report(
        "load, same size", [&] { view.loadImage(source); }, rounds);
    report(
        "load, new size (board rendered)", [&] { view.loadImage(source); }, rounds,
        [&] { view.loadImage(QImage(64, 48, QImage::Format_ARGB32)); });
    report(
        "commit one edit, same size", [&] { view.setImage(source, false); }, rounds);

    view.loadImage(source);
    view.useFinetuneTool();
    auto* eraser = static_cast<FinetuneTool*>(view.currentTool());
    eraser->setSize(110);
    // A stroke across the picture: 300 move events of 8 pixels each with the largest brush.
    report(
        "eraser stroke, 300 moves",
        [&] {
            eraser->mousePress(QPoint(200, 1200), QPoint(200, 1200), Qt::LeftButton);
            QPoint last(200, 1200);
            for (int i = 1; i <= 300; ++i) {
                const QPoint pos(200 + 8 * i, 1200 + (i % 40) - 20);
                eraser->mouseMove(pos, last, Qt::LeftButton);
                last = pos;
            }
        },
        1);
    report(
        "eraser apply (release)", [&] { eraser->mouseRelease(QPoint(2600, 1200), QPoint(2600, 1200), Qt::NoButton); },
        1);

    view.loadImage(source);
    view.useWatermarkTool();
    auto* wand = static_cast<WatermarkTool*>(view.currentTool());
    wand->setTolerance(30);
    report(
        "wand click (fill, erase, commit)",
        [&] { wand->mousePress(QPoint(600, 600), QPoint(600, 600), Qt::LeftButton); }, rounds,
        [&] { view.loadImage(source); });
    report(
        "  of which the fill alone", [&] { WatermarkTool::eraseArea(source, QPoint(600, 600), 30); }, rounds);

    view.loadImage(source);
    view.useAdjustTool();
    auto* adjust = static_cast<AdjustTool*>(view.currentTool());
    report(
        "crop mask rebuild, rectangle", [&] { adjust->setRatio(0); }, rounds);
    report(
        "crop mask rebuild, ellipse", [&] { adjust->setRatio(1); }, rounds);
    return 0;
}
