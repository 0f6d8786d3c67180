#pragma once

// Process-wide caches of scaled pixmaps and icons, and the pencil-sketch effect of bitmap objects.
// The helpers that put these pictures on labels and buttons are in widgets/controls/WidgetUtils.h.

#include <QString>
#include <Qt>

class QIcon;
class QImage;
class QPixmap;

namespace ostrivane {

// ---- Pixmap and icon caches (GUI thread) -----------------------------------------------------
// One entry per path (plus "_<w>x<h>" when both are positive), built on the first request and
// shared for the rest of the run, also when the file could not be read.

const QPixmap& Pixmap_Cached(const QString& path, int w = 0, int h = 0, Qt::AspectRatioMode mode = Qt::KeepAspectRatio);
const QIcon& Icon_CacheEntry(const QString& path, int w = 0, int h = 0);
QIcon Icon_Cached(const QString& path, int w = 0, int h = 0);
QIcon Icon_FromCache(const QString& path, int w = 0, int h = 0); // same as Icon_Cached
// The same icon as Icon_Cached, but the file is read only once the icon is first drawn, measured
// or tested for null: for the pictures of bars and menus that may never be shown.
QIcon Icon_CachedWhenUsed(const QString& path, int w = 0, int h = 0);
QIcon Icon_CachedPair(const QString& pathA, const QString& pathB, int w, int h);

// Pencil-sketch effect of bitmap objects: a black-and-white picture cropped to multiples of 4.
QImage Image_PencilSketch(const QImage& image, bool invert);
QImage Image_Sketch(const QImage& image, bool invert); // same as Image_PencilSketch

} // namespace ostrivane
