#pragma once

// The editable form of a rectangle as its property page shows it: corner radii in percent of half
// the shorter side (so they keep their proportion through a resize), the direction of travel and
// the size lock.

#include "param/Geometry.h"

#include <QMetaType>

#include <array>

struct DS_Rect {
    // x and y radius of each corner, in the corner order of the rectangle entity.
    std::array<Point2dConcept<double>, 4> radii {};
    bool clockwise = true;
    bool sizeLock = false;
};

Q_DECLARE_METATYPE(DS_Rect)
