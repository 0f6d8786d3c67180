#pragma once

// Value records a shape carries (fill, array, bitmap and icon parameters). Every record reads and
// writes itself as a JSON object whose keys are the field names. Reading keeps the current value of
// a missing key (older files), refuses a key of another JSON type with kErrTypeMismatch and a value
// outside the field's range with kErrOutOfRange, leaving the record unchanged; keys the record does
// not know are kept in `extra` and written back after the known ones.

#include "param/DeviceRecords.h"
#include "param/Enums.h"
#include "param/Geometry.h"
#include "utils/Json.h"
#include "utils/SdkError.h"
#include "utils/TimeDate.h"

#include <cstdint>
#include <string>
#include <vector>

// One hatch layer of a fill.
struct FillLayerParam {
    bool enable = false;
    uint8_t type = 1; // 1 dual-line, 2 single-line, 3 round-line, 4 round-break, 5 circular
    uint8_t penId = 0;
    bool edge = false; // go once round the border
    bool calculate = true; // hatch the whole object as one region
    bool average = false; // spread the lines evenly over the extent
    bool crossFill = false; // a second pass at angle + 90
    double angle = 0.0;
    double space = 0.03; // line distance, kept within kMinSpace .. kMaxSpace
    double startOffset = 0.0;
    double endOffset = 0.0;
    double margin = 0.0;
    int count = 0;
    int ringCount = 0;
    double indent = 0.0;
    double ringSpace = 0.0;
    bool autoRotate = false;
    double rotateAngle = 0.0;
    utils::JsonObject extra;

    static constexpr double kMinSpace = 0.001;
    static constexpr double kMaxSpace = 9999.0;

    // Sets the line distance, clamped to kMinSpace .. kMaxSpace (a non-finite value keeps the old).
    void setSpace(double value);

    SdkError load(const utils::JsonObject& obj);
    SdkError save(utils::JsonObject& obj) const;

    bool operator==(const FillLayerParam& o) const;
    bool operator!=(const FillLayerParam& o) const { return !(*this == o); }
};

// The hatch of a shape: up to three layers and how the outline is kept.
struct FillParam {
    FillLayerParam layers[3];
    bool outlineEnable = false; // with a layer enabled: keep the outline in the marking geometry
    bool outlineFirst = false; // ... and mark it before the hatch
    utils::JsonObject extra;

    bool isFillEnabled() const;

    SdkError load(const utils::JsonObject& obj);
    SdkError save(utils::JsonObject& obj) const;

    bool operator==(const FillParam& o) const;
    bool operator!=(const FillParam& o) const { return !(*this == o); }
};

// Rectangular or circular repetition of a shape.
struct ArrayParam {
    enum Flag : uint8_t {
        kStartRight = 0x01,
        kStartBottom = 0x02,
        kVertical = 0x04,
        kDual = 0x08,
        kSpaceByCenter = 0x10,
    };

    uint8_t enable = 0;
    uint8_t type = 0; // 0 rectangle, 1 circle
    bool disableSerialModify = false;
    uint8_t flags = 0;
    uint16_t horCount = 1;
    uint16_t verCount = 1;
    double horSpace = 10.0;
    double verSpace = 10.0;
    uint16_t circleCount = 6;
    double radius = 20.0;
    bool clockwise = false;
    double startAngle = 0.0;
    double angleSpace = 60.0;
    utils::JsonObject extra;

    bool startRight() const { return flags & kStartRight; }
    bool startBottom() const { return flags & kStartBottom; }
    bool vertical() const { return flags & kVertical; }
    bool dual() const { return flags & kDual; }
    bool spaceByCenter() const { return flags & kSpaceByCenter; }
    void setFlag(Flag flag, bool on) { flags = on ? uint8_t(flags | flag) : uint8_t(flags & ~flag); }

    SdkError load(const utils::JsonObject& obj);
    SdkError save(utils::JsonObject& obj) const;

    bool operator==(const ArrayParam& o) const;
    bool operator!=(const ArrayParam& o) const { return !(*this == o); }
};

// How a bitmap is reduced to marking dots.
struct SegmentParam {
    uint8_t method = 0; // 0 original, 1 grey, 7 dither (20 sketch is the program's)
    uint8_t simpleThreshold = 128;
    uint8_t localBlockSize = 11;
    int8_t localC = 2;
    uint8_t orderedDitherType = 0;
    uint8_t orderedDitherThreshold = 128;
    uint8_t reserved[3] = {0, 0, 0};
    uint8_t errorDiffusionType = 0; // 0 Floyd-Steinberg, 1 Atkinson
    uint8_t errorDiffusionThreshold = 128;
    utils::JsonObject extra;

