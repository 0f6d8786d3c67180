/*
 * Carries the node-edit state of a canvas object and routes each operation bit to a virtual hook;
 * the hooks are empty here, so a subclass overrides those its shape supports. Handles are known by
 * integer keys, and nodeHandleAt turns a scene point into such a key, using the pen width that
 * updateHandleSize last gave the segment handles. A drag is bracketed by beginNodeEdit and
 * commitNodeEdit, which share m_savedEntity: the first stores a clone, the second needs it to
 * rebuild the state before the drag.
 */
#include "NodeEditableObject.h"

#include "CollisionPathItem.h"
#include "CollisionRectItem.h"
#include "shape/ShapeEntity.h"
#include "zurDI/ZurDoc.h"

#include <QGraphicsView>
#include <QPainterPathStroker>
#include <QPen>

#include <algorithm>
#include <cmath>

NodeEditableObject::NodeEditableObject(QGraphicsItem* parent)
    : DrawObject(parent)
{
}

NodeEditableObject::~NodeEditableObject() = default;

void NodeEditableObject::setNodeEditMode(bool on)
{
    if (!m_nodeEditable)
        return;
    const bool changed = m_nodeEditing != on;
    m_nodeEditing = on;
    // Runs even when the mode was already off, so a repeated call still clears the handle and the
    // type.
    if (!on) {
        m_currentHandleId = -1;
        m_nodeType = Sharp;
    }
    // The mode must be stored before this call, because usesNodeHandles() answers from it; passing
    // the current state again asks for handles of the new kind.
    if (changed)
        setHandleState(handleState());
}

void NodeEditableObject::updateHandleSize()
{
    DrawObject::updateHandleSize();
    const ItemHost* host = itemHostOf(this);
    if (!host || !host->view())
        return;
    // Three view pixels as a scene length, which depends on the zoom; without a view there is
    // nothing to measure by, hence the return above.
    const double width = viewSceneLength(host->view(), 3);
    for (CollisionItem* item : handleItems()) {
        // The pen only shapes the press area; the item paints with its own hairline.
        if (auto* path = dynamic_cast<CollisionPathItem*>(item)) {
            QPen pen = path->pen();
            pen.setWidthF(width);
            path->setPen(pen);
        }
    }
}

int NodeEditableObject::nodeHandleAt(const QPointF& point) const
{
    const ItemHost* host = itemHostOf(this);
    const double pixel = host && host->view() ? viewSceneLength(host->view(), 1) : 1.0;
    int segment = -1;
    // A square handle returns at once while a segment is only remembered, so a node wins even when
    // its key comes after that of a segment under the same point. Among segments the first hit in
    // key order stays.
    for (const int key : handleKeys()) {
        CollisionItem* item = handleItem(key);
        QGraphicsItem* graphics = item ? item->graphicsItem() : nullptr;
        if (!graphics || !graphics->isVisible() || !graphics->isEnabled() || !item->isHitEnabled())
            continue;
        if (auto* rect = dynamic_cast<CollisionRectItem*>(item)) {
            // Square handles keep their size in view pixels at every zoom; the view hands them a
            // press up to a pixel beyond their outline.
            const QRectF r = rect->boundingRect().adjusted(-1, -1, 1, 1);
            // The offset is in scene units from the handle's origin, and the limits are view
            // pixels times the scene length of one pixel. An outline from -4 to 4 grows to -5 to
            // 5; at 0.5 scene units per pixel the point may lie up to 2.5 units away on either
            // axis.
            const QPointF d = point - graphics->scenePos();
            if (std::abs(d.x()) <= std::max(std::abs(r.left()), std::abs(r.right())) * pixel
                && std::abs(d.y()) <= std::max(std::abs(r.top()), std::abs(r.bottom())) * pixel)
                return key;
        } else if (auto* path = dynamic_cast<CollisionPathItem*>(item); path && segment == -1) {
            // The stroke alone, as hovering decides it: an open curve's own area is no press area.
            QPainterPathStroker stroker;
            stroker.setWidth(path->pen().widthF());
            if (stroker.createStroke(path->path()).contains(path->mapFromScene(point)))
                segment = key;
        }
    }
    return segment;
}

