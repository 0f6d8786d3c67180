// Hatch fills: parallel lines (separate, alternating or joined), cross fills and concentric rings
// over even-odd regions.
//
// The region is cleaned and inset in Clipper's integer geometry, then every set of lines is made
// in a frame turned so that the lines run along +x: a sweep over the rows finds where each row
// crosses the region's edges (half-open in y, so a row through a vertex counts it once), pairs the
// crossings (even-odd) into segments and, for the joined patterns, extends chains of segments row
// by row. A join is tested against the edges through a uniform grid, so the cost stays
// proportional to the lines made. A straight join may also run along the border itself (both its
// ends on one edge): it never leaves the region.

#include "geom/clipper_util.h"
#include "geom/segment_grid.h"
#include "shape_private.h"
#include "utils/Cancel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <iterator>
#include <limits>
#include <memory>

using PathOps::Polyline;
using PathOps::Ring;
using PathOps::Rings;
using namespace sdk::detail;

namespace {

constexpr double kEps = 1e-9; // mm: geometric contact
constexpr double kMinLine = 1e-6; // mm: shorter lines are dropped
constexpr int kMaxSets = 1000; // sets of lines of one layer

enum Pattern : uint8_t {
    kDualLine = 1,
    kSingleLine = 2,
    kRoundLine = 3,
    kRoundBreak = 4,
    kCircular = 5,
};

double cross(const PointF2d& a, const PointF2d& b)
{
    return a.x() * b.y() - a.y() * b.x();
}

double dot(const PointF2d& a, const PointF2d& b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// Rotation into the hatch frame (lines along +x) and back.
struct Frame {
    double c = 1.0, s = 0.0;

    explicit Frame(double angleDeg) { cosSinDeg(angleDeg, c, s); }
    PointF2d in(const PointF2d& p) const { return {p.x() * c + p.y() * s, -p.x() * s + p.y() * c}; }
    PointF2d out(const PointF2d& p) const { return {p.x() * c - p.y() * s, p.x() * s + p.y() * c}; }
};

using Edge = GridSegment; // as the ring runs

// ---------------------------------------------------------------- contact tests

// Signed distance of p from the line through a and b (positive to the left).
double sideOf(const PointF2d& a, const PointF2d& b, const PointF2d& p)
{
    const double len = pointDistance2d(a, b);
    return len > 0.0 ? cross(b - a, p - a) / len : pointDistance2d(a, p);
}

// p lies on segment a-b (within kEps).
bool onSegment(const PointF2d& a, const PointF2d& b, const PointF2d& p)
{
    if (std::fabs(sideOf(a, b, p)) > kEps)
        return false;
    const PointF2d d = b - a;
    const double len2 = dot(d, d);
    if (len2 == 0.0)
        return pointDistance2d(a, p) <= kEps;
    const double t = dot(p - a, d) / len2;
    const double slack = kEps / std::sqrt(len2);
    return t >= -slack && t <= 1.0 + slack;
}

// True when segments p-q and a-b meet anywhere but at p (when ignoreP) or q (when ignoreQ).
bool contact(const PointF2d& p, const PointF2d& q, const PointF2d& a, const PointF2d& b, bool ignoreP, bool ignoreQ)
{
    const double d1 = sideOf(a, b, p), d2 = sideOf(a, b, q);
    const double d3 = sideOf(p, q, a), d4 = sideOf(p, q, b);
    if (std::fabs(d1) <= kEps && std::fabs(d2) <= kEps) {
        // Collinear: any overlap longer than a point is a contact.
        const PointF2d dir = q - p;
        const double len = std::sqrt(dot(dir, dir));
        if (len == 0.0)
            return false;
        const double ta = dot(a - p, dir) / len, tb = dot(b - p, dir) / len;
        const double lo = std::max(0.0, std::min(ta, tb)), hi = std::min(len, std::max(ta, tb));
        if (hi - lo > kEps)
            return true;
        if (hi < lo - kEps)
            return false;
        const PointF2d touch = p + dir * (lo / len);
        return !((ignoreP && pointDistance2d(touch, p) <= 1e-7) || (ignoreQ && pointDistance2d(touch, q) <= 1e-7));
    }
    auto ignored = [&](const PointF2d& x) {
        return (ignoreP && pointDistance2d(x, p) <= 1e-7) || (ignoreQ && pointDistance2d(x, q) <= 1e-7);
    };
    if (((d1 > kEps && d2 < -kEps) || (d1 < -kEps && d2 > kEps))
        && ((d3 > kEps && d4 < -kEps) || (d3 < -kEps && d4 > kEps))) {
        const double t = d1 / (d1 - d2);
        return !ignored(p + (q - p) * t);
    }
    if (onSegment(a, b, p) && !ignored(p))
        return true;
    if (onSegment(a, b, q) && !ignored(q))
        return true;
    if (onSegment(p, q, a) && !ignored(a))
        return true;
    if (onSegment(p, q, b) && !ignored(b))
        return true;
    return false;
}

// ---------------------------------------------------------------- edge grid

// The edges of a region in a grid, for contact tests along short paths.
class EdgeGrid {
public:
    EdgeGrid(const std::vector<Edge>& edges, double minCell)
        : m_edges(edges)
        , m_grid(edges, minCell)
    {
    }

    // True when the polyline meets an edge anywhere but at its first and last point.
    bool touches(const std::vector<PointF2d>& path) const
    {
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            const PointF2d& p = path[i];
            const PointF2d& q = path[i + 1];
            const bool ignoreP = i == 0, ignoreQ = i + 2 == path.size();
            bool hit = false;
            m_grid.forEachNear(p, q, [&](size_t e) {
                hit = contact(p, q, m_edges[e].a, m_edges[e].b, ignoreP, ignoreQ);
                return !hit;
            });
            if (hit)
                return true;
        }
        return false;
    }

private:
    const std::vector<Edge>& m_edges;
    SegmentGrid m_grid;
};

// ---------------------------------------------------------------- line sets

// Where a line ends: on an edge (which), strictly inside, outside, or at a vertex (where the side
// of the border cannot be told from one edge).
enum class EndState : uint8_t { OnEdge, Inside, Outside, AtVertex };

struct End {
    PointF2d p;
    int edge = -1;
    EndState state = EndState::OnEdge;
};

struct Segment {
    double lo = 0.0, hi = 0.0; // the crossing interval along the row
    End start, end; // in the direction of travel, offsets applied
    bool used = false;
};

struct Row {
    double y = 0.0;
    int dir = 1; // +1 along +x, -1 against
    std::vector<Segment> segs; // by lo
};

struct SweepEdge {
    double ylo, yhi, xAtLo, slope;
    int id;
};

class LineSet {
public:
    LineSet(const std::vector<std::vector<PointF2d>>& rings, const FillLayerParam& layer, double tolerance)
        : m_layer(layer)
        , m_tol(tolerance)
    {
        for (const std::vector<PointF2d>& r : rings) {
            const size_t first = m_edges.size();
            for (size_t i = 0; i + 1 < r.size(); ++i)
                if (r[i] != r[i + 1]) {
                    m_prev.push_back(m_edges.size() == first ? 0 : m_edges.size() - 1);
                    m_next.push_back(m_edges.size() + 1);
                    m_edges.push_back({r[i], r[i + 1]});
                }
            if (m_edges.size() > first) {
                // The ring closes on itself.
                m_prev[first] = m_edges.size() - 1;
                m_next.back() = first;
            }
        }
    }

