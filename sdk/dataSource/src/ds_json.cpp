// The parameter records in the document file. Each record lists its fields once; the same list
// reads and writes them. A missing key keeps the current value; a value of another JSON type or
// out of the field's range refuses the whole record, which then stays as it was.

#include "dataSource/SourceParams.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

using utils::JsonArray;
using utils::JsonObject;
using utils::JsonValue;

namespace {

std::string toUtf8(const std::wstring& s)
{
    return QString::fromStdWString(s).toStdString();
}

std::wstring fromUtf8(const std::string& s)
{
    return QString::fromStdString(s).toStdWString();
}

class Reader {
public:
    explicit Reader(const JsonObject& obj) : m_obj(obj) {}

    SdkError error() const { return m_err; }

    template <class T>
    void operator()(const char* key, T& field)
    {
        m_keys.emplace_back(key);
        if (m_err)
            return;
        const JsonValue* v = m_obj.value(key);
        if (v)
            m_err = read(*v, field);
    }

    JsonObject unknownKeys() const
    {
        JsonObject extra;
        for (const auto& kv : m_obj.items()) {
            bool known = false;
            for (const std::string& k : m_keys)
                known = known || k == kv.first;
            if (!known)
                extra.setValue(kv.first.c_str(), kv.second);
        }
        return extra;
    }

private:
    static SdkError read(const JsonValue& v, bool& out)
    {
        if (v.type() != JsonValue::Bool)
            return kErrTypeMismatch;
        out = v.toBool();
        return kErrSuccess;
    }

    template <class T>
    static std::enable_if_t<std::is_integral<T>::value && !std::is_same<T, bool>::value, SdkError>
    read(const JsonValue& v, T& out)
    {
        if (v.type() != JsonValue::Int)
            return kErrTypeMismatch;
        const int64_t i = v.toInt();
        // uint64_t fields are stored as int64; their upper half is not reachable from a file.
        if (std::is_signed<T>::value) {
            if (i < int64_t(std::numeric_limits<T>::min()) || i > int64_t(std::numeric_limits<T>::max()))
                return kErrOutOfRange;
        } else if (i < 0 || uint64_t(i) > uint64_t(std::numeric_limits<T>::max())) {
            return kErrOutOfRange;
        }
        out = static_cast<T>(i);
        return kErrSuccess;
    }

    static SdkError read(const JsonValue& v, std::string& out)
    {
        if (v.type() != JsonValue::String)
            return kErrTypeMismatch;
        out = v.toString();
        return kErrSuccess;
    }

    static SdkError read(const JsonValue& v, std::wstring& out)
    {
        if (v.type() != JsonValue::String)
            return kErrTypeMismatch;
        out = fromUtf8(v.toString());
        return kErrSuccess;
    }

    template <class T>
    static SdkError read(const JsonValue& v, std::vector<T>& out)
    {
        if (v.type() != JsonValue::Array)
            return kErrTypeMismatch;
        std::vector<T> items(v.toArray().size());
        for (size_t i = 0; i < items.size(); ++i)
            if (const SdkError e = read(v.toArray().at(i), items[i]))
                return e;
        out = std::move(items);
        return kErrSuccess;
    }

    // Sign tables: a shorter list leaves the rest empty.
    template <size_t N>
    static SdkError read(const JsonValue& v, std::array<std::string, N>& out)
    {
        if (v.type() != JsonValue::Array)
            return kErrTypeMismatch;
        const JsonArray& a = v.toArray();
        if (a.size() > N)
            return kErrOutOfRange;
        std::array<std::string, N> items;
        for (size_t i = 0; i < a.size(); ++i)
            if (const SdkError e = read(a.at(i), items[i]))
                return e;
        out = std::move(items);
        return kErrSuccess;
    }

