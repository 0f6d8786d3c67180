#pragma once

// The resident memory of this process as the kernel counts it, for benchmarks and the tests that
// bound a step's memory.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdlib>
#include <cstring>

// A figure of /proc/self/status in kB ("VmRSS:", "VmHWM:"); 0 when there is none.
inline long statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = f.readAll();
    const int at = text.indexOf(key);
    return at < 0 ? 0 : std::atol(text.constData() + at + std::strlen(key));
}

// Starts the peak of the resident set (VmHWM) again from what is resident now; false where the
// kernel does not let it.
inline bool resetPeakMemory()
{
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    const bool done = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
    reset.close();
    return done;
}
