#pragma once

#include "param/Geometry.h"
#include "param/ShapeRecords.h"

#include <vector>

// The placements of an array of copies of a shape whose range is `range`, in marking order; the
// first is the identity (the shape itself). Rectangular: horCount x verCount copies whose pitch is
// the range size plus horSpace / verSpace (or horSpace / verSpace alone with spaceByCenter), growing
// right and down from the shape (left with startRight, up with startBottom), row by row (column by
// column with vertical), every other row reversed with dual. Circular: circleCount copies on a
// circle of `radius` on which the shape sits at startAngle, each angleSpace further (clockwise when
// set) and turned with its position. A disabled record or an invalid range gives the identity only.
std::vector<Matrix2dConcept<double>> arrayTransforms(const ArrayParam& param, const Rect2dConcept& range);
