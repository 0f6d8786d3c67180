#include "shape/ImageEntity.h"
#include "shape/ShapeMgr.h"

#include "image_proc.h"
#include "utils/Image.h"
#include "utils/SafeFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>

namespace {

// Qt gives 96 dpi to pictures that state no resolution.
constexpr int kQtDefaultDotsPerMeter = 3780;

double dpiOf(int dotsPerMeter)
{
    return dotsPerMeter <= 0 || dotsPerMeter == kQtDefaultDotsPerMeter ? utils::Image::getDefaultDPI()
                                                                       : dotsPerMeter * 0.0254;
}

} // namespace

namespace sdk::detail {

namespace {

uint32_t littleEndian32(const uchar* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// The canvas a GIF's decoder fills: the larger of its logical screen and its frames (each
// frame's place and size), read block by block from `device`'s position without decoding;
// `transparent` when a frame has a transparent colour (decoded with alpha). Invalid for a GIF
// cut short or malformed before its first frame. The device is left where it was.
QSize gifCanvas(QIODevice& device, bool& transparent)
{
    transparent = false;
    const qint64 start = device.pos();
    const auto readBytes = [&device](int n, uchar* out) { return device.read(reinterpret_cast<char*>(out), n) == n; };
    const auto le16 = [](const uchar* p) { return int(p[0]) | int(p[1]) << 8; };
    // The colour table a packed field states, if any.
    const auto skipTable = [&device](uchar packed) {
        const qint64 bytes = (packed & 0x80) ? 3 * (qint64(2) << (packed & 7)) : 0;
        return device.skip(bytes) == bytes;
    };
    // Data sub-blocks up to the empty one; `first` is given the first one's first byte.
    const auto skipBlocks = [&device, &readBytes](uchar* first) {
        uchar length = 0;
        while (readBytes(1, &length) && length > 0) {
            if (first && !readBytes(1, first))
                return false;
            const qint64 rest = first ? length - 1 : length;
            if (device.skip(rest) != rest)
                return false;
            first = nullptr;
        }
        return length == 0;
    };
    uchar header[13];
    int width = 0, height = 0;
    bool framed = false;
    if (readBytes(13, header) && skipTable(header[10])) {
        width = le16(header + 6);
        height = le16(header + 8);
        uchar introducer = 0, label = 0;
        while (readBytes(1, &introducer) && introducer != 0x3b) {
            if (introducer == 0x2c) {
                uchar frame[9], lzw = 0;
                if (!readBytes(9, frame) || !skipTable(frame[8]) || !readBytes(1, &lzw))
                    break;
                width = std::max(width, le16(frame) + le16(frame + 4));
                height = std::max(height, le16(frame + 2) + le16(frame + 6));
                framed = true;
                if (!skipBlocks(nullptr))
                    break;
            } else if (introducer == 0x21 && readBytes(1, &label)) {
                // A graphic control extension: bit 0 of its first byte says a colour is transparent.
                uchar packed = 0;
                if (!skipBlocks(label == 0xf9 ? &packed : nullptr))
                    break;
                transparent = transparent || (packed & 1);
            } else {
                break; // where the decoder stops too
            }
        }
    }
    device.seek(start);
    return framed && width > 0 && height > 0 ? QSize(width, height) : QSize();
}

// The reader's picture, stated to be `stated` by a header whose size is the size decoded and to
// cost `cost` decoding (ImageEntity::statedPictureSize), decoded and weighed as readHeldPicture
// says. `png`: the bytes are a whole PNG file, kept with the pixels when nothing turned them.
SdkError readStated(QImageReader& reader, QSize stated, double cost, const std::function<bool(double)>& admit,
                    double dpiX, double dpiY, const QByteArray& png, utils::Image& out)
{
    if (!stated.isValid())
        return kErrOutOfRange;
    if (!ImageEntity::fitsPictureBounds(stated.width(), stated.height()))
        return kErrOutOfRange;
    if (!admit(cost))
        return kErrMemoryNotEnough;
    // A PNG of the kind Qt reads wider than it is held is decoded straight into the held format.
    QImage image = png.isEmpty() ? QImage() : utils::Image::readPngInHeldFormat(png);
    if (image.isNull() && (!reader.read(&image) || image.isNull())) {
        // Pixels that fit the bounds but not the memory are not a malformed file.
        return QImage(stated,
                      reader.imageFormat() == QImage::Format_Invalid ? QImage::Format_Grayscale8 : reader.imageFormat())
                       .isNull()
                   ? kErrMemoryNotEnough
                   : kErrParser;
    }
    // Turned as the file says, it may be the stated size transposed.
    if (!ImageEntity::fitsPictureBounds(image.width(), image.height()))
        return kErrOutOfRange;
    if (!admit(ImageEntity::pictureCostBytes(image.width(), image.height(), utils::Image::heldChannels(image))))
        return kErrMemoryNotEnough;
    const double x = dpiX > 0 ? dpiX : dpiOf(image.dotsPerMeterX());
    const double y = dpiY > 0 ? dpiY : dpiOf(image.dotsPerMeterY());
    const bool asRead = !png.isEmpty() && reader.transformation() == QImageIOHandler::TransformationNone;
    utils::Image held = asRead ? utils::Image::fromDecodedPng(std::move(image), png, x, y)
                               : utils::Image::fromQImage(std::move(image), x, y);
    if (held.isNull())
        return kErrMemoryNotEnough;
    out = std::move(held);
    return kErrSuccess;
}

// An icon: its first entry, the one Qt's icon reader gives. The directory's size is not the
// entry's: a PNG entry is read as the PNG it is, a bitmap entry at the size the icon reader makes
// it, which an icon keeps within 256 pixels a side.
SdkError readIcon(QIODevice& device, const std::function<bool(double)>& admit, double dpiX, double dpiY,
                  utils::Image& out)
{
    const qint64 start = device.pos();
    const QByteArray directory = device.peek(6 + 16);
    if (directory.size() < 6 + 16)
        return kErrParser;
    const auto* entry = reinterpret_cast<const uchar*>(directory.constData()) + 6;
    const qint64 bytes = littleEndian32(entry + 8), offset = littleEndian32(entry + 12);
    if (!device.seek(start + offset))
        return kErrParser;
    if (device.peek(8) == kPngSignature) {
        // No more than the file holds: a read of what the directory states would allocate it first.
        QBuffer buffer;
        buffer.setData(device.read(std::min(bytes, device.size() - device.pos())));
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        reader.setAutoDetectImageFormat(false);
        double cost = 0;
        const QSize stated = ImageEntity::statedPictureSize(reader, cost);
        return readStated(reader, stated, cost, admit, dpiX, dpiY, QByteArray(), out);
    }
    const QByteArray info = device.read(12);
    if (info.size() < 12 || !device.seek(start))
        return kErrParser;
    const auto* bitmap = reinterpret_cast<const uchar*>(info.constData());
    const qint64 width = entry[0] ? entry[0] : qint64(littleEndian32(bitmap + 4));
    const qint64 height = entry[1] ? entry[1] : qint64(int(littleEndian32(bitmap + 8) / 2));
    constexpr qint64 kIconSide = 256;
    if (width <= 0 || height <= 0 || width > kIconSide || height > kIconSide)
        return kErrOutOfRange;
    QImageReader reader(&device, "ico");
    reader.setAutoDetectImageFormat(false);
    return readStated(
        reader, QSize(int(width), int(height)),
        ImageEntity::pictureCostBytes(width, height, utils::Image::leastHeldChannels(reader.imageFormat())), admit,
        dpiX, dpiY, QByteArray(), out);
}

} // namespace

PictureFormat pictureFormatOf(const QByteArray& head)
{
    const auto* b = reinterpret_cast<const uchar*>(head.constData());
    if (head.startsWith(kPngSignature))
        return PictureFormat::Png;
    if (head.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff)
        return PictureFormat::Jpeg;
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return PictureFormat::Gif;
    if (head.startsWith("BM"))
        return PictureFormat::Bmp;
    // An icon has no magic: the fields Qt's icon reader checks (type 1, reserved zero, a bitmap
    // entry at least a bitmap header long).
    if (head.size() >= 6 + 16 && b[0] == 0 && b[1] == 0 && b[2] == 1 && b[3] == 0 && (b[4] | b[5]) != 0 && b[6 + 3] == 0
        && (b[6 + 4] | b[6 + 5] << 8) <= 1 && (b[6 + 6] | b[6 + 7] << 8) <= 32 && littleEndian32(b + 6 + 8) >= 40)
        return PictureFormat::Icon;
    // A drawing: compressed (SVGZ), or markup naming svg.
    if (head.size() >= 2 && b[0] == 0x1f && b[1] == 0x8b)
        return PictureFormat::Svg;
    const QByteArray text = head.trimmed();
    if ((text.startsWith('<') || text.startsWith("\xef\xbb\xbf")) && text.contains("<svg"))
        return PictureFormat::Svg;
    return PictureFormat::Other;
}

SdkError readHeldPicture(QIODevice& device, const std::function<bool(double)>& admit, double dpiX, double dpiY,
                         bool autoTransform, utils::Image& out)
{
    const QByteArray head = device.peek(4096);
    const PictureFormat format = pictureFormatOf(head);
    const char* name = nullptr;
    switch (format) {
    case PictureFormat::Png:
        name = "png";
        break;
    case PictureFormat::Jpeg:
        name = "jpeg";
        break;
    case PictureFormat::Gif:
        name = "gif";
        break;
    case PictureFormat::Bmp:
        name = "bmp";
        break;
    case PictureFormat::Icon:
        return readIcon(device, admit, dpiX, dpiY, out);
    case PictureFormat::Svg:
        // A drawing's reader renders it, and the pictures it names (opened by those names, past
        // every folder rule), to answer its size.
        return kErrContentNotSupported;
    case PictureFormat::Other:
        // Readers of other kinds decode before they tell their size, or not at all.
        return kErrParser;
    }
    QImageReader reader(&device, name);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(autoTransform);
    // A whole PNG held in memory is kept with its pixels, to be written again as it is.
    QByteArray png;
    if (format == PictureFormat::Png)
        if (auto* buffer = qobject_cast<QBuffer*>(&device); buffer && buffer->pos() == 0)
            png = buffer->data();
    double cost = 0;
    const QSize stated = ImageEntity::statedPictureSize(reader, cost);
    return readStated(reader, stated, cost, admit, dpiX, dpiY, png, out);
}

SdkError readHeldPicture(const QByteArray& bytes, const std::function<bool(double)>& admit, double dpiX, double dpiY,
                         utils::Image& out)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readHeldPicture(buffer, admit, dpiX, dpiY, false, out);
}

} // namespace sdk::detail

