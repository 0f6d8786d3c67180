/*
 * Places a QR code with a fixed starting record on a left release. The record is built apart from
 * the mouse handling, then applied to a fresh object's entity at the press point.
 */
#include "QRBarTool.h"

#include "ShapeToolSupport.h"
#include "canvas/items/QrCodeObject.h"
#include "canvas/scene/ToolType.h"
#include "shape/CodeEntities.h"

#include <QGraphicsSceneMouseEvent>

QRBarTool::QRBarTool()
    : DrawTool(ToolType::QRBar)
{
}

QRBarTool::~QRBarTool() = default;

DS_QrCode QRBarTool::newQrCodeRecord()
{
    DS_QrCode record;
    record.enableDataSource = false;
    record.content = L"TEXT";
    record.moduleWidth = 0.66;
    record.textParam.changeFontSize(3);
    record.pathTextParam.changeOffsetY(-1);
    record.codePage = 65001;
    record.textPenNo = 0;
    return record;
}

bool QRBarTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (event->button() == Qt::LeftButton) {
        auto object = QSharedPointer<QrCodeObject>::create(nullptr);
        // The record goes into the entity before the rebuild, so the object is already built from
        // it when it joins the scene.
        QrCodeObject::applyQrCodeRecord(std::static_pointer_cast<QRcodeEntity>(object->sdk_shape()), newQrCodeRecord(),
                                        pressPoint());
        object->markDirtyAndRebuild(true);
        object->setSizeLocked(true);
        addCreatedObject(scene, object);
    }
    // Runs for every button, so a right release also ends the tool, without placing anything.
    finish();
    return false;
}