    // Appends the set's paths (hatch frame); false when the row budget is exceeded.
    UTILS_MAY_CANCEL bool build(std::vector<Polyline>& out, size_t& budget)
    {
        if (m_edges.empty())
            return true;
        double ymin = std::numeric_limits<double>::max(), ymax = -ymin;
        for (const Edge& e : m_edges) {
            ymin = std::min({ymin, e.a.y(), e.b.y()});
            ymax = std::max({ymax, e.a.y(), e.b.y()});
        }
        const double extent = ymax - ymin;
        if (!(extent > kEps))
            return true;

        std::vector<double> ys;
        const double space = m_layer.space;
        if (m_layer.average) {
            const double n = std::max(1.0, std::round(extent / space));
            if (n > double(budget))
                return false;
            for (size_t i = 0; i < size_t(n); ++i)
                ys.push_back(ymin + (double(i) + 0.5) * extent / n);
        } else {
            const double n = std::ceil((extent - space / 2.0) / space);
            if (n > double(budget))
                return false;
            for (size_t i = 0;; ++i) {
                const double y = ymin + space / 2.0 + double(i) * space;
                if (y >= ymax - kEps)
                    break;
                ys.push_back(y);
            }
        }
        if (ys.empty())
            return true;

        makeRows(ys);
        size_t made = 0;
        for (const Row& r : m_rows)
            made += r.segs.size();
        if (made > budget)
            return false;
        budget -= made;

        const uint8_t type = m_layer.type;
        const bool joined = type == kDualLine || type == kRoundLine || type == kRoundBreak;
        const bool tested = type == kDualLine || type == kRoundBreak;
        if (tested)
            m_grid = std::make_unique<EdgeGrid>(m_edges, space);
        chain(out, joined);
        return true;
    }

private:
    UTILS_MAY_CANCEL void makeRows(const std::vector<double>& ys)
    {
        std::vector<SweepEdge> sweep;
        sweep.reserve(m_edges.size());
        for (size_t i = 0; i < m_edges.size(); ++i) {
            const Edge& e = m_edges[i];
            if (e.a.y() == e.b.y())
                continue; // horizontal edges never cross a row (the half-open rule counts their ends)
            const PointF2d& lo = e.a.y() < e.b.y() ? e.a : e.b;
            const PointF2d& hi = e.a.y() < e.b.y() ? e.b : e.a;
            sweep.push_back({lo.y(), hi.y(), lo.x(), (hi.x() - lo.x()) / (hi.y() - lo.y()), int(i)});
        }
        std::sort(sweep.begin(), sweep.end(), [](const SweepEdge& a, const SweepEdge& b) { return a.ylo < b.ylo; });

        const bool alternate = m_layer.type != kSingleLine;
        const bool shorten = !m_layer.average;
        std::vector<const SweepEdge*> active;
        std::vector<std::pair<double, int>> hits;
        size_t next = 0;
        m_rows.resize(ys.size());
        for (size_t r = 0; r < ys.size(); ++r) {
            if ((r & 63) == 0) {
                utils::cancellationPoint();
                utils::reportProgress(r, 2 * ys.size()); // swept: half the work, chained the other
            }
            const double y = ys[r];
            Row& row = m_rows[r];
            row.y = y;
            row.dir = alternate && (r % 2 == 1) ? -1 : 1;
            while (next < sweep.size() && sweep[next].ylo <= y)
                active.push_back(&sweep[next++]);
            active.erase(std::remove_if(active.begin(), active.end(), [y](const SweepEdge* e) { return e->yhi <= y; }),
                         active.end());
            hits.clear();
            for (const SweepEdge* e : active)
                hits.emplace_back(e->xAtLo + (y - e->ylo) * e->slope, e->id);
            std::sort(hits.begin(), hits.end());
            for (size_t k = 0; k + 1 < hits.size(); k += 2) {
                const double lo = hits[k].first, hi = hits[k + 1].first;
                if (hi - lo <= kMinLine)
                    continue;
                Segment s;
                s.lo = lo;
                s.hi = hi;
                End a = endAt(lo, y, hits[k].second), b = endAt(hi, y, hits[k + 1].second);
                if (row.dir > 0) {
                    s.start = a;
                    s.end = b;
                } else {
                    s.start = b;
                    s.end = a;
                }
                if (shorten && !applyOffsets(s, row.dir))
                    continue;
                row.segs.push_back(s);
            }
        }
    }

