#pragma once

#include <cstddef>

namespace utils {

// Copies at most dstSize - 1 bytes of `src` into `dst` and always terminates it (for dstSize > 0).
// A cut never falls inside a UTF-8 sequence: a character that does not fit is left out whole.
// A null `src` gives an empty text. Returns `dst`.
char* strncpy(char* dst, const char* src, size_t dstSize);

} // namespace utils
