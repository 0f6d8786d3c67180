#pragma once

// Process-wide caches of scaled pixmaps and icons, the widget image helpers built on them, and
// the pencil-sketch effect of bitmap objects.

#include <QString>
#include <Qt>

class QIcon;
class QImage;
class QLabel;
class QPixmap;
class QWidget;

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
QIcon Icon_ForWidget(QWidget* widget, const QString& path);
void Widget_SetImage(QWidget* widget, const QString& path);
void Label_SetStretchedImage(QLabel* label, const QString& path);
QIcon Icon_CachedPair(const QString& pathA, const QString& pathB, int w, int h);
void Widget_SetImagePair(QWidget* widget, const QString& pathA, const QString& pathB);

// Pencil-sketch effect of bitmap objects: a black-and-white picture cropped to multiples of 4.
QImage Image_PencilSketch(const QImage& image, bool invert);
QImage Image_Sketch(const QImage& image, bool invert); // same as Image_PencilSketch

} // namespace ostrivane
