#pragma once

#include "utils/SdkError.h"

#include <cstdint>

namespace utils {

// A time of day with whole seconds; midnight by default.
class TimeDate {
public:
    TimeDate() = default;

    // kErrOutOfRange (and no change) unless 0 <= h < 24, 0 <= m < 60, 0 <= s < 60.
    SdkError setTime(int h, int m, int s);

    int64_t hour() const { return m_secondsOfDay / 3600; }
    int64_t minute() const { return (m_secondsOfDay / 60) % 60; }
    int64_t second() const { return m_secondsOfDay % 60; }

    bool operator==(const TimeDate& o) const { return m_secondsOfDay == o.m_secondsOfDay; }
    bool operator!=(const TimeDate& o) const { return !(*this == o); }

private:
    int64_t m_secondsOfDay = 0;
};

} // namespace utils
