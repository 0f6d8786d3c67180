#pragma once

#include "shape/ShapeEntity.h"

#include <QRectF>

namespace quorix::test {

// The range a shape reports, as a rectangle (its top is the range's bottom edge: y grows upwards).
inline QRectF rangeOf(const ShapeEntity& shape)
{
    const Rect2dConcept r = shape.getRange();
    return QRectF(r.left(), r.bottom(), r.width(), r.height());
}

inline QRectF rangeOf(const ShapePtr& shape)
{
    return rangeOf(*shape);
}

} // namespace quorix::test
