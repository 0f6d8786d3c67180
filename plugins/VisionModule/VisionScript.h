#pragma once

// Canned results that stand in for the picture work of the entries they name. Only the tests'
// build of the module reads them (tests/app/vision_script); the shipped module has none.

#include <QJsonObject>

namespace vision {

// The script in force now: {"lastErrorCode": <code>, "<entry>": {"result": ..., "error": ...,
// "throw": ..., ...}}; empty when there is none.
QJsonObject script();

} // namespace vision
