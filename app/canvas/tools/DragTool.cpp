/*
 * Sets the view's panning flag and closes the hand cursor on a left press, and opens the hand
 * again on release; the scrolling itself is left to the view.
 */
#include "DragTool.h"

#include "canvas/scene/DocView.h"
#include "canvas/scene/Scene.h"
#include "canvas/scene/ToolType.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>

DragTool::DragTool()
    : DrawTool(ToolType::Drag)
{
}

DragTool::~DragTool() = default;

void DragTool::quit()
{
}

bool DragTool::mousePressEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (!event || !scene)
        return false;
    if (event->button() != Qt::LeftButton)
        return true;
    if (auto* view = qobject_cast<DocView*>(scene->view())) {
        view->setCursor(QCursor(Qt::ClosedHandCursor));
        view->setPanning(true);
    }
    return true;
}

bool DragTool::mouseMoveEvent(QGraphicsSceneMouseEvent*, Scene*)
{
    // The view scrolls itself while panning.
    return true;
}

bool DragTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (!event || !scene)
        return false;
    auto* view = qobject_cast<DocView*>(scene->view());
    if (event->button() == Qt::RightButton) {
        // setTool, reached through finish, sets the cursor only on the current document's view, so
        // the view that got this event is given the pick cursor here.
        if (view)
            view->setToolCursor(ToolType::Pick);
        finish();
    } else if (view) {
        view->setCursor(QCursor(Qt::OpenHandCursor));
    }
    return false;
}
