#include "utils/Json.h"
#include "utils/JsonStream.h"

#include "json_detail.h"
#include "utf8.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace utils {

namespace {

class Writer {
public:
    Writer(bool compact, int indent)
        : m_compact(compact)
        , m_indent(indent < 0 ? 0 : indent)
    {
    }

    std::string take() { return std::move(m_out); }

    void value(const JsonValue& v, int level)
    {
        switch (v.type()) {
        case JsonValue::Null:
            m_out += "null";
            break;
        case JsonValue::Bool:
            m_out += v.toBool() ? "true" : "false";
            break;
        case JsonValue::Int:
            integer(v.toInt());
            break;
        case JsonValue::Double:
            number(v.toDouble());
            break;
        case JsonValue::String:
            string(v.toString());
            break;
        case JsonValue::Array:
            array(v.toArray(), level);
            break;
        case JsonValue::Object:
            object(v.toObject(), level);
            break;
        }
    }

    void object(const JsonObject& obj, int level)
    {
        if (obj.empty()) {
            m_out += "{}";
            return;
        }
        m_out += '{';
        bool first = true;
        for (const auto& item : obj.items()) {
            if (!first)
                m_out += ',';
            first = false;
            newline(level + 1);
            string(item.first);
            m_out += m_compact ? ":" : ": ";
            value(item.second, level + 1);
        }
        newline(level);
        m_out += '}';
    }

    // object(top, 0) with the member `arrayKey` an array of `count` items that write themselves,
    // the text handed to `sink` whenever a piece of `chunk` bytes is ready.
    bool streamTop(const JsonObject& top, const char* arrayKey, size_t count, const JsonRecordItem& writeItem,
                   const JsonTextSink& sink, size_t chunk)
    {
        m_sink = &sink;
        m_chunk = chunk;
        m_out.reserve(chunk + (chunk >> 4)); // a piece and the record that completes it, in one buffer
        return streamObject(top, 0, arrayKey, count, writeItem) && sink(m_out.data(), m_out.size());
    }

private:
    class Records : public JsonRecordWriter {
    public:
        explicit Records(Writer& w)
            : m_w(w)
        {
        }
        int level = 0; // of the record written next

        bool record(const JsonObject& record) override
        {
            m_w.object(record, level);
            return !m_w.m_unstorable;
        }
        bool record(const JsonObject& record, const char* arrayKey, size_t count,
                    const JsonRecordItem& writeItem) override
        {
            return m_w.streamObject(record, level, arrayKey, count, writeItem);
        }
        bool value(const JsonValue& value) override
        {
            m_w.value(value, level);
            return !m_w.m_unstorable;
        }
        bool record(const JsonObject& record, const char* stringKey, const StringPieces& writeText) override
        {
            return m_w.streamString(record, level, stringKey, writeText);
        }

    private:
        Writer& m_w;
    };

    // object(obj, level) with the value of its member `key` written by `writeKeyed` in place of
    // the one it holds.
    template <typename WriteKeyed>
    bool objectWith(const JsonObject& obj, int level, const char* key, WriteKeyed&& writeKeyed)
    {
        if (obj.empty()) {
            m_out += "{}";
            return true;
        }
        m_out += '{';
        bool first = true;
        for (const auto& item : obj.items()) {
            if (!first)
                m_out += ',';
            first = false;
            newline(level + 1);
            string(item.first);
            m_out += m_compact ? ":" : ": ";
            if (item.first != key) {
                value(item.second, level + 1);
                if (m_unstorable)
                    return false;
            } else if (!writeKeyed()) {
                return false;
            }
        }
        newline(level);
        m_out += '}';
        return true;
    }

    // The text so far to the sink once it has passed a piece.
    bool passPiece()
    {
        if (!m_sink || m_out.size() < m_chunk)
            return true;
        if (!(*m_sink)(m_out.data(), m_out.size()))
            return false;
        m_out.clear();
        return true;
    }

    // object(obj, level) with its member `arrayKey` made an item at a time; the text so far goes
    // to the sink after each item that brought it past a piece.
    bool streamObject(const JsonObject& obj, int level, const char* arrayKey, size_t count,
                      const JsonRecordItem& writeItem)
    {
        return objectWith(obj, level, arrayKey, [&] {
            if (count == 0) {
                m_out += "[]";
                return true;
            }
            m_out += '[';
            Records records(*this);
            records.level = level + 2;
            for (size_t i = 0; i < count; ++i) {
                if (i > 0)
                    m_out += ',';
                newline(level + 2);
                if (!writeItem(i, records) || m_unstorable || !passPiece())
                    return false;
            }
            newline(level + 1);
            m_out += ']';
            return true;
        });
    }

    // object(obj, level) with the text of its member `stringKey` made in pieces; the text so far
    // goes to the sink whenever it passes a piece.
    bool streamString(const JsonObject& obj, int level, const char* stringKey,
                      const JsonRecordWriter::StringPieces& writeText)
    {
        return objectWith(obj, level, stringKey, [&] {
            m_out += '"';
            const bool written = writeText([this](const char* data, size_t size) {
                stringText(reinterpret_cast<const unsigned char*>(data), size);
                return passPiece();
            });
            if (!written)
                return false;
            m_out += '"';
            return true;
        });
    }

