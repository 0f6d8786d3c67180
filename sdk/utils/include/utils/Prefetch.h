#pragma once

// Asks the processor for the memory at `p` ahead of its use, for walks over many objects that
// would otherwise wait on memory for each in turn; nothing where the compiler has no such hint.

#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <vector>

namespace utils {

// Forced inline: GCC drops the hint from a function of its own, which it takes for one without
// effect, and then the call as well.
Q_ALWAYS_INLINE void prefetch(const void* p)
{
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// Every memory line of the `bytes` bytes at `from`, for a record read from end to end.
Q_ALWAYS_INLINE void prefetchRange(const void* from, size_t bytes)
{
    constexpr size_t kLine = 64;
    const char* at = static_cast<const char*>(from);
    for (size_t k = 0; k < bytes; k += kLine)
        prefetch(at + k);
    if (bytes)
        prefetch(at + bytes - 1);
}

// The counts of a shared pointer's object, for a walk that copies or releases many: one made by
// make_shared has them right before the object; elsewhere the hint is merely of no use.
template <typename T> Q_ALWAYS_INLINE void prefetchCounts(const std::shared_ptr<T>& p)
{
    if (const T* object = p.get())
        prefetch(reinterpret_cast<const char*>(object) - sizeof(void*));
}

// Empties a list of shared pointers in its order, as its destruction would, asking for the counts
// a few places ahead of each release: a list naming every shape of a large document would
// otherwise wait on memory for each.
template <typename T> void releaseAll(std::vector<std::shared_ptr<T>>& list)
{
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i + kAhead < list.size())
            prefetchCounts(list[i + kAhead]);
        list[i].reset();
    }
    list.clear();
}

} // namespace utils
