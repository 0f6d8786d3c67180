/*
 * Keeps a time as seconds of the day (01:02:03 gives 3723); a refused time changes nothing.
 */
#include "utils/TimeDate.h"

namespace utils {

SdkError TimeDate::setTime(int h, int m, int s)
{
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return kErrOutOfRange;
    m_secondsOfDay = int64_t(h) * 3600 + int64_t(m) * 60 + s;
    return kErrSuccess;
}

} // namespace utils