QSize ImageEntity::statedPictureSize(QImageReader& reader, double& costBytes)
{
    costBytes = 0;
    if (reader.format() != "gif" || !reader.device()) {
        const QSize size = reader.size();
        if (size.isValid())
            costBytes
                = pictureCostBytes(size.width(), size.height(), utils::Image::leastHeldChannels(reader.imageFormat()));
        return size;
    }
    // Decoded in 32-bit colour (with alpha where a colour is transparent), then made the
    // picture held: the screen and the picture are held together.
    bool transparent = false;
    const QSize size = sdk::detail::gifCanvas(*reader.device(), transparent);
    if (size.isValid())
        costBytes = 4.0 * size.width() * size.height()
                    + pictureCostBytes(
                        size.width(), size.height(),
                        utils::Image::leastHeldChannels(transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32));
    return size;
}

std::shared_ptr<ImageEntity> ShapeMgr::importBitmapFile(const std::string& path, const std::string& name,
                                                        ShapePtr target, SdkError& err)
{
    err = kErrSuccess;
    if (path.empty()) {
        err = kErrIllegalPath;
        return nullptr;
    }
    const QString file = QFile::decodeName(QByteArray::fromStdString(path));
    const QFileInfo info(file);
    if (!info.isFile()) {
        err = kErrFileNotExist;
        return nullptr;
    }
    QFile device(file);
    if (!utils::openRegularFile(device)) {
        err = kErrFileNotExist;
        return nullptr;
    }
    // A PNG file no larger than its pixels could be is read whole, to be kept with them and written
    // again as it is.
    QBuffer whole;
    const QByteArray head = device.peek(24);
    if (sdk::detail::pictureFormatOf(head) == sdk::detail::PictureFormat::Png && head.size() == 24) {
        const auto* ihdr = reinterpret_cast<const uchar*>(head.constData()) + 16;
        const qint64 w = qFromBigEndian<quint32>(ihdr), h = qFromBigEndian<quint32>(ihdr + 4);
        if (ImageEntity::fitsPictureBounds(w, h) && device.size() <= w * h * 4) {
            whole.setData(device.readAll());
            whole.open(QIODevice::ReadOnly);
        }
    }
    utils::Image picture;
    if (const SdkError read = sdk::detail::readHeldPicture(
            whole.isOpen() ? static_cast<QIODevice&>(whole) : device,
            [](double cost) { return cost <= double(ShapeMgr::documentMaxPictureBytes()); }, 0.0, 0.0, true, picture)) {
        err = read;
        return nullptr;
    }
    std::shared_ptr<ImageEntity> entity = std::dynamic_pointer_cast<ImageEntity>(target);
    // A refused picture leaves the target as it was.
    // The picture is tried on a copy of the target: its marking raster (at the target's fixed
    // resolution and scale) must keep to the bounds too, or it could never be marked.
    auto fresh = entity ? std::make_shared<ImageEntity>(*entity) : std::make_shared<ImageEntity>();
    const SdkError changed = fresh->changeOriginalImage(picture);
    if (changed != kErrSuccess) {
        err = changed;
        return nullptr;
    }
    if (!fresh->rasterFitsBounds()) {
        err = kErrTooMuchItems;
        return nullptr;
    }
    if (entity) {
        entity->changeOriginalImage(picture);
        fresh = entity;
    }
    if (!name.empty())
        fresh->changeName(name);
    else if (!entity)
        fresh->changeName(info.completeBaseName().toStdString());
    return fresh;
}
