/*
 * Sets how a graphics view anchors transforms and resizes, and pans it through its scroll bars.
 */
#include "ViewSteps.h"

#include <QGraphicsView>
#include <QScrollBar>

void setViewAnchors(QGraphicsView* view, bool underMouse)
{
    if (underMouse) {
        view->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
        view->setResizeAnchor(QGraphicsView::AnchorUnderMouse);
    } else {
        view->setTransformationAnchor(QGraphicsView::AnchorViewCenter);
        view->setResizeAnchor(QGraphicsView::NoAnchor);
    }
}

void panViewStep(QGraphicsView* view, QPoint* anchor, const QPoint& pos)
{
    // Old minus new, so the content follows the pointer: a move from 100 to 90 raises the scroll
    // value by 10.
    const QPoint d = *anchor - pos;
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + d.x());
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + d.y());
    *anchor = pos;
}
