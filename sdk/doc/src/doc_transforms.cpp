// The geometric edits of a document: each changes the listed shapes in place, records what it
// changed and announces them. Moves, rotations, scales, shears, mirrors and alignments change
// nothing but the matrices: their steps keep the old matrices and the matrix applied, not copies
// of the shapes.

#include "doc_impl.h"

#include "shape/Entities.h"
#include "shape/GroupEntity.h"
#include "shape/ShapeConvert.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

bool isFinite(double v)
{
    return std::isfinite(v);
}

bool isFinite(const PointF2d& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

constexpr double kMaxShearAngle = 89.9;

} // namespace

// The placement changes (the one form of changeEach): `applied` holds one matrix for all the
// shapes or one per shape, applied after each shape's own. When one shape refuses its new
// matrix, those changed before it get their old ones back and nothing is recorded. The list is
// read only: the record and the notice take their own lists in the same pass as the change,
// while each shape is at hand.
template <>
SdkError DocEntity::changeEach<std::vector<Matrix2d>>(const ShapeList& shapes, const std::vector<Matrix2d>& applied)
{
    if (applied.empty() || (applied.size() != 1 && applied.size() != shapes.size()))
        return kErrIllegalParam;
    const bool one = applied.size() == 1;
    // One matrix for all is checked once, as transform would for each shape; each product is
    // still checked by changeMatrix, as transform has it checked.
    if (one && !ShapeEntity::acceptsTransform(applied.front()))
        return kErrIllegalParam;
    sdk::detail::DocRecord r;
    r.kind = sdk::detail::DocRecord::Matrix;
    if (one)
        r.applied = applied.front();
    else
        r.appliedEach = applied;
    r.shapes.reserve(shapes.size());
    r.offsets.reserve(shapes.size());
    ShapeList notice;
    notice.reserve(shapes.size());
    // A matrix changes a shape's own stamp alone, never its user data or members: the kept
    // revision moves by as much, without the user data read again.
    const auto keepRevision = [this](const ShapeEntity* s, uint64_t ownBefore, size_t& next) {
        if (uint64_t* kept = d->keptOf(s, next))
            *kept += s->ownRevision() - ownBefore;
    };
    size_t next = 0;
    for (size_t i = 0; i < shapes.size(); ++i) {
        if (i + sdk::detail::kPrefetchAhead < shapes.size())
            sdk::detail::prefetchPlacement(*shapes[i + sdk::detail::kPrefetchAhead]);
        const ShapePtr& s = shapes[i];
        const Matrix2d before = s->getMatrix();
        const uint64_t own = s->ownRevision();
        const SdkError err = one ? s->changeMatrix(before * r.applied) : s->transform(r.appliedEach[i]);
        if (err != kErrSuccess) {
            // Their old matrices back, counted like the change: the document is as it was.
            size_t back = 0;
            for (size_t k = 0; k < r.shapes.size(); ++k) {
                const uint64_t changed = r.shapes[k]->ownRevision();
                r.shapes[k]->changeMatrix(r.matrixBefore(k));
                keepRevision(r.shapes[k].get(), changed, back);
            }
            return err;
        }
        r.shapes.push_back(s);
        r.keepMatrix(before);
        notice.push_back(s);
        keepRevision(s.get(), own, next);
    }
    addRecord(std::move(r));
    announceDocumentShapes(std::move(notice));
    return kErrSuccess;
}

namespace {

// The matrix a shape's own transform applies after its matrix, taken from a probe placed at the
// identity, so that the document's edits give the very numbers of the shape's calls.
SdkError appliedMatrix(const std::function<SdkError(ShapeEntity&)>& transform, std::vector<Matrix2d>& out)
{
    PointEntity probe;
    if (const SdkError err = transform(probe))
        return err;
    out.assign(1, probe.getMatrix());
    return kErrSuccess;
}

} // namespace

SdkError DocEntity::translate(const ShapeList& shapes, double dx, double dy)
{
    EditScope scope(*this, "Move");
    if (!isFinite(dx) || !isFinite(dy))
        return kErrIllegalParam;
    ShapeList store;
    const ShapeList& mine = documentShapes(shapes, store);
    if (mine.empty())
        return kErrNotFound;
    return changeEach(mine, std::vector<Matrix2d> {Matrix2d::fromTranslate(dx, dy)});
}

