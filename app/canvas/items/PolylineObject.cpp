/*
 * Edits a polyline entity node by node on the canvas. The entity's paths are read into one joined
 * point record in scene coordinates plus a list of part sizes, and both are written back together
 * so that separate paths stay separate. A live drag writes the entity in place and rebuilds, while
 * inserting, deleting, reversing and closing change a copy of the record and hand the document a
 * clone through commitPoints. Operations on a node or segment act on the current handle, which has
 * to be set first. Whatever changes the number of points must change the part sizes too.
 */
#include "PolylineObject.h"

#include "CollisionPathItem.h"
#include "ControlPointCollisionItem.h"
#include "ObjectFactory.h"
#include "PathGeometry.h"
#include "core/translations/Translate.h"
#include "shape/Entities.h"
#include "zurDI/ZurDoc.h"

#include <QEvent>
#include <QGraphicsSceneMouseEvent>
#include <QLineF>

#include <algorithm>

namespace {

// Node ids must stay below the segment ids, since the id alone tells the two apart. With 99999998
// points the highest node id is 1001 + 99999997 = 100000998, still under kSegmentBase.
constexpr int kMaxPoints = 99999998;
constexpr int kLastNodeId = 100000999;

// The painter path of the segment between two points as the shape library draws it.
QPainterPath segmentPainterPath(const QPointF& a, const QPointF& b)
{
    PolylineEntity temporary {std::string()};
    PathsConcept paths;
    PathConcept<Point2dConcept<double>> path;
    path.points = {toPoint2d(a), toPoint2d(b)};
    paths.paths.push_back(path);
    temporary.changePaths(paths);
    temporary.generateLogicPath();
    return logicPathToPainterPath(temporary.getLogicPath());
}

} // namespace

PolylineObject::PolylineObject(QGraphicsItem* parent)
    : NodeEditableObject(parent)
{
    m_entity = std::make_shared<PolylineEntity>(Translate::shapeTypeName(kShapePolyline).toStdString());
    // m_parts starts empty, which writing and hasSegment both treat as a single path.
    m_points = readPolylineRecord(*m_entity);
}

PolylineObject::~PolylineObject() = default;

// ---- Entity and record ---------------------------------------------------------------------------

DS_Polyline PolylineObject::readPolylineRecord(const PolylineEntity& entity)
{
    DS_Polyline record;
    record.closed = entity.getClosed();
    std::vector<PathConcept<Point2dConcept<double>>> paths = entity.getPaths().paths;
    record.joinPaths(std::move(paths));
    const Matrix2dConcept<double>& m = entity.getMatrix();
    // The entity keeps its points apart from its placement matrix. Mapping them here gives scene
    // coordinates, so a write has to reset the matrix.
    for (Point2dConcept<double>& p : record.path.points)
        transformPoint2d(p, m);
    return record;
}

PolylineObject::PathParts PolylineObject::partsFromEntity(const PolylineEntity& entity)
{
    PathParts parts;
    for (const auto& path : entity.getPaths().paths)
        parts.push_back({static_cast<int>(path.points.size()), path.kind});
    return parts;
}

void PolylineObject::writePolylineRecord(PolylineEntity& entity, const DS_Polyline& record, const PathParts& parts)
{
    int total = 0;
    for (const PathPart& part : parts)
        total += part.points;
    PathsConcept paths;
    // Parts {3, 2} with five points give one path of points 0 to 2 and one of points 3 and 4, each
    // with its own kind. If the sum were not checked, the iterator could run past the end of the
    // points.
    if (parts.size() > 1 && total == record.size()) {
        auto at = record.path.points.begin();
        for (const PathPart& part : parts) {
            PathConcept<Point2dConcept<double>> piece;
            piece.kind = part.kind;
            piece.points.assign(at, at + part.points);
            at += part.points;
            paths.paths.push_back(std::move(piece));
        }
    } else {
        paths = record.toPaths();
    }
    // The record's points already contain the placement; keeping the old matrix would apply it a
    // second time.
    entity.changeMatrix(Matrix2dConcept<double>(1, 0, 0, 1, 0, 0));
    entity.changePaths(paths);
    entity.changeClosed(record.closed);
}

void PolylineObject::commitPoints(const DS_Polyline& record)
{
    commitPoints(record, m_parts);
}

