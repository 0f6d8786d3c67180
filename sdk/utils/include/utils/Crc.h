#pragma once

#include <cstddef>
#include <cstdint>

namespace utils {

// CRC-64/XZ (ECMA-182 polynomial, reflected, initial and final value all ones); check value of
// "123456789" 0x995DC9BBDF1939FA. It is the only algorithm: `algorithm` is accepted for callers
// that pass 0 and otherwise ignored, so that writer and reader can never disagree.
uint64_t crc64(const void* data, size_t size, int algorithm = 0);

// CRC-32 as zlib and PNG compute it; check value of "123456789" 0xCBF43926.
uint32_t crc32(const void* data, size_t size);

} // namespace utils
