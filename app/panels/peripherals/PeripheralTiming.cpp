/*
 * Holds the process-wide protocol waits as atomics, so one thread can change them while others
 * read without a lock. The getter assembles a struct from the single values, and the setter stores
 * them one by one.
 */
#include "PeripheralTiming.h"

#include <atomic>

namespace {

// The starting values come from the struct's own member initialisers, so the defaults are written
// once.
std::atomic<int> s_requestPauseMs {PeripheralTiming().requestPauseMs};
std::atomic<int> s_focusSettleMs {PeripheralTiming().focusSettleMs};
std::atomic<int> s_idleWaitMs {PeripheralTiming().idleWaitMs};
std::atomic<int> s_serialReadWaitMs {PeripheralTiming().serialReadWaitMs};

} // namespace

PeripheralTiming peripheralTiming()
{
    PeripheralTiming t;
    t.requestPauseMs = s_requestPauseMs.load();
    t.focusSettleMs = s_focusSettleMs.load();
    t.idleWaitMs = s_idleWaitMs.load();
    t.serialReadWaitMs = s_serialReadWaitMs.load();
    return t;
}

void setPeripheralTiming(const PeripheralTiming& timing)
{
    // Negative waits are stored as 0: -5 becomes 0, while 200 stays 200.
    s_requestPauseMs = timing.requestPauseMs > 0 ? timing.requestPauseMs : 0;
    s_focusSettleMs = timing.focusSettleMs > 0 ? timing.focusSettleMs : 0;
    s_idleWaitMs = timing.idleWaitMs > 0 ? timing.idleWaitMs : 0;
    s_serialReadWaitMs = timing.serialReadWaitMs > 0 ? timing.serialReadWaitMs : 0;
}
