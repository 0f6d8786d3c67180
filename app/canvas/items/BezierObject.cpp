/*
 * Edits a chain of line, quadratic and cubic segments by means of handles. The entity's paths are
 * joined into one list, m_path, while m_parts remembers how many segments each path has, so that
 * applyPathToEntity() can divide the list again. A handle id holds both a role and a segment
 * number, which tells a click or drag what it concerns. Drags write the held entity in place;
 * finished operations go through commitPath(), which gives the document a changed clone. m_entity,
 * m_path and m_parts must describe the same curve, and rereadPath() takes the latter two from the
 * entity again.
 */
#include "BezierObject.h"

#include "CollisionPathItem.h"
#include "ControlLinkCollisionItem.h"
#include "ControlPointCollisionItem.h"
#include "PathGeometry.h"
#include "core/translations/Translate.h"
#include "shape/Entities.h"
#include "zurDI/ZurDoc.h"

#include <QEvent>
#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace {

// Each group of handles has its own id range: nodes from 1001, segments from 200001002, control
// points from 300001003 and links from 500001004. Nodes, control points and links use two ids per
// segment, segments one. The parity of a base matters too, because decodeNodeHandleId() tells the
// two members of a pair apart by the lowest bit.
constexpr int kStartBase = 1001;
constexpr int kControlBase = 300001003;
constexpr int kSegmentBase = 200001002;
constexpr int kLinkBase = 500001004;
// Segment numbers stay below this limit so that the ranges cannot meet: the last one, 99999998,
// has the end node id 200000998, just under kSegmentBase, and its second link id, 700001001, still
// fits an int.
constexpr int kMaxSegment = 99999999;

// Dynamic properties that layoutHandles() sets on the handles at the ends of a path. They are set
// only when true; a handle without one reads as false.
const char* const kIsFirst = "isFirst";
const char* const kIsLast = "isLast";

PointF2d lerp(const PointF2d& a, const PointF2d& b, double t)
{
    return PointF2d(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t);
}

// Whether the segment has the role is not reported here; where that matters, hasRole() is asked
// first.
QPointF rolePoint(const BezierSegment& seg, int role)
{
    Point2dConcept<double> p(0.0, 0.0);
    getBezierPoint(seg, role, p);
    return fromPoint2d(p);
}

bool hasRole(const BezierSegment& seg, int role)
{
    Point2dConcept<double> p;
    return getBezierPoint(seg, role, p);
}

// The segment divided at parameter t (de Casteljau): both halves have the segment's degree and
// together trace the same curve.
void splitSegment(const BezierSegment& seg, double t, BezierSegment& first, BezierSegment& second)
{
    first = seg;
    second = seg;
    // Keeps the indexes within the four points of `level` even if the segment carries a degree
    // outside 1 to 3.
    const size_t d = static_cast<size_t>(std::clamp<uint64_t>(seg.degree, 1, 3));
    PointF2d level[4];
    for (size_t i = 0; i <= d; ++i)
        level[i] = seg[i];
    // first takes the first point of every level, second the last one, in reverse.
    first[0] = level[0];
    second[d] = level[d];
    // Each round replaces the points by the points between neighbours, one fewer each time. For a
    // quadratic with x values 0, 2, 8 and t = 0.5, the first round gives 1 and 5, the second 3; so
    // first becomes 0, 1, 3 and second 3, 5, 8, and the two halves share the point 3.
    for (size_t r = 1; r <= d; ++r) {
        for (size_t i = 0; i + r <= d; ++i)
            level[i] = lerp(level[i], level[i + 1], t);
        first[r] = level[0];
        second[d - r] = level[d - r];
    }
}

// The parameter of the point of the segment nearest to p: a coarse scan, then a narrowing search.
double nearestParameter(const BezierSegment& seg, const QPointF& p)
{
    const auto distance = [&](double t) {
        const PointF2d q = seg.pointAt(t);
        return std::hypot(q.x() - p.x(), q.y() - p.y());
    };
    // The distance along a curve can have several minima, and the narrowing search finds just one
    // of them. The scan in steps of 0.005 picks the valley to search.
    constexpr int kSteps = 200;
    double best = 0;
    double bestDistance = distance(0);
    for (int i = 1; i <= kSteps; ++i) {
        const double t = double(i) / kSteps;
        const double d = distance(t);
        if (d < bestDistance) {
            bestDistance = d;
            best = t;
        }
    }
    // One step to either side of the best sample, cut off at the ends of the segment, since t must
    // stay within 0 to 1.
    double lo = std::max(0.0, best - 1.0 / kSteps);
    double hi = std::min(1.0, best + 1.0 / kSteps);
    // Each round keeps two thirds of the interval, so 60 rounds shrink its width of at most 0.01
    // to less than 1e-12.
    for (int i = 0; i < 60; ++i) {
        const double a = lo + (hi - lo) / 3;
        const double b = hi - (hi - lo) / 3;
        if (distance(a) < distance(b))
            hi = b;
        else
            lo = a;
    }
    return (lo + hi) / 2;
}

