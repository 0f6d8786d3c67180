#pragma once

#include "utils/SdkError.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sdk::detail {
class JsonParser;
}

namespace utils {

enum JsonMode { JsonLoad, JsonSave };

class JsonArray;
class JsonObject;

// One JSON value. Integers and floating numbers stay distinct through write and read, which
// Qt's JSON classes do not keep apart (1 and 1.0 are one number there).
class JsonValue {
public:
    enum Type { Null, Bool, Int, Double, String, Array, Object };

    JsonValue();
    JsonValue(std::nullptr_t);
    JsonValue(bool v);
    JsonValue(int v);
    JsonValue(int64_t v);
    JsonValue(uint32_t v);
    JsonValue(double v);
    JsonValue(const char* v);
    JsonValue(std::string v);
    JsonValue(const JsonArray& v);
    JsonValue(JsonArray&& v);
    JsonValue(const JsonObject& v);
    JsonValue(JsonObject&& v);
    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept;
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;
    ~JsonValue();

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Null; }

    bool toBool() const; // false unless Bool
    int64_t toInt() const; // 0 unless Int
    double toDouble() const; // Int or Double, else 0
    const std::string& toString() const; // empty unless String
    const JsonArray& toArray() const; // empty unless Array
    const JsonObject& toObject() const; // empty unless Object
    JsonArray* arrayPtr(); // null unless Array
    JsonObject* objectPtr(); // null unless Object

    bool operator==(const JsonValue& other) const;
    bool operator!=(const JsonValue& other) const { return !(*this == other); }

private:
    Type m_type = Null;
    bool m_bool = false;
    int64_t m_int = 0;
    double m_double = 0.0;
    std::string m_string;
    std::unique_ptr<JsonArray> m_array;
    std::unique_ptr<JsonObject> m_object;
};

class JsonArray {
public:
    JsonArray() = default;

    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    void reserve(size_t n) { m_items.reserve(n); }
    void clear() { m_items.clear(); }
    void append(JsonValue v) { m_items.push_back(std::move(v)); }
    const JsonValue& at(size_t i) const { return m_items.at(i); }
    JsonValue& at(size_t i) { return m_items.at(i); }
    const std::vector<JsonValue>& items() const { return m_items; }

    bool operator==(const JsonArray& other) const { return m_items == other.m_items; }

private:
    std::vector<JsonValue> m_items;
};

// A JSON object that keeps its keys in insertion order. Typed getters return kErrNotFound for a
// missing key and kErrTypeMismatch for another JSON type (an integer is not read as a floating
// number nor the reverse); on failure the output is left untouched.
class JsonObject {
public:
    JsonObject() = default;
    virtual ~JsonObject() = default;
    JsonObject(const JsonObject&) = default;
    JsonObject(JsonObject&&) = default;
    JsonObject& operator=(const JsonObject&) = default;
    JsonObject& operator=(JsonObject&&) = default;

    SdkError get(const char* key, bool& out) const;
    SdkError get(const char* key, int& out) const;
    SdkError get(const char* key, unsigned char& out) const; // kErrOutOfRange outside 0..255
    SdkError get(const char* key, int64_t& out) const;
    SdkError get(const char* key, uint32_t& out) const; // kErrOutOfRange when negative or too big
    SdkError get(const char* key, float& out) const;
    SdkError get(const char* key, double& out) const;
    SdkError get(const char* key, std::string& out) const;
    SdkError get(const char* key, std::wstring& out) const;
    SdkError get(const char* key, JsonObject& out) const;
    SdkError get(const char* key, JsonArray& out) const;

    SdkError set(const char* key, bool value);
    SdkError set(const char* key, int value);
    SdkError set(const char* key, unsigned char value);
    SdkError set(const char* key, int64_t value);
    SdkError set(const char* key, uint32_t value);
    SdkError set(const char* key, float value);
    SdkError set(const char* key, double value);
    SdkError set(const char* key, const char* value);
    SdkError set(const char* key, const std::string& value);
    SdkError set(const char* key, const std::wstring& value);
    SdkError set(const char* key, const JsonObject& value);
    SdkError set(const char* key, const JsonArray& value);
    SdkError setValue(const char* key, JsonValue value); // replaces in place or appends

    const JsonValue* value(const char* key) const; // null when missing
    bool isNull(const char* key) const; // missing or null
    bool contains(const char* key) const;
    bool remove(const char* key);
    std::vector<std::string> keys() const;
    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    void clear() { m_items.clear(); }

    // Compact: one line; otherwise indented by `indent` spaces per level.
    std::string toJson(bool compact = false, int indent = 2) const;
    // kErrParser for malformed or truncated text or trailing garbage, kErrTypeMismatch when the
    // top level is not an object; `out` is unchanged on failure.
    static SdkError fromJson(const std::string& text, JsonObject& out);

    bool operator==(const JsonObject& other) const { return m_items == other.m_items; }

    const std::vector<std::pair<std::string, JsonValue>>& items() const { return m_items; }

private:
    friend class sdk::detail::JsonParser; // builds objects without a key search per member
    std::vector<std::pair<std::string, JsonValue>> m_items;
};

// The double nearest to the shortest decimal text of `f`, so that 0.1f is stored and written as
// 0.1 rather than 0.100000001490116 and still reads back as the same float.
double floatToDouble(float f);
// `d` as the float it rounds to, or false when no finite float holds it (a value read as a double
// and kept as a float is checked here, in the type it is kept in).
bool doubleToFloat(double d, float& out);
// JSON text is UTF-8; the wide strings of the API convert on the way in and out.
std::string wideToUtf8(const std::wstring& s);
std::wstring utf8ToWide(const std::string& s);

// Parses any JSON text; kErrParser on malformed input, `out` untouched then.
SdkError parseJson(const std::string& text, JsonValue& out);
std::string writeJson(const JsonValue& value, bool compact = false, int indent = 2);

} // namespace utils
