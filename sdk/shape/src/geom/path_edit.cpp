// Edits of open and closed paths: dashes, cuts where paths cross, joined ends.

#include "geom/segment_grid.h"
#include "shape/PathOps.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numeric>
#include <utility>

using PathOps::Polyline;
using namespace sdk::detail;

namespace {

// A length in the paths' own units: points nearer than this count as one, and stretches no longer
// than this are dropped.
constexpr double kEps = 1e-9;

double cross(const PointF2d& a, const PointF2d& b)
{
    return a.x() * b.y() - a.y() * b.x();
}

// Negative values pass, so each caller tests the sign itself.
bool finiteLength(double v)
{
    return std::isfinite(v) && std::fabs(v) <= PathOps::kMaxCoordinate;
}

// Arc lengths of a polyline's vertices.
std::vector<double> cumulative(const Polyline& p)
{
    // The first entry is 0 and the values never fall, which the binary searches below rely on.
    // Points (0,0), (3,0), (3,4) give 0, 3, 7; an empty path gives an empty list, so callers must
    // not read its back().
    std::vector<double> cum(p.size(), 0.0);
    for (size_t i = 1; i < p.size(); ++i)
        cum[i] = cum[i - 1] + pointDistance2d(p[i - 1], p[i]);
    return cum;
}

// The point at arc length s (clamped to the path).
PointF2d pointAt(const Polyline& p, const std::vector<double>& cum, double s)
{
    // These two exits leave 0 < s < cum.back(), so the search finds an index from 1 to size - 1
    // and both neighbours exist. The path must hold at least one point.
    if (s <= 0.0)
        return p.front();
    if (s >= cum.back())
        return p.back();
    const size_t i = size_t(std::upper_bound(cum.begin(), cum.end(), s) - cum.begin()); // cum[i-1] <= s < cum[i]
    const double len = cum[i] - cum[i - 1];
    const double t = len > 0.0 ? (s - cum[i - 1]) / len : 0.0;
    return p[i - 1] + (p[i] - p[i - 1]) * t;
}

// The part of the path between arc lengths a < b.
Polyline subPath(const Polyline& p, const std::vector<double>& cum, double a, double b)
{
    Polyline out {pointAt(p, cum, a)};
    // Takes the vertices strictly between a and b. With arc lengths 0, 3, 7 and the range 2 to 5,
    // the result is the point at 2, the corner at 3 and the point at 5.
    const size_t first = size_t(std::upper_bound(cum.begin(), cum.end(), a) - cum.begin());
    for (size_t i = first; i < p.size() && cum[i] < b; ++i)
        if (pointDistance2d(out.back(), p[i]) > kEps)
            out.push_back(p[i]);
    const PointF2d end = pointAt(p, cum, b);
    // The second condition adds the end even where it falls on the start, so a result has at least
    // two points.
    if (pointDistance2d(out.back(), end) > kEps || out.size() == 1)
        out.push_back(end);
    return out;
}

// Parameter t on p-q where it properly crosses a-b (both interiors), or a negative value.
double properCrossing(const PointF2d& p, const PointF2d& q, const PointF2d& a, const PointF2d& b)
{
    const PointF2d r = q - p, s = b - a;
    // Solves p + t*r = a + u*s. For p-q from (0,0) to (4,0) and a-b from (1,-1) to (1,1), denom is
    // 8, t is 2/8 = 0.25 and u is 4/8 = 0.5.
    const double denom = cross(r, s);
    const double lr = std::hypot(r.x(), r.y()), ls = std::hypot(s.x(), s.y());
    // The cross product is lr * ls * sine of the angle, so this bounds the angle whatever the
    // lengths are.
    if (lr == 0.0 || ls == 0.0 || std::fabs(denom) <= 1e-12 * lr * ls)
        return -1.0; // parallel or degenerate: no crossing
    const double t = cross(a - p, s) / denom, u = cross(a - p, r) / denom;
    // kEps is a length; dividing by each segment's length turns it into a margin on t and u.
    // Segments that merely touch at an end, or form a T, therefore do not count as crossing.
    const double et = kEps / lr, eu = kEps / ls;
    if (t <= et || t >= 1.0 - et || u <= eu || u >= 1.0 - eu)
        return -1.0;
    return t;
}

} // namespace

