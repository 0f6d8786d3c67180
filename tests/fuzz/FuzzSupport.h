#pragma once

// What every loader harness shares: a private scratch folder (data and configuration folders
// point into it before any loader looks) and quiet logging, so that a run prints only findings.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace quorix::fuzz {

// The scratch folder, made on first use and removed at exit.
QString scratchDir();
// Writes the input to <scratch>/<name> and returns its path.
QString writeInput(const QString& name, const uint8_t* data, size_t size);

// Whether some object of the JSON text names a key twice, as far as Qt Core's reader would see
// it (escapes decoded; a text broken further on counts too). Qt's reader leaks the value of such
// a key (reproducible with Qt alone, e.g. {"a":{},"a":1}), and its frames carry no names a leak
// suppression could take: the harnesses that hand a text to it pass such inputs by, so that the
// leak suppressions need not hide every leak below a frame of Qt Core.
bool repeatsAKey(const QByteArray& json);

} // namespace quorix::fuzz
