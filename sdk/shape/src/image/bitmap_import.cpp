#include "shape/ImageEntity.h"
#include "shape/ShapeMgr.h"

#include "utils/Image.h"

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
    const QImage image = reader.read();
    if (image.isNull()) {
        err = kErrParser;
        return nullptr;
    }
    std::shared_ptr<ImageEntity> entity = std::dynamic_pointer_cast<ImageEntity>(target);
    // A refused picture leaves the target as it was.
    const utils::Image picture
        = utils::Image::fromQImage(image, dpiOf(image.dotsPerMeterX()), dpiOf(image.dotsPerMeterY()));
    auto fresh = entity ? entity : std::make_shared<ImageEntity>();
    const SdkError changed = fresh->changeOriginalImage(picture);
    if (changed != kErrSuccess) {
        err = changed;
        return nullptr;
    }
    if (!name.empty())
        fresh->changeName(name);
    else if (!entity)
        fresh->changeName(info.completeBaseName().toStdString());
    return fresh;
}
