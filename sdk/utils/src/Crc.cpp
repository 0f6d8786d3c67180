/*
 * Computes checksums of a memory block: the 64-bit and 32-bit ones through liblzma, the 16-bit and
 * 8-bit ones a byte at a time from tables built at compile time. A null pointer counts as empty
 * input, so the result is then the starting value.
 */
#include "utils/Crc.h"

#include <lzma.h>

#include <array>

namespace utils {

namespace {

// The byte tables of CRC-16/MODBUS in the two-register form Modbus devices use: `low` takes the
// table entry's low byte, `high` its high byte.
struct ModbusTables {
    std::array<uint8_t, 256> low {};
    std::array<uint8_t, 256> high {};
};

constexpr ModbusTables makeModbusTables()
{
    ModbusTables t;
    for (unsigned i = 0; i < 256; ++i) {
        // Low bit first, with the reflected polynomial; entry 1 comes to 0xC0C1, split into low
        // 0xC1 and high 0xC0.
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) ? (crc >> 1) ^ 0xA001u : crc >> 1;
        t.low[i] = static_cast<uint8_t>(crc & 0xFFu);
        t.high[i] = static_cast<uint8_t>(crc >> 8);
    }
    return t;
}

constexpr std::array<uint8_t, 256> makeCrc8Table()
{
    std::array<uint8_t, 256> t {};
    for (unsigned i = 0; i < 256; ++i) {
        // High bit first, unlike the Modbus table; entry 1 comes to 0x07.
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80u) ? ((crc << 1) ^ 0x07u) & 0xFFu : (crc << 1) & 0xFFu;
        t[i] = static_cast<uint8_t>(crc);
    }
    return t;
}

constexpr ModbusTables kModbus = makeModbusTables();
constexpr std::array<uint8_t, 256> kCrc8 = makeCrc8Table();

} // namespace

uint64_t crc64(const void* data, size_t size, int /*algorithm*/)
{
    if (!data)
        size = 0;
    return lzma_crc64(static_cast<const uint8_t*>(data), size, 0);
}

// Passing the result for one block as `previous` continues the sum over the next; 0 starts a new
// one.
uint32_t crc32(const void* data, size_t size, uint32_t previous)
{
    if (!data)
        size = 0;
    return lzma_crc32(static_cast<const uint8_t*>(data), size, previous);
}

uint16_t crc16Modbus(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    if (!p)
        size = 0;
    // `first` holds the register's low byte, which goes on the wire first.
    uint8_t first = 0xFF;
    uint8_t second = 0xFF;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t idx = static_cast<uint8_t>(p[i] ^ first);
        first = static_cast<uint8_t>(second ^ kModbus.low[idx]);
        second = kModbus.high[idx];
    }
    // The halves are swapped against the usual register value: the single byte 0x01 returns
    // 0x7E80, not 0x807E, so the high half must be sent first.
    return static_cast<uint16_t>((first << 8) | second);
}

uint8_t crc8(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    if (!p)
        size = 0;
    uint8_t crc = 0;
    for (size_t i = 0; i < size; ++i)
        crc = kCrc8[static_cast<uint8_t>(crc ^ p[i])];
    return crc;
}

} // namespace utils
