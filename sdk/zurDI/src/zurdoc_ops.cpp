// The document operations on outlines: fills, booleans, arrays, Bézier conversion, dashes, cuts at
// crossings, joined ends and sorting.

#include "zurDI/ZurDoc.h"

#include "shape/ArrayLayout.h"
#include "shape/Entities.h"
#include "shape/GroupEntity.h"
#include "shape/PathOps.h"
#include "shape/ShapeConvert.h"
#include "shape/TextEntity.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Upper limit for array placements, tested before the transforms are built.
constexpr size_t kMaxArrayCopies = 1000000;

using DocPaths = std::vector<PathOps::Polyline>;

// A shape that is not a group, reached from a listed shape through group members.
struct Leaf {
    ShapePtr shape;
    size_t top = 0; // the listed shape it belongs to
    std::vector<size_t> route; // member positions from that shape down; empty for the shape itself
    Matrix2d parentToDoc; // coordinates of the group holding it to the document
};

// Walks depth first in member order. The route is pushed before and popped after each descent, so
// it is unchanged on return. For a listed group holding a rectangle and a group with one circle,
// the rectangle gets route {0} and the circle {1, 0}. An empty group yields no leaf.
void collectLeaves(const ShapePtr& s, size_t top, std::vector<size_t>& route, const Matrix2d& parentToDoc,
                   std::vector<Leaf>& out)
{
    if (s->type() == kShapeGroup) {
        // A member's point passes through its own group's matrix first and then through those of
        // the outer groups.
        const Matrix2d inner = s->getMatrix() * parentToDoc;
        const ShapeList members = s->getSubShapeList();
        for (size_t i = 0; i < members.size(); ++i) {
            route.push_back(i);
            collectLeaves(members[i], top, route, inner, out);
            route.pop_back();
        }
        return;
    }
    out.push_back({s, top, route, parentToDoc});
}

// A leaf's index in this result is the key that the callers' change maps use, so the same vector
// must go on to replaceLeaves.
std::vector<Leaf> leavesOf(const ShapeList& tops)
{
    std::vector<Leaf> leaves;
    std::vector<size_t> route;
    for (size_t t = 0; t < tops.size(); ++t)
        collectLeaves(tops[t], t, route, Matrix2d(), leaves);
    return leaves;
}

// The marked outline paths of a leaf in document millimetres.
DocPaths docOutline(const Leaf& leaf)
{
    DocPaths out;
    for (const PathF2d& p : leaf.shape->getOutlinePaths()) {
        PathOps::Polyline q;
        q.reserve(p.points.size());
        // The mapping lets lengths, gaps and crossings be measured in one coordinate system,
        // whatever groups the leaves sit in.
        for (const PointF2d& pt : p.points)
            q.push_back(leaf.parentToDoc.map(pt));
        out.push_back(std::move(q));
    }
    return out;
}

} // namespace