    template <class T>
    static SdkError readObject(const JsonValue& v, T& out)
    {
        if (v.type() != JsonValue::Object)
            return kErrTypeMismatch;
        T item;
        Reader r(v.toObject());
        fields(item, r);
        if (r.error())
            return r.error();
        out = item;
        return kErrSuccess;
    }

    static SdkError read(const JsonValue& v, DateElement& out) { return readObject(v, out); }
    static SdkError read(const JsonValue& v, TimeElement& out) { return readObject(v, out); }
    static SdkError read(const JsonValue& v, SequenceResetTime& out) { return readObject(v, out); }
    static SdkError read(const JsonValue& v, ShiftEntry& out) { return readObject(v, out); }

    const JsonObject& m_obj;
    std::vector<std::string> m_keys;
    SdkError m_err = kErrSuccess;
};

class Writer {
public:
    explicit Writer(JsonObject& obj) : m_obj(obj) {}

    template <class T>
    void operator()(const char* key, const T& field)
    {
        m_obj.setValue(key, value(field));
    }

private:
    static JsonValue value(bool v) { return JsonValue(v); }
    template <class T>
    static std::enable_if_t<std::is_integral<T>::value && !std::is_same<T, bool>::value, JsonValue> value(T v)
    {
        if (std::is_unsigned<T>::value && uint64_t(v) > uint64_t(std::numeric_limits<int64_t>::max()))
            return JsonValue(std::numeric_limits<int64_t>::max());
        return JsonValue(static_cast<int64_t>(v));
    }
    static JsonValue value(const std::string& v) { return JsonValue(v); }
    static JsonValue value(const std::wstring& v) { return JsonValue(toUtf8(v)); }
    template <class T>
    static JsonValue value(const std::vector<T>& v)
    {
        JsonArray a;
        a.reserve(v.size());
        for (const T& item : v)
            a.append(value(item));
        return JsonValue(std::move(a));
    }
    template <size_t N>
    static JsonValue value(const std::array<std::string, N>& v)
    {
        // Trailing empty signs are left out; the reader fills them in again.
        size_t n = N;
        while (n > 0 && v[n - 1].empty())
            --n;
        JsonArray a;
        a.reserve(n);
        for (size_t i = 0; i < n; ++i)
            a.append(JsonValue(v[i]));
        return JsonValue(std::move(a));
    }
    template <class T>
    static JsonValue object(const T& item)
    {
        JsonObject o;
        Writer w(o);
        fields(const_cast<T&>(item), w);
        return JsonValue(std::move(o));
    }
    static JsonValue value(const DateElement& v) { return object(v); }
    static JsonValue value(const TimeElement& v) { return object(v); }
    static JsonValue value(const SequenceResetTime& v) { return object(v); }
    static JsonValue value(const ShiftEntry& v) { return object(v); }

