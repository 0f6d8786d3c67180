#pragma once

// A job's steps as the controller reads them: its vectors with its pictures' dots read out among
// them, for tests that compare jobs step for step.

#include "mark/Job.h"

#include <cstring>
#include <vector>

namespace quorix::test {

inline std::vector<JobVector> stepsOf(const MarkJob& job)
{
    std::vector<JobVector> out;
    out.reserve(job.steps());
    job.forEachStep([&out](const JobVector& v) {
        out.push_back(v);
        return true;
    });
    return out;
}

// The same steps, byte for byte.
inline bool sameSteps(const MarkJob& a, const MarkJob& b)
{
    const std::vector<JobVector> x = stepsOf(a), y = stepsOf(b);
    return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(JobVector)) == 0);
}

} // namespace quorix::test
