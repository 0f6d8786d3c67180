#pragma once

// Places an input-port step where the mouse is released; the pick tool takes over.

#include "DrawTool.h"

class InportTool : public DrawTool {
public:
    InportTool();
    ~InportTool() override;

    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
};
