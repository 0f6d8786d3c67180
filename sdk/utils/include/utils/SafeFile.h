#pragma once

// File handling for settings and other files that hold the user's data: what cannot be read is
// kept.

#include <QString>

namespace utils {

// Renames an unusable file to "<file>.bad-<yyyyMMddHHmmss>" (a "-<n>" added while that name is
// taken), so that no later save overwrites what it held; logged under `category`. The new path,
// empty when the file could not be moved.
QString keepFileAside(const QString& file, const char* category);

} // namespace utils
