/*
 * Turns elliptic arcs and rational B-splines into polylines, and offsets closed polygons through
 * Clipper's integer coordinates. An arc gets its segment count up front from radius and tolerance,
 * whereas a spline is halved recursively until sampled points lie close enough to the chord. Both
 * build one growing list in which a piece adds its end but not its start, because the previous
 * piece has already left that point at the back.
 */
#include "curves.h"

#include "../shape_private.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>

namespace sdk::detail {

// A chord over angle s strays from its arc by radius * (1 - cos(s / 2)); solving for tol gives the
// step. Radius 10, tol 0.1 and a quarter turn: step 0.283, 1.571 / 0.283 = 5.55, so 6 segments.
int arcSegmentCount(double radius, double sweepRad, double tol)
{
    constexpr int kMaxSegments = 1 << 16;
    const double sweep = std::fabs(sweepRad);
    // Written as negated comparisons so that NaN also ends here.
    if (!(radius > 0.0) || !(sweep > 0.0))
        return 1;
    double step = kGeomPi / 2.0;
    if (tol < radius)
        step = std::min(step, 2.0 * std::acos(1.0 - tol / radius));
    // The slack absorbs rounding noise: a ratio of 1.0000000001 stays one segment instead of two.
    const double n = std::ceil(sweep / step - 1e-9);
    // Limited while still a double, since a tol of 0 makes the step 0 and the quotient infinite,
    // which no int can hold.
    return std::clamp(int(std::min(n, double(kMaxSegments))), 1, kMaxSegments);
}

void appendEllipseArc(std::vector<PointF2d>& out, const PointF2d& c, double a, double b, double startDeg,
                      double sweepDeg, double tol)
{
    auto pointAt = [&](double deg) {
        double cs = 1.0, sn = 0.0;
        cosSinDeg(deg, cs, sn);
        return PointF2d(c.x() + a * cs, c.y() + b * sn);
    };
    const PointF2d start = pointAt(startDeg);
    if (out.empty() || out.back() != start)
        out.push_back(start);
    if (sweepDeg == 0.0)
        return;

    // Break points: the multiples of 90 strictly inside the sweep, then the end.
    const double dir = sweepDeg > 0.0 ? 1.0 : -1.0;
    const double endDeg = startDeg + sweepDeg;
    std::vector<double> breaks;
    // Starts at the next multiple beyond the start, even when the start is one itself: 90 going up
    // gives 180.
    double q = dir > 0 ? std::floor(startDeg / 90.0) + 1.0 : std::ceil(startDeg / 90.0) - 1.0;
    // A multiple within 1e-9 of the end is left out, as the end is added anyway and would leave a
    // tiny extra piece.
    while (dir * (q * 90.0 - endDeg) < -1e-9) {
        breaks.push_back(q * 90.0);
        q += dir;
    }
    breaks.push_back(endDeg);

    // An ellipse is a circle of the larger semi-axis squeezed along one direction, so that
    // circle's count keeps the tolerance here too.
    const double radius = std::max(std::fabs(a), std::fabs(b));
    double from = startDeg;
    for (double to : breaks) {
        const double piece = to - from;
        const int n = arcSegmentCount(radius, piece * kGeomPi / 180.0, tol);
        for (int k = 1; k < n; ++k)
            out.push_back(pointAt(from + piece * k / n));
        out.push_back(pointAt(to));
        from = to;
    }
}

namespace {

// x and y are already multiplied by w; deBoor divides it out at the end.
struct HPoint {
    double x, y, w;
};

// de Boor's algorithm in homogeneous coordinates.
PointF2d deBoor(int p, const std::vector<double>& U, const std::vector<HPoint>& P, double t)
{
    const int n = int(P.size()) - 1;
    // Finds the knot span holding t; stopping at n lets the end of the curve use the last span.
    int k = p;
    while (k < n && t >= U[size_t(k) + 1])
        ++k;
    std::vector<HPoint> d(size_t(p) + 1);
    for (int j = 0; j <= p; ++j)
        d[size_t(j)] = P[size_t(j + k - p)];
    for (int r = 1; r <= p; ++r) {
        // Runs downwards because d[j] needs d[j - 1] from the previous round.
        for (int j = p; j >= r; --j) {
            const double den = U[size_t(j + 1 + k - r)] - U[size_t(j + k - p)];
            // Repeated knots can make the denominator zero.
            const double alpha = den > 0.0 ? (t - U[size_t(j + k - p)]) / den : 0.0;
            HPoint& a = d[size_t(j)];
            const HPoint& b = d[size_t(j - 1)];
            a = {(1.0 - alpha) * b.x + alpha * a.x, (1.0 - alpha) * b.y + alpha * a.y,
                 (1.0 - alpha) * b.w + alpha * a.w};
        }
    }
    const HPoint& r = d[size_t(p)];
    return PointF2d(r.x / r.w, r.y / r.w);
}

// Measures to the infinite line through a and b, or to a itself when the chord has no length, as
// on a closed loop.
double chordDistance(const PointF2d& p, const PointF2d& a, const PointF2d& b)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len = std::hypot(dx, dy);
    if (len < 1e-12)
        return pointDistance2d(p, a);
    return std::fabs((p.x() - a.x()) * dy - (p.y() - a.y()) * dx) / len;
}

// The quarter points catch an S-shaped piece whose middle lies on the chord. Depth 14 caps a span
// at 16384 chords. `a` may refer to the last element of `out`, so it must be read before anything
// is pushed.
void subdivide(int p, const std::vector<double>& U, const std::vector<HPoint>& P, double t0, const PointF2d& a,
               double t1, const PointF2d& b, double tol, int depth, std::vector<PointF2d>& out)
{
    const double tm = (t0 + t1) / 2.0;
    const PointF2d m = deBoor(p, U, P, tm);
    const PointF2d q1 = deBoor(p, U, P, (t0 + tm) / 2.0);
    const PointF2d q3 = deBoor(p, U, P, (tm + t1) / 2.0);
    const double err = std::max({chordDistance(m, a, b), chordDistance(q1, a, b), chordDistance(q3, a, b)});
    if (err <= tol || depth >= 14) {
        out.push_back(b);
        return;
    }
    subdivide(p, U, P, t0, a, tm, m, tol, depth + 1, out);
    subdivide(p, U, P, tm, m, t1, b, tol, depth + 1, out);
}

} // namespace