void NodeEditableObject::nodeOperation(int bit, const QPointF* point)
{
    if (!document() || !sdk_shape())
        return;
    // An operation may replace the shape by another; the object must live until it returns.
    const QSharedPointer<InteractiveObject> keep = sceneReference();
    // The whole value is compared, not single bits: a combination such as 3 (add and remove)
    // reaches the default and does nothing.
    switch (bit) {
    case OpAdd:
        insertNode(point);
        break;
    case OpRemove:
        deleteNode(point);
        break;
    case OpFusion:
        fuseNodes(point);
        break;
    case OpSeparate:
        breakAtNode(point);
        break;
    case OpToLine:
        convertToLine(point);
        break;
    case OpToArc:
        convertToArc(point);
        break;
    case OpToBezier:
        convertToBezier(point);
        break;
    case OpReverse:
        reversePath(point);
        break;
    case OpClosed:
        toggleClosed(point);
        break;
    case OpSharp:
        // Stored before the hook runs, so that an override can already read the new type through
        // nodeType(). The transition hooks get null instead of the caller's point.
        m_nodeType = Sharp;
        setSharpTransition(nullptr);
        break;
    case OpSmooth:
        m_nodeType = Smooth;
        setSmoothTransition(nullptr);
        break;
    case OpSymmetry:
        m_nodeType = Symmetry;
        setSymmetryTransition(nullptr);
        break;
    case OpAlign:
        alignNodes(point);
        break;
    default:
        break;
    }
}

void NodeEditableObject::beginNodeEdit()
{
    const std::shared_ptr<ShapeEntity> entity = sdk_shape();
    // Without an entity the copy becomes null, which makes commitNodeEdit return without an edit.
    m_savedEntity = entity ? entity->clone(false) : nullptr;
}

void NodeEditableObject::commitNodeEdit()
{
    const std::shared_ptr<ShapeEntity> live = sdk_shape();
    const std::shared_ptr<ZurDoc> doc = document();
    // The copy is not cleared after a commit, so each commit needs its own beginNodeEdit before
    // it.
    if (!live || !doc || !m_savedEntity || !live->isSameClass(*m_savedEntity))
        return;
    // Must be cloned before the live entity is set back, or the drag's result would be lost. For a
    // node dragged from x = 2 to x = 5, this clone holds 5, the live entity returns to 2, and the
    // document receives both.
    const std::shared_ptr<ShapeEntity> edited = live->clone(false);
    // Back to the state before the drag, so that the document records one step from it.
    live->assign(*m_savedEntity);
    doc->editShape(ShapeList {live}, edited, DataSourceEntityList());
}

QSharedPointer<InteractiveObject> NodeEditableObject::sceneReference() const
{
    if (const ItemHost* host = itemHostOf(this)) {
        // Searches for the existing pointer because a new QSharedPointer made from `this` would
        // count separately and delete the object a second time. An object outside the host's list
        // gets null.
        for (const QSharedPointer<InteractiveObject>& object : host->objects())
            if (object.data() == this)
                return object;
    }
    return nullptr;
}

void NodeEditableObject::copyMarkingTo(ShapeEntity& target) const
{
    if (const std::shared_ptr<ShapeEntity> entity = sdk_shape()) {
        target.changePenNo(entity->getPenNo());
        target.changeUserData(entity->getUserData());
    }
}

void NodeEditableObject::insertNode(const QPointF*)
{
}
void NodeEditableObject::deleteNode(const QPointF*)
{
}
void NodeEditableObject::fuseNodes(const QPointF*)
{
}
void NodeEditableObject::breakAtNode(const QPointF*)
{
}
void NodeEditableObject::convertToArc(const QPointF*)
{
}
void NodeEditableObject::convertToLine(const QPointF*)
{
}
void NodeEditableObject::convertToBezier(const QPointF*)
{
}
void NodeEditableObject::reversePath(const QPointF*)
{
}
void NodeEditableObject::toggleClosed(const QPointF*)
{
}
void NodeEditableObject::setSharpTransition(const QPointF*)
{
}
void NodeEditableObject::setSmoothTransition(const QPointF*)
{
}
void NodeEditableObject::setSymmetryTransition(const QPointF*)
{
}
void NodeEditableObject::alignNodes(const QPointF*)
{
}
