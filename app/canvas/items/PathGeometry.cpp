#include "PathGeometry.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

Point2dConcept<double> toPoint2d(const QPointF& p)
{
    return Point2dConcept<double>(p.x(), p.y());
}

QPointF fromPoint2d(const Point2dConcept<double>& p)
{
    return QPointF(p.x(), p.y());
}

void setPoint2d(Point2dConcept<double>& p, double x, double y)
{
    p.setX(x);
    p.setY(y);
}

void transformPoint2d(Point2dConcept<double>& p, const Matrix2dConcept<double>& m)
{
    p = m.map(p);
}

void mapPointByMatrix(QPointF& p, const Matrix2dConcept<double>& m)
{
    const Point2dConcept<double> q = m.map(toPoint2d(p));
    p = QPointF(q.x(), q.y());
}

Matrix2dConcept<double> makeAffineMatrix(double m0, double m1, double m2, double m3, double m4, double m5)
{
    return Matrix2dConcept<double>(m0, m1, m2, m3, m4, m5);
}

Matrix2dConcept<double> makeScaleMatrix(float sx, float sy, double x, double y)
{
    return scaleMatrixAbout(Matrix2dConcept<double>(), x, y, sx, sy);
}

Matrix2dConcept<double> scaleMatrixAbout(const Matrix2dConcept<double>& m, double cx, double cy, float sx, float sy)
{
    return Matrix2dConcept<double>(m[0] * sx, m[1] * sy, m[2] * sx, m[3] * sy, (m[4] - cx) * sx + cx,
                                   (m[5] - cy) * sy + cy);
}

// ---- Bezier segments -----------------------------------------------------------------------------

namespace {

// The index of a role's point in the segment, or -1 when the segment has no such point.
int roleIndex(const BezierSegment& seg, int role)
{
    switch (role) {
    case kBezierStart:
        return 0;
    case kBezierControl1:
        return seg.degree >= 2 ? 1 : -1;
    case kBezierControl2:
        return seg.degree >= 3 ? 2 : -1;
    case kBezierEnd:
        return seg.degree >= 1 && seg.degree <= 3 ? static_cast<int>(seg.degree) : -1;
    default:
        return -1;
    }
}

bool validIndex(const std::vector<BezierSegment>& list, int index)
{
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

} // namespace

bool getBezierPoint(const BezierSegment& seg, int role, Point2dConcept<double>& out)
{
    const int i = roleIndex(seg, role);
    if (i < 0)
        return false;
    out = seg[static_cast<size_t>(i)];
    return true;
}

void setBezierPoint(BezierSegment& seg, int role, const Point2dConcept<double>& p)
{
    const int i = roleIndex(seg, role);
    if (i >= 0)
        seg[static_cast<size_t>(i)] = p;
}

void reverseBezierSegment(BezierSegment& seg)
{
    Point2dConcept<double> start, end;
    if (!getBezierPoint(seg, kBezierEnd, end))
        return; // no end point: nothing to swap with
    getBezierPoint(seg, kBezierStart, start);
    setBezierPoint(seg, kBezierStart, end);
    setBezierPoint(seg, kBezierEnd, start);
    if (seg.degree == 3)
        std::swap(seg[1], seg[2]);
}

BezierSegment bezierSegmentAt(const std::vector<BezierSegment>& list, int index)
{
    return validIndex(list, index) ? list[static_cast<size_t>(index)] : BezierSegment();
}

int bezierSegmentCount(const std::vector<BezierSegment>& list)
{
    return static_cast<int>(list.size());
}

void bezierStartPoint(const std::vector<BezierSegment>& list, Point2dConcept<double>& out, int index)
{
    out = Point2dConcept<double>(0.0, 0.0);
    if (validIndex(list, index))
        getBezierPoint(list[static_cast<size_t>(index)], kBezierStart, out);
}

void bezierEndPoint(const std::vector<BezierSegment>& list, Point2dConcept<double>& out, int index)
{
    out = Point2dConcept<double>(0.0, 0.0);
    if (validIndex(list, index))
        getBezierPoint(list[static_cast<size_t>(index)], kBezierEnd, out);
}

bool bezierControlPoint1(const std::vector<BezierSegment>& list, int index, Point2dConcept<double>& out)
{
    return validIndex(list, index) && getBezierPoint(list[static_cast<size_t>(index)], kBezierControl1, out);
}

bool bezierControlPoint2(const std::vector<BezierSegment>& list, int index, Point2dConcept<double>& out)
{
    return validIndex(list, index) && getBezierPoint(list[static_cast<size_t>(index)], kBezierControl2, out);
}

static void setRolePoint(std::vector<BezierSegment>& list, int index, int role, const Point2dConcept<double>& p)
{
    if (validIndex(list, index))
        setBezierPoint(list[static_cast<size_t>(index)], role, p);
}

void setBezierStartPoint(std::vector<BezierSegment>& list, int index, const Point2dConcept<double>& p)
{
    setRolePoint(list, index, kBezierStart, p);
}

void setBezierEndPoint(std::vector<BezierSegment>& list, int index, const Point2dConcept<double>& p)
{
    setRolePoint(list, index, kBezierEnd, p);
}

void setBezierControlPoint1(std::vector<BezierSegment>& list, int index, const Point2dConcept<double>& p)
{
    setRolePoint(list, index, kBezierControl1, p);
}

void setBezierControlPoint2(std::vector<BezierSegment>& list, int index, const Point2dConcept<double>& p)
{
    setRolePoint(list, index, kBezierControl2, p);
}

void appendBezierSegment(std::vector<BezierSegment>& list, BezierSegment&& seg)
{
    list.push_back(std::move(seg));
}

void removeBezierSegment(std::vector<BezierSegment>& list, int index)
{
    if (validIndex(list, index))
        list.erase(list.begin() + index);
}

void setBezierSegment(std::vector<BezierSegment>& list, int index, BezierSegment&& seg)
{
    if (validIndex(list, index))
        list[static_cast<size_t>(index)] = std::move(seg);
}

void transformBezierPath(std::vector<BezierSegment>& list, const Matrix2dConcept<double>& m)
{
    for (BezierSegment& seg : list) {
        transformPoint2d(seg[0], m);
        transformPoint2d(seg[1], m);
        if (seg.degree > 1)
            transformPoint2d(seg[2], m);
        if (seg.degree > 2)
            transformPoint2d(seg[3], m);
    }
}

void splitBezierPath(const BezierPath& path, int index, BezierPath& first, BezierPath& second)
{
    // Copy first: `path` may be one of the outputs.
    const std::vector<BezierSegment> segments = path.segments;
    for (BezierPath* out : {&first, &second}) {
        out->segments.clear();
        out->currentIndex = -1;
        out->closed = false;
    }
    const auto cut = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(segments.size())));
    first.segments.assign(segments.begin(), segments.begin() + static_cast<std::ptrdiff_t>(cut));
    second.segments.assign(segments.begin() + static_cast<std::ptrdiff_t>(cut), segments.end());
}

