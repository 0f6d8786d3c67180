#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

namespace {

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

// The fixed clock of the test runs' explorations (QUORIX_FUZZ_FIXED_CLOCK set): the wall clock
// starts at 2026-01-01 00:00:00 UTC and runs as the monotonic clock does. The loaders stamp what
// they keep aside and log with the date, whose bytes reach libFuzzer's hints through the compared
// names; on another day the same commit explored another way. Timeouts still see real time passing.
constexpr time_t kFixedClockStart = 1767225600;

bool fixedClock()
{
    static const bool fixed = std::getenv("QUORIX_FUZZ_FIXED_CLOCK") != nullptr;
    return fixed;
}

bool isWallClock(clockid_t id)
{
    return id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE;
}

} // namespace

extern "C" int clock_gettime(clockid_t id, struct timespec* ts)
{
    if (!fixedClock() || !isWallClock(id))
        return int(syscall(SYS_clock_gettime, id, ts));
    static struct timespec start = [] {
        struct timespec t {};
        syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &t);
        return t;
    }();
    struct timespec now {};
    if (syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &now) != 0)
        return -1;
    long long ns = (now.tv_sec - start.tv_sec) * 1000000000LL + (now.tv_nsec - start.tv_nsec);
    ts->tv_sec = kFixedClockStart + time_t(ns / 1000000000LL);
    ts->tv_nsec = long(ns % 1000000000LL);
    return 0;
}

extern "C" int gettimeofday(struct timeval* tv, void*)
{
    struct timespec ts {};
    if (clock_gettime(CLOCK_REALTIME, &ts) != 0)
        return -1;
    tv->tv_sec = ts.tv_sec;
    tv->tv_usec = ts.tv_nsec / 1000;
    return 0;
}

extern "C" time_t time(time_t* out)
{
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    if (out)
        *out = ts.tv_sec;
    return ts.tv_sec;
}

namespace quorix::fuzz {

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