// Steps shared by the operations that need the document's own edit calls.
struct ZurDoc::Ops {
    // Replaces leaves (a null replacement removes the leaf): listed shapes in place, members
    // inside a copy of their group that then becomes the live group's content.
    static void replaceLeaves(ZurDoc& doc, const ShapeList& tops, const std::vector<Leaf>& leaves,
                              const std::map<size_t, ShapePtr>& changes)
    {
        // Gathers the changes by listed shape, so that a group with several changed members is
        // cloned and edited once. The stored pointers refer into leaves, which must not change
        // meanwhile.
        std::map<size_t, std::vector<std::pair<const Leaf*, ShapePtr>>> byTop;
        for (const auto& [index, replacement] : changes)
            byTop[leaves[index].top].emplace_back(&leaves[index], replacement);

        std::unordered_map<const ShapeEntity*, ShapePtr> replacedTops; // null: removed
        for (const auto& [top, list] : byTop) {
            const ShapePtr& live = tops[top];
            // An empty route means that the listed shape is itself the leaf; it is swapped in the
            // document list further down.
            if (list.size() == 1 && list.front().first->route.empty()) {
                replacedTops[live.get()] = list.front().second;
                continue;
            }
            // Members: find every parent in a copy first, then change each parent once.
            const ShapePtr copy = live->clone(true);
            std::map<GroupEntity*, std::map<size_t, ShapePtr>> perParent;
            for (const auto& [leaf, replacement] : list) {
                ShapePtr parent = copy;
                // Stops one step before the end of the route, because its last number is the
                // position within the parent. Route {1, 0} descends to member 1 and notes a change
                // at position 0 there.
                for (size_t k = 0; k + 1 < leaf->route.size(); ++k)
                    parent = parent->getSubShapeList()[leaf->route[k]];
                perParent[static_cast<GroupEntity*>(parent.get())][leaf->route.back()] = replacement;
            }
            for (auto& [parent, places] : perParent) {
                // The noted positions count the members as they stood before the change.
                // Rebuilding the list in one pass keeps them valid, while removing members one by
                // one would shift the later ones.
                const ShapeList members = parent->getSubShapeList();
                ShapeList next;
                for (size_t i = 0; i < members.size(); ++i) {
                    const auto it = places.find(i);
                    if (it == places.end())
                        next.push_back(members[i]);
                    else if (it->second)
                        next.push_back(it->second);
                }
                parent->changeSubShapeList(next);
            }
            // The document's own edit: the live group takes the copy's content and keeps its address.
            doc.editShape({live}, copy);
        }

        if (!replacedTops.empty()) {
            ShapeList gone;
            std::vector<std::pair<size_t, ShapePtr>> placed;
            // Counts positions in the list as it will be afterwards. With A, B, C where A is
            // removed and B replaced, A leaves the counter at 0, B's replacement gets 0 and C
            // stands at 1.
            size_t pos = 0;
            for (const ShapePtr& s : doc.getShapeList()) {
                const auto it = replacedTops.find(s.get());
                if (it == replacedTops.end()) {
                    ++pos;
                    continue;
                }
                gone.push_back(s);
                if (it->second)
                    placed.emplace_back(pos++, it->second);
            }
            // Removal comes first, since the positions in placed assume that the old shapes are
            // gone.
            doc.removeDocumentShapes(gone);
            if (!placed.empty())
                doc.insertShapesAt(placed);
            doc.announceStructure();
        }
    }

    // The listed shapes of the document in document order.
    static ShapeList inDocumentOrder(const ZurDoc& doc, const ShapeList& shapes)
    {
        ShapeList mine = doc.documentShapes(shapes);
        std::sort(mine.begin(), mine.end(), [&](const ShapePtr& a, const ShapePtr& b) {
            return doc.indexOfShape(a.get()) < doc.indexOfShape(b.get());
        });
        return mine;
    }
};

// ---------------------------------------------------------------------------------------------
// Fill

SdkError ZurDoc::fillShape(const ShapeList& shapes, const FillParam& fill, bool combine)
{
    EditScope scope(*this, "Fill");
    const ShapeList mine = Ops::inDocumentOrder(*this, shapes);
    if (mine.empty())
        return kErrNotFound;
    // Shapes that cannot be filled are passed over; the call fails when none of the listed ones
    // can.
    ShapeList fillable;
    for (const ShapePtr& s : mine)
        if (s->supportFill())
            fillable.push_back(s);
    if (fillable.empty())
        return kErrIllegalShapeType;

    // A single fillable shape has nothing to combine with and takes the per-shape path below.
    if (combine && fillable.size() >= 2) {
        // One hatch over the union: the members' own layers would mark the same area again.
        for (const ShapePtr& s : fillable) {
            if (!s->getFillParam().isFillEnabled())
                continue;
            FillParam own = s->getFillParam();
            for (FillLayerParam& l : own.layers)
                l.enable = false;
            // The snapshot has to be taken before the change, as it is the state recorded for
            // undo.
            Snapshot before = snapshotOf(*s);
            s->changeFillParam(own);
            recordContentChange(s, std::move(before));
        }
        ShapePtr group;
        if (const SdkError e = createShapeGroup(fillable, group))
            return e;
        group->changeFillParam(fill); // the group is new in this step: undo removes it whole
        return kErrSuccess;
    }

    ShapeList changed;
    for (const ShapePtr& s : fillable) {
        // A shape that already has this fill gets neither an undo record nor a place in the
        // announcement.
        if (s->getFillParam() == fill)
            continue;
        Snapshot before = snapshotOf(*s);
        s->changeFillParam(fill);
        recordContentChange(s, std::move(before));
        changed.push_back(s);
    }
    announceShapes(changed);
    return kErrSuccess;
}

