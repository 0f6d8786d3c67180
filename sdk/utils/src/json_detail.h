#pragma once

#include <string>

namespace utils {
class JsonObject;
}

namespace sdk::detail {

// Writes an object without first wrapping it in a value (which would copy it).
std::string writeJsonObject(const utils::JsonObject& object, bool compact, int indent);

} // namespace sdk::detail
