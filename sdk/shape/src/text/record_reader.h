#pragma once

// Typed reading of the records of texts, codes and bitmaps: a missing key keeps the field, a key of
// another JSON type gives kErrTypeMismatch and a value out of range kErrOutOfRange; the first
// failure sticks and later reads are skipped. The value rules are those of the field lists
// (utils/JsonFields.h).

#include "param/Geometry.h"
#include "param/ShapeRecords.h"
#include "utils/Json.h"
#include "utils/JsonFields.h"
#include "utils/SdkError.h"

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace sdk::detail {

class RecordReader {
public:
    explicit RecordReader(const utils::JsonObject& obj)
        : m_obj(obj)
    {
    }

    SdkError error() const { return m_err; }
    void fail(SdkError e)
    {
        if (!m_err)
            m_err = e;
    }
    const utils::JsonValue* value(const char* key) const { return m_err ? nullptr : m_obj.value(key); }

    // bool, numbers, std::string, std::wstring (UTF-8) and points ([x, y]).
    template <class T> void read(const char* key, T& out)
    {
        if (const utils::JsonValue* v = value(key))
            if (const SdkError e = readJsonValue(*v, out))
                fail(e);
    }

    void readInt(const char* key, int& out, int64_t lo, int64_t hi)
    {
        int64_t i = out;
        read(key, i);
        if (!m_err && (i < lo || i > hi))
            return fail(kErrOutOfRange);
        out = static_cast<int>(i);
    }

    template <class T> void readIntegral(const char* key, T& out) { read(key, out); }

    // The keys of the object that are not listed, in their order.
    utils::JsonObject unknown(std::initializer_list<const char*> known) const
    {
        return utils::unknownKeys(m_obj, std::vector<std::string>(known.begin(), known.end()));
    }

private:
    const utils::JsonObject& m_obj;
    SdkError m_err = kErrSuccess;
};

} // namespace sdk::detail
