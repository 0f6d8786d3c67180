/*
 * Turns a left release into one delay object at the shared current point, with the wait time of a
 * default-constructed DS_Delay, and hands over to the pick tool after every release, whether or
 * not an object was placed.
 */
#include "DelayTool.h"

#include "ShapeToolSupport.h"
#include "canvas/items/DelayObject.h"
#include "canvas/records/DS_Delay.h"
#include "canvas/scene/ToolType.h"
#include "shape/VirtualEntities.h"

#include <QGraphicsSceneMouseEvent>

DelayTool::DelayTool()
    : DrawTool(ToolType::Delay)
{
}

DelayTool::~DelayTool() = default;

void DelayTool::quit()
{
}

bool DelayTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    // A right click alone places nothing.
    if (event->button() == Qt::LeftButton && !isRightClickRelease()) {
        auto object = QSharedPointer<DelayObject>::create(nullptr);
        applyDelayTime(std::static_pointer_cast<TimerEntity>(object->sdk_shape()), DS_Delay().time, currentPoint());
        object->markDirtyAndRebuild(true);
        addCreatedObject(scene, object);
    }
    finish();
    return false;
}
