#pragma once

#include "param/DeviceRecords.h"

#include <QByteArray>

// The 20-byte settings block the height module and the screen take (sendAxisSettingFrame), numbers
// big-endian: byte 0 is 0; 1-4 and 5-8 the best focal distances of lens A and B in µm; 9-10 the
// rotary axis's pulses per revolution; 11-13 its distance per revolution in µm; with k = pulses /
// distance, 14-15 and 16-17 the start and run speeds times k; 18 the ramp (run - start) x 1000 /
// (k x acceleration), 0 to 255, 0 without acceleration; 19 the command: 2 when axisMode, else mode.
// Empty when the distance is not above 0 (no finite k).
QByteArray axisSettingBlock(float focal, float focalB, const ExtAxisPar& rotary, int mode, bool axisMode);
