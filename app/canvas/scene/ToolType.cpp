#include "ToolType.h"

#include "widgets/controls/ThemeCursor.h"

#include <QCursor>

QCursor cursorForTool(Tool type)
{
    switch (type) {
    case Tool::Pick:
        return QCursor(Qt::ArrowCursor);
    case Tool::Pencil:
        return themeCursor(QStringLiteral("cursor/cursor_edit.png"));
    case Tool::Drag:
        return QCursor(Qt::OpenHandCursor);
    default:
        return themeCursor(QStringLiteral("cursor/cursor_point.png"));
    }
}
