#pragma once

#include <cstdint>

namespace utils {

class Thread {
public:
    // Blocks the calling thread for `ms` milliseconds (nothing for ms <= 0).
    static void sleep(int64_t ms);
};

} // namespace utils
