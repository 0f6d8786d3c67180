#include "ImgScene.h"

#include "canvas/items/CollisionItem.h"
#include "canvas/items/DrawSettings.h"
#include "canvas/items/EntityPlacement.h"
#include "canvas/items/NodeEditableObject.h"
#include "canvas/items/ObjectFactory.h"
#include "canvas/items/PathGeometry.h"
#include "canvas/items/PictureObject.h"
#include "canvas/scene/DocView.h"
#include "canvas/scene/ObjectListOps.h"
#include "canvas/scene/Scene.h"
#include "canvas/tools/DrawTool.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "shape/ImageEntity.h"
#include "shape/ShapeEntity.h"
#include "shape/ShapeMgr.h"
#include "utils/Logger.h"

#include <QFile>
#include <QFileInfo>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QHash>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kHitPixels = 3;
constexpr double kImportLimit = 100.0;

bool isDegenerate(const QRectF& r)
{
    return r.width() <= 1e-5 || r.height() <= 1e-5;
}

// Edges included on both sides (QRectF::contains leaves out a rectangle of width 0).
bool holdsPoint(const QRectF& r, const QPointF& p)
{
    return r.left() <= p.x() && p.x() <= r.right() && r.top() <= p.y() && p.y() <= r.bottom();
}

bool holdsRect(const QRectF& outer, const QRectF& inner)
{
    return holdsPoint(outer, inner.topLeft()) && holdsPoint(outer, inner.bottomRight());
}

bool isSelectable(const QSharedPointer<InteractiveObject>& object)
{
    return object && object->isVisibleFlag() && !object->isLocked();
}

bool entitySelected(const QSharedPointer<InteractiveObject>& object)
{
    const std::shared_ptr<ShapeEntity> entity = object ? object->sdk_shape() : nullptr;
    return entity && entity->isSelected();
}

// The objects hold the scene's own entities, which belong to no document: a transform goes to
// the entity itself and the object is drawn again from it.
template <typename F> void transformEntity(const QSharedPointer<InteractiveObject>& object, F&& apply)
{
    const std::shared_ptr<ShapeEntity> entity = object ? object->sdk_shape() : nullptr;
    if (!entity)
        return;
    apply(*entity);
    object->markDirtyAndRebuild(true);
}

} // namespace

ImgScene::ImgScene(QWidget* view, QObject* parent)
    : QGraphicsScene(parent)
    , m_view(view)
{
    DrawToolInteractive* tools = DrawToolInteractive::instance();
    connect(tools, &DrawToolInteractive::signal_tool_changed, this, &ImgScene::on_tool_changed);
    on_tool_changed(tools->currentType());
}

ImgScene::~ImgScene()
{
    clearOrderArrows();
    for (const QSharedPointer<InteractiveObject>& object : m_objects)
        detachObject(object);
    m_objects.clear();
}

// ---- Queries -------------------------------------------------------------------------------------

ObjectList ImgScene::selectedObjects() const
{
    ObjectList out;
    for (const QSharedPointer<InteractiveObject>& object : m_objects)
        if (entitySelected(object) && !object->isLocked())
            out.push_back(object);
    return out;
}

ShapeList ImgScene::selectedShapes() const
{
    return shapesOf(selectedObjects());
}

ShapeList ImgScene::allShapes() const
{
    return shapesOf(m_objects);
}

QString ImgScene::selectedObjectName() const
{
    const ObjectList sel = selectedObjects();
    return sel.size() == 1 ? sel.front()->name() : QString();
}

void ImgScene::renameSelectedObject(const QString& name)
{
    const ObjectList sel = selectedObjects();
    if (sel.size() != 1)
        return;
    sel.front()->setName(name);
    notifyDocChanged();
}

void ImgScene::updateHandleSizes()
{
    for (const QSharedPointer<InteractiveObject>& object : selectedObjects())
        object->updateHandleSize();
}

bool ImgScene::hasSelection() const
{
    return anyObjectSelected(m_objects);
}

// ---- Selection -----------------------------------------------------------------------------------

void ImgScene::selectInRect(const QRectF& rect)
{
    const QRectF r = rect.normalized();
    ObjectList taken;
    for (const QSharedPointer<InteractiveObject>& object : m_objects) {
        if (!isSelectable(object))
            continue;
        const QRectF o = object->sceneRect().normalized();
        // A line of width 0 is inside when both its ends are, which holdsRect also asks.
        if (holdsRect(r, o) || (isDegenerate(o) && holdsPoint(r, o.topLeft()) && holdsPoint(r, o.bottomRight())))
            taken.push_back(object);
    }
    setSelection(taken, true);
}

