#include "utils/Image.h"
#include "utils/ImageScale.h"

#include "utils/SdkError.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImageReader>
#include <QImageWriter>
#include <QPixelFormat>
#include <QVector>

#include <climits>

#include <algorithm>
#include <atomic>
#include <utility>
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

std::atomic<int> g_failConversions {0};

// A palette picture in a format of its own, each pixel looked up in the table: no 32-bit copy on
// the way (Qt's own conversion goes through one, four bytes a pixel).
QImage fromPalette(const QImage& image, QImage::Format format)
{
    QImage out(image.size(), format);
    if (out.isNull())
        return out;
    // Indices past the table are black, as Qt draws them.
    QVector<QRgb> table = image.colorTable();
    table.resize(256);
    uchar grey[256];
    for (int i = 0; i < 256; ++i)
        grey[i] = uchar(qGray(table[i]));
    const QImage::Format source = image.format();
    for (int y = 0; y < image.height(); ++y) {
        const uchar* in = image.constScanLine(y);
        uchar* row = out.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // A 1-bit row holds a byte for eight pixels: only an 8-bit one is read a byte a pixel.
            const int index = source == QImage::Format_Mono      ? (in[x >> 3] >> (7 - (x & 7))) & 1
                              : source == QImage::Format_MonoLSB ? (in[x >> 3] >> (x & 7)) & 1
                                                                 : in[x];
            if (format == QImage::Format_Grayscale8) {
                row[x] = grey[index];
            } else {
                const QRgb c = table[index];
                row[3 * x] = uchar(qRed(c));
                row[3 * x + 1] = uchar(qGreen(c));
                row[3 * x + 2] = uchar(qBlue(c));
            }
        }
    }
    out.setDotsPerMeterX(image.dotsPerMeterX());
    out.setDotsPerMeterY(image.dotsPerMeterY());
    return out;
}

bool isPalette(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8;
}

QImage normalised(QImage image)
{
    const QImage::Format format = formatFor(Image::heldChannels(image));
    if (format == QImage::Format_Invalid || image.format() == format)
        return image;
    if (g_failConversions.load() > 0 && g_failConversions.fetch_sub(1) > 0)
        return QImage();
    // A palette without alpha is looked up; anything else converts in place when it holds its
    // pixels alone.
    if (isPalette(image.format()) && format != QImage::Format_ARGB32)
        return fromPalette(image, format);
    return std::move(image).convertToFormat(format);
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

int Image::heldChannels(const QImage& image)
{
    if (image.isNull())
        return 0;
    if (image.hasAlphaChannel())
        return 4;
    switch (image.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return 1;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8: {
        // Grey by the colours of the table, in any order (QImage::isGrayscale asks for the ramp
        // 0..255 alone); never by scanning pixels.
        const QVector<QRgb> table = image.colorTable();
        return std::all_of(table.begin(), table.end(), [](QRgb c) { return qIsGray(c); }) ? 1 : 3;
    }
    default:
        return 3;
    }
}

int Image::leastHeldChannels(QImage::Format format)
{
    if (isPalette(format) || format == QImage::Format_Grayscale8 || format == QImage::Format_Grayscale16)
        return 1;
    return QImage::toPixelFormat(format).alphaUsage() == QPixelFormat::UsesAlpha ? 4 : 3;
}

void Image::failConversionsForTests(int count)
{
    g_failConversions = count;
}

Image Image::fromQImage(QImage image, double dpiX, double dpiY)
{
    Image result;
    result.m_image = normalised(std::move(image));
    result.m_dpiX = dpiX > 0 ? dpiX : getDefaultDPI();
    result.m_dpiY = dpiY > 0 ? dpiY : getDefaultDPI();
    // The pixels carry the resolution too, so that writing them needs no copy to set it; pixels
    // shared with another holder are not copied for it here either.
    if (result.m_image.isDetached()) {
        result.m_image.setDotsPerMeterX(qRound(result.m_dpiX * kInchPerMetre));
        result.m_image.setDotsPerMeterY(qRound(result.m_dpiY * kInchPerMetre));
    }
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
    *this = fromQImage(std::move(decoded), x, y);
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
    // Setting the resolution copies pixels held elsewhere too (Qt detaches them): only where it
    // differs.
    QImage out = m_image;
    const int dpmX = qRound(m_dpiX * kInchPerMetre), dpmY = qRound(m_dpiY * kInchPerMetre);
    if (out.dotsPerMeterX() != dpmX)
        out.setDotsPerMeterX(dpmX);
    if (out.dotsPerMeterY() != dpmY)
        out.setDotsPerMeterY(dpmY);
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
