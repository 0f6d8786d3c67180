// Rectangles, ellipses and regular polygons.

#include "shape/Entities.h"

#include "geom/curves.h"
#include "shape/Canvas2d.h"
#include "shape_json.h"
#include "shape_private.h"

#include <algorithm>
#include <cmath>

using utils::JsonArray;
using utils::JsonObject;
using utils::JsonValue;
using namespace sdk::detail;

namespace {

// Turns the parameters of rectangles, ellipses and regular polygons into outline points, and
// checks, copies, saves and loads those parameters. A setter that can refuse its input checks it
// first, stores it in m_d if it differs, and then calls geometryChanged(). buildLocalPath passes
// the canvas tolerance to buildLocalPathAt, which works the points out afresh from m_d and appends
// one group to the output. Saving, loading and key listing share one field list per shape, so a
// new field belongs in Data, in that list and in the load checks. Lengths may be zero, but not
// negative, infinite or NaN.
bool validLength(double v)
{
    return std::isfinite(v) && v >= 0.0;
}

// Closes a ring: the first point repeated at the end.
void closeRing(std::vector<PointF2d>& pts)
{
    // The size test comes first because back() and front() need at least one point. A single point
    // stays single, and a ring that already ends where it began gets no second closing point.
    if (pts.size() > 1 && pts.back() != pts.front())
        pts.push_back(pts.front());
}

// Takes the points by value so that a caller can move its vector in; from there they pass into the
// path and the group without being copied.
PathsConcept outlineGroup(std::vector<PointF2d> pts)
{
    PathsConcept g;
    PathF2d path;
    path.points = std::move(pts);
    g.paths.push_back(std::move(path));
    return g;
}

} // namespace

// ---------------------------------------------------------------- RectangleEntity

RectangleEntity::RectangleEntity(const std::string& name)
    : RealEntity(kShapeRectangle, name)
{
}

// Copy construction duplicates the concrete class with its parameters. finishClone() has to
// follow, because keepId is acted on there and not in the copy constructor.
ShapePtr RectangleEntity::clone(bool keepId) const
{
    auto copy = std::make_shared<RectangleEntity>(*this);
    copy->finishClone(keepId);
    return copy;
}

// This is the full side, halved later in buildLocalPathAt, whereas the ellipse's width is a
// semi-axis. Setting the present value again succeeds without reporting a geometry change.
SdkError RectangleEntity::changeWidth(double width)
{
    if (!validLength(width))
        return kErrIllegalParam;
    if (width != m_d.width) {
        m_d.width = width;
        geometryChanged();
    }
    return kErrSuccess;
}

SdkError RectangleEntity::changeHeight(double height)
{
    if (!validLength(height))
        return kErrIllegalParam;
    if (height != m_d.height) {
        m_d.height = height;
        geometryChanged();
    }
    return kErrSuccess;
}

// Both radii of every corner are checked before anything is stored, so one bad corner leaves the
// old set whole. Radii too large for the sides are kept as given and cut down in buildLocalPathAt,
// so enlarging the rectangle later brings the requested rounding back.
SdkError RectangleEntity::changeArcRadius(const ArcRadii& radii)
{
    for (const PointF2d& r : radii)
        if (!validLength(r.x()) || !validLength(r.y()))
            return kErrIllegalParam;
    if (radii != m_d.radii) {
        m_d.radii = radii;
        geometryChanged();
    }
    return kErrSuccess;
}

// Changes the order in which the outline's points run, not where they lie.
void RectangleEntity::changeClockwise(bool clockwise)
{
    if (clockwise != m_d.clockwise) {
        m_d.clockwise = clockwise;
        geometryChanged();
    }
}

// The cast is unchecked, so the caller must pass another rectangle; GroupEntity::copyContent, for
// one, tests isSameClass() before it assigns members.
void RectangleEntity::copyContent(const ShapeEntity& other)
{
    RealEntity::copyContent(other);
    m_d = static_cast<const RectangleEntity&>(other).m_d;
}

SdkError RectangleEntity::buildLocalPath(MultiPathsConcept& out) const
{
    return buildLocalPathAt(out, Canvas2d::smoothTolerance());
}

