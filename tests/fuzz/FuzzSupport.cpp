#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

namespace {

// The fixed explorations' one processor (QUORIX_FUZZ_ONE_PROCESSOR set): get_nprocs and
// settleThreads below.
bool oneProcessor()
{
    static const bool one = std::getenv("QUORIX_FUZZ_ONE_PROCESSOR") != nullptr;
    return one;
}

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&)
{
}

struct Scratch {
    QTemporaryDir dir {QDir::tempPath() + QStringLiteral("/quorix-fuzz-XXXXXX")};
    Scratch()
    {
        if (!dir.isValid())
            std::abort();
        const QString data = dir.path() + QStringLiteral("/data");
        QDir().mkpath(data + QStringLiteral("/config"));
        qputenv("QUORIX_DATA_DIR", QFile::encodeName(data));
        qputenv("QUORIX_CONFIG_DIR", QFile::encodeName(data + QStringLiteral("/config")));
        qputenv("HOME", QFile::encodeName(dir.path()));
        qInstallMessageHandler(dropMessages);
        // Qt converts large pictures on its pool (settleThreads): one thread, kept for the run.
        if (oneProcessor()) {
            QThreadPool::globalInstance()->setMaxThreadCount(1);
            QThreadPool::globalInstance()->setExpiryTimeout(-1);
        }
    }
};

Scratch& scratch()
{
    static Scratch s;
    return s;
}

// Before main(): the folder overrides must be in place before any loader fixes its folders.
[[maybe_unused]] const bool s_ready = (scratch(), true);

// The fixed random source of the test runs' explorations (QUORIX_FUZZ_FIXED_RANDOM set): the same
// bytes on every run, drawn in the order the run asks for them.
void fixedRandom(void* buffer, size_t length)
{
    static uint64_t state = 0x9e3779b97f4a7c15u;
    auto* out = static_cast<unsigned char*>(buffer);
    for (size_t i = 0; i < length; i += 8) {
        uint64_t z = (state += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        z ^= z >> 31;
        std::memcpy(out + i, &z, std::min<size_t>(8, length - i));
    }
}

} // namespace

// Qt's random source (QRandomGenerator::system, and with it every shape's random id) reads the
// system's through getentropy; this harness's own takes its place (the run also turns Qt's use of
// the processor's RDRAND off, which would bypass it). A test run's exploration must be the same run
// each time, and libFuzzer takes the operands of compared ids as hints for its next inputs: with
// random ids two runs part after a few hundred inputs.
extern "C" int getentropy(void* buffer, size_t length)
{
    if (length > 256) {
        errno = EIO;
        return -1;
    }
    static const bool fixed = std::getenv("QUORIX_FUZZ_FIXED_RANDOM") != nullptr;
    if (fixed) {
        fixedRandom(buffer, length);
        return 0;
    }
    auto* out = static_cast<char*>(buffer);
    for (size_t done = 0; done < length;) {
        const long got = syscall(SYS_getrandom, out + done, length - done, 0);
        if (got < 0 && errno != EINTR)
            return -1;
        if (got > 0)
            done += size_t(got);
    }
    return 0;
}

namespace {

// The fixed clocks of the test runs' explorations (QUORIX_FUZZ_FIXED_CLOCK set): every read of the
// wall clock or the monotonic clock by the code under test moves both on by one millisecond, the
// wall clock from 2026-01-01 00:00:00 UTC. The loaders stamp what they keep aside and log with the
// time, whose bytes reach libFuzzer's hints through the compared names, and some work checks how
// long it has taken: with the real clocks a run on another day, or one slowed by a loaded machine,
// explored another way. libFuzzer's own clock (std::chrono's system_clock, below) stays real, so its
// timeouts see real time passing; so do the kernel's waits.
constexpr long long kFixedWallClockStartMs = 1767225600000LL;
constexpr long long kFixedMonotonicStartMs = 1000000LL;

bool fixedClock()
{
    static const bool fixed = std::getenv("QUORIX_FUZZ_FIXED_CLOCK") != nullptr;
    return fixed;
}

bool isWallClock(clockid_t id)
{
    return id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE;
}

bool isMonotonicClock(clockid_t id)
{
    return id == CLOCK_MONOTONIC || id == CLOCK_MONOTONIC_COARSE || id == CLOCK_MONOTONIC_RAW || id == CLOCK_BOOTTIME;
}

// Milliseconds of the fixed clocks read so far.
long long fixedClockRead()
{
    static std::atomic<long long> reads {0};
    return reads.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

// With QUORIX_FUZZ_ONE_PROCESSOR set the code under test sees one processor (std::thread's
// hardware_concurrency asks here): a document of some thousands of shapes builds them on helper
// threads otherwise, whose coverage counters race with the caller's, so the same input counted
// other features run to run. Those threads are the ThreadSanitizer build's business.
extern "C" int get_nprocs()
{
    if (oneProcessor())
        return 1;
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? int(online) : 1;
}

// libFuzzer measures its units, its timeouts and its total time with this clock.
std::chrono::system_clock::time_point std::chrono::system_clock::now() noexcept
{
    struct timespec t { };
    syscall(SYS_clock_gettime, CLOCK_REALTIME, &t);
    return time_point(duration_cast<duration>(seconds(t.tv_sec) + nanoseconds(t.tv_nsec)));
}

extern "C" int clock_gettime(clockid_t id, struct timespec* ts)
{
    if (!fixedClock() || !(isWallClock(id) || isMonotonicClock(id)))
        return int(syscall(SYS_clock_gettime, id, ts));
    const long long ms = fixedClockRead() + (isWallClock(id) ? kFixedWallClockStartMs : kFixedMonotonicStartMs);
    ts->tv_sec = time_t(ms / 1000);
    ts->tv_nsec = long(ms % 1000) * 1000000L;
    return 0;
}

extern "C" int gettimeofday(struct timeval* tv, void*)
{
    struct timespec ts { };
    if (clock_gettime(CLOCK_REALTIME, &ts) != 0)
        return -1;
    tv->tv_sec = ts.tv_sec;
    tv->tv_usec = ts.tv_nsec / 1000;
    return 0;
}

extern "C" time_t time(time_t* out)
{
    struct timespec ts { };
    clock_gettime(CLOCK_REALTIME, &ts);
    if (out)
        *out = ts.tv_sec;
    return ts.tv_sec;
}

namespace quorix::fuzz {

// Qt's pool deletes a finished task on its own thread after the caller has been let go, and a
// thread that ends frees its own data after those waiting for it have been let go: libFuzzer runs an
// input again when it allocated more than it freed, so which inputs ran twice depended on how fast
// the run went. The pool's one thread is kept (above) and this waits until it is idle again, which
// it marks itself after deleting the task.
void settleThreads()
{
    if (!oneProcessor())
        return;
    while (QThreadPool::globalInstance()->activeThreadCount() > 0)
        QThread::yieldCurrentThread();
}

QString scratchDir()
{
    return scratch().dir.path();
}

QString writeInput(const QString& name, const uint8_t* data, size_t size)
{
    const QString path = scratchDir() + QLatin1Char('/') + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

} // namespace quorix::fuzz