    End endAt(double x, double y, int edge) const
    {
        End e;
        e.p = PointF2d(x, y);
        e.edge = edge;
        const Edge& ed = m_edges[size_t(edge)];
        e.state = (std::fabs(y - ed.a.y()) <= kEps || std::fabs(y - ed.b.y()) <= kEps) ? EndState::AtVertex
                                                                                       : EndState::OnEdge;
        return e;
    }

    // Shortens the segment at its start and end; false when nothing is left.
    bool applyOffsets(Segment& s, int dir) const
    {
        const double so = m_layer.startOffset, eo = m_layer.endOffset;
        if (so != 0.0) {
            s.start.p.rx() += so * dir;
            s.start.state = so > 0.0 ? EndState::Inside : EndState::Outside;
        }
        if (eo != 0.0) {
            s.end.p.rx() -= eo * dir;
            s.end.state = eo > 0.0 ? EndState::Inside : EndState::Outside;
        }
        return (s.end.p.x() - s.start.p.x()) * dir > kMinLine;
    }

    // The pieces of the join from the end of a segment to the start of the next row's one.
    std::vector<PointF2d> joinPath(const End& from, const End& to, int dir) const
    {
        if (m_layer.type == kDualLine)
            return {from.p, to.p};
        // A round turn that leaves and meets the lines along their direction: a cubic whose
        // controls lie 2/3 of the row distance beyond the ends (a half circle when the ends are
        // above each other).
        const double reach = std::fabs(to.p.y() - from.p.y()) * 2.0 / 3.0;
        BezierSegment turn;
        turn.degree = 3;
        turn.pts[0] = from.p;
        turn.pts[1] = from.p + PointF2d(dir * reach, 0.0);
        turn.pts[2] = to.p + PointF2d(dir * reach, 0.0);
        turn.pts[3] = to.p;
        std::vector<PointF2d> pts;
        turn.flatten(m_tol, pts);
        if (pts.size() < 2)
            return {from.p, to.p};
        return pts;
    }

