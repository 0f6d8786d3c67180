#pragma once

// Whether a JSON text names a key twice in one object, as Qt Core's JSON reader sees it: the
// fuzz harnesses that hand a text to that reader pass such inputs by.

#include <QByteArray>

namespace quorix::fuzz {

// Whether some object of the JSON text names a key twice, keys read as Qt 5.15's reader reads
// them (its escapes, its unknown escapes and its UTF-8 checks); a repeat it read before the text
// breaks counts too, nothing after the place where it stops. Qt's reader leaks the earlier value
// of such a key when it is an object or an array (reproducible with Qt alone, e.g.
// {"a":{},"a":1}), and its frames carry no names a leak suppression could take, so the harnesses
// skip such inputs rather than have the suppressions hide every leak below a frame of Qt Core.
bool repeatsAKey(const QByteArray& json);

} // namespace quorix::fuzz
