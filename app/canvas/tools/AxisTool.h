#pragma once

// Places an axis step: a left release puts an extension-axis move with the shape library's
// default parameters where the mouse is, then the pick tool takes over.

#include "DrawTool.h"

class AxisTool : public DrawTool {
public:
    AxisTool();
    ~AxisTool() override;

    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
};