// The painter path of one segment as the shape library flattens it.
QPainterPath segmentPainterPath(const BezierSegment& seg)
{
    BezierEntity temporary {std::string()};
    BezierPath path;
    path.segments.push_back(seg);
    temporary.addBezierPath(path);
    // The logic path has to be generated before it is read. The entity is a throwaway, so the held
    // one and its cached path are not disturbed.
    temporary.generateLogicPath();
    return logicPathToPainterPath(temporary.getLogicPath());
}

// Add, and the conversions to the degrees the segment does not have.
int segmentMask(const BezierSegment& seg)
{
    switch (seg.degree) {
    case 1:
        return NodeEditableObject::OpAdd | NodeEditableObject::OpToArc | NodeEditableObject::OpToBezier;
    case 2:
        return NodeEditableObject::OpAdd | NodeEditableObject::OpToLine | NodeEditableObject::OpToBezier;
    case 3:
        return NodeEditableObject::OpAdd | NodeEditableObject::OpToLine | NodeEditableObject::OpToArc;
    // A degree outside 1 to 3 offers no operation.
    default:
        return 0;
    }
}

// The control point beside the start (the end) of a segment moves by delta; a line has none.
void moveStartControl(BezierSegment& seg, const QPointF& delta)
{
    if (seg.degree >= 2)
        setBezierPoint(seg, kBezierControl1, toPoint2d(rolePoint(seg, kBezierControl1) + delta));
}

void moveEndControl(BezierSegment& seg, const QPointF& delta)
{
    // A cubic has a control point of its own beside the end. A quadratic has a single one that
    // serves both ends, so here it is the same point that moveStartControl() moves.
    const int role = seg.degree == 3 ? kBezierControl2 : seg.degree == 2 ? kBezierControl1 : -1;
    if (role >= 0)
        setBezierPoint(seg, role, toPoint2d(rolePoint(seg, role) + delta));
}

} // namespace

BezierObject::BezierObject(QGraphicsItem* parent)
    : NodeEditableObject(parent)
{
    m_entity = std::make_shared<BezierEntity>(Translate::shapeTypeName(kShapeBezier).toStdString());
    m_path = pathFromEntity(*m_entity);
}

BezierObject::~BezierObject() = default;

// ---- Handle ids ----------------------------------------------------------------------------------

int BezierObject::nodeHandleId(int type, int segment)
{
    // A number outside the range gets no id, as its id would fall into the range of another group.
    if (segment < 0 || segment >= kMaxSegment)
        return -1;
    // Segment 3, for example, gets 1007 and 1008 for its nodes, 300001009 and 300001010 for its
    // control points, 200001005 for itself, and 500001010 and 500001011 for its links.
    switch (type) {
    case StartNode:
        return 2 * segment + kStartBase;
    case Control1:
        return 2 * segment + kControlBase;
    case Control2:
        return 2 * segment + kControlBase + 1;
    case EndNode:
        return 2 * segment + kStartBase + 1;
    case Segment:
        return segment + kSegmentBase;
    case LinkStart:
        return 2 * segment + kLinkBase;
    case LinkEnd:
        return 2 * segment + kLinkBase + 1;
    default:
        return -1;
    }
}

int BezierObject::decodeNodeHandleId(int id, int* segment)
{
    // Unsigned differences: an id below a base wraps to a large value and fails the bound.
    const auto u = static_cast<unsigned>(id);
    int type = -1;
    int k = -1;
    if (u - unsigned(kStartBase) <= 200000000u) {
        // The node base is odd, so start nodes have odd ids and end nodes even ones. The integer
        // division drops the difference: 1007 and 1008 both give segment 3.
        type = (id & 1) ? StartNode : EndNode;
        k = (id - kStartBase) / 2;
    } else if (u - unsigned(kControlBase) <= 200000000u) {
        type = (id & 1) ? Control1 : Control2;
        k = (id - kControlBase) / 2;
    } else if (u - unsigned(kSegmentBase) <= 100000000u) {
        type = Segment;
        k = id - kSegmentBase;
    } else if (u - unsigned(kLinkBase) <= 200000000u) {
        // The link base is even, so the parity reads the other way round than for nodes and
        // control points.
        type = (id & 1) ? LinkEnd : LinkStart;
        k = (id - kLinkBase) / 2;
    }
    // The segment number may be left out by passing null. For an id in no range both the number
    // and the type are -1.
    if (segment)
        *segment = k;
    return type;
}

