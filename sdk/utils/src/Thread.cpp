/*
 * Blocks the calling thread for some milliseconds; zero or less returns immediately.
 */
#include "utils/Thread.h"

#include <chrono>
#include <thread>

namespace utils {

void Thread::sleep(int64_t ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace utils