SdkError DocEntity::translateTo(const ShapeList& shapes, double x, double y)
{
    EditScope scope(*this, "Move");
    if (!isFinite(x) || !isFinite(y))
        return kErrIllegalParam;
    ShapeList store;
    const ShapeList& mine = documentShapes(shapes, store);
    if (mine.empty())
        return kErrNotFound;
    const Rect2dConcept range = mine.getRange();
    if (!range.isValid())
        return kErrNoValidShape;
    const PointF2d c = range.center();
    return translate(mine, x - c.x(), y - c.y());
}

SdkError DocEntity::scale(const ShapeList& shapes, double sx, double sy, const PointF2d& centre)
{
    EditScope scope(*this, "Scale");
    if (!isFinite(sx) || !isFinite(sy) || sx == 0.0 || sy == 0.0 || !isFinite(centre))
        return kErrIllegalParam;
    ShapeList store;
    const ShapeList& mine = documentShapes(shapes, store);
    if (mine.empty())
        return kErrNotFound;
    std::vector<Matrix2d> applied;
    if (const SdkError err = appliedMatrix([&](ShapeEntity& s) { return s.scaleEx(sx, sy, centre); }, applied))
        return err;
    return changeEach(mine, applied);
}

SdkError DocEntity::scale(const ShapeList& shapes, double sx, double sy)
{
    EditScope scope(*this, "Scale");
    ShapeList store;
    const ShapeList& mine = documentShapes(shapes, store);
    if (mine.empty())
        return kErrNotFound;
    const Rect2dConcept range = mine.getRange();
    if (!range.isValid())
        return kErrNoValidShape;
    return scale(mine, sx, sy, range.center());
}

SdkError DocEntity::rotate(const ShapeList& shapes, double degrees, const PointF2d& centre)
{
    EditScope scope(*this, "Rotate");
    if (!isFinite(degrees) || !isFinite(centre))
        return kErrIllegalParam;
    ShapeList store;
    const ShapeList& mine = documentShapes(shapes, store);
    if (mine.empty())
        return kErrNotFound;
    std::vector<Matrix2d> applied;
    if (const SdkError err = appliedMatrix([&](ShapeEntity& s) { return s.rotate(degrees, centre); }, applied))
        return err;
    return changeEach(mine, applied);
}

SdkError DocEntity::rotate(const ShapeList& shapes, double degrees)
{
    EditScope scope(*this, "Rotate");
    ShapeList store;
    const ShapeList& mine = documentShapes(shapes, store);
    if (mine.empty())
        return kErrNotFound;
    const Rect2dConcept range = mine.getRange();
    if (!range.isValid())
        return kErrNoValidShape;
    return rotate(mine, degrees, range.center());
}

SdkError DocEntity::shear(const ShapeList& shapes, double angleX, double angleY, const PointF2d& centre)
{
    EditScope scope(*this, "Shear");
    if (!isFinite(angleX) || !isFinite(angleY) || !isFinite(centre) || std::fabs(angleX) >= kMaxShearAngle
        || std::fabs(angleY) >= kMaxShearAngle)
        return kErrIllegalParam;
    ShapeList store;
    const ShapeList& mine = documentShapes(shapes, store);
    if (mine.empty())
        return kErrNotFound;
    const double tx = std::tan(angleX * kGeomPi / 180.0), ty = std::tan(angleY * kGeomPi / 180.0);
    std::vector<Matrix2d> applied;
    if (const SdkError err = appliedMatrix([&](ShapeEntity& s) { return s.shearEx(tx, ty, centre); }, applied))
        return err;
    return changeEach(mine, applied);
}

SdkError DocEntity::mirror(const ShapeList& shapes, bool flipY, bool flipX)
{
    EditScope scope(*this, "Mirror");
    ShapeList store;
    const ShapeList& mine = documentShapes(shapes, store);
    if (mine.empty())
        return kErrNotFound;
    if (!flipY && !flipX)
        return kErrSuccess;
    const Rect2dConcept range = mine.getRange();
    if (!range.isValid())
        return kErrNoValidShape;
    const PointF2d c = range.center();
    std::vector<Matrix2d> applied;
    if (const SdkError err = appliedMatrix([&](ShapeEntity& s) { return s.mirror(flipY, flipX, c); }, applied))
        return err;
    return changeEach(mine, applied);
}

