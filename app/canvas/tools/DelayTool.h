#pragma once

// Places a delay step: a left release puts a wait of 10 ms where the mouse is, then the pick tool
// takes over.

#include "DrawTool.h"

class DelayTool : public DrawTool {
public:
    DelayTool();
    ~DelayTool() override;

    void quit() override;
    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
};
