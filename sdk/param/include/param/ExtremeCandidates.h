#pragma once

// Which parts of a drawing can hold its extremes once the whole is mapped by a linear map, told
// from each part's extremes before the map alone: a drawing of many parts scaled or turned finds
// its new extent by measuring a few parts again, not every one.

#include "param/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace param {

// The extremes of a part's points: each side is reached by one of them (tight, not merely
// holding them), which is what lets a mapped side say how far the part reaches at least.
struct ExtentBox {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// Appends to `out`, ascending, the positions of the parts (of `count`; `box(i, b)` gives part
// i's extremes in b, false for a part without points) whose points mapped by `a` (its
// translation left out: it moves every point alike) may hold the least or greatest x or y of all
// the parts' mapped points. A part left out cannot: the corners of its mapped box stay beyond
// where another part is sure to reach. Where a mapped point's rounding might decide, the part is
// taken (`slack` widens every comparison; a relative 1e-9 of the coordinates is ample).
template <class Box>
void extremeCandidates(size_t count, const Box& box, const Matrix2dConcept<double>& a, double slack,
                       std::vector<uint32_t>& out)
{
    const double m0 = a.m[0], m1 = a.m[1], m2 = a.m[2], m3 = a.m[3];
    // For a side of the box, the mapped coordinate (x: m0 * x + m2 * y) of some point on it is at
    // most the greater of its ends' and at least the lesser; a part reaches as low as the lowest
    // of its four sides' greatest ends (each side holds a point), and no lower than its lowest
    // corner.
    struct Reach {
        double low, sure; // the least the part's mapped coordinate can be, the most its least can be
    };
    const auto reach = [](double ax, double ay, const ExtentBox& b) {
        const double x0 = ax * b.minX, x1 = ax * b.maxX, y0 = ay * b.minY, y1 = ay * b.maxY;
        const double loX = std::min(x0, x1), hiX = std::max(x0, x1), loY = std::min(y0, y1), hiY = std::max(y0, y1);
        // Left and right sides: x fixed, y free; bottom and top: y fixed, x free.
        const double sure = std::min({x0 + hiY, x1 + hiY, hiX + y0, hiX + y1});
        return Reach {loX + loY, sure};
    };
    // Per direction: the least coordinate (x, y) and the greatest (as the least of its negation).
    const double dirs[4][2] = {{m0, m2}, {m1, m3}, {-m0, -m2}, {-m1, -m3}};
    double bound[4];
    std::fill(std::begin(bound), std::end(bound), std::numeric_limits<double>::infinity());
    ExtentBox b;
    for (size_t i = 0; i < count; ++i) {
        if (!box(i, b))
            continue;
        for (int d = 0; d < 4; ++d)
            bound[d] = std::min(bound[d], reach(dirs[d][0], dirs[d][1], b).sure);
    }
    for (size_t i = 0; i < count; ++i) {
        if (!box(i, b))
            continue;
        for (int d = 0; d < 4; ++d)
            if (reach(dirs[d][0], dirs[d][1], b).low <= bound[d] + slack) {
                out.push_back(static_cast<uint32_t>(i));
                break;
            }
    }
}

} // namespace param
