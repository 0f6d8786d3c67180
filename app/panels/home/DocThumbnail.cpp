#include "DocThumbnail.h"

#include "doc/ColorMgr.h"
#include "param/Geometry.h"
#include "shape/ShapeEntity.h"
#include "utils/Color.h"
#include "utils/Image.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurDocMgr.h"

#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>

namespace {

constexpr int kPenColours = 32;

struct CachedThumbnail {
    qint64 size = -1;
    QDateTime modified;
    QPixmap pixmap;
    QRectF extent;
};

// Pictures of one file at different sides are kept apart.
QString sizedKey(const QString& key, int side)
{
    return key + QLatin1Char('#') + QString::number(side);
}

// The union of the shapes' ranges, y pointing up as in the document; only its size is shown.
QRectF drawingExtent(const ShapeList& shapes)
{
    QRectF united;
    for (const ShapePtr& shape : shapes) {
        if (!shape)
            continue;
        const Rect2dConcept range = shape->getRange();
        if (range.size.x() < 0 || range.size.y() < 0)
            continue;
        const QRectF r(range.origin.x(), -(range.origin.y() + range.size.y()), range.size.x(), range.size.y());
        united = united.isNull() ? r : united.united(r);
    }
    return united;
}

// About 1 MB per picture, but shared with the lists that show it: room for the recent list and a
// component folder of a hundred documents.
QCache<QString, CachedThumbnail>& cache()
{
    static QCache<QString, CachedThumbnail> pictures(160);
    return pictures;
}

// The key of a file as it is now: absolute path plus size and modification time; empty when the
// file cannot be seen.
bool fileStamp(const QString& path, QString* key, qint64* size, QDateTime* modified)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    *key = info.absoluteFilePath();
    *size = info.size();
    *modified = info.lastModified();
    return true;
}

DocThumbnailResult renderUncached(const QString& path, int side, QPixmap* pixmap, QRectF* extent)
{
    ZurDocMgr* manager = ZurDocMgr::instance();
    SdkError err = kErrSuccess;
    ZurDocPtr doc = manager->openDoc(path.toStdWString(), err);
    if (!doc || err != kErrSuccess)
        return DocThumbnailResult::CannotOpen;

    // Every pen black, whatever the document's colours: the shape, not its pen, is shown.
    ColorMgr& colours = doc->getColorMgr();
    colours.reset();
    for (int i = 0; i < kPenColours; ++i)
        colours.setColor(i, utils::Color::from_rgb(0, 0, 0));

    SdkError renderErr = kErrSuccess;
    const ShapeList shapes = doc->getShapeList();
    *extent = drawingExtent(shapes);
    const utils::Image image
        = doc->toImage(shapes, side, side, Rect2dConcept(0, 0, -1, -1), Point2dConcept<int>(5, 5), renderErr);
    // Opened only for the picture: without this every rebuild would leave one more document
    // listed in the manager.
    manager->closeDoc(doc);

    // The picture is taken over as it is: a round trip through PNG bytes would give the same
    // pixels at several times the cost.
    if (image.isNull())
        return DocThumbnailResult::CannotDecode;
    *pixmap = QPixmap::fromImage(image.toQImage());
    return DocThumbnailResult::Ok;
}

} // namespace

DocThumbnailResult renderDocThumbnail(const QString& path, QPixmap* pixmap, int side, QRectF* extent)
{
    QRectF drawn;
    QString key;
    qint64 size = -1;
    QDateTime modified;
    const bool stamped = fileStamp(path, &key, &size, &modified);
    key = sizedKey(key, side);
    if (stamped) {
        if (const CachedThumbnail* kept = cache().object(key)) {
            if (kept->size == size && kept->modified == modified) {
                *pixmap = kept->pixmap;
                if (extent)
                    *extent = kept->extent;
                return DocThumbnailResult::Ok;
            }
        }
    }
    const DocThumbnailResult result = renderUncached(path, side, pixmap, &drawn);
    if (extent)
        *extent = drawn;
    if (result == DocThumbnailResult::Ok && stamped)
        cache().insert(key, new CachedThumbnail {size, modified, *pixmap, drawn});
    else if (stamped)
        cache().remove(key);
    return result;
}

void clearDocThumbnailCache()
{
    cache().clear();
}