// ---------------------------------------------------------------------------------------------
// Boolean styling

SdkError ZurDoc::styling(ShapePtr a, ShapePtr b, ClipType type, bool keepA, bool keepB, ShapeList& out)
{
    EditScope scope(*this, "Styling");
    out.clear();
    // The range test relies on the clip types being numbered without interruption from
    // kClipIntersect to kClipExcludeIntersection.
    if (!a || !b || a == b || type < kClipIntersect || type > kClipExcludeIntersection)
        return kErrIllegalParam;
    const int64_t indexA = indexOfShape(a.get());
    if (indexA < 0 || indexOfShape(b.get()) < 0)
        return kErrNotFound;
    const PathOps::Rings ra = a->getFillRegion(), rb = b->getFillRegion();
    // Both operands must enclose an area, so a shape without a fill region is refused here.
    if (PathOps::area(ra) <= 0.0 || PathOps::area(rb) <= 0.0)
        return kErrIllegalShape;
    PathOps::Rings result;
    if (const SdkError e = PathOps::clip(ra, rb, type, result))
        return e;
    // Intersecting two shapes that lie apart ends here, before anything has been removed from the
    // document.
    if (result.empty())
        return kErrNoValidShape;

    // The regions are used as document coordinates, hence the identity matrix; a serves as the
    // model shape and also supplies the fill.
    auto made = ShapeConvert::polylineFromPaths(result, Matrix2d(), *a);
    made->changeFillParam(a->getFillParam());
    ShapeList gone;
    if (!keepA)
        gone.push_back(a);
    if (!keepB)
        gone.push_back(b);
    // The result takes a's place, lowered by one for each removed shape beneath it. With a at 5
    // and b at 2, both removed, b lowers it to 4 while a itself does not count. If a is kept, the
    // result lands directly below it. The indices must be read before the removal.
    size_t at = static_cast<size_t>(indexA);
    for (const ShapePtr& g : gone)
        if (indexOfShape(g.get()) < indexA)
            --at;
    removeDocumentShapes(gone);
    insertShapesAt({{at, made}});
    announceStructure();
    out.push_back(made);
    return kErrSuccess;
}

// ---------------------------------------------------------------------------------------------
// Arrays

