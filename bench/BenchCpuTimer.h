#pragma once

// The calling thread's processor time: steadier than the wall clock on a machine that other work
// keeps busy (a build, another benchmark), and blind to time the thread spends waiting.

#include <ctime>

class BenchCpuTimer {
public:
    BenchCpuTimer() { start(); }
    void start() { m_start = now(); }
    double ms() const { return now() - m_start; }
    // The thread's processor time so far, in ms.
    static double now()
    {
        timespec ts {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    }

private:
    double m_start = 0.0;
};
