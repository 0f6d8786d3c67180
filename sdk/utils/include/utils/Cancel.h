#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace utils {

// Thrown from a cancellation point once the calling thread's work was given up. It is not a
// std::exception on purpose: code that turns failures into an error code (catch std::exception)
// lets it pass, so that nothing half made is kept as if it were the result.
struct Cancelled { };

// Makes `flag` the cancel flag of the calling thread's long work while the scope lives (nested
// scopes restore the outer one). A null flag leaves the work uncancellable.
class CancelScope {
public:
    explicit CancelScope(const std::atomic<bool>* flag);
    ~CancelScope();
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

private:
    const std::atomic<bool>* m_outer;
};

// A point where long work (a picture's rows, a hatch's lines, a job's paths) may stop: throws
// Cancelled when the flag of the thread's CancelScope is set; nothing without one.
void cancellationPoint();

// For tests: called at every cancellation point inside a CancelScope, with the number of points
// passed since the probe was set, before the flag is read. Set it while no such work runs; an
// empty function removes it.
void setCancellationProbe(std::function<void(uint64_t passed)> probe);

} // namespace utils
