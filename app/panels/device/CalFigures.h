#pragma once

// The reference figures the multi-point field correction marks, built as marking data: pure
// geometry in field millimetres (origin at the centre, Y up), one path per stroke.

#include "mark/MarkRecords.h"

#include <initializer_list>
#include <utility>

enum class CalFigure {
    NineRect = 0, // the appraisal square with its grid lines and orientation marks
    CalPoints = 1, // a cross at every grid point
    MaxRect = 2, // the largest square of the appraisal area
    TestShape = 3, // concentric squares 5 mm apart with the diagonals
};

struct CalFigureSizes {
    double galvoSize = 0; // G: the field size
    double area = 0; // A: the appraisal area (the square's side)
    int points = 3; // N: grid points per row
    double markSize = 0; // s: size of the crosses and corner overhangs
};

// Builds `figure` into `out` (replacing it) and returns its number of strokes; 0 and an empty
// record for a figure value outside the four.
int buildCalFigure(CalFigure figure, const CalFigureSizes& sizes, MarkData& out);

// Appends one stroke through the points (a closed outline repeats its first point).
void addStroke(MarkData& figure, std::initializer_list<std::pair<double, double>> points);