SdkError RectangleEntity::buildLocalPathAt(MultiPathsConcept& out, double tolerance) const
{
    // The rectangle is centred on the local origin, so its corners lie at plus and minus these
    // halves.
    const double w = m_d.width / 2.0, h = m_d.height / 2.0;
    const double tol = tolerance;
    // Radii reduced to half the sides; order bottom-left, bottom-right, top-right, top-left.
    PointF2d r[4];
    // Two corners sharing a side can each take at most half of it, so their arcs cannot overlap.
    // With width 10 and height 4, a radius of (8, 1) becomes (5, 1).
    for (int i = 0; i < 4; ++i)
        r[i] = PointF2d(std::min(m_d.radii[size_t(i)].x(), w), std::min(m_d.radii[size_t(i)].y(), h));
    // A corner with either radius at zero has no arc and is drawn sharp.
    auto rounded = [](const PointF2d& p) { return p.x() > 0.0 && p.y() > 0.0; };

    // Counter-clockwise from the bottom-left corner: each corner is its arc, or the vertex itself.
    std::vector<PointF2d> pts;
    // Each centre lies inside its corner by the two radii. For width 10, height 4 and radii of 1,
    // the bottom-left centre is (-4, -1), and its arc runs from (-5, -1) to (-4, -2).
    const PointF2d centres[4] = {{-w + r[0].x(), -h + r[0].y()},
                                 {w - r[1].x(), -h + r[1].y()},
                                 {w - r[2].x(), h - r[2].y()},
                                 {-w + r[3].x(), h - r[3].y()}};
    const PointF2d vertices[4] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
    // Each arc starts where the previous side ends and turns 90 degrees to the next side: the
    // bottom-left one starts at 180, pointing left, and ends at 270, pointing down.
    const double arcStart[4] = {180.0, 270.0, 0.0, 90.0};
    for (int i = 0; i < 4; ++i) {
        // A vertex equal to the last point is skipped, so a flat rectangle has no repeated
        // neighbours: width 10 and height 0 give (-5, 0), (5, 0), (-5, 0).
        if (rounded(r[i]))
            appendEllipseArc(pts, centres[i], r[i].x(), r[i].y(), arcStart[i], 90.0, tol);
        else if (pts.empty() || pts.back() != vertices[i])
            pts.push_back(vertices[i]);
    }
    // Closing comes before reversing, so the ring still begins and ends at the same point in
    // either direction.
    closeRing(pts);
    if (m_d.clockwise)
        std::reverse(pts.begin(), pts.end());
    out.groups.push_back(outlineGroup(std::move(pts)));
    return kErrSuccess;
}

namespace {

// The generic parameters let one list serve writing from a const Data, reading into a Data and
// listing the keys. The strings are the stored keys, so renaming one stops older records from
// matching.
const auto kRectangleFields = [](auto& d, auto& v) {
    v("Width", d.width);
    v("Height", d.height);
    v("ArcRadius", d.radii, AllItems());
    v("Clockwise", d.clockwise);
};

} // namespace

void RectangleEntity::saveFields(JsonObject& obj) const
{
    writeShapeFields(obj, m_d, kRectangleFields);
}

// Works on a copy of the current parameters and stores it after the last check, so a refused
// record leaves the shape as it was. The limits are those of the setters.
SdkError RectangleEntity::loadFields(const JsonObject& obj)
{
    Data d = m_d;
    if (!readShapeFields(obj, d, kRectangleFields) || !validLength(d.width) || !validLength(d.height))
        return kErrIllegalShape;
    for (const PointF2d& p : d.radii)
        if (!validLength(p.x()) || !validLength(p.y()))
            return kErrIllegalShape;
    m_d = d;
    return kErrSuccess;
}

void RectangleEntity::collectKeys(std::vector<std::string>& keys) const
{
    RealEntity::collectKeys(keys);
    shapeFieldKeys<Data>(keys, kRectangleFields);
}

// ---------------------------------------------------------------- EllipseEntity

EllipseEntity::EllipseEntity(const std::string& name)
    : RealEntity(kShapeEllipse, name)
{
}

ShapePtr EllipseEntity::clone(bool keepId) const
{
    auto copy = std::make_shared<EllipseEntity>(*this);
    copy->finishClone(keepId);
    return copy;
}

// Filling depends on the same isClosed() test that decides in buildLocalPathAt whether the ring is
// closed.
bool EllipseEntity::supportFill() const
{
    return isClosed();
}

SdkError EllipseEntity::changeCenter(PointF2d center)
{
    if (!isFinite(center))
        return kErrIllegalParam;
    if (center != m_d.center) {
        m_d.center = center;
        geometryChanged();
    }
    return kErrSuccess;
}

// The value goes to the arc as a radius, so 10 gives an ellipse 20 across.
SdkError EllipseEntity::changeWidth(double semiAxisX)
{
    if (!validLength(semiAxisX))
        return kErrIllegalParam;
    if (semiAxisX != m_d.width) {
        m_d.width = semiAxisX;
        geometryChanged();
    }
    return kErrSuccess;
}

