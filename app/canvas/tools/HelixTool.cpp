/*
 * Previews a spiral during a left drag and adds a new one at the left release. Both go through
 * applyHelix, which hands the drag square and m_helix to HelixObject, so the added spiral follows
 * the same parameters as the preview. The preview is one object kept for the tool's life; quit()
 * takes it out of the scene, and the destructor calls it.
 */
#include "HelixTool.h"

#include "ShapeToolSupport.h"
#include "canvas/items/HelixObject.h"
#include "canvas/scene/Scene.h"
#include "canvas/scene/ToolType.h"
#include "shape/Entities.h"

#include <QGraphicsSceneMouseEvent>

HelixTool::HelixTool()
    : DrawTool(ToolType::Helix)
    , m_preview(std::make_unique<HelixObject>(nullptr))
{
}

HelixTool::~HelixTool()
{
    quit();
}

void HelixTool::quit()
{
    removeItemHidden(m_preview.get());
}

bool HelixTool::sceneClosing(Scene* scene)
{
    if (m_preview->scene() == scene)
        quit();
    return false;
}

void HelixTool::applyHelix(HelixObject* object)
{
    QRectF square = circleRectFromDrag();
    HelixObject::applyHelixParams(std::static_pointer_cast<SpiralEntity>(object->sdk_shape()), m_helix, &square);
    object->markDirtyAndRebuild(true);
}

bool HelixTool::mouseMoveEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (event->buttons() != Qt::LeftButton)
        return false;
    if (!m_preview->scene())
        addItemShown(scene, m_preview.get());
    applyHelix(m_preview.get());
    return true;
}

bool HelixTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (event->button() == Qt::RightButton) {
        finish();
    } else if (event->button() == Qt::LeftButton) {
        // A drag without area adds nothing, yet the tool still finishes.
        if (!isDragWithoutArea(circleRectFromDrag())) {
            auto object = QSharedPointer<HelixObject>::create(nullptr);
            applyHelix(object.data());
            addCreatedObject(scene, object);
        }
        finish();
    }
    return true;
}
