#include "utils/Json.h"
#include "utils/JsonStream.h"

#include "utf8.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sdk::detail {

// A strict reader of RFC 8259 text. Everything it refuses gives kErrParser: malformed or cut
// text, trailing garbage, nesting deeper than kMaxDepth, numbers that do not fit (integers
// beyond int64, floating numbers beyond double), bad escapes, lone surrogates and text that is
// not UTF-8. A leading UTF-8 byte-order mark is skipped (editors on Windows write one).
class JsonParser {
public:
    static constexpr int kMaxDepth = 512;

    JsonParser(const char* begin, const char* end)
        : m_p(begin)
        , m_end(end)
    {
    }
    // Text that `read` hands a block at a time, read into `window` (of its whole `size`) as the
    // parser reaches it; the pages it has passed are given back to the system as it goes on.
    JsonParser(const utils::JsonTextSource& read, char* window, size_t size)
        : m_p(window)
        , m_end(window)
        , m_read(&read)
        , m_window(window)
        , m_windowSize(size)
    {
    }

    // Hands the items of the top-level object's array `key` to `reader` instead of keeping them
    // (and those of the arrays the reader asks for inside its items, see JsonItemReader).
    void streamArray(const char* key, utils::JsonItemReader* reader)
    {
        m_streamKey = key;
        m_reader = reader;
    }
    SdkError itemError() const { return m_itemError; }

    bool parseDocument(utils::JsonValue& out)
    {
        if (have(3) && static_cast<unsigned char>(m_p[0]) == 0xEF && static_cast<unsigned char>(m_p[1]) == 0xBB
            && static_cast<unsigned char>(m_p[2]) == 0xBF)
            m_p += 3;
        skipSpace();
        if (!parseValue(out))
            return false;
        skipSpace();
        return !more();
    }

private:
    // Reads the next block of the source past m_end, first giving back the whole pages before
    // what the parser may still read (m_keep while a number is read, else m_p); false at the end
    // of the text.
    bool fill()
    {
        if (!m_read || m_filled == m_windowSize)
            return false;
        static const size_t page = size_t(sysconf(_SC_PAGESIZE));
        const size_t kept = size_t((m_keep ? m_keep : m_p) - m_window) / page * page;
        if (kept > m_released) {
            madvise(m_window + m_released, kept - m_released, MADV_DONTNEED);
            m_released = kept;
        }
        const size_t got = (*m_read)(m_window + m_filled, std::min(kBlock, m_windowSize - m_filled));
        if (got == 0) {
            m_windowSize = m_filled; // the source ended early
            return false;
        }
        m_filled += got;
        m_end = m_window + m_filled;
        return true;
    }
    // Whether text is left at m_p (read from the source when the window ends there).
    bool more() { return m_p < m_end || fill(); }
    // Whether `n` bytes are left at m_p.
    bool have(size_t n)
    {
        while (static_cast<size_t>(m_end - m_p) < n)
            if (!fill())
                return false;
        return true;
    }