SdkError EllipseEntity::changeHeight(double semiAxisY)
{
    if (!validLength(semiAxisY))
        return kErrIllegalParam;
    if (semiAxisY != m_d.height) {
        m_d.height = semiAxisY;
        geometryChanged();
    }
    return kErrSuccess;
}

// The angle is not brought into one turn: 0 and 360 count as different values, and going from one
// to the other reports a change.
SdkError EllipseEntity::changeStartAngle(double degrees)
{
    if (!std::isfinite(degrees))
        return kErrIllegalParam;
    if (degrees != m_d.startAngle) {
        m_d.startAngle = degrees;
        geometryChanged();
    }
    return kErrSuccess;
}

// A negative sweep is refused because direction is held apart, in the clockwise flag. Both ends of
// the range, 0 and 360, are accepted.
SdkError EllipseEntity::changeSweepAngle(double degrees)
{
    if (!std::isfinite(degrees) || degrees < 0.0 || degrees > 360.0)
        return kErrIllegalParam;
    if (degrees != m_d.sweepAngle) {
        m_d.sweepAngle = degrees;
        geometryChanged();
    }
    return kErrSuccess;
}

void EllipseEntity::changeClockwise(bool clockwise)
{
    if (clockwise != m_d.clockwise) {
        m_d.clockwise = clockwise;
        geometryChanged();
    }
}

void EllipseEntity::copyContent(const ShapeEntity& other)
{
    RealEntity::copyContent(other);
    m_d = static_cast<const EllipseEntity&>(other).m_d;
}

SdkError EllipseEntity::buildLocalPath(MultiPathsConcept& out) const
{
    return buildLocalPathAt(out, Canvas2d::smoothTolerance());
}

SdkError EllipseEntity::buildLocalPathAt(MultiPathsConcept& out, double tolerance) const
{
    std::vector<PointF2d> pts;
    // The sign carries the direction: a sweep of 90 from a start angle of 0 ends at 90, or at -90
    // when clockwise.
    const double sweep = std::min(m_d.sweepAngle, 360.0) * (m_d.clockwise ? -1.0 : 1.0);
    appendEllipseArc(pts, m_d.center, m_d.width, m_d.height, m_d.startAngle, sweep, tolerance);
    // An open arc must keep its two ends apart; closing it would add a chord to the outline.
    if (isClosed())
        closeRing(pts);
    out.groups.push_back(outlineGroup(std::move(pts)));
    return kErrSuccess;
}

namespace {

const auto kEllipseFields = [](auto& d, auto& v) {
    v("Center", d.center);
    v("Width", d.width);
    v("Height", d.height);
    v("StartAngle", d.startAngle);
    v("SweepAngle", d.sweepAngle);
    v("Clockwise", d.clockwise);
};

} // namespace

void EllipseEntity::saveFields(JsonObject& obj) const
{
    writeShapeFields(obj, m_d, kEllipseFields);
}

SdkError EllipseEntity::loadFields(const JsonObject& obj)
{
    Data d = m_d;
    if (!readShapeFields(obj, d, kEllipseFields) || !validLength(d.width) || !validLength(d.height)
        || d.sweepAngle < 0.0 || d.sweepAngle > 360.0)
        return kErrIllegalShape;
    m_d = d;
    return kErrSuccess;
}

void EllipseEntity::collectKeys(std::vector<std::string>& keys) const
{
    RealEntity::collectKeys(keys);
    shapeFieldKeys<Data>(keys, kEllipseFields);
}

// ---------------------------------------------------------------- PolygonEntity

PolygonEntity::PolygonEntity(const std::string& name)
    : RealEntity(kShapePolygon, name)
{
}

ShapePtr PolygonEntity::clone(bool keepId) const
{
    auto copy = std::make_shared<PolygonEntity>(*this);
    copy->finishClone(keepId);
    return copy;
}

// The corner arithmetic in buildLocalPathAt needs more than two sides, since at two the half angle
// is 0 and the division by its tangent fails. kMinSides has to respect that.
SdkError PolygonEntity::changeSideCount(size_t count)
{
    if (count < kMinSides || count > kMaxSides)
        return kErrIllegalParam;
    if (count != m_d.sideCount) {
        m_d.sideCount = count;
        geometryChanged();
    }
    return kErrSuccess;
}

// Stored as given, even when too large for the sides; the limit depends on the side count and
// circumscribed radius, so it is applied when the outline is built.
SdkError PolygonEntity::changeArcRadius(float radius)
{
    if (!validLength(radius))
        return kErrIllegalParam;
    if (radius != m_d.arcRadius) {
        m_d.arcRadius = radius;
        geometryChanged();
    }
    return kErrSuccess;
}