SdkError DocEntity::alignShape(const ShapeList& shapes, ShapeAlignType alignType)
{
    EditScope scope(*this, "Align");
    if (alignType > kAlignCenter)
        return kErrIllegalParam;
    ShapeList store;
    const ShapeList& mine = documentShapes(shapes, store);
    if (mine.empty())
        return kErrNotFound;

    // Shapes without a range (nothing to see) stay where they are.
    ShapeList placed;
    std::vector<Rect2dConcept> ranges;
    for (const ShapePtr& s : mine) {
        const Rect2dConcept r = s->getRange();
        if (r.isValid()) {
            placed.push_back(s);
            ranges.push_back(r);
        }
    }
    if (placed.empty())
        return kErrNoValidShape;
    Rect2dConcept ref;
    for (const Rect2dConcept& r : ranges)
        ref = ref.united(r);

    std::vector<PointF2d> delta(placed.size(), PointF2d(0.0, 0.0));
    const bool distribute = alignType == kDistributeHorizontal || alignType == kDistributeVertical;
    if (!distribute) {
        for (size_t i = 0; i < placed.size(); ++i) {
            const Rect2dConcept& r = ranges[i];
            double dx = 0.0, dy = 0.0;
            switch (alignType) {
            case kAlignTop:
                dy = ref.top() - r.top();
                break;
            case kAlignBottom:
                dy = ref.bottom() - r.bottom();
                break;
            case kAlignLeft:
                dx = ref.left() - r.left();
                break;
            case kAlignRight:
                dx = ref.right() - r.right();
                break;
            case kAlignHorizontal:
                dy = ref.center().y() - r.center().y();
                break;
            case kAlignVertical:
                dx = ref.center().x() - r.center().x();
                break;
            case kAlignCenter:
                dx = ref.center().x() - r.center().x();
                dy = ref.center().y() - r.center().y();
                break;
            default:
                break;
            }
            delta[i] = PointF2d(dx, dy);
        }
    } else if (placed.size() > 2) {
        // Equal gaps between neighbours, ordered by their centres; the outer two stay.
        const bool horizontal = alignType == kDistributeHorizontal;
        auto lo = [&](size_t i) { return horizontal ? ranges[i].left() : ranges[i].bottom(); };
        auto extent = [&](size_t i) { return horizontal ? ranges[i].width() : ranges[i].height(); };
        auto mid = [&](size_t i) { return horizontal ? ranges[i].center().x() : ranges[i].center().y(); };
        std::vector<size_t> order(placed.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return mid(a) < mid(b); });
        const size_t first = order.front(), last = order.back();
        double inner = 0.0;
        for (size_t k = 1; k + 1 < order.size(); ++k)
            inner += extent(order[k]);
        const double span = lo(last) - (lo(first) + extent(first));
        const double gap = (span - inner) / static_cast<double>(order.size() - 1);
        double cursor = lo(first) + extent(first) + gap;
        for (size_t k = 1; k + 1 < order.size(); ++k) {
            const size_t i = order[k];
            const double move = cursor - lo(i);
            delta[i] = horizontal ? PointF2d(move, 0.0) : PointF2d(0.0, move);
            cursor += extent(i) + gap;
        }
    }

    ShapeList moved;
    std::vector<Matrix2d> moves;
    for (size_t i = 0; i < placed.size(); ++i) {
        if (delta[i].x() != 0.0 || delta[i].y() != 0.0) {
            moved.push_back(placed[i]);
            moves.push_back(Matrix2d::fromTranslate(delta[i].x(), delta[i].y()));
        }
    }
    if (moved.empty())
        return kErrSuccess;
    return changeEach(moved, moves);
}