    void skipSpace()
    {
        while (more() && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }

    bool literal(const char* word, size_t len)
    {
        if (!have(len))
            return false;
        for (size_t i = 0; i < len; ++i) {
            if (m_p[i] != word[i])
                return false;
        }
        m_p += len;
        return true;
    }

    bool parseValue(utils::JsonValue& out)
    {
        if (!more())
            return false;
        switch (*m_p) {
        case 'n':
            if (!literal("null", 4))
                return false;
            out = utils::JsonValue();
            return true;
        case 't':
            if (!literal("true", 4))
                return false;
            out = utils::JsonValue(true);
            return true;
        case 'f':
            if (!literal("false", 5))
                return false;
            out = utils::JsonValue(false);
            return true;
        case '"': {
            std::string s;
            if (!parseString(s))
                return false;
            out = utils::JsonValue(std::move(s));
            return true;
        }
        case '[':
            return parseArray(out);
        case '{':
            return parseObject(out);
        default:
            return parseNumber(out);
        }
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool parseNumber(utils::JsonValue& out)
    {
        const char* start = m_p;
        // Its text is read whole from `start` once it ends, wherever the window ended inside it.
        struct Keep {
            JsonParser& parser;
            ~Keep() { parser.m_keep = nullptr; }
        } keep {*this};
        m_keep = start;
        if (more() && *m_p == '-')
            ++m_p;
        const char* intBegin = m_p;
        if (!more())
            return false;
        if (*m_p == '0') {
            ++m_p;
        } else if (*m_p >= '1' && *m_p <= '9') {
            while (more() && isDigit(*m_p))
                ++m_p;
        } else {
            return false;
        }
        const char* intEnd = m_p;
        const char* fracBegin = m_p;
        const char* fracEnd = m_p;
        bool integral = true;
        if (more() && *m_p == '.') {
            ++m_p;
            fracBegin = m_p;
            if (!more() || !isDigit(*m_p))
                return false;
            while (more() && isDigit(*m_p))
                ++m_p;
            fracEnd = m_p;
            integral = false;
        }
        long long exponent = 0;
        if (more() && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            bool negative = false;
            if (more() && (*m_p == '+' || *m_p == '-'))
                negative = *m_p++ == '-';
            if (!more() || !isDigit(*m_p))
                return false;
            while (more() && isDigit(*m_p)) {
                if (exponent < 1000000)
                    exponent = exponent * 10 + (*m_p - '0');
                ++m_p;
            }
            if (negative)
                exponent = -exponent;
            integral = false;
        }

        if (integral) {
            int64_t i = 0;
            const auto res = std::from_chars(start, m_p, i);
            if (res.ec != std::errc() || res.ptr != m_p)
                return false; // beyond int64
            out = utils::JsonValue(i);
            return true;
        }
        double d = 0.0;
        const auto res = std::from_chars(start, m_p, d);
        if (res.ec == std::errc() && res.ptr == m_p) {
            out = utils::JsonValue(d);
            return true;
        }
        if (res.ec != std::errc::result_out_of_range)
            return false;
        // Too small for a double reads as zero; too big is refused.
        long long magnitude = 0;
        bool nonZero = false;
        for (const char* q = intBegin; q < intEnd && !nonZero; ++q) {
            if (*q != '0') {
                nonZero = true;
                magnitude = (intEnd - q) - 1;
            }
        }
        for (const char* q = fracBegin; q < fracEnd && !nonZero; ++q) {
            if (*q != '0') {
                nonZero = true;
                magnitude = -(q - fracBegin) - 1;
            }
        }
        if (nonZero && magnitude + exponent >= 0)
            return false;
        out = utils::JsonValue(*start == '-' ? -0.0 : 0.0);
        return true;
    }

    bool hex4(uint32_t& cp)
    {
        if (!have(4))
            return false;
        cp = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *m_p++;
            cp <<= 4;
            if (c >= '0' && c <= '9')
                cp |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                cp |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                cp |= static_cast<uint32_t>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    bool parseString(std::string& out)
    {
        return parseStringWith([&out](const char* data, size_t size) { out.append(data, size); });
    }

    // The string at m_p, its text handed to append(data, size) in pieces of whole UTF-8 sequences:
    // each run that needs no unescaping at once, as it stands in the text.
    template <typename Append> bool parseStringWith(Append&& append)
    {
        ++m_p; // opening quote
        while (true) {
            const char* run = m_p;
            while (true) {
                while (m_p < m_end) {
                    const auto c = static_cast<unsigned char>(*m_p);
                    if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                        break;
                    ++m_p;
                }
                if (m_p < m_end)
                    break;
                // The window ends inside the run: what is read goes first, then the text reads on.
                if (m_p > run)
                    append(run, static_cast<size_t>(m_p - run));
                run = m_p;
                if (!fill())
                    break;
            }
            if (m_p > run)
                append(run, static_cast<size_t>(m_p - run));
            if (!more())
                return false;
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                ++m_p;
                return true;
            }
            if (c < 0x20)
                return false; // raw control characters must be escaped
            if (c >= 0x80) {
                have(4); // a sequence's bytes, as many as the text has
                const size_t len
                    = utf8SequenceLength(reinterpret_cast<const unsigned char*>(m_p), static_cast<size_t>(m_end - m_p));
                if (len == 0)
                    return false;
                append(m_p, len);
                m_p += len;
                continue;
            }
            // backslash
            ++m_p;
            if (!more())
                return false;
            switch (*m_p++) {
            case '"':
                append("\"", 1);
                break;
            case '\\':
                append("\\", 1);
                break;
            case '/':
                append("/", 1);
                break;
            case 'b':
                append("\b", 1);
                break;
            case 'f':
                append("\f", 1);
                break;
            case 'n':
                append("\n", 1);
                break;
            case 'r':
                append("\r", 1);
                break;
            case 't':
                append("\t", 1);
                break;
            case 'u': {
                uint32_t cp = 0;
                if (!hex4(cp))
                    return false;
                if (cp >= 0xDC00 && cp <= 0xDFFF)
                    return false; // low surrogate without its high half
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    uint32_t low = 0;
                    if (!have(2) || m_p[0] != '\\' || m_p[1] != 'u')
                        return false;
                    m_p += 2;
                    if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
                        return false;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                std::string encoded;
                appendUtf8(encoded, cp);
                append(encoded.data(), encoded.size());
                break;
            }
            default:
                return false;
            }
        }
    }

    // Items and members collect on a stack shared by all levels and move into a container of
    // exactly their number once complete: one allocation per array or object, not one per
    // doubling of its size.
    bool parseArray(utils::JsonValue& out)
    {
        if (++m_depth > kMaxDepth)
            return false;
        ++m_p;
        const size_t base = m_values.size();
        if (!parseItems([this](size_t, utils::JsonValue& item) { m_values.push_back(std::move(item)); }))
            return false;
        --m_depth;
        utils::JsonArray arr;
        arr.reserve(m_values.size() - base);
        for (size_t i = base; i < m_values.size(); ++i)
            arr.append(std::move(m_values[i]));
        m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(base), m_values.end());
        out = utils::JsonValue(std::move(arr));
        return true;
    }

    // An array parsed like parseArray whose items go to `reader` one at a time; objects among them
    // ask it for their own arrays to stream. The first failure of an item is kept in `error`.
    bool parseStreamedArray(utils::JsonItemReader* reader, SdkError& error)
    {
        if (++m_depth > kMaxDepth)
            return false;
        ++m_p;
        utils::JsonItemReader* const outer = m_itemReader;
        const int outerDepth = m_itemDepth;
        m_itemReader = reader;
        m_itemDepth = m_depth + 1;
        reader->begin();
        error = kErrSuccess;
        const bool parsed = parseItems([reader, &error](size_t index, utils::JsonValue& item) {
            if (error == kErrSuccess)
                error = reader->item(index, item);
        });
        m_itemReader = outer;
        m_itemDepth = outerDepth;
        if (!parsed)
            return false;
        --m_depth;
        return true;
    }

    // The reader that takes the items of the array member `key` of the object being read (its
    // members so far from m_members[base]), or null to keep them as values.
    utils::JsonItemReader* readerOfMember(size_t base, const std::string& key)
    {
        if (m_depth == 1)
            return m_reader && key == m_streamKey ? m_reader : nullptr;
        return askItemReader<utils::JsonItemReader>(
            base, [&key](utils::JsonItemReader& r, const utils::JsonObject& before) { return r.nested(key, before); });
    }

    // The reader that takes the text of the string member `key` of a streamed item, or null to
    // keep it as a value.
    utils::JsonTextReader* textReaderOfMember(size_t base, const std::string& key)
    {
        const char* const wanted = m_itemReader ? m_itemReader->textKey() : nullptr;
        if (!wanted || key != wanted)
            return nullptr;
        return askItemReader<utils::JsonTextReader>(
            base, [&key](utils::JsonItemReader& r, const utils::JsonObject& before) { return r.text(key, before); });
    }

    // ask(reader, members so far) of the object being read when it is an item of a streamed array.
    template <typename Reader, typename Ask> Reader* askItemReader(size_t base, Ask&& ask)
    {
        if (!m_itemReader || m_depth != m_itemDepth)
            return nullptr;
        // The members are lent to the reader and taken back, not copied: this is asked for every
        // array in every streamed item (a point list, a matrix).
        auto& lent = m_before.m_items;
        lent.clear();
        for (size_t i = base; i < m_members.size(); ++i)
            lent.push_back(std::move(m_members[i]));
        Reader* const asked = ask(*m_itemReader, m_before);
        for (size_t i = base; i < m_members.size(); ++i)
            m_members[i] = std::move(lent[i - base]);
        lent.clear();
        return asked;
    }

    // The items of an array after its '[' up to and past its ']', each handed to onItem(index,
    // item) as soon as it is parsed. False on malformed input.
    template <typename OnItem> bool parseItems(OnItem&& onItem)
    {
        skipSpace();
        if (more() && *m_p == ']') {
            ++m_p;
            return true;
        }
        for (size_t index = 0;; ++index) {
            utils::JsonValue item;
            if (!parseValue(item))
                return false;
            onItem(index, item);
            skipSpace();
            if (!more())
                return false;
            if (*m_p == ']') {
                ++m_p;
                return true;
            }
            if (*m_p != ',')
                return false;
            ++m_p;
            skipSpace();
        }
    }

    bool parseObject(utils::JsonValue& out)
    {
        if (++m_depth > kMaxDepth)
            return false;
        ++m_p;
        const size_t base = m_members.size();
        // A repeated key keeps its first place and takes the last value; large objects get an
        // index so that reading stays linear.
        std::unordered_map<std::string, size_t> index;
        skipSpace();
        if (more() && *m_p == '}') {
            ++m_p;
        } else {
            while (true) {
                if (!more() || *m_p != '"')
                    return false;
                std::string key;
                if (!parseString(key))
                    return false;
                skipSpace();
                if (!more() || *m_p != ':')
                    return false;
                ++m_p;
                skipSpace();
                utils::JsonValue value;
                utils::JsonItemReader* streamed = more() && *m_p == '[' ? readerOfMember(base, key) : nullptr;
                utils::JsonTextReader* pieces = more() && *m_p == '"' ? textReaderOfMember(base, key) : nullptr;
                if (pieces) {
                    bool taking = true;
                    if (!parseStringWith([pieces, &taking](const char* data, size_t size) {
                            if (taking)
                                taking = pieces->piece(data, size);
                        }))
                        return false;
                    value = utils::JsonValue(std::string());
                } else if (streamed) {
                    SdkError nestedError = kErrSuccess;
                    if (!parseStreamedArray(streamed, m_depth == 1 ? m_itemError : nestedError))
                        return false;
                    value = utils::JsonValue(utils::JsonArray());
                } else if (!parseValue(value)) {
                    return false;
                }
                storeMember(base, index, std::move(key), std::move(value));
                skipSpace();
                if (!more())
                    return false;
                if (*m_p == '}') {
                    ++m_p;
                    break;
                }
                if (*m_p != ',')
                    return false;
                ++m_p;
                skipSpace();
            }
        }
        --m_depth;
        utils::JsonObject obj;
        auto& items = obj.m_items;
        items.reserve(m_members.size() - base);
        for (size_t i = base; i < m_members.size(); ++i)
            items.push_back(std::move(m_members[i]));
        m_members.erase(m_members.begin() + static_cast<std::ptrdiff_t>(base), m_members.end());
        out = utils::JsonValue(std::move(obj));
        return true;
    }

    void storeMember(size_t base, std::unordered_map<std::string, size_t>& index, std::string key,
                     utils::JsonValue value)
    {
        constexpr size_t kIndexFrom = 32;
        const size_t count = m_members.size() - base;
        if (count < kIndexFrom) {
            for (size_t i = base; i < m_members.size(); ++i) {
                if (m_members[i].first == key) {
                    m_members[i].second = std::move(value);
                    return;
                }
            }
            m_members.emplace_back(std::move(key), std::move(value));
            if (count + 1 == kIndexFrom) {
                for (size_t i = base; i < m_members.size(); ++i)
                    index.emplace(m_members[i].first, i - base);
            }
            return;
        }
        const auto found = index.find(key);
        if (found != index.end()) {
            m_members[base + found->second].second = std::move(value);
            return;
        }
        index.emplace(key, count);
        m_members.emplace_back(std::move(key), std::move(value));
    }

    const char* m_p;
    const char* m_end;
    // The source of a text read in blocks, its window, how much of it is read and given back.
    static constexpr size_t kBlock = size_t(1) << 20;
    const utils::JsonTextSource* m_read = nullptr;
    char* m_window = nullptr;
    size_t m_windowSize = 0;
    size_t m_filled = 0;
    size_t m_released = 0;
    const char* m_keep = nullptr; // the start of a number being read
    int m_depth = 0;
    std::vector<utils::JsonValue> m_values;
    std::vector<std::pair<std::string, utils::JsonValue>> m_members;
    const char* m_streamKey = nullptr;
    utils::JsonItemReader* m_reader = nullptr;
    SdkError m_itemError = kErrSuccess;
    // The reader of the streamed array being read, and the depth of its items.
    utils::JsonItemReader* m_itemReader = nullptr;
    int m_itemDepth = 0;
    utils::JsonObject m_before; // an item's members so far, lent to its reader
};

} // namespace sdk::detail

