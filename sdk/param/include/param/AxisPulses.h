#pragma once

// The pulse count of an axis move as the controller takes it. Every distance or angle turned into
// pulses on its way to a controller passes here: a count past the range would wrap and move the
// axis the other way.

#include <cstdint>

// `count` truncated toward zero, when it is a finite number an int32 holds (its negation too).
// False for anything else, `pulses` untouched.
bool toAxisPulses(double count, int32_t& pulses);
