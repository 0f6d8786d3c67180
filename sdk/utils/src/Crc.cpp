#include "utils/Crc.h"

#include <lzma.h>

namespace utils {

uint64_t crc64(const void* data, size_t size, int /*algorithm*/)
{
    if (!data)
        size = 0;
    return lzma_crc64(static_cast<const uint8_t*>(data), size, 0);
}

uint32_t crc32(const void* data, size_t size)
{
    if (!data)
        size = 0;
    return lzma_crc32(static_cast<const uint8_t*>(data), size, 0);
}

} // namespace utils
