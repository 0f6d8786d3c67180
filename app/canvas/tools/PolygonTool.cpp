/*
 * Keeps one preview polygon for the drag and, on a left-button release, builds a separate object
 * for the scene. Both are filled by update() from the same record and drag square, so the result
 * matches the preview. quit() takes the preview and markers out of the scene, and the destructor
 * runs it too.
 */
#include "PolygonTool.h"

#include "canvas/items/PolygonObject.h"
#include "canvas/scene/Scene.h"
#include "canvas/scene/ToolType.h"
#include "shape/Entities.h"

#include <QGraphicsSceneMouseEvent>

PolygonTool::PolygonTool()
    : DrawTool(ToolType::Polygon)
    , m_preview(std::make_unique<PolygonObject>(nullptr))
{
}

PolygonTool::~PolygonTool()
{
    quit();
}

void PolygonTool::quit()
{
    removeItemHidden(m_preview.get());
    m_markers.remove();
}

bool PolygonTool::sceneClosing(Scene* scene)
{
    if (m_preview->scene() == scene)
        quit();
    return false;
}

void PolygonTool::update(PolygonObject* object)
{
    m_markers.follow();
    const QRectF square = circleRectFromDrag();
    if (square.isEmpty())
        return;
    PolygonObject::applyPolygonParams(std::static_pointer_cast<PolygonEntity>(object->sdk_shape()), m_record, square);
    object->markDirtyAndRebuild(true);
}

bool PolygonTool::mouseMoveEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    // An exact match, not a bit test: a second button held during the drag stops the preview
    // updates.
    if (event->buttons() != Qt::LeftButton)
        return true;
    update(m_preview.get());
    if (!m_preview->scene()) {
        addItemShown(scene, m_preview.get());
        m_markers.addTo(scene);
    }
    return true;
}

bool PolygonTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (event->button() == Qt::LeftButton && !isDragWithoutArea(circleRectFromDrag())) {
        auto object = QSharedPointer<PolygonObject>::create(nullptr);
        update(object.data());
        // For an empty square update() returned before touching the entity, which keeps its
        // default size and only needs placing.
        if (circleRectFromDrag().isEmpty())
            centreOnClick(object.data());
        addCreatedObject(scene, object);
    }
    finish();
    return false;
}
