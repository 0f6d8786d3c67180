/*
 * Holds one process-wide smoothing level, clamped to the five tolerances of the table; the
 * generation number grows only when the level really changes, so results made with an older level
 * can be recognised.
 */
#include "shape/Canvas2d.h"

#include <algorithm>
#include <atomic>

namespace {

constexpr double kTolerances[] = {0.1, 0.05, 0.02, 0.01, Canvas2d::kFinestTolerance};

std::atomic<int> g_level {Canvas2d::kDefaultSmoothLevel};
std::atomic<uint64_t> g_generation {1};

} // namespace

void Canvas2d::setSmoothLevel(int level)
{
    level = std::clamp(level, 0, 4);
    if (g_level.exchange(level) != level)
        ++g_generation;
}

int Canvas2d::smoothLevel()
{
    return g_level.load();
}

double Canvas2d::smoothTolerance()
{
    return kTolerances[g_level.load()];
}

uint64_t Canvas2d::smoothGeneration()
{
    return g_generation.load();
}
