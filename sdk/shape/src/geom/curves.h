#pragma once

// Flattening of arcs and spline curves, and polygon offsets (private geometry engine).

#include "param/Geometry.h"

#include <vector>

namespace sdk::detail {

// Segments needed for an arc of `radius` over |sweepRad| so that no chord leaves the arc by more
// than `tol` (at least 1).
int arcSegmentCount(double radius, double sweepRad, double tol);

// Appends an elliptic arc with centre c and semi-axes a, b from startDeg over sweepDeg (positive =
// counter-clockwise). The arc is broken at every multiple of 90 degrees, whose points are exact,
// so extreme points are hit. The start point is appended when `out` is empty or ends elsewhere.
void appendEllipseArc(std::vector<PointF2d>& out, const PointF2d& c, double a, double b, double startDeg,
                      double sweepDeg, double tol);

// A rational B-spline curve flattened within `tol`. `knots` must hold ctrl.size() + degree + 1
// non-decreasing values, otherwise a clamped uniform vector is used; `weights` one positive value
// per control point, otherwise all are 1. Fewer than two control points give an empty result.
std::vector<PointF2d> flattenNurbs(int degree, const std::vector<PointF2d>& ctrl, const std::vector<double>& weights,
                                   const std::vector<double>& knots, double tol);

// Offsets a closed polygon by `delta` (negative = inward) with mitred joins; the result holds the
// closed outlines (first point repeated at the end), empty when the polygon vanishes.
std::vector<std::vector<PointF2d>> offsetClosedPolygon(const std::vector<PointF2d>& polygon, double delta);

} // namespace sdk::detail
