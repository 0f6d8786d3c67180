/*
 * Lets work deep in a call chain be stopped and report its progress without passing a flag or sink
 * down to it. Scopes set thread-local pointers and put the outer values back when destroyed, so
 * they nest and must end in reverse order, on the thread that made them. Code inside calls
 * cancellationPoint, which throws Cancelled once the flag is set, and reportProgress, which maps
 * its share through the enclosing parts.
 */
#include "utils/Cancel.h"

#include <algorithm>
#include <utility>

namespace utils {

namespace {

thread_local const std::atomic<bool>* t_flag = nullptr;

std::atomic<bool> g_probed {false};
std::function<void(uint64_t)> g_probe;
std::atomic<uint64_t> g_passed {0};

// The progress sink of the thread's work, and the share of the whole its current part spans.
thread_local std::atomic<int>* t_sink = nullptr;
thread_local double t_base = 0.0;
thread_local double t_span = 1.0;

} // namespace

CancelScope::CancelScope(const std::atomic<bool>* flag)
    : m_outer(t_flag)
{
    t_flag = flag;
}

CancelScope::~CancelScope()
{
    t_flag = m_outer;
}

void cancellationPoint()
{
    const std::atomic<bool>* flag = t_flag;
    if (!flag)
        return;
    // The probe runs before the flag is read, so a probe that sets the flag stops the work at this
    // same point.
    if (g_probed.load(std::memory_order_acquire))
        g_probe(g_passed.fetch_add(1, std::memory_order_relaxed) + 1);
    if (flag->load(std::memory_order_relaxed))
        throw Cancelled();
}

ProgressScope::ProgressScope(std::atomic<int>* sink)
    : m_outer(t_sink)
    , m_outerBase(t_base)
    , m_outerSpan(t_span)
{
    t_sink = sink;
    t_base = 0.0;
    t_span = 1.0;
}

ProgressScope::~ProgressScope()
{
    t_sink = m_outer;
    t_base = m_outerBase;
    t_span = m_outerSpan;
}

ProgressPart::ProgressPart(double begin, double end)
    : m_outerBase(t_base)
    , m_outerSpan(t_span)
{
    begin = std::clamp(begin, 0.0, 1.0);
    end = std::clamp(end, begin, 1.0);
    // Shares are relative to the enclosing part: 0.5 to 1 inside 0.25 to 0.75 gives base 0.5 and
    // span 0.25, so half done reports 625 of 1000.
    t_base = m_outerBase + m_outerSpan * begin;
    t_span = m_outerSpan * (end - begin);
}

ProgressPart::~ProgressPart()
{
    t_base = m_outerBase;
    t_span = m_outerSpan;
}

void reportProgress(uint64_t done, uint64_t total)
{
    std::atomic<int>* sink = t_sink;
    if (!sink || total == 0)
        return;
    const double share = t_base + t_span * (double(std::min(done, total)) / double(total));
    const int value = std::clamp(int(share * 1000.0), 0, 1000);
    // One thread writes it: raised only, so that nested parts never move it back.
    if (value > sink->load(std::memory_order_relaxed))
        sink->store(value, std::memory_order_relaxed);
}

void setCancellationProbe(std::function<void(uint64_t passed)> probe)
{
    g_probed.store(false, std::memory_order_release);
    g_probe = std::move(probe);
    g_passed.store(0, std::memory_order_relaxed);
    // An empty function leaves probing off.
    if (g_probe)
        g_probed.store(true, std::memory_order_release);
}

} // namespace utils