    // The side test at an end on an edge: does `d` point to where `inside` points?
    bool towardsInside(const End& e, const PointF2d& d, const PointF2d& inside) const
    {
        const Edge& ed = m_edges[size_t(e.edge)];
        const PointF2d dir = ed.b - ed.a;
        const double len = std::sqrt(dot(dir, dir)), dl = std::sqrt(dot(d, d));
        if (len == 0.0 || dl == 0.0)
            return false;
        const double sd = cross(dir, d) / (len * dl), si = cross(dir, inside);
        return std::fabs(sd) > 1e-9 && (sd > 0.0) == (si > 0.0);
    }

    // The same at a vertex: the border turns there, so `d` must lie strictly inside the corner
    // between the two edges that holds `inside`.
    bool towardsInsideAtVertex(const End& e, const PointF2d& d, const PointF2d& inside) const
    {
        const size_t i = size_t(e.edge);
        const Edge& ed = m_edges[i];
        const bool atStart = std::fabs(e.p.y() - ed.a.y()) <= kEps;
        const PointF2d& vertex = atStart ? ed.a : ed.b;
        const PointF2d& along = atStart ? ed.b : ed.a;
        const Edge& other = m_edges[atStart ? m_prev[i] : m_next[i]];
        const PointF2d& beyond = atStart ? other.a : other.b;
        auto angleOf = [](const PointF2d& v) { return std::atan2(v.y(), v.x()); };
        auto from = [](double a, double base) {
            double r = std::fmod(a - base, 2.0 * kGeomPi);
            return r < 0.0 ? r + 2.0 * kGeomPi : r;
        };
        const double base = angleOf(along - vertex);
        const double b = from(angleOf(beyond - vertex), base);
        const double g = from(angleOf(inside), base);
        const double t = from(angleOf(d), base);
        constexpr double kAngleEps = 1e-9;
        if (b < kAngleEps || b > 2.0 * kGeomPi - kAngleEps)
            return false; // the border doubles back on itself
        if (g < b)
            return t > kAngleEps && t < b - kAngleEps;
        return t > b + kAngleEps && t < 2.0 * kGeomPi - kAngleEps;
    }

