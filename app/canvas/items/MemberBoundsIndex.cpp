/*
 * Packs member rectangles into a static tree of float boxes and answers rectangle queries by
 * walking down from the root, skipping a subtree as soon as its box misses. Members are added one
 * by one in the caller's order, then sorted and packed level by level; queries read that finished
 * tree, so finish() has to come between the last add() and the first search. A leaf's place in the
 * tree differs from its member's position, which is why each leaf carries that position and
 * results are sorted before they are handed back. Rounding boxes outwards means a query may report
 * a near miss but does not lose a member.
 */
#include "MemberBoundsIndex.h"

#include "param/ExtremeCandidates.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// The largest float not above v, and the smallest not below it (beyond the floats: the infinity
// or the largest float on that side).
float floatDown(double v)
{
    // The range ends are settled before the cast because converting a double outside the float
    // range is undefined. A value beyond the top still gets a finite lower bound, FLT_MAX, while
    // one at or beyond the bottom has only minus infinity below it.
    if (v >= double(FLT_MAX))
        return FLT_MAX;
    if (v <= -double(FLT_MAX))
        return -std::numeric_limits<float>::infinity();
    float f = static_cast<float>(v);
    // The cast rounds to the nearest float, which may lie above v; one step down restores the
    // bound. For 0.1 the cast gives about 0.1000000015, so the result is the float before it,
    // about 0.0999999940.
    if (double(f) > v)
        f = std::nextafter(f, -std::numeric_limits<float>::infinity());
    return f;
}

// Mirror of floatDown for right and bottom edges: it steps up when the cast landed below v.
float floatUp(double v)
{
    if (v <= -double(FLT_MAX))
        return -FLT_MAX;
    if (v >= double(FLT_MAX))
        return std::numeric_limits<float>::infinity();
    float f = static_cast<float>(v);
    if (double(f) < v)
        f = std::nextafter(f, std::numeric_limits<float>::infinity());
    return f;
}

} // namespace

MemberBoundsIndex::Box MemberBoundsIndex::outwards(const QRectF& rect)
{
    // A rectangle of negative width or height has its edges swapped here; otherwise left would
    // exceed right and the overlap test would fail. Left 10 with width -4 becomes 6 to 10.
    const QRectF r = rect.normalized();
    return Box {floatDown(r.left()), floatDown(r.top()), floatUp(r.right()), floatUp(r.bottom())};
}

void MemberBoundsIndex::clear()
{
    // Given back, not kept: a drawing replaced by a small one holds nothing of the large one.
    std::vector<Leaf>().swap(m_leaves);
    std::vector<std::vector<Box>>().swap(m_levels);
    m_members = 0;
    m_lastDrawn = 0;
}

void MemberBoundsIndex::reserve(size_t members)
{
    m_leaves.reserve(members);
}

void MemberBoundsIndex::add(const QRectF& rect, bool drawn)
{
    // The counter advances for undrawn members too, so stored positions match the caller's list.
    // Adding drawn, undrawn, drawn gives leaves for members 0 and 2, a count of 3 and a last drawn
    // of 2.
    const auto at = static_cast<uint32_t>(m_members++);
    if (!drawn)
        return;
    m_leaves.push_back(Leaf {outwards(rect), at});
    m_lastDrawn = at;
}

