/*
 * Shows the shape entities in m_shapes as canvas objects and lets them be selected, moved, scaled,
 * turned and reordered. An image from a file or from another object goes through placeImported,
 * which fits it and appends its entity, and then through syncObjects, which matches objects to
 * entities, creates the lacking ones and drops the rest. The selection methods collect objects and
 * pass them to setSelection; transforms change the entity first and rebuild the object from it.
 * m_currentImage remembers the entity placed last, which is the one rotateCurrentImage90 turns.
 */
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
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QWidget>

#include <algorithm>

namespace {

// Full width of the band around a path that counts as a hit, in pixels of the view, so half of it
// lies on either side.
constexpr int kHitPixels = 3;
// The longest side an imported entity may have; a larger one is shrunk to it and a smaller one
// keeps its size.
constexpr double kImportLimit = 100.0;

// True when either side is practically zero, so a horizontal or vertical line counts as well as a
// point.
bool isDegenerate(const QRectF& r)
{
    return r.width() <= 1e-5 || r.height() <= 1e-5;
}

// Edges included on both sides (QRectF::contains leaves out a rectangle of width 0).
bool holdsPoint(const QRectF& r, const QPointF& p)
{
    return r.left() <= p.x() && p.x() <= r.right() && r.top() <= p.y() && p.y() <= r.bottom();
}

// Two opposite corners are enough for upright rectangles, provided both are normalized as the
// caller does.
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
    : SelectionScene(parent, false)
    , m_view(view)
{
    DrawToolInteractive* tools = DrawToolInteractive::instance();
    connect(tools, &DrawToolInteractive::signal_tool_changed, this, &ImgScene::on_tool_changed);
    // The signal reports only later changes, so the tool already active is applied by hand.
    on_tool_changed(tools->currentType());
}

ImgScene::~ImgScene()
{
    clearOrderArrows();
    // A QGraphicsScene deletes the items it still holds, while these objects belong to shared
    // pointers; taking them out first prevents a second delete.
    for (const QSharedPointer<InteractiveObject>& object : m_objects)
        detachObject(object);
    m_objects.clear();
}

// ---- Handles -------------------------------------------------------------------------------------

void ImgScene::updateHandleSizes()
{
    for (const QSharedPointer<InteractiveObject>& object : selectedObjects())
        object->updateHandleSize();
}

// ---- Selection -----------------------------------------------------------------------------------

void ImgScene::selectInRect(const QRectF& rect)
{
    // A drag up or to the left gives negative sizes, which would fail the edge comparisons.
    const QRectF r = rect.normalized();
    ObjectList taken;
    for (const QSharedPointer<InteractiveObject>& object : m_objects) {
        if (!isSelectable(object))
            continue;
        // The whole object has to lie inside, edges included; one that merely overlaps the
        // rectangle is not taken.
        const QRectF o = object->sceneRect().normalized();
        // A line of width 0 is inside when both its ends are, which holdsRect also asks.
        if (holdsRect(r, o) || (isDegenerate(o) && holdsPoint(r, o.topLeft()) && holdsPoint(r, o.bottomRight())))
            taken.push_back(object);
    }
    setSelection(taken, true);
}

// Repeated clicks on one spot step through the objects stacked there, because each call starts
// from what the previous one selected.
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
    // With three hits and the second selected, next ends at 2, the third hit; with the third
    // selected it ends at 3 and wraps to 0.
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
    // Without a view there is no pixel scale, so the width stays 0 and the test below finds
    // nothing.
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
                // The stroked outline is tested, not the filled shape, so a point deep inside a
                // closed path misses.
                return stroker.createStroke(e.painterPath).contains(point);
            });
            if (hit) {
                result.push_back(object);
                // The first hit in object order wins, so at most one object is taken.
                break;
            }
        }
    }
    // With keep, a miss hands the present selection back; without it, a miss passes on an empty
    // one.
    if (result.empty() && keep)
        result = selectedObjects();
    setSelection(result, true);
}

