#pragma once

// File handling for settings and other files that hold the user's data: what cannot be read is
// kept, what is written is the user's alone.

#include <QString>

class QFile;
class QSaveFile;

namespace utils {

// Renames an unusable file to "<file>.bad-<yyyyMMddHHmmss>" (a "-<n>" added while that name is
// taken), so that no later save overwrites what it held; logged under `category`. The new path,
// empty when the file could not be moved.
QString keepFileAside(const QString& file, const char* category);

// Opens `file` for writing. A file that is not there yet is made readable and writable by the user
// alone (settings hold paths and tokens); one in place keeps its permissions.
bool openPrivateSave(QSaveFile& file);

// Narrows `folder` to 0700 and every file below it to 0600 (folders below to 0700), creating
// `folder` when missing. False when something could not be made private.
bool makeTreePrivate(const QString& folder);

// Opens `file` (its name set) for reading when it names a regular file or a link to one; false at
// once for anything else. A file a drawing or a document names may be a FIFO, whose open waits
// for a writer for ever, or a device that reads without end.
bool openRegularFile(QFile& file);

} // namespace utils
