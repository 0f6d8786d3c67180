/*
 * Keeps one timing record for the program; readers get a copy, so a change takes effect only
 * through setVisionTiming, which clamps the values it stores.
 */
#include "VisionTiming.h"

#include <algorithm>

namespace {

VisionTiming s_timing;

} // namespace

VisionTiming visionTiming()
{
    return s_timing;
}

void setVisionTiming(const VisionTiming& timing)
{
    s_timing = timing;
    for (int* pause : {&s_timing.lightOffPauseMs, &s_timing.lightSwitchPauseMs, &s_timing.exposureSettleMs,
                       &s_timing.cameraStartMs, &s_timing.checkPauseMs, &s_timing.firstStillMs, &s_timing.buttonPauseMs,
                       &s_timing.heightSettleMs, &s_timing.countdownTickMs})
        *pause = std::max(*pause, 0);
    // The time limit stays at least 1 ms: 0 and -5 both become 1.
    s_timing.captureTimeoutMs = std::max(s_timing.captureTimeoutMs, 1);
}
