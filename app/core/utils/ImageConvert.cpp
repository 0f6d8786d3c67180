#include "ImageConvert.h"

#include <QDebug>
#include <QImage>
#include <QVector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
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
        const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
        return view(grey, CV_8UC1).clone();
    }
    case QImage::Format_Indexed8:
        return view(image, CV_8UC1).clone();
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: {
        std::vector<cv::Mat> planes;
        cv::split(view(image, CV_8UC4), planes);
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
        return QImage(static_cast<const uchar*>(mat.data), mat.cols, mat.rows, static_cast<int>(mat.step), format);
    };
    switch (mat.type()) {
    case CV_8UC1:
        return view(QImage::Format_Grayscale8);
    case CV_8UC3:
        return view(QImage::Format_RGB888).rgbSwapped();
    case CV_8UC4:
        return view(QImage::Format_ARGB32);
    case CV_16UC4:
        return view(QImage::Format_RGBA64).rgbSwapped();
    default:
        return QImage();
    }
}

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
    if (out.constBits() == mat.data)
        out = out.copy();
    return out;
}

// What decoding an in-memory file of the matrix gives, without the file: the image codec module
// of OpenCV loads some forty libraries (GDAL, DICOM, PDF) at start-up for two in-memory encodes.
// As the encoders do, other depths are first saturated to 8 bits; one, three and four channels
// are what both file formats hold.
QImage decodedLikeFile(const cv::Mat& mat, bool png)
{
    if (mat.empty())
        return QImage();
    const int channels = mat.channels();
    if (channels != 1 && channels != 3 && channels != 4)
        return QImage();
    cv::Mat m = mat;
    const bool wide = png && mat.depth() == CV_16U;
    if (mat.depth() != CV_8U && !wide)
        mat.convertTo(m, CV_MAKETYPE(CV_8U, channels));
    const int w = m.cols;
    const int h = m.rows;
    if (wide) {
        // 16-bit PNG: grey stays 16-bit grey, colours become 64-bit RGBA (opaque without alpha).
        if (channels == 1) {
            QImage out(w, h, QImage::Format_Grayscale16);
            for (int y = 0; y < h; ++y)
                std::memcpy(out.scanLine(y), m.ptr(y), size_t(w) * 2);
            return out;
        }
        QImage out(w, h, channels == 4 ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
        for (int y = 0; y < h; ++y) {
            const auto* src = m.ptr<quint16>(y);
            auto* dst = reinterpret_cast<quint16*>(out.scanLine(y));
            for (int x = 0; x < w; ++x, src += channels, dst += 4) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
                dst[3] = channels == 4 ? src[3] : 0xffff;
            }
        }
        return out;
    }
    if (channels == 1) {
        // A PNG of grey levels decodes to grey; a BMP holds them as an 8-bit palette of greys.
        QImage out(w, h, png ? QImage::Format_Grayscale8 : QImage::Format_Indexed8);
        if (!png) {
            QVector<QRgb> table(256);
            for (int i = 0; i < 256; ++i)
                table[i] = qRgb(i, i, i);
            out.setColorTable(table);
        }
        for (int y = 0; y < h; ++y)
            std::memcpy(out.scanLine(y), m.ptr(y), size_t(w));
        return out;
    }
    // Colours: a PNG keeps alpha, a BMP of four channels is read without it.
    const bool alpha = png && channels == 4;
    QImage out(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const uchar* src = m.ptr(y);
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x, src += channels)
            dst[x] = qRgba(src[2], src[1], src[0], alpha ? src[3] : 255);
    }
    return out;
}

QImage matToImageViaPng(const cv::Mat& mat)
{
    return decodedLikeFile(mat, true);
}
