#include "utils/Uuid.h"

#include <QRandomGenerator>
#include <QUuid>

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <random>

namespace utils {

namespace {

// Bumped in the child of every fork: a child must not go on with its parent's sequence.
std::atomic<unsigned> g_forks {0};

// The 122 random bits of a version-4 UUID from a generator of each thread, seeded from the
// system's random source once (and again after a fork): the system source costs a call into it
// per id, and an import makes one per shape. 256 bits of seed keep two processes' ids apart as
// well as ids drawn from the system source each time.
QUuid randomUuid()
{
    static const bool forkHandled = pthread_atfork(nullptr, nullptr, [] { ++g_forks; }) == 0;
    (void)forkHandled;
    struct Source {
        std::mt19937_64 engine;
        unsigned forks = ~0u;
    };
    thread_local Source source;
    const unsigned forks = g_forks.load(std::memory_order_relaxed);
    if (source.forks != forks) {
        quint32 seed[8];
        QRandomGenerator::system()->fillRange(seed);
        std::seed_seq sequence(seed, seed + 8);
        source.engine.seed(sequence);
        source.forks = forks;
    }
    const uint64_t high = source.engine(), low = source.engine();
    QUuid id;
    id.data1 = uint(high >> 32);
    id.data2 = ushort(high >> 16);
    // The version (4, random) in the top four bits of data3, the variant (10) in those of data4.
    id.data3 = ushort((high & 0x0fff) | 0x4000);
    for (int i = 0; i < 8; ++i)
        id.data4[i] = uchar(low >> (56 - 8 * i));
    id.data4[0] = uchar((id.data4[0] & 0x3f) | 0x80);
    return id;
}

std::string newUuid()
{
    // The braced text QUuid::toString(QUuid::WithBraces) gives, written straight into the string:
    // every shape is made with one, and a drawing may bring a quarter of a million.
    const QUuid id = randomUuid();
    std::string text(38, '{');
    static const char hex[] = "0123456789abcdef";
    size_t at = 1;
    const auto put = [&](uint64_t value, int digits) {
        for (int i = digits - 1; i >= 0; --i)
            text[at++] = hex[(value >> (4 * i)) & 0xf];
    };
    put(id.data1, 8);
    text[at++] = '-';
    put(id.data2, 4);
    text[at++] = '-';
    put(id.data3, 4);
    text[at++] = '-';
    put(id.data4[0], 2);
    put(id.data4[1], 2);
    text[at++] = '-';
    for (int i = 2; i < 8; ++i)
        put(id.data4[i], 2);
    text[at] = '}';
    return text;
}
} // namespace

Uuid::Uuid()
    : m_uuid(newUuid())
{
}

Uuid::Uuid(const Uuid& other)
    : m_uuid(other.m_uuid)
{
}

Uuid& Uuid::operator=(const Uuid& /*other*/)
{
    return *this; // content assignment never changes who the target is
}

void Uuid::regenerateUuid()
{
    m_uuid = newUuid();
}

} // namespace utils