SdkError ZurDoc::arrayShape(ShapeList& shapes, const ArrayParam& param, bool inner)
{
    EditScope scope(*this, "Array");
    const ShapeList mine = Ops::inDocumentOrder(*this, shapes);
    if (mine.empty())
        return kErrNotFound;

    // An inner array is a parameter stored in each shape; otherwise the copies become document
    // shapes of their own.
    if (inner) {
        if (param.enable && arrayPlacementCount(param) > double(kMaxArrayCopies))
            return kErrOutOfRange;
        ShapeList changed;
        for (const ShapePtr& s : mine) {
            // Skipping shapes whose parameter is already equal avoids empty undo records.
            if (!s->isRealShape() || s->getArrayParam() == param)
                continue;
            Snapshot before = snapshotOf(*s);
            s->changeArrayParam(param);
            recordContentChange(s, std::move(before));
            changed.push_back(s);
        }
        announceShapes(changed);
        return kErrSuccess;
    }

    if (!param.enable)
        return kErrSuccess;
    // The count includes the original, hence the minus one: 101 placements of 5 shapes make 500
    // copies. Working in double keeps a huge product from wrapping round and slipping under the
    // limit.
    if ((arrayPlacementCount(param) - 1.0) * double(mine.size()) > double(kMaxArrayCopies))
        return kErrOutOfRange;
    // The layout uses the range of the whole selection, so the shapes repeat as one block and keep
    // their distances to each other.
    const std::vector<Matrix2d> placements = arrayTransforms(param, mine.getRange());
    if (placements.size() < 2)
        return kErrSuccess;

    ShapeList copies;
    copies.reserve((placements.size() - 1) * mine.size());
    // Starts at 1 because placement 0 stands for the originals, which stay where they are.
    for (size_t k = 1; k < placements.size(); ++k)
        for (const ShapePtr& s : mine) {
            ShapePtr c = s->clone(false);
            c->setSelected(false);
            // The copies are still local here, so a failed transform leaves the document's list as
            // it was.
            if (c->transform(placements[k]) != kErrSuccess)
                return kErrOutOfRange;
            copies.push_back(std::move(c));
        }
    if (const SdkError err = picturesFit(copies))
        return err;
    std::vector<std::pair<size_t, ShapePtr>> placed;
    placed.reserve(copies.size());
    // Positions continue from the present end of the list, which puts the copies after the
    // existing shapes, one whole block after another.
    const size_t count = getShapeList().size();
    for (size_t i = 0; i < copies.size(); ++i)
        placed.emplace_back(count + i, copies[i]);
    insertShapesAt(placed);
    announceStructure();
    // The list is also an output: the originals in document order, followed by the copies.
    shapes = mine;
    shapes.appendShapes(copies);
    return kErrSuccess;
}

// ---------------------------------------------------------------------------------------------
// Path conversions

SdkError ZurDoc::toBezier(const ShapeList& shapes)
{
    EditScope scope(*this, "Convert to Bezier");
    const ShapeList tops = Ops::inDocumentOrder(*this, shapes);
    if (tops.empty())
        return kErrNotFound;
    const std::vector<Leaf> leaves = leavesOf(tops);
    std::map<size_t, ShapePtr> changes;
    // A null conversion leaves the leaf out of the changes, so it stays as it is.
    for (size_t i = 0; i < leaves.size(); ++i)
        if (ShapePtr b = ShapeConvert::toBezier(*leaves[i].shape))
            changes[i] = std::move(b);
    if (!changes.empty())
        Ops::replaceLeaves(*this, tops, leaves, changes);
    return kErrSuccess;
}

SdkError ZurDoc::splitText(const ShapeList& shapes)
{
    EditScope scope(*this, "Split text");
    const ShapeList tops = Ops::inDocumentOrder(*this, shapes);
    if (tops.empty())
        return kErrNotFound;
    std::unordered_map<const ShapeEntity*, ShapeList> split;
    ShapeList texts;
    for (const ShapePtr& s : tops) {
        // Looks at the listed shapes themselves; a text inside a listed group is not split.
        const auto* text = dynamic_cast<const TextEntity*>(s.get());
        if (!text)
            continue;
        ShapeList pieces = text->splitCharacters();
        // A text that yields no pieces stays in the document instead of vanishing.
        if (pieces.empty())
            continue;
        split.emplace(s.get(), std::move(pieces));
        texts.push_back(s);
    }
    if (texts.empty())
        return kErrIllegalShapeType;
    // Each text's characters take its place in the order, first character lowest.
    std::vector<std::pair<size_t, ShapePtr>> placed;
    // Counts places in the finished list. For a rectangle, a text of three pieces and a circle,
    // the rectangle takes 0, the pieces 1 to 3, and the circle ends up at 4.
    size_t index = 0;
    for (const ShapePtr& s : getShapeList()) {
        const auto it = split.find(s.get());
        if (it == split.end()) {
            ++index;
            continue;
        }
        for (const ShapePtr& piece : it->second)
            placed.emplace_back(index++, piece);
    }
    removeDocumentShapes(texts);
    insertShapesAt(placed);
    announceStructure();
    return kErrSuccess;
}

