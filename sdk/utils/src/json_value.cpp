/*
 * Holds a JSON value as a type tag with one member per kind of content, and implements the typed
 * reading and writing of object members on top of it. Arrays and objects sit behind owning
 * pointers, so a value can contain further values to any depth. Typed reads go through lookup,
 * which checks key, presence and type in that order, and a caller's output changes only when the
 * read succeeds. Typed writes build a JsonValue and end in setValue, which replaces or appends in
 * an ordered list of members. The free functions at the end convert between float and double and
 * between wide text and the UTF-8 kept in strings.
 */
#include "utils/Json.h"

#include "json_detail.h"
#include "utf8.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace utils {

// ---------------------------------------------------------------------------------------------
// JsonValue

JsonValue::JsonValue() = default;

JsonValue::JsonValue(std::nullptr_t)
{
}

JsonValue::JsonValue(bool v)
    : m_type(Bool)
    , m_bool(v)
{
}

JsonValue::JsonValue(int v)
    : m_type(Int)
    , m_int(v)
{
}

JsonValue::JsonValue(int64_t v)
    : m_type(Int)
    , m_int(v)
{
}

// Widened to 64 bits, so 4294967295 stays positive instead of wrapping to -1 as it would in a
// 32-bit int.
JsonValue::JsonValue(uint32_t v)
    : m_type(Int)
    , m_int(v)
{
}

JsonValue::JsonValue(double v)
    : m_type(Double)
    , m_double(v)
{
}

// A null pointer makes a JSON null, not an empty string. The second test is still needed, because
// building a std::string from a null pointer is undefined.
JsonValue::JsonValue(const char* v)
    : m_type(v ? String : Null)
    , m_string(v ? v : "")
{
}

JsonValue::JsonValue(std::string v)
    : m_type(String)
    , m_string(std::move(v))
{
}

JsonValue::JsonValue(const JsonArray& v)
    : m_type(Array)
    , m_array(std::make_unique<JsonArray>(v))
{
}

JsonValue::JsonValue(JsonArray&& v)
    : m_type(Array)
    , m_array(std::make_unique<JsonArray>(std::move(v)))
{
}

JsonValue::JsonValue(const JsonObject& v)
    : m_type(Object)
    , m_object(std::make_unique<JsonObject>(v))
{
}

JsonValue::JsonValue(JsonObject&& v)
    : m_type(Object)
    , m_object(std::make_unique<JsonObject>(std::move(v)))
{
}

// The owning pointers cannot be copied, so the array or object is cloned. Its items are JsonValues
// that come through here in turn, and the two trees share nothing afterwards.
JsonValue::JsonValue(const JsonValue& other)
    : m_type(other.m_type)
    , m_bool(other.m_bool)
    , m_int(other.m_int)
    , m_double(other.m_double)
    , m_string(other.m_string)
    , m_array(other.m_array ? std::make_unique<JsonArray>(*other.m_array) : nullptr)
    , m_object(other.m_object ? std::make_unique<JsonObject>(*other.m_object) : nullptr)
{
}

JsonValue::JsonValue(JsonValue&& other) noexcept
    : m_type(other.m_type)
    , m_bool(other.m_bool)
    , m_int(other.m_int)
    , m_double(other.m_double)
    , m_string(std::move(other.m_string))
    , m_array(std::move(other.m_array))
    , m_object(std::move(other.m_object))
{
    // The source has lost its array or object, so its tag must stop promising one. It reads as a
    // plain null from here on.
    other.m_type = Null;
}

