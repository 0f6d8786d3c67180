/*
 * Computes one transform per copy of a shape array, either around a circle or on a grid; the first
 * is the identity, so the original keeps its place.
 */
#include "shape/ArrayLayout.h"

#include <cmath>

std::vector<Matrix2dConcept<double>> arrayTransforms(const ArrayParam& p, const Rect2dConcept& range)
{
    std::vector<Matrix2d> out {Matrix2d()};
    if (!p.enable || !range.isValid())
        return out;

    if (p.type == 1) {
        const int n = std::max<int>(1, p.circleCount);
        const double s = p.startAngle * kGeomPi / 180.0;
        const PointF2d c = range.center();
        // The range centre lies on the circle at the start angle, so the circle's centre is found
        // backwards: range centre (10, 0), radius 10, angle 0 gives (0, 0).
        const PointF2d centre(c.x() - p.radius * std::cos(s), c.y() - p.radius * std::sin(s));
        const double step = p.clockwise ? -p.angleSpace : p.angleSpace;
        for (int i = 1; i < n; ++i)
            out.push_back(Matrix2d::fromTranslate(-centre.x(), -centre.y()) * Matrix2d::fromRotate(step * i)
                          * Matrix2d::fromTranslate(centre.x(), centre.y()));
        return out;
    }

    const int cols = std::max<int>(1, p.horCount);
    const int rows = std::max<int>(1, p.verCount);
    const double dx = (p.spaceByCenter() ? p.horSpace : range.width() + p.horSpace) * (p.startRight() ? -1.0 : 1.0);
    // Y points up, so rows grow downwards unless the array starts at the bottom.
    const double dy = (p.spaceByCenter() ? p.verSpace : range.height() + p.verSpace) * (p.startBottom() ? 1.0 : -1.0);
    out.clear();
    const int outer = p.vertical() ? cols : rows;
    const int inner = p.vertical() ? rows : cols;
    for (int o = 0; o < outer; ++o) {
        for (int k = 0; k < inner; ++k) {
            // Dual mode walks odd lines backwards: with three columns the order is 0 1 2, then 2 1
            // 0.
            const int i = (p.dual() && (o % 2 == 1)) ? inner - 1 - k : k;
            const int col = p.vertical() ? o : i;
            const int row = p.vertical() ? i : o;
            out.push_back(Matrix2d::fromTranslate(col * dx, row * dy));
        }
    }
    return out;
}
