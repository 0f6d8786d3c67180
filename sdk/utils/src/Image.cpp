#include "utils/Image.h"
#include "utils/ImageScale.h"

#include "utils/SdkError.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImageReader>
#include <QImageWriter>

#include <climits>

#include <algorithm>
#include <vector>

namespace utils {

namespace {

constexpr double kInchPerMetre = 1.0 / 0.0254;

QImage::Format formatFor(int channels)
{
    switch (channels) {
    case 1:
        return QImage::Format_Grayscale8;
    case 3:
        return QImage::Format_RGB888;
    case 4:
        return QImage::Format_ARGB32;
    default:
        return QImage::Format_Invalid;
    }
}

QImage normalised(const QImage& image)
{
    if (image.isNull())
        return QImage();
    // Grey only by format, never by scanning pixels: a colour picture that happens to be grey
    // stays a colour picture.
    int channels = 3;
    switch (image.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        channels = image.isGrayscale() ? 1 : 3; // palette formats: by their colour table
        break;
    default:
        break;
    }
    if (image.hasAlphaChannel())
        channels = 4;
    const QImage::Format format = formatFor(channels);
    return image.format() == format ? image : image.convertToFormat(format);
}

} // namespace

Image Image::makeImage(int w, int h, Color fill, int channels)
{
    Image result;
    const QImage::Format format = formatFor(channels);
    if (w <= 0 || h <= 0 || format == QImage::Format_Invalid)
        return result;
    result.m_image = QImage(w, h, format);
    QColor colour = fill.toQColor();
    if (channels != 4)
        colour.setAlpha(255); // no alpha to keep: the colour itself, not a blend
    result.m_image.fill(colour);
    return result;
}

Image Image::fromQImage(const QImage& image, double dpiX, double dpiY)
{
    Image result;
    result.m_image = normalised(image);
    result.m_dpiX = dpiX > 0 ? dpiX : getDefaultDPI();
    result.m_dpiY = dpiY > 0 ? dpiY : getDefaultDPI();
    return result;
}

int Image::readFromMemory(const void* data, size_t size, double dpiX, double dpiY)
{
    if (!data || size == 0 || size > static_cast<size_t>(INT_MAX))
        return kErrParser;
    const QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(data), static_cast<int>(size));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull())
        return kErrParser;
    const auto fileDpi = [](int dotsPerMetre) { return dotsPerMetre > 0 ? dotsPerMetre / kInchPerMetre : 0.0; };
    double x = dpiX > 0 ? dpiX : fileDpi(decoded.dotsPerMeterX());
    double y = dpiY > 0 ? dpiY : fileDpi(decoded.dotsPerMeterY());
    *this = fromQImage(decoded, x, y);
    return kErrSuccess;
}

std::vector<uint8_t> Image::writeToMemory(const std::string& ext) const
{
    std::vector<uint8_t> result;
    if (m_image.isNull())
        return result;
    QByteArray format = QByteArray::fromStdString(ext).toLower();
    if (format.startsWith('.'))
        format.remove(0, 1);
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
        return result;
    QImage out = m_image;
    out.setDotsPerMeterX(qRound(m_dpiX * kInchPerMetre));
    out.setDotsPerMeterY(qRound(m_dpiY * kInchPerMetre));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(out))
        return result;
    result.assign(bytes.begin(), bytes.end());
    return result;
}

int Image::channels() const
{
    switch (m_image.format()) {
    case QImage::Format_Grayscale8:
        return 1;
    case QImage::Format_RGB888:
        return 3;
    case QImage::Format_ARGB32:
        return 4;
    default:
        return 0;
    }
}

QImage scaledSmooth(const QImage& image, int w, int h)
{
    if (image.isNull() || w <= 0 || h <= 0)
        return QImage();
    const int sw = image.width(), sh = image.height();
    if (image.format() != QImage::Format_Grayscale8 || w > sw || h > sh)
        return image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (w == sw && h == sh)
        return image;
    QImage out(w, h, QImage::Format_Grayscale8);
    if (out.isNull())
        return out;
    // Target column x averages source columns [x0[x], x0[x + 1]); rows likewise.
    std::vector<int> x0(static_cast<size_t>(w) + 1);
    for (int x = 0; x <= w; ++x)
        x0[size_t(x)] = int(int64_t(x) * sw / w);
    std::vector<uint32_t> sums(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        const int ya = int(int64_t(y) * sh / h), yb = int(int64_t(y + 1) * sh / h);
        std::fill(sums.begin(), sums.end(), 0u);
        for (int sy = ya; sy < yb; ++sy) {
            const uchar* row = image.constScanLine(sy);
            for (int x = 0; x < w; ++x) {
                uint32_t s = 0;
                for (int sx = x0[size_t(x)]; sx < x0[size_t(x) + 1]; ++sx)
                    s += row[sx];
                sums[size_t(x)] += s;
            }
        }
        uchar* dst = out.scanLine(y);
        const int rows = yb - ya;
        for (int x = 0; x < w; ++x) {
            const uint32_t n = uint32_t(rows * (x0[size_t(x) + 1] - x0[size_t(x)]));
            dst[x] = uchar((sums[size_t(x)] + n / 2) / n);
        }
    }
    out.setDotsPerMeterX(image.dotsPerMeterX());
    out.setDotsPerMeterY(image.dotsPerMeterY());
    return out;
}

void Image::resizeTo(int w, int h)
{
    if (m_image.isNull() || w <= 0 || h <= 0)
        return;
    QImage scaled = scaledSmooth(m_image, w, h);
    m_image = scaled.format() == m_image.format() ? scaled : scaled.convertToFormat(m_image.format());
}

} // namespace utils