void joinBezierPaths(BezierPath& path, BezierPaths&& paths)
{
    std::vector<BezierSegment> joined;
    for (BezierPath& p : paths)
        for (BezierSegment& seg : p.segments)
            joined.push_back(std::move(seg));
    path.segments = std::move(joined);
}

BezierPaths makeBezierPaths(const BezierPath& path)
{
    return BezierPaths {path};
}

// ---- Logic paths to painter paths ----------------------------------------------------------------

QPolygonF toPolygon(const PathConcept<Point2dConcept<double>>& path)
{
    QPolygonF poly;
    poly.reserve(static_cast<int>(path.points.size()));
    for (const Point2dConcept<double>& p : path.points)
        poly.append(QPointF(p.x(), p.y()));
    return poly;
}

QPainterPath logicPathToPainterPath(const MultiPathsConcept& logic)
{
    QPainterPath result;
    for (const PathsConcept& group : logic.groups)
        for (const PathConcept<PointF2d>& path : group.paths)
            if (!path.points.empty())
                result.addPolygon(toPolygon(path));
    return result;
}

void buildObjectPaths(std::vector<ObjectPathEntry>& out, const MultiPathsConcept& logic, int lightId)
{
    buildObjectPaths(out, ShapeEntity::LogicView(logic), lightId);
}

