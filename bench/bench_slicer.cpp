// Height-map slicer benchmark: the relief's layers of 2048 x 2048 height maps (grainy noise, and
// smooth hills with noise on them) at 10 and 50 layers, beside a floor: OpenCV's contour tracing
// (every border, holes too) of the same layer masks, made with the same integer rule. For each
// case the slicer's time (best of the runs), the floor's, their ratio, the time per layer, and
// whether every layer's area is the rule's (pixels cut times the pixel's area).
//
// Run by hand: bench/bench_slicer [runs]   (default 3)
#include "mark3d/Slicers.h"

#include <opencv2/imgproc.hpp>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kSide = 2048;
constexpr double kPixelMm = 0.05;

double elapsedMs(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

QImage grainy()
{
    QImage image(kSide, kSide, QImage::Format_Grayscale8);
    QRandomGenerator rng(5);
    for (int y = 0; y < kSide; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < kSide; ++x)
            row[x] = uchar(rng.bounded(256));
    }
    return image;
}

// Smooth hills, with a little noise on them: long borders that wander, few of them.
QImage hills()
{
    QImage image(kSide, kSide, QImage::Format_Grayscale8);
    QRandomGenerator rng(9);
    for (int y = 0; y < kSide; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < kSide; ++x) {
            const double v = 127.5 + 60 * std::sin(x / 97.0) * std::cos(y / 131.0) + 50 * std::sin((x + y) / 311.0)
                             + rng.bounded(16) - 8;
            row[x] = uchar(std::clamp(int(v), 0, 255));
        }
    }
    return image;
}

// The layers' masks by the slicer's rule, each traced by OpenCV, holes too. Only the list of
// borders is asked: the OpenCV we link looks for each border's parent among the borders found
// before (and walks them again), which on a grainy map takes seconds to minutes a layer.
double openCvFloorMs(const QImage& image, int layers)
{
    const cv::Mat grey(image.height(), image.width(), CV_8UC1, const_cast<uchar*>(image.constBits()),
                       static_cast<size_t>(image.bytesPerLine()));
    cv::Mat mask;
    QElapsedTimer t;
    t.start();
    size_t points = 0;
    for (int i = 0; i < layers; ++i) {
        cv::Mat lut(1, 256, CV_8UC1);
        for (int g = 0; g < 256; ++g)
            lut.at<uchar>(g) = g * layers < 255 * (layers - i) ? 255 : 0;
        cv::LUT(grey, lut, mask);
        std::vector<std::vector<cv::Point>> contours;
        std::vector<cv::Vec4i> hierarchy;
        cv::findContours(mask, contours, hierarchy, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
        for (const auto& c : contours)
            points += c.size();
    }
    const double ms = elapsedMs(t);
    if (points == 0)
        std::printf("  (no contours)\n");
    return ms;
}

// Whether every layer's area is the rule's.
bool areasAreTheRule(const QImage& image, const std::vector<Section3DLayer>& layers, int n)
{
    for (int i = 0; i < n; ++i) {
        int64_t cut = 0;
        for (int y = 0; y < image.height(); ++y) {
            const uchar* row = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x)
                cut += row[x] * n < 255 * (n - i) ? 1 : 0;
        }
        const double expected = double(cut) * kPixelMm * kPixelMm;
        // Disjoint rings, holes turned the other way: the signed areas add up to the layer's.
        double twice = 0;
        for (const PathF2d& ring : layers[size_t(i)].paths.paths)
            for (size_t k = 0; k < ring.points.size(); ++k) {
                const PointF2d& a = ring.points[k];
                const PointF2d& b = ring.points[(k + 1) % ring.points.size()];
                twice += a.x() * b.y() - b.x() * a.y();
            }
        const double area = std::abs(twice) / 2;
        if (std::abs(area - expected) > 1e-6 * std::max(1.0, expected)) {
            std::printf("  layer %d: area %.6f mm², the rule's %.6f mm²\n", i, area, expected);
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    struct Case {
        const char* name;
        std::function<QImage()> make;
    };
    const Case cases[] = {{"grainy noise", grainy}, {"smooth hills", hills}};
    std::printf("%-13s %6s %12s %12s %7s %12s %s\n", "height map", "layers", "slicer ms", "OpenCV ms", "ratio",
                "ms a layer", "areas");
    for (const Case& c : cases) {
        const QImage image = c.make();
        for (int layers : {10, 50}) {
            mark3d::SliceParam param;
            param.layerCount = layers;
            double best = 1e300;
            std::vector<Section3DLayer> out;
            for (int r = 0; r < runs; ++r) {
                QElapsedTimer t;
                t.start();
                if (mark3d::sliceHeightMap(image, kPixelMm, param, out) != kErrSuccess) {
                    std::printf("slicing failed\n");
                    return 1;
                }
                best = std::min(best, elapsedMs(t));
            }
            double floor = 1e300;
            for (int r = 0; r < runs; ++r)
                floor = std::min(floor, openCvFloorMs(image, layers));
            const bool areas = areasAreTheRule(image, out, layers);
            std::printf("%-13s %6d %12.1f %12.1f %7.2f %12.1f %s\n", c.name, layers, best, floor, best / floor,
                        best / layers, areas ? "the rule's" : "DIFFER");
        }
    }
    return 0;
}
