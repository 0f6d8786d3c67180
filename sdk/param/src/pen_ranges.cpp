#include "param/PenRanges.h"

namespace {

struct Entry {
    const char* key;
    PenRanges::Range range;
};

// The pen editors' ranges.
const Entry kRanges[] = {
    {"markCount", {1, 999}},      {"runSpeed", {1, 99999}},  {"SpeedPer", {1, 100}},   {"laserPower", {0, 100}},
    {"current", {0, 100}},        {"laserFreq", {0, 2000}},  {"mopaPulse", {0, 9999}}, {"pulseWidth", {0, 1000}},
    {"openDelay", {-500, 99999}}, {"shutDelay", {0, 99999}}, {"endDelay", {0, 99999}}, {"cornerDelay", {0, 99999}},
    {"LightId", {0, 1}},
};

// A shape's own marking values and the pen keys they replace when the shape is marked.
const char* const kShapeValues[][2] = {
    {"Power", "laserPower"}, {"Speed", "runSpeed"},    {"Frequency", "laserFreq"},
    {"Times", "markCount"},  {"SpeedPer", "SpeedPer"}, {"LightId", "LightId"},
};

} // namespace

namespace PenRanges {

Range ofPenKey(const std::string& key)
{
    for (const Entry& e : kRanges)
        if (key == e.key)
            return e.range;
    return kEditRange;
}

const char* penKeyOfShapeValue(const std::string& key)
{
    for (const auto& pair : kShapeValues)
        if (key == pair[0])
            return pair[1];
    return nullptr;
}

} // namespace PenRanges
