#include "import/vector_builder.h"

#include "shape/Canvas2d.h"
#include "shape/Entities.h"
#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "shape/ShapeMgr.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace sdk::vecimport {

namespace {

bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// For a number too far out for a double (hexadecimal digits and a binary exponent when `hex`):
// true when it is too small (it reads as zero), false when too large.
bool belowRange(const char* p, const char* end, bool hex)
{
    const auto digit = [hex](char c) { return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : isDigit(c); };
    const long weight = hex ? 4 : 1; // the exponent's steps a digit is worth
    long lead = 0; // digits before the point from the first significant one
    long zeros = 0; // zeros after the point before the first significant digit
    bool point = false, significant = false;
    for (; p < end && (digit(*p) || *p == '.'); ++p) {
        if (*p == '.') {
            point = true;
        } else if (*p != '0' || significant) {
            significant = true;
            if (!point)
                ++lead;
        } else if (point) {
            ++zeros;
        }
    }
    long exponent = 0;
    if (p < end && (hex ? (*p == 'p' || *p == 'P') : (*p == 'e' || *p == 'E'))) {
        ++p;
        const bool minus = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+'))
            ++p;
        for (; p < end && isDigit(*p); ++p)
            exponent = std::min(exponent * 10 + (*p - '0'), 1000000L);
        if (minus)
            exponent = -exponent;
    }
    return (lead > 0 ? (lead - 1) * weight : -(zeros + 1) * weight) + exponent < 0;
}

// The allocator of the import's shapes. Made with it, a shape's shared count is a type of this file
// alone, so its code is this library's; made with the standard allocator, its type is one that
// other loaded libraries hold too, and the dynamic linker takes the first one's code (the first
// import of a fresh process paging in that library's code and symbol tables).
template <class T> struct ImportAllocator {
    using value_type = T;
    ImportAllocator() = default;
    template <class U> ImportAllocator(const ImportAllocator<U>&) noexcept { }
    T* allocate(size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, size_t n) { std::allocator<T>().deallocate(p, n); }
    template <class U> bool operator==(const ImportAllocator<U>&) const { return true; }
    template <class U> bool operator!=(const ImportAllocator<U>&) const { return false; }
};

template <class T, class... Args> std::shared_ptr<T> makeShape(Args&&... args)
{
    return std::allocate_shared<T>(ImportAllocator<T>(), std::forward<Args>(args)...);
}

} // namespace

// strtod without the C locale: a drawing reads the same under a locale that writes "1,5".
bool readDecimal(const char* begin, const char* end, double& value)
{
    while (begin < end && isCSpace(*begin))
        ++begin;
    bool minus = false;
    if (begin < end && (*begin == '+' || *begin == '-'))
        minus = *begin++ == '-';
    std::from_chars_result res;
    double v = 0.0;
    const bool hex = end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X')
                     && (std::isxdigit(static_cast<unsigned char>(begin[2])) || begin[2] == '.');
    if (hex) {
        begin += 2;
        res = std::from_chars(begin, end, v, std::chars_format::hex);
    } else {
        if (begin == end || begin[0] == '-' || begin[0] == '+')
            return false;
        res = std::from_chars(begin, end, v);
    }
    if (res.ptr != end)
        return false;
    if (res.ec == std::errc::result_out_of_range) {
        if (!belowRange(begin, end, hex))
            return false; // overflow
        v = 0.0;
    } else if (res.ec != std::errc()) {
        return false;
    }
    value = minus ? -v : v;
    return std::isfinite(value);
}

bool parseNumber(const char* begin, const char* end, double& value)
{
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r'))
        --end;
    if (begin == end || end - begin > 64)
        return false;
    return readDecimal(begin, end, value);
}

void Builder::moveTo(PointF2d p)
{
    m_open = false;
    m_current = m_start = p;
    m_hasCurrent = true;
}

void Builder::fail(SdkError err)
{
    if (m_error == kErrSuccess)
        m_error = err;
    // Nothing more is taken: the memory goes now.
    m_points.clear();
    m_degrees.clear();
    m_paths.clear();
    m_pictures.clear();
    m_pictureBytes = 0;
    m_elements = 0;
    m_elementPaths = m_elementSegs = m_elementPoints = 0;
    m_open = false;
}

