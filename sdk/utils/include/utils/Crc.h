#pragma once

#include <cstddef>
#include <cstdint>

namespace utils {

// CRC-64/XZ (ECMA-182 polynomial, reflected, initial and final value all ones); check value of
// "123456789" 0x995DC9BBDF1939FA. It is the only algorithm: `algorithm` is accepted for callers
// that pass 0 and otherwise ignored, so that writer and reader can never disagree.
uint64_t crc64(const void* data, size_t size, int algorithm = 0);

// CRC-32 as zlib and PNG compute it; check value of "123456789" 0xCBF43926. `previous`, the CRC of
// the data before, continues it: data read in pieces gets the CRC of the whole.
uint32_t crc32(const void* data, size_t size, uint32_t previous = 0);

// CRC-16/MODBUS (reflected polynomial 0xA001, initial value 0xFFFF) with its two bytes swapped:
// the high byte of the result is the first byte on the wire. For 01 04 00 00 00 02 it gives 0x71CB
// (sent 71 CB); empty input gives 0xFFFF.
uint16_t crc16Modbus(const void* data, size_t size);

// CRC-8/SMBUS (polynomial 0x07, initial value 0, no reflection, no final XOR); check value of
// "123456789" 0xF4.
uint8_t crc8(const void* data, size_t size);

} // namespace utils
