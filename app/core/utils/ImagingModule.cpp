// The picture library's entry: what the program calls through Imaging.h, made with OpenCV.

#include "ImageConvert.h"
#include "ImageMat.h"
#include "ImagingApi.h"
#include "PictureEffects.h"

#include <opencv2/imgproc.hpp>

namespace {

QImage pencilSketch(const QImage& image, bool invert)
{
    // The effect works on colour pixels; other formats (grey, mono, indexed palettes) are
    // converted to 32-bit colour first.
    QImage source = image;
    switch (source.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB888:
        break;
    default:
        source = source.convertToFormat(QImage::Format_RGB32);
        break;
    }
    // For 32-bit formats this matrix shares the pixels of source, which must stay alive until the
    // grey copy is made.
    const cv::Mat colour = ostrivane::Image_ToMat(source);
    // Integer division rounds down: a width of 103 gives 100, and the surplus is cut at the right
    // and bottom. A side below 4 gives 0, hence a null picture.
    const int w = colour.cols / 4 * 4;
    const int h = colour.rows / 4 * 4;
    if (w == 0 || h == 0)
        return QImage();
    const cv::Mat cropped = colour(cv::Rect(0, 0, w, h));

    cv::Mat grey;
    cv::cvtColor(cropped, grey, cropped.channels() == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);
    cv::Mat inverted;
    cv::bitwise_not(grey, inverted);
    cv::Mat blurred;
    cv::GaussianBlur(inverted, blurred, cv::Size(35, 35), 0, 0);
    // Colour dodge: grey / (255 - blurred) x 255; a division by zero gives 0.
    cv::Mat dodge;
    // An even area of grey 200 inverts and blurs to 55, and 200 / (255 - 55) x 255 is 255, white.
    // A thin stroke of grey 100 in it gives about 128, below the threshold of 210, so it turns
    // black.
    cv::divide(grey, cv::Scalar::all(255) - blurred, dodge, 255);
    cv::Mat sketch;
    cv::threshold(dodge, sketch, 210, 255, cv::THRESH_BINARY);
    if (invert)
        cv::bitwise_not(sketch, sketch);
    return ostrivane::Image_FromMat(sketch);
}

QImage halfSize(const QImage& image)
{
    if (image.isNull())
        return QImage();
    const cv::Mat source = imageToMat(image);
    if (source.empty())
        return QImage();
    cv::Mat half;
    cv::pyrDown(source, half);
    // matToImage may only view the matrix, which dies on return, so the pixels are copied.
    return matToImage(half).copy();
}

QImage eraseArea(const QImage& picture, QPoint seed, int tolerance, bool* changed)
{
    if (changed)
        *changed = false;
    if (!picture.rect().contains(seed) || qAlpha(picture.pixel(seed)) == 0)
        return picture;
    // floodFill takes one or three channels, so alpha is dropped and plays no part in the
    // matching.
    cv::Mat colours = imageToBgrMat(picture.convertToFormat(QImage::Format_ARGB32));
    if (colours.empty())
        return picture;
    // floodFill needs a mask one pixel larger on each side, so picture pixel (x, y) is marked at
    // (x + 1, y + 1).
    cv::Mat mask = cv::Mat::zeros(colours.rows + 2, colours.cols + 2, CV_8UC1);
    cv::Rect filled;
    // Both limits are inclusive: a seed value of 100 with tolerance 10 accepts 90 to 110.
    const cv::Scalar diff(tolerance, tolerance, tolerance, 0);
    // 4-connected, mask value 127, compared with the seed's colour, only the mask written.
    const int flags = 4 | (127 << 8) | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY;
    cv::floodFill(colours, mask, cv::Point(seed.x(), seed.y()), cv::Scalar(255, 255, 255, 0), &filled, diff, diff,
                  flags);
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    bool any = false;
    for (int y = filled.y; y < filled.y + filled.height; ++y) {
        const uchar* marks = mask.ptr<uchar>(y + 1) + 1;
        // The non-const scanLine detaches out, so the caller's picture keeps its pixels.
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = filled.x; x < filled.x + filled.width; ++x) {
            if (marks[x] != 0 && row[x] != 0) {
                row[x] = qRgba(0, 0, 0, 0);
                any = true;
            }
        }
    }
    if (changed)
        *changed = any;
    return any ? out : picture;
}

// Filled by position, so the order must follow the members of ImagingApi.
const ImagingApi s_api {&pencilSketch, &filteredVersion, &halfSize, &eraseArea};

} // namespace

extern "C" Q_DECL_EXPORT const ImagingApi* quorixImagingApi()
{
    return &s_api;
}