void PolylineObject::commitPoints(const DS_Polyline& record, const PathParts& parts)
{
    const std::shared_ptr<ZurDoc> doc = document();
    if (!doc || !m_entity)
        return;
    const auto clone = std::dynamic_pointer_cast<PolylineEntity>(m_entity->clone(false));
    if (!clone)
        return;
    // The clone is changed and not m_entity, so the document still has the old shape to replace.
    writePolylineRecord(*clone, record, parts);
    m_points = record;
    // The overload without parts passes m_parts itself, and assigning the vector to itself leaves
    // it as it is.
    m_parts = parts;
    doc->editShape(ShapeList {m_entity}, clone, DataSourceEntityList());
}

void PolylineObject::rereadPoints()
{
    const int current = m_points.currentNode;
    m_points = readPolylineRecord(*m_entity);
    m_parts = partsFromEntity(*m_entity);
    // The fresh record knows nothing of the picked node, so its index is carried over, or dropped
    // to -1 when the shape now has too few points.
    m_points.currentNode = current < m_points.size() ? current : -1;
}

int PolylineObject::partOf(int i, int* first) const
{
    // Walks the parts with a running start index. With parts {3, 2}, point 3 is past the first
    // part (0 to 2) and is found in part 1, whose first point is 3.
    int start = 0;
    for (size_t k = 0; k < m_parts.size(); ++k) {
        if (i >= start && i < start + m_parts[k].points) {
            if (first)
                *first = start;
            return static_cast<int>(k);
        }
        start += m_parts[k].points;
    }
    return -1;
}

bool PolylineObject::hasSegment(int i) const
{
    // The last point starts no segment, not even in a closed polyline, so the closing edge gets no
    // handle and cannot be split or converted.
    if (i < 0 || i + 1 >= m_points.size())
        return false;
    // Parts that do not add up to the points read as one path.
    int total = 0;
    for (const PathPart& part : m_parts)
        total += part.points;
    // With parts {3, 2}, points 2 and 3 lie in different parts, so there is no segment 2. The
    // fallback to one path matches what writePolylineRecord does with such parts.
    return total != m_points.size() || partOf(i) == partOf(i + 1);
}

