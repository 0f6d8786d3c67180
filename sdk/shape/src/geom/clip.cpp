// Regions in Clipper's integer geometry: cleaning, area and booleans.

#include "geom/clipper_util.h"

#include <algorithm>
#include <exception>

namespace sdk::detail {

// Converts one polyline to integer units. Returns false for a non-finite or too large coordinate,
// and out may then hold the points converted so far, so callers must not use it after a failure.
bool toClipPath(const PathOps::Polyline& in, bool closed, ClipperLib::Path& out)
{
    out.clear();
    out.reserve(in.size());
    for (const PointF2d& p : in) {
        // Tested before the conversion, so that NaN, infinity and oversized values never reach the
        // integer rounding.
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || std::fabs(p.x()) > PathOps::kMaxCoordinate
            || std::fabs(p.y()) > PathOps::kMaxCoordinate)
            return false;
        const ClipperLib::IntPoint ip(toClipUnit(p.x()), toClipUnit(p.y()));
        // Neighbours that round to the same integer point are merged, which removes zero-length
        // edges.
        if (out.empty() || !(out.back() == ip))
            out.push_back(ip);
    }
    // Clipper closes polygons implicitly, so a repeated end point is dropped. One removal is
    // enough, because the loop above has already merged equal neighbours: A B C A becomes A B C.
    if (closed && out.size() > 1 && out.front() == out.back())
        out.pop_back();
    return true;
}

bool toClipPaths(const PathOps::Rings& in, ClipperLib::Paths& out)
{
    out.clear();
    out.reserve(in.size());
    for (const PathOps::Ring& r : in) {
        ClipperLib::Path p;
        if (!toClipPath(r, true, p))
            return false;
        // A ring that collapses to fewer than three points has no area and is dropped without an
        // error. An out-of-range coordinate, in contrast, fails the whole call.
        if (p.size() >= 3)
            out.push_back(std::move(p));
    }
    return true;
}

// Scales back to doubles and repeats the first point at the end, reversing what toClipPath
// removed: a triangle of three integer points returns as four.
PathOps::Ring fromClipRing(const ClipperLib::Path& in)
{
    PathOps::Ring ring;
    ring.reserve(in.size() + 1);
    for (const ClipperLib::IntPoint& ip : in)
        ring.emplace_back(double(ip.X) / kClipScale, double(ip.Y) / kClipScale);
    if (!ring.empty())
        ring.push_back(ring.front());
    return ring;
}

void fromClipPaths(const ClipperLib::Paths& in, PathOps::Rings& out)
{
    out.clear();
    out.reserve(in.size());
    for (const ClipperLib::Path& p : in)
        if (p.size() >= 3)
            out.push_back(fromClipRing(p));
}

// Splits the nesting tree into islands, each an outer contour followed by its direct holes. An
// outer contour lying inside a hole becomes an island of its own: three nested squares give
// {outer, hole} and {innermost}. An explicit stack replaces recursion, so deep nesting does not
// use up the call stack.
void appendIslands(const ClipperLib::PolyTree& tree, std::vector<ClipperLib::Paths>& islands)
{
    // Filled in reverse so that popping from the back visits the top-level contours in tree order.
    std::vector<const ClipperLib::PolyNode*> stack(tree.Childs.rbegin(), tree.Childs.rend());
    while (!stack.empty()) {
        const ClipperLib::PolyNode* n = stack.back();
        stack.pop_back();
        if (n->IsHole() || n->Contour.size() < 3)
            continue;
        ClipperLib::Paths island {n->Contour};
        for (const ClipperLib::PolyNode* hole : n->Childs) {
            if (hole->Contour.size() >= 3)
                island.push_back(hole->Contour);
            for (const ClipperLib::PolyNode* inner : hole->Childs)
                stack.push_back(inner);
        }
        islands.push_back(std::move(island));
    }
}

