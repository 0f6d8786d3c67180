/*
 * Draws a rectangle by keeping one preview object in step with the drag and building a separate
 * object on release. The press fixes the size lock, moves reshape the preview and put it in the
 * scene, and the release repeats the same update on the new object. The preview's presence in the
 * scene is what tells the release that a drag took place.
 */
#include "RectTool.h"

#include "canvas/items/RectObject.h"
#include "canvas/scene/Scene.h"
#include "canvas/scene/ToolType.h"
#include "shape/Entities.h"

#include <QGraphicsSceneMouseEvent>

RectTool::RectTool()
    : DrawTool(ToolType::Rect)
    , m_preview(std::make_unique<RectObject>(nullptr))
{
    m_record.clockwise = true;
}

RectTool::~RectTool()
{
    quit();
}

void RectTool::quit()
{
    removeItemHidden(m_preview.get());
    m_markers.remove();
}

bool RectTool::sceneClosing(Scene* scene)
{
    if (m_preview->scene() == scene)
        quit();
    return false;
}

void RectTool::update(RectObject* object)
{
    m_markers.follow();
    const QRectF r = dragRect();
    // A drag straight along one axis has zero width or height, so the entity keeps its last shape.
    if (r.isEmpty())
        return;
    m_record.clockwise = true;
    applyRectParam(std::static_pointer_cast<RectangleEntity>(object->sdk_shape()), m_record, r);
    object->markDirtyAndRebuild(true);
}

bool RectTool::mousePressEvent(QGraphicsSceneMouseEvent* event, Scene*)
{
    if (event->button() == Qt::LeftButton) {
        // An exact comparison: Ctrl+Shift does not lock the size.
        m_record.sizeLock = event->modifiers() == Qt::ControlModifier;
        m_preview->setSizeLocked(m_record.sizeLock);
        update(m_preview.get());
    }
    return true;
}

bool RectTool::mouseMoveEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (event->buttons() != Qt::LeftButton)
        return true;
    update(m_preview.get());
    // The scene check adds the preview and markers once per drag; later moves only reshape them.
    if (!m_preview->scene() && dragState() == Dragging) {
        addItemShown(scene, m_preview.get());
        m_markers.addTo(scene);
    }
    return true;
}

bool RectTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (event->button() == Qt::LeftButton && m_preview->scene() && !isDragWithoutArea(dragRect())) {
        auto object = QSharedPointer<RectObject>::create(nullptr);
        update(object.data());
        addCreatedObject(scene, object);
    }
    finish();
    return false;
}
