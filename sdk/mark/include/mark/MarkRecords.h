#pragma once

// Records the marking library exchanges with its callers: counters, direct-marking figures and
// the link state of a controller.

#include "mark/MarkState.h"
#include "param/DeviceRecords.h"

#include <cstdint>
#include <vector>

// Counters of the current series of parts.
struct MarkCountData {
    int32_t markCount = 0; // parts since the last counter reset
    uint64_t markTimeUs = 0; // duration of the last part
    uint32_t markTimeMs = 0; // the same in milliseconds
};

// A point of a figure to mark directly (mm); the two words are 0 for the pen's values.
struct MarkPathPoint {
    double x = 0.0;
    double y = 0.0;
    int32_t z = 0;
    int32_t power = 0;
};

struct MarkPath {
    enum Type : uint8_t { Mark = 1, Dots = 2, MoveOnly = 16 };
    uint8_t type = Mark;
    std::vector<MarkPathPoint> points;
};

struct MarkPathGroup {
    std::vector<MarkPath> paths;
    uint8_t flag = 0;
};

// A figure to mark directly.
struct MarkData {
    std::vector<MarkPathGroup> groups;
    ExtParamProxy ext;
};

struct DevBaseState {
    bool linked = false;
    bool marking = false;
    MarkState state = MarkStateInvalid;
};