// Cleans a region under the even-odd rule and returns its islands. Rings are first grouped by
// overlapping boxes and Clipper runs once per group, since rings in separate groups cannot affect
// each other's result. An empty region succeeds with no islands.
bool regionIslands(const PathOps::Rings& region, std::vector<ClipperLib::Paths>& islands)
{
    islands.clear();
    ClipperLib::Paths rings;
    if (!toClipPaths(region, rings))
        return false;
    if (rings.empty())
        return true;

    // Clusters of rings whose boxes overlap (a sweep along x with a union-find).
    struct Box {
        ClipperLib::cInt x0, y0, x1, y1;
    };
    std::vector<Box> boxes(rings.size());
    for (size_t i = 0; i < rings.size(); ++i) {
        // Reading element 0 is valid because toClipPaths keeps only rings with at least three
        // points.
        Box b {rings[i][0].X, rings[i][0].Y, rings[i][0].X, rings[i][0].Y};
        for (const ClipperLib::IntPoint& p : rings[i]) {
            b.x0 = std::min(b.x0, p.X);
            b.y0 = std::min(b.y0, p.Y);
            b.x1 = std::max(b.x1, p.X);
            b.y1 = std::max(b.y1, p.Y);
        }
        boxes[i] = b;
    }
    std::vector<size_t> parent(rings.size());
    for (size_t i = 0; i < parent.size(); ++i)
        parent[i] = i;
    auto find = [&](size_t i) {
        // Shortens the parent chain while walking it, so later lookups take fewer steps.
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    std::vector<size_t> order(rings.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // With boxes visited by left edge, a box whose right edge lies before the current left edge
    // cannot meet a later one either. The sweep can therefore drop it for good.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return boxes[a].x0 < boxes[b].x0; });
    std::vector<size_t> active;
    for (size_t i : order) {
        active.erase(std::remove_if(active.begin(), active.end(), [&](size_t j) { return boxes[j].x1 < boxes[i].x0; }),
                     active.end());
        // The boxes still active already overlap in x, so only y is compared. The comparisons
        // include equality, so boxes that merely touch join one cluster and their rings are united
        // together.
        for (size_t j : active)
            if (boxes[j].y0 <= boxes[i].y1 && boxes[i].y0 <= boxes[j].y1)
                parent[find(i)] = find(j);
        active.push_back(i);
    }
    std::vector<std::vector<size_t>> clusters;
    std::vector<long> clusterOf(rings.size(), -1);
    // Clusters are numbered by the lowest ring index they contain, so their order follows the
    // input rather than the sweep.
    for (size_t i = 0; i < rings.size(); ++i) {
        const size_t root = find(i);
        if (clusterOf[root] < 0) {
            clusterOf[root] = long(clusters.size());
            clusters.emplace_back();
        }
        clusters[size_t(clusterOf[root])].push_back(i);
    }

    try {
        for (const std::vector<size_t>& cluster : clusters) {
            ClipperLib::Clipper c;
            for (size_t i : cluster)
                c.AddPath(rings[i], ClipperLib::ptSubject, true);
            ClipperLib::PolyTree tree;
            c.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
            appendIslands(tree, islands);
        }
    } catch (const std::exception&) {
        // Earlier clusters may already have added islands; clearing them avoids handing back a
        // partial region.
        islands.clear();
        return false;
    }
    return true;
}

// Flattens the islands into one path list. Outer contours and holes are then told apart by
// orientation alone, which unite and area depend on.
bool cleanRegion(const PathOps::Rings& region, ClipperLib::Paths& out)
{
    out.clear();
    std::vector<ClipperLib::Paths> islands;
    if (!regionIslands(region, islands))
        return false;
    for (ClipperLib::Paths& island : islands)
        for (ClipperLib::Path& p : island)
            out.push_back(std::move(p));
    return true;
}

} // namespace sdk::detail

using namespace sdk::detail;

namespace PathOps {

// Needs three points, so a path that goes out and back, A B A, counts as closed while a two-point
// one does not.
bool isClosed(const Polyline& path)
{
    return path.size() >= 3 && pointDistance2d(path.front(), path.back()) <= 1e-9;
}

SdkError normalize(const Rings& region, Rings& out)
{
    // Cleared before region is read, so out must not be the same object as region.
    out.clear();
    ClipperLib::Paths clean;
    // cleanRegion reports a bad coordinate and a Clipper exception with the same false, so both
    // surface as kErrOutOfRange.
    if (!cleanRegion(region, clean))
        return kErrOutOfRange;
    fromClipPaths(clean, out);
    return kErrSuccess;
}

SdkError unite(const std::vector<Rings>& regions, Rings& out)
{
    out.clear();
    ClipperLib::Paths all;
    for (const Rings& r : regions) {
        // Each part cleaned on its own gives outer rings counter-clockwise and holes clockwise, so
        // the non-zero rule unites the parts and keeps their holes.
        ClipperLib::Paths clean;
        if (!cleanRegion(r, clean))
            return kErrOutOfRange;
        all.insert(all.end(), clean.begin(), clean.end());
    }
    if (all.empty())
        return kErrSuccess;
    ClipperLib::Paths result;
    try {
        ClipperLib::Clipper c;
        c.AddPaths(all, ClipperLib::ptSubject, true);
        // Where two parts overlap the winding number is 2, which non-zero keeps filled; even-odd
        // would cut the overlap out as a hole.
        c.Execute(ClipperLib::ctUnion, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    } catch (const std::exception&) {
        return kErrFailed;
    }
    fromClipPaths(result, out);
    return kErrSuccess;
}

// Sums signed areas: holes run opposite to outer contours and count negative, so a 10 by 10 square
// with a 2 by 2 hole gives 100 - 4 = 96. A region that cannot be converted returns 0.0, the same
// as an empty one.
double area(const Rings& region)
{
    ClipperLib::Paths clean;
    if (!cleanRegion(region, clean))
        return 0.0;
    double a = 0.0;
    for (const ClipperLib::Path& p : clean)
        a += ClipperLib::Area(p);
    // Both coordinates carry the scale factor, so the area is divided by it twice.
    return a / (kClipScale * kClipScale);
}

SdkError clip(const Rings& a, const Rings& b, ClipType type, Rings& out)
{
    out.clear();
    // The operation is chosen before any conversion, so an unknown type returns kErrIllegalParam
    // whatever the regions contain.
    ClipperLib::ClipType op;
    switch (type) {
    case kClipIntersect:
        op = ClipperLib::ctIntersection;
        break;
    case kClipUnion:
        op = ClipperLib::ctUnion;
        break;
    case kClipExcludeTop:
        // Subtracts b from a, the one operation here where the order of the two regions matters.
        op = ClipperLib::ctDifference;
        break;
    case kClipExcludeIntersection:
        op = ClipperLib::ctXor;
        break;
    default:
        return kErrIllegalParam;
    }
    ClipperLib::Paths pa, pb, result;
    if (!toClipPaths(a, pa) || !toClipPaths(b, pb))
        return kErrOutOfRange;
    try {
        ClipperLib::Clipper c;
        c.AddPaths(pa, ClipperLib::ptSubject, true);
        c.AddPaths(pb, ClipperLib::ptClip, true);
        // Even-odd applies to both inputs, so neither has to be cleaned or given a particular ring
        // orientation first.
        c.Execute(op, result, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    } catch (const std::exception&) {
        return kErrFailed;
    }
    fromClipPaths(result, out);
    return kErrSuccess;
}

} // namespace PathOps
