#pragma once

// A document of one grey picture of side x side pixels, 120 mm wide, marked pixel by pixel in grey
// (smooth gradients with some texture, no white: every pixel a dot).

#include "param/DeviceRecords.h"
#include "shape/ImageEntity.h"
#include "shape/ShapeList.h"
#include "utils/Image.h"
#include "zurDI/ZurDoc.h"

#include <QImage>

#include <memory>

inline ZurDocPtr greyPictureDoc(int side)
{
    QImage grey(side, side, QImage::Format_Grayscale8);
    for (int y = 0; y < side; ++y) {
        uchar* row = grey.scanLine(y);
        for (int x = 0; x < side; ++x)
            row[x] = uchar((x / 7 + y / 11 + (x ^ y) % 17) % 250);
    }
    auto picture = std::make_shared<ImageEntity>("picture");
    const double dpi = side * 25.4 / 120.0;
    picture->changeOriginalImage(utils::Image::fromQImage(grey, dpi, dpi));
    picture->changeMarkMode(kImageMarkGrey);
    picture->changeFixDPI(false);
    auto doc = std::make_shared<ZurDoc>();
    doc->addShape(ShapeList {picture});
    ZurPenArray pens;
    for (ZurPenParam& p : pens)
        p.runSpeed = 1000.0f;
    doc->setZurPenArray(pens);
    return doc;
}
