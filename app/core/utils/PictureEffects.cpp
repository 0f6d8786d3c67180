// The filter versions and effects of the picture editor, in the picture library (see ImagingApi.h).

#include "PictureEffects.h"
#include "ImageConvert.h"
#include "PictureFilters.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

// A picture already in a 32-bit format is returned as it is; other formats are converted so that
// the matrix code gets four bytes per pixel. A null picture stays null.
QImage asArgb32(const QImage& picture)
{
    switch (picture.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return picture;
    default:
        return picture.convertToFormat(QImage::Format_ARGB32);
    }
}

cv::Mat grey(const cv::Mat& bgra)
{
    cv::Mat g;
    cv::cvtColor(bgra, g, cv::COLOR_BGRA2GRAY);
    return g;
}

// Colour dodge of the grey picture with its blurred negative: a pencil drawing.
QImage sketch(const cv::Mat& bgra, int kernel, double sigma, double scale)
{
    const cv::Mat g = grey(bgra);
    cv::Mat inverted;
    cv::bitwise_not(g, inverted);
    cv::GaussianBlur(inverted, inverted, cv::Size(kernel, kernel), sigma, sigma, cv::BORDER_DEFAULT);
    cv::Mat divisor;
    // 255 minus the blurred negative is the blurred grey, so the division yields g * scale /
    // blurred grey, saturated at 255. With scale 255, a flat area of 100 gives 255 (paper), while
    // a pixel of 100 whose surroundings average 150 gives 170 (a line).
    cv::subtract(cv::Scalar::all(255), inverted, divisor);
    cv::Mat s;
    cv::divide(g, divisor, s, scale, g.depth());
    return matToArgbImage(s);
}

// out = clamp(src(y + dy, x + dx) - src(y - dy, x - dx) + 128) on the inner pixels.
cv::Mat diagonalDifference(const cv::Mat& src, int sign)
{
    // Reading from src and writing to the clone keeps pixels already computed out of later
    // differences, and leaves the border as it was.
    cv::Mat out = src.clone();
    const int cols = src.cols * 3;
    for (int y = 1; y + 1 < src.rows; ++y) {
        const uchar* above = src.ptr<uchar>(y - 1);
        const uchar* below = src.ptr<uchar>(y + 1);
        uchar* row = out.ptr<uchar>(y);
        // The index counts bytes, three to a pixel, so i - 3 and i + 3 are the same channel one
        // pixel to the left and right.
        for (int i = 3; i + 3 < cols; ++i) {
            const int before = above[i - 3];
            const int after = below[i + 3];
            // With 200 above left and 150 below right, a positive sign gives 178 and a negative
            // one 78; equal neighbours give the middle grey 128.
            const int d = sign > 0 ? before - after : after - before;
            row[i] = static_cast<uchar>(std::clamp(d + 128, 0, 255));
        }
    }
    return out;
}

} // namespace

QImage filteredVersion(const QImage& picture, int which)
{
    const QImage p = asArgb32(picture);
    if (which == PictureFilters::Original || p.isNull())
        return p;
    const cv::Mat a = imageToBgraMat(p);
    QImage out;
    switch (which) {
    case PictureFilters::Grey: {
        cv::Mat g4;
        cv::cvtColor(grey(a), g4, cv::COLOR_GRAY2BGRA);
        out = matToArgbImage(g4);
        break;
    }
    case PictureFilters::Sketch1:
        out = sketch(a, 15, 50, 255);
        break;
    case PictureFilters::Sketch2:
        // With sigma 0 OpenCV derives it from the kernel size: 0.3 * ((75 - 1) * 0.5 - 1) + 0.8 =
        // 11.6.
        out = sketch(a, 75, 0, 250);
        break;
    case PictureFilters::Comic: {
        cv::Mat g = grey(a);
        cv::medianBlur(g, g, 7);
        cv::Mat edges;
        // The 8-bit output cuts negative responses to 0, so just the positive side of an edge
        // counts. The inverted threshold then draws responses above 80 black and the rest white.
        cv::Laplacian(g, edges, CV_8U, 5, 1, 0, cv::BORDER_DEFAULT);
        cv::Mat lines;
        cv::threshold(edges, lines, 80, 255, cv::THRESH_BINARY_INV);
        out = matToArgbImage(lines);
        break;
    }
    case PictureFilters::BlackWhite: {
        cv::Mat bw;
        cv::threshold(grey(a), bw, 127, 255, cv::THRESH_BINARY);
        out = matToArgbImage(bw);
        break;
    }
    case PictureFilters::Engraving:
    case PictureFilters::Embossment: {
        cv::Mat bgr;
        cv::cvtColor(a, bgr, cv::COLOR_BGRA2BGR);
        out = matToArgbImage(which == PictureFilters::Engraving ? Sculpture(bgr) : Relief(bgr));
        break;
    }
    default:
        // An unknown version number gives a null picture.
        return QImage();
    }
    return keepTransparent(out, p);
}

cv::Mat Relief(cv::Mat src)
{
    CV_Assert(src.channels() == 3);
    CV_Assert(src.depth() == CV_8U);
    return diagonalDifference(src, +1);
}

cv::Mat Sculpture(cv::Mat src)
{
    CV_Assert(src.channels() == 3);
    CV_Assert(src.depth() == CV_8U);
    return diagonalDifference(src, -1);
}