void ImgScene::selectAtPoint(const QPointF& point)
{
    ObjectList hits;
    for (const QSharedPointer<InteractiveObject>& object : m_objects)
        if (isSelectable(object) && holdsPoint(object->sceneRect().normalized(), point))
            hits.push_back(object);
    if (hits.empty()) {
        setSelection(ObjectList(), true);
        return;
    }
    // The one after the last selected hit; the first again after the last or when none is.
    size_t next = 0;
    for (size_t i = 0; i < hits.size(); ++i)
        if (entitySelected(hits[i]))
            next = i + 1;
    if (next >= hits.size())
        next = 0;
    setSelection(ObjectList {hits[next]}, true);
}

void ImgScene::selectByHitTest(const QPointF& point, bool keep)
{
    // The object's own hit test measures pixels on the design canvas's view; this scene measures
    // them on the view that shows it.
    const QList<QGraphicsView*> shown = views();
    const double width = shown.isEmpty() ? 0.0 : viewSceneLength(shown.front(), kHitPixels);
    ObjectList result;
    if (width > 0) {
        QPainterPathStroker stroker;
        stroker.setWidth(width);
        for (const QSharedPointer<InteractiveObject>& object : m_objects) {
            if (!object)
                continue;
            const std::vector<ObjectPathEntry>& paths = object->pathCache();
            const bool hit = std::any_of(paths.begin(), paths.end(), [&](const ObjectPathEntry& e) {
                return stroker.createStroke(e.painterPath).contains(point);
            });
            if (hit) {
                result.push_back(object);
                break;
            }
        }
    }
    if (result.empty() && keep)
        result = selectedObjects();
    setSelection(result, true);
}

void ImgScene::setSelection(ObjectList list, bool clearFirst)
{
    if (clearFirst)
        setObjectsSelectedFlag(m_objects, false);
    setObjectsSelectedFlag(list, true);
    notifyDocChanged();
}

void ImgScene::setObjectsSelected(ObjectList list, bool selected)
{
    if (list.empty())
        return;
    setObjectsSelectedFlag(list, selected);
    notifyDocChanged();
}

void ImgScene::selectObject(const QSharedPointer<InteractiveObject>& object, bool clearFirst)
{
    setSelection(ObjectList {object}, clearFirst);
}

void ImgScene::selectIndex(int index, bool clearFirst)
{
    if (index >= 0 && static_cast<size_t>(index) < m_objects.size())
        selectObject(m_objects[static_cast<size_t>(index)], clearFirst);
}

bool ImgScene::isContiguous(const ObjectList& list) const
{
    if (list.size() == 1)
        return true;
    if (list.empty())
        return false;
    // Every member, not only the two ends: a list whose ends are a run apart may still skip an
    // object in between and name another twice.
    const size_t first = findObject(m_objects, list.front());
    if (first >= m_objects.size())
        return false;
    for (size_t i = 1; i < list.size(); ++i) {
        const size_t at = first + i;
        if (at >= m_objects.size() || findObject(m_objects, list[i]) != at)
            return false;
    }
    return true;
}

// ---- Adding and removing -------------------------------------------------------------------------

void ImgScene::addObject(QSharedPointer<InteractiveObject> object)
{
    if (!object)
        return;
    m_objects.push_back(object);
    addItem(object.data());
    notifyDocChanged();
}

void ImgScene::detachObject(const QSharedPointer<InteractiveObject>& object)
{
    if (!object)
        return;
    object->finishPreview();
    if (object->scene() == this)
        removeItem(object.data());
}

void ImgScene::removeObjects(ObjectList list)
{
    if (list.empty())
        return;
    // Arrows hang on the objects' items: they go before any object can.
    clearOrderArrows();
    QHash<InteractiveObject*, int> toErase;
    for (const QSharedPointer<InteractiveObject>& object : list) {
        detachObject(object);
        if (object)
            ++toErase[object.data()];
    }
    // Alive until the order is consistent again.
    const ObjectList erased = eraseCounted(m_objects, std::move(toErase));
    notifyDocChanged();
}

void ImgScene::removeSelectedObjects()
{
    removeObjects(selectedObjects());
}

void ImgScene::clearObjects()
{
    removeObjects(m_objects);
}

// ---- Transforms ----------------------------------------------------------------------------------

void ImgScene::moveSelectionTo(const QPointF& point)
{
    bool ok = false;
    const QRectF r = selectionBoundingRect(&ok);
    if (!ok)
        return;
    const QPointF d = point - r.center();
    for (const QSharedPointer<InteractiveObject>& object : selectedObjects())
        transformEntity(object, [&](ShapeEntity& e) { e.translate(d.x(), d.y()); });
    notifyDocChanged();
}

