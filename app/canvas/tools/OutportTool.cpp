/*
 * A left release creates an output-step object, gives its entity the default parameters at the
 * pointer position, rebuilds it without locking its size and adds it to the scene; any release
 * ends the tool and returns false.
 */
#include "OutportTool.h"

#include "ShapeToolSupport.h"
#include "canvas/items/OutportObject.h"
#include "canvas/scene/ToolType.h"
#include "shape/VirtualEntities.h"

#include <QGraphicsSceneMouseEvent>

OutportTool::OutportTool()
    : DrawTool(ToolType::Outport)
{
}

OutportTool::~OutportTool() = default;

bool OutportTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (event->button() == Qt::LeftButton) {
        auto object = QSharedPointer<OutportObject>::create(nullptr);
        applyOutputParam(std::static_pointer_cast<OutputEntity>(object->sdk_shape()), DS_Output().param,
                         currentPoint());
        object->markDirtyAndRebuild(true);
        addCreatedObject(scene, object);
    }
    finish();
    return false;
}
