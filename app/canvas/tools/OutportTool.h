#pragma once

// Places an output-port step where the mouse is released; the pick tool takes over.

#include "DrawTool.h"

class OutportTool : public DrawTool {
public:
    OutportTool();
    ~OutportTool() override;

    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
};