// ---- Entity and path -----------------------------------------------------------------------------

BezierPath BezierObject::pathFromEntity(const BezierEntity& entity)
{
    // The cast is for the cache only: the logic path is rebuilt when it is stale.
    const_cast<BezierEntity&>(entity).generateLogicPath();
    BezierPath path;
    const BezierPaths& paths = entity.getBezierPaths();
    // With a single path its own flag counts as well as the entity's. With several, the flag of
    // each path is kept by partsFromEntity() instead.
    path.closed = entity.getClosed() || (paths.size() == 1 && paths.front().closed);
    // joinBezierPaths() is given a copy it may take apart, so the entity keeps its paths.
    BezierPaths copy = paths;
    joinBezierPaths(path, std::move(copy));
    // The matrix is worked into the points, so m_path holds final positions that can be compared
    // with mouse positions. applyPathToEntity() therefore writes the identity matrix back; keeping
    // the old one would transform the points twice.
    transformBezierPath(path.segments, entity.getMatrix());
    return path;
}

// One entry per path, in the entity's order. Together with the joined list from pathFromEntity()
// this is enough to restore the separate paths.
BezierObject::PathParts BezierObject::partsFromEntity(const BezierEntity& entity)
{
    PathParts parts;
    for (const BezierPath& p : entity.getBezierPaths())
        parts.push_back({bezierSegmentCount(p.segments), p.closed});
    return parts;
}

void BezierObject::applyPathToEntity(BezierEntity& entity, const BezierPath& path, const PathParts& parts)
{
    BezierPath stored = path;
    // The selected segment belongs to editing and is not stored with the entity.
    stored.currentIndex = -1;
    int total = 0;
    for (const PathPart& part : parts)
        total += part.segments;
    BezierPaths paths;
    // The list is divided only when the parts account for every segment, which also keeps the
    // iterators below inside the list. Parts of 2 and 3 over five segments give segments 0 to 1
    // and 2 to 4. With a single part, or a sum that differs, makeBezierPaths() decides how the
    // joined path is stored.
    if (parts.size() > 1 && total == bezierSegmentCount(stored.segments)) {
        auto at = stored.segments.begin();
        for (const PathPart& part : parts) {
            BezierPath piece;
            piece.closed = part.closed;
            piece.segments.assign(at, at + part.segments);
            at += part.segments;
            paths.push_back(std::move(piece));
        }
    } else {
        paths = makeBezierPaths(stored);
    }
    entity.changeMatrix(Matrix2dConcept<double>(1, 0, 0, 1, 0, 0));
    entity.changeBezierPaths(paths);
    entity.changeClosed(path.closed);
}

// For edits that keep the number of segments, such as a change of degree: the division into paths
// stays as it is.
void BezierObject::commitPath(const BezierPath& path)
{
    commitPath(path, m_parts);
}

// Makes a path the new state of the shape through the document. Without a document or an entity
// nothing changes, m_path included. Callers may pass m_path or m_parts themselves, so neither
// member may be cleared before the arguments have been used.
void BezierObject::commitPath(const BezierPath& path, const PathParts& parts)
{
    const std::shared_ptr<ZurDoc> doc = document();
    if (!doc || !m_entity)
        return;
    // The change goes into a clone that takes the place of m_entity in the document; m_entity
    // itself is not written here.
    const auto clone = std::dynamic_pointer_cast<BezierEntity>(m_entity->clone(false));
    if (!clone)
        return;
    applyPathToEntity(*clone, path, parts);
    // Both members are set before the document is called, so whatever reads them during the
    // replacement finds the new path.
    m_path = path;
    m_parts = parts;
    doc->editShape(ShapeList {m_entity}, clone, DataSourceEntityList());
}

// Writes straight into the held entity, past the document and so without an undo step, unlike
// commitPath(). There must be an entity, as the pointer is not checked.
void BezierObject::setWorkingPath(const BezierPath& path)
{
    m_path = path;
    applyPathToEntity(*m_entity, path);
    markDirtyAndRebuild(true);
}