SdkError PolygonEntity::changeCircumCircleRadius(float radius)
{
    if (!validLength(radius))
        return kErrIllegalParam;
    if (radius != m_d.circumRadius) {
        m_d.circumRadius = radius;
        geometryChanged();
    }
    return kErrSuccess;
}

void PolygonEntity::copyContent(const ShapeEntity& other)
{
    RealEntity::copyContent(other);
    m_d = static_cast<const PolygonEntity&>(other).m_d;
}

SdkError PolygonEntity::buildLocalPath(MultiPathsConcept& out) const
{
    return buildLocalPathAt(out, Canvas2d::smoothTolerance());
}

SdkError PolygonEntity::buildLocalPathAt(MultiPathsConcept& out, double tolerance) const
{
    const size_t n = m_d.sideCount;
    const double R = m_d.circumRadius;
    std::vector<PointF2d> vertices(n);
    for (size_t k = 0; k < n; ++k) {
        double c = 1.0, s = 0.0;
        // Starting at 90 degrees puts the first vertex straight above the centre, and the rest
        // follow counter-clockwise. Four sides give 90, 180, 270 and 360.
        cosSinDeg(90.0 + 360.0 * double(k) / double(n), c, s);
        vertices[k] = PointF2d(R * c, R * s);
    }

    std::vector<PointF2d> pts;
    // Half the interior angle; the tangent points of a corner arc lie d = r / tan(half) from the
    // vertex, at most half a side.
    const double half = (kGeomPi - 2.0 * kGeomPi / double(n)) / 2.0;
    const double side = 2.0 * R * std::sin(kGeomPi / double(n));
    // For four sides and R = 10, half is 45 degrees and side is 14.14. An arc radius of 2 gives d
    // = 2, while 50 is held to d = 7.07.
    const double d = std::min(double(m_d.arcRadius) / std::tan(half), side / 2.0);
    // The radius is worked back from the limited d, so that the arc still touches both sides. In
    // the case held to 7.07, r is 7.07 too and the corners merge into the inscribed circle.
    const double r = d * std::tan(half);
    if (r > 0.0 && R > 0.0) {
        const double tol = tolerance;
        for (size_t k = 0; k < n; ++k) {
            const PointF2d& v = vertices[k];
            // Adding n before taking 1 away keeps the unsigned index from wrapping below zero, so
            // vertex 0 finds the last vertex as its neighbour.
            const PointF2d& prev = vertices[(k + n - 1) % n];
            const double len = pointDistance2d(prev, v);
            const PointF2d t1 = v + (prev - v) * (d / len);
            // The arc centre lies on the bisector, towards the polygon centre.
            const PointF2d centre = v * (1.0 - (r / std::sin(half)) / R);
            // The arc begins at the tangent point on the side coming from prev and turns by the
            // exterior angle. For the square with radius 2, the top corner starts at 45 degrees
            // and turns 90.
            const double startDeg = std::atan2(t1.y() - centre.y(), t1.x() - centre.x()) * 180.0 / kGeomPi;
            appendEllipseArc(pts, centre, r, r, startDeg, 360.0 / double(n), tol);
        }
    } else {
        // Reached with no rounding or with a zero circumscribed radius, where the side length and
        // R could not be divided by.
        pts = vertices;
    }
    closeRing(pts);
    out.groups.push_back(outlineGroup(std::move(pts)));
    return kErrSuccess;
}

namespace {

const auto kPolygonFields = [](auto& d, auto& v) {
    v("SideCount", d.sideCount);
    v("ArcRadius", d.arcRadius);
    v("CircumCircleRadius", d.circumRadius);
};

} // namespace

void PolygonEntity::saveFields(JsonObject& obj) const
{
    writeShapeFields(obj, m_d, kPolygonFields);
}

// The side count is checked before it is stored because buildLocalPathAt sizes its vertex list and
// divides by it.
SdkError PolygonEntity::loadFields(const JsonObject& obj)
{
    Data d = m_d;
    if (!readShapeFields(obj, d, kPolygonFields) || d.sideCount < kMinSides || d.sideCount > kMaxSides
        || !validLength(d.arcRadius) || !validLength(d.circumRadius))
        return kErrIllegalShape;
    m_d = d;
    return kErrSuccess;
}

void PolygonEntity::collectKeys(std::vector<std::string>& keys) const
{
    RealEntity::collectKeys(keys);
    shapeFieldKeys<Data>(keys, kPolygonFields);
}