// ---- Adding and removing -------------------------------------------------------------------------

void ImgScene::addObject(QSharedPointer<InteractiveObject> object)
{
    if (!object)
        return;
    // The list shares ownership while the scene holds the bare item, so the object must leave
    // through detachObject. The next syncObjects drops it if its entity is not in m_shapes.
    m_objects.push_back(object);
    addItem(object.data());
    notifyDocChanged();
}

void ImgScene::detachObject(const QSharedPointer<InteractiveObject>& object)
{
    if (!object)
        return;
    object->finishPreview();
    // removeItem ends the scene's ownership and is valid only for an item of this scene, hence the
    // check.
    if (object->scene() == this)
        removeItem(object.data());
}

// ---- Transforms ----------------------------------------------------------------------------------

void ImgScene::moveSelectedObjects(const QPointF& from, const QPointF& to)
{
    // One offset serves the whole selection, so the objects keep their distances from each other.
    const QPointF d = to - from;
    for (const QSharedPointer<InteractiveObject>& object : selectedObjects())
        transformEntity(object, [&](ShapeEntity& e) { e.translate(d.x(), d.y()); });
    notifyDocChanged();
}

void ImgScene::scaleSelectedObjects(const QPointF& centre, float sx, float sy)
{
    // All selected objects scale about this one point rather than each about its own middle, so
    // the group scales as a unit.
    const PointF2d c(centre.x(), centre.y());
    for (const QSharedPointer<InteractiveObject>& object : selectedObjects())
        transformEntity(object, [&](ShapeEntity& e) { e.scaleEx(sx, sy, c); });
    notifyDocChanged();
}

// ---- Display -------------------------------------------------------------------------------------