    JsonObject& m_obj;
};

// ---- The field lists

template <class V>
void fields(DateElement& r, V& v)
{
    v("code", r.code);
}

template <class V>
void fields(TimeElement& r, V& v)
{
    v("code", r.code);
}

template <class V>
void fields(SequenceResetTime& r, V& v)
{
    v("enabled", r.enabled);
    v("seconds", r.seconds);
}

template <class V>
void fields(ShiftEntry& r, V& v)
{
    v("startSeconds", r.startSeconds);
    v("sign", r.sign);
}

template <class V>
void fields(FixedDataParam& r, V& v)
{
    v("text", r.text);
    v("kind", r.kind);
}

template <class V>
void fields(SequenceDataParam& r, V& v)
{
    v("startIndex", r.startIndex);
    v("endIndex", r.endIndex);
    v("increment", r.increment);
    v("markCount", r.markCount);
    v("currentIndex", r.currentIndex);
    v("markIndex", r.markIndex);
    v("digits", r.digits);
    v("padChar", r.padChar);
    v("prefix", r.prefix);
    v("suffix", r.suffix);
    v("loop", r.loop);
    v("leadZero", r.leadZero);
    v("filterEnabled", r.filterEnabled);
    v("filterList", r.filterList);
    v("radix", r.radix);
    v("customDigits", r.customDigits);
    v("resetList", r.resetList);
    v("lastMarkTime", r.lastMarkTime);
}

template <class V>
void fields(DateDataParam& r, V& v)
{
    v("flags", r.flags);
    v("elements", r.elements);
    v("yearOffset", r.yearOffset);
    v("monthOffset", r.monthOffset);
    v("dayOffset", r.dayOffset);
    v("weekdaySigns", r.weekdaySigns);
    v("monthSigns", r.monthSigns);
    v("daySigns", r.daySigns);
    v("dayOfYearSigns", r.dayOfYearSigns);
    v("weekSigns", r.weekSigns);
    v("yearSigns", r.yearSigns);
}

template <class V>
void fields(TimeDataParam& r, V& v)
{
    v("flags", r.flags);
    v("elements", r.elements);
    v("periodSigns", r.periodSigns);
}

template <class V>
void fields(ShiftDataParam& r, V& v)
{
    v("shifts", r.shifts);
}

template <class V>
void fields(SocketDataParam& r, V& v)
{
    v("serverIp", r.serverIp);
    v("serverPort", r.serverPort);
    v("timeout", r.timeout);
    v("command", r.command);
    v("keepConnection", r.keepConnection);
}

template <class V>
void fields(SerialDataParam& r, V& v)
{
    v("portName", r.portName);
    v("baudRate", r.baudRate);
    v("dataBits", r.dataBits);
    v("parity", r.parity);
    v("stopBits", r.stopBits);
    v("timeout", r.timeout);
    v("command", r.command);
}

template <class V>
void fields(FileDataParam& r, V& v)
{
    v("fileType", r.fileType);
    v("filePath", r.filePath);
    v("currentIndex", r.currentIndex);
    v("increment", r.increment);
    v("columnIndex", r.columnIndex);
    v("markCount", r.markCount);
    v("markIndex", r.markIndex);
    v("loop", r.loop);
}

template <class V>
void fields(KeyboardDataParam& r, V& v)
{
    v("prompt", r.prompt);
    v("fixedCharCountEnabled", r.fixedCharCountEnabled);
    v("fixedCharCount", r.fixedCharCount);
    v("minEnabled", r.minEnabled);
    v("maxEnabled", r.maxEnabled);
    v("minValue", r.minValue);
    v("maxValue", r.maxValue);
}

template <class P>
void saveRecord(const P& p, JsonObject& obj)
{
    Writer w(obj);
    fields(const_cast<P&>(p), w);
    for (const auto& kv : p.extra.items())
        if (!obj.contains(kv.first.c_str()))
            obj.setValue(kv.first.c_str(), kv.second);
}

template <class P>
SdkError loadRecord(P& p, const JsonObject& obj)
{
    P copy = p;
    Reader r(obj);
    fields(copy, r);
    if (r.error())
        return r.error();
    copy.extra = r.unknownKeys();
    p = std::move(copy);
    return kErrSuccess;
}

} // namespace

#define QUORIX_DS_RECORD_IO(P)                                                                   \
    void P::save(JsonObject& obj) const { saveRecord(*this, obj); }                              \
    SdkError P::load(const JsonObject& obj) { return loadRecord(*this, obj); }

QUORIX_DS_RECORD_IO(FixedDataParam)
QUORIX_DS_RECORD_IO(SequenceDataParam)
QUORIX_DS_RECORD_IO(DateDataParam)
QUORIX_DS_RECORD_IO(TimeDataParam)
QUORIX_DS_RECORD_IO(ShiftDataParam)
QUORIX_DS_RECORD_IO(SocketDataParam)
QUORIX_DS_RECORD_IO(SerialDataParam)
QUORIX_DS_RECORD_IO(FileDataParam)
QUORIX_DS_RECORD_IO(KeyboardDataParam)

#undef QUORIX_DS_RECORD_IO