void MemberBoundsIndex::finish()
{
    // The caller may have reserved room for every member, while undrawn ones took no leaf; the
    // surplus goes back here.
    m_leaves.shrink_to_fit();
    m_levels.clear();
    const size_t n = m_leaves.size();
    if (n == 0)
        return;
    // Twice the centres: the order is the same.
    const auto centreX = [](const Leaf& l) { return double(l.box.left) + double(l.box.right); };
    const auto centreY = [](const Leaf& l) { return double(l.box.top) + double(l.box.bottom); };
    std::sort(m_leaves.begin(), m_leaves.end(), [&](const Leaf& a, const Leaf& b) { return centreX(a) < centreX(b); });
    // Rounded up, so a partly filled last node counts. 1000 leaves need 63 nodes, hence 8 slabs of
    // 128 leaves, the last holding 104.
    const size_t nodes = (n + kFanout - 1) / kFanout;
    const auto slabs = static_cast<size_t>(std::ceil(std::sqrt(double(nodes))));
    // A slab is a whole number of nodes, so the runs of kFanout leaves packed below do not
    // straddle two slabs, which would give tall or wide boxes that many searches enter.
    const size_t slabSize = slabs * kFanout;
    for (size_t from = 0; from < n; from += slabSize) {
        const auto begin = m_leaves.begin() + std::ptrdiff_t(from);
        const auto end = m_leaves.begin() + std::ptrdiff_t(std::min(n, from + slabSize));
        std::sort(begin, end, [&](const Leaf& a, const Leaf& b) { return centreY(a) < centreY(b); });
    }
    const auto unite = [](Box& into, const Box& b) {
        into.left = std::min(into.left, b.left);
        into.top = std::min(into.top, b.top);
        into.right = std::max(into.right, b.right);
        into.bottom = std::max(into.bottom, b.bottom);
    };
    std::vector<Box> level;
    level.reserve(nodes);
    // Nodes store no child pointers: node i covers the entries from i * kFanout on, up to kFanout
    // of them. Searches and check() rely on this arithmetic, so the leaves must not be reordered
    // after this point.
    for (size_t i = 0; i < n; i += kFanout) {
        Box box = m_leaves[i].box;
        for (size_t k = i + 1; k < std::min(n, i + kFanout); ++k)
            unite(box, m_leaves[k].box);
        level.push_back(box);
    }
    m_levels.push_back(std::move(level));
    // Each pass divides the count by kFanout, rounding up, until one root is left: 63 nodes, then
    // 4, then 1. With 16 leaves or fewer, level 0 is already the root.
    while (m_levels.back().size() > 1) {
        const std::vector<Box>& below = m_levels.back();
        std::vector<Box> above;
        above.reserve((below.size() + kFanout - 1) / kFanout);
        for (size_t i = 0; i < below.size(); i += kFanout) {
            Box box = below[i];
            for (size_t k = i + 1; k < std::min(below.size(), i + kFanout); ++k)
                unite(box, below[k]);
            above.push_back(box);
        }
        // This may reallocate m_levels and leave `below` dangling, so it has to be the last step
        // of the pass.
        m_levels.push_back(std::move(above));
    }
}

void MemberBoundsIndex::coarseBoxes(size_t most, std::vector<QRectF>& out) const
{
    const auto rect = [](const Box& b) {
        return QRectF(QPointF(double(b.left), double(b.top)), QPointF(double(b.right), double(b.bottom)));
    };
    if (m_leaves.empty())
        return;
    if (m_leaves.size() <= most) {
        for (const Leaf& leaf : m_leaves)
            out.push_back(rect(leaf.box));
        return;
    }
    // Levels run from finest to root, so the first that fits is the most detailed. With 1000
    // leaves and `most` 50, the leaves and the 63 nodes are too many and the 4 boxes above them
    // are given.
    for (const std::vector<Box>& level : m_levels)
        if (level.size() <= most) {
            for (const Box& box : level)
                out.push_back(rect(box));
            return;
        }
}

template <class F> void MemberBoundsIndex::forLeavesMeeting(const QRectF& rect, const F& f) const
{
    if (m_levels.empty())
        return;
    const QRectF r = rect.normalized();
    // Depth first from the root: (level, node) pairs; level -1 stands for the leaves.
    struct Visit {
        int level;
        size_t node;
    };
    // Kept between calls so that repeated searches reuse its memory. A callback that searched
    // again through this same instantiation would clear it in the middle of the walk.
    thread_local std::vector<Visit> stack;
    stack.clear();
    stack.push_back({int(m_levels.size()) - 1, 0});
    while (!stack.empty()) {
        const Visit v = stack.back();
        stack.pop_back();
        if (!meets(m_levels[size_t(v.level)][v.node], r))
            continue;
        const size_t begin = v.node * kFanout;
        if (v.level == 0) {
            // The last node may be short, so the run is cut at the number of leaves. A node's box
            // meeting the rectangle says nothing certain of its leaves, hence the test of each
            // one.
            for (size_t i = begin; i < std::min(m_leaves.size(), begin + kFanout); ++i)
                if (meets(m_leaves[i].box, r))
                    f(m_leaves[i]);
            continue;
        }
        const size_t below = m_levels[size_t(v.level) - 1].size();
        for (size_t i = begin; i < std::min(below, begin + kFanout); ++i)
            stack.push_back({v.level - 1, i});
    }
}

void MemberBoundsIndex::membersMeeting(const QRectF& rect, std::vector<uint32_t>& out) const
{
    // Only what this call appends is sorted; entries the caller already had in `out` stay where
    // they are. The walk yields tree order, not member order.
    const size_t first = out.size();
    forLeavesMeeting(rect, [&out](const Leaf& leaf) { out.push_back(leaf.member); });
    std::sort(out.begin() + std::ptrdiff_t(first), out.end());
}

