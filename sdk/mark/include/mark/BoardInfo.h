#pragma once

#include "mark/DevPar.h"

#include <cstdint>
#include <string>

struct FirmwareVersion {
    uint16_t v[4] = {0, 0, 0, 0};

    // "%d.%d.%d.%d"
    std::string toString() const;
    // Parses "a.b.c.d" (missing parts 0); false for text that is not such a version.
    static bool fromString(const std::string& text, FirmwareVersion& out);

    bool operator==(const FirmwareVersion& o) const
    {
        return v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2] && v[3] == o.v[3];
    }
    bool operator!=(const FirmwareVersion& o) const { return !(*this == o); }
};

// What a controller tells about itself.
struct BoardInfo {
    DevPar devPar;
    std::string boardId;
    FirmwareVersion hwVersion;
    FirmwareVersion fwVersion;
    int32_t boardType = -1; // -1 unknown, 0..14 known kinds
};
