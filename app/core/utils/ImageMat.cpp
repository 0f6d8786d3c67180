// QImage <-> cv::Mat, in the picture library (see ImagingApi.h).

#include "ImageMat.h"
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

} // namespace ostrivane
