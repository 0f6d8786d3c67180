#pragma once

// Places a text: a left release puts a new text at the press point, then the pick tool takes over.

#include "DrawTool.h"

struct DS_Text;

class TextTool : public DrawTool {
public:
    TextTool();
    ~TextTool() override;

    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;

    // The record of a new text: the edition's new-text string ("Hello" by default) in Arial (or
    // the default font when no such font is found), 5 mm high, without variable data.
    static DS_Text newTextRecord();
};
