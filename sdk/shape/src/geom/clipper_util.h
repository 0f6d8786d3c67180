#pragma once

// Conversions between millimetre paths and Clipper's integer paths (private geometry engine).

#include "shape/PathOps.h"

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <vector>

namespace sdk::detail {

constexpr double kClipScale = 10000.0; // integer units per millimetre

inline ClipperLib::cInt toClipUnit(double mm)
{
    return static_cast<ClipperLib::cInt>(std::llround(mm * kClipScale));
}

// False when a coordinate is not finite or beyond PathOps::kMaxCoordinate.
bool toClipPath(const PathOps::Polyline& in, bool closed, ClipperLib::Path& out);
bool toClipPaths(const PathOps::Rings& in, ClipperLib::Paths& out);

// Rings in millimetres, each closed by repeating its first point; rings under three points are
// dropped.
void fromClipPaths(const ClipperLib::Paths& in, PathOps::Rings& out);
PathOps::Ring fromClipRing(const ClipperLib::Path& in);

// The even-odd region as islands: every outer ring followed by the holes right inside it (outer
// rings counter-clockwise, holes clockwise), in Clipper units; false on unusable coordinates.
// Rings whose boxes do not touch are cleaned apart, which keeps large drawings (a block of text)
// fast: the cost of a clean grows with the rings that share its scan lines.
bool regionIslands(const PathOps::Rings& region, std::vector<ClipperLib::Paths>& islands);
// The islands of a cleaned tree, appended.
void appendIslands(const ClipperLib::PolyTree& tree, std::vector<ClipperLib::Paths>& islands);
// The even-odd region of the rings as simple polygons (the islands one after the other).
bool cleanRegion(const PathOps::Rings& region, ClipperLib::Paths& out);

} // namespace sdk::detail
