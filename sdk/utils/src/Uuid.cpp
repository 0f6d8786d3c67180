#include "utils/Uuid.h"

#include <QRandomGenerator>

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <random>

namespace utils {

namespace {

// Bumped in the child of every fork: a child must not go on with its parent's sequence.
std::atomic<unsigned> g_forks {0};

// The 122 random bits of a version-4 UUID from a generator of each thread, seeded from the
// system's random source once (and again after a fork): the system source costs a call into it
// per id, and an import makes one per shape. 256 bits of seed keep two processes' ids apart as
// well as ids drawn from the system source each time. The id's 128 bits as two words, most
// significant first: the version (4, random) in bits 12-15 of the first, the variant (10) in the
// top two bits of the second.
void randomUuid(uint64_t& high, uint64_t& low)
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
    high = (source.engine() & ~uint64_t(0xf000)) | 0x4000;
    low = (source.engine() & ~(uint64_t(3) << 62)) | (uint64_t(2) << 62);
}

std::string newUuid()
{
    // The braced text QUuid::toString(QUuid::WithBraces) gives (8-4-4-4-12 lower-case hex digits),
    // written straight into the string a byte at a time: every shape is made with one, and a
    // drawing may bring a quarter of a million.
    static const struct Pairs {
        char digits[256][2];
        Pairs()
        {
            static const char hex[] = "0123456789abcdef";
            for (int b = 0; b < 256; ++b) {
                digits[b][0] = hex[b >> 4];
                digits[b][1] = hex[b & 0xf];
            }
        }
    } pairs;
    uint64_t high = 0, low = 0;
    randomUuid(high, low);
    char text[38];
    char* at = text;
    *at++ = '{';
    const auto put = [&](uint64_t word, int firstByte, int bytes) {
        for (int i = firstByte; i < firstByte + bytes; ++i) {
            std::memcpy(at, pairs.digits[(word >> (56 - 8 * i)) & 0xff], 2);
            at += 2;
        }
    };
    put(high, 0, 4);
    *at++ = '-';
    put(high, 4, 2);
    *at++ = '-';
    put(high, 6, 2);
    *at++ = '-';
    put(low, 0, 2);
    *at++ = '-';
    put(low, 2, 6);
    *at = '}';
    return std::string(text, sizeof text);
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
