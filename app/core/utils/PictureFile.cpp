#include "PictureFile.h"

#include "utils/SafeFile.h"

#include <QFile>
#include <QImageReader>

bool openStatedPicture(QFile& file, QImageReader& reader)
{
    if (!utils::openRegularFile(file))
        return false;
    const QByteArray kind = QImageReader::imageFormat(&file);
    if (kind != "png" && kind != "jpeg" && kind != "bmp" && kind != "gif")
        return false;
    reader.setDevice(&file);
    reader.setFormat(kind);
    reader.setAutoDetectImageFormat(false);
    return true;
}