void ImgScene::resizeSelectionTo(const QSizeF& size)
{
    bool ok = false;
    const QRectF r = selectionBoundingRect(&ok);
    if (!ok)
        return;
    const float sx = r.width() == 0 ? 1.0f : static_cast<float>(size.width() / r.width());
    const float sy = r.height() == 0 ? 1.0f : static_cast<float>(size.height() / r.height());
    const PointF2d c(r.center().x(), r.center().y());
    for (const QSharedPointer<InteractiveObject>& object : selectedObjects())
        transformEntity(object, [&](ShapeEntity& e) { e.scaleEx(sx, sy, c); });
    notifyDocChanged();
}

void ImgScene::scaleSelectionBy(float factor)
{
    bool ok = false;
    const QRectF r = selectionBoundingRect(&ok);
    if (!ok)
        return;
    const PointF2d c(r.center().x(), r.center().y());
    for (const QSharedPointer<InteractiveObject>& object : selectedObjects())
        transformEntity(object, [&](ShapeEntity& e) { e.scaleEx(factor, factor, c); });
    notifyDocChanged();
}

void ImgScene::enlargeSelection()
{
    scaleSelectionBy(1.1f);
}

void ImgScene::shrinkSelection()
{
    scaleSelectionBy(0.9f);
}

QRectF ImgScene::boundingRectOf(const ObjectList& list, bool* ok) const
{
    return sceneRectOf(list, ok);
}

QRectF ImgScene::selectionBoundingRect(bool* ok) const
{
    return boundingRectOf(selectedObjects(), ok);
}

// ---- Display -------------------------------------------------------------------------------------

void ImgScene::notifyDocChanged()
{
    updateSelectionBox();
    emit signal_doc_changed(QString::fromStdString(uuid()));
}

void ImgScene::updateSelectionBox()
{
    for (const QSharedPointer<InteractiveObject>& object : m_objects) {
        if (!object || !object->sdk_shape())
            continue;
        object->QGraphicsItem::setVisible(object->isVisibleFlag());
        object->setHandleState(0);
    }
    // One selected object shows its handles; several show no frame.
    const ObjectList sel = selectedObjects();
    if (sel.size() == 1) {
        const bool nodeEditing = DrawToolInteractive::instance()->isNodeEditing();
        if (!nodeEditing || sel.front()->inherits("NodeEditableObject"))
            sel.front()->setHandleState(1);
    }
    updateOrderArrows();
}

void ImgScene::refreshObjects()
{
    for (const QSharedPointer<InteractiveObject>& object : m_objects)
        if (object)
            object->markDirtyAndRebuild(true);
    updateOrderArrows();
}

void ImgScene::clearOrderArrows()
{
    deleteOrderLinks(&m_arrows);
}

std::vector<CollisionItem*> ImgScene::orderArrows() const
{
    std::vector<CollisionItem*> out;
    for (const QPointer<CollisionItem>& arrow : m_arrows)
        if (arrow)
            out.push_back(arrow.data());
    return out;
}

void ImgScene::updateOrderArrows()
{
    clearOrderArrows();
    if (!isShowPathArrows())
        return;
    bool haveEnd = false;
    QPointF end;
    for (const QSharedPointer<InteractiveObject>& object : m_objects) {
        const std::shared_ptr<ShapeEntity> entity = object ? object->sdk_shape() : nullptr;
        if (!entity || !entity->isRealShape())
            continue;
        MultiPathsConcept logic;
        entity->fetchLogicPath(logic);
        // The first point of the first path and the last point of the last one that has points.
        const PointF2d* head = nullptr;
        const PointF2d* tail = nullptr;
        for (const auto& group : logic.groups)
            for (const auto& path : group.paths)
                if (!path.points.empty()) {
                    if (!head)
                        head = &path.points.front();
                    tail = &path.points.back();
                }
        if (!head)
            continue;
        const QPointF start = fromPoint2d(*head);
        if (haveEnd)
            addOrderLink(object.data(), end, start, false, &m_arrows);
        end = fromPoint2d(*tail);
        haveEnd = true;
    }
}

// ---- Reordering ----------------------------------------------------------------------------------

bool ImgScene::commitOrder()
{
    return false;
}

void ImgScene::reorder(size_t start, size_t middle, size_t end)
{
    ObjectList order = m_objects;
    std::rotate(order.begin() + static_cast<std::ptrdiff_t>(start), order.begin() + static_cast<std::ptrdiff_t>(middle),
                order.begin() + static_cast<std::ptrdiff_t>(end));
    m_objects = std::move(order);
    if (!commitOrder())
        notifyDocChanged();
}

void ImgScene::moveSelectionRun(OrderMove move)
{
    const ObjectList sel = selectedObjects();
    OrderRotation r;
    if (!isContiguous(sel) || !orderRotation(m_objects, sel, move, &r))
        return;
    reorder(r.start, r.middle, r.end);
}

void ImgScene::moveSelectionToEnd()
{
    moveSelectionRun(OrderMove::ToEnd);
}