void MemberBoundsIndex::membersMeeting(const QRectF& rect, double least, std::vector<uint32_t>& out,
                                       std::vector<QRectF>& small) const
{
    const size_t first = out.size();
    forLeavesMeeting(rect, [&](const Leaf& leaf) {
        const Box& b = leaf.box;
        // Both sides must be strictly below `least`: a long thin member, or one exactly `least`
        // wide, is still reported by position.
        if (double(b.right) - double(b.left) < least && double(b.bottom) - double(b.top) < least)
            small.push_back(QRectF(QPointF(b.left, b.top), QPointF(b.right, b.bottom)));
        else
            out.push_back(leaf.member);
    });
    std::sort(out.begin() + std::ptrdiff_t(first), out.end());
}

// Maps the boxes in place of sorting again: leaves and nodes keep their order, so the parent and
// child arithmetic still holds. Only the affine part of the map is used.
MemberBoundsIndex MemberBoundsIndex::mapped(const QTransform& map) const
{
    const auto place = [&map](const Box& b) {
        const double xs[2] = {double(b.left), double(b.right)}, ys[2] = {double(b.top), double(b.bottom)};
        double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
        // Any corner can become an extreme once turned, so all four are mapped. A quarter turn
        // (m12 = 1, m21 = -1, no shift) takes the box (0, 0)-(4, 2) to (-2, 0)-(0, 4).
        for (const double x : xs)
            for (const double y : ys) {
                const double u = map.m11() * x + map.m21() * y + map.dx();
                const double v = map.m12() * x + map.m22() * y + map.dy();
                left = std::min(left, u), right = std::max(right, u);
                top = std::min(top, v), bottom = std::max(bottom, v);
            }
        return Box {floatDown(left), floatDown(top), floatUp(right), floatUp(bottom)};
    };
    MemberBoundsIndex out;
    out.m_members = m_members;
    out.m_lastDrawn = m_lastDrawn;
    out.m_leaves.reserve(m_leaves.size());
    for (const Leaf& leaf : m_leaves)
        out.m_leaves.push_back(Leaf {place(leaf.box), leaf.member});
    out.m_levels.reserve(m_levels.size());
    for (const std::vector<Box>& level : m_levels) {
        std::vector<Box> boxes;
        boxes.reserve(level.size());
        for (const Box& box : level)
            boxes.push_back(place(box));
        out.m_levels.push_back(std::move(boxes));
    }
    return out;
}

void MemberBoundsIndex::extremeCandidates(const QTransform& map, std::vector<uint32_t>& out) const
{
    // A box's edge lies beyond its member's extreme by one float step at most: the comparisons
    // allow that step, as the map stretches it, at the largest coordinate.
    double largest = 0;
    for (const Leaf& leaf : m_leaves)
        largest = std::max({largest, std::fabs(double(leaf.box.left)), std::fabs(double(leaf.box.top)),
                            std::fabs(double(leaf.box.right)), std::fabs(double(leaf.box.bottom))});
    const double stretch
        = 1 + std::fabs(map.m11()) + std::fabs(map.m12()) + std::fabs(map.m21()) + std::fabs(map.m22());
    // With an identity map the stretch is 3, so coordinates up to 1000 give a slack of about
    // 0.0014. FLT_MIN keeps it above zero when every coordinate is 0.
    const double slack = 4 * stretch * (largest * double(FLT_EPSILON) + double(FLT_MIN));
    const size_t first = out.size();
    param::extremeCandidates(
        m_leaves.size(),
        [this](size_t i, param::ExtentBox& b) {
            const Box& box = m_leaves[i].box;
            b = param::ExtentBox {double(box.left), double(box.top), double(box.right), double(box.bottom)};
            return std::isfinite(b.minX) && std::isfinite(b.minY) && std::isfinite(b.maxX) && std::isfinite(b.maxY);
        },
        Matrix2dConcept<double>(map.m11(), map.m12(), map.m21(), map.m22(), 0, 0), slack, out);
    // Positions among the leaves to members, ascending; a leaf beyond the floats is always taken.
    for (size_t i = 0; i < m_leaves.size(); ++i) {
        // These are pushed as leaf positions, like the entries before them, because the loop below
        // turns the whole appended part into members.
        const Box& box = m_leaves[i].box;
        if (!std::isfinite(box.left) || !std::isfinite(box.top) || !std::isfinite(box.right)
            || !std::isfinite(box.bottom))
            out.push_back(uint32_t(i));
    }
    for (auto it = out.begin() + std::ptrdiff_t(first); it != out.end(); ++it)
        *it = m_leaves[*it].member;
    std::sort(out.begin() + std::ptrdiff_t(first), out.end());
}

