#pragma once

// The accepted marking values of a pen, inclusive: what the pen editors accept. Readers of pens
// from outside (the pen exchange file, documents) refuse a value outside its range, so that none
// reaches the controller.

#include <string>

namespace PenRanges {

struct Range {
    double min = 0.0;
    double max = 0.0;

    bool contains(double v) const { return v >= min && v <= max; }
};

// The range of the program's number edits, for pen keys no narrower editor limits.
constexpr Range kEditRange {-99999999.0, 99999999.0};

// The range of a pen key of the exchange file and the document ("laserPower", "runSpeed", ...);
// kEditRange for a number key without a narrower one.
Range ofPenKey(const std::string& key);

// The pen key that a shape's own marking value of the document stands for ("Power" for
// "laserPower", "Speed", "Frequency", "Times", "SpeedPer", "LightId"), or null for other keys.
const char* penKeyOfShapeValue(const std::string& key);

} // namespace PenRanges
