#pragma once

// The heap that C++ allocations hold now and at most, counted by this program's operator new,
// which the libraries' allocations reach too. It replaces the program's operator new: include it
// in one source file of a test program only.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace heap {
inline std::atomic<size_t> live {0};
inline std::atomic<size_t> peak {0};

inline void resetPeak()
{
    peak = live.load();
}
} // namespace heap

void* operator new(size_t n)
{
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    const size_t size = malloc_usable_size(p);
    const size_t now = heap::live.fetch_add(size) + size;
    size_t seen = heap::peak.load();
    while (now > seen && !heap::peak.compare_exchange_weak(seen, now)) { }
    return p;
}

void operator delete(void* p) noexcept
{
    if (!p)
        return;
    heap::live.fetch_sub(malloc_usable_size(p));
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    operator delete(p);
}
