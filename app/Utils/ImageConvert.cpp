/*
 * Converts pictures between QImage and cv::Mat, adjusting the channel order where the two differ.
 * The conversions first wrap the source's pixels in a view, which is then copied, reordered or
 * returned as it is. imageToMat and matToImage do the basic work, and most other functions build
 * on them. Where a view is returned, the source has to outlive the result.
 */
#include "Utils/ImageConvert.h"

#include <QDebug>
#include <QImage>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

cv::Mat imageToMat(const QImage& image)
{
    // Views made here only read the image; constBits() does not detach it.
    const auto view = [](const QImage& source, int type) {
        return cv::Mat(source.height(), source.width(), type, const_cast<uchar*>(source.constBits()),
                       static_cast<size_t>(source.bytesPerLine()));
    };
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: {
        // Packed 1-bit pixels are widened to a byte each. The clone is needed because the grey
        // image dies with this block.
        const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
        return view(grey, CV_8UC1).clone();
    }
    case QImage::Format_Indexed8:
        // Copies the palette indices; the colour table is not applied.
        return view(image, CV_8UC1).clone();
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: {
        std::vector<cv::Mat> planes;
        cv::split(view(image, CV_8UC4), planes);
        // The fourth plane is alpha or filler. Dropping it leaves blue, green, red on a
        // little-endian machine.
        planes.pop_back();
        cv::Mat bgr;
        cv::merge(planes, bgr);
        return bgr;
    }
    case QImage::Format_RGB888: {
        cv::Mat bgr;
        cv::cvtColor(view(image, CV_8UC3), bgr, cv::COLOR_RGB2BGR);
        return bgr;
    }
    case QImage::Format_Grayscale8:
        // No copy is made: the matrix points into the image and is valid only as long as those
        // pixels are.
        return view(image, CV_8UC1);
    case QImage::Format_RGBA64: {
        cv::Mat bgra;
        cv::cvtColor(view(image, CV_16UC4), bgra, cv::COLOR_RGBA2BGRA);
        return bgra;
    }
    default:
        return cv::Mat();
    }
}

QImage matToImage(const cv::Mat& mat)
{
    // The read-only constructor: the image does not own the matrix data and copies it on write.
    const auto view = [&mat](QImage::Format format) {
        // Passing the step lets rows with padding, or a region of a larger matrix, be read
        // correctly.
        return QImage(static_cast<const uchar*>(mat.data), mat.cols, mat.rows, static_cast<int>(mat.step), format);
    };
    switch (mat.type()) {
    case CV_8UC1:
        return view(QImage::Format_Grayscale8);
    case CV_8UC3:
        // The matrix holds blue first and RGB888 red first. The swap works on a copy, so the
        // matrix stays unchanged.
        return view(QImage::Format_RGB888).rgbSwapped();
    case CV_8UC4:
        // The byte orders already agree, so this stays a view of the matrix.
        return view(QImage::Format_ARGB32);
    case CV_16UC4:
        return view(QImage::Format_RGBA64).rgbSwapped();
    default:
        return QImage();
    }
}

// Unlike imageToMat, this keeps the fourth channel of 32-bit images, and its result owns its
// pixels.
cv::Mat imageToBgraMat(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<uchar*>(image.constBits()),
                       static_cast<size_t>(image.bytesPerLine()))
            .clone();
    default: {
        const cv::Mat m = imageToMat(image);
        // Grey images come as views of their bytes: the editor keeps its own copy.
        return m.data == image.constBits() ? m.clone() : m;
    }
    }
}

// The channel count follows the image: 32-bit and RGB888 pictures give three, grey ones one,
// RGBA64 four. A Grayscale8 result is still a view.
cv::Mat imageToBgrMat(const QImage& image)
{
    return imageToMat(image);
}

QImage matToArgbImage(const cv::Mat& mat)
{
    if (mat.type() == CV_8UC4)
        qDebug() << "CV_8UC4";
    const QImage image = matToImage(mat);
    if (image.isNull()) {
        qDebug() << "ERROR: Mat could not be converted to QImage.";
        return QImage();
    }
    // A view of the matrix is copied, so the picture outlives it.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    // This happens for CV_8UC4, whose view is already ARGB32, so the conversion hands back the
    // same pixels.
    if (out.constBits() == mat.data)
        out = out.copy();
    return out;
}

// Encoding and decoding gives an image independent of the matrix. An empty matrix or a failed
// encoding gives a null image.
QImage matToImageViaPng(const cv::Mat& mat)
{
    std::vector<uchar> png;
    if (mat.empty() || !cv::imencode(".png", mat, png))
        return QImage();
    QImage image;
    image.loadFromData(png.data(), static_cast<int>(png.size()), "png");
    return image;
}
