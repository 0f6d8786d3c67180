#pragma once

// What every loader harness shares: a private scratch folder (data and configuration folders
// point into it before any loader looks) and quiet logging, so that a run prints only findings.

#include <QString>

#include <cstddef>
#include <cstdint>

namespace quorix::fuzz {

// The scratch folder, made on first use and removed at exit.
QString scratchDir();
// Writes the input to <scratch>/<name> and returns its path.
QString writeInput(const QString& name, const uint8_t* data, size_t size);
// In the fixed explorations (QUORIX_FUZZ_ONE_PROCESSOR set), waits until Qt's pool is idle, so
// that what its thread freed for an input falls within that input.
void settleThreads();
// Settles the threads as the input ends, whichever way it returns.
struct SettleThreadsAtEnd {
    SettleThreadsAtEnd() = default;
    SettleThreadsAtEnd(const SettleThreadsAtEnd&) = delete;
    SettleThreadsAtEnd& operator=(const SettleThreadsAtEnd&) = delete;
    ~SettleThreadsAtEnd() { settleThreads(); }
};

} // namespace quorix::fuzz
