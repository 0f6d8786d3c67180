// Shapes turned into Bézier curves and polylines.

#include "shape/ShapeConvert.h"

#include "shape/Entities.h"
#include "shape/PathOps.h"
#include "shape_private.h"

#include <algorithm>
#include <cmath>

using namespace sdk::detail;

namespace {

// Builds one Bézier path from lines and elliptic arcs.
class PathBuilder {
public:
    void moveTo(const PointF2d& p)
    {
        m_current = p;
        m_started = true;
    }
    void lineTo(const PointF2d& p)
    {
        // A line to the current point adds nothing, so no straight segment has zero length. Before
        // any moveTo there is nothing to draw from, and the point only becomes the start.
        if (m_started && p != m_current) {
            BezierSegment s;
            s.degree = 1;
            s.pts[0] = m_current;
            s.pts[1] = p;
            m_path.segments.push_back(s);
        }
        moveTo(p);
    }
    // An elliptic arc (centre c, semi-axes a and b) from startDeg over sweepDeg, as cubics of at
    // most 90 degrees each, broken at the multiples of 90 so that extreme points are exact.
    void arc(const PointF2d& c, double a, double b, double startDeg, double sweepDeg)
    {
        auto at = [&](double deg) {
            double cs = 1.0, sn = 0.0;
            cosSinDeg(deg, cs, sn);
            return std::make_pair(PointF2d(c.x() + a * cs, c.y() + b * sn), PointF2d(-a * sn, b * cs));
        };
        // Draws the straight edge up to the arc when the current point is elsewhere, which is how
        // a rounded rectangle gets its sides.
        lineTo(at(startDeg).first);
        if (sweepDeg == 0.0)
            return;
        const double dir = sweepDeg > 0.0 ? 1.0 : -1.0;
        const double endDeg = startDeg + sweepDeg;
        std::vector<double> breaks;
        // The first multiple of 90 strictly past the start in the direction of travel. From 30
        // over 100 degrees q is 1 and the breaks are 90 and 130; over -100 it is 0 and they are 0
        // and -70. The 1e-9 margin below avoids a sliver piece where a multiple meets the end.
        double q = dir > 0 ? std::floor(startDeg / 90.0) + 1.0 : std::ceil(startDeg / 90.0) - 1.0;
        while (dir * (q * 90.0 - endDeg) < -1e-9) {
            breaks.push_back(q * 90.0);
            q += dir;
        }
        breaks.push_back(endDeg);
        double from = startDeg;
        for (double to : breaks) {
            const auto p0 = at(from), p3 = at(to);
            // The usual handle length for an arc drawn as a cubic, about 0.5523 for 90 degrees. It
            // is negative for a negative sweep, which turns the handles the way the arc travels.
            const double k = 4.0 / 3.0 * std::tan((to - from) * kGeomPi / 180.0 / 4.0);
            BezierSegment s;
            s.degree = 3;
            s.pts[0] = m_current;
            s.pts[1] = p0.first + p0.second * k;
            s.pts[2] = p3.first - p3.second * k;
            s.pts[3] = p3.first;
            m_path.segments.push_back(s);
            m_current = p3.first;
            from = to;
        }
    }
    void close(const PointF2d& start)
    {
        lineTo(start);
        m_path.closed = true;
    }
    // Hands the path over and leaves the builder ready for another. Reversing takes both the order
    // of the segments and the points in each: A to B, B to C becomes C to B, B to A.
    BezierPath take(bool reversed)
    {
        BezierPath p = std::move(m_path);
        if (reversed) {
            std::reverse(p.segments.begin(), p.segments.end());
            for (BezierSegment& s : p.segments)
                std::reverse(s.pts, s.pts + s.degree + 1);
        }
        m_path = BezierPath();
        m_started = false;
        return p;
    }

private:
    BezierPath m_path;
    PointF2d m_current;
    bool m_started = false;
};

// Needs at least one point. Repeated points are dropped, and closed comes from whether the given
// ends meet; no closing segment is added.
BezierPath linesOf(const std::vector<PointF2d>& pts)
{
    PathBuilder b;
    b.moveTo(pts.front());
    for (size_t i = 1; i < pts.size(); ++i)
        b.lineTo(pts[i]);
    BezierPath p = b.take(false);
    p.closed = PathOps::isClosed(pts);
    return p;
}

// The marked paths of a shape's own geometry (outline and the text of a code).
std::vector<std::vector<PointF2d>> localOutline(const ShapeEntity& shape)
{
    std::vector<std::vector<PointF2d>> out;
    for (const PathsConcept& g : shape.getLocalPath().groups) {
        if (g.tag != kTagOutline && g.tag != kTagCodeText)
            continue;
        for (const PathF2d& p : g.paths)
            if (p.kind == kPathLine && p.points.size() >= 2)
                out.push_back(p.points);
    }
    return out;
}

// Builds the paths from the shape's parameters, before its matrix. With handled false, as for a
// polygon with rounded corners, toBezier takes the outline points instead; handled true with no
// paths means there is nothing to convert.
BezierPaths exactPaths(const ShapeEntity& shape, bool& handled)
{
    handled = true;
    BezierPaths paths;
    if (const auto* r = dynamic_cast<const RectangleEntity*>(&shape)) {
        const double w = r->getWidth() / 2.0, h = r->getHeight() / 2.0;
        const RectangleEntity::ArcRadii& radii = r->getArcRadius();
        // Corners run counter-clockwise from the lower left; sx and sy lead from a corner to its
        // arc's centre. With w 50, h 30 and a radius of 10, the first centre is (-40, -20) and its
        // arc runs from (-50, -20) to (-40, -30).
        const PointF2d vertices[4] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
        const double arcStart[4] = {180.0, 270.0, 0.0, 90.0};
        const double sx[4] = {1, -1, -1, 1}, sy[4] = {1, 1, -1, -1};
        PathBuilder b;
        PointF2d start;
        for (int i = 0; i < 4; ++i) {
            // Held to half the side so that the arcs of neighbouring corners cannot overlap; a
            // zero in either axis leaves the corner sharp.
            const PointF2d rr(std::min(radii[size_t(i)].x(), w), std::min(radii[size_t(i)].y(), h));
            if (rr.x() > 0.0 && rr.y() > 0.0) {
                const PointF2d c(vertices[i].x() + sx[i] * rr.x(), vertices[i].y() + sy[i] * rr.y());
                if (i == 0) {
                    double cs = 1.0, sn = 0.0;
                    cosSinDeg(arcStart[0], cs, sn);
                    // Worked out just as arc does it, so arc finds itself already at its start and
                    // adds no line.
                    start = PointF2d(c.x() + rr.x() * cs, c.y() + rr.y() * sn);
                    b.moveTo(start);
                }
                b.arc(c, rr.x(), rr.y(), arcStart[i], 90.0);
            } else {
                if (i == 0) {
                    start = vertices[0];
                    b.moveTo(start);
                }
                b.lineTo(vertices[i]);
            }
        }
        b.close(start);
        paths.push_back(b.take(r->getClockwise()));
        return paths;
    }
    if (const auto* e = dynamic_cast<const EllipseEntity*>(&shape)) {
        const double sweep = std::min(e->getSweepAngle(), 360.0) * (e->getClockwise() ? -1.0 : 1.0);
        PathBuilder b;
        double cs = 1.0, sn = 0.0;
        cosSinDeg(e->getStartAngle(), cs, sn);
        const PointF2d start(e->getCenter().x() + e->getWidth() * cs, e->getCenter().y() + e->getHeight() * sn);
        b.moveTo(start);
        b.arc(e->getCenter(), e->getWidth(), e->getHeight(), e->getStartAngle(), sweep);
        if (e->isClosed())
            b.close(start);
        paths.push_back(b.take(false));
        return paths;
    }
    if (const auto* p = dynamic_cast<const PolygonEntity*>(&shape)) {
        if (p->getArcRadius() > 0.0f) {
            handled = false;
            return paths;
        }
        const size_t n = p->getSideCount();
        std::vector<PointF2d> pts;
        // Runs to n inclusive, and k % n repeats the first angle itself, so the last point equals
        // the first and the outline is a ring. Four sides give 90, 180, 270, 0, 90.
        for (size_t k = 0; k <= n; ++k) {
            double c = 1.0, s = 0.0;
            cosSinDeg(90.0 + 360.0 * double(k % n) / double(n), c, s);
            pts.emplace_back(p->getCircumCircleRadius() * c, p->getCircumCircleRadius() * s);
        }
        paths.push_back(linesOf(pts));
        return paths;
    }
    if (const auto* pl = dynamic_cast<const PolylineEntity*>(&shape)) {
        for (const PathF2d& path : pl->getPaths().paths) {
            if (path.kind != kPathLine || path.points.size() < 2)
                continue;
            BezierPath bp = linesOf(path.points);
            // The entity's closed flag leaves a path of two points open, as closing it would only
            // run back over the same line.
            bp.closed = bp.closed || (pl->getClosed() && path.points.size() > 2);
            paths.push_back(std::move(bp));
        }
        return paths;
    }
    handled = false;
    return paths;
}

// Even-odd test with a ray to the right: each edge it crosses flips the answer. Using the same
// strict comparison for both ends skips level edges, so the division never meets zero. In a square
// from 0 to 10, the point (5, 5) has only the edge at x 10 to its right, so it is inside.
bool ringContains(const std::vector<PointF2d>& ring, const PointF2d& p)
{
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const PointF2d& a = ring[i];
        const PointF2d& b = ring[j];
        if ((a.y() > p.y()) != (b.y() > p.y()) && p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
            in = !in;
    }
    return in;
}

} // namespace

