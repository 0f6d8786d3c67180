#pragma once

// Picture functions of the canvas and the picture editor that OpenCV does (see ImagingApi.h: its
// library is loaded on the first call). When that library cannot be loaded, the log says so once
// and the functions give a null picture (eraseArea the picture unchanged).

#include <QImage>
#include <QPoint>

namespace Imaging {

// The picture at half its width and height, each pixel from a Gaussian 5 x 5 blur (OpenCV's
// pyrDown); a null picture or one that has no matrix form gives a null picture.
QImage halfSize(const QImage& image);

// The area of 4-connected pixels around `seed` whose colours lie within `tolerance` of the seed's
// (each of red, green and blue) made fully transparent; `changed` tells whether any pixel
// changed. A seed outside the picture or on a transparent pixel gives the picture unchanged.
QImage eraseArea(const QImage& picture, QPoint seed, int tolerance, bool* changed);

// True once the library is loaded.
bool isLoaded();

} // namespace Imaging