void buildObjectPaths(std::vector<ObjectPathEntry>& out, const ShapeEntity::LogicView& logic, int lightId)
{
    out.clear();
    // One painter path per kind within a group (an outline, a fill layer): every entry is drawn
    // alike, and a hatch of thousands of lines must not become thousands of painter paths. A load
    // builds this for every object, so the scratch lists are the thread's own and kept: no
    // allocation but the entries and their paths, each made once at its size.
    thread_local std::vector<std::pair<uint8_t, int>> kinds; // per group: kind, points; first seen first
    thread_local std::vector<size_t> groupEnds;
    thread_local std::vector<char> started; // an entry's path has its first point (a reserved one has none)
    thread_local QPolygonF polygon;
    kinds.clear();
    groupEnds.clear();
    const auto findKind = [](size_t begin, size_t end, uint8_t kind) {
        while (begin < end && kinds[begin].first != kind)
            ++begin;
        return begin;
    };
    for (size_t g = 0; g < logic.size(); ++g) {
        const size_t begin = groupEnds.empty() ? 0 : groupEnds.back();
        for (const PathConcept<PointF2d>& path : logic.group(g).paths) {
            if (path.points.empty())
                continue;
            const size_t at = findKind(begin, kinds.size(), path.kind);
            if (at == kinds.size())
                kinds.emplace_back(path.kind, 0);
            kinds[at].second += static_cast<int>(path.points.size());
        }
        groupEnds.push_back(kinds.size());
    }
    out.reserve(kinds.size());
    for (const auto& kind : kinds) {
        ObjectPathEntry& entry = out.emplace_back();
        entry.lightId = lightId;
        entry.pathKind = kind.first;
        entry.painterPath.reserve(kind.second);
    }
    started.assign(kinds.size(), 0);
    size_t begin = 0;
    for (size_t g = 0; g < logic.size(); ++g) {
        const size_t end = groupEnds[g];
        const bool shifted = logic.shifted(g);
        for (const PathConcept<PointF2d>& path : logic.group(g).paths) {
            if (path.points.empty())
                continue;
            const size_t index = findKind(begin, end, path.kind);
            QPainterPath& target = out[index].painterPath;
            if (path.points.size() >= 2) {
                polygon.resize(static_cast<int>(path.points.size()));
                QPointF* to = polygon.data();
                if (shifted)
                    for (const Point2dConcept<double>& p : path.points) {
                        const PointF2d q = logic.place(p);
                        *to++ = QPointF(q.x(), q.y());
                    }
                else
                    for (const Point2dConcept<double>& p : path.points)
                        *to++ = QPointF(p.x(), p.y());
                target.addPolygon(polygon);
            } else {
                const QPointF p = fromPoint2d(logic.point(g, path.points.front()));
                if (started[index])
                    target.lineTo(p); // a moveTo after a moveTo would replace it: dots keep every point
                else
                    target.moveTo(p);
            }
            started[index] = 1;
        }
        begin = end;
    }
}

namespace {

// The union of the non-empty pieces' rectangles, folded as a union of their paths would be.
class RectUnion {
public:
    void add(const QRectF& r)
    {
        m_left = m_any ? std::min(m_left, r.left()) : r.left();
        m_top = m_any ? std::min(m_top, r.top()) : r.top();
        m_right = m_any ? std::max(m_right, r.right()) : r.right();
        m_bottom = m_any ? std::max(m_bottom, r.bottom()) : r.bottom();
        m_any = true;
    }
    QRectF rect() const { return m_any ? QRectF(QPointF(m_left, m_top), QPointF(m_right, m_bottom)) : QRectF(); }

private:
    bool m_any = false;
    double m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
};

bool isDrawnKind(int kind)
{
    return kind != kPathMove && kind != kPathConstruction;
}

// The elements one painter path of buildObjectPaths would hold, followed as QPainterPath adds them
// without keeping them: how many, the extremes of all but the last (a moveTo may still replace
// the last) and the last. The extremes fold in the order and with the comparisons of the path's
// own bounding rectangle, so that equal coordinates of either sign give its very numbers.
class PathTrace {
public:
    explicit PathTrace(uint8_t kind)
        : m_kind(kind)
    {
    }
    uint8_t kind() const { return m_kind; }
    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 1; } // a moveTo alone
    // One logic path, as buildObjectPaths adds it, each point read through `at`.
    template <class At> void add(const PathConcept<PointF2d>& path, const At& at)
    {
        const std::vector<PointF2d>& points = path.points;
        const size_t n = points.size();
        const PointF2d first = at(points.front());
        if (n >= 2) {
            // addPolygon: a moveTo to the first point, the others appended as they are. All but
            // the last are then before the last: folded in straight away.
            moveTo(first.x(), first.y());
            settleLast();
            for (size_t i = 1; i + 1 < n; ++i) {
                const PointF2d p = at(points[i]);
                fold(p.x(), p.y());
            }
            const PointF2d last = at(points.back());
            m_lastX = last.x();
            m_lastY = last.y();
            m_lastIsMove = false;
            m_count += static_cast<int>(n - 1);
        } else if (m_started) {
            // lineTo leaves out a point equal to the last.
            if (!(QPointF(first.x(), first.y()) == QPointF(m_lastX, m_lastY)))
                append(first.x(), first.y(), false);
        } else {
            moveTo(first.x(), first.y());
        }
        m_started = true;
    }
    QRectF rect() const
    {
        PathTrace all = *this;
        all.settleLast();
        return QRectF(all.m_minX, all.m_minY, all.m_maxX - all.m_minX, all.m_maxY - all.m_minY);
    }
    // The extremes of the path's points themselves, which rect() gives as a corner and a size.
    void extremes(double* left, double* top, double* right, double* bottom) const
    {
        PathTrace all = *this;
        all.settleLast();
        *left = all.m_minX;
        *top = all.m_minY;
        *right = all.m_maxX;
        *bottom = all.m_maxY;
    }

private:
    void moveTo(double x, double y)
    {
        if (m_lastIsMove) {
            m_lastX = x;
            m_lastY = y;
        } else {
            append(x, y, true);
        }
    }
    void append(double x, double y, bool move)
    {
        settleLast();
        m_lastX = x;
        m_lastY = y;
        m_lastIsMove = move;
        ++m_count;
    }
    void settleLast()
    {
        if (!m_settled) {
            m_minX = m_maxX = m_lastX;
            m_minY = m_maxY = m_lastY;
            m_settled = true;
            return;
        }
        fold(m_lastX, m_lastY);
    }
    void fold(double x, double y)
    {
        if (x > m_maxX)
            m_maxX = x;
        else if (x < m_minX)
            m_minX = x;
        if (y > m_maxY)
            m_maxY = y;
        else if (y < m_minY)
            m_minY = y;
    }

