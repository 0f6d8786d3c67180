#pragma once

// Calibration functions of a field lens: the correction file and the recommended distortion
// values from a measured box.

#include "param/DeviceRecords.h"

enum CalVerion {
    CalVer96 = 96, // the only version written and read
};

namespace CalibFunc {

// Writes the lens's correction data (nine-point block, grids and the lens values they belong to)
// to our correction file, atomically. False for another version or a failed write.
bool saveUcf(const char* utf8Path, const GalvoParam& lens, int version = CalVer96);

// Replaces the lens's nine-point block, its grids (entries with flag 0 left out) and the lens
// values stored with them. False, and the lens untouched, for a missing, foreign, wrong-version
// or malformed file.
bool loadUcf(const char* utf8Path, GalvoParam& lens);

// Distortion values in the order of the lens's correction box.
struct CalPar {
    double scaleX = 100.0, scaleY = 100.0;
    double bucketX = 1.0, bucketY = 1.0;
    double prrlX = 1.0, prrlY = 1.0;
    double trapeX = 1.0, trapeY = 1.0;
};

// A marked box measured: the theoretical size X x Y; the measured diagonal A; the widths at the
// top, middle and bottom X1, X2, X3; the heights at the left, middle and right Y1, Y2, Y3.
struct Lvs {
    double X = 0, Y = 0, A = 0, X1 = 0, X2 = 0, X3 = 0, Y1 = 0, Y2 = 0, Y3 = 0;
};

// New distortion values from the current ones and a measured box: scale by theoretical over
// measured middle size, barrel by the mean of the edges over the middle, trapezoid by the ratio
// of the two edges, parallelogram by the ideal over the measured diagonal. False when a measured
// value or the galvo size is not above 0.
bool getRecManParas(Lvs measured, double galvoSize, CalPar current, CalPar& out);

} // namespace CalibFunc
