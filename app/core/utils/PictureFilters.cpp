/*
 * Supplies the translated names of the filter versions and the final step that puts a picture's
 * fully transparent pixels back into an opaque filter result.
 */
#include "PictureFilters.h"

#include <QObject>

namespace PictureFilters {

QStringList versionNames()
{
    // A text's index is its Version value, so index 2 must be Sketch1's.
    return {QObject::tr("原图"), QObject::tr("灰度图"), QObject::tr("素描1"), QObject::tr("素描2"),
            QObject::tr("漫画"), QObject::tr("黑白"),   QObject::tr("雕刻"),  QObject::tr("浮雕")};
}

} // namespace PictureFilters

QImage keepTransparent(const QImage& filtered, const QImage& source)
{
    // The filters' results are opaque; fully transparent source pixels stay what they were.
    QImage out = filtered.convertToFormat(QImage::Format_ARGB32);
    // An RGB32 source gets alpha 255 throughout here, so nothing is copied from it below.
    const QImage src
        = source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_ARGB32_Premultiplied
              ? source
              : source.convertToFormat(QImage::Format_ARGB32);
    if (out.size() != src.size())
        return out;
    for (int y = 0; y < out.height(); ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if (qAlpha(s[x]) == 0)
                o[x] = s[x];
        }
    }
    return out;
}