    uint8_t m_kind;
    bool m_started = false; // a logic path was added
    bool m_settled = false; // an element before the last exists
    int m_count = 1; // a reserved path starts with a moveTo to (0, 0)
    bool m_lastIsMove = true;
    double m_lastX = 0, m_lastY = 0;
    double m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;
};

} // namespace

ObjectPathsMeasure measureObjectPaths(const std::vector<ObjectPathEntry>& entries)
{
    ObjectPathsMeasure m;
    RectUnion bounds; // an empty path adds nothing to a union either
    for (const ObjectPathEntry& entry : entries) {
        m.elements += entry.painterPath.elementCount();
        if (entry.painterPath.isEmpty())
            continue;
        m.anyPath = true;
        if (!m.anyDrawn && isDrawnKind(entry.pathKind)) {
            m.anyDrawn = true;
            m.firstDrawnLight = entry.lightId;
        }
        bounds.add(entry.painterPath.boundingRect());
    }
    m.bounds = bounds.rect();
    return m;
}

bool measureObjectPaths(const MultiPathsConcept& logic, int lightId, ObjectPathsMeasure& out)
{
    return measureObjectPaths(ShapeEntity::LogicView(logic), lightId, out);
}

bool measureObjectPaths(const ShapeEntity::LogicView& logic, int lightId, ObjectPathsMeasure& out)
{
    ObjectPathsMeasurer measurer(lightId);
    if (!measurer.add(logic))
        return false;
    out = measurer.measure();
    return true;
}