std::vector<PointF2d> flattenNurbs(int degree, const std::vector<PointF2d>& ctrl, const std::vector<double>& weights,
                                   const std::vector<double>& knots, double tol)
{
    std::vector<PointF2d> out;
    const int n = int(ctrl.size());
    if (n < 2 || degree < 1)
        return out;
    // Three control points with degree 5 become a quadratic, and the knot count is then checked
    // against the lowered degree.
    const int p = std::min(degree, n - 1);

    std::vector<HPoint> P(static_cast<size_t>(n));
    // One unusable weight discards them all.
    const bool useWeights = weights.size() == ctrl.size() && std::all_of(weights.begin(), weights.end(), [](double w) {
                                return w > 0.0 && std::isfinite(w);
                            });
    for (int i = 0; i < n; ++i) {
        const double w = useWeights ? weights[size_t(i)] : 1.0;
        P[size_t(i)] = {ctrl[size_t(i)].x() * w, ctrl[size_t(i)].y() * w, w};
    }

    std::vector<double> U = knots;
    const bool validKnots
        = int(U.size()) == n + p + 1 && std::is_sorted(U.begin(), U.end()) && U[size_t(p)] < U[size_t(n)];
    if (!validKnots) {
        U.assign(size_t(n + p + 1), 0.0);
        // Five points of degree 2 give 0 0 0 1/3 2/3 1 1 1.
        for (int i = 0; i <= n + p; ++i)
            U[size_t(i)] = i <= p ? 0.0 : i >= n ? 1.0 : double(i - p) / double(n - p);
    }

    // Flatten span by span so knots with a corner are hit exactly.
    const double tStart = U[size_t(p)], tEnd = U[size_t(n)];
    out.push_back(deBoor(p, U, P, tStart));
    for (int k = p; k < n; ++k) {
        const double t0 = std::max(U[size_t(k)], tStart), t1 = std::min(U[size_t(k) + 1], tEnd);
        // Repeated knots give empty spans.
        if (!(t1 > t0))
            continue;
        const PointF2d endPoint = deBoor(p, U, P, t1);
        subdivide(p, U, P, t0, out.back(), t1, endPoint, tol, 0, out);
    }
    return out;
}

std::vector<std::vector<PointF2d>> offsetClosedPolygon(const std::vector<PointF2d>& polygon, double delta)
{
    constexpr double kScale = 10000.0; // integer units per millimetre
    ClipperLib::Path path;
    path.reserve(polygon.size());
    for (const PointF2d& p : polygon)
        path.emplace_back(ClipperLib::cInt(std::llround(p.x() * kScale)),
                          ClipperLib::cInt(std::llround(p.y() * kScale)));
    // Compared after rounding, so ends that differ by less than the grid can also merge.
    if (path.size() > 1 && path.front() == path.back())
        path.pop_back();

    // A mitre reaching beyond twice the offset distance is cut off.
    ClipperLib::ClipperOffset co(2.0);
    co.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    ClipperLib::Paths solution;
    co.Execute(solution, delta * kScale);

    std::vector<std::vector<PointF2d>> out;
    for (const ClipperLib::Path& s : solution) {
        if (s.size() < 3)
            continue;
        std::vector<PointF2d> ring;
        ring.reserve(s.size() + 1);
        for (const ClipperLib::IntPoint& ip : s)
            ring.emplace_back(double(ip.X) / kScale, double(ip.Y) / kScale);
        ring.push_back(ring.front());
        out.push_back(std::move(ring));
    }
    return out;
}

} // namespace sdk::detail
