/*
 * A left release creates an input-step object, gives its entity the default parameters at the
 * pointer position, rebuilds it with its size locked and adds it to the scene; any release ends
 * the tool and returns false.
 */
#include "InportTool.h"

#include "ShapeToolSupport.h"
#include "canvas/items/InportObject.h"
#include "canvas/scene/ToolType.h"
#include "shape/VirtualEntities.h"

#include <QGraphicsSceneMouseEvent>

InportTool::InportTool()
    : DrawTool(ToolType::Inport)
{
}

InportTool::~InportTool() = default;

bool InportTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (event->button() == Qt::LeftButton) {
        auto object = QSharedPointer<InportObject>::create(nullptr);
        applyInputParam(std::static_pointer_cast<InputEntity>(object->sdk_shape()), DS_Input().param, currentPoint());
        object->markDirtyAndRebuild(true);
        object->setSizeLocked(true);
        addCreatedObject(scene, object);
    }
    finish();
    return false;
}
