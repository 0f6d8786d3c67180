#pragma once

// Asks the processor for the memory at `p` ahead of its use, for walks over many objects that
// would otherwise wait on memory for each in turn; nothing where the compiler has no such hint.

#include <QtGlobal>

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

} // namespace utils