void Builder::countSegments(double n)
{
    if (failed())
        return;
    if (!(n <= double(ShapeMgr::kVectorMaxSegments - std::min(m_segments, ShapeMgr::kVectorMaxSegments)))) {
        fail(kErrTooMuchItems);
        return;
    }
    m_segments += size_t(n);
}

bool Builder::weighAhead(double paths, double linePoints, double curvePoints)
{
    if (failed())
        return false;
    const double segments = linePoints + curvePoints;
    if (!(segments <= double(ShapeMgr::kVectorMaxSegments - std::min(m_segments, ShapeMgr::kVectorMaxSegments)))) {
        fail(kErrTooMuchItems);
        return false;
    }
    if (countOnly)
        return true;
    const double cost = costBytes() + paths * ShapeMgr::kVectorPathBytes
                        + linePoints * (ShapeMgr::kVectorLinePointBytes + ShapeMgr::kVectorDrawnPointBytes)
                        + curvePoints * ShapeMgr::kVectorCurvePointBytes;
    if (cost <= maxCostBytes)
        return true;
    m_needed = cost;
    fail(kErrMemoryNotEnough);
    return false;
}

void Builder::addPicture(std::shared_ptr<ImageEntity> picture)
{
    if (failed() || !picture)
        return;
    const utils::Image& pixels = picture->getOriginalImage();
    const double bytes = ImageEntity::pictureCostBytes(pixels.width(), pixels.height(), pixels.channels());
    if (picturesPastDocument(bytes))
        return;
    m_pictureBytes += bytes;
    m_pictures.emplace_back(m_elements, std::move(picture));
    keptCostTooHigh();
}

bool Builder::picturesPastDocument(double bytes)
{
    const double pictures = m_pictureBytes + bytes;
    if (pictures <= double(ShapeMgr::documentMaxPictureBytes()))
        return false;
    m_needed = pictures;
    m_picturesRefused = true;
    fail(kErrMemoryNotEnough);
    return true;
}

bool Builder::pictureFits(double bytes)
{
    if (failed() || picturesPastDocument(bytes))
        return false;
    // The same allowance as the shapes', and the need told the same way.
    const double cost = costBytes() + bytes;
    if (cost <= maxCostBytes)
        return true;
    m_needed = cost;
    fail(kErrMemoryNotEnough);
    return false;
}

void Builder::addSegment(int degree, const PointF2d* points)
{
    if (failed() || cancelled())
        return;
    if (!m_hasCurrent)
        moveTo(points[degree - 1]);
    if (countOnly) {
        countSegments(1);
        m_current = points[degree - 1];
        m_open = true;
        return;
    }
    PointF2d p[4] = {matrix.map(m_current)};
    for (int i = 1; i <= degree; ++i)
        p[i] = matrix.map(points[i - 1]);
    constexpr double far = ShapeMgr::kVectorMaxCoordinate;
    for (int i = 0; i <= degree; ++i)
        if (!(std::abs(p[i].x()) <= far && std::abs(p[i].y()) <= far)) { // NaN too
            fail(kErrOutOfRange);
            return;
        }
    if (++m_segments > ShapeMgr::kVectorMaxSegments) {
        fail(kErrTooMuchItems);
        return;
    }
    if (vertices) {
        // The first control point apart from the start gives the leaving direction, the last
        // one apart from the end the arriving one.
        const PointF2d end = points[degree - 1];
        PointF2d out, in;
        for (int i = 0; i < degree && out == PointF2d(); ++i)
            out = points[i] - m_current;
        for (int i = degree - 2; i >= -1 && in == PointF2d(); --i)
            in = end - (i >= 0 ? points[i] : m_current);
        if (!m_open || vertices->empty())
            vertices->push_back(Vertex {m_current, PointF2d(), PointF2d()});
        if (vertices->back().out == PointF2d())
            vertices->back().out = out;
        vertices->push_back(Vertex {end, in, PointF2d()});
    }
    // The open path is always the last one, so its segments and points are the last ones.
    if (!m_open) {
        m_paths.push(Path {m_points.size(), m_degrees.size(), 0, false, false});
        m_points.push(p[0]);
        m_open = true;
        m_cost.linePoints += 1; // the start, kept and drawn
        m_cost.paths += 1;
    }
    m_degrees.push(uint8_t(degree));
    for (int i = 1; i <= degree; ++i)
        m_points.push(p[i]);
    ++m_paths.back().count;
    m_current = points[degree - 1];
    countCost(degree, p);
    keptCostTooHigh();
}

