#pragma once

// Reading and writing the type-specific keys of shape records.

#include "param/Geometry.h"
#include "utils/Json.h"
#include "utils/SdkError.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sdk::detail {

utils::JsonArray pointsToJson(const std::vector<PointF2d>& points);
utils::JsonArray doublesToJson(const std::vector<double>& values);
utils::JsonObject pathToJson(const PathF2d& path);

bool pointsFromJson(const utils::JsonValue& v, std::vector<PointF2d>& out);
bool doublesFromJson(const utils::JsonValue& v, std::vector<double>& out);
bool pathFromJson(const utils::JsonValue& v, PathF2d& out);

// Reads keys of a shape record; a missing key keeps the field, a malformed one makes the whole
// read fail (ok() false). Numbers must be finite; integers must fit the field.
class ShapeFieldReader {
public:
    explicit ShapeFieldReader(const utils::JsonObject& obj) : m_obj(obj) {}

    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }
    SdkError error() const { return m_ok ? kErrSuccess : kErrIllegalShape; }
    // The value of a key, or null when missing (or after a failure).
    const utils::JsonValue* value(const char* key) const { return m_ok ? m_obj.value(key) : nullptr; }

    void read(const char* key, bool& out);
    void read(const char* key, double& out);
    void read(const char* key, float& out);
    void read(const char* key, uint8_t& out);
    void read(const char* key, uint32_t& out);
    void read(const char* key, int& out);
    void read(const char* key, size_t& out);
    void read(const char* key, std::string& out);
    void read(const char* key, PointF2d& out);
    void read(const char* key, std::vector<PointF2d>& out);
    void read(const char* key, std::vector<double>& out);

private:
    bool readInt(const char* key, int64_t lo, int64_t hi, int64_t& out);

    const utils::JsonObject& m_obj;
    bool m_ok = true;
};

} // namespace sdk::detail