namespace PathOps {

// Works on arc length, so a dash runs on round the corners. A gap of 0 is allowed and gives dashes
// that abut; a path without length gives success and no dashes.
SdkError dash(const Polyline& path, double line, double gap, std::vector<Polyline>& out)
{
    out.clear();
    if (!finiteLength(line) || !finiteLength(gap) || !(line > 0.0) || gap < 0.0)
        return kErrIllegalParam;
    for (const PointF2d& p : path)
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return kErrIllegalParam;
    if (path.size() < 2)
        return kErrSuccess;
    const std::vector<double> cum = cumulative(path);
    const double total = cum.back();
    if (!(total > kEps))
        return kErrSuccess;
    // The quotient is about the number of dashes. It is tested before the loop, as a tiny step on
    // a long path would otherwise fill memory.
    if (total / (line + gap) > double(kMaxHatchLines))
        return kErrOutOfRange;
    for (double s = 0.0; s < total - kEps; s += line + gap) {
        const double e = std::min(s + line, total);
        if (e - s > kEps)
            out.push_back(subPath(path, cum, s, e));
    }
    return kErrSuccess;
}

// The path later in the list is the one cut, and the earlier one runs through whole; where a path
// crosses itself, its later segment gives way. pieces[i] holds what is left of paths[i], and may
// end up empty when the gaps swallow the path.
SdkError cutCrossings(const std::vector<Polyline>& paths, double gap, std::vector<std::vector<Polyline>>& pieces)
{
    pieces.clear();
    if (!finiteLength(gap) || !(gap > 0.0))
        return kErrIllegalParam;

    // Every segment with its path, its index in the path and where it starts along it.
    struct Seg {
        size_t path, index;
        double start;
    };
    // Filled in step with info, so an index reported by the grid serves both lists.
    std::vector<GridSegment> segs;
    std::vector<Seg> info;
    std::vector<std::vector<double>> cums(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        // Must come before the grid is built, since the grid converts coordinates to integer cell
        // numbers.
        for (const PointF2d& p : paths[i])
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || std::fabs(p.x()) > kMaxCoordinate
                || std::fabs(p.y()) > kMaxCoordinate)
                return kErrOutOfRange;
        cums[i] = cumulative(paths[i]);
        for (size_t k = 0; k + 1 < paths[i].size(); ++k) {
            segs.push_back({paths[i][k], paths[i][k + 1]});
            info.push_back({i, k, cums[i][k]});
        }
    }
    const SegmentGrid grid(segs, 0.0);

    // Arc lengths where each path crosses something drawn before it.
    std::vector<std::vector<double>> crossings(paths.size());
    for (size_t s = 0; s < segs.size(); ++s) {
        const Seg& me = info[s];
        const size_t n = paths[me.path].size();
        const bool ring = isClosed(paths[me.path]);
        grid.forEachNear(segs[s].a, segs[s].b, [&](size_t o) {
            const Seg& other = info[o];
            // Consecutive segments share a vertex and are not compared. On a ring the last
            // segment, index n - 2, also meets segment 0 at the seam: in a square of 5 points,
            // segment 3 skips 0 as well as 2.
            const bool earlier = other.path < me.path
                                 || (other.path == me.path && other.index + 1 < me.index
                                     && !(ring && other.index == 0 && me.index + 2 == n));
            if (!earlier)
                return true;
            const double t = properCrossing(segs[s].a, segs[s].b, segs[o].a, segs[o].b);
            if (t >= 0.0)
                crossings[me.path].push_back(me.start + t * pointDistance2d(segs[s].a, segs[s].b));
            // Going on after a hit matters, because one segment can cross several earlier ones.
            return true;
        });
    }

