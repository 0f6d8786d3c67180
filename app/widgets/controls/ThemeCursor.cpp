/*
 * Looks the picture up through the pixmap cache and falls back to the arrow shape.
 */
#include "ThemeCursor.h"

#include "core/utils/ImageCache.h"
#include "core/utils/Theme.h"

#include <QPixmap>

QCursor themeCursor(const QString& file)
{
    const QPixmap& pm = ostrivane::Pixmap_Cached(ostrivane::Theme_ImagePath(file));
    // Qt reads a hot spot of -1, -1 as the centre of the pixmap.
    return pm.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(pm, -1, -1);
}
