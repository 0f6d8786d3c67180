// QImage <-> cv::Mat and the pencil-sketch effect.

#include "ImageMat.h"
#include "ImageCache.h"
#include "ImageConvert.h"

#include <QImage>

#include <opencv2/imgproc.hpp>

#include <vector>

namespace ostrivane {

cv::Mat Image_ToMat(const QImage& image)
{
    // The shared matrices view the image's own buffer; constBits() avoids a detach.
    uchar* bits = const_cast<uchar*>(image.constBits());
    const size_t step = size_t(image.bytesPerLine());
    switch (image.format()) {
    case QImage::Format_Indexed8:
        return cv::Mat(image.height(), image.width(), CV_8UC1, bits, step);
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return cv::Mat(image.height(), image.width(), CV_8UC4, bits, step);
    case QImage::Format_RGB888: {
        const cv::Mat rgb(image.height(), image.width(), CV_8UC3, bits, step);
        cv::Mat bgr;
        cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
        return bgr;
    }
    default:
        return cv::Mat();
    }
}

QImage Image_FromMat(const cv::Mat& matrix)
{
    return decodedLikeFile(matrix, false);
}

QImage Image_PencilSketch(const QImage& image, bool invert)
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
    const cv::Mat colour = Image_ToMat(source);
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
    cv::divide(grey, cv::Scalar::all(255) - blurred, dodge, 255);
    cv::Mat sketch;
    cv::threshold(dodge, sketch, 210, 255, cv::THRESH_BINARY);
    if (invert)
        cv::bitwise_not(sketch, sketch);
    return Image_FromMat(sketch);
}

QImage Image_Sketch(const QImage& image, bool invert)
{
    return Image_PencilSketch(image, invert);
}

} // namespace ostrivane