void Builder::countCost(int degree, const PointF2d* p)
{
    Cost& c = m_cost;
    if (degree <= 1) {
        c.linePoints += 1;
        return;
    }
    c.curvePoints += degree;
    // A curve is halved until its control points lie within the tolerance of its chord: some
    // sqrt(d n (n - 1) / (8 tolerance)) pieces for second differences of size d, up to twice that
    // as the halving goes by powers of two, and at most 2^18 (the depth it stops at). The largest
    // difference is found by its square (an estimate: no hypot needed; the points are within
    // kVectorMaxCoordinate, so the squares stay finite).
    double d2 = 0;
    for (int i = 0; i + 2 <= degree; ++i) {
        const PointF2d second = (p[i] - p[i + 1]) - (p[i + 1] - p[i + 2]);
        d2 = std::max(d2, second.x() * second.x() + second.y() * second.y());
    }
    // n (n - 1) / (8 tolerance) for the degrees 2 and 3, as a factor: no division at every curve.
    static constexpr double kPerDegree[]
        = {0.0, 0.0, 2.0 / (8.0 * Canvas2d::kFinestTolerance), 6.0 / (8.0 * Canvas2d::kFinestTolerance)};
    const double pieces = 2.0 * std::sqrt(std::sqrt(d2) * kPerDegree[degree]);
    c.curvePieces += std::min(std::max(pieces, 1.0), double(1 << 18));
}

void Builder::lineTo(PointF2d p)
{
    addSegment(1, &p);
}

void Builder::quadTo(PointF2d c, PointF2d p)
{
    const PointF2d points[] = {c, p};
    addSegment(2, points);
}

void Builder::cubicTo(PointF2d c1, PointF2d c2, PointF2d p)
{
    const PointF2d points[] = {c1, c2, p};
    addSegment(3, points);
}

void Builder::arc(PointF2d centre, double rx, double ry, double rotation, double start, double sweep)
{
    if (failed())
        return;
    // The ellipse is the unit circle under this frame: its arc is the image of the circle's, whose
    // cubic pieces are worked out as a polyline's arc is, the frame's stretch counted.
    const double cr = std::cos(rotation), sr = std::sin(rotation);
    const Matrix frame(rx * cr, rx * sr, -ry * sr, ry * cr, centre.x(), centre.y());
    const auto onCircle = [](double angle) { return PointF2d(std::cos(angle), std::sin(angle)); };
    PointF2d a = onCircle(start);
    const PointF2d first = frame.map(a), onStart = a;
    if (!m_hasCurrent || pointDistance2d(m_current, first) > 1e-9)
        moveTo(first);
    if (sweep == 0.0 || rx == 0.0 || ry == 0.0)
        return;
    const double quarters = std::ceil(std::abs(sweep) / (kGeomPi / 2.0) - 1e-9);
    if (!(quarters <= double(ShapeMgr::kVectorMaxSegments))) {
        fail(std::isfinite(quarters) ? kErrTooMuchItems : kErrOutOfRange);
        return;
    }
    const int pieces = std::max(1, int(quarters));
    const double step = sweep / pieces;
    const double bulge = std::tan(step / 4.0);
    // A whole turn ends where it starts, not a rounding away (which would leave a sliver to close).
    const bool whole = std::abs(std::remainder(sweep, 2.0 * kGeomPi)) < 1e-12;
    for (int i = 1; i <= pieces && !failed(); ++i) {
        const PointF2d b = i < pieces ? onCircle(start + step * i) : whole ? onStart : onCircle(start + sweep);
        arcInFrame(a, b, bulge, frame);
        a = b;
    }
}

