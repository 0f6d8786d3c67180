/*
 * Keeps the selection, removal, scaling and order commands of a canvas scene over one ordered
 * object list. Selection is not stored apart: it is a flag on each object's shape, gathered afresh
 * in list order whenever a command needs it. Commands mostly work on the unlocked selected
 * objects, and those that change flags, names or the list itself finish with one notification that
 * refreshes the selection box and emits the change signal. Order links are derived from the list
 * and rebuilt as a whole.
 */
#include "SelectionScene.h"

#include "ObjectListOps.h"
#include "canvas/items/CollisionItem.h"
#include "canvas/items/DrawSettings.h"
#include "shape/ShapeEntity.h"

#include <QGraphicsSceneMouseEvent>
#include <QHash>

#include <utility>

SelectionScene::SelectionScene(QObject* parent, bool dottedLinks)
    : QGraphicsScene(parent)
    , m_dottedLinks(dottedLinks)
{
}

SelectionScene::~SelectionScene() = default;

// ---- Queries -------------------------------------------------------------------------------------

ObjectList SelectionScene::selectedObjects(bool includeLocked) const
{
    // The result follows the order of m_objects, which isContiguous relies on, and shares
    // ownership, so it stays usable while the list is being changed.
    ObjectList out;
    for (const QSharedPointer<InteractiveObject>& object : m_objects) {
        if (!object)
            continue;
        // An object without a shape has no flag to read and counts as unselected.
        const std::shared_ptr<ShapeEntity> entity = object->sdk_shape();
        if (!entity || !entity->isSelected())
            continue;
        if (!includeLocked && object->isLocked())
            continue;
        out.push_back(object);
    }
    return out;
}

ShapeList SelectionScene::selectedShapes() const
{
    return shapesOf(selectedObjects(false));
}

ShapeList SelectionScene::allShapes() const
{
    return shapesOf(m_objects);
}

QString SelectionScene::selectedObjectName() const
{
    // Locked objects are not counted: with one unlocked and one locked object selected, the
    // unlocked one's name is returned.
    const ObjectList sel = selectedObjects(false);
    return sel.size() == 1 ? sel.front()->name() : QString();
}

void SelectionScene::renameSelectedObject(const QString& name)
{
    const ObjectList sel = selectedObjects(false);
    if (sel.size() != 1)
        return;
    sel.front()->setName(name);
    notifyDocChanged();
}

bool SelectionScene::hasSelection() const
{
    return anyObjectSelected(m_objects);
}

QRectF SelectionScene::boundingRectOf(const ObjectList& list, bool* ok) const
{
    return sceneRectOf(list, ok);
}

QRectF SelectionScene::selectionBoundingRect(bool* ok) const
{
    return boundingRectOf(selectedObjects(false), ok);
}

bool SelectionScene::isContiguous(const ObjectList& list) const
{
    // A single object passes without being looked up, so true does not prove that it is in
    // m_objects.
    if (list.size() == 1)
        return true;
    if (list.empty())
        return false;
    // Every member, not only the two ends: a list whose ends are a run apart may still skip an
    // object in between and name another twice.
    const size_t first = findObject(m_objects, list.front());
    if (first >= m_objects.size())
        return false;
    // With m_objects A, B, C, D the list B, C, D passes from index 1; B, D fails because D is at 3
    // and not 2, and C, B fails because the order counts too.
    for (size_t i = 1; i < list.size(); ++i) {
        const size_t at = first + i;
        if (at >= m_objects.size() || findObject(m_objects, list[i]) != at)
            return false;
    }
    return true;
}

// ---- Selection -----------------------------------------------------------------------------------

void SelectionScene::setSelection(ObjectList list, bool clearFirst)
{
    // Clearing comes first, so an object selected before and listed again ends up selected. With
    // clearFirst an empty list deselects everything, and the notification is still sent.
    if (clearFirst)
        setObjectsSelectedFlag(m_objects, false);
    setObjectsSelectedFlag(list, true);
    notifyDocChanged();
}

void SelectionScene::setObjectsSelected(ObjectList list, bool selected)
{
    if (list.empty())
        return;
    setObjectsSelectedFlag(list, selected);
    notifyDocChanged();
}

void SelectionScene::selectObject(const QSharedPointer<InteractiveObject>& object, bool clearFirst)
{
    setSelection(ObjectList {object}, clearFirst);
}

void SelectionScene::selectIndex(int index, bool clearFirst)
{
    // An index out of range changes nothing: the old selection stays even when clearFirst is set.
    if (index >= 0 && static_cast<size_t>(index) < m_objects.size())
        selectObject(m_objects[static_cast<size_t>(index)], clearFirst);
}

void SelectionScene::removeObjects(ObjectList list)
{
    // The list is taken by value because clearObjects passes m_objects itself, which is erased
    // from below.
    if (list.empty())
        return;
    // Links hang on the objects' items; drop them before an object can go.
    clearOrderArrows();
    // Counts rather than a plain set: an object listed twice asks for two of its entries to go.
    QHash<InteractiveObject*, int> toErase;
    for (const QSharedPointer<InteractiveObject>& object : list) {
        detachObject(object);
        if (object)
            ++toErase[object.data()];
    }
    // The first entry holding each listed object goes; alive until the order is consistent again.
    const ObjectList erased = eraseCounted(m_objects, std::move(toErase));
    objectsRemoved();
    notifyDocChanged();
}

