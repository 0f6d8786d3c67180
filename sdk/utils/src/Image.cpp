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

#include <png.h>
#include <zlib.h>

#include <climits>
#include <cstring>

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

namespace {

// A sum of the pixels' bytes (not of a row's padding): kept bytes are written only while it holds.
uint32_t pixelSum(const QImage& image)
{
    const size_t rowBytes = (size_t(image.width()) * size_t(image.depth()) + 7) / 8;
    uLong sum = crc32(0, nullptr, 0);
    for (int y = 0; y < image.height(); ++y)
        sum = crc32(sum, image.constScanLine(y), uInt(rowBytes));
    return uint32_t(sum);
}

} // namespace

Image Image::fromDecodedPng(QImage decoded, const QByteArray& png, double dpiX, double dpiY)
{
    Image result = fromQImage(std::move(decoded), dpiX, dpiY);
    if (!result.isNull() && !png.isEmpty()
        && double(png.size()) <= double(result.m_image.bytesPerLine()) * double(result.m_image.height())) {
        result.m_png = png;
        result.m_pngSum = pixelSum(result.m_image);
    }
    return result;
}

namespace {

// The bytes of a PNG file in memory, read by libpng from the start.
struct PngSource {
    const QByteArray& bytes;
    size_t at = 0;
};

void readPngSource(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > size_t(source->bytes.size()) - source->at)
        png_error(png, "file cut short");
    std::memcpy(out, source->bytes.constData() + source->at, length);
    source->at += length;
}

// Quietly: Qt's reader, reading such a file after, says what is wrong with it.
void failPngQuietly(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void ignorePngWarning(png_structp, png_const_charp)
{
}

// Decodes an 8-bit RGB PNG without transparency into `out`, RGB888 row by row, interlaced or not;
// false for any other kind and on any error (libpng's errors jump back here: nothing of ours that
// has a destructor is made past the jump's mark, and `out` is written only through its pointer).
bool readRgbRows(png_structp png, png_infop info, png_infop end, QImage* out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &type, nullptr, nullptr, nullptr);
    if (type != PNG_COLOR_TYPE_RGB || depth != 8 || png_get_valid(png, info, PNG_INFO_tRNS))
        return false;
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 3)
        return false;
    *out = QImage(int(width), int(height), QImage::Format_RGB888);
    if (out->isNull())
        return false;
    uchar* bits = out->bits();
    const size_t stride = size_t(out->bytesPerLine());
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, bits + y * stride, nullptr);
    // What follows the pixels is read too: a file Qt's reader refuses there is refused here.
    png_read_end(png, end);
    // As Qt's reader sets them (0, no resolution stated, leaves its default).
    out->setDotsPerMeterX(int(png_get_x_pixels_per_meter(png, info)));
    out->setDotsPerMeterY(int(png_get_y_pixels_per_meter(png, info)));
    return true;
}

} // namespace

QImage Image::readPngInHeldFormat(const QByteArray& png)
{
    QImage out;
    png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failPngQuietly, ignorePngWarning);
    if (!reader)
        return out;
    png_infop info = png_create_info_struct(reader);
    png_infop end = png_create_info_struct(reader);
    PngSource source {png};
    if (info && end) {
        png_set_read_fn(reader, &source, readPngSource);
        // As Qt's reader: files whose compression states too small a window are read all the same.
        png_set_option(reader, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
        if (!readRgbRows(reader, info, end, &out))
            out = QImage();
    }
    png_destroy_read_struct(&reader, info ? &info : nullptr, end ? &end : nullptr);
    return out;
}

bool Image::keepsEncodedPng() const
{
    // Pixels written in place (through a view of their bits) are not the kept file's any more.
    return !m_png.isEmpty() && !m_image.isNull() && pixelSum(m_image) == m_pngSum;
}

Image Image::withResolution(double dpiX, double dpiY) const
{
    Image result = *this;
    result.m_dpiX = dpiX > 0 ? dpiX : getDefaultDPI();
    result.m_dpiY = dpiY > 0 ? dpiY : getDefaultDPI();
    return result;
}

