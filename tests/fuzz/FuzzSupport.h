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
} // namespace quorix::fuzz
