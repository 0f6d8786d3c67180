#pragma once

#include <QtGlobal>

#include <ctime>

namespace quorix::test {

// The processor time of the whole process so far, in ms. A bound on work that must not blow up
// (an expansion, a quadratic pass) is read in it, not on the clock: a busy machine stretches the
// wall time, not the work done.
inline qint64 cpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

} // namespace quorix::test