void Builder::bulgeTo(PointF2d to, double bulge)
{
    if (std::abs(bulge) < 1e-12 || m_current == to || !m_hasCurrent)
        lineTo(to);
    else
        arcInFrame(m_current, to, bulge, Matrix());
}

void Builder::arcInFrame(PointF2d a, PointF2d b, double bulge, const Matrix& frame)
{
    // The bulge is tan(sweep / 4), positive counter-clockwise: the arc passes right of the chord
    // a->b, its middle bulge * |ab| / 2 from it, whatever its sweep. The arc is worked out from the
    // chord and the bulge alone (no centre, no angles): its ends are a and b exactly, and a tiny
    // or a huge bulge loses nothing to a centre far away. It is drawn in cubic pieces of at most
    // a quarter turn, halved until each lies within the finest drawing tolerance of the arc in
    // the drawing's millimetres: a cubic of sweep s strays some r s^6 / 55296 from its arc.
    const Matrix m = frame * matrix;
    const double stretch = std::sqrt(m.m[0] * m.m[0] + m.m[1] * m.m[1] + m.m[2] * m.m[2] + m.m[3] * m.m[3]);
    const double quarter = std::tan(kGeomPi / 8.0); // the bulge of a quarter turn
    double piece = bulge, chord = pointDistance2d(a, b);
    int depth = 0;
    const auto strays = [&] {
        const double t = std::abs(piece);
        return stretch * chord * t * t * t * t * t / (54.0 * (1.0 + t * t)) > Canvas2d::kFinestTolerance;
    };
    // 2^12 pieces hold an arc of the largest radius a drawing may reach far within the tolerance.
    while (depth < 12 && (std::abs(piece) > quarter || strays())) {
        chord = chord / 2.0 * std::hypot(1.0, piece);
        piece = piece / (1.0 + std::hypot(1.0, piece));
        ++depth;
    }
    arcPieces(a, b, bulge, depth, frame);
}

void Builder::arcPieces(PointF2d a, PointF2d b, double bulge, int depth, const Matrix& frame)
{
    if (failed())
        return;
    const PointF2d d = b - a;
    const PointF2d left(-d.y(), d.x()); // d turned a quarter counter-clockwise
    if (depth > 0) {
        const PointF2d middle = (a + b) * 0.5 - left * (bulge / 2.0);
        const double half = bulge / (1.0 + std::hypot(1.0, bulge));
        arcPieces(a, middle, half, depth - 1, frame);
        arcPieces(middle, b, half, depth - 1, frame);
        return;
    }
    // The handles 4/3 tan(sweep / 4) r long along the arc's directions at its ends.
    const double along = (1.0 - bulge * bulge) / 3.0, across = 2.0 * bulge / 3.0;
    cubicTo(frame.map(a + d * along - left * across), frame.map(b - d * along - left * across), frame.map(b));
}

void Builder::point(PointF2d p)
{
    if (failed() || cancelled())
        return;
    if (countOnly) {
        countSegments(1);
        m_open = false;
        m_hasCurrent = false;
        return;
    }
    const PointF2d at = matrix.map(p);
    constexpr double far = ShapeMgr::kVectorMaxCoordinate;
    if (!(std::abs(at.x()) <= far && std::abs(at.y()) <= far)) {
        fail(kErrOutOfRange);
        return;
    }
    if (++m_segments > ShapeMgr::kVectorMaxSegments) {
        fail(kErrTooMuchItems);
        return;
    }
    m_paths.push(Path {m_points.size(), m_degrees.size(), 1, false, false});
    m_cost.paths += 1;
    m_degrees.push(0);
    m_points.push(at);
    m_open = false;
    m_hasCurrent = false;
    countCost(0, &at);
    keptCostTooHigh();
}

