#pragma once

// The large document of the scale benchmarks: `count` rectangles of 4 x 3 mm on a 5 mm grid, each
// with the user data a marked shape carries, plain or hatched at 0.1 mm (one layer, outline kept).

#include "shape/Entities.h"
#include "shape/ShapeList.h"

#include <memory>

inline ShapeList scaleRects(int count, bool fill)
{
    FillParam hatch;
    hatch.layers[0].enable = true;
    hatch.layers[0].type = 1;
    hatch.layers[0].angle = 0.0;
    hatch.layers[0].setSpace(0.1);
    hatch.outlineEnable = true;
    const int columns = 316;
    ShapeList list;
    list.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto r = std::make_shared<RectangleEntity>("r");
        r->changeWidth(4);
        r->changeHeight(3);
        r->translate((i % columns) * 5.0 - 800, (i / columns) * 5.0 - 800);
        Variant data;
        data.set("Power", 60);
        data.set("Speed", 2000.0);
        data.set("LightId", 1);
        r->changeUserData(data);
        if (fill)
            r->changeFillParam(hatch);
        list.push_back(r);
    }
    return list;
}
