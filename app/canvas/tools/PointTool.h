#pragma once

// Draws a point: a release places one where the mouse is, then the pick tool takes over.

#include "DrawTool.h"

class PointTool : public DrawTool {
public:
    PointTool();
    ~PointTool() override;

    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
};
