#pragma once

// The picture parameters of a bitmap as its property page shows and edits them: how the picture
// turns into marking dots (method and thresholds), its adjustments, its output resolution, the
// dot time and the grey-to-power map with the power range it was built from.

#include "param/Enums.h"
#include "param/ShapeRecords.h"

#include <QMetaType>

#include <cstdint>
#include <string>

struct DS_Image {
    SegmentParam segment;
    // 1 (grey: power from the map) when segment.method is 1, else 0; written before every use.
    ImageMarkMode markMode = kImageMarkBinary;
    int8_t brightness = 0; // hundredths, -100 .. 100
    int8_t contrast = 0;
    int8_t gamma = 0;
    bool adaptiveAdjust = false;
    bool reverse = false;
    bool dualDirection = false;
    int32_t fixDPI = 1;
    bool enablePowerMap = false;
    uint16_t dpiX = 200;
    uint16_t dpiY = 200;
    uint16_t markPointTime = 100; // microseconds
    PointPowerMap powerMap;
    std::string filePath; // UTF-8
    int32_t lowPower = 1; // percent
    int32_t upPower = 100;
};

Q_DECLARE_METATYPE(DS_Image)
