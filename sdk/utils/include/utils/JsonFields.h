#pragma once

// Field lists for records stored as JSON objects. A record names each of its keys once:
//
//     template <class V> void fields(Record& r, V& v) { v("key", r.member); ... }
//
// and that one list reads (JsonFieldReader), writes (JsonFieldWriter) and names (JsonFieldKeys)
// the record, so the three can never disagree. A field may take a converter as a third argument
// (`v("clearTime", r.clearTime, ClockText())`) when its JSON form is not its type's usual one: an
// object with `SdkError read(const JsonValue&, T&) const` and `JsonValue write(const T&) const`.
//
// Reading: a missing key keeps the field's current value; a value of another JSON type gives
// kErrTypeMismatch and one outside the field's range kErrOutOfRange. The first failure sticks and
// later fields are not read, so a caller that reads into a copy changes nothing on failure.
//
// Value forms: bool; integers (JSON integers only, within the type); floating numbers (integers
// accepted too, finite and within the type); std::string; std::wstring (UTF-8); std::vector<T>
// (all items or nothing); T[N] (exactly N items); std::array<T, N> (at most N items, the rest
// T{}; trailing T{} items are not written); nested records that have a field list of their own
// (a JSON object, read into a fresh record). Other types take an overload of readJsonValue and
// toJsonValue found by argument-dependent lookup.

#include "utils/Json.h"
#include "utils/SdkError.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace utils {

class JsonFieldReader;
class JsonFieldWriter;

// The keys of `obj` that are not in `known`, in their order: a reader keeps them to write back.
JsonObject unknownKeys(const JsonObject& obj, const std::vector<std::string>& known);

namespace detail {

template <class T, class = void> struct HasFields : std::false_type {
};
template <class T>
struct HasFields<T, std::void_t<decltype(fields(std::declval<T&>(), std::declval<JsonFieldReader&>()))>>
    : std::true_type {
};

template <class T> constexpr bool isInteger = std::is_integral<T>::value && !std::is_same<T, bool>::value;

} // namespace detail

// Whether the record has a field list: another visitor of the lists (the device parameter JSON
// walks its records' lists with visitors of its own) tells nested records from values by it.
template <class T> constexpr bool hasJsonFields = detail::HasFields<T>::value;

// ---- Values to JSON

inline JsonValue toJsonValue(bool v)
{
    return JsonValue(v);
}

template <class T> std::enable_if_t<detail::isInteger<T>, JsonValue> toJsonValue(T v)
{
    if (std::is_unsigned<T>::value && uint64_t(v) > uint64_t(std::numeric_limits<int64_t>::max()))
        return JsonValue(std::numeric_limits<int64_t>::max()); // not reachable from a file either
    return JsonValue(static_cast<int64_t>(v));
}

inline JsonValue toJsonValue(float v)
{
    return JsonValue(floatToDouble(v));
}

inline JsonValue toJsonValue(double v)
{
    return JsonValue(v);
}

inline JsonValue toJsonValue(const std::string& v)
{
    return JsonValue(v);
}

inline JsonValue toJsonValue(const std::wstring& v)
{
    return JsonValue(wideToUtf8(v));
}

template <class T> std::enable_if_t<detail::HasFields<T>::value, JsonValue> toJsonValue(const T& record);

template <class T> JsonValue toJsonValue(const std::vector<T>& v)
{
    JsonArray a;
    a.reserve(v.size());
    for (const T& item : v)
        a.append(toJsonValue(item));
    return JsonValue(std::move(a));
}

template <class T, size_t N> JsonValue toJsonValue(const T (&v)[N])
{
    JsonArray a;
    a.reserve(N);
    for (const T& item : v)
        a.append(toJsonValue(item));
    return JsonValue(std::move(a));
}

template <class T, size_t N> JsonValue toJsonValue(const std::array<T, N>& v)
{
    size_t n = N;
    while (n > 0 && v[n - 1] == T {})
        --n;
    JsonArray a;
    a.reserve(n);
    for (size_t i = 0; i < n; ++i)
        a.append(toJsonValue(v[i]));
    return JsonValue(std::move(a));
}

