#pragma once

// The pulse count of an axis move as the controller takes it. Every distance or angle turned into
// pulses on its way to a controller passes here: a count past the range would wrap and move the
// axis the other way, and an axis without a positive pulse count and distance per turn cannot be
// moved by a distance at all (its count would be a guess, or go the other way).

#include <cstdint>

// `count` truncated toward zero, when it is a finite number an int32 holds (its negation too).
// False for anything else, `pulses` untouched.
bool toAxisPulses(double count, int32_t& pulses);

// Why a move cannot be turned into an axis's pulses.
enum class AxisPulseFault : uint8_t {
    None = 0,
    PulsesPerTurn, // the axis's pulse count per turn is not positive
    DistancePerTurn, // its distance per turn is not a positive number
    Range, // the count is past what toAxisPulses takes, or no number
};

// The pulses of a move of `distance` in `unit` (1 pulses, 2 degrees, else millimetres) on an axis of
// `pitchPulse` pulses per turn of `screwPitch` mm: truncated toward zero, or rounded to the nearest
// with `rounded`. Refused on an axis whose pulse count or distance per turn is not positive, in
// every unit (the travel and the time of its moves are unknown too); `pulses` untouched then.
AxisPulseFault toAxisPulses(int32_t pitchPulse, double screwPitch, double distance, int unit, int32_t& pulses,
                            bool rounded = false);
