#include "shape/ImageEntity.h"
#include "shape/ShapeMgr.h"

#include "image_proc.h"
#include "utils/Image.h"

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

SdkError readBoundedPicture(QImageReader& reader, QImage& out)
{
    const QSize size = reader.size();
    if (!size.isValid())
        return reader.canRead() ? kErrOutOfRange : kErrParser;
    if (!ImageEntity::fitsPictureBounds(size.width(), size.height()))
        return kErrOutOfRange;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return kErrParser;
    out = std::move(image);
    return kErrSuccess;
}

SdkError readBoundedPicture(const QByteArray& bytes, QImage& out)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readBoundedPicture(reader, out);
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
    QImageReader reader(file);
    reader.setAutoTransform(true);
    QImage image;
    if (const SdkError read = sdk::detail::readBoundedPicture(reader, image)) {
        err = read;
        return nullptr;
    }
    std::shared_ptr<ImageEntity> entity = std::dynamic_pointer_cast<ImageEntity>(target);
    // A refused picture leaves the target as it was.
    const utils::Image picture
        = utils::Image::fromQImage(image, dpiOf(image.dotsPerMeterX()), dpiOf(image.dotsPerMeterY()));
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
