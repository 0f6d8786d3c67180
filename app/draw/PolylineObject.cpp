/*
 * Lets the user edit a polyline entity through node and segment handles. m_points is a working
 * copy of the entity's points with its matrix already applied, and handles are laid out from that
 * copy. A drag writes the copy straight into the entity, while clicks and node operations go
 * through commitPoints, which hands the document an edited clone. Splitting and conversion to a
 * curve also add or delete shapes, so they wrap their document calls in an action group. Handle
 * ids carry the point or segment index as an offset from kNodeBase or kSegmentBase.
 */
#include "draw/PolylineObject.h"

#include "draw/CollisionPathItem.h"
#include "draw/ControlPointCollisionItem.h"
#include "draw/ObjectFactory.h"
#include "draw/PathGeometry.h"
#include "draw/doc/DocScene.h"
#include "misc/Translate.h"
#include "shape/Entities.h"
#include "zurDI/ZurDoc.h"

#include <QEvent>
#include <QGraphicsSceneMouseEvent>

#include <algorithm>

namespace {

// A polyline with more points than this gets no handles at all.
constexpr int kMaxPoints = 99999998;
// Highest id still read as a node; the handlers here ignore ids up to 1000.
constexpr int kLastNodeId = 100000999;

// The painter path of the segment between two points as the shape library draws it.
QPainterPath segmentPainterPath(const QPointF& a, const QPointF& b)
{
    PolylineEntity temporary{std::string()};
    PathsConcept paths;
    PathConcept<Point2dConcept<double>> path;
    path.points = {toPoint2d(a), toPoint2d(b)};
    paths.paths.push_back(path);
    temporary.changePaths(paths);
    temporary.generateLogicPath();
    return logicPathToPainterPath(temporary.getLogicPath());
}

} // namespace

PolylineObject::PolylineObject(QGraphicsItem* parent) : NodeEditableObject(parent)
{
    m_entity = std::make_shared<PolylineEntity>(Translate::shapeTypeName(kShapePolyline).toStdString());
    m_points = readPolylineRecord(*m_entity);
}

PolylineObject::~PolylineObject() = default;

// ---- Entity and record ---------------------------------------------------------------------------

DS_Polyline PolylineObject::readPolylineRecord(const PolylineEntity& entity)
{
    DS_Polyline record;
    record.closed = entity.getClosed();
    std::vector<PathConcept<Point2dConcept<double>>> paths = entity.getPaths().paths;
    // Gathers the entity's paths into the record's single point list, which the loop below then
    // transforms.
    record.joinPaths(std::move(paths));
    const Matrix2dConcept<double>& m = entity.getMatrix();
    for (Point2dConcept<double>& p : record.path.points)
        transformPoint2d(p, m);
    return record;
}

void PolylineObject::writePolylineRecord(PolylineEntity& entity, const DS_Polyline& record)
{
    // The record's points already include the old matrix, so it must be reset to identity. With a
    // shift of 5 in x, a stored (1, 0) is read as (6, 0); keeping the matrix would make the next
    // read give (11, 0).
    entity.changeMatrix(Matrix2dConcept<double>(1, 0, 0, 1, 0, 0));
    entity.changePaths(record.toPaths());
    entity.changeClosed(record.closed);
}

// Makes an edit through the document: the record goes into a clone, and the document receives both
// the current entity and its replacement. Without a document, or if the clone is not a polyline,
// nothing changes, m_points included.
void PolylineObject::commitPoints(const DS_Polyline& record)
{
    const std::shared_ptr<ZurDoc> doc = document();
    if (!doc || !m_entity)
        return;
    const auto clone = std::dynamic_pointer_cast<PolylineEntity>(m_entity->clone(false));
    if (!clone)
        return;
    writePolylineRecord(*clone, record);
    m_points = record;
    doc->editShape(ShapeList{m_entity}, clone, DataSourceEntityList());
}

void PolylineObject::rereadPoints()
{
    const int current = m_points.currentNode;
    m_points = readPolylineRecord(*m_entity);
    // The selected node survives a reread as long as its index still exists; otherwise it becomes
    // -1, none.
    m_points.currentNode = current < m_points.size() ? current : -1;
}

