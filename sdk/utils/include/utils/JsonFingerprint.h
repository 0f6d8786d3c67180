#pragma once

#include "utils/Json.h"

#include <cstdint>

namespace utils {

// A 64-bit fingerprint of an object's content (keys in order, value types and values), taken
// without writing it out as text: cheap enough to tell on every rebuild whether data changed.
uint64_t jsonFingerprint(const JsonObject& object);

} // namespace utils
