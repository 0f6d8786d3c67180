/*
 * Places a new text on a left release. The starting record picks its font and wording first, then
 * is applied to a fresh object's entity at the press point, and the object is rebuilt, size-locked
 * and handed to the scene.
 */
#include "TextTool.h"

#include "ShapeToolSupport.h"
#include "canvas/items/TextObject.h"
#include "canvas/scene/ToolType.h"
#include "core/utils/IniFiles.h"
#include "shape/Fonts.h"
#include "shape/TextEntity.h"

#include <QGraphicsSceneMouseEvent>

TextTool::TextTool()
    : DrawTool(ToolType::Text)
{
}

TextTool::~TextTool() = default;

DS_Text TextTool::newTextRecord()
{
    DS_Text record;
    const std::shared_ptr<FontMgr> fonts = FontMgr::instance();
    SdkError err = 0;
    FontPtr font = fonts->loadFontByFileName("arial.ttf", 0, err);
    // The null font alone decides the fallback; the error code is not looked at.
    if (!font)
        font = fonts->getDefaultFont();
    record.textParam.changeFont(font);
    // The configured string is looked up for each new record, with "Hello" passed as the fallback.
    record.content
        = ostrivane::OEMCfg_GetString(QStringLiteral("LANG"), QStringLiteral("NewTextString"), QStringLiteral("Hello"))
              .toStdWString();
    record.textParam.changeFontSize(5);
    record.enableDataSource = false;
    return record;
}

bool TextTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (event->button() == Qt::LeftButton) {
        auto object = QSharedPointer<TextObject>::create(nullptr);
        TextObject::applyTextRecord(std::static_pointer_cast<TextEntity>(object->sdk_shape()), newTextRecord(),
                                    pressPoint());
        object->markDirtyAndRebuild(true);
        object->setSizeLocked(true);
        addCreatedObject(scene, object);
    }
    // Ends the tool whichever button was released, and also when the scene did not take the
    // object.
    finish();
    return false;
}
