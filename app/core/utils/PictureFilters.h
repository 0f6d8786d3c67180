#pragma once

// The eight versions of a picture that the picture editor's filter page offers: the picture
// itself, grey, two pencil sketches, a comic drawing, black and white, engraving and embossment.
// Every version has the picture's size, is 32-bit ARGB, and keeps the picture's fully transparent
// pixels as they are.

#include <QImage>
#include <QStringList>

namespace PictureFilters {

enum Version { Original, Grey, Sketch1, Sketch2, Comic, BlackWhite, Engraving, Embossment, VersionCount };

// The row texts "原图" ... "浮雕", translated, in version order.
QStringList versionNames();

// One version of the picture (a 32-bit picture; others are made 32-bit first). Made by the
// picture library (see Imaging.h).
QImage version(const QImage& picture, int which);

} // namespace PictureFilters

// The filtered picture with every pixel that is fully transparent in the source taken over from
// the source (all four bytes); the other pixels are the filtered ones. Both have the same size.
QImage keepTransparent(const QImage& filtered, const QImage& source);
