#pragma once

// The picture functions built on OpenCV live in a library of their own, libquorix_imaging, which
// the program loads when one of them is first used: OpenCV and the libraries it brings would cost
// every start-up that needs none of them. This is the table that library hands out; the calls
// themselves are in Imaging.h.

#include <QImage>
#include <QPoint>

struct ImagingApi {
    // Image_PencilSketch (ImageCache.h).
    QImage (*pencilSketch)(const QImage& image, bool invert);
    // PictureFilters::version (PictureFilters.h).
    QImage (*filterVersion)(const QImage& picture, int which);
    // Imaging::halfSize and Imaging::eraseArea (Imaging.h).
    QImage (*halfSize)(const QImage& image);
    QImage (*eraseArea)(const QImage& picture, QPoint seed, int tolerance, bool* changed);
};

// The library's entry point.
extern "C" const ImagingApi* quorixImagingApi();