    bool endAccepts(const End& e, const PointF2d& d, const PointF2d& inside) const
    {
        switch (e.state) {
        case EndState::Inside:
            return true;
        case EndState::OnEdge:
            return towardsInside(e, d, inside);
        case EndState::AtVertex:
            return towardsInsideAtVertex(e, d, inside);
        default:
            return false;
        }
    }

    // True when both ends lie on one edge of the border (as cut, not moved by offsets): the
    // straight join between them runs along that edge, on the region's border.
    bool alongOneEdge(const End& a, const End& b) const
    {
        const auto cut = [](const End& e) { return e.state == EndState::OnEdge || e.state == EndState::AtVertex; };
        if (!cut(a) || !cut(b))
            return false;
        const size_t i = size_t(a.edge);
        for (size_t k : {i, m_prev[i], m_next[i]}) {
            const Edge& e = m_edges[k];
            if (onSegment(e.a, e.b, a.p) && onSegment(e.a, e.b, b.p))
                return true;
        }
        return false;
    }

    bool joinInside(const std::vector<PointF2d>& path, const End& from, int fromDir, const End& to, int toDir) const
    {
        const PointF2d first = path[1] - path[0];
        const PointF2d last = path[path.size() - 1] - path[path.size() - 2];
        return endAccepts(from, first, PointF2d(-fromDir, 0.0)) && endAccepts(to, -last, PointF2d(toDir, 0.0))
               && !m_grid->touches(path);
    }

    // Orders the segments into paths: chains grow row by row (each takes the unused segment of the
    // next row that overlaps it and starts nearest), the oldest chain first; a segment no chain
    // takes starts a new one.
    UTILS_MAY_CANCEL void chain(std::vector<Polyline>& out, bool joined)
    {
        struct Tail {
            size_t path;
            const Segment* seg;
        };
        std::vector<Tail> tails, nextTails;
        for (size_t r = 0; r < m_rows.size(); ++r) {
            if ((r & 63) == 0) {
                utils::cancellationPoint();
                utils::reportProgress(m_rows.size() + r, 2 * m_rows.size());
            }
            Row& row = m_rows[r];
            nextTails.clear();
            if (joined && r > 0) {
                for (const Tail& t : tails) {
                    Segment* best = nullptr;
                    double bestDist = std::numeric_limits<double>::max();
                    auto it = std::lower_bound(row.segs.begin(), row.segs.end(), t.seg->lo,
                                               [](const Segment& s, double lo) { return s.hi <= lo; });
                    for (; it != row.segs.end() && it->lo < t.seg->hi; ++it) {
                        if (it->used)
                            continue;
                        const double d = std::fabs(it->start.p.x() - t.seg->end.p.x());
                        if (d < bestDist) {
                            bestDist = d;
                            best = &*it;
                        }
                    }
                    if (!best)
                        continue;
                    // A straight join may run along the border (both ends on one edge); one that
                    // leaves its ends outward is refused before anything is built.
                    bool onBorder = false;
                    if (m_layer.type == kDualLine) {
                        onBorder = alongOneEdge(t.seg->end, best->start);
                        const PointF2d d = best->start.p - t.seg->end.p;
                        if (!onBorder
                            && (!endAccepts(t.seg->end, d, PointF2d(-m_rows[r - 1].dir, 0.0))
                                || !endAccepts(best->start, -d, PointF2d(row.dir, 0.0))))
                            continue;
                    }
                    const std::vector<PointF2d> join = joinPath(t.seg->end, best->start, m_rows[r - 1].dir);
                    if (m_layer.type != kRoundLine && !onBorder
                        && !joinInside(join, t.seg->end, m_rows[r - 1].dir, best->start, row.dir))
                        continue;
                    Polyline& path = out[t.path];
                    path.insert(path.end(), join.begin() + 1, join.end());
                    path.push_back(best->end.p);
                    best->used = true;
                    nextTails.push_back({t.path, best});
                }
            }
            const size_t n = row.segs.size();
            for (size_t k = 0; k < n; ++k) {
                Segment& s = row.segs[row.dir > 0 ? k : n - 1 - k];
                if (s.used)
                    continue;
                s.used = true;
                out.push_back({s.start.p, s.end.p});
                if (joined)
                    nextTails.push_back({out.size() - 1, &s});
            }
            std::swap(tails, nextTails);
        }
    }