namespace {

// The pieces of one shape, or nothing when it does not break. Pieces are new objects; the source
// stays whole (it goes to the history as it is).
ShapeList piecesOf(const ShapeEntity& source, int count)
{
    const size_t limit = count > 0 ? static_cast<size_t>(count) : SIZE_MAX;
    ShapeList pieces;
    if (source.type() == kShapeGroup) {
        const ShapePtr copy = source.clone(true);
        const ShapeList members = copy->getSubShapeList();
        if (members.empty())
            return pieces;
        const size_t single = members.size() > limit ? limit - 1 : members.size();
        for (size_t i = 0; i < single; ++i) {
            const ShapePtr& m = members[i];
            m->transform(source.getMatrix()); // members were in the group's coordinates
            pieces.push_back(m);
        }
        if (single < members.size()) {
            // The rest stay together, still placed by the group's matrix.
            auto rest = std::static_pointer_cast<GroupEntity>(copy);
            rest->changeSubShapeList(ShapeList(members.begin() + static_cast<std::ptrdiff_t>(single), members.end()));
            pieces.push_back(rest);
        }
        return pieces;
    }
    if (source.type() == kShapePolyline) {
        const auto& poly = static_cast<const PolylineEntity&>(source);
        const PathsConcept& all = poly.getPaths();
        if (all.paths.size() < 2)
            return pieces;
        for (size_t i = 0; i < all.paths.size() && pieces.size() < limit; ++i) {
            PathsConcept part;
            part.tag = all.tag;
            const bool lastPiece = pieces.size() + 1 == limit;
            const size_t end = lastPiece ? all.paths.size() : i + 1;
            part.paths.assign(all.paths.begin() + static_cast<std::ptrdiff_t>(i),
                              all.paths.begin() + static_cast<std::ptrdiff_t>(end));
            auto piece = std::static_pointer_cast<PolylineEntity>(source.clone(false));
            piece->changePaths(part);
            pieces.push_back(piece);
            i = end - 1;
        }
        return pieces;
    }
    if (source.type() == kShapeText || source.type() == kShapeBarcode || source.type() == kShapeQRcode)
        return ShapeConvert::outlinePieces(source, count);
    if (source.type() == kShapeBezier) {
        const auto& bez = static_cast<const BezierEntity&>(source);
        const BezierPaths& all = bez.getBezierPaths();
        if (all.size() < 2)
            return pieces;
        for (size_t i = 0; i < all.size() && pieces.size() < limit; ++i) {
            const bool lastPiece = pieces.size() + 1 == limit;
            const size_t end = lastPiece ? all.size() : i + 1;
            BezierPaths part(all.begin() + static_cast<std::ptrdiff_t>(i),
                             all.begin() + static_cast<std::ptrdiff_t>(end));
            auto piece = std::static_pointer_cast<BezierEntity>(source.clone(false));
            piece->changeBezierPaths(part);
            pieces.push_back(piece);
            i = end - 1;
        }
        return pieces;
    }
    return pieces;
}

} // namespace

SdkError DocEntity::breakUpShape(const ShapeList& shapes, ShapeList& pieces, int count)
{
    EditScope scope(*this, "Break up");
    pieces.clear();
    const ShapeList mine = documentShapes(shapes);
    if (mine.empty())
        return kErrNotFound;

    std::unordered_map<const ShapeEntity*, ShapeList> broken;
    ShapeList sources;
    for (const ShapePtr& s : mine) {
        ShapeList p = piecesOf(*s, count);
        if (!p.empty()) {
            sources.push_back(s);
            broken.emplace(s.get(), std::move(p));
        }
    }
    if (sources.empty())
        return kErrSuccess;

    // Final positions: every source is replaced by its pieces where it stood.
    Placed placed;
    size_t pos = 0;
    for (const ShapePtr& s : d->shapes) {
        auto it = broken.find(s.get());
        if (it == broken.end()) {
            ++pos;
            continue;
        }
        for (const ShapePtr& p : it->second)
            placed.emplace_back(pos++, p);
    }
    for (const ShapePtr& s : sources)
        for (const ShapePtr& p : broken[s.get()])
            pieces.push_back(p);
    removeDocumentShapes(sources);
    insertShapesAt(placed);
    announceStructure();
    return kErrSuccess;
}