void PolylineObject::sdk_setShape(std::shared_ptr<ShapeEntity> shape)
{
    auto entity = std::dynamic_pointer_cast<PolylineEntity>(shape);
    if (!entity)
        return;
    m_entity = std::move(entity);
    rereadPoints();
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

std::shared_ptr<ShapeEntity> PolylineObject::sdk_shape() const
{
    return m_entity;
}

void PolylineObject::beforeRebuild()
{
    // The entity may have been written in place (a drawing tool's preview, a live drag).
    rereadPoints();
}

// ---- Handles -------------------------------------------------------------------------------------

void PolylineObject::layoutHandles()
{
    deleteHandleItems();
    const int n = m_points.size();
    // Above the limit the shape gets no node or segment handles, because their ids would overlap.
    if (n <= kMaxPoints) {
        for (int i = 0; i < n; ++i) {
            if (hasSegment(i)) {
                auto* segment = new CollisionPathItem(this, kSegmentBase + i);
                // A segment handle stays at the origin; refreshHandles places it through its path,
                // which is in scene coordinates.
                storeHandle(kSegmentBase + i, segment, QPointF(0, 0));
                segment->setOperationMask(OpAdd | OpToArc | OpToBezier);
                segment->show();
                connect(segment, &CollisionItem::mouseLeftClicked, this, &PolylineObject::on_controlMouseLeftClicked,
                        Qt::QueuedConnection);
            }
            auto* node = new ControlPointCollisionItem(this, kNodeBase + i);
            storeHandle(kNodeBase + i, node, QPointF(0, 0));
            if (i == 0)
                node->setColor(Qt::white);
            // Separating is offered only where a segment of the same path lies on both sides. The
            // ends of a path, such as points 2 and 3 with parts {3, 2}, can only be removed.
            node->setOperationMask(hasSegment(i - 1) && hasSegment(i) ? OpRemove | OpSeparate : OpRemove);
            node->show();
            // Queued: the click's commit rebuilds the handles, this one included.
            connect(node, &CollisionItem::mouseLeftClicked, this, &PolylineObject::on_controlMouseLeftClicked,
                    Qt::QueuedConnection);
        }
    }
    refreshHandles();
}

void PolylineObject::refreshHandles()
{
    updateHandleSize();
    const int n = m_points.size();
    for (int i = 0; i < n; ++i) {
        // A point without a segment handle skips this, so point i + 1 is read only for a segment.
        if (auto* segment = dynamic_cast<CollisionPathItem*>(handleItem(kSegmentBase + i)))
            segment->setPath(segmentPainterPath(m_points.pointAt(i), m_points.pointAt(i + 1)));
        if (CollisionItem* node = handleItem(kNodeBase + i)) {
            const QPointF p = m_points.pointAt(i);
            node->setPos(p.x(), p.y(), true);
        }
    }
    if (CollisionItem* active = handleItem(currentHandleId()))
        active->setActive(true, false);
}

// ---- Mouse ---------------------------------------------------------------------------------------

void PolylineObject::on_controlMouseLeftClicked(int id)
{
    setCurrentHandleId(id);
    // Only node ids pass: 1004 makes node 3 the current one. Picking a segment leaves currentNode
    // unchanged.
    if (id > 1000 && id <= kLastNodeId)
        m_points.currentNode = id - kNodeBase;
    // Picking a handle is no edit: the shape and the undo list stay; the handles are made again
    // to mark the one picked.
    setHandleState(handleState());
}

void PolylineObject::dragNode(int id, const QPointF& from, const QPointF& to, int)
{
    if (id <= 1000)
        return;
    // The movement is added to the points as they stand, and the result is kept, so successive
    // calls add up.
    const QPointF delta = to - from;
    if (id >= kSegmentBase) {
        const int i = id - kSegmentBase;
        if (!hasSegment(i))
            return;
        // Dragging a segment moves both its ends by the same amount, which keeps its length and
        // direction.
        m_points.setPoint(i, m_points.pointAt(i) + delta);
        m_points.setPoint(i + 1, m_points.pointAt(i + 1) + delta);
    } else {
        const int i = id - kNodeBase;
        if (i < 0 || i >= m_points.size())
            return;
        m_points.setPoint(i, m_points.pointAt(i) + delta);
    }
    // The entity has to be written before the rebuild, because beforeRebuild reads the points back
    // from it and would otherwise undo the move. The document is not told here.
    writePolylineRecord(*m_entity, m_points, m_parts);
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

void PolylineObject::handleDoubleClicked(int id, QGraphicsSceneMouseEvent* event)
{
    // insertNode and deleteNode work on the current handle and take no id, so a double click on a
    // different handle must not reach them.
    if (!event || event->type() != QEvent::GraphicsSceneMouseDoubleClick || event->button() != Qt::LeftButton
        || id != currentHandleId() || id <= 1000)
        return;
    if (id < kSegmentBase) {
        deleteNode(nullptr);
    } else {
        const QPointF p = event->scenePos();
        insertNode(&p);
    }
}

// ---- Node operations -----------------------------------------------------------------------------

int PolylineObject::currentNodeIndex() const
{
    const int id = currentHandleId();
    // The handle has to exist as well, since an id can outlast its handle when the handles are
    // made again.
    if (id <= 1000 || id > kLastNodeId || !handleItem(id))
        return -1;
    const int i = id - kNodeBase;
    return i < m_points.size() ? i : -1;
}

int PolylineObject::currentSegmentIndex() const
{
    const int id = currentHandleId();
    if (id < kSegmentBase || !handleItem(id))
        return -1;
    const int i = id - kSegmentBase;
    return hasSegment(i) ? i : -1;
}

int PolylineObject::segmentCount() const
{
    int count = 0;
    // Parts {3, 2} have segments 0, 1 and 3, so the count is 3 and not 4.
    for (int i = 0; i + 1 < m_points.size(); ++i)
        count += hasSegment(i) ? 1 : 0;
    return count;
}

void PolylineObject::insertNode(const QPointF* point)
{
    const int i = currentSegmentIndex();
    if (i < 0)
        return;
    // The node goes where the segment passes nearest to the click (the middle without one).
    const QLineF segment(m_points.pointAt(i), m_points.pointAt(i + 1));
    double t = 0.5;
    if (point && segment.length() > 0) {
        const QPointF d = segment.p2() - segment.p1();
        // Projects the click onto the segment. From (0, 0) to (10, 0), a click at (4, 3) gives t =
        // 40 / 100 = 0.4 and the node (4, 0); a click beyond an end is clamped to that end. The
        // length check above prevents a division by zero.
        t = std::clamp(QPointF::dotProduct(*point - segment.p1(), d) / QPointF::dotProduct(d, d), 0.0, 1.0);
    }
    DS_Polyline record = m_points;
    record.insertPoint(i, segment.pointAt(t));
    PathParts parts = m_parts;
    // The part that holds the segment grows with it: {3, 2} becomes {4, 2} for segment 1. Without
    // this the sum would no longer match and the paths would be written as one.
    if (const int k = partOf(i); k >= 0)
        ++parts[static_cast<size_t>(k)].points;
    commitPoints(record, parts);
}

void PolylineObject::deleteNode(const QPointF*)
{
    const int i = currentNodeIndex();
    if (i < 0)
        return;
    DS_Polyline record = m_points;
    record.removePoint(i);
    PathParts parts = m_parts;
    // The count is lowered within the condition, and only when a part was found. A part left
    // without points is removed, so {3, 1} becomes {3} when node 3 goes and no empty path is
    // written.
    if (const int k = partOf(i); k >= 0 && --parts[static_cast<size_t>(k)].points == 0)
        parts.erase(parts.begin() + k);
    commitPoints(record, parts);
}

void PolylineObject::fuseNodes(const QPointF*)
{
}

void PolylineObject::breakAtNode(const QPointF*)
{
    ItemHost* host = itemHostOf(this);
    const std::shared_ptr<ZurDoc> doc = document();
    const int c = currentNodeIndex();
    if (!host || !host->editsDocument() || !doc || c < 0)
        return;
    DS_Polyline first, second;
    m_points.split(c, first, second);
    // The paths before the cut stay, those after it go with the piece; point c ends the first
    // and starts the second.
    PathParts firstParts, secondParts;
    int start = 0;
    for (const PathPart& part : m_parts) {
        const int end = start + part.points;
        if (end <= c) {
            firstParts.push_back(part);
        } else if (start > c) {
            secondParts.push_back(part);
        } else {
            // Point c counts on both sides. With parts {3, 2} and c = 1 the first shape gets {2}
            // and the second {2, 2}, one point more in total than before.
            firstParts.push_back({c - start + 1, part.kind});
            secondParts.push_back({end - c, part.kind});
        }
        start = end;
    }
    // This object only supplies a new entity. The entity is shared, so it lives on in the shape
    // list after the object is destroyed.
    PolylineObject piece;
    writePolylineRecord(*piece.m_entity, second, secondParts);
    copyMarkingTo(*piece.m_entity);
    ObjectList edited;
    if (const QSharedPointer<InteractiveObject> self = sceneReference())
        edited.push_back(self);
    // The group stays open until the function returns and so covers both the shortened polyline
    // and the added piece.
    const std::unique_ptr<ItemEditGroup> group = host->openEditGroup(edited);
    commitPoints(first, firstParts);
    doc->addShape(ShapeList {piece.m_entity});
}

void PolylineObject::convertSegment(int degree)
{
    ItemHost* host = itemHostOf(this);
    const std::shared_ptr<ZurDoc> doc = document();
    const int j = currentSegmentIndex();
    if (!host || !host->editsDocument() || !doc || j < 0)
        return;
    // Every path stays a path of its own; only marked lines become curves, so a shape with dots
    // or frames converts as one path, as before.
    std::vector<int> partSizes;
    for (const PathPart& part : m_parts)
        partSizes.push_back(part.kind == kPathLine ? part.points : -1);
    // A single part that is no line empties the whole list: {3, -1} becomes {}, while two line
    // parts {3, 2} are passed on as they are.
    if (std::find(partSizes.begin(), partSizes.end(), -1) != partSizes.end())
        partSizes.clear();
    const std::shared_ptr<BezierEntity> bezier
        = polylineToBezier(m_points.path.points, m_points.closed, m_entity->getName(), degree, j, partSizes);
    // A failed conversion ends here, before the group is opened and before the polyline is
    // deleted.
    if (!bezier)
        return;
    copyMarkingTo(*bezier);
    const std::unique_ptr<ItemEditGroup> group = host->openEditGroup(ObjectList());
    doc->addShape(ShapeList {bezier});
    doc->delShape(ShapeList {m_entity});
    // The new shape is selected last, once it is in the document and the polyline is gone.
    doc->selectShape(ShapeList {bezier});
}

void PolylineObject::convertToArc(const QPointF*)
{
    convertSegment(2);
}

void PolylineObject::convertToBezier(const QPointF*)
{
    convertSegment(3);
}

void PolylineObject::reversePath(const QPointF*)
{
    DS_Polyline record = m_points;
    std::reverse(record.path.points.begin(), record.path.points.end());
    PathParts parts = m_parts;
    // The sizes must turn round with the points: {3, 2} becomes {2, 3}. In the old order the cut
    // would fall between the wrong points.
    std::reverse(parts.begin(), parts.end());
    commitPoints(record, parts);
}

void PolylineObject::toggleClosed(const QPointF*)
{
    DS_Polyline record = m_points;
    record.closed = !record.closed;
    // The number of points is unchanged, so the object's own parts still fit.
    commitPoints(record);
}
