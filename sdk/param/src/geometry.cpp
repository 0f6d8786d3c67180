#include "param/Geometry.h"

#include <algorithm>
#include <cmath>

Rect2dConcept Rect2dConcept::united(const Rect2dConcept& other) const
{
    if (!other.isValid())
        return *this;
    if (!isValid())
        return other;
    const double l = std::min(left(), other.left());
    const double b = std::min(bottom(), other.bottom());
    const double r = std::max(right(), other.right());
    const double t = std::max(top(), other.top());
    return Rect2dConcept(l, b, r - l, t - b);
}

bool Rect2dConcept::contains(const PointF2d& p) const
{
    return isValid() && p.x() >= left() && p.x() <= right() && p.y() >= bottom() && p.y() <= top();
}

Rect2dConcept Rect2dConcept::fromCorners(const PointF2d& a, const PointF2d& b)
{
    const double l = std::min(a.x(), b.x());
    const double bo = std::min(a.y(), b.y());
    return Rect2dConcept(l, bo, std::max(a.x(), b.x()) - l, std::max(a.y(), b.y()) - bo);
}

Rect2dConcept MultiPathsConcept::bounds() const
{
    return boundsWith(Matrix2d());
}

Rect2dConcept MultiPathsConcept::boundsWith(const Matrix2dConcept<double>& matrix) const
{
    Rect2dConcept r;
    for (const PathsConcept& g : groups)
        for (const PathF2d& p : g.paths)
            r = r.united(p.boundingRectWith(matrix));
    return r;
}

bool MultiPathsConcept::empty() const
{
    for (const PathsConcept& g : groups)
        for (const PathF2d& p : g.paths)
            if (!p.points.empty())
                return false;
    return true;
}

void MultiPathsConcept::transform(const Matrix2dConcept<double>& matrix)
{
    if (matrix.isIdentity())
        return;
    for (PathsConcept& g : groups)
        for (PathF2d& p : g.paths)
            for (PointF2d& pt : p.points)
                pt = matrix.map(pt);
}

BezierSegment BezierSegment::fromLine(const PointF2d& a, const PointF2d& b)
{
    BezierSegment s;
    s.degree = 3;
    s.pts[0] = a;
    s.pts[1] = PointF2d((2.0 * a.x() + b.x()) / 3.0, (2.0 * a.y() + b.y()) / 3.0);
    s.pts[2] = PointF2d((2.0 * b.x() + a.x()) / 3.0, (2.0 * b.y() + a.y()) / 3.0);
    s.pts[3] = b;
    return s;
}

PointF2d BezierSegment::pointAt(double t) const
{
    const double u = 1.0 - t;
    switch (degree) {
    case 2:
        return pts[0] * (u * u) + pts[1] * (2.0 * u * t) + pts[2] * (t * t);
    case 3:
        return pts[0] * (u * u * u) + pts[1] * (3.0 * u * u * t) + pts[2] * (3.0 * u * t * t) + pts[3] * (t * t * t);
    default:
        return pts[0] * u + endPoint() * t;
    }
}

namespace {

// Distance of p from the line through a and b (from a when they coincide).
double distanceToChord(const PointF2d& p, const PointF2d& a, const PointF2d& b)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len = std::hypot(dx, dy);
    if (len < 1e-12)
        return pointDistance2d(p, a);
    return std::fabs((p.x() - a.x()) * dy - (p.y() - a.y()) * dx) / len;
}

// Cubic control polygon; quadratics are raised to cubics first (exact).
struct Cubic {
    PointF2d p[4];
};

