#pragma once

#include <QFile>

#include <sys/resource.h>

namespace quorix::test {

// The process's peak resident memory so far, in KiB.
inline long peakMemoryKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The process's peak address space so far (VmPeak), in KiB: memory asked for counts even when
// never touched.
inline long peakAddressSpaceKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmPeak:"))
            return line.mid(7).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace quorix::test
