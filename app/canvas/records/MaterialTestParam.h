#pragma once

#include <cstdint>

// The settings of a material test grid, in the order the document scene reads them: the light
// source, whether the coordinate texts are filled, the column (speed) and row (power) ranges and
// the two counts.
struct MaterialTestParam {
    bool redLight = true;
    bool fillTexts = true;
    int32_t colMax = 5;
    int32_t colMin = 5;
    int32_t rowMax = 5;
    int32_t rowMin = 5;
    int32_t colCount = 5;
    int32_t rowCount = 5;
};
