/*
 * Builds an axis object on a left release, fills its entity from a default record at the current
 * point, rebuilds it and hands it to the scene.
 */
#include "AxisTool.h"

#include "ShapeToolSupport.h"
#include "canvas/items/AxisObject.h"
#include "canvas/records/DS_Axis.h"
#include "canvas/scene/ToolType.h"
#include "shape/VirtualEntities.h"

#include <QGraphicsSceneMouseEvent>

AxisTool::AxisTool()
    : DrawTool(ToolType::Axis)
{
}

AxisTool::~AxisTool() = default;

bool AxisTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    // A right click alone places nothing.
    if (event->button() == Qt::LeftButton && !isRightClickRelease()) {
        auto object = QSharedPointer<AxisObject>::create(nullptr);
        applyAxisParam(std::static_pointer_cast<AxisEntity>(object->sdk_shape()), DS_Axis().param, currentPoint());
        object->markDirtyAndRebuild(true);
        addCreatedObject(scene, object);
    }
    // Reached by every release, so a right click ends the tool as well.
    finish();
    return false;
}
