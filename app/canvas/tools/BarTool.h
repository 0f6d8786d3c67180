#pragma once

// Places a bar code: a left release puts a new Code 128 "TEXT" at the press point, then the pick
// tool takes over.

#include "DrawTool.h"

struct DS_BarCode;

class BarTool : public DrawTool {
public:
    BarTool();
    ~BarTool() override;

    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;

    // The record of a new bar code: "TEXT", its text 3 mm high 1 mm under the bars, without
    // variable data.
    static DS_BarCode newBarCodeRecord();
};