void PolylineObject::sdk_setShape(std::shared_ptr<ShapeEntity> shape)
{
    // A shape of another kind is ignored and the present entity stays.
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
    // Handles reuse the same ids on each layout, so the old ones have to go first.
    deleteHandleItems();
    const int n = m_points.size();
    if (n <= kMaxPoints) {
        for (int i = 0; i < n; ++i) {
            // Segment i joins points i and i + 1, so the last point starts none: 4 points give 4
            // node handles and 3 segment handles.
            if (i < n - 1) {
                auto* segment = new CollisionPathItem(this, kSegmentBase + i);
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
            // Separation is offered on inner nodes alone, as an end node has no line on one side.
            // With 4 points, nodes 1 and 2 get it, 0 and 3 do not.
            node->setOperationMask(i > 0 && i < n - 1 ? OpRemove | OpSeparate : OpRemove);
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
        // The last point has no segment handle, so the cast yields null there and pointAt(i + 1)
        // is not asked for a point past the end.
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
    // A click on a segment leaves the current node as it was.
    if (id > 1000 && id <= kLastNodeId)
        m_points.currentNode = id - kNodeBase;
    // Even unchanged, the click is a step: it bakes the placement into the points.
    commitPoints(m_points);
}

// Moves a node, or both ends of a segment, by to - from: from (2, 2) to (5, 3) shifts by (3, 1).
// The shift is added to points that earlier calls have already moved, so each call must pass just
// its own step. The entity is written in place, without a document edit.
void PolylineObject::dragNode(int id, const QPointF& from, const QPointF& to, int)
{
    if (id <= 1000)
        return;
    const QPointF delta = to - from;
    if (id >= kSegmentBase) {
        const int i = id - kSegmentBase;
        // A segment needs its end point too, hence the test on i + 1.
        if (i < 0 || i + 1 >= m_points.size())
            return;
        m_points.setPoint(i, m_points.pointAt(i) + delta);
        m_points.setPoint(i + 1, m_points.pointAt(i + 1) + delta);
    } else {
        const int i = id - kNodeBase;
        if (i < 0 || i >= m_points.size())
            return;
        m_points.setPoint(i, m_points.pointAt(i) + delta);
    }
    writePolylineRecord(*m_entity, m_points);
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

void PolylineObject::handleDoubleClicked(int id, QGraphicsSceneMouseEvent* event)
{
    // Acts just on a left double-click on the handle that is already current: a node is deleted, a
    // segment gets a new point.
    if (!event || event->type() != QEvent::GraphicsSceneMouseDoubleClick || event->button() != Qt::LeftButton
        || id != currentHandleId() || id <= 1000)
        return;
    if (id < kSegmentBase)
        deleteNode(nullptr);
    else
        insertNode(nullptr);
}

// ---- Node operations -----------------------------------------------------------------------------

int PolylineObject::currentNodeIndex() const
{
    const int id = currentHandleId();
    if (id <= 1000 || id > kLastNodeId || !handleItem(id))
        return -1;
    const int i = id - kNodeBase;
    return i < m_points.size() ? i : -1;
}

int PolylineObject::currentSegmentIndex() const
{
    const int id = currentHandleId();
    // Ids from kSegmentBase up are segments, so there is no upper bound to test here; the index is
    // checked below.
    if (id < kSegmentBase || !handleItem(id))
        return -1;
    const int i = id - kSegmentBase;
    return i + 1 < m_points.size() ? i : -1;
}

void PolylineObject::insertNode(const QPointF*)
{
    const int i = currentSegmentIndex();
    if (i < 0)
        return;
    DS_Polyline record = m_points;
    // The new point is the middle of the segment: (0, 0) and (10, 4) give (5, 2). The edit is made
    // on a copy, because commitPoints replaces m_points itself.
    record.insertPoint(i, (m_points.pointAt(i) + m_points.pointAt(i + 1)) * 0.5);
    commitPoints(record);
}

void PolylineObject::deleteNode(const QPointF*)
{
    const int i = currentNodeIndex();
    if (i < 0)
        return;
    DS_Polyline record = m_points;
    record.removePoint(i);
    commitPoints(record);
}

void PolylineObject::fuseNodes(const QPointF*) {}

void PolylineObject::breakAtNode(const QPointF*)
{
    auto* scene = qobject_cast<DocScene*>(this->scene());
    const std::shared_ptr<ZurDoc> doc = document();
    const int c = currentNodeIndex();
    if (!scene || !doc || c < 0)
        return;
    DS_Polyline first, second;
    m_points.split(c, first, second);
    // A temporary object that supplies a fresh entity for the second part; the shared pointer
    // keeps that entity alive once the object is gone.
    PolylineObject piece;
    writePolylineRecord(*piece.m_entity, second);
    copyMarkingTo(*piece.m_entity);
    ObjectList edited;
    if (const QSharedPointer<InteractiveObject> self = sceneReference())
        edited.push_back(self);
    // Opened before both document calls and held until the function returns, so shortening this
    // polyline and adding the second part belong to one group.
    DocSceneActionGroup group(scene, edited);
    commitPoints(first);
    doc->addShape(ShapeList{piece.m_entity});
}

// Replaces the polyline with a Bezier entity of the same name and marking, converting at the
// current segment. The degree is 2 for an arc and 3 for a Bezier curve. If no curve results, the
// document is left untouched.
void PolylineObject::convertSegment(int degree)
{
    auto* scene = qobject_cast<DocScene*>(this->scene());
    const std::shared_ptr<ZurDoc> doc = document();
    const int j = currentSegmentIndex();
    if (!scene || !doc || j < 0)
        return;
    const std::shared_ptr<BezierEntity> bezier =
        polylineToBezier(m_points.path.points, m_points.closed, m_entity->getName(), degree, j);
    if (!bezier)
        return;
    copyMarkingTo(*bezier);
    DocSceneActionGroup group(scene, ObjectList());
    doc->addShape(ShapeList{bezier});
    doc->delShape(ShapeList{m_entity});
    // Selection comes last, once the new shape is in the document and the old one is out.
    doc->selectShape(ShapeList{bezier});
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
    // Just the point order turns round; the closed flag stays.
    std::reverse(record.path.points.begin(), record.path.points.end());
    commitPoints(record);
}

void PolylineObject::toggleClosed(const QPointF*)
{
    DS_Polyline record = m_points;
    // Flips the flag alone; no point is added or removed.
    record.closed = !record.closed;
    commitPoints(record);
}
