#include "import/vector_builder.h"

#include "shape/Entities.h"
#include "shape/GroupEntity.h"
#include "shape/ShapeMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace sdk::vecimport {

bool parseNumber(const char* begin, const char* end, double& value)
{
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r'))
        --end;
    if (begin == end || end - begin > 64)
        return false;
    char buf[72];
    std::string::traits_type::copy(buf, begin, size_t(end - begin));
    buf[end - begin] = '\0';
    char* stop = nullptr;
    value = std::strtod(buf, &stop);
    return stop == buf + (end - begin) && std::isfinite(value);
}

Builder::Path* Builder::path()
{
    if (!m_open) {
        m_element.push_back(Path());
        m_open = true;
    }
    return &m_element.back();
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
    m_element.clear();
    m_elements.clear();
    m_open = false;
}

void Builder::addSegment(int degree, const PointF2d* points)
{
    if (failed())
        return;
    if (!m_hasCurrent)
        moveTo(points[degree - 1]);
    Seg s{degree, {matrix.map(m_current), PointF2d(), PointF2d(), PointF2d()}};
    for (int i = 1; i <= degree; ++i)
        s.p[i] = matrix.map(points[i - 1]);
    constexpr double far = ShapeMgr::kVectorMaxCoordinate;
    for (int i = 0; i <= degree; ++i)
        if (!(std::abs(s.p[i].x()) <= far && std::abs(s.p[i].y()) <= far)) { // NaN too
            fail(kErrOutOfRange);
            return;
        }
    if (++m_segments > ShapeMgr::kVectorMaxSegments) {
        fail(kErrTooMuchItems);
        return;
    }
    path()->segs.push_back(s);
    m_current = points[degree - 1];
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
    const double cr = std::cos(rotation), sr = std::sin(rotation);
    auto at = [&](double a) {
        const double x = rx * std::cos(a), y = ry * std::sin(a);
        return PointF2d(centre.x() + x * cr - y * sr, centre.y() + x * sr + y * cr);
    };
    auto dir = [&](double a) {
        const double x = -rx * std::sin(a), y = ry * std::cos(a);
        return PointF2d(x * cr - y * sr, x * sr + y * cr);
    };
    if (failed())
        return;
    const PointF2d first = at(start);
    if (!m_hasCurrent || pointDistance2d(m_current, first) > 1e-9)
        moveTo(first);
    if (sweep == 0.0 || rx == 0.0 || ry == 0.0)
        return;
    // Pieces of at most a quarter turn keep the cubic within a few parts per million of the arc.
    const double quarters = std::ceil(std::abs(sweep) / (kGeomPi / 2.0) - 1e-9);
    if (!(quarters <= double(ShapeMgr::kVectorMaxSegments))) {
        fail(std::isfinite(quarters) ? kErrTooMuchItems : kErrOutOfRange);
        return;
    }
    const int pieces = std::max(1, int(quarters));
    const double step = sweep / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    double a = start;
    for (int i = 0; i < pieces; ++i) {
        const double b = a + step;
        const PointF2d p0 = at(a), p3 = at(b);
        cubicTo(p0 + dir(a) * k, p3 - dir(b) * k, p3);
        if (failed())
            return;
        a = b;
    }
}

void Builder::close()
{
    if (!m_open || m_element.empty())
        return;
    Path& p = m_element.back();
    if (!p.segs.empty())
        p.closed = true;
    m_open = false;
    m_current = m_start;
}

void Builder::endElement()
{
    m_open = false;
    m_hasCurrent = false;
    Element kept;
    for (Path& p : m_element)
        if (!p.segs.empty())
            kept.push_back(std::move(p));
    m_element.clear();
    if (kept.empty() || failed())
        return;
    if (m_elements.size() >= ShapeMgr::kVectorMaxElements) {
        fail(kErrTooMuchItems);
        return;
    }
    m_elements.push_back(std::move(kept));
}

void Builder::dropElement()
{
    m_open = false;
    m_hasCurrent = false;
    m_element.clear();
}

void Builder::addMember(const Element& element, ShapeList& members)
{
    bool lines = true;
    const bool closed = element.front().closed;
    for (const Path& p : element) {
        if (p.closed != closed)
            lines = false;
        for (const Seg& s : p.segs)
            if (s.degree != 1)
                lines = false;
    }
    if (lines) {
        auto poly = std::make_shared<PolylineEntity>();
        PathsConcept paths;
        for (const Path& p : element) {
            PathConcept<PointF2d> out;
            out.points.reserve(p.segs.size() + 1);
            out.points.push_back(p.segs.front().p[0]);
            for (const Seg& s : p.segs)
                out.points.push_back(s.p[1]);
            if (closed && out.points.size() > 2 && pointDistance2d(out.points.front(), out.points.back()) < 1e-9)
                out.points.pop_back();
            paths.paths.push_back(std::move(out));
        }
        if (poly->changePaths(paths) != kErrSuccess)
            return;
        poly->changeClosed(closed);
        members.push_back(poly);
    } else {
        auto bezier = std::make_shared<BezierEntity>();
        BezierPaths paths;
        for (const Path& p : element) {
            BezierPath out;
            out.closed = p.closed;
            out.segments.reserve(p.segs.size());
            for (const Seg& s : p.segs) {
                BezierSegment seg;
                seg.degree = uint64_t(s.degree);
                for (int i = 0; i <= s.degree; ++i)
                    seg.pts[i] = s.p[i];
                out.segments.push_back(seg);
            }
            paths.push_back(std::move(out));
        }
        if (bezier->changeBezierPaths(paths) != kErrSuccess)
            return;
        members.push_back(bezier);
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
    members.reserve(m_elements.size());
    for (Element& element : m_elements) {
        addMember(element, members);
        Element().swap(element); // the segments go as their shape comes
    }
    m_elements.clear();
    if (members.empty()) {
        err = kErrNoValidShape;
        return nullptr;
    }
    auto group = std::make_shared<GroupEntity>(name);
    group->changeSubShapeList(members);
    const Rect2dConcept range = group->getRange();
    if (!range.isValid()) {
        err = kErrNoValidShape;
        return nullptr;
    }
    group->translate(-range.center().x(), -range.center().y());
    err = kErrSuccess;
    return group;
}

} // namespace sdk::vecimport