namespace {

void putBigEndian(unsigned char* p, uint32_t v)
{
    p[0] = uchar(v >> 24);
    p[1] = uchar(v >> 16);
    p[2] = uchar(v >> 8);
    p[3] = uchar(v);
}

// One chunk of a PNG file: length, type, data, CRC of type and data.
bool pngChunk(const Image::ByteSink& sink, const char* type, const unsigned char* data, size_t size)
{
    unsigned char head[8];
    putBigEndian(head, uint32_t(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    if (size > 0)
        crc = crc32(crc, data, uInt(size));
    unsigned char tail[4];
    putBigEndian(tail, uint32_t(crc));
    return sink(reinterpret_cast<const char*>(head), 8)
           && (size == 0 || sink(reinterpret_cast<const char*>(data), size))
           && sink(reinterpret_cast<const char*>(tail), 4);
}

struct DeflateStream {
    z_stream z {};
    bool open = false;
    ~DeflateStream()
    {
        if (open)
            deflateEnd(&z);
    }
};

} // namespace

bool Image::writePng(const ByteSink& sink) const
{
    const int channels = this->channels();
    if (m_image.isNull() || channels == 0)
        return false;
    if (keepsEncodedPng())
        return sink(m_png.constData(), size_t(m_png.size()));
    const int w = m_image.width(), h = m_image.height();
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char header[13];
    putBigEndian(header, uint32_t(w));
    putBigEndian(header + 4, uint32_t(h));
    header[8] = 8; // bits a sample
    header[9] = channels == 1 ? 0 : channels == 3 ? 2 : 6; // grey, RGB, RGBA
    header[10] = header[11] = header[12] = 0; // deflate, adaptive filters, no interlace
    unsigned char resolution[9];
    putBigEndian(resolution, uint32_t(std::max(qRound(m_dpiX * kInchPerMetre), 1)));
    putBigEndian(resolution + 4, uint32_t(std::max(qRound(m_dpiY * kInchPerMetre), 1)));
    resolution[8] = 1; // metres
    if (!sink(reinterpret_cast<const char*>(signature), sizeof signature) || !pngChunk(sink, "IHDR", header, 13)
        || !pngChunk(sink, "pHYs", resolution, 9))
        return false;

    // Rows less the row above, deflated at zlib's quickest level: on photos within a few per cent
    // of its default level and Qt's choice of filters, in a fraction of the time.
    DeflateStream stream;
    if (deflateInit2(&stream.z, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    stream.open = true;
    const size_t rowBytes = size_t(w) * size_t(channels);
    // Four channels are turned from Qt's 32-bit pixels into bytes in PNG's order: this row and the
    // one above.
    std::vector<unsigned char> rows(channels == 4 ? 2 * rowBytes : 0), line(rowBytes + 1);
    const std::vector<unsigned char> none(rowBytes, 0);
    std::vector<unsigned char> out(size_t(1) << 20);
    line[0] = 2; // Up
    const unsigned char* above = none.data();
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = m_image.constScanLine(y);
        if (channels == 4) {
            unsigned char* bytes = &rows[(y & 1) * rowBytes];
            const auto* argb = reinterpret_cast<const QRgb*>(row);
            for (int x = 0; x < w; ++x) {
                const QRgb c = argb[x];
                unsigned char* p = bytes + size_t(x) * 4;
                p[0] = uchar(qRed(c));
                p[1] = uchar(qGreen(c));
                p[2] = uchar(qBlue(c));
                p[3] = uchar(qAlpha(c));
            }
            row = bytes;
        }
        for (size_t i = 0; i < rowBytes; ++i)
            line[1 + i] = uchar(row[i] - above[i]);
        above = row;
        stream.z.next_in = line.data();
        stream.z.avail_in = uInt(line.size());
        const int flush = y == h - 1 ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.z.next_out = out.data();
            stream.z.avail_out = uInt(out.size());
            if (deflate(&stream.z, flush) == Z_STREAM_ERROR)
                return false;
            const size_t made = out.size() - stream.z.avail_out;
            if (made > 0 && !pngChunk(sink, "IDAT", out.data(), made))
                return false;
        } while (stream.z.avail_out == 0);
    }
    return pngChunk(sink, "IEND", nullptr, 0);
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
    m_png.clear(); // bytes of the pixels before
}

} // namespace utils