    void newline(int level)
    {
        if (m_compact)
            return;
        m_out += '\n';
        m_out.append(static_cast<size_t>(level) * static_cast<size_t>(m_indent), ' ');
    }

    void array(const JsonArray& arr, int level)
    {
        if (arr.empty()) {
            m_out += "[]";
            return;
        }
        m_out += '[';
        bool first = true;
        for (const JsonValue& item : arr.items()) {
            if (!first)
                m_out += ',';
            first = false;
            newline(level + 1);
            value(item, level + 1);
        }
        newline(level);
        m_out += ']';
    }

    void integer(int64_t i)
    {
        char buf[24];
        const auto res = std::to_chars(buf, buf + sizeof buf, i);
        m_out.append(buf, res.ptr);
    }

    // Shortest text that reads back as the same double, always with a fraction or an exponent
    // so that a reader keeps it apart from an integer.
    void number(double d)
    {
        if (!std::isfinite(d)) {
            m_out += "null"; // JSON has no text for these; set() refuses them
            m_unstorable = true;
            return;
        }
        char buf[32];
        const auto res = std::to_chars(buf, buf + sizeof buf, d);
        const std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
        m_out += text;
        if (text.find_first_of(".e") == std::string_view::npos)
            m_out += ".0";
    }

    void string(const std::string& s)
    {
        m_out += '"';
        stringText(reinterpret_cast<const unsigned char*>(s.data()), s.size());
        m_out += '"';
    }

    // The text of a string between its quotes.
    void stringText(const unsigned char* p, size_t n)
    {
        static const char hex[] = "0123456789abcdef";
        for (size_t i = 0; i < n;) {
            // A run of what needs no escape goes in at once (a picture's base64 text is all of it).
            size_t plain = i;
            while (plain < n && p[plain] >= 0x20 && p[plain] < 0x80 && p[plain] != '"' && p[plain] != '\\')
                ++plain;
            if (plain > i) {
                m_out.append(reinterpret_cast<const char*>(p + i), plain - i);
                i = plain;
                continue;
            }
            const unsigned char c = p[i];
            if (c < 0x80) {
                switch (c) {
                case '"':
                    m_out += "\\\"";
                    break;
                case '\\':
                    m_out += "\\\\";
                    break;
                case '\b':
                    m_out += "\\b";
                    break;
                case '\f':
                    m_out += "\\f";
                    break;
                case '\n':
                    m_out += "\\n";
                    break;
                case '\r':
                    m_out += "\\r";
                    break;
                case '\t':
                    m_out += "\\t";
                    break;
                default:
                    if (c < 0x20) {
                        m_out += "\\u00";
                        m_out += hex[c >> 4];
                        m_out += hex[c & 0xF];
                    } else {
                        m_out += static_cast<char>(c);
                    }
                }
                ++i;
                continue;
            }
            const size_t len = sdk::detail::utf8SequenceLength(p + i, n - i);
            if (len == 0) {
                // Text that is not UTF-8 would make the whole file unreadable later: write the
                // replacement character for the bad byte instead.
                m_out += "\xEF\xBF\xBD";
                ++i;
            } else {
                m_out.append(reinterpret_cast<const char*>(p + i), len);
                i += len;
            }
        }
    }

    std::string m_out;
    bool m_unstorable = false; // a number JSON has no text for was met
    const JsonTextSink* m_sink = nullptr; // streaming only
    size_t m_chunk = 0;
    bool m_compact;
    int m_indent;
};

} // namespace

bool writeJsonStreaming(const JsonObject& top, bool compact, int indent, const char* arrayKey, size_t count,
                        const JsonItemWriter& makeItem, const JsonTextSink& sink, size_t chunk)
{
    return writeJsonStreaming(
        top, compact, indent, arrayKey, count,
        [&makeItem](size_t i, JsonRecordWriter& out) {
            JsonObject record;
            makeItem(i, record);
            return out.record(record);
        },
        sink, chunk);
}

bool writeJsonStreaming(const JsonObject& top, bool compact, int indent, const char* arrayKey, size_t count,
                        const JsonRecordItem& writeItem, const JsonTextSink& sink, size_t chunk)
{
    if (!arrayKey)
        return false;
    Writer w(compact, indent);
    return w.streamTop(top, arrayKey, count, writeItem, sink, chunk);
}

std::string writeJson(const JsonValue& value, bool compact, int indent)
{
    Writer w(compact, indent);
    w.value(value, 0);
    return w.take();
}

} // namespace utils

namespace sdk::detail {

std::string writeJsonObject(const utils::JsonObject& object, bool compact, int indent)
{
    utils::Writer w(compact, indent);
    w.object(object, 0);
    return w.take();
}

} // namespace sdk::detail
