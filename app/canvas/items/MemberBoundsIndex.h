#pragma once

// The rectangles of a group's members, kept by the group's canvas object so that a look at a
// point or a rectangle (a hover, a click, a partial repaint) visits only the members whose
// rectangle meets it instead of making the paths of all of them. A packed R-tree built once per
// rebuild: the members sorted into vertical slabs by centre, each slab by height (sort-tile-
// recursive), leaves of kFanout members, every level above packing kFanout nodes of the one below.
// Boxes are floats rounded outwards: a member's box always holds its rectangle, at 20 bytes a
// member.

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <cstddef>
#include <cstdint>
#include <vector>

class MemberBoundsIndex {
public:
    static constexpr size_t kFanout = 16;

    // ---- Building: every member in order, then finish() ----
    void clear();
    void reserve(size_t members);
    // The next member's rectangle; `drawn` false for a member that draws nothing (never found).
    void add(const QRectF& rect, bool drawn);
    void finish();

    // Members added, drawn or not.
    size_t memberCount() const { return m_members; }
    // The last member that draws something; false when none does.
    bool lastDrawn(uint32_t* at) const
    {
        *at = m_lastDrawn;
        return !m_leaves.empty();
    }
    size_t drawnCount() const { return m_leaves.size(); }
    // Appends the positions of the members whose box meets `rect` (edges included), ascending.
    void membersMeeting(const QRectF& rect, std::vector<uint32_t>& out) const;
    // The same, but the members whose box is narrower and lower than `least` go to `small` as
    // their boxes (in no set order) instead of to `out`.
    void membersMeeting(const QRectF& rect, double least, std::vector<uint32_t>& out, std::vector<QRectF>& small) const;
    // The boxes of the finest level of the tree (the members' own boxes first) that has no more
    // than `most` of them: where the members lie, in at most `most` rectangles that hold them
    // all. Nothing when even the root's level has more (`most` 0) or no member draws.
    void coarseBoxes(size_t most, std::vector<QRectF>& out) const;
    // The index of the same members once their points are mapped by `map`: each box the one
    // holding its mapped corners, rounded outwards, in the same tree (a node's mapped box still
    // holds its children's). A scaled or mirrored member's box is its rectangle, rounded; a
    // turned or sheared one's holds it with room to spare.
    MemberBoundsIndex mapped(const QTransform& map) const;
    // Appends, ascending, the members whose points mapped by `map` may hold the least or greatest
    // x or y of all members' mapped points, told from the boxes alone (which are each member's
    // rectangle rounded outwards: an index as measured, not a mapped one).
    void extremeCandidates(const QTransform& map, std::vector<uint32_t>& out) const;
    // Whether the index is the one the rectangles `exact` (every member's, in order; `drawn` says
    // which draw) give, once moved by `offset` within `slack`: each drawn member in one leaf whose
    // box holds its rectangle and is that rectangle rounded outwards (`loose`: merely holds it),
    // no other member, and every node's box holding its children's. An empty string when it is,
    // else the first disagreement.
    QString check(const std::vector<QRectF>& exact, const std::vector<bool>& drawn, const QPointF& offset, double slack,
                  bool loose = false) const;
    // The memory the index holds.
    size_t bytes() const;

private:
    struct Box {
        float left, top, right, bottom;
    };
    struct Leaf {
        Box box;
        uint32_t member;
    };
    static Box outwards(const QRectF& rect);
    // Calls f(leaf) for every leaf whose box meets `rect`.
    template <class F> void forLeavesMeeting(const QRectF& rect, const F& f) const;
    static bool meets(const Box& box, const QRectF& rect)
    {
        return box.left <= rect.right() && rect.left() <= box.right && box.top <= rect.bottom()
               && rect.top() <= box.bottom;
    }

    std::vector<Leaf> m_leaves; // in the tree's order
    // Level 0: a box for each run of kFanout leaves; each level above one for each run of kFanout
    // boxes of the one below; the last level is the root's.
    std::vector<std::vector<Box>> m_levels;
    size_t m_members = 0;
    uint32_t m_lastDrawn = 0;
};
