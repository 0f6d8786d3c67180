#include "JsonKeys.h"

#include <QChar>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

namespace {

void append(QString& text, uint ch)
{
    if (QChar::requiresSurrogates(ch)) {
        text += QChar(QChar::highSurrogate(ch));
        text += QChar(QChar::lowSurrogate(ch));
    } else {
        text += QChar(ushort(ch));
    }
}

bool isContinuation(const QByteArray& json, int at)
{
    return at < json.size() && (uchar(json[at]) & 0xc0) == 0x80;
}

// One UTF-8 character at `at`, which moves past it; false where Qt's reader refuses the bytes: a
// stray continuation byte, an overlong form, a surrogate, a value past U+10FFFF or a sequence cut
// short (noncharacters pass, as Qt lets them).
bool readUtf8(const QByteArray& json, int& at, uint* ch)
{
    const uchar lead = uchar(json[at]);
    if (lead < 0x80) {
        *ch = lead;
        ++at;
        return true;
    }
    int more = 0;
    uint least = 0;
    if (lead < 0xc2 || lead > 0xf4)
        return false;
    if (lead < 0xe0) {
        more = 1;
        least = 0x80;
        *ch = lead & 0x1f;
    } else if (lead < 0xf0) {
        more = 2;
        least = 0x800;
        *ch = lead & 0x0f;
    } else {
        more = 3;
        least = 0x10000;
        *ch = lead & 0x07;
    }
    for (int i = 1; i <= more; ++i) {
        if (!isContinuation(json, at + i))
            return false;
        *ch = (*ch << 6) | (uchar(json[at + i]) & 0x3f);
    }
    if (*ch < least || QChar::isSurrogate(*ch) || *ch > QChar::LastValidCodePoint)
        return false;
    at += 1 + more;
    return true;
}

int hexValue(char h)
{
    if (h >= '0' && h <= '9')
        return h - '0';
    if (h >= 'a' && h <= 'f')
        return h - 'a' + 10;
    if (h >= 'A' && h <= 'F')
        return h - 'A' + 10;
    return -1;
}

// The string that starts after the quote at `at`, as Qt 5.15's reader decodes it, into `text`
// (`escaped`: whether it holds an escape); `at` ends past the closing quote. False where that
// reader gives the document up: a broken \u escape, bytes that are not UTF-8, no closing quote.
bool readString(const QByteArray& json, int& at, QString& text, bool& escaped)
{
    while (at < json.size()) {
        const char c = json[at];
        if (c == '"') {
            ++at;
            return at < json.size(); // a document cannot end with a string
        }
        uint ch = 0;
        if (c != '\\') {
            if (!readUtf8(json, at, &ch))
                return false;
            append(text, ch);
            continue;
        }
        escaped = true;
        if (++at >= json.size())
            return false;
        const char e = json[at++];
        switch (e) {
        case 'b':
            ch = 0x8;
            break;
        case 'f':
            ch = 0xc;
            break;
        case 'n':
            ch = 0xa;
            break;
        case 'r':
            ch = 0xd;
            break;
        case 't':
            ch = 0x9;
            break;
        case 'u':
            if (at + 4 > json.size())
                return false;
            for (int i = 0; i < 4; ++i) {
                const int h = hexValue(json[at++]);
                if (h < 0)
                    return false;
                ch = (ch << 4) | uint(h);
            }
            break;
        default:
            // Any other escaped byte is taken as itself, widened from a plain char as Qt's reader
            // widens it: \e reads as "e", and a byte past 0x7f (signed) becomes two odd units.
            ch = uint(e);
            break;
        }
        append(text, ch);
    }
    return false;
}

// The keys of one object as Qt's reader tells them apart. It keeps a key without escapes as UTF-8
// and compares two such keys as C strings of the same length (bytes past a NUL are not looked at),
// and a key with escapes as UTF-16, compared whole with any other key.
class ObjectKeys {
public:
    // Whether the key is one of those already added; adds it.
    bool repeats(const QString& text, bool escaped, int bytes)
    {
        bool seen = m_texts.contains(text);
        m_texts.insert(text);
        if (!escaped) {
            const QString plain = QString::number(bytes) + QLatin1Char(':') + text.left(text.indexOf(QChar(0)));
            seen = seen || m_plain.contains(plain);
            m_plain.insert(plain);
        }
        return seen;
    }

private:
    QSet<QString> m_texts;
    QSet<QString> m_plain; // of the keys without escapes: their length in bytes and text up to a NUL
};

} // namespace

namespace quorix::fuzz {

bool repeatsAKey(const QByteArray& json)
{
    // The keys of each open object (null for an open array).
    std::vector<std::unique_ptr<ObjectKeys>> open;
    int at = 0;
    while (at < json.size()) {
        const char c = json[at++];
        if (c == '{') {
            open.push_back(std::make_unique<ObjectKeys>());
        } else if (c == '[') {
            open.push_back(nullptr);
        } else if ((c == '}' || c == ']') && !open.empty()) {
            open.pop_back();
        } else if (c == '"') {
            const int start = at;
            QString text;
            bool escaped = false;
            if (!readString(json, at, text, escaped))
                return false; // Qt's reader stops here: nothing further is read
            const int bytes = at - 1 - start;
            int next = at;
            while (next < json.size()
                   && (json[next] == ' ' || json[next] == '\t' || json[next] == '\n' || json[next] == '\r'))
                ++next;
            if (next < json.size() && json[next] == ':' && !open.empty() && open.back()
                && open.back()->repeats(text, escaped, bytes))
                return true;
        }
    }
    return false;
}

} // namespace quorix::fuzz
