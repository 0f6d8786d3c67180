/*
 * Turns a picture into an 8-bit grey raster for marking and folds the settings behind it into one
 * stamp. processImage drives the helpers in a fixed order: grey, levels, stretch, resampling,
 * error diffusion, inversion. The helpers after toGrey work in place on a Grayscale8 image, one
 * byte a pixel, so toGrey has to run first and a resampled picture has to be brought back to that
 * format.
 */
#include "image_proc.h"

#include "../shape_private.h"
#include "utils/Cancel.h"
#include "utils/ImageScale.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sdk::detail {

namespace {

// May hand back `source` itself, still sharing its pixels, when it is already Grayscale8; the
// caller has to detach before writing.
QImage toGrey(const QImage& source)
{
    if (source.format() == QImage::Format_Grayscale8)
        return source;
    if (source.hasAlphaChannel()) {
        // Transparent areas are blank material: composite over white first.
        QImage flat(source.size(), QImage::Format_RGB32);
        // drawImage blends by alpha, so a fully transparent pixel ends as 255 and a half
        // transparent black one as mid-grey.
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, source);
        painter.end();
        return flat.convertToFormat(QImage::Format_Grayscale8);
    }
    return source.convertToFormat(QImage::Format_Grayscale8);
}

// Needs one byte a pixel. Rows are fetched one by one because QImage may pad them at the end.
UTILS_MAY_CANCEL void applyLut(QImage& img, const uint8_t lut[256])
{
    for (int y = 0; y < img.height(); ++y) {
        if ((y & 15) == 0)
            utils::cancellationPoint();
        uchar* row = img.scanLine(y);
        for (int x = 0; x < img.width(); ++x)
            row[x] = lut[row[x]];
    }
}

// The curve is worked out once for the 256 levels, not per pixel. Contrast turns about the middle
// level 127.5, then brightness shifts, then gamma bends. With brightness 20, contrast 50 and gamma
// 0, level 100 becomes -27.5 * 1.5 + 127.5 + 51 = 137.25, stored as 137.
UTILS_MAY_CANCEL void adjustLevels(QImage& img, int brightness, int contrast, int gamma)
{
    if (brightness == 0 && contrast == 0 && gamma == 0)
        return;
    const double b = brightness / 100.0 * 255.0;
    const double c = 1.0 + contrast / 100.0; // 0 .. 2
    const double exponent = std::pow(2.0, -gamma / 100.0); // gamma > 0 brightens the mid-tones
    uint8_t lut[256];
    for (int v = 0; v < 256; ++v) {
        double t = (v - 127.5) * c + 127.5 + b;
        // Has to come before the power: a negative base with a fractional exponent gives NaN.
        t = std::clamp(t, 0.0, 255.0);
        // Black and white stay where they are; with gamma 100 the exponent is 0.5 and level 64
        // moves to about 128.
        t = 255.0 * std::pow(t / 255.0, exponent);
        lut[v] = uint8_t(std::lround(std::clamp(t, 0.0, 255.0)));
    }
    applyLut(img, lut);
}

// Stretches the levels between the 1st and the 99th percentile to the full range.
UTILS_MAY_CANCEL void stretch(QImage& img)
{
    std::vector<uint64_t> hist(256, 0);
    for (int y = 0; y < img.height(); ++y) {
        const uchar* row = img.constScanLine(y);
        for (int x = 0; x < img.width(); ++x)
            ++hist[row[x]];
    }
    const uint64_t total = uint64_t(img.width()) * uint64_t(img.height());
    const uint64_t cut = total / 100;
    int lo = 0, hi = 255;
    uint64_t acc = 0;
    // Passes over levels while the pixels left behind stay within `cut`. With 1000 pixels `cut` is
    // 10, so a lowest level of 10 pixels is dropped and one of 11 becomes `lo`. Under 100 pixels
    // only empty levels are passed.
    while (lo < 255 && acc + hist[size_t(lo)] <= cut)
        acc += hist[size_t(lo++)];
    acc = 0;
    while (hi > 0 && acc + hist[size_t(hi)] <= cut)
        acc += hist[size_t(hi--)];
    // A picture of one level, or an empty one, has no range to stretch and would divide by zero or
    // a negative span below.
    if (hi <= lo)
        return;
    uint8_t lut[256];
    // With lo 50 and hi 200, level 125 becomes 75 * 255 / 150 = 127.5, stored as 128; levels
    // outside the range clamp to 0 or 255.
    for (int v = 0; v < 256; ++v)
        lut[v] = uint8_t(std::clamp(int(std::lround((v - lo) * 255.0 / (hi - lo))), 0, 255));
    applyLut(img, lut);
}