bool ObjectPathsMeasurer::add(const ShapeEntity::LogicView& logic, PartBounds* bounds)
{
    if (bounds)
        *bounds = PartBounds();
    if (m_failed)
        return false;
    // The pieces as buildObjectPaths makes them: one per kind within a group, in order of first
    // appearance, each logic path added to its piece in order.
    thread_local std::vector<PathTrace> traces;
    traces.clear();
    const auto asKept = [](const PointF2d& p) { return p; };
    const auto placed = [&logic](const PointF2d& p) { return logic.place(p); };
    // QPainterPath refuses some coordinates that are not finite. Below half the largest number,
    // a point and the translation that places it make a finite sum: only points beyond are placed
    // to be looked at.
    constexpr double kHalf = std::numeric_limits<double>::max() / 2;
    const Matrix2d shift = logic.shift();
    const bool smallShift = std::fabs(shift.m[4]) < kHalf && std::fabs(shift.m[5]) < kHalf;
    const auto isFinite = [&](const PointF2d& p, bool shifted) {
        if (!shifted)
            return std::isfinite(p.x()) && std::isfinite(p.y());
        if (smallShift && std::fabs(p.x()) < kHalf && std::fabs(p.y()) < kHalf)
            return true;
        const PointF2d q = logic.place(p);
        return std::isfinite(q.x()) && std::isfinite(q.y());
    };
    for (size_t g = 0; g < logic.size(); ++g) {
        const size_t begin = traces.size();
        const bool shifted = logic.shifted(g);
        for (const PathConcept<PointF2d>& path : logic.group(g).paths) {
            if (path.points.empty())
                continue;
            m_failed = path.kind == kPathDots;
            for (size_t k = 0; !m_failed && k < path.points.size(); ++k)
                m_failed = !isFinite(path.points[k], shifted);
            if (m_failed)
                return false;
            size_t at = begin;
            while (at < traces.size() && traces[at].kind() != path.kind)
                ++at;
            if (at == traces.size())
                traces.emplace_back(path.kind);
            if (shifted)
                traces[at].add(path, placed);
            else
                traces[at].add(path, asKept);
        }
    }
    // The union of the pieces' rectangles (as RectUnion folds it) is the same whatever part a
    // piece came in.
    RectUnion own;
    for (const PathTrace& trace : traces) {
        m_measure.elements += trace.count();
        if (trace.isEmpty())
            continue;
        m_measure.anyPath = true;
        if (!m_measure.anyDrawn && isDrawnKind(trace.kind())) {
            m_measure.anyDrawn = true;
            m_measure.firstDrawnLight = m_lightId;
        }
        const QRectF r = trace.rect();
        own.add(r);
        if (bounds) {
            double l, t, rt, b;
            trace.extremes(&l, &t, &rt, &b);
            bounds->left = bounds->any ? std::min(bounds->left, l) : l;
            bounds->top = bounds->any ? std::min(bounds->top, t) : t;
            bounds->right = bounds->any ? std::max(bounds->right, rt) : rt;
            bounds->bottom = bounds->any ? std::max(bounds->bottom, b) : b;
            bounds->any = true;
        }
        m_left = m_anyBounds ? std::min(m_left, r.left()) : r.left();
        m_top = m_anyBounds ? std::min(m_top, r.top()) : r.top();
        m_right = m_anyBounds ? std::max(m_right, r.right()) : r.right();
        m_bottom = m_anyBounds ? std::max(m_bottom, r.bottom()) : r.bottom();
        m_anyBounds = true;
    }
    if (bounds)
        bounds->rect = own.rect();
    return true;
}

ObjectPathsMeasure ObjectPathsMeasurer::measure() const
{
    ObjectPathsMeasure m = m_measure;
    m.bounds = m_anyBounds ? QRectF(QPointF(m_left, m_top), QPointF(m_right, m_bottom)) : QRectF();
    return m;
}

// ---- Plane geometry ------------------------------------------------------------------------------

float pointDistance(const QPointF& a, const QPointF& b)
{
    return static_cast<float>(QLineF(a, b).length());
}

QPointF midPoint(const QPointF& a, const QPointF& b)
{
    return QPointF((a.x() + b.x()) * 0.5, (a.y() + b.y()) * 0.5);
}

QPointF pointAlongLine(const QLineF& line, const QPointF& p, float d)
{
    const float angle = static_cast<float>(line.angle());
    return QLineF::fromPolar(d, angle).translated(p).p2();
}

QLineF segmentEndingAt(const QLineF& line, const QPointF& p, float d)
{
    return QLineF(reflectPoint(p, pointAlongLine(line, p, d)), p);
}

QPointF nearestPointOnPath(const QPainterPath& path, const QPointF& p)
{
    if (path.contains(p))
        return p;
    const QPolygonF poly = path.toFillPolygon(QTransform());
    QPointF best(0.0, 0.0);
    float bestDistance = std::numeric_limits<float>::max();
    for (const QPointF& v : poly) {
        const float d = pointDistance(v, p);
        if (d < bestDistance) {
            bestDistance = d;
            best = v;
        }
    }
    return best;
}

bool fuzzyZero(double value, double tolerance)
{
    return std::fabs(value) <= tolerance;
}

bool pointsEqual(const QPointF& a, const QPointF& b)
{
    return fuzzyZero(a.x() - b.x(), 1e-6) && fuzzyZero(a.y() - b.y(), 1e-6);
}

QPointF reflectPoint(const QPointF& centre, const QPointF& p)
{
    return QPointF(2.0 * centre.x() - p.x(), 2.0 * centre.y() - p.y());
}

QRectF pointsBoundingRect(const QPointF* points, int count)
{
    if (!points || count <= 0)
        return QRectF();
    QPolygonF poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i)
        poly.append(points[i]);
    return poly.boundingRect();
}

QRectF scaledRect(const QRectF& rect, float sx, float sy, const QPointF* centre)
{
    const QPointF c = centre ? *centre : rect.center();
    const QTransform t = QTransform::fromTranslate(-c.x(), -c.y()) * QTransform::fromScale(sx, sy);
    return t.mapRect(rect);
}
