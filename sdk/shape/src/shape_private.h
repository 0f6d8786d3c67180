#pragma once

// Helpers shared by the shape sources.

#include "param/Geometry.h"
#include "utils/Json.h"
#include "utils/Uuid.h"

#include <cstdint>
#include <string>
#include <vector>

class ShapeEntity;

namespace sdk::detail {

// A process-wide increasing stamp: every change takes a fresh one, so equal stamps mean equal
// states.
uint64_t nextStamp();
// The first of `n` fresh stamps in a row, taken at once (a new shape takes four).
uint64_t nextStamps(unsigned n);
uint64_t lastStamp();
uint64_t mixStamp(uint64_t h, uint64_t v);

bool isFinite(const Matrix2dConcept<double>& m);
inline bool isFinite(const PointF2d& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// cos and sin of an angle in degrees, exact for multiples of 90.
void cosSinDeg(double degrees, double& c, double& s);

// Gives a shape the id read from its record.
void setShapeUuid(utils::Uuid& shape, const std::string& id);

} // namespace sdk::detail