JsonValue& JsonValue::operator=(const JsonValue& other)
{
    if (this != &other) {
        // The copy is complete before anything of ours changes. `other` may therefore be an
        // element of our own array, and an allocation that throws leaves this value as it was.
        JsonValue copy(other);
        *this = std::move(copy);
    }
    return *this;
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept
{
    if (this != &other) {
        // `other` may live inside our own array or object: take all of it before ours goes.
        const Type type = other.m_type;
        std::string string = std::move(other.m_string);
        std::unique_ptr<JsonArray> array = std::move(other.m_array);
        std::unique_ptr<JsonObject> object = std::move(other.m_object);
        m_bool = other.m_bool;
        m_int = other.m_int;
        m_double = other.m_double;
        // Has to come before our own members are replaced: if `other` lives in our array or
        // object, the assignments to m_array and m_object below destroy it, and it must not be
        // touched after that.
        other.m_type = Null;
        m_type = type;
        m_string = std::move(string);
        m_array = std::move(array);
        m_object = std::move(object);
    }
    return *this;
}

JsonValue::~JsonValue() = default;

// No conversion between types: an Int 1 gives false here, just like a missing truth value. Callers
// who need to tell the cases apart check type() first.
bool JsonValue::toBool() const
{
    return m_type == Bool && m_bool;
}

int64_t JsonValue::toInt() const
{
    return m_type == Int ? m_int : 0;
}

// The one accessor that converts: an Int is accepted too. Beyond 2^53 a double cannot hold every
// integer, so large values may come back rounded.
double JsonValue::toDouble() const
{
    if (m_type == Double)
        return m_double;
    if (m_type == Int)
        return static_cast<double>(m_int);
    return 0.0;
}

const std::string& JsonValue::toString() const
{
    // A reference is returned, so a mismatch needs an object that outlives the call. toArray and
    // toObject use a shared empty instance in the same way.
    static const std::string empty;
    return m_type == String ? m_string : empty;
}

const JsonArray& JsonValue::toArray() const
{
    static const JsonArray empty;
    return m_type == Array && m_array ? *m_array : empty;
}

const JsonObject& JsonValue::toObject() const
{
    static const JsonObject empty;
    return m_type == Object && m_object ? *m_object : empty;
}

// Gives write access to the array in place, or null for another type. The value keeps ownership,
// so the pointer dies with it or when another value is assigned to it.
JsonArray* JsonValue::arrayPtr()
{
    return m_type == Array ? m_array.get() : nullptr;
}

JsonObject* JsonValue::objectPtr()
{
    return m_type == Object ? m_object.get() : nullptr;
}

// Types are compared first, so Int 1 and Double 1.0 are unequal. Arrays and objects compare by
// content, and a NaN is unequal even to itself, as usual for doubles.
bool JsonValue::operator==(const JsonValue& other) const
{
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case Null:
        return true;
    case Bool:
        return m_bool == other.m_bool;
    case Int:
        return m_int == other.m_int;
    case Double:
        return m_double == other.m_double;
    case String:
        return m_string == other.m_string;
    case Array:
        return toArray() == other.toArray();
    case Object:
        return toObject() == other.toObject();
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// JsonObject: typed access

namespace {

// Reads `key` as JSON type `want`; the value when present with that type.
SdkError lookup(const JsonObject& obj, const char* key, JsonValue::Type want, const JsonValue*& found)
{
    if (!key)
        return kErrIllegalParam;
    const JsonValue* v = obj.value(key);
    if (!v)
        return kErrNotFound;
    // A member that holds a JSON null is present, so asking it for another type gives
    // kErrTypeMismatch, not kErrNotFound.
    if (v->type() != want)
        return kErrTypeMismatch;
    found = v;
    return kErrSuccess;
}

template <typename T> SdkError getInteger(const JsonObject& obj, const char* key, T& out)
{
    const JsonValue* v = nullptr;
    // The test works because kErrSuccess converts to false; the getters below depend on that as
    // well.
    if (SdkError err = lookup(obj, key, JsonValue::Int, v))
        return err;
    const int64_t i = v->toInt();
    // The lower bound is compared signed and the upper one unsigned, so one template serves signed
    // and unsigned targets. The i > 0 guard keeps a negative number from turning into a huge
    // unsigned one. For unsigned char, -1 fails the first test, 256 fails the second and 255
    // passes.
    if (i < static_cast<int64_t>(std::numeric_limits<T>::min())
        || (i > 0 && static_cast<uint64_t>(i) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
        return kErrOutOfRange;
    out = static_cast<T>(i);
    return kErrSuccess;
}

} // namespace

SdkError JsonObject::get(const char* key, bool& out) const
{
    const JsonValue* v = nullptr;
    if (SdkError err = lookup(*this, key, JsonValue::Bool, v))
        return err;
    out = v->toBool();
    return kErrSuccess;
}

SdkError JsonObject::get(const char* key, int& out) const
{
    return getInteger(*this, key, out);
}

SdkError JsonObject::get(const char* key, unsigned char& out) const
{
    return getInteger(*this, key, out);
}

SdkError JsonObject::get(const char* key, int64_t& out) const
{
    return getInteger(*this, key, out);
}

SdkError JsonObject::get(const char* key, uint32_t& out) const
{
    return getInteger(*this, key, out);
}

SdkError JsonObject::get(const char* key, float& out) const
{
    const JsonValue* v = nullptr;
    if (SdkError err = lookup(*this, key, JsonValue::Double, v))
        return err;
    return doubleToFloat(v->toDouble(), out) ? kErrSuccess : kErrOutOfRange;
}

SdkError JsonObject::get(const char* key, double& out) const
{
    const JsonValue* v = nullptr;
    if (SdkError err = lookup(*this, key, JsonValue::Double, v))
        return err;
    out = v->toDouble();
    return kErrSuccess;
}

SdkError JsonObject::get(const char* key, std::string& out) const
{
    const JsonValue* v = nullptr;
    if (SdkError err = lookup(*this, key, JsonValue::String, v))
        return err;
    out = v->toString();
    return kErrSuccess;
}

SdkError JsonObject::get(const char* key, std::wstring& out) const
{
    const JsonValue* v = nullptr;
    if (SdkError err = lookup(*this, key, JsonValue::String, v))
        return err;
    // Bytes that are not valid UTF-8 do not fail the read; they arrive as U+FFFD.
    out = utf8ToWide(v->toString());
    return kErrSuccess;
}

SdkError JsonObject::get(const char* key, JsonObject& out) const
{
    const JsonValue* v = nullptr;
    if (SdkError err = lookup(*this, key, JsonValue::Object, v))
        return err;
    if (&v->toObject() != &out) {
        JsonObject copy(v->toObject()); // `out` may own the value we copy from
        static_cast<JsonObject&>(out) = std::move(copy);
    }
    return kErrSuccess;
}

SdkError JsonObject::get(const char* key, JsonArray& out) const
{
    const JsonValue* v = nullptr;
    if (SdkError err = lookup(*this, key, JsonValue::Array, v))
        return err;
    // Copied first for the same reason as in the object overload: `out` may be an array that
    // contains the value being read.
    JsonArray copy(v->toArray());
    out = std::move(copy);
    return kErrSuccess;
}

SdkError JsonObject::set(const char* key, bool value)
{
    return setValue(key, JsonValue(value));
}

SdkError JsonObject::set(const char* key, int value)
{
    return setValue(key, JsonValue(value));
}

SdkError JsonObject::set(const char* key, unsigned char value)
{
    return setValue(key, JsonValue(static_cast<int>(value)));
}

SdkError JsonObject::set(const char* key, int64_t value)
{
    return setValue(key, JsonValue(value));
}

SdkError JsonObject::set(const char* key, uint32_t value)
{
    return setValue(key, JsonValue(value));
}

SdkError JsonObject::set(const char* key, float value)
{
    if (!std::isfinite(value))
        return kErrIllegalParam; // JSON has no text for NaN or infinity
    // Goes through the shortest decimal text, so 0.1f is stored as 0.1 and not as
    // 0.10000000149011612.
    return setValue(key, JsonValue(floatToDouble(value)));
}

SdkError JsonObject::set(const char* key, double value)
{
    if (!std::isfinite(value))
        return kErrIllegalParam;
    return setValue(key, JsonValue(value));
}

SdkError JsonObject::set(const char* key, const char* value)
{
    // Refused here, whereas the JsonValue constructor would turn a null pointer into a JSON null.
    if (!value)
        return kErrIllegalParam;
    return setValue(key, JsonValue(std::string(value)));
}

SdkError JsonObject::set(const char* key, const std::string& value)
{
    return setValue(key, JsonValue(value));
}

SdkError JsonObject::set(const char* key, const std::wstring& value)
{
    return setValue(key, JsonValue(wideToUtf8(value)));
}

SdkError JsonObject::set(const char* key, const JsonObject& value)
{
    // The argument is copied before setValue touches the members, so an object can be stored
    // inside itself: the new member holds its state from before the call.
    return setValue(key, JsonValue(value));
}

SdkError JsonObject::set(const char* key, const JsonArray& value)
{
    return setValue(key, JsonValue(value));
}

SdkError JsonObject::setValue(const char* key, JsonValue value)
{
    if (!key)
        return kErrIllegalParam;
    // A linear search that keeps keys unique: an existing member gets the new value and stays in
    // its place, and only an unknown key is appended. Member order is thus the order of first
    // insertion, which is also the order written out.
    for (auto& item : m_items) {
        if (item.first == key) {
            item.second = std::move(value);
            return kErrSuccess;
        }
    }
    m_items.emplace_back(key, std::move(value));
    return kErrSuccess;
}

// The pointer refers to the member itself, not to a copy. Use it only until the object is next
// changed, since removing or adding members can invalidate it.
const JsonValue* JsonObject::value(const char* key) const
{
    if (!key)
        return nullptr;
    for (const auto& item : m_items) {
        if (item.first == key)
            return &item.second;
    }
    return nullptr;
}

// A missing member and a null key count as null too. Use contains to tell an absent member from
// one that holds null.
bool JsonObject::isNull(const char* key) const
{
    const JsonValue* v = value(key);
    return !v || v->isNull();
}

bool JsonObject::contains(const char* key) const
{
    return value(key) != nullptr;
}

bool JsonObject::remove(const char* key)
{
    if (!key)
        return false;
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (it->first == key) {
            // Erasing invalidates the iterator, so the loop has to end here. The remaining members
            // keep their order.
            m_items.erase(it);
            return true;
        }
    }
    return false;
}

std::vector<std::string> JsonObject::keys() const
{
    std::vector<std::string> result;
    result.reserve(m_items.size());
    for (const auto& item : m_items)
        result.push_back(item.first);
    return result;
}

std::string JsonObject::toJson(bool compact, int indent) const
{
    return sdk::detail::writeJsonObject(*this, compact, indent);
}

SdkError JsonObject::fromJson(const std::string& text, JsonObject& out)
{
    JsonValue parsed;
    if (SdkError err = parseJson(text, parsed))
        return err;
    // Text can be valid JSON and still have an array or a number at the top; that is a
    // kErrTypeMismatch. `out` is replaced only after this check, so a failed parse leaves its old
    // members alone.
    JsonObject* obj = parsed.objectPtr();
    if (!obj)
        return kErrTypeMismatch;
    static_cast<JsonObject&>(out) = std::move(*obj);
    return kErrSuccess;
}

double floatToDouble(float f)
{
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, f);
    if (res.ec == std::errc()) {
        double d = 0.0;
        const auto back = std::from_chars(buf, res.ptr, d);
        // The decimal text is trusted only if it narrows back to the very same float. NaN never
        // equals itself, so it falls through to the plain cast below.
        if (back.ec == std::errc() && static_cast<float>(d) == f)
            return d;
    }
    return static_cast<double>(f);
}

bool doubleToFloat(double d, float& out)
{
    // From half a unit above FLT_MAX on, a double no longer rounds to a finite float.
    constexpr double kFloatLimit = 340282356779733661637539395458142568448.0; // 2^128 - 2^103
    // FLT_MAX is 2^128 - 2^104 and floats there lie 2^104 apart, so the limit is the midpoint to
    // 2^128, and a tie rounds up to infinity. Doubles between FLT_MAX and the limit still become
    // FLT_MAX. The negated comparison is what catches NaN, for which every ordering test is false.
    if (!(std::fabs(d) < kFloatLimit))
        return false; // also NaN
    out = static_cast<float>(d);
    return true;
}

// Every character is kept, a leading U+FEFF too (Qt's conversions take it for a byte-order mark
// and drop it); what is not a character becomes U+FFFD.
std::string wideToUtf8(const std::wstring& s)
{
    constexpr uint32_t kReplacement = 0xFFFD;
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t cp = static_cast<uint32_t>(s[i]);
        // Only a 16-bit wchar_t carries surrogate pairs. With a wider one, each unit is taken as a
        // whole code point.
        if constexpr (sizeof(wchar_t) == 2) {
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size()) {
                const uint32_t low = static_cast<uint32_t>(s[i + 1]);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra
                    // ++i then skips the low half, which would otherwise be read again as a lone
                    // surrogate.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
        }
        // A surrogate still present here had no partner. It must not reach appendUtf8 as it is,
        // since UTF-8 has no valid form for it.
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            cp = kReplacement;
        sdk::detail::appendUtf8(out, cp);
    }
    return out;
}

std::wstring utf8ToWide(const std::string& s)
{
    std::wstring out;
    // Enough for any input: a sequence never yields more wide units than it has bytes, the
    // four-byte ones giving two at most.
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    for (size_t i = 0; i < s.size();) {
        const size_t len = sdk::detail::utf8SequenceLength(p + i, s.size() - i);
        uint32_t cp = 0xFFFD;
        if (len == 1) {
            cp = p[i];
        } else if (len > 1) {
            // The mask strips the length bits of the lead byte: 0x1F for two bytes, 0x0F for
            // three, 0x07 for four. Each following byte adds six bits, so E2 82 AC goes 0x2, 0x82,
            // 0x20AC.
            cp = p[i] & (0x7F >> len);
            for (size_t k = 1; k < len; ++k)
                cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // A length of 0 marks a bad byte. Stepping over just that one gives it its own U+FFFD,
        // picks up decoding at the next byte and keeps the loop from standing still.
        i += len == 0 ? 1 : len;
        if constexpr (sizeof(wchar_t) == 2) {
            if (cp >= 0x10000) {
                // The reverse of the pairing in wideToUtf8: 0x1F600 less 0x10000 is 0xF600, whose
                // upper bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
                out += static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
                out += static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
                continue;
            }
        }
        out += static_cast<wchar_t>(cp);
    }
    return out;
}

} // namespace utils
