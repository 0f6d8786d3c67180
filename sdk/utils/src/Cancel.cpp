#include "utils/Cancel.h"

#include <utility>

namespace utils {

namespace {

thread_local const std::atomic<bool>* t_flag = nullptr;

std::atomic<bool> g_probed {false};
std::function<void(uint64_t)> g_probe;
std::atomic<uint64_t> g_passed {0};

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
    if (g_probed.load(std::memory_order_acquire))
        g_probe(g_passed.fetch_add(1, std::memory_order_relaxed) + 1);
    if (flag->load(std::memory_order_relaxed))
        throw Cancelled();
}

void setCancellationProbe(std::function<void(uint64_t passed)> probe)
{
    g_probed.store(false, std::memory_order_release);
    g_probe = std::move(probe);
    g_passed.store(0, std::memory_order_relaxed);
    if (g_probe)
        g_probed.store(true, std::memory_order_release);
}

} // namespace utils
