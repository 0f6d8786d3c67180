#include "import/vector_builder.h"

#include "shape/Entities.h"
#include "shape/GroupEntity.h"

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

void Builder::lineTo(PointF2d p)
{
    if (!m_hasCurrent)
        moveTo(p);
    Seg s{1, {matrix.map(m_current), matrix.map(p), PointF2d(), PointF2d()}};
    path()->segs.push_back(s);
    m_current = p;
}

void Builder::quadTo(PointF2d c, PointF2d p)
{
    if (!m_hasCurrent)
        moveTo(p);
    Seg s{2, {matrix.map(m_current), matrix.map(c), matrix.map(p), PointF2d()}};
    path()->segs.push_back(s);
    m_current = p;
}

void Builder::cubicTo(PointF2d c1, PointF2d c2, PointF2d p)
{
    if (!m_hasCurrent)
        moveTo(p);
    Seg s{3, {matrix.map(m_current), matrix.map(c1), matrix.map(c2), matrix.map(p)}};
    path()->segs.push_back(s);
    m_current = p;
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
    const PointF2d first = at(start);
    if (!m_hasCurrent || pointDistance2d(m_current, first) > 1e-9)
        moveTo(first);
    if (sweep == 0.0 || rx == 0.0 || ry == 0.0)
        return;
    // Pieces of at most a quarter turn keep the cubic within a few parts per million of the arc.
    const int pieces = std::max(1, int(std::ceil(std::abs(sweep) / (kGeomPi / 2.0) - 1e-9)));
    const double step = sweep / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    double a = start;
    for (int i = 0; i < pieces; ++i) {
        const double b = a + step;
        const PointF2d p0 = at(a), p3 = at(b);
        cubicTo(p0 + dir(a) * k, p3 - dir(b) * k, p3);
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
    // Each element becomes its shape at once: a large drawing never waits in two forms.
    if (!kept.empty())
        addMember(kept);
}

void Builder::dropElement()
{
    m_open = false;
    m_hasCurrent = false;
    m_element.clear();
}

void Builder::addMember(const Element& element)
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
        m_members.push_back(poly);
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
        m_members.push_back(bezier);
    }
}

std::shared_ptr<GroupEntity> Builder::toGroup(const std::string& name, SdkError& err)
{
    endElement();
    ShapeList members;
    members.swap(m_members);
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