namespace utils {

SdkError parseJson(const std::string& text, JsonValue& out)
{
    JsonValue parsed;
    sdk::detail::JsonParser parser(text.data(), text.data() + text.size());
    if (!parser.parseDocument(parsed))
        return kErrParser;
    out = std::move(parsed);
    return kErrSuccess;
}

namespace {

SdkError parseWith(sdk::detail::JsonParser& parser, const char* arrayKey, JsonItemReader& reader, JsonObject& top)
{
    JsonValue parsed;
    parser.streamArray(arrayKey, &reader);
    if (!parser.parseDocument(parsed))
        return kErrParser;
    JsonObject* obj = parsed.objectPtr();
    if (!obj)
        return kErrTypeMismatch;
    top = std::move(*obj);
    return parser.itemError();
}

} // namespace

SdkError parseJsonStreaming(const char* text, size_t size, const char* arrayKey, JsonItemReader& reader,
                            JsonObject& top)
{
    if (!text || !arrayKey)
        return kErrIllegalParam;
    sdk::detail::JsonParser parser(text, text + size);
    return parseWith(parser, arrayKey, reader, top);
}

SdkError parseJsonStreaming(const JsonTextSource& read, size_t size, const char* arrayKey, JsonItemReader& reader,
                            JsonObject& top)
{
    if (!read || !arrayKey)
        return kErrIllegalParam;
    // Address space only: a page is taken when the text is read into it, and given back once
    // the parser has passed it.
    void* window = size > 0
                       ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)
                       : nullptr;
    if (window == MAP_FAILED)
        return kErrMemoryNotEnough;
    const std::unique_ptr<void, std::function<void(void*)>> unmap(window, [size](void* w) {
        if (w)
            munmap(w, size);
    });
    static char none = 0;
    sdk::detail::JsonParser parser(read, window ? static_cast<char*>(window) : &none, size);
    return parseWith(parser, arrayKey, reader, top);
}

} // namespace utils
