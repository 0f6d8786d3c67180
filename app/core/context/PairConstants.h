#pragma once

// Two constant byte pairs shared by every source that includes this header (one copy each).

#include <cstdint>

struct BytePair {
    std::uint8_t first;
    std::uint8_t second;
};

static const BytePair s_pairZeros = {0, 0};
static const BytePair s_pairOnes = {1, 1};
