#pragma once

// Shapes as the tests make and read them.

#include "shape/Entities.h"
#include "shape/ShapeEntity.h"

#include <QRectF>

#include <initializer_list>
#include <memory>
#include <string>

namespace quorix::test {

// A w x h rectangle centred on (cx, cy).
inline std::shared_ptr<RectangleEntity> centredRect(const std::string& name, double cx, double cy, double w = 10,
                                                    double h = 10)
{
    auto r = std::make_shared<RectangleEntity>(name);
    r->changeWidth(w);
    r->changeHeight(h);
    r->translate(cx, cy);
    return r;
}

inline std::shared_ptr<RectangleEntity> centredRect(double cx, double cy, double w, double h)
{
    return centredRect("r", cx, cy, w, h);
}

// An open polyline of one path through the points (mm).
inline std::shared_ptr<PolylineEntity> openPolyline(const std::string& name, std::initializer_list<PointF2d> points)
{
    auto p = std::make_shared<PolylineEntity>(name);
    PathsConcept paths;
    PathConcept<PointF2d> path;
    path.points.assign(points.begin(), points.end());
    paths.paths.push_back(path);
    p->changePaths(paths);
    p->changeClosed(false);
    return p;
}

// A w x h rectangle whose range starts at (left, bottom).
inline std::shared_ptr<RectangleEntity> cornerRect(double left, double bottom, double w, double h)
{
    auto r = std::make_shared<RectangleEntity>("r");
    r->changeWidth(w);
    r->changeHeight(h);
    const Rect2dConcept range = r->getRange();
    r->translate(left - range.left(), bottom - range.bottom());
    return r;
}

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
