#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

// Marks a function that may reach a cancellation point (it holds one, or calls a function so
// marked), where it is first declared: scripts/check-rules reads the mark from the syntax tree,
// and refuses a call of a marked function outside the job builder's path and an unmarked function
// that calls one. Only clang (which the check parses with) keeps it.
#if defined(__clang__)
#define UTILS_MAY_CANCEL __attribute__((annotate("utils::may_cancel")))
#else
#define UTILS_MAY_CANCEL
#endif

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
UTILS_MAY_CANCEL void cancellationPoint();

// Makes `sink` where the calling thread's long work tells how far it has come while the scope
// lives (nested scopes restore the outer one): thousandths of the whole, 0 .. 1000, only ever
// raised, for another thread to read (a wait box). A null sink leaves the work untold.
class ProgressScope {
public:
    explicit ProgressScope(std::atomic<int>* sink);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    std::atomic<int>* m_outer;
    double m_outerBase;
    double m_outerSpan;
};

// The part of the current work, from share `begin` to share `end` of it (0 .. 1), that the
// calling thread does while this lives: the reports made meanwhile tell how far that part has
// come. Parts nest, each a share of the one around it.
class ProgressPart {
public:
    ProgressPart(double begin, double end);
    ~ProgressPart();
    ProgressPart(const ProgressPart&) = delete;
    ProgressPart& operator=(const ProgressPart&) = delete;

private:
    double m_outerBase;
    double m_outerSpan;
};

// `done` of the current part's `total` steps are made (nothing without a ProgressScope).
void reportProgress(uint64_t done, uint64_t total);

// For tests: called at every cancellation point inside a CancelScope, with the number of points
// passed since the probe was set, before the flag is read. Set it while no such work runs; an
// empty function removes it.
void setCancellationProbe(std::function<void(uint64_t passed)> probe);

} // namespace utils