void ImgScene::updateSelectionBox()
{
    for (const QSharedPointer<InteractiveObject>& object : m_objects) {
        if (!object || !object->sdk_shape())
            continue;
        // The qualified call reaches the graphics item directly, past any setVisible of the
        // object's own class, so the object's flag is read here and not set through it.
        object->QGraphicsItem::setVisible(object->isVisibleFlag());
        // Handles go off everywhere first, so that only the single selected object below can end
        // up with them.
        object->setHandleState(0);
    }
    // One selected object shows its handles; several show no frame.
    const ObjectList sel = selectedObjects();
    if (sel.size() == 1) {
        const bool nodeEditing = DrawToolInteractive::instance()->isNodeEditing();
        // During node editing a lone selected object gets its handles only when it is a
        // NodeEditableObject.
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

std::vector<CollisionItem*> ImgScene::orderArrows() const
{
    // The links are guarded pointers that turn null when an arrow is destroyed, so dead arrows are
    // left out.
    std::vector<CollisionItem*> out;
    for (const QPointer<CollisionItem>& arrow : m_orderLinks)
        if (arrow)
            out.push_back(arrow.data());
    return out;
}

// Takes the first point of the first non-empty path and the last point of the last one: paths A-B
// and C-D give A and D. When no path has points it returns false and leaves both outputs
// untouched.
bool ImgScene::linkEnds(const ShapeEntity& entity, QPointF* start, QPointF* end) const
{
    MultiPathsConcept logic;
    entity.fetchLogicPath(logic);
    // Both pointers refer into logic, so the points are copied out before it goes out of scope.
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
        return false;
    *start = fromPoint2d(*head);
    *end = fromPoint2d(*tail);
    return true;
}

// ---- Reordering ----------------------------------------------------------------------------------

void ImgScene::reorder(size_t start, size_t middle, size_t end, OrderMove)
{
    // Needs start <= middle <= end <= size. The object at middle moves to start and those before
    // it follow the rest: for A B C D, the values 0, 1, 3 give B C A D.
    ObjectList order = m_objects;
    std::rotate(order.begin() + static_cast<std::ptrdiff_t>(start), order.begin() + static_cast<std::ptrdiff_t>(middle),
                order.begin() + static_cast<std::ptrdiff_t>(end));
    m_objects = std::move(order);
    if (!commitOrder())
        notifyDocChanged();
}

// ---- Entities to objects -------------------------------------------------------------------------

void ImgScene::syncObjects()
{
    // Signals stay off while objects come and go, so listeners do not see a half-built list. The
    // earlier state is restored afterwards, which keeps a block set by the caller, and
    // notifyDocChanged runs only then.
    const bool blocked = blockSignals(true);
    const bool editing = DrawToolInteractive::instance()->currentType() == ToolType::Edit;
    ObjectList fresh;
    for (const std::shared_ptr<ShapeEntity>& entity : m_shapes) {
        if (!entity)
            continue;
        // Matched by entity identity, so an entity already shown keeps its object instead of
        // getting a new one.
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
        // A new object has to take up the tool mode already in force, as no tool change will
        // follow to tell it.
        if (auto* editable = qobject_cast<NodeEditableObject*>(object.data()))
            editable->setNodeEditMode(editing);
        addItem(object.data());
        object->sdk_setShape(entity);
        object->setSelected(entity->isSelected());
        fresh.push_back(object);
        m_objects.push_back(object);
    }
    // What is left without a match belongs to an entity no longer in m_shapes. The scene check
    // skips objects that are not in this scene.
    for (const QSharedPointer<InteractiveObject>& object : m_objects)
        if (object && object->scene() == this && std::find(fresh.begin(), fresh.end(), object) == fresh.end()) {
            clearOrderArrows();
            detachObject(object);
        }
    // fresh was filled in the order of m_shapes, so the object list takes over that order here.
    m_objects = std::move(fresh);
    blockSignals(blocked);
    notifyDocChanged();
    update();
}

void ImgScene::placeImported(const std::shared_ptr<ShapeEntity>& entity, int segmentMethod)
{
    m_currentImage = entity;
    if (auto image = std::dynamic_pointer_cast<ImageEntity>(entity)) {
        // The segment is changed as a copy and handed back whole, so its other settings survive;
        // entities that are not images skip this.
        SegmentParam segment = image->getSegment();
        segment.method = static_cast<uint8_t>(segmentMethod);
        image->changeSegment(segment);
    }
    moveEntityTo(entity.get(), 0, 0);
    const Rect2dConcept range = entity->getRange();
    const double longer = std::max(range.width(), range.height());
    // One factor for both directions keeps the proportions: 400 x 250 is scaled by 0.25 to 100 x
    // 62.5. An empty range never reaches the division.
    if (longer > kImportLimit)
        scaleEntityAtAnchor(entity.get(), kImportLimit / longer, kImportLimit / longer);
    m_shapes.push_back(entity);
}

bool ImgScene::loadImageFile(const QString& path)
{
    // A picture from a file has no source object, so one left from an earlier load is forgotten,
    // even if this load fails.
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
    // Set before the check, so the source is replaced even when the call returns false.
    m_source = source;
    const std::shared_ptr<ShapeEntity> original = source ? source->sdk_shape() : nullptr;
    if (!original)
        return false;
    // The scene gets a clone, so moving and shrinking it here is not done on the source's own
    // entity.
    placeImported(original->clone(false), 1);
    syncObjects();
    return true;
}

QSharedPointer<InteractiveObject> ImgScene::objectForCurrentImage() const
{
    // Without this check an object that has no entity would match the empty pointer.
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
    // Covers both no loaded image and a current entity whose object is not a picture.
    if (!object || !qobject_cast<PictureObject*>(object.data()))
        return;
    // The entity turns, so the picture's frame and range turn with what it shows.
    transformEntity(object, [](ShapeEntity& e) { e.rotate(90.0, e.getAnchorPoint()); });
    notifyDocChanged();
}

// ---- Tools and mouse input -----------------------------------------------------------------------

void ImgScene::on_tool_changed(ToolType tool)
{
    if (m_view)
        m_view->setCursor(cursorForTool(tool));
    // Which handles show depends on node editing, so a tool change has to work them out again.
    updateSelectionBox();
}