    pieces.resize(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        const Polyline& p = paths[i];
        std::vector<double>& cuts = crossings[i];
        // An uncrossed path is passed on as it is, even when empty or a single point.
        if (cuts.empty() || p.size() < 2) {
            pieces[i].push_back(p);
            continue;
        }
        const double total = cums[i].back();
        // The grid reports segments in cell order, not along the path, while the code below pairs
        // each cut with the next.
        std::sort(cuts.begin(), cuts.end());
        // The parts left between the removed stretches [c - gap, c + gap].
        std::vector<std::pair<double, double>> keep;
        if (isClosed(p)) {
            // On a ring the stretches wrap round; the part across the seam becomes one piece.
            for (size_t k = 0; k < cuts.size(); ++k) {
                // Each kept part runs from one cut to the next, the last one to the first cut a
                // full turn on. With length 40, cuts at 5 and 25 and gap 1, the parts are 6-24 and
                // 26-44, the second reaching past the seam. Cuts closer than two gaps give a
                // negative length and leave nothing.
                const double from = cuts[k] + gap;
                const double to = (k + 1 < cuts.size() ? cuts[k + 1] : cuts.front() + total) - gap;
                if (to - from > kEps)
                    keep.emplace_back(from, to);
            }
            for (const auto& [from, to] : keep) {
                if (to <= total + kEps && from >= -kEps) {
                    pieces[i].push_back(subPath(p, cums[i], std::max(from, 0.0), std::min(to, total)));
                } else {
                    // Across the seam: the end of the ring, then its start.
                    const double a = from >= total ? from - total : from, b = to > total ? to - total : to;
                    Polyline piece;
                    if (from < total)
                        piece = subPath(p, cums[i], a, total);
                    const Polyline rest = subPath(p, cums[i], from >= total ? a : 0.0, b);
                    // The seam point ends the first half and starts the second; the distance test
                    // keeps it once.
                    for (const PointF2d& q : rest)
                        if (piece.empty() || pointDistance2d(piece.back(), q) > kEps)
                            piece.push_back(q);
                    if (piece.size() >= 2)
                        pieces[i].push_back(std::move(piece));
                }
            }
        } else {
            // The end of the last removed stretch. With length 20, cuts at 5 and 6 and gap 1, the
            // parts are 0-4 and 7-20, the overlapping stretches having merged.
            double from = 0.0;
            for (double c : cuts) {
                if (c - gap - from > kEps)
                    keep.emplace_back(from, c - gap);
                from = std::max(from, c + gap);
            }
            if (total - from > kEps)
                keep.emplace_back(from, total);
            for (const auto& [a, b] : keep)
                pieces[i].push_back(subPath(p, cums[i], a, b));
        }
    }
    return kErrSuccess;
}

