#pragma once

// Writes marking values (the user data that each canvas object carries into a marking run) to the
// selected unlocked objects of a document scene, as one undoable document edit for all of them.

#include <vector>

class DocScene;

// One marking value by kind: 1 "Speed" (mm/s), 2 "Power" (%), 3 "Times", 4 "LightId" (1 red,
// 0 blue), 5 "SpeedPer" (axis speed), 6 the mark point time of a picture (µs; other objects have
// none), 7 "Frequency" (kHz). Kinds 1 and 7 are stored as decimals, the others as whole numbers.
struct MarkValue {
    int kind = 0;
    double value = 0;
};

// Writes the values to every selected unlocked object of the scene and, with pen >= 0, gives the
// selected shapes that pen: one undo step, or none when every value already holds. Returns the
// number of shapes changed; 0 without document or selection.
int writeSelectedMarkValues(DocScene& scene, const std::vector<MarkValue>& values, int pen = -1);