void Builder::close()
{
    if (m_open && countOnly) {
        m_open = false;
        m_current = m_start;
        return;
    }
    if (!m_open || m_paths.size() == m_elementPaths)
        return;
    Path& p = m_paths.back();
    if (p.count > 0)
        p.closed = true;
    if (vertices && !vertices->empty() && m_current != m_start)
        vertices->push_back(Vertex {m_start, m_start - m_current, PointF2d()});
    m_open = false;
    m_current = m_start;
}

void Builder::flatten(size_t path, std::vector<PointF2d>& out) const
{
    // Within a micrometre of the curve: far below what a marking shows.
    constexpr double kTolerance = 0.001;
    const Path& p = m_paths[path];
    out.clear();
    out.push_back(m_points[p.firstPoint]);
    SegReader seg(*this, p);
    for (uint32_t k = 0; k < p.count; seg.next(), ++k) {
        const int degree = seg.degree();
        PointF2d c[4] = {};
        for (int i = 0; i <= degree; ++i)
            c[i] = seg.at(i);
        if (degree == 1) {
            out.push_back(c[1]);
            continue;
        }
        // The pieces a curve needs from the size of its second differences.
        double d = 0;
        for (int i = 0; i + 2 <= degree; ++i)
            d = std::max(d, pointDistance2d(c[i] - c[i + 1], c[i + 1] - c[i + 2]));
        const double pieces = std::ceil(std::sqrt(d * degree * (degree - 1) / (8.0 * kTolerance)));
        const int n = int(std::min(std::max(pieces, 1.0), 1000.0));
        for (int i = 1; i <= n; ++i) {
            const double t = double(i) / n, u = 1.0 - t;
            if (degree == 2)
                out.push_back(c[0] * (u * u) + c[1] * (2 * u * t) + c[2] * (t * t));
            else
                out.push_back(c[0] * (u * u * u) + c[1] * (3 * u * u * t) + c[2] * (3 * u * t * t)
                              + c[3] * (t * t * t));
        }
    }
}

void Builder::addFinalPolyline(const std::vector<PointF2d>& points, bool closed)
{
    if (failed() || points.size() < 2)
        return;
    const size_t first = m_degrees.size(), firstPoint = m_points.size();
    m_points.push(points.front());
    for (size_t i = 1; i < points.size(); ++i) {
        if (++m_segments > ShapeMgr::kVectorMaxSegments) {
            fail(kErrTooMuchItems);
            return;
        }
        m_degrees.push(1);
        m_points.push(points[i]);
    }
    if (closed && points.front() != points.back()) {
        if (++m_segments > ShapeMgr::kVectorMaxSegments) {
            fail(kErrTooMuchItems);
            return;
        }
        m_degrees.push(1);
        m_points.push(points.front());
    }
    m_paths.push(Path {firstPoint, first, uint32_t(m_degrees.size() - first), closed, false});
    m_cost.paths += 1;
    for (size_t i = 0; i < points.size(); ++i)
        countCost(0, &points[i]);
    keptCostTooHigh();
}

namespace {

ClipperLib::IntPoint clipPoint(PointF2d p)
{
    return ClipperLib::IntPoint(ClipperLib::cInt(std::llround(p.x() * Builder::kClipUnitsPerMm)),
                                ClipperLib::cInt(std::llround(p.y() * Builder::kClipUnitsPerMm)));
}

std::vector<PointF2d> fromClip(const ClipperLib::Path& path)
{
    std::vector<PointF2d> out;
    out.reserve(path.size());
    for (const ClipperLib::IntPoint& q : path)
        out.emplace_back(double(q.X) / Builder::kClipUnitsPerMm, double(q.Y) / Builder::kClipUnitsPerMm);
    return out;
}

} // namespace

void Builder::region(ClipperLib::Paths& out) const
{
    out.clear();
    ClipperLib::Paths rings;
    std::vector<PointF2d> points;
    for (size_t i = 0; i < m_paths.size(); ++i) {
        flatten(i, points);
        ClipperLib::Path ring;
        ring.reserve(points.size());
        for (const PointF2d& p : points)
            ring.push_back(clipPoint(p));
        if (ring.size() >= 3)
            rings.push_back(std::move(ring));
    }
    ClipperLib::SimplifyPolygons(rings, out, ClipperLib::pftNonZero);
}

