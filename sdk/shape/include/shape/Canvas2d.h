#pragma once

#include <cstdint>

// Process-wide curve smoothing: the tolerance (mm) every shape flattens its curves to. A change
// makes every cached logic path rebuild on next use.
class Canvas2d {
public:
    static constexpr int kDefaultSmoothLevel = 2;

    // Level 0..4 = 0.1, 0.05, 0.02, 0.01, 0.005 mm; other values are clamped.
    static void setSmoothLevel(int level);
    static int smoothLevel();
    static double smoothTolerance();
    // The tolerance of the finest level: the most points any curve is drawn in.
    static constexpr double kFinestTolerance = 0.005;
    // Grows on every effective change of the level.
    static uint64_t smoothGeneration();
};