namespace ShapeConvert {

// Pass placement as true when the new geometry is in the same own coordinates as the old and so
// needs the same matrix. Points already mapped into the parent, as in polylineFromPaths, would be
// placed twice by it.
void copyCommon(ShapeEntity& to, const ShapeEntity& from, bool placement)
{
    to.changeName(from.getName());
    to.changePenNo(from.getPenNo());
    to.changeUserData(from.getUserData());
    to.setSelected(from.isSelected());
    if (placement) {
        to.changeMatrix(from.getMatrix());
        to.changeFillParam(from.getFillParam());
        to.changeArrayParam(from.getArrayParam());
    }
}

std::shared_ptr<BezierEntity> toBezier(const ShapeEntity& shape)
{
    if (!shape.isRealShape() || shape.type() == kShapeBezier || shape.type() == kShapeGroup)
        return nullptr;
    bool handled = false;
    BezierPaths paths = exactPaths(shape, handled);
    if (!handled)
        for (const std::vector<PointF2d>& p : localOutline(shape))
            paths.push_back(linesOf(p));
    if (paths.empty())
        return nullptr;
    auto b = std::make_shared<BezierEntity>();
    if (b->changeBezierPaths(paths) != kErrSuccess)
        return nullptr;
    copyCommon(*b, shape, true);
    return b;
}

// Splits the outline into pieces, each an open path or an outer ring with its holes, drawn in
// straight lines. At most count pieces come back; zero or less sets no limit.
ShapeList outlinePieces(const ShapeEntity& shape, int count)
{
    const std::vector<std::vector<PointF2d>> outline = localOutline(shape);
    // Nesting of the rings: a ring inside an odd number of others is a hole of the innermost
    // outer ring around it.
    const size_t n = outline.size();
    std::vector<bool> ring(n);
    std::vector<Rect2dConcept> box(n);
    std::vector<double> area(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        ring[i] = PathOps::isClosed(outline[i]);
        box[i] = Rect2dConcept::fromCorners(outline[i].front(), outline[i].front());
        for (const PointF2d& p : outline[i])
            box[i] = box[i].united(Rect2dConcept(p, PointF2d(0, 0)));
        if (ring[i])
            area[i] = std::fabs(polygonSignedArea(outline[i]));
    }
    // The cheap box tests come first. The strict area test keeps two equal rings from each lying
    // inside the other. Only the first point of ring i is tried, which relies on rings not
    // crossing.
    auto inside = [&](size_t i, size_t j) { // ring i inside ring j
        return i != j && ring[j] && box[j].contains(box[i].origin)
               && box[j].contains(PointF2d(box[i].right(), box[i].top())) && area[i] < area[j]
               && ringContains(outline[j], outline[i].front());
    };
    std::vector<int> depth(n, 0);
    for (size_t i = 0; i < n; ++i)
        if (ring[i])
            for (size_t j = 0; j < n; ++j)
                if (inside(i, j))
                    ++depth[i];

    // Rings of even depth and open paths open their groups before any hole is placed, since a hole
    // may precede its outer ring in the list. Three nested rings have depths 0, 1 and 2, so the
    // innermost starts a piece of its own.
    std::vector<std::vector<size_t>> groups;
    std::vector<long> groupOf(n, -1);
    for (size_t i = 0; i < n; ++i) {
        if (ring[i] && depth[i] % 2 == 1)
            continue;
        groupOf[i] = long(groups.size());
        groups.push_back({i});
    }
    for (size_t i = 0; i < n; ++i) {
        if (!ring[i] || depth[i] % 2 == 0)
            continue;
        size_t best = n;
        for (size_t j = 0; j < n; ++j)
            if (depth[j] == depth[i] - 1 && inside(i, j) && (best == n || area[j] < area[best]))
                best = j;
        if (best < n && groupOf[best] >= 0)
            groups[size_t(groupOf[best])].push_back(i);
        else
            groups.push_back({i}); // a hole without its outer ring stands alone
    }
    // Surplus groups join the last one allowed, so no path is lost: of five groups with a count of
    // 3, the fourth and fifth go into the third.
    if (count > 0 && groups.size() > size_t(count)) {
        for (size_t g = size_t(count); g < groups.size(); ++g)
            groups[size_t(count) - 1].insert(groups[size_t(count) - 1].end(), groups[g].begin(), groups[g].end());
        groups.resize(size_t(count));
    }

    ShapeList pieces;
    for (const std::vector<size_t>& g : groups) {
        BezierPaths paths;
        for (size_t i : g)
            paths.push_back(linesOf(outline[i]));
        auto b = std::make_shared<BezierEntity>();
        b->changeBezierPaths(paths);
        copyCommon(*b, shape, true);
        b->setSelected(false);
        pieces.push_back(b);
    }
    return pieces;
}

std::shared_ptr<PolylineEntity> polylineFromPaths(const std::vector<std::vector<PointF2d>>& docPaths,
                                                  const Matrix2d& parentToDoc, const ShapeEntity& from)
{
    // The points come in document coordinates; the inverse takes them into the parent's, which is
    // why the original's matrix is not copied below.
    const Matrix2d toLocal = parentToDoc.inverted();
    PathsConcept paths;
    bool allRings = !docPaths.empty();
    for (const std::vector<PointF2d>& p : docPaths) {
        if (p.size() < 2)
            continue;
        PathF2d local;
        local.points.reserve(p.size());
        for (const PointF2d& q : p)
            local.points.push_back(toLocal.map(q));
        allRings = allRings && PathOps::isClosed(p);
        paths.paths.push_back(std::move(local));
    }
    auto poly = std::make_shared<PolylineEntity>();
    poly->changePaths(paths);
    // One flag serves all the paths, so a single open path leaves the whole polyline open. The
    // second test covers input whose paths were all too short: allRings is then still true with
    // nothing kept.
    poly->changeClosed(allRings && !paths.paths.empty());
    copyCommon(*poly, from, false);
    return poly;
}

} // namespace ShapeConvert
