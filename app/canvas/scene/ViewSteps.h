#pragma once

// Steps every canvas view takes the same way: the design canvas's view and the picture editor's
// views share them.

#include <QPoint>

class QGraphicsView;

// underMouse: transforms and resizes keep the point under the mouse; otherwise the view centre is
// kept on transforms and nothing on resizes.
void setViewAnchors(QGraphicsView* view, bool underMouse);
// One panning step: scrolls the view by the move from *anchor to pos, which becomes the anchor.
void panViewStep(QGraphicsView* view, QPoint* anchor, const QPoint& pos);
