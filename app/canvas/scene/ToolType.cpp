/*
 * Maps a tool id to its mouse cursor: two tools get stock Qt shapes, the pencil its own theme
 * picture, and all other ids, None included, share one pointer picture.
 */
#include "ToolType.h"

#include "widgets/controls/ThemeCursor.h"

#include <QCursor>

QCursor cursorForTool(ToolType type)
{
    switch (type) {
    case ToolType::Pick:
        return QCursor(Qt::ArrowCursor);
    case ToolType::Pencil:
        return themeCursor(QStringLiteral("cursor/cursor_edit.png"));
    case ToolType::Drag:
        return QCursor(Qt::OpenHandCursor);
    default:
        return themeCursor(QStringLiteral("cursor/cursor_point.png"));
    }
}