    const FillLayerParam& m_layer;
    double m_tol;
    std::vector<Edge> m_edges;
    std::vector<size_t> m_prev, m_next; // neighbouring edges along the ring
    std::vector<Row> m_rows;
    std::unique_ptr<EdgeGrid> m_grid;
};

// ---------------------------------------------------------------- regions and islands

// The parts of a region from left to right, then bottom to top (the order a reader expects for
// texts); or all of it as one part.
std::vector<ClipperLib::Paths> partsOf(std::vector<ClipperLib::Paths> islands, bool whole)
{
    if (whole) {
        ClipperLib::Paths all;
        for (ClipperLib::Paths& island : islands)
            all.insert(all.end(), std::make_move_iterator(island.begin()), std::make_move_iterator(island.end()));
        std::vector<ClipperLib::Paths> one;
        if (!all.empty())
            one.push_back(std::move(all));
        return one;
    }
    auto leftBottom = [](const ClipperLib::Paths& p) {
        ClipperLib::cInt x = std::numeric_limits<ClipperLib::cInt>::max(), y = x;
        for (const ClipperLib::IntPoint& ip : p.front()) {
            x = std::min(x, ip.X);
            y = std::min(y, ip.Y);
        }
        return std::make_pair(x, y);
    };
    std::stable_sort(islands.begin(), islands.end(), [&](const ClipperLib::Paths& a, const ClipperLib::Paths& b) {
        return leftBottom(a) < leftBottom(b);
    });
    return islands;
}

std::vector<std::vector<PointF2d>> ringsInFrame(const ClipperLib::Paths& island, const Frame& f)
{
    std::vector<std::vector<PointF2d>> rings;
    rings.reserve(island.size());
    for (const ClipperLib::Path& p : island) {
        if (p.size() < 3)
            continue;
        std::vector<PointF2d> r;
        r.reserve(p.size() + 1);
        for (const ClipperLib::IntPoint& ip : p)
            r.push_back(f.in(PointF2d(double(ip.X) / kClipScale, double(ip.Y) / kClipScale)));
        r.push_back(r.front());
        rings.push_back(std::move(r));
    }
    return rings;
}

// Concentric rings inward from the island's border.
UTILS_MAY_CANCEL bool concentric(const ClipperLib::Paths& island, double space, std::vector<Polyline>& out,
                                 size_t& budget)
{
    ClipperLib::Paths current = island;
    double step = space / 2.0;
    while (!current.empty()) {
        utils::cancellationPoint();
        ClipperLib::Paths next;
        ClipperLib::ClipperOffset co(2.0);
        co.AddPaths(current, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        co.Execute(next, -step * kClipScale);
        ClipperLib::CleanPolygons(next, 1.415);
        size_t rings = 0;
        for (const ClipperLib::Path& p : next) {
            if (p.size() < 3)
                continue;
            if (++rings > budget)
                return false;
            out.push_back(fromClipRing(p));
        }
        budget -= rings;
        current = std::move(next);
        step = space;
    }
    return true;
}

UTILS_MAY_CANCEL SdkError layerPaths(const std::vector<ClipperLib::Paths>& region, const FillLayerParam& layer,
                                     double tolerance, PathsConcept& out)
{
    if (!layer.enable || region.empty())
        return kErrSuccess;
    FillLayerParam l = layer;
    if (!std::isfinite(l.space) || !(l.space > 0.0))
        l.space = 0.03;
    l.setSpace(l.space);
    for (double* v : {&l.angle, &l.startOffset, &l.endOffset, &l.margin, &l.rotateAngle})
        if (!std::isfinite(*v))
            *v = 0.0;
    if (std::fabs(l.margin) > PathOps::kMaxCoordinate)
        return kErrIllegalParam;

    std::vector<ClipperLib::Paths> inset;
    if (l.margin != 0.0) {
        ClipperLib::Paths all;
        for (const ClipperLib::Paths& island : region)
            all.insert(all.end(), island.begin(), island.end());
        ClipperLib::PolyTree tree;
        ClipperLib::ClipperOffset co(2.0);
        co.AddPaths(all, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        co.Execute(tree, -l.margin * kClipScale);
        appendIslands(tree, inset);
    }
    const std::vector<ClipperLib::Paths>& parts0 = l.margin != 0.0 ? inset : region;
    const std::vector<ClipperLib::Paths> islands = partsOf(parts0, l.calculate);
    std::vector<Polyline> paths;
    size_t budget = PathOps::kMaxHatchLines;

    if (l.edge)
        for (const ClipperLib::Paths& island : islands)
            for (const ClipperLib::Path& p : island)
                if (p.size() >= 3)
                    paths.push_back(fromClipRing(p));

    if (l.type == kCircular) {
        // Concentric rings follow the border of each part on its own.
        for (const ClipperLib::Paths& part : partsOf(parts0, false))
            if (!concentric(part, l.space, paths, budget))
                return kErrOutOfRange;
    } else {
        if (l.count > kMaxSets)
            return kErrOutOfRange;
        const int sets = std::max(1, l.count);
        for (int k = 0; k < sets; ++k) {
            const double angle = l.angle + (l.autoRotate ? l.rotateAngle * k : 0.0);
            const double angles[2] = {angle, angle + 90.0};
            for (int pass = 0; pass < (l.crossFill ? 2 : 1); ++pass) {
                const Frame frame(angles[pass]);
                for (const ClipperLib::Paths& island : islands) {
                    const size_t first = paths.size();
                    LineSet set(ringsInFrame(island, frame), l, tolerance);
                    if (!set.build(paths, budget))
                        return kErrOutOfRange;
                    for (size_t i = first; i < paths.size(); ++i)
                        for (PointF2d& p : paths[i])
                            p = frame.out(p);
                }
            }
        }
    }

    out.paths.reserve(out.paths.size() + paths.size());
    for (Polyline& p : paths) {
        PathF2d path;
        path.points = std::move(p);
        out.paths.push_back(std::move(path));
    }
    return kErrSuccess;
}

} // namespace

namespace PathOps {

SdkError hatchLayer(const Rings& region, const FillLayerParam& layer, double tolerance, PathsConcept& out)
{
    if (!layer.enable)
        return kErrSuccess;
    std::vector<ClipperLib::Paths> islands;
    if (!regionIslands(region, islands))
        return kErrOutOfRange;
    try {
        return layerPaths(islands, layer, tolerance, out);
    } catch (const std::exception&) {
        return kErrFailed;
    }
}

namespace {
std::atomic<size_t> g_hatches {0};
} // namespace

size_t hatchCount()
{
    return g_hatches.load();
}

SdkError hatch(const Rings& region, const FillParam& fill, double tolerance, std::vector<PathsConcept>& groups)
{
    ++g_hatches;
    groups.clear();
    if (!fill.isFillEnabled())
        return kErrSuccess;
    // Cleaned once for all the layers.
    std::vector<ClipperLib::Paths> islands;
    if (!regionIslands(region, islands))
        return kErrOutOfRange;
    for (int i = 0; i < 3; ++i) {
        if (!fill.layers[i].enable)
            continue;
        PathsConcept g;
        g.tag = uint8_t(kTagFill1 + i);
        SdkError err = kErrSuccess;
        try {
            err = layerPaths(islands, fill.layers[i], tolerance, g);
        } catch (const std::exception&) {
            err = kErrFailed;
        }
        if (err != kErrSuccess) {
            groups.clear();
            return err;
        }
        groups.push_back(std::move(g));
    }
    return kErrSuccess;
}

} // namespace PathOps
