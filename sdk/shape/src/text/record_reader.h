#pragma once

// Typed reading of the records of texts, codes and bitmaps: a missing key keeps the field, a key of
// another JSON type gives kErrTypeMismatch and a value out of range kErrOutOfRange; the first
// failure sticks and later reads are skipped.

#include "param/Geometry.h"
#include "utils/Json.h"
#include "utils/SdkError.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>

namespace sdk::detail {

class RecordReader {
public:
    explicit RecordReader(const utils::JsonObject& obj) : m_obj(obj) {}

    SdkError error() const { return m_err; }
    void fail(SdkError e)
    {
        if (!m_err)
            m_err = e;
    }
    const utils::JsonValue* value(const char* key) const { return m_err ? nullptr : m_obj.value(key); }

    void read(const char* key, bool& out)
    {
        if (const utils::JsonValue* v = value(key)) {
            if (v->type() != utils::JsonValue::Bool)
                return fail(kErrTypeMismatch);
            out = v->toBool();
        }
    }

    void read(const char* key, double& out)
    {
        if (const utils::JsonValue* v = value(key)) {
            if (v->type() != utils::JsonValue::Double && v->type() != utils::JsonValue::Int)
                return fail(kErrTypeMismatch);
            if (!std::isfinite(v->toDouble()))
                return fail(kErrOutOfRange);
            out = v->toDouble();
        }
    }

    void read(const char* key, float& out)
    {
        double d = out;
        read(key, d);
        if (!m_err && std::fabs(d) > double(std::numeric_limits<float>::max()))
            return fail(kErrOutOfRange);
        out = static_cast<float>(d);
    }

    void readInt(const char* key, int& out, int64_t lo, int64_t hi)
    {
        int64_t i = out;
        readInteger(key, i, lo, hi);
        out = static_cast<int>(i);
    }

    template <class T>
    void readIntegral(const char* key, T& out)
    {
        int64_t i = static_cast<int64_t>(out);
        readInteger(key, i, int64_t(std::numeric_limits<T>::min()), int64_t(std::numeric_limits<T>::max()));
        out = static_cast<T>(i);
    }

    void read(const char* key, std::string& out)
    {
        if (const utils::JsonValue* v = value(key)) {
            if (v->type() != utils::JsonValue::String)
                return fail(kErrTypeMismatch);
            out = v->toString();
        }
    }

    void read(const char* key, std::wstring& out)
    {
        std::string s;
        if (!value(key))
            return;
        read(key, s);
        if (!m_err)
            out = QString::fromStdString(s).toStdWString();
    }

    void read(const char* key, PointF2d& out)
    {
        if (const utils::JsonValue* v = value(key))
            if (const SdkError e = pointFromJsonValue(*v, out))
                fail(e);
    }

    // The keys of the object that are not listed, in their order.
    utils::JsonObject unknown(std::initializer_list<const char*> known) const
    {
        utils::JsonObject extra;
        for (const auto& item : m_obj.items()) {
            bool isKnown = false;
            for (const char* k : known)
                if (item.first == k)
                    isKnown = true;
            if (!isKnown)
                extra.setValue(item.first.c_str(), item.second);
        }
        return extra;
    }

private:
    void readInteger(const char* key, int64_t& out, int64_t lo, int64_t hi)
    {
        if (const utils::JsonValue* v = value(key)) {
            if (v->type() != utils::JsonValue::Int)
                return fail(kErrTypeMismatch);
            if (v->toInt() < lo || v->toInt() > hi)
                return fail(kErrOutOfRange);
            out = v->toInt();
        }
    }

    static SdkError pointFromJsonValue(const utils::JsonValue& v, PointF2d& out)
    {
        if (v.type() != utils::JsonValue::Array || v.toArray().size() != 2)
            return kErrTypeMismatch;
        const utils::JsonValue& x = v.toArray().at(0);
        const utils::JsonValue& y = v.toArray().at(1);
        for (const utils::JsonValue* c : {&x, &y})
            if (c->type() != utils::JsonValue::Double && c->type() != utils::JsonValue::Int)
                return kErrTypeMismatch;
        if (!std::isfinite(x.toDouble()) || !std::isfinite(y.toDouble()))
            return kErrOutOfRange;
        out = PointF2d(x.toDouble(), y.toDouble());
        return kErrSuccess;
    }

    const utils::JsonObject& m_obj;
    SdkError m_err = kErrSuccess;
};

} // namespace sdk::detail
