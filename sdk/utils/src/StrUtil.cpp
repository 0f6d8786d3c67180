#include "utils/StrUtil.h"

#include <cstring>

namespace utils {

char* strncpy(char* dst, const char* src, size_t dstSize)
{
    if (!dst || dstSize == 0)
        return dst;
    if (!src) {
        dst[0] = '\0';
        return dst;
    }
    const size_t len = strnlen(src, dstSize);
    size_t n = len < dstSize ? len : dstSize - 1;
    if (n < len) {
        // src[n] is the first byte left out. Find where the sequence holding it starts (at
        // most three bytes back); if that sequence crosses the cut, leave it out whole.
        const auto* u = reinterpret_cast<const unsigned char*>(src);
        size_t start = n;
        while (start > 0 && n - start < 3 && (u[start] & 0xC0) == 0x80)
            --start;
        size_t seqLen = 1;
        if (u[start] >= 0xF0)
            seqLen = 4;
        else if (u[start] >= 0xE0)
            seqLen = 3;
        else if (u[start] >= 0xC0)
            seqLen = 2;
        // Otherwise stray continuation bytes: not UTF-8, so a plain byte cut is all there is.
        if (start < n && seqLen > 1 && start + seqLen > n)
            n = start;
    }
    std::memcpy(dst, src, n);
    dst[n] = '\0';
    return dst;
}

} // namespace utils