void SelectionScene::removeSelectedObjects()
{
    removeObjects(selectedObjects(false));
}

void SelectionScene::clearObjects()
{
    // Takes locked objects as well, unlike removeSelectedObjects.
    removeObjects(m_objects);
}

void SelectionScene::moveSelectionTo(const QPointF& point)
{
    bool ok = false;
    const QRectF r = selectionBoundingRect(&ok);
    if (ok)
        moveSelectedObjects(r.center(), point);
}

void SelectionScene::resizeSelectionTo(const QSizeF& size)
{
    bool ok = false;
    const QRectF r = selectionBoundingRect(&ok);
    if (!ok)
        return;
    // Resizing a 50 by 20 box to 100 by 10 gives factors 2 and 0.5 about its centre. A side of
    // zero length, as in a straight vertical line, cannot be scaled to a size, so its factor stays
    // 1 and the division by zero is avoided.
    const float sx = r.width() == 0 ? 1.0f : static_cast<float>(size.width() / r.width());
    const float sy = r.height() == 0 ? 1.0f : static_cast<float>(size.height() / r.height());
    scaleSelectedObjects(r.center(), sx, sy);
}

void SelectionScene::scaleSelectionBy(float factor)
{
    bool ok = false;
    const QRectF r = selectionBoundingRect(&ok);
    if (ok)
        scaleSelectedObjects(r.center(), factor, factor);
}

void SelectionScene::enlargeSelection()
{
    // Not the exact inverse of shrinkSelection: one after the other leaves 1.1 * 0.9 = 0.99 of the
    // size.
    scaleSelectionBy(1.1f);
}

void SelectionScene::shrinkSelection()
{
    scaleSelectionBy(0.9f);
}

// ---- Order ---------------------------------------------------------------------------------------

bool SelectionScene::commitOrder()
{
    return false;
}

void SelectionScene::moveSelectionRun(OrderMove move)
{
    // Only an unbroken run can move. A locked object is missing from this list, so selecting A, B,
    // C with B locked yields A, C, which is not contiguous, and nothing happens.
    const ObjectList sel = selectedObjects(false);
    OrderRotation r;
    if (!isContiguous(sel) || !orderRotation(m_objects, sel, move, &r))
        return;
    reorder(r.start, r.middle, r.end, move);
}

void SelectionScene::moveSelectionToEnd()
{
    moveSelectionRun(OrderMove::ToEnd);
}

void SelectionScene::moveSelectionLater()
{
    moveSelectionRun(OrderMove::Later);
}

void SelectionScene::moveSelectionToStart()
{
    moveSelectionRun(OrderMove::ToStart);
}

void SelectionScene::moveSelectionEarlier()
{
    moveSelectionRun(OrderMove::Earlier);
}

// ---- Order links ---------------------------------------------------------------------------------

void SelectionScene::clearOrderArrows()
{
    deleteOrderLinks(&m_orderLinks);
}

void SelectionScene::updateOrderArrows()
{
    // Comes before the display check, so that switching the arrows off also removes those already
    // there, and a repeated update does not double them.
    clearOrderArrows();
    if (!isShowPathArrows())
        return;
    bool haveEnd = false;
    QPointF end;
    for (const QSharedPointer<InteractiveObject>& object : m_objects) {
        const std::shared_ptr<ShapeEntity> entity = object ? object->sdk_shape() : nullptr;
        QPointF start, thisEnd;
        // Skipped objects leave the remembered end alone, so the link spans them: with a shape, an
        // object that does not qualify and another shape, one link runs from the first to the
        // third.
        if (!entity || !entity->isRealShape() || !linkEnds(*entity, &start, &thisEnd))
            continue;
        // The first qualifying object has nothing before it, so n of them give n - 1 links, each
        // handed the later object of its pair.
        if (haveEnd)
            addOrderLink(object.data(), end, start, m_dottedLinks, &m_orderLinks);
        end = thisEnd;
        haveEnd = true;
    }
}

// ---- Display and input ---------------------------------------------------------------------------

void SelectionScene::notifyDocChanged()
{
    // The box is refreshed before the signal, so directly connected receivers run with it already
    // updated.
    updateSelectionBox();
    emit signal_doc_changed(QString::fromStdString(uuid()));
}

void SelectionScene::forwardMouseEvent(QEvent* event)
{
    // The cast pointer is used only under the four types below, which Qt delivers as
    // QGraphicsSceneMouseEvent; other events are ignored.
    auto* e = static_cast<QGraphicsSceneMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::GraphicsSceneMouseMove:
        // Naming the base class bypasses virtual dispatch, so Qt's own item handling runs and an
        // override that forwards its event here is not entered again.
        QGraphicsScene::mouseMoveEvent(e);
        break;
    case QEvent::GraphicsSceneMousePress:
        QGraphicsScene::mousePressEvent(e);
        break;
    case QEvent::GraphicsSceneMouseRelease:
        QGraphicsScene::mouseReleaseEvent(e);
        break;
    case QEvent::GraphicsSceneMouseDoubleClick:
        QGraphicsScene::mouseDoubleClickEvent(e);
        break;
    default:
        break;
    }
}