// A neighbour by its offset from the current pixel, and its share of the error in parts of the
// kernel's divisor.
struct Tap {
    int dx, dy, w;
};

// Error diffusion to black and white. Kernels by their divisor: 16 Floyd-Steinberg, 42 Stucki,
// 48 Jarvis-Judice-Ninke.
UTILS_MAY_CANCEL void diffuse(QImage& img, int kernel, int threshold)
{
    static const Tap fs[] = {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};
    static const Tap stucki[] = {{1, 0, 8}, {2, 0, 4},  {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4},
                                 {2, 1, 2}, {-2, 2, 1}, {-1, 2, 2}, {0, 2, 4},  {1, 2, 2}, {2, 2, 1}};
    static const Tap jjn[] = {{1, 0, 7}, {2, 0, 5},  {-2, 1, 3}, {-1, 1, 5}, {0, 1, 7}, {1, 1, 5},
                              {2, 1, 3}, {-2, 2, 1}, {-1, 2, 3}, {0, 2, 5},  {1, 2, 3}, {2, 2, 1}};
    // Any kernel number but 1 and 2 falls back to this one. The weights of each table add up to
    // its divisor.
    const Tap* taps = fs;
    int count = 4, divisor = 16;
    if (kernel == 1) {
        taps = stucki;
        count = 12;
        divisor = 42;
    } else if (kernel == 2) {
        taps = jjn;
        count = 12;
        divisor = 48;
    }
    const int w = img.width(), h = img.height();
    // Three rows of accumulated error are enough for every kernel.
    std::vector<std::vector<int>> err(3, std::vector<int>(size_t(w) + 4, 0));
    for (int y = 0; y < h; ++y) {
        utils::cancellationPoint();
        uchar* row = img.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // Errors are summed undivided and divided only here. With the first kernel and
            // threshold 128, a pixel of 100 turns black, adds 100 * 7 to its right neighbour, and
            // that one reads 700 / 16 = 43 more.
            const int v = std::clamp(row[x] + err[0][size_t(x) + 2] / divisor, 0, 255);
            const int out = v >= threshold ? 255 : 0;
            row[x] = uchar(out);
            const int e = v - out;
            for (int k = 0; k < count; ++k) {
                const int nx = x + taps[k].dx;
                if (nx >= 0 && nx < w)
                    err[size_t(taps[k].dy)][size_t(nx) + 2] += e * taps[k].w;
            }
        }
        // The next row's errors move to the front; the finished row goes last and is cleared for
        // reuse.
        std::rotate(err.begin(), err.begin() + 1, err.end());
        std::fill(err[2].begin(), err[2].end(), 0);
    }
}

} // namespace

// A setting added to ImageProcessing that changes the pixels has to be added to this list too, or
// different results would share a stamp.
uint64_t processingStamp(const ImageProcessing& p)
{
    const SegmentParam& s = p.segment;
    uint64_t h = 0x51ed27;
    for (int v : {int(s.method), int(s.simpleThreshold), int(s.localBlockSize), int(s.localC), int(s.orderedDitherType),
                  int(s.orderedDitherThreshold), int(s.errorDiffusionType), int(s.errorDiffusionThreshold),
                  p.brightness, p.contrast, p.gamma, int(p.adaptive), int(p.reverse), p.width, p.height})
        h = mixStamp(h, uint64_t(int64_t(v)));
    return h;
}

QImage processImage(const QImage& source, const ImageProcessing& p)
{
    if (source.isNull())
        return QImage();
    // The steps are long for a large picture: a build given up stops between them and in their rows.
    utils::cancellationPoint();
    QImage img = toGrey(source);
    // Gives img its own pixels, so that the in-place steps do not write into the caller's picture.
    img.detach();
    utils::cancellationPoint();
    adjustLevels(img, p.brightness, p.contrast, p.gamma);
    if (p.adaptive)
        stretch(img);
    utils::cancellationPoint();
    // Resampling needs both sizes set. It comes before the diffusion, as smoothing a black and
    // white raster would bring greys back.
    if (p.width > 0 && p.height > 0 && (p.width != img.width() || p.height != img.height()))
        img = utils::scaledSmooth(img, p.width, p.height).convertToFormat(QImage::Format_Grayscale8);
    utils::cancellationPoint();
    if (p.segment.method == 7) {
        // At threshold 0 every pixel would pass as white; 1 keeps pure black black.
        const int threshold = std::max(1, int(p.segment.errorDiffusionThreshold));
        diffuse(img, p.segment.errorDiffusionType, threshold);
    }
    if (p.reverse)
        img.invertPixels();
    return img;
}

} // namespace sdk::detail
