/*
 * Creates a delay object when the left button is released: the time comes from a newly built
 * DS_Delay, the place from currentPoint(), and the object is rebuilt before it joins the scene.
 */
#include "draw/drawtool/DelayTool.h"

#include "draw/DelayObject.h"
#include "draw/dialog/DS_Delay.h"
#include "draw/drawtool/DrawToolInteractive.h"
#include "draw/drawtool/ShapeToolSupport.h"
#include "shape/VirtualEntities.h"

#include <QGraphicsSceneMouseEvent>

DelayTool::DelayTool() : DrawTool(Tool::Delay) {}

DelayTool::~DelayTool() = default;

void DelayTool::quit() {}

bool DelayTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (event->button() == Qt::LeftButton) {
        auto object = QSharedPointer<DelayObject>::create(nullptr);
        applyDelayTime(std::static_pointer_cast<TimerEntity>(object->sdk_shape()), DS_Delay().time, currentPoint());
        object->markDirtyAndRebuild(true);
        addCreatedObject(scene, object);
    }
    // Reached for every button, so a right click ends the tool without creating anything.
    finish();
    return false;
}
