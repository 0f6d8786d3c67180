#pragma once

// Shapes turned into path shapes (Bézier curves and polylines) for the document operations that
// replace shapes by their outlines.

#include "param/Geometry.h"
#include "shape/ShapeList.h"

#include <memory>
#include <vector>

class BezierEntity;
class PolylineEntity;
class ShapeEntity;

namespace ShapeConvert {

// Gives `to` the name, pen, user data, data-source ids and selection flag of `from`; with
// `placement` also its matrix, fill and array records.
void copyCommon(ShapeEntity& to, const ShapeEntity& from, bool placement);

// The Bézier equivalent of a shape in the shape's own coordinates (same matrix, fill and array):
// rectangles and ellipses exactly (straight sides, cubic arcs), unrounded polygons and polylines
// segment by segment, other kinds (texts, codes, spirals, curves) from their outline as straight
// segments. Null for Béziers themselves and for kinds without a marked outline (pictures, points,
// icons, groups).
std::shared_ptr<BezierEntity> toBezier(const ShapeEntity& shape);

// A text or code broken into Bézier outlines in the shape's own coordinates: one piece per outer
// path with the holes inside it (a letter keeps its counters), one per open path; at most `count`
// pieces (count <= 0: no limit), the rest together in the last one.
ShapeList outlinePieces(const ShapeEntity& shape, int count);

// A polyline holding paths given in document millimetres, placed under a parent whose
// coordinates map to the document by `parentToDoc` (identity for a shape of the document itself).
// It takes the common values of `from` (not its placement); closed when every path is a ring.
std::shared_ptr<PolylineEntity> polylineFromPaths(const std::vector<std::vector<PointF2d>>& docPaths,
                                                  const Matrix2dConcept<double>& parentToDoc, const ShapeEntity& from);

} // namespace ShapeConvert