// Joins the nearest ends first, each end at most once, and only when they are strictly closer than
// gap. Every input path lands in exactly one result; owner[k] is the lowest path index within
// out[k].
SdkError connectEnds(const std::vector<Polyline>& paths, double gap, std::vector<Polyline>& out,
                     std::vector<size_t>& owner)
{
    out.clear();
    owner.clear();
    if (!finiteLength(gap) || !(gap > 0.0))
        return kErrIllegalParam;
    const size_t n = paths.size();
    for (const Polyline& p : paths)
        for (const PointF2d& q : p)
            if (!std::isfinite(q.x()) || !std::isfinite(q.y()))
                return kErrIllegalParam;

    // End 2i is the start of path i, 2i + 1 its end; closed and one-point paths have no free end.
    auto endPoint = [&](size_t e) { return e % 2 == 0 ? paths[e / 2].front() : paths[e / 2].back(); };
    // This test also guards endPoint, which reads front() and back() and so needs a path with
    // points.
    std::vector<bool> open(n);
    std::vector<GridSegment> ends;
    std::vector<size_t> endIds;
    for (size_t i = 0; i < n; ++i) {
        open[i] = paths[i].size() >= 2 && !isClosed(paths[i]);
        if (!open[i])
            continue;
        for (size_t e : {2 * i, 2 * i + 1}) {
            // A segment of no length, so the segment grid serves as an index of points.
            ends.push_back({endPoint(e), endPoint(e)});
            endIds.push_back(e);
        }
    }
    struct Pair {
        double d;
        size_t a, b;
    };
    std::vector<Pair> pairs;
    {
        // Cells at least as wide as gap keep each query box down to a few cells.
        const SegmentGrid grid(ends, gap);
        for (size_t k = 0; k < ends.size(); ++k) {
            const PointF2d c = ends[k].a;
            grid.forEachInBox(c - PointF2d(gap, gap), c + PointF2d(gap, gap), [&](size_t o) {
                // Takes each pair once. The two ends of one path may pair as well, which is how a
                // path closes on itself.
                if (o > k) {
                    const double d = pointDistance2d(c, ends[o].a);
                    if (d < gap)
                        pairs.push_back({d, endIds[k], endIds[o]});
                }
                return true;
            });
        }
    }
    // Greedy joining depends on this order; ties keep the order in which they were found.
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.d < y.d; });

    // Chains of paths, each path with its direction; an end is free while it is a chain's outer end.
    struct Chain {
        std::deque<std::pair<size_t, bool>> items; // path, reversed
        size_t front = 0, back = 0; // the chain's outer ends
        bool closed = false;
        // A merged chain stays in its slot, emptied, so the indices in chainOf remain valid.
        bool alive = true;
    };
    std::vector<Chain> chains(n);
    std::vector<size_t> chainOf(n);
    std::vector<bool> freeEnd(2 * n, false);
    for (size_t i = 0; i < n; ++i) {
        chains[i].items.push_back({i, false});
        chains[i].front = 2 * i;
        chains[i].back = 2 * i + 1;
        chainOf[i] = i;
        freeEnd[2 * i] = freeEnd[2 * i + 1] = open[i];
    }
    // Turning a chain flips both the order of its paths and the direction of each: 0 forward, 1
    // forward becomes 1 reversed, 0 reversed.
    auto reverse = [](Chain& c) {
        std::reverse(c.items.begin(), c.items.end());
        for (auto& it : c.items)
            it.second = !it.second;
        std::swap(c.front, c.back);
    };
    auto pointCount = [&](const Chain& c) {
        size_t k = 0;
        for (const auto& it : c.items)
            k += paths[it.first].size();
        return k;
    };
    for (const Pair& pr : pairs) {
        // One of the ends was already taken by a closer pair.
        if (!freeEnd[pr.a] || !freeEnd[pr.b])
            continue;
        const size_t ca = chainOf[pr.a / 2], cb = chainOf[pr.b / 2];
        // Two free ends in one chain can only be its outer ends. If the chain is too short to
        // close, they stay free for a later pair.
        if (ca == cb) {
            // The two ends of one chain meet: close it (a single straight piece cannot be a ring).
            if (pointCount(chains[ca]) < 3)
                continue;
            chains[ca].closed = true;
            freeEnd[pr.a] = freeEnd[pr.b] = false;
            continue;
        }
        // Append the smaller chain to the larger, turning each so the joined ends meet.
        size_t big = ca, small = cb, bigEnd = pr.a, smallEnd = pr.b;
        if (chains[ca].items.size() < chains[cb].items.size()) {
            std::swap(big, small);
            std::swap(bigEnd, smallEnd);
        }
        Chain& B = chains[big];
        Chain& S = chains[small];
        // After these turns bigEnd is the back of B and smallEnd the front of S. If the starts of
        // paths 0 and 1 meet, path 0 is reversed and path 1 follows it forward.
        if (B.front == bigEnd)
            reverse(B);
        if (S.back == smallEnd)
            reverse(S);
        for (const auto& it : S.items) {
            B.items.push_back(it);
            chainOf[it.first] = big;
        }
        // B.front is unchanged, so the merged chain's outer ends are right for later pairs.
        B.back = S.back;
        S.items.clear();
        S.alive = false;
        freeEnd[pr.a] = freeEnd[pr.b] = false;
    }

    // One result per chain, in the order of the first path each holds.
    std::vector<std::pair<size_t, size_t>> order; // lowest path, chain
    for (size_t c = 0; c < n; ++c)
        if (chains[c].alive) {
            size_t lowest = n;
            for (const auto& it : chains[c].items)
                lowest = std::min(lowest, it.first);
            order.emplace_back(lowest, c);
        }
    std::sort(order.begin(), order.end());
    for (const auto& [lowest, c] : order) {
        Polyline pts;
        for (const auto& [path, reversed] : chains[c].items) {
            const Polyline& p = paths[path];
            const size_t m = p.size();
            for (size_t k = 0; k < m; ++k) {
                const PointF2d& q = reversed ? p[m - 1 - k] : p[k];
                // Joined ends are not moved: if they lie apart, both points stay and a straight
                // segment bridges them.
                if (pts.empty() || pointDistance2d(pts.back(), q) > kEps)
                    pts.push_back(q);
            }
        }
        // A closed chain must end exactly on its first point: a wider opening gets that point
        // added, while a last point within kEps is overwritten by it.
        if (chains[c].closed && !pts.empty() && pointDistance2d(pts.back(), pts.front()) > kEps)
            pts.push_back(pts.front());
        else if (chains[c].closed && !pts.empty())
            pts.back() = pts.front();
        out.push_back(std::move(pts));
        owner.push_back(lowest);
    }
    return kErrSuccess;
}

} // namespace PathOps
