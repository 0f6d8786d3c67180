#include "AxisSettingBlock.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

void putBigEndian(QByteArray& block, int at, int bytes, uint32_t value)
{
    for (int i = bytes - 1; i >= 0; --i, value >>= 8)
        block[at + i] = char(value & 0xFF);
}

// int(v) for values an int holds; stored values beyond that (or not numbers) saturate or give 0
// instead of undefined behaviour.
int32_t toInt(double v)
{
    if (!std::isfinite(v))
        return 0;
    return int32_t(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
}

} // namespace

QByteArray axisSettingBlock(float focal, float focalB, const ExtAxisPar& rotary, int mode, bool axisMode)
{
    const float distance = rotary.axset.screwPitch;
    if (!(distance > 0.0f))
        return QByteArray();
    const float k = float(rotary.axset.pitchPulse) / distance;
    QByteArray block(20, '\0');
    putBigEndian(block, 1, 4, uint32_t(toInt(double(focal) * 1000)));
    putBigEndian(block, 5, 4, uint32_t(toInt(double(focalB) * 1000)));
    putBigEndian(block, 9, 2, uint32_t(rotary.axset.pitchPulse));
    putBigEndian(block, 11, 3, uint32_t(toInt(double(distance) * 1000)));
    const int32_t s0 = toInt(k * rotary.startS);
    const int32_t s1 = toInt(k * rotary.runS);
    putBigEndian(block, 14, 2, uint32_t(s0));
    putBigEndian(block, 16, 2, uint32_t(s1));
    const int32_t a = toInt(k * rotary.accS);
    // A run speed below the start speed has no ramp: 0, never a wrapped byte.
    const long long ramp = a > 0 ? std::clamp((static_cast<long long>(s1) - s0) * 1000 / a, 0LL, 255LL) : 0;
    block[18] = char(ramp);
    block[19] = char(axisMode ? 2 : mode);
    return block;
}
