/*
 * Opens a picture file and prepares a reader on it, judging the kind by content and the cost by
 * the stated size, so that a caller can decide before anything is decoded.
 */
#include "PictureFile.h"

#include "shape/ImageEntity.h"
#include "shape/ShapeMgr.h"
#include "utils/SafeFile.h"

#include <QFile>
#include <QImageReader>

bool openStatedPicture(QFile& file, QImageReader& reader, QSize& size, bool& fits)
{
    size = QSize();
    fits = false;
    if (!utils::openRegularFile(file))
        return false;
    const QByteArray kind = QImageReader::imageFormat(&file);
    if (kind != "png" && kind != "jpeg" && kind != "bmp" && kind != "gif")
        return false;
    reader.setDevice(&file);
    // Fixing the detected kind and turning detection off keeps the reader from choosing another
    // decoder.
    reader.setFormat(kind);
    reader.setAutoDetectImageFormat(false);
    double cost = 0;
    size = ImageEntity::statedPictureSize(reader, cost);
    fits = size.isValid() && ImageEntity::fitsPictureBounds(size.width(), size.height())
           && cost <= double(ShapeMgr::documentMaxPictureBytes());
    return true;
}