void ImgScene::moveSelectionLater()
{
    moveSelectionRun(OrderMove::Later);
}

void ImgScene::moveSelectionToStart()
{
    moveSelectionRun(OrderMove::ToStart);
}

void ImgScene::moveSelectionEarlier()
{
    moveSelectionRun(OrderMove::Earlier);
}

// ---- Entities to objects -------------------------------------------------------------------------

void ImgScene::syncObjects()
{
    const bool blocked = blockSignals(true);
    const bool editing = DrawToolInteractive::instance()->currentType() == Tool::Edit;
    ObjectList fresh;
    for (const std::shared_ptr<ShapeEntity>& entity : m_shapes) {
        if (!entity)
            continue;
        const auto existing
            = std::find_if(m_objects.begin(), m_objects.end(),
                           [&](const QSharedPointer<InteractiveObject>& o) { return o && o->sdk_shape() == entity; });
        if (existing != m_objects.end()) {
            (*existing)->sdk_setShape(entity);
            fresh.push_back(*existing);
            continue;
        }
        QSharedPointer<InteractiveObject> object = createObjectForShapeType(entity->type());
        if (!object)
            continue; // a kind without a canvas object stays unseen
        if (auto* editable = qobject_cast<NodeEditableObject*>(object.data()))
            editable->setNodeEditMode(editing);
        addItem(object.data());
        object->sdk_setShape(entity);
        object->setSelected(entity->isSelected());
        fresh.push_back(object);
        m_objects.push_back(object);
    }
    for (const QSharedPointer<InteractiveObject>& object : m_objects)
        if (object && object->scene() == this && std::find(fresh.begin(), fresh.end(), object) == fresh.end()) {
            clearOrderArrows();
            detachObject(object);
        }
    m_objects = std::move(fresh);
    blockSignals(blocked);
    notifyDocChanged();
    update();
}

void ImgScene::placeImported(const std::shared_ptr<ShapeEntity>& entity, int segmentMethod)
{
    m_currentImage = entity;
    if (auto image = std::dynamic_pointer_cast<ImageEntity>(entity)) {
        SegmentParam segment = image->getSegment();
        segment.method = static_cast<uint8_t>(segmentMethod);
        image->changeSegment(segment);
    }
    moveEntityTo(entity.get(), 0, 0);
    const Rect2dConcept range = entity->getRange();
    const double longer = std::max(range.width(), range.height());
    if (longer > kImportLimit)
        scaleEntityAtAnchor(entity.get(), kImportLimit / longer, kImportLimit / longer);
    m_shapes.push_back(entity);
}

bool ImgScene::loadImageFile(const QString& path)
{
    m_source.reset();
    SdkError err = kErrSuccess;
    const std::shared_ptr<ImageEntity> entity
        = ShapeMgr::importBitmapFile(QFile::encodeName(path).toStdString(), std::string(), nullptr, err);
    const bool ok = entity && err == kErrSuccess;
    if (ok) {
        entity->changeName(QFileInfo(path).fileName().toStdString());
        placeImported(entity, 0);
    } else if (err != kErrSuccess) {
        Logger::write(Logger::Error, "Quorix", "createImage failed,error=0x%08x", static_cast<unsigned>(err));
    }
    syncObjects();
    return ok;
}

bool ImgScene::loadObjectImage(QSharedPointer<InteractiveObject> source)
{
    m_source = source;
    const std::shared_ptr<ShapeEntity> original = source ? source->sdk_shape() : nullptr;
    if (!original)
        return false;
    placeImported(original->clone(false), 1);
    syncObjects();
    return true;
}

QSharedPointer<InteractiveObject> ImgScene::objectForCurrentImage() const
{
    if (!m_currentImage)
        return nullptr;
    for (const QSharedPointer<InteractiveObject>& object : m_objects)
        if (object && object->sdk_shape() == m_currentImage)
            return object;
    return nullptr;
}

void ImgScene::rotateCurrentImage90()
{
    const QSharedPointer<InteractiveObject> object = objectForCurrentImage();
    if (!object || !qobject_cast<PictureObject*>(object.data()))
        return;
    // The entity turns, so the picture's frame and range turn with what it shows.
    transformEntity(object, [](ShapeEntity& e) { e.rotate(90.0, e.getAnchorPoint()); });
    notifyDocChanged();
}

// ---- Tools and mouse input -----------------------------------------------------------------------

void ImgScene::forwardMouseEvent(QEvent* event)
{
    auto* e = static_cast<QGraphicsSceneMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::GraphicsSceneMouseMove:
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

void ImgScene::on_tool_changed(ToolType tool)
{
    if (m_view)
        m_view->setCursor(cursorForTool(tool));
    updateSelectionBox();
}