void BezierObject::rereadPath()
{
    // The selection lives only in m_path and would be lost when the path is read again. It is kept
    // while its segment exists: index 4 becomes -1 once only four segments are left.
    const int index = m_path.currentIndex;
    m_path = pathFromEntity(*m_entity);
    m_parts = partsFromEntity(*m_entity);
    m_path.currentIndex = index < bezierSegmentCount(m_path.segments) ? index : -1;
}

// The index in m_parts of the path that holds segment k. With parts of 2 and 3 segments, segment 3
// lies in part 1. The result is -1 for a segment that no part covers, and callers then leave the
// parts alone.
int BezierObject::partOf(int k) const
{
    int start = 0;
    for (size_t i = 0; i < m_parts.size(); ++i) {
        if (k >= start && k < start + m_parts[i].segments)
            return static_cast<int>(i);
        start += m_parts[i].segments;
    }
    return -1;
}

bool BezierObject::startsPath(int k) const
{
    if (k == 0)
        return true;
    // Parts that do not add up to the segments (a path written by a drawing tool meanwhile) read
    // as one path.
    int total = 0;
    for (const PathPart& part : m_parts)
        total += part.segments;
    if (total != bezierSegmentCount(m_path.segments))
        return false;
    // With parts of 2 and 3 segments, the starts are 0 and 2.
    int start = 0;
    for (const PathPart& part : m_parts) {
        if (k == start)
            return true;
        start += part.segments;
    }
    return false;
}

bool BezierObject::endsPath(int k) const
{
    // A segment is the last of its path when the next one begins another. With parts of 2 and 3
    // segments, that holds for 1 and for 4, the end of the list.
    return k == bezierSegmentCount(m_path.segments) - 1 || startsPath(k + 1);
}

