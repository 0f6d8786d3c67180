#pragma once

// The object factory: the canvas object class that shows each kind of shape entity, and the two
// conversions that build Bezier entities from other geometry (the Combine command, the curve
// operations of polylines).

#include "InteractiveObject.h"
#include "param/Geometry.h"

#include <QSharedPointer>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BezierEntity;
class ShapeEntity;

// A new object for entities of the shape type, without entity and without parent item; null for
// a type that has no object class (the shape then stays in the document unseen).
QSharedPointer<InteractiveObject> createObjectForShapeType(uint8_t shapeType);

// A new object for the entity's type, without parent item; it may already hold the entity (a
// load makes no placeholder entity per object), which is bound as before all the same.
QSharedPointer<InteractiveObject> createObjectForShape(const std::shared_ptr<ShapeEntity>& shape);

// A Bezier copy of any entity: every path of its logic path becomes a chain of straight cubic
// segments. Null for null. The copy is not added to any document.
std::shared_ptr<BezierEntity> convertEntityToBezier(const std::shared_ptr<ShapeEntity>& shape);

// A Bezier entity from a polyline's points: segments of degree n (2 quadratic, 3 cubic) with
// their control points on the chord; with `segment` given only that segment is curved and the
// others stay lines. `partSizes`, when they add up to the points, divide them into that many
// paths (a dashed line's dashes), and no segment joins two of them; otherwise the points are one
// path. Null for an empty point list.
std::shared_ptr<BezierEntity> polylineToBezier(const std::vector<PointF2d>& points, bool closed,
                                               const std::string& name, int n,
                                               std::optional<int> segment = std::nullopt,
                                               const std::vector<int>& partSizes = {});