void Builder::clipElement(const ClipperLib::Paths& clip, bool area)
{
    m_open = false;
    m_hasCurrent = false;
    if (failed() || m_paths.size() == m_elementPaths)
        return;
    ClipperLib::Clipper clipper;
    std::vector<PointF2d> points;
    for (size_t i = m_elementPaths; i < m_paths.size(); ++i) {
        flatten(i, points);
        const bool closed = area || m_paths[i].closed;
        if (!area && closed)
            points.push_back(points.front()); // the closing edge is marked too
        ClipperLib::Path path;
        path.reserve(points.size());
        for (const PointF2d& p : points)
            path.push_back(clipPoint(p));
        if (path.size() >= (area ? 3u : 2u))
            clipper.AddPath(path, ClipperLib::ptSubject, area);
    }
    clipper.AddPaths(clip, ClipperLib::ptClip, true);
    ClipperLib::Paths closedOut, openOut;
    if (area) {
        clipper.Execute(ClipperLib::ctIntersection, closedOut, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    } else {
        ClipperLib::PolyTree tree;
        clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        ClipperLib::OpenPathsFromPolyTree(tree, openOut);
    }
    // The element's own segments give way to the cut ones.
    m_segments -= m_degrees.size() - m_elementSegs;
    truncateElement();
    for (const ClipperLib::Path& p : closedOut)
        addFinalPolyline(fromClip(p), true);
    for (const ClipperLib::Path& p : openOut)
        addFinalPolyline(fromClip(p), false);
}

void Builder::truncateElement()
{
    m_cost = m_elementCost;
    m_paths.truncate(m_elementPaths);
    m_degrees.truncate(m_elementSegs);
    m_points.truncate(m_elementPoints);
}

void Builder::endElement()
{
    m_open = false;
    m_hasCurrent = false;
    if (failed() || cancelled())
        return;
    size_t kept = m_elementPaths;
    for (size_t i = m_elementPaths; i < m_paths.size(); ++i)
        if (m_paths[i].count > 0)
            m_paths[kept++] = m_paths[i];
    m_paths.truncate(kept);
    if (m_paths.size() == m_elementPaths)
        return truncateElement();
    ++m_elements;
    m_paths.back().endsElement = true;
    m_elementPaths = m_paths.size();
    m_elementSegs = m_degrees.size();
    m_elementPoints = m_points.size();
    m_elementCost = m_cost;
    keptCostTooHigh();
}

void Builder::dropElement()
{
    m_open = false;
    m_hasCurrent = false;
    truncateElement();
}

void Builder::addMember(size_t first, size_t last, ShapeList& members) const
{
    if (m_degrees[m_paths[first].firstSeg] == 0) {
        auto point = makeShape<PointEntity>();
        PathConcept<PointF2d> at;
        at.points.push_back(m_points[m_paths[first].firstPoint]);
        if (point->changePath(at) == kErrSuccess)
            members.push_back(std::move(point));
        return;
    }
    bool lines = true;
    const bool closed = m_paths[first].closed;
    for (size_t i = first; i < last; ++i) {
        const Path& p = m_paths[i];
        if (p.closed != closed)
            lines = false;
        for (size_t k = p.firstSeg; k < p.firstSeg + p.count; ++k)
            if (m_degrees[k] != 1)
                lines = false;
    }
    if (lines) {
        auto poly = makeShape<PolylineEntity>();
        PathsConcept paths;
        paths.paths.reserve(last - first);
        for (size_t i = first; i < last; ++i) {
            const Path& p = m_paths[i];
            PathConcept<PointF2d> out;
            // Straight segments only: the points follow one another.
            out.points.reserve(p.count + 1);
            for (size_t k = p.firstPoint; k <= p.firstPoint + p.count; ++k)
                out.points.push_back(m_points[k]);
            if (closed && out.points.size() > 2 && pointDistance2d(out.points.front(), out.points.back()) < 1e-9)
                out.points.pop_back();
            paths.paths.push_back(std::move(out));
        }
        if (poly->changePaths(std::move(paths)) != kErrSuccess)
            return;
        poly->changeClosed(closed);
        members.push_back(std::move(poly));
    } else {
        auto bezier = makeShape<BezierEntity>();
        BezierPaths paths;
        paths.reserve(last - first);
        for (size_t i = first; i < last; ++i) {
            const Path& p = m_paths[i];
            BezierPath out;
            out.closed = p.closed;
            out.segments.reserve(p.count);
            SegReader s(*this, p);
            for (uint32_t k = 0; k < p.count; s.next(), ++k) {
                BezierSegment seg;
                seg.degree = uint64_t(s.degree());
                for (int j = 0; j <= s.degree(); ++j)
                    seg.pts[j] = s.at(j);
                out.segments.push_back(seg);
            }
            paths.push_back(std::move(out));
        }
        if (bezier->changeBezierPaths(std::move(paths)) != kErrSuccess)
            return;
        members.push_back(std::move(bezier));
    }
}

std::shared_ptr<GroupEntity> Builder::toGroup(const std::string& name, SdkError& err)
{
    endElement();
    if (failed()) {
        err = m_error;
        return nullptr;
    }
    ShapeList members;
    members.reserve(m_elements + m_pictures.size());
    // The group's range, each member read as it is made (the group is made with the identity).
    ShapeEntity::MemberRange range(Matrix {});
    size_t first = 0;
    size_t element = 0;
    auto picture = m_pictures.begin();
    // The pictures placed before element `upTo`, in their places.
    const auto pictures = [&](size_t upTo) {
        for (; picture != m_pictures.end() && picture->first <= upTo; ++picture) {
            members.push_back(std::move(picture->second));
            range.add(*members.back());
        }
    };
    for (size_t end = 1; end <= m_paths.size(); ++end) {
        const Path& last = m_paths[end - 1];
        if (!last.endsElement)
            continue;
        pictures(element++);
        if (cancelled()) {
            err = kErrUserCancel;
            return nullptr;
        }
        const size_t before = members.size();
        addMember(first, end, members);
        if (members.size() > before)
            range.add(*members.back());
        first = end;
        // The segments and paths go as their shapes come.
        m_degrees.releaseBefore(last.firstSeg + last.count);
        m_points.releaseBefore(end < m_paths.size() ? m_paths[end].firstPoint : m_points.size());
        m_paths.releaseBefore(end);
    }
    pictures(m_elements);
    m_pictures.clear();
    m_points.clear();
    m_degrees.clear();
    m_paths.clear();
    m_elements = 0;
    m_elementPaths = m_elementSegs = m_elementPoints = 0;
    if (members.empty()) {
        err = kErrNoValidShape;
        return nullptr;
    }
    auto group = makeShape<GroupEntity>(name);
    group->changeSubShapeList(std::move(members)); // one list of many thousand members, not two
    // The group's range (getRange()'s very number) without building any geometry: the members'
    // caches (and the group's copy of all their points) wait until the drawing is shown or marked.
    const Rect2dConcept bounds = range.range();
    if (!bounds.isValid()) {
        err = kErrNoValidShape;
        return nullptr;
    }
    group->translate(-bounds.center().x(), -bounds.center().y());
    err = kErrSuccess;
    return group;
}

void Builder::leaveOut(const char* kind)
{
    // A file may name any number of kinds of its own: past a few, and for long names, the rest
    // count together.
    constexpr size_t kMostKinds = 32, kLongestKind = 64;
    const bool listed = std::strlen(kind) <= kLongestKind
                        && (m_leftOut.size() < kMostKinds
                            || std::any_of(m_leftOut.begin(), m_leftOut.end(),
                                           [&](const std::pair<std::string, size_t>& k) { return k.first == kind; }));
    const char* const name = listed ? kind : "other";
    for (auto& k : m_leftOut)
        if (k.first == name) {
            ++k.second;
            return;
        }
    m_leftOut.emplace_back(name, 1);
}

} // namespace sdk::vecimport
