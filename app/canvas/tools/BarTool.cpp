/*
 * Creates a bar code object on a left release, fills its entity from a fixed start record,
 * rebuilds it and hands it to the scene; every release then finishes the tool.
 */
#include "BarTool.h"

#include "ShapeToolSupport.h"
#include "canvas/items/BarCodeObject.h"
#include "canvas/scene/ToolType.h"
#include "shape/CodeEntities.h"

#include <QGraphicsSceneMouseEvent>

BarTool::BarTool()
    : DrawTool(ToolType::Bar)
{
}

BarTool::~BarTool() = default;

DS_BarCode BarTool::newBarCodeRecord()
{
    DS_BarCode record;
    record.enableDataSource = false;
    record.content = L"TEXT";
    record.textParam.changeFontSize(3);
    record.pathTextParam.changeOffsetY(-1);
    record.textPenNo = 0;
    return record;
}

bool BarTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    // A right click alone places nothing.
    if (event->button() == Qt::LeftButton && !isRightClickRelease()) {
        auto object = QSharedPointer<BarCodeObject>::create(nullptr);
        object->setSizeLocked(true);
        // The press point counts, not the release point: a press at (10, 10) let go at (40, 10)
        // still passes (10, 10).
        BarCodeObject::applyBarCodeRecord(std::static_pointer_cast<BarCodeEntity>(object->sdk_shape()),
                                          newBarCodeRecord(), pressPoint());
        object->markDirtyAndRebuild(true);
        addCreatedObject(scene, object);
    }
    finish();
    return false;
}