// ---- Values from JSON; `out` changes only on success

inline SdkError readJsonValue(const JsonValue& v, bool& out)
{
    if (v.type() != JsonValue::Bool)
        return kErrTypeMismatch;
    out = v.toBool();
    return kErrSuccess;
}

template <class T> std::enable_if_t<detail::isInteger<T>, SdkError> readJsonValue(const JsonValue& v, T& out)
{
    if (v.type() != JsonValue::Int)
        return kErrTypeMismatch;
    const int64_t i = v.toInt();
    if (std::is_signed<T>::value) {
        if (i < int64_t(std::numeric_limits<T>::min()) || i > int64_t(std::numeric_limits<T>::max()))
            return kErrOutOfRange;
    } else if (i < 0 || uint64_t(i) > uint64_t(std::numeric_limits<T>::max())) {
        return kErrOutOfRange;
    }
    out = static_cast<T>(i);
    return kErrSuccess;
}

template <class T>
std::enable_if_t<std::is_floating_point<T>::value, SdkError> readJsonValue(const JsonValue& v, T& out)
{
    // Integers are taken for floating fields (hand-written files); the reverse is refused.
    if (v.type() != JsonValue::Double && v.type() != JsonValue::Int)
        return kErrTypeMismatch;
    const double d = v.toDouble();
    if constexpr (std::is_same<T, float>::value) {
        return doubleToFloat(d, out) ? kErrSuccess : kErrOutOfRange;
    } else {
        if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<T>::max()))
            return kErrOutOfRange;
        out = static_cast<T>(d);
        return kErrSuccess;
    }
}

inline SdkError readJsonValue(const JsonValue& v, std::string& out)
{
    if (v.type() != JsonValue::String)
        return kErrTypeMismatch;
    out = v.toString();
    return kErrSuccess;
}

inline SdkError readJsonValue(const JsonValue& v, std::wstring& out)
{
    if (v.type() != JsonValue::String)
        return kErrTypeMismatch;
    out = utf8ToWide(v.toString());
    return kErrSuccess;
}

template <class T> std::enable_if_t<detail::HasFields<T>::value, SdkError> readJsonValue(const JsonValue& v, T& out);

template <class T> SdkError readJsonValue(const JsonValue& v, std::vector<T>& out)
{
    if (v.type() != JsonValue::Array)
        return kErrTypeMismatch;
    const JsonArray& a = v.toArray();
    std::vector<T> items(a.size());
    for (size_t i = 0; i < items.size(); ++i)
        if (const SdkError e = readJsonValue(a.at(i), items[i]))
            return e;
    out = std::move(items);
    return kErrSuccess;
}

template <class T, size_t N> SdkError readJsonValue(const JsonValue& v, T (&out)[N])
{
    if (v.type() != JsonValue::Array)
        return kErrTypeMismatch;
    const JsonArray& a = v.toArray();
    if (a.size() != N)
        return kErrOutOfRange;
    std::array<T, N> items;
    std::copy(out, out + N, items.begin());
    for (size_t i = 0; i < N; ++i)
        if (const SdkError e = readJsonValue(a.at(i), items[i]))
            return e;
    std::copy(items.begin(), items.end(), out);
    return kErrSuccess;
}

template <class T, size_t N> SdkError readJsonValue(const JsonValue& v, std::array<T, N>& out)
{
    if (v.type() != JsonValue::Array)
        return kErrTypeMismatch;
    const JsonArray& a = v.toArray();
    if (a.size() > N)
        return kErrOutOfRange;
    std::array<T, N> items {};
    for (size_t i = 0; i < a.size(); ++i)
        if (const SdkError e = readJsonValue(a.at(i), items[i]))
            return e;
    out = std::move(items);
    return kErrSuccess;
}

