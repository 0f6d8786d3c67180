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

SdkError readHeldPicture(QImageReader& reader, const std::function<bool(double)>& admit, double dpiX, double dpiY,
                         utils::Image& out)
{
    const QSize size = reader.size();
    if (!size.isValid())
        return reader.canRead() ? kErrOutOfRange : kErrParser;
    if (!ImageEntity::fitsPictureBounds(size.width(), size.height()))
        return kErrOutOfRange;
    if (!admit(ImageEntity::pictureCostBytes(size.width(), size.height(),
                                             utils::Image::leastHeldChannels(reader.imageFormat()))))
        return kErrMemoryNotEnough;
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        // Pixels that fit the bounds but not the memory are not a malformed file.
        return QImage(size,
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
    utils::Image held = utils::Image::fromQImage(std::move(image), x, y);
    if (held.isNull())
        return kErrMemoryNotEnough;
    out = std::move(held);
    return kErrSuccess;
}

SdkError readHeldPicture(const QByteArray& bytes, const std::function<bool(double)>& admit, double dpiX, double dpiY,
                         utils::Image& out)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readHeldPicture(reader, admit, dpiX, dpiY, out);
}

} // namespace sdk::detail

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
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    utils::Image picture;
    if (const SdkError read = sdk::detail::readHeldPicture(
            reader, [](double) { return true; }, 0.0, 0.0, picture)) {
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