// Whether the control points of `c` lie within `tol` of its chord: the distance test of
// distanceToChord, answered the same to the bit. A root per test is most of a view's flattening:
// where the squares lie clearly apart (by far more than the few units of the last place either
// way rounds by) they decide, and the distances only where they come close.
bool controlsWithin(const Cubic& c, double tol)
{
    const PointF2d& a = c.p[0];
    const double dx = c.p[3].x() - a.x(), dy = c.p[3].y() - a.y();
    const double c1 = (c.p[1].x() - a.x()) * dy - (c.p[1].y() - a.y()) * dx;
    const double c2 = (c.p[2].x() - a.x()) * dy - (c.p[2].y() - a.y()) * dx;
    const double lengthSq = dx * dx + dy * dy;
    const double boundSq = tol * tol * lengthSq;
    const double farSq = std::max(c1 * c1, c2 * c2);
    constexpr double kMargin = 1e-9;
    if (std::isfinite(c1) && std::isfinite(c2) && lengthSq >= 1e-20 && lengthSq <= 1e290 && boundSq >= 1e-290
        && boundSq <= 1e290 && farSq <= 1e300) {
        if (farSq < boundSq * (1 - kMargin))
            return true;
        if (farSq > boundSq * (1 + kMargin))
            return false;
    }
    return std::max(distanceToChord(c.p[1], a, c.p[3]), distanceToChord(c.p[2], a, c.p[3])) <= tol;
}

void flattenCubic(const Cubic& c, double tol, int depth, std::vector<PointF2d>& out)
{
    // The curve lies in the hull of its controls, so their distance from the chord bounds the error.
    if (depth >= 18 || controlsWithin(c, tol)) {
        out.push_back(c.p[3]);
        return;
    }
    const PointF2d p01 = (c.p[0] + c.p[1]) * 0.5, p12 = (c.p[1] + c.p[2]) * 0.5, p23 = (c.p[2] + c.p[3]) * 0.5;
    const PointF2d p012 = (p01 + p12) * 0.5, p123 = (p12 + p23) * 0.5;
    const PointF2d mid = (p012 + p123) * 0.5;
    flattenCubic(Cubic {{c.p[0], p01, p012, mid}}, tol, depth + 1, out);
    flattenCubic(Cubic {{mid, p123, p23, c.p[3]}}, tol, depth + 1, out);
}

} // namespace

void BezierSegment::flatten(double tolerance, std::vector<PointF2d>& out) const
{
    if (!(tolerance > 0.0))
        tolerance = 0.01;
    if (out.empty() || out.back() != pts[0])
        out.push_back(pts[0]);
    switch (degree) {
    case 2: {
        Cubic c {{pts[0], pts[0] + (pts[1] - pts[0]) * (2.0 / 3.0), pts[2] + (pts[1] - pts[2]) * (2.0 / 3.0), pts[2]}};
        flattenCubic(c, tolerance, 0, out);
        break;
    }
    case 3:
        flattenCubic(Cubic {{pts[0], pts[1], pts[2], pts[3]}}, tolerance, 0, out);
        break;
    default:
        out.push_back(endPoint());
        break;
    }
}

bool BezierSegment::operator==(const BezierSegment& o) const
{
    if (degree != o.degree)
        return false;
    const size_t used = degree >= 1 && degree <= 3 ? size_t(degree) : 3;
    for (size_t i = 0; i <= used; ++i)
        if (pts[i] != o.pts[i])
            return false;
    return true;
}

double polylineLength(const std::vector<PointF2d>& points, bool closed)
{
    double len = 0.0;
    for (size_t i = 1; i < points.size(); ++i)
        len += pointDistance2d(points[i - 1], points[i]);
    if (closed && points.size() > 2)
        len += pointDistance2d(points.back(), points.front());
    return len;
}

double polygonSignedArea(const std::vector<PointF2d>& points)
{
    double a = 0.0;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const PointF2d& p = points[i];
        const PointF2d& q = points[(i + 1) % n];
        a += p.x() * q.y() - q.x() * p.y();
    }
    return a / 2.0;
}

double markedLength(const MultiPathsConcept& paths)
{
    double len = 0.0;
    for (const PathsConcept& g : paths.groups)
        for (const PathF2d& p : g.paths)
            if (p.kind == kPathLine)
                len += polylineLength(p.points);
    return len;
}