// ---- The three visitors

// Reads the listed keys of one object into a record.
class JsonFieldReader {
public:
    explicit JsonFieldReader(const JsonObject& obj)
        : m_obj(obj)
    {
    }

    SdkError error() const { return m_err; }
    bool ok() const { return m_err == kErrSuccess; }
    const std::vector<std::string>& keys() const { return m_keys; }
    // The keys of the object that no field named, in their order.
    JsonObject unknownKeys() const { return utils::unknownKeys(m_obj, m_keys); }

    template <class T> void operator()(const char* key, T& field)
    {
        if (const JsonValue* v = take(key))
            m_err = readJsonValue(*v, field);
    }

    template <class T, class Conv> void operator()(const char* key, T& field, const Conv& conv)
    {
        if (const JsonValue* v = take(key))
            m_err = conv.read(*v, field);
    }

private:
    // Notes the key; its value when it is present and nothing failed yet.
    const JsonValue* take(const char* key)
    {
        m_keys.emplace_back(key);
        return m_err ? nullptr : m_obj.value(key);
    }

    const JsonObject& m_obj;
    std::vector<std::string> m_keys;
    SdkError m_err = kErrSuccess;
};

// Writes the listed keys, in list order, into one object.
class JsonFieldWriter {
public:
    explicit JsonFieldWriter(JsonObject& obj)
        : m_obj(obj)
    {
    }

    template <class T> void operator()(const char* key, const T& field)
    {
        if constexpr (std::is_floating_point<T>::value) {
            m_obj.set(key, field); // JSON has no text for NaN or infinity: such a key is left out
        } else {
            m_obj.setValue(key, toJsonValue(field));
        }
    }

    template <class T, class Conv> void operator()(const char* key, const T& field, const Conv& conv)
    {
        m_obj.setValue(key, conv.write(field));
    }

private:
    JsonObject& m_obj;
};

// Names the listed keys.
class JsonFieldKeys {
public:
    explicit JsonFieldKeys(std::vector<std::string>& keys)
        : m_keys(keys)
    {
    }

    template <class T> void operator()(const char* key, const T&) { m_keys.emplace_back(key); }
    template <class T, class Conv> void operator()(const char* key, const T&, const Conv&) { m_keys.emplace_back(key); }

private:
    std::vector<std::string>& m_keys;
};

// Writes every listed field of `record`, then the keys of `extra` that are not written yet.
template <class R> void writeJsonFields(const R& record, JsonObject& obj, const JsonObject& extra = JsonObject())
{
    JsonFieldWriter w(obj);
    fields(const_cast<R&>(record), w); // the writer only reads the fields
    for (const auto& item : extra.items())
        if (!obj.contains(item.first.c_str()))
            obj.setValue(item.first.c_str(), item.second);
}

// Reads every listed field into `record`; on failure `record` is unchanged. With `extra` the keys
// that no field names are stored there.
template <class R> SdkError readJsonFields(R& record, const JsonObject& obj, JsonObject* extra = nullptr)
{
    R copy = record;
    JsonFieldReader r(obj);
    fields(copy, r);
    if (r.error())
        return r.error();
    if (extra) {
        JsonObject unknown = r.unknownKeys();
        record = std::move(copy);
        *extra = std::move(unknown);
    } else {
        record = std::move(copy);
    }
    return kErrSuccess;
}

template <class T> std::enable_if_t<detail::HasFields<T>::value, JsonValue> toJsonValue(const T& record)
{
    JsonObject o;
    writeJsonFields(record, o);
    return JsonValue(std::move(o));
}

template <class T> std::enable_if_t<detail::HasFields<T>::value, SdkError> readJsonValue(const JsonValue& v, T& out)
{
    if (v.type() != JsonValue::Object)
        return kErrTypeMismatch;
    T item;
    if (const SdkError e = readJsonFields(item, v.toObject()))
        return e;
    out = std::move(item);
    return kErrSuccess;
}

} // namespace utils
