/*
 * Fits a preview circle to the drag on each move with only the left button held, then fits a new
 * object the same way on release and adds that one to the scene.
 */
#include "CircleTool.h"

#include "canvas/items/CircleObject.h"
#include "canvas/scene/Scene.h"
#include "canvas/scene/ToolType.h"
#include "shape/Entities.h"

#include <QGraphicsSceneMouseEvent>

CircleTool::CircleTool()
    : DrawTool(ToolType::Circle)
    , m_preview(std::make_unique<CircleObject>(nullptr))
{
}

CircleTool::~CircleTool()
{
    quit();
}

void CircleTool::quit()
{
    removeItemHidden(m_preview.get());
    m_markers.remove();
}

bool CircleTool::sceneClosing(Scene* scene)
{
    if (m_preview->scene() == scene)
        quit();
    return false;
}

void CircleTool::applyCircle(CircleObject* object)
{
    m_markers.follow();
    const QRectF square = circleRectFromDrag();
    // An empty square leaves the entity as it is, so a click keeps the new circle's own size.
    if (square.isEmpty())
        return;
    applyArcParam(std::static_pointer_cast<EllipseEntity>(object->sdk_shape()), m_arc, square);
    object->markDirtyAndRebuild(true);
}

bool CircleTool::mouseMoveEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (event->buttons() != Qt::LeftButton)
        return true;
    applyCircle(m_preview.get());
    // Joins the scene on the first drag move only, so a click without one shows no preview.
    if (!m_preview->scene()) {
        addItemShown(scene, m_preview.get());
        m_markers.addTo(scene);
    }
    return true;
}

bool CircleTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    // A right click alone draws nothing.
    if (event->button() == Qt::LeftButton && !isRightClickRelease() && !isDragWithoutArea(circleRectFromDrag())) {
        auto object = QSharedPointer<CircleObject>::create(nullptr);
        object->setSizeLocked(true);
        applyCircle(object.data());
        // Tells a click from a drag: applyCircle skipped the empty square, so the place still has
        // to be set.
        if (circleRectFromDrag().isEmpty())
            centreOnClick(object.data());
        addCreatedObject(scene, object);
    }
    finish();
    return false;
}
