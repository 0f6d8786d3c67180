#pragma once

// The hand: a left drag pans the view (the view scrolls while its panning flag is set); a right
// click hands back to the pick tool.

#include "DrawTool.h"

class DragTool : public DrawTool {
public:
    DragTool();
    ~DragTool() override;

    void quit() override;
    bool mousePressEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    bool mouseMoveEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
};
