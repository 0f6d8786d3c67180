/*
 * Builds a point object on a left-button release, writing the current position into its entity
 * before the rebuild and handing it to the scene last.
 */
#include "PointTool.h"

#include "ShapeToolSupport.h"
#include "canvas/items/PointObject.h"
#include "canvas/scene/ToolType.h"
#include "shape/Entities.h"

#include <QGraphicsSceneMouseEvent>

PointTool::PointTool()
    : DrawTool(ToolType::Point)
{
}

PointTool::~PointTool() = default;

bool PointTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (event->button() == Qt::LeftButton) {
        auto object = QSharedPointer<PointObject>::create(nullptr);
        PointObject::applyPointPosition(std::static_pointer_cast<PointEntity>(object->sdk_shape()), currentPoint());
        object->markDirtyAndRebuild(true);
        addCreatedObject(scene, object);
    }
    // Outside the button test, so releasing another button ends the tool without a point.
    finish();
    return false;
}
