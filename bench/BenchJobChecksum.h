#pragma once

// A sum over a job's vectors and its time (FNV-1a): equal sums, equal jobs (to the odd collision).
// A faster builder must print the same sums as the old.

#include "mark/Job.h"

#include <cstddef>
#include <cstdint>

inline uint64_t jobChecksum(const MarkJob& job)
{
    uint64_t h = 1469598103934665603ull;
    const auto add = [&h](const void* data, size_t n) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    };
    // Step by step: a job that holds a picture's dots compactly sums as the vectors they stand for.
    job.forEachStep([&add](const JobVector& v) {
        add(&v, sizeof v);
        return true;
    });
    add(&job.totalUs, sizeof job.totalUs);
    return h;
}
