#pragma once

// A call that might never end (an import caught in a loop), run so that it fails the test program
// rather than hanging it: past the bound the program stops with a message naming the call.

#include <QtGlobal>

#include <chrono>
#include <future>
#include <thread>
#include <utility>

namespace quorix::test {

// Far past what the call takes on a busy machine (the inputs bounded so take milliseconds): only
// a call that does not end meets it.
constexpr int kEndlessSeconds = 120;

template <class F> auto endsWithinBound(const char* what, F&& call)
{
    std::packaged_task<decltype(call())()> task(std::forward<F>(call));
    auto result = task.get_future();
    std::thread worker(std::move(task));
    if (result.wait_for(std::chrono::seconds(kEndlessSeconds)) != std::future_status::ready)
        qFatal("%s did not end within %d s", what, kEndlessSeconds); // the worker cannot be stopped
    worker.join();
    return result.get();
}

} // namespace quorix::test