SdkError ZurDoc::toDotted(const ShapeList& shapes, float line, float gap)
{
    EditScope scope(*this, "Dashed line");
    // A gap of zero is accepted, but the line length must be above zero; the explicit finite tests
    // also turn away NaN.
    if (!std::isfinite(line) || !std::isfinite(gap) || !(line > 0.0f) || gap < 0.0f)
        return kErrIllegalParam;
    const ShapeList tops = Ops::inDocumentOrder(*this, shapes);
    if (tops.empty())
        return kErrNotFound;
    const std::vector<Leaf> leaves = leavesOf(tops);
    std::map<size_t, ShapePtr> changes;
    for (size_t i = 0; i < leaves.size(); ++i) {
        DocPaths dashes;
        // The paths are already in document millimetres, so a scaled group does not stretch the
        // dashes of its members.
        for (const PathOps::Polyline& p : docOutline(leaves[i])) {
            DocPaths part;
            // An error leaves before any replacement is made, even if earlier leaves were already
            // dashed.
            if (const SdkError e = PathOps::dash(p, line, gap, part))
                return e;
            dashes.insert(dashes.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
        }
        // The leaf's parentToDoc goes along because the dashes are in document coordinates while
        // the new shape will live inside the leaf's parent.
        if (!dashes.empty())
            changes[i] = ShapeConvert::polylineFromPaths(dashes, leaves[i].parentToDoc, *leaves[i].shape);
    }
    if (!changes.empty())
        Ops::replaceLeaves(*this, tops, leaves, changes);
    return kErrSuccess;
}

SdkError ZurDoc::removeCross(const ShapeList& shapes, float gap)
{
    EditScope scope(*this, "Remove crossings");
    if (!std::isfinite(gap) || !(gap > 0.0f))
        return kErrIllegalParam;
    const ShapeList tops = Ops::inDocumentOrder(*this, shapes);
    if (tops.empty())
        return kErrNotFound;
    const std::vector<Leaf> leaves = leavesOf(tops);
    // Paths in drawing order, so that "later" means higher in the drawing.
    DocPaths all;
    // Runs parallel to all: entry k names the leaf that path k came from, which is needed to hand
    // the pieces back.
    std::vector<size_t> leafOf;
    for (size_t i = 0; i < leaves.size(); ++i)
        for (PathOps::Polyline& p : docOutline(leaves[i])) {
            all.push_back(std::move(p));
            leafOf.push_back(i);
        }
    std::vector<std::vector<PathOps::Polyline>> pieces;
    if (const SdkError e = PathOps::cutCrossings(all, gap, pieces))
        return e;

    std::map<size_t, DocPaths> kept;
    std::unordered_set<size_t> cut;
    for (size_t k = 0; k < all.size(); ++k) {
        // A path counts as untouched when it comes back as one piece equal to itself. Leaves with
        // nothing but untouched paths are not rebuilt and so keep their original shape type.
        if (pieces[k].size() != 1 || pieces[k].front() != all[k])
            cut.insert(leafOf[k]);
        // Untouched paths are collected too, because a replacement must hold the whole leaf: with
        // two paths, one of them cut into three, it gets four.
        DocPaths& mine = kept[leafOf[k]];
        mine.insert(mine.end(), pieces[k].begin(), pieces[k].end());
    }
    std::map<size_t, ShapePtr> changes;
    for (size_t i : cut)
        changes[i] = ShapeConvert::polylineFromPaths(kept[i], leaves[i].parentToDoc, *leaves[i].shape);
    if (!changes.empty())
        Ops::replaceLeaves(*this, tops, leaves, changes);
    return kErrSuccess;
}

SdkError ZurDoc::autoConnect(const ShapeList& shapes, float gap)
{
    EditScope scope(*this, "Auto connect");
    if (!std::isfinite(gap) || !(gap > 0.0f))
        return kErrIllegalParam;
    const ShapeList tops = Ops::inDocumentOrder(*this, shapes);
    if (tops.empty())
        return kErrNotFound;
    const std::vector<Leaf> leaves = leavesOf(tops);
    DocPaths all;
    std::vector<size_t> leafOf;
    // Keeps a copy of each leaf's paths, since the originals are moved into all, for the
    // comparison after joining.
    std::vector<DocPaths> before(leaves.size());
    for (size_t i = 0; i < leaves.size(); ++i)
        for (PathOps::Polyline& p : docOutline(leaves[i])) {
            before[i].push_back(p);
            all.push_back(std::move(p));
            leafOf.push_back(i);
        }
    DocPaths joined;
    std::vector<size_t> owner;
    if (const SdkError e = PathOps::connectEnds(all, gap, joined, owner))
        return e;

    std::vector<DocPaths> after(leaves.size());
    // owner[k] is an index into all, and leafOf turns it into a leaf. If paths of leaves 0 and 1
    // join under owner 0, leaf 0 receives the joined path and leaf 1 receives nothing.
    for (size_t k = 0; k < joined.size(); ++k)
        after[leafOf[owner[k]]].push_back(std::move(joined[k]));
    std::map<size_t, ShapePtr> changes;
    for (size_t i = 0; i < leaves.size(); ++i) {
        // Also covers leaves that had no outline to begin with: both lists are empty, so such a
        // leaf is not removed.
        if (after[i] == before[i])
            continue;
        // A leaf whose paths have all gone to other leaves is removed through the null
        // replacement.
        changes[i] = after[i].empty()
                         ? ShapePtr()
                         : ShapeConvert::polylineFromPaths(after[i], leaves[i].parentToDoc, *leaves[i].shape);
    }
    if (!changes.empty())
        Ops::replaceLeaves(*this, tops, leaves, changes);
    return kErrSuccess;
}

SdkError ZurDoc::sortShape(const ShapeList& shapes, float a, float b)
{
    EditScope scope(*this, "Sort");
    if (!std::isfinite(a) || !std::isfinite(b))
        return kErrIllegalParam;
    const ShapeList mine = Ops::inDocumentOrder(*this, shapes);
    if (mine.empty())
        return kErrNotFound;
    std::vector<std::pair<double, ShapePtr>> keyed;
    keyed.reserve(mine.size());
    for (const ShapePtr& s : mine) {
        const PointF2d c = s->getAnchorPoint();
        // The key is the anchor's weighted sum, sorted ascending. With a = 1 and b = 0 the order
        // runs by rising x; with a = 1 and b = 10 the point (3, 2) gets 23.
        keyed.emplace_back(double(a) * c.x() + double(b) * c.y(), s);
    }
    // A stable sort leaves shapes with equal keys in document order, so sorting again with the
    // same values moves nothing.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });

    // The sorted shapes take the places the listed ones held.
    std::unordered_set<const ShapeEntity*> listed;
    for (const ShapePtr& s : mine)
        listed.insert(s.get());
    ShapeList order = getShapeList();
    size_t next = 0;
    bool moved = false;
    // Unlisted shapes keep their places. In P, X, Q with P and Q listed under keys 5 and 2, the
    // result is Q, X, P.
    for (ShapePtr& s : order)
        if (listed.count(s.get())) {
            // Compares before the slot is overwritten; next advances afterwards, so both lines use
            // the same entry.
            moved = moved || s != keyed[next].second;
            s = keyed[next++].second;
        }
    // An order that is already right returns without setting the list.
    if (!moved)
        return kErrSuccess;
    return setShapeList(order);
}