QString MemberBoundsIndex::check(const std::vector<QRectF>& exact, const std::vector<bool>& drawn,
                                 const QPointF& offset, double slack, bool loose) const
{
    if (exact.size() != m_members || drawn.size() != m_members)
        return QStringLiteral("the index holds %1 members, the group %2").arg(m_members).arg(exact.size());
    std::vector<char> seen(m_members, 0);
    // A box edge is its rectangle's rounded outwards: beyond it by no more than one float step
    // (within the slack of the move) and never inside it; an infinite one stands for a rectangle
    // beyond the floats.
    const auto edgeOk = [&](float edge, double shift, double want, bool low) {
        if (std::isinf(edge))
            return low ? edge < 0 && want - shift <= -double(FLT_MAX) : edge > 0 && want - shift >= double(FLT_MAX);
        const double at = double(edge) + shift;
        // The spacing of floats grows with the value: near 1000 it is about 0.00006. At FLT_MAX
        // the step is infinite, so a left edge held at FLT_MAX passes however far out its
        // rectangle starts.
        const double step
            = double(std::nextafter(std::fabs(edge), std::numeric_limits<float>::infinity())) - double(std::fabs(edge));
        if (low)
            return at <= want + slack && (loose || at >= want - step - slack);
        return at >= want - slack && (loose || at <= want + step + slack);
    };
    for (size_t i = 0; i < m_leaves.size(); ++i) {
        const Leaf& leaf = m_leaves[i];
        const size_t m = leaf.member;
        if (m >= m_members)
            return QStringLiteral("leaf %1 names member %2 of %3").arg(i).arg(m).arg(m_members);
        // Zero on the first visit and counted afterwards, so a second leaf for the same member is
        // caught here; the range test above must come first, as m indexes the array.
        if (seen[m]++)
            return QStringLiteral("member %1 is in two leaves").arg(m);
        if (!drawn[m])
            return QStringLiteral("member %1 draws nothing but is indexed").arg(m);
        const QRectF r = exact[m].normalized();
        const Box& b = leaf.box;
        if (!edgeOk(b.left, offset.x(), r.left(), true) || !edgeOk(b.top, offset.y(), r.top(), true)
            || !edgeOk(b.right, offset.x(), r.right(), false) || !edgeOk(b.bottom, offset.y(), r.bottom(), false))
            return QStringLiteral("member %1: box (%2, %3)-(%4, %5) moved by (%6, %7) is not its rectangle "
                                  "(%8, %9)-(%10, %11)")
                .arg(m)
                .arg(double(b.left), 0, 'g', 17)
                .arg(double(b.top), 0, 'g', 17)
                .arg(double(b.right), 0, 'g', 17)
                .arg(double(b.bottom), 0, 'g', 17)
                .arg(offset.x(), 0, 'g', 17)
                .arg(offset.y(), 0, 'g', 17)
                .arg(r.left(), 0, 'g', 17)
                .arg(r.top(), 0, 'g', 17)
                .arg(r.right(), 0, 'g', 17)
                .arg(r.bottom(), 0, 'g', 17);
    }
    for (size_t m = 0; m < m_members; ++m)
        if (drawn[m] && !seen[m])
            return QStringLiteral("member %1 draws but is not indexed").arg(m);
    const auto holds = [](const Box& outer, const Box& inner) {
        return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right
               && outer.bottom >= inner.bottom;
    };
    if (m_leaves.empty())
        return m_levels.empty() ? QString() : QStringLiteral("nodes without leaves");
    for (size_t level = 0; level < m_levels.size(); ++level) {
        const std::vector<Box>& nodes = m_levels[level];
        const size_t below = level == 0 ? m_leaves.size() : m_levels[level - 1].size();
        // Tested before the children are compared, since nodes[i / kFanout] stays in range only
        // with this exact count.
        if (nodes.size() != (below + kFanout - 1) / kFanout)
            return QStringLiteral("level %1 has %2 nodes for %3 below").arg(level).arg(nodes.size()).arg(below);
        for (size_t i = 0; i < below; ++i) {
            const Box& child = level == 0 ? m_leaves[i].box : m_levels[level - 1][i];
            if (!holds(nodes[i / kFanout], child))
                return QStringLiteral("node %1 of level %2 does not hold its child %3")
                    .arg(i / kFanout)
                    .arg(level)
                    .arg(i);
        }
    }
    if (m_levels.back().size() != 1)
        return QStringLiteral("no single root");
    return QString();
}

size_t MemberBoundsIndex::bytes() const
{
    // Capacity rather than size, as that is what the vectors have allocated.
    size_t total = m_leaves.capacity() * sizeof(Leaf);
    for (const std::vector<Box>& level : m_levels)
        total += level.capacity() * sizeof(Box);
    return total;
}