    SdkError load(const utils::JsonObject& obj);
    SdkError save(utils::JsonObject& obj) const;

    bool operator==(const SegmentParam& o) const;
    bool operator!=(const SegmentParam& o) const { return !(*this == o); }
};

// Laser power in percent for each grey level of a bitmap marked in grey mode.
struct PointPowerMap {
    float v[256];

    PointPowerMap(); // linear from 1 % (grey 0) to 100 % (grey 255)

    float& operator[](int grey) { return v[grey < 0 ? 0 : grey > 255 ? 255 : grey]; }
    float operator[](int grey) const { return v[grey < 0 ? 0 : grey > 255 ? 255 : grey]; }

    // The JSON form is an array of 256 numbers; another length gives kErrOutOfRange.
    SdkError load(const utils::JsonArray& arr);
    SdkError save(utils::JsonArray& arr) const;

    bool operator==(const PointPowerMap& o) const;
    bool operator!=(const PointPowerMap& o) const { return !(*this == o); }
};

// Logging of the contents a readable shape marks. The clear time is written as "HH:MM:SS".
struct DataRecordParam {
    bool enable = false;
    bool checkRepeat = false;
    bool outputTime = false;
    bool outputText = false;
    bool overwrite = false;
    bool timerClear = false;
    utils::TimeDate clearTime;
    std::string filePath;
    utils::JsonObject extra;

    SdkError load(const utils::JsonObject& obj);
    SdkError save(utils::JsonObject& obj) const;

    bool operator==(const DataRecordParam& o) const;
    bool operator!=(const DataRecordParam& o) const { return !(*this == o); }
};

// An axis move placed in the shape list.
struct AxisEntityParam {
    int32_t axisIndex = 0;
    bool relative = true;
    bool returnToZero = false;
    uint8_t unit = 0; // 0 mm, 1 pulses, 2 degrees
    float distance = 0.0f;
    utils::JsonObject extra;

    SdkError load(const utils::JsonObject& obj);
    SdkError save(utils::JsonObject& obj) const;

    bool operator==(const AxisEntityParam& o) const;
    bool operator!=(const AxisEntityParam& o) const { return !(*this == o); }
};

// A wait for input signals placed in the shape list: every condition must hold; the message is
// shown while waiting when enabled.
struct InputParam {
    std::vector<GpiPar> conditions;
    bool msgEnable = false;
    std::string message;
    utils::JsonObject extra;

    // "conditions" is an array of objects with the keys of GpiPar.
    SdkError load(const utils::JsonObject& obj);
    SdkError save(utils::JsonObject& obj) const;

    bool operator==(const InputParam& o) const;
    bool operator!=(const InputParam& o) const { return !(*this == o); }
};

// An output signal placed in the shape list.
struct OutputParam {
    int32_t outputIndex = -1;
    bool edge = true;
    bool pulse = false;
    uint32_t timeMs = 100;
    utils::JsonObject extra;

    SdkError load(const utils::JsonObject& obj);
    SdkError save(utils::JsonObject& obj) const;

    bool operator==(const OutputParam& o) const;
    bool operator!=(const OutputParam& o) const { return !(*this == o); }
};

// Dynamic load of a vector file into a group: how the new content is fitted into the old place.
struct DyLoad {
    bool autoFit = false;
    bool dynamicLoad = false;
    bool keepRatio = false;
    bool fixWidth = false;
    bool fixHeight = false;
    PointF2d size;
    uint8_t anchor = 0; // 0-8 the 3 x 3 points, 9 the centre point
    PointF2d center;
    utils::JsonObject extra;

    SdkError load(const utils::JsonObject& obj);
    SdkError save(utils::JsonObject& obj) const;

    bool operator==(const DyLoad& o) const;
    bool operator!=(const DyLoad& o) const { return !(*this == o); }
};

// Helpers shared by the record readers of the shape side: points are [x, y] arrays.
namespace sdk::detail {
utils::JsonArray pointToJson(const PointF2d& p);
// kErrTypeMismatch unless `v` is an array of two numbers.
SdkError pointFromJson(const utils::JsonValue& v, PointF2d& out);
} // namespace sdk::detail

// The same [x, y] form for point fields of record field lists (utils/JsonFields.h finds these by
// the point type).
utils::JsonValue toJsonValue(const PointF2d& p);
SdkError readJsonValue(const utils::JsonValue& v, PointF2d& out);
