#include "EditTool.h"

#include "DrawToolInteractive.h"
#include "PickTool.h"
#include "canvas/items/CollisionItem.h"
#include "canvas/items/NodeEditableObject.h"
#include "canvas/items/RubberCollisionItem.h"
#include "canvas/scene/Scene.h"

#include <QGraphicsSceneMouseEvent>
#include <QScopedValueRollback>

EditTool::EditTool()
    : DrawTool(ToolType::Edit)
{
}

EditTool::~EditTool()
{
    removeItemHidden(m_rubberBand);
    delete m_rubberBand.data();
}

RubberCollisionItem* EditTool::ensureRubberBand()
{
    if (!m_rubberBand)
        m_rubberBand = new RubberCollisionItem(nullptr);
    return m_rubberBand;
}

void EditTool::hideRubberBand()
{
    if (!m_rubberBand)
        return;
    removeItemHidden(m_rubberBand);
    m_rubberBand->setRect(0, 0, 0, 0);
}

void EditTool::beginNodeEdit(Scene* scene)
{
    endNodeEdit();
    if (!scene) {
        DrawToolInteractive::instance()->setNodeEditMask(0);
        return;
    }
    const ObjectList selected = scene->selectedObjects(false);
    if (selected.size() == 1)
        m_object = qobject_cast<NodeEditableObject*>(selected.front().data());
    DrawToolInteractive::instance()->setNodeEditMask(m_object ? m_object->nodeOperationMask() : 0);
    if (m_object)
        m_object->setNodeEditMode(true);
}

void EditTool::endNodeEdit()
{
    if (m_object)
        m_object->setNodeEditMode(false);
    m_object.clear();
    m_handleClicked = false;
}

void EditTool::nodeOperation(int bit, quint64)
{
    if (!m_object)
        return;
    QPointer<Scene> scene = qobject_cast<Scene*>(m_object->scene());
    if (!scene || !scene->holdsShown(m_object.data())) {
        // Gone from the list: nothing to edit, and the tool bar says so.
        beginNodeEdit(scene);
        return;
    }
    // "Add" puts the node where the current segment was clicked.
    {
        const QScopedValueRollback<bool> operating(m_operating, true);
        m_object->nodeOperation(bit, m_handleClicked ? &m_handleClickPoint : nullptr);
    }
    // A conversion replaces the object by a new, selected one: edit that one. The old one is gone,
    // or kept hidden while the history can bring its shape back.
    if (scene && (!m_object || !scene->holdsShown(m_object.data())))
        beginNodeEdit(scene);
}

bool EditTool::removeCurrentNode()
{
    if (!m_object)
        return false;
    CollisionItem* handle = m_object->handleItem(m_object->currentHandleId());
    if (!handle || !(handle->operationMask() & NodeEditableObject::OpRemove))
        return false;
    if (m_object->segmentCount() > 1) {
        nodeOperation(NodeEditableObject::OpRemove, 0);
        return true;
    }
    // The last segment's node: the shape itself goes, as the caller removes the selection.
    return false;
}

bool EditTool::isRubberBanding() const
{
    return PickTool::hoveredHandle() == -1 && dragState() == Dragging;
}

void EditTool::activate(Scene* scene)
{
    beginNodeEdit(scene);
}

void EditTool::quit()
{
    endNodeEdit();
    hideRubberBand();
    PickTool::setHoveredHandle(-1);
}

bool EditTool::sceneClosing(Scene* scene)
{
    if ((m_object && m_object->scene() == scene) || (m_rubberBand && m_rubberBand->scene() == scene))
        quit();
    return false;
}

void EditTool::objectsChanged(Scene* scene)
{
    if (m_operating || !scene || (m_object && m_object->scene() && m_object->scene() != scene))
        return;
    // The one unlocked selected object, read without a copy of the selection.
    ObjectList store;
    const ObjectList& selected = scene->unlockedSelection(store);
    NodeEditableObject* wanted
        = selected.size() == 1 ? qobject_cast<NodeEditableObject*>(selected.front().data()) : nullptr;
    if (m_object && wanted == m_object.data() && scene->holdsShown(m_object.data()))
        return;
    if (!m_object && !wanted)
        return;
    beginNodeEdit(scene);
}

bool EditTool::mouseMoveEvent(QGraphicsSceneMouseEvent* event, Scene*)
{
    if (event->buttons() == Qt::NoButton) {
        if (m_object)
            PickTool::setHoveredHandle(m_object->handleAt(currentPoint()));
        return false;
    }
    if (event->buttons() != Qt::LeftButton)
        return false;
    const int hovered = PickTool::hoveredHandle();
    if (hovered == -1 && dragState() == Dragging) {
        RubberCollisionItem* band = ensureRubberBand();
        if (!band->isVisible())
            band->show();
        band->setRect(dragRect());
        band->update();
    } else if (hovered != -1 && m_object && dragState() == Dragging) {
        // The node follows the pointer by the step since the last move.
        m_object->dragHandle(hovered, previousPoint(), currentPoint(), nullptr);
    }
    return true;
}

bool EditTool::mousePressEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (event->button() != Qt::LeftButton)
        return false;
    pickPressedHandle(event->scenePos());
    if (PickTool::hoveredHandle() == -1) {
        RubberCollisionItem* band = ensureRubberBand();
        band->hide();
        if (band->scene() != scene) {
            if (band->scene())
                band->scene()->removeItem(band);
            scene->addItem(band);
        }
        return false;
    }
    if (m_object) {
        m_handleClicked = true;
        m_handleClickPoint = event->scenePos();
        m_object->resetPreview();
        m_object->beginNodeDrag();
    }
    return false;
}

void EditTool::pickPressedHandle(const QPointF& point)
{
    // An operation or a click makes the handles again, and a handle made under a resting pointer
    // is never hovered: the press takes the handle under it, not the one hovered before.
    if (m_object)
        PickTool::setHoveredHandle(m_object->nodeHandleAt(point));
}

bool EditTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const int hovered = PickTool::hoveredHandle();
    if (dragState() == Dragging) {
        if (hovered == -1) {
            scene->selectInRect(dragRect());
            beginNodeEdit(scene);
            hideRubberBand();
        } else if (m_object) {
            // Keep the object through the commit: the document's notice re-reads the scene.
            const QPointer<NodeEditableObject> object = m_object;
            object->commitPreview();
            if (object && scene->holdsShown(object.data()))
                object->commitNodeDrag();
        }
    } else if (dragState() == Clicked) {
        if (hovered == -1) {
            scene->selectByHitTest(currentPoint(), true);
            beginNodeEdit(scene);
        } else if (m_object) {
            // The press drew the outline as it was for a drag; a click must not leave it behind.
            m_object->finishPreview();
            if (CollisionItem* handle = m_object->handleItem(hovered))
                DrawToolInteractive::instance()->setNodeEditMask(handle->operationMask()
                                                                 | m_object->nodeOperationMask());
        }
    }
    return false;
}

bool EditTool::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event, Scene*)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const int hovered = PickTool::hoveredHandle();
    if (m_object && hovered != -1)
        m_object->handleDoubleClicked(hovered, event);
    return false;
}
