#pragma once

// Conversions between millimetre paths and Clipper's integer paths (private geometry engine).

#include "shape/PathOps.h"

#include <polyclipping/clipper.hpp>

#include <cmath>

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

// The even-odd region of the rings as simple polygons; false on unusable coordinates.
bool cleanRegion(const PathOps::Rings& region, ClipperLib::Paths& out);

} // namespace sdk::detail