void BezierObject::sdk_setShape(std::shared_ptr<ShapeEntity> shape)
{
    auto entity = std::dynamic_pointer_cast<BezierEntity>(shape);
    // A null pointer or a shape of another kind is ignored, and the object keeps the entity it
    // has.
    if (!entity)
        return;
    m_entity = std::move(entity);
    rereadPath();
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

std::shared_ptr<ShapeEntity> BezierObject::sdk_shape() const
{
    return m_entity;
}

void BezierObject::beforeRebuild()
{
    // The entity may have been written in place (a drawing tool's preview, a live drag).
    rereadPath();
}

// ---- Handles -------------------------------------------------------------------------------------

void BezierObject::layoutHandles()
{
    // All handles are thrown away and made anew, so pointers to handle items do not outlive this
    // call.
    deleteHandleItems();
    const int count = bezierSegmentCount(m_path.segments);
    if (count < 200000000) {
        const int current = m_path.currentIndex;
        // Control points are shown for the current segment and for the one before it, which meets
        // it in the same node: with segment 3 current, segments 2 and 3 show theirs. The one
        // before is left out when the current segment starts a path, because the two then share no
        // node, and during a drawing preview.
        const auto withControls = [&](int k) {
            if (k == current)
                return true;
            return k == current - 1 && current > 0 && !startsPath(current) && !isDrawPreview();
        };
        for (int k = 0; k < count; ++k) {
            const BezierSegment& seg = m_path.segments[static_cast<size_t>(k)];
            const bool controls = withControls(k);
            // The loop runs through the role numbers in order, so StartNode and LinkEnd must
            // remain the first and the last of them.
            for (int type = StartNode; type <= LinkEnd; ++type) {
                const int id = nodeHandleId(type, k);
                if (id < 0)
                    continue;
                CollisionItem* item = nullptr;
                switch (type) {
                case StartNode: {
                    auto* node = new ControlPointCollisionItem(this, id);
                    if (k == 0)
                        node->setColor(Qt::white);
                    item = node;
                    break;
                }
                case Control1:
                case Control2:
                    // The first control point needs a quadratic or a cubic, the second a cubic.
                    if (controls && seg.degree >= static_cast<uint64_t>(type == Control1 ? 2 : 3)) {
                        auto* control = new ControlPointCollisionItem(this, id);
                        control->setColor(Qt::white);
                        control->setActiveColor(Qt::blue);
                        control->setZValue(101);
                        control->setRect(-3, -3, 6, 6);
                        item = control;
                    }
                    break;
                // Inside a path the end of a segment is also the start of the next, whose start
                // node stands for both; a second handle there would lie on top of it.
                case EndNode:
                    // Every path ends in a node of its own.
                    if (endsPath(k))
                        item = new ControlPointCollisionItem(this, id);
                    break;
                case Segment:
                    item = new CollisionPathItem(this, id);
                    break;
                default:
                    // The remaining roles are the two links, the lines between a node and its
                    // control point. They are disabled because they are there to be seen and take
                    // no mouse events.
                    if (controls && seg.degree >= 2) {
                        auto* link = new ControlLinkCollisionItem(this);
                        link->setEnabled(false);
                        item = link;
                    }
                    break;
                }
                if (!item)
                    continue;
                if (startsPath(k))
                    item->setProperty(kIsFirst, true);
                if (endsPath(k))
                    item->setProperty(kIsLast, true);
                // Queued because the slot has the handles made again, which deletes the item that
                // sent the signal. A direct call would destroy that item while it is still
                // handling its mouse event.
                connect(item, &CollisionItem::mouseLeftClicked, this, &BezierObject::on_controlMouseLeftClicked,
                        Qt::QueuedConnection);
                // The position is provisional; refreshHandles() below puts each handle in its
                // place.
                storeHandle(id, item, QPointF(0, 0));
                item->graphicsItem()->show();
            }
        }
    }
    refreshHandles();
}

// Brings the existing handles up to date with m_path, without making or deleting any: positions,
// outlines and the operations they offer.
void BezierObject::refreshHandles()
{
    updateHandleSize();
    const int count = bezierSegmentCount(m_path.segments);
    for (const int key : handleKeys()) {
        int k = -1;
        const int type = decodeNodeHandleId(key, &k);
        CollisionItem* item = handleItem(key);
        if (type < 0 || !item)
            continue;
        const BezierSegment seg = bezierSegmentAt(m_path.segments, k);
        const QPointF start = rolePoint(seg, kBezierStart);
        const QPointF c1 = rolePoint(seg, kBezierControl1);
        const QPointF c2 = rolePoint(seg, kBezierControl2);
        const QPointF end = rolePoint(seg, kBezierEnd);
        switch (type) {
        case StartNode:
            item->setPos(start.x(), start.y(), true);
            // At the first node of a path there is nothing before it to cut off, so separating is
            // offered only at the other start nodes.
            item->setOperationMask(item->property(kIsFirst).toBool() ? OpRemove : OpRemove | OpSeparate);
            break;
        case Control1:
            item->setPos(c1.x(), c1.y(), true);
            break;
        case Control2:
            item->setPos(c2.x(), c2.y(), true);
            break;
        case EndNode:
            item->setOperationMask(OpRemove);
            item->setPos(end.x(), end.y(), true);
            break;
        case Segment:
            // A handle whose segment is no longer in the path offers nothing.
            item->setOperationMask(k < count ? segmentMask(seg) : 0);
            if (auto* path = dynamic_cast<CollisionPathItem*>(item))
                path->setPath(segmentPainterPath(seg));
            break;
        case LinkStart:
            if (auto* link = dynamic_cast<ControlLinkCollisionItem*>(item))
                link->setPolygon(QPolygonF(QVector<QPointF> {start, c1}));
            break;
        case LinkEnd:
            // A quadratic has no second control point, so both of its links lead to the first one.
            if (auto* link = dynamic_cast<ControlLinkCollisionItem*>(item))
                link->setPolygon(QPolygonF(QVector<QPointF> {end, seg.degree == 2 ? c1 : c2}));
            break;
        default:
            break;
        }
    }
    // Freshly made handles know nothing of the selection, so the current one is marked again.
    if (CollisionItem* active = handleItem(currentHandleId()))
        active->setActive(true, false);
}

// ---- Mouse ---------------------------------------------------------------------------------------

void BezierObject::on_controlMouseLeftClicked(int id)
{
    setCurrentHandleId(id);
    int k = -1;
    // These bounds hold node ids only. Picking a segment or a control point leaves currentIndex
    // alone, so the control points on show do not change under the mouse.
    if (id > 1000 && id <= 200001000 && decodeNodeHandleId(id, &k) >= 0)
        m_path.currentIndex = k;
    // Picking a handle is no edit: the shape and the undo list stay; the handles are made again
    // to show the control points around the node picked.
    setHandleState(handleState());
}

int BezierObject::currentSegment(int* type) const
{
    // An id whose handle no longer exists gives no segment. The type is reported before the
    // segment number is checked, so it counts only when the result is not -1.
    const int id = currentHandleId();
    int k = -1;
    const int t = handleItem(id) ? decodeNodeHandleId(id, &k) : -1;
    if (type)
        *type = t;
    if (t < 0 || k < 0 || k >= bezierSegmentCount(m_path.segments))
        return -1;
    return k;
}

// Moves what the handle stands for and rebuilds the shape at once, writing the held entity in
// place and making no undo step. Control points and segments are found through the current handle,
// not through `id`, so the dragged handle must be the current one.
void BezierObject::dragNode(int id, const QPointF& from, const QPointF& to, int)
{
    int k = -1;
    const int type = decodeNodeHandleId(id, &k);
    CollisionItem* item = handleItem(id);
    if (type < 0 || !item || k < 0 || k >= bezierSegmentCount(m_path.segments))
        return;
    std::vector<BezierSegment>& list = m_path.segments;
    switch (type) {
    case StartNode: {
        // The node's control points go with it in every type, so that its tangents keep their
        // directions; the types differ only where a control point itself is dragged.
        const bool first = item->property(kIsFirst).toBool();
        // Measured from the node's stored position rather than from `from`, so the node lands
        // exactly on `to` and its control points move by the same amount.
        const QPointF delta = to - rolePoint(list[static_cast<size_t>(k)], kBezierStart);
        // An inner node is stored twice, as the end of one segment and the start of the next, and
        // both must move or the path would come apart. The first node of a path has no such
        // partner: the segment before it, if there is one, belongs to another path.
        if (!first) {
            setBezierEndPoint(list, k - 1, toPoint2d(to));
            moveEndControl(list[static_cast<size_t>(k - 1)], delta);
        }
        setBezierStartPoint(list, k, toPoint2d(to));
        moveStartControl(list[static_cast<size_t>(k)], delta);
        break;
    }
    case Control1:
    case Control2:
        if (!moveControlPoint(type == Control1 ? 1 : 2, nodeType(), &to))
            return;
        break;
    // An end node exists only where a path ends, so no following segment has to move with it.
    case EndNode: {
        const QPointF delta = to - rolePoint(list[static_cast<size_t>(k)], kBezierEnd);
        setBezierEndPoint(list, k, toPoint2d(to));
        moveEndControl(list[static_cast<size_t>(k)], delta);
        break;
    }
    case Segment:
        if (!dragSegment(from, to))
            return;
        break;
    default:
        return;
    }
    // Passing m_parts keeps the separate paths separate while the drag goes on.
    applyPathToEntity(*m_entity, m_path, m_parts);
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

// Places a control point of the current segment and adjusts the one across the node to suit the
// node type. Role 1 is the control point at the start, role 2 the one at the end. With a null `to`
// the control point stays and only its partner is adjusted. The result is false when nothing was
// changed, so callers can skip the update.
bool BezierObject::moveControlPoint(int role, int type, const QPointF* to)
{
    const int f = currentSegment();
    if (f < 0)
        return false;
    std::vector<BezierSegment>& list = m_path.segments;
    const BezierSegment& seg = list[static_cast<size_t>(f)];
    if ((role == 1 && seg.degree < 2) || (role == 2 && seg.degree != 3) || (role != 1 && role != 2))
        return false;
    const int controlRole = role == 1 ? kBezierControl1 : kBezierControl2;
    const QPointF h = to ? *to : rolePoint(seg, controlRole);
    const QPointF node = rolePoint(seg, role == 1 ? kBezierStart : kBezierEnd);
    CollisionItem* current = handleItem(currentHandleId());
    const bool edge = current && current->property(role == 1 ? kIsFirst : kIsLast).toBool();
    // At the end of a path there is no partner, and at a sharp node the partner is independent.
    // Only the control point itself can move, which without a target leaves nothing to do.
    if (edge || type == Sharp) {
        if (!to)
            return false;
        setBezierPoint(list[static_cast<size_t>(f)], controlRole, toPoint2d(h));
        return true;
    }
    // The control point on the other side of the node.
    const int other = role == 1 ? f - 1 : f + 1;
    if (other < 0 || other >= bezierSegmentCount(list))
        return false;
    BezierSegment& neighbour = list[static_cast<size_t>(other)];
    // The partner is the neighbour's control point beside the shared node. A quadratic neighbour
    // has only the first one, so that is used when the second is absent.
    int oppositeRole = role == 1 ? kBezierControl2 : kBezierControl1;
    if (!hasRole(neighbour, oppositeRole))
        oppositeRole = role == 1 ? kBezierControl1 : kBezierControl2;
    if (!hasRole(neighbour, oppositeRole))
        return false;
    const QPointF opposite = alignOppositeControl(h, node, type, rolePoint(neighbour, oppositeRole));
    setBezierPoint(list[static_cast<size_t>(f)], controlRole, toPoint2d(h));
    setBezierPoint(neighbour, oppositeRole, toPoint2d(opposite));
    return true;
}

// Smooth keeps the distance of `o` from the node: with n at (0, 0) and o at (0, 5), the result
// lies 5 units from n on the line through h and n. Symmetry uses only h and n, so the distance of
// `o` is lost. Any other type returns `o` unchanged.
QPointF BezierObject::alignOppositeControl(const QPointF& h, const QPointF& n, int type, const QPointF& o)
{
    if (type == Smooth) {
        // A line of no length has no direction: the point stays at the node.
        if (pointsEqual(h, n))
            return n;
        return pointAlongLine(QLineF(h, n), n, pointDistance(n, o));
    }
    if (type == Symmetry)
        return reflectPoint(n, h);
    return o;
}

bool BezierObject::dragSegment(const QPointF& from, const QPointF& to)
{
    int type = -1;
    const int a = currentSegment(&type);
    if (a < 0 || type != Segment)
        return false;
    const QPointF delta = to - from;
    BezierSegment& seg = m_path.segments[static_cast<size_t>(a)];
    // A curve is bent: its control points shift by the distance dragged while both ends stay on
    // their nodes.
    if (seg.degree == 2 || seg.degree == 3) {
        for (int role : {int(kBezierControl1), int(kBezierControl2)})
            if (hasRole(seg, role))
                setBezierPoint(seg, role, toPoint2d(rolePoint(seg, role) + delta));
    } else {
        setBezierPoint(seg, kBezierStart, toPoint2d(rolePoint(seg, kBezierStart) + delta));
        setBezierPoint(seg, kBezierEnd, toPoint2d(rolePoint(seg, kBezierEnd) + delta));
    }
    return true;
}

void BezierObject::handleDoubleClicked(int id, QGraphicsSceneMouseEvent* event)
{
    int k = -1;
    const int type = decodeNodeHandleId(id, &k);
    if (type < 0 || !event || event->type() != QEvent::GraphicsSceneMouseDoubleClick
        || event->button() != Qt::LeftButton)
        return;
    // Double-clicking a node deletes and double-clicking a segment inserts a node at the click;
    // control points do not react. Both operations look up the current handle themselves.
    if (type == StartNode || type == EndNode) {
        deleteNode(nullptr);
    } else if (type == Segment) {
        const QPointF p = event->scenePos();
        insertNode(&p);
    }
}

// ---- Node operations -----------------------------------------------------------------------------

int BezierObject::segmentCount() const
{
    return bezierSegmentCount(m_path.segments);
}

void BezierObject::insertNode(const QPointF* point)
{
    int type = -1;
    const int a = currentSegment(&type);
    if (a < 0 || type != Segment)
        return;
    BezierPath path = m_path;
    const BezierSegment seg = path.segments[static_cast<size_t>(a)];
    // The node goes where the segment passes nearest to the click (the middle without one),
    // never onto an end, where it would sit on an existing node.
    const double t = std::clamp(point ? nearestParameter(seg, *point) : 0.5, 1e-3, 1 - 1e-3);
    BezierSegment first, second;
    splitSegment(seg, t, first, second);
    // The first half takes the old place and the second follows it, so every later segment moves
    // up by one.
    path.segments[static_cast<size_t>(a)] = first;
    path.segments.insert(path.segments.begin() + a + 1, second);
    PathParts parts = m_parts;
    // The part grows with its segment list. If the sums differed, applyPathToEntity() would not
    // divide the list by parts and startsPath() would see a single path.
    if (const int i = partOf(a); i >= 0)
        ++parts[static_cast<size_t>(i)].segments;
    commitPath(path, parts);
}

void BezierObject::deleteNode(const QPointF*)
{
    const int a = currentSegment();
    if (a < 0)
        return;
    BezierPath path = m_path;
    removeBezierSegment(path.segments, a);
    PathParts parts = m_parts;
    // The count is lowered inside the condition, and a part that reaches 0 is removed so that no
    // empty path is stored.
    if (const int i = partOf(a); i >= 0 && --parts[static_cast<size_t>(i)].segments == 0)
        parts.erase(parts.begin() + i);
    commitPath(path, parts);
}

void BezierObject::breakAtNode(const QPointF*)
{
    ItemHost* host = itemHostOf(this);
    const std::shared_ptr<ZurDoc> doc = document();
    const int c = currentSegment();
    if (!host || !host->editsDocument() || !doc || c < 0)
        return;
    BezierPath first, second;
    splitBezierPath(m_path, c, first, second);
    // The paths before the cut stay, those after it go with the piece; the path cut is divided.
    PathParts firstParts, secondParts;
    int start = 0;
    for (const PathPart& part : m_parts) {
        const int end = start + part.segments;
        // With parts of 2 and 3 segments and a cut at 3, the first part stays whole and the second
        // is divided into 1 and 2. Both pieces are open even if the path was closed. A cut at 2
        // falls between the parts and divides neither.
        if (end <= c) {
            firstParts.push_back(part);
        } else if (start >= c) {
            secondParts.push_back(part);
        } else {
            firstParts.push_back({c - start, false});
            secondParts.push_back({end - c, false});
        }
        start = end;
    }
    // A temporary object that only supplies a new entity. The entity is held by a shared pointer,
    // so it outlives the object.
    BezierObject piece;
    applyPathToEntity(*piece.m_entity, second, secondParts);
    copyMarkingTo(*piece.m_entity);
    ObjectList edited;
    if (const QSharedPointer<InteractiveObject> self = sceneReference())
        edited.push_back(self);
    // The group stays open until the function returns, so that shortening this path and adding the
    // piece both fall within it.
    const std::unique_ptr<ItemEditGroup> group = host->openEditGroup(edited);
    commitPath(first, firstParts);
    doc->addShape(ShapeList {piece.m_entity});
}

void BezierObject::convertToArc(const QPointF*)
{
    const int a = currentSegment();
    if (a < 0 || !document())
        return;
    BezierPath path = m_path;
    BezierSegment& seg = path.segments[static_cast<size_t>(a)];
    // Already a quadratic: returning here avoids an undo step without a change.
    if (seg.degree == 2)
        return;
    const PointF2d start = seg[0];
    const PointF2d end = seg.endPoint();
    Point2dConcept<double> c1;
    // A line has no control point; the middle of its ends is used, which leaves the shape
    // straight. A cubic keeps its first control point and loses the second, so its curve can
    // change.
    if (!getBezierPoint(seg, kBezierControl1, c1))
        c1 = toPoint2d(midPoint(fromPoint2d(start), fromPoint2d(end)));
    // The end point is stored at the index given by the degree, so the end was read under the old
    // degree and is written under the new one. For a line, the end moves from index 1 to 2 before
    // the control point takes index 1.
    seg.degree = 2;
    setBezierPoint(seg, kBezierEnd, end);
    setBezierPoint(seg, kBezierControl1, c1);
    commitPath(path);
}

void BezierObject::convertToLine(const QPointF*)
{
    const int a = currentSegment();
    if (a < 0 || !document())
        return;
    BezierPath path = m_path;
    BezierSegment& seg = path.segments[static_cast<size_t>(a)];
    const PointF2d end = seg.endPoint();
    // As in convertToArc(), the end has to be read before the degree changes, or endPoint() would
    // return a former control point.
    seg.degree = 1;
    setBezierPoint(seg, kBezierEnd, end);
    commitPath(path);
}

void BezierObject::convertToBezier(const QPointF*)
{
    const int a = currentSegment();
    if (a < 0 || !document())
        return;
    const BezierSegment& seg = m_path.segments[static_cast<size_t>(a)];
    if (seg.degree != 1)
        return;
    BezierPath path = m_path;
    // The ends come from m_path, not from the copy, so they are not disturbed while the segment is
    // being replaced.
    path.segments[static_cast<size_t>(a)] = BezierSegment::fromLine(seg[0], seg.endPoint());
    commitPath(path);
}

// Three things turn round together: the points within each segment, the order of the segments and
// the order of the parts. Parts of 2 and 3 become 3 and 2, matching segments 4, 3, 2 and then 1,
// 0. Leaving out the parts would divide the list in the wrong place.
void BezierObject::reversePath(const QPointF*)
{
    BezierPath path = m_path;
    for (BezierSegment& seg : path.segments)
        reverseBezierSegment(seg);
    std::reverse(path.segments.begin(), path.segments.end());
    PathParts parts = m_parts;
    std::reverse(parts.begin(), parts.end());
    commitPath(path, parts);
}

void BezierObject::toggleClosed(const QPointF*)
{
    BezierPath path = m_path;
    path.closed = !path.closed;
    commitPath(path);
}

void BezierObject::setSmoothTransition(const QPointF*)
{
    // Without a target the first control point of the current segment stays where it is, and the
    // one before the node is turned into line with it. At the first node of a path, or without a
    // current segment, the result is false and no undo step is made.
    if (moveControlPoint(1, Smooth, nullptr))
        commitPath(m_path);
}

void BezierObject::setSymmetryTransition(const QPointF*)
{
    if (moveControlPoint(1, Symmetry, nullptr))
        commitPath(m_path);
}
