/*
 * Reads an XML document held in memory in one forward pass and reports elements and text to a
 * handler. It takes only input it is certain about: anything else ends the read as Unsure, and the
 * handler may already have had calls by then. read() drives the other methods, which share the
 * position m_p, the stack of open element names and the list of namespace declarations in force.
 * Names and plain values are slices of the input, so the buffer has to outlive their use. read()
 * neither rewinds the position nor clears the stack, so an object serves for one read.
 */
#include "import/quick_xml.h"

#include <cstdint>

namespace sdk::vecimport {

namespace {

// Limit for one tag, its attributes and declarations counted together; a 257th is refused.
constexpr size_t kMostAttributes = 256;
// Limit on declarations in force over all open elements. Once it is reached, a tag with any
// attribute at all is refused.
constexpr size_t kMostDeclarations = 1024;

// An array, so that sizeof gives its length; the uses take one off for the closing zero.
const char kXmlUri[] = "http://www.w3.org/XML/1998/namespace";
const char kXmlnsUri[] = "http://www.w3.org/2000/xmlns/";

// What each byte may be, one look-up a byte.
enum : unsigned char { kSpace = 1, kNameStart = 2, kNameChar = 4, kValueChar = 8 };

// One byte can have several kinds: a letter is name start, name character and value character, a
// space is both space and value character. A colon is no name character, which lets qualifiedName
// split at it. Bytes from 0x80 have no kind, so names outside ASCII are refused and such values
// leave the fast path.
struct ByteClasses {
    unsigned char of[256] = {};
    constexpr ByteClasses()
    {
        for (int c = 0; c < 256; ++c) {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
            const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
            of[c] = (space ? kSpace : 0) | (letter ? kNameStart | kNameChar : 0)
                    | ((c >= '0' && c <= '9') || c == '.' || c == '-' ? kNameChar : 0)
                    // Taken as it stands in a value: printable ASCII but the markup.
                    | (c >= 0x20 && c < 0x80 && c != '<' && c != '&' && c != '"' && c != '\'' ? kValueChar : 0);
        }
    }
};
constexpr ByteClasses kBytes;

// The cast matters where char is signed: a byte from 0x80 would otherwise index before the table.
bool is(char c, unsigned char kind)
{
    return (kBytes.of[static_cast<unsigned char>(c)] & kind) != 0;
}

bool isSpace(char c)
{
    return is(c, kSpace);
}

bool isNameStart(char c)
{
    return is(c, kNameStart);
}

bool isNameChar(char c)
{
    return is(c, kNameChar);
}

// Two empty ranges are equal whatever their pointers; memcmp is not called for them, as the
// pointers may be null.
bool same(Bytes a, Bytes b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.p, b.p, a.size()) == 0);
}

// A code point XML allows in a document; the noncharacters too are left to Qt's reader.
bool isXmlChar(uint32_t c)
{
    if (c < 0x20)
        return c == 0x9 || c == 0xA || c == 0xD;
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    if (c >= 0xFDD0 && c <= 0xFDEF)
        return false;
    // The last two code points of every plane: 0x1FFFF & 0xFFFE is 0xFFFE, as for 0xFFFF itself.
    if ((c & 0xFFFE) == 0xFFFE)
        return false;
    return c <= 0x10FFFF;
}

// Checks the length first, so a sequence cut off by the end of the input is refused without
// reading past it.
bool continuation(const char* p, const char* end, int n)
{
    if (end - p < n)
        return false;
    for (int i = 0; i < n; ++i)
        if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80)
            return false;
    return true;
}

// One UTF-8 sequence at p (its lead byte not ASCII) of a character XML allows; moves p past it.
bool utf8Char(const char*& p, const char* end)
{
    const auto b = [&](int i) { return uint32_t(static_cast<unsigned char>(p[i])); };
    const uint32_t lead = b(0);
    int n;
    uint32_t c;
    // 0xC0 and 0xC1 could only start overlong forms of ASCII, and a lead above 0xF4 would pass
    // 0x10FFFF. Each lead keeps its payload bits and each following byte adds six: E2 82 AC gives
    // 2, then 130, then 0x20AC.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 2;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 3;
        c = lead & 0x07;
    } else {
        return false;
    }
    if (!continuation(p + 1, end, n))
        return false;
    for (int i = 1; i <= n; ++i)
        c = c << 6 | (b(i) & 0x3F);
    // No overlong forms.
    if ((n == 2 && c < 0x800) || (n == 3 && c < 0x10000) || !isXmlChar(c))
        return false;
    p += n + 1;
    return true;
}

// One character of content at p, moving past it: false for what XML does not allow.
bool plainChar(const char*& p, const char* end)
{
    // Reads *p at once, so callers make sure that p is before `end`.
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x80)
        return utf8Char(p, end);
    if (c < 0x20 && !isSpace(char(c)))
        return false;
    ++p;
    return true;
}

// A reference at p (on its '&'): its character, p moved past its ';'.
bool reference(const char*& p, const char* end, uint32_t& out)
{
    const char* q = p + 1;
    if (q < end && *q == '#') {
        ++q;
        const bool hex = q < end && *q == 'x';
        if (hex)
            ++q;
        uint32_t v = 0;
        const char* const digits = q;
        // Eight digits at most, so v cannot overflow 32 bits even in hex. A ninth digit stands
        // where the ';' is expected and the reference is refused, leading zeros or not.
        for (; q < end && q - digits < 8; ++q) {
            const char c = *q;
            uint32_t d;
            // In hex, `| 0x20` folds the letters to lower case: x41 gives 4 * 16 + 1 = 65.
            if (c >= '0' && c <= '9')
                d = uint32_t(c - '0');
            else if (hex && ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'))
                d = uint32_t((c | 0x20) - 'a' + 10);
            else
                break;
            v = v * (hex ? 16 : 10) + d;
        }
        if (q == digits || q >= end || *q != ';' || !isXmlChar(v))
            return false;
        out = v;
        p = q + 1;
        return true;
    }
    // The names include their ';', so one comparison checks both. Other entities are refused;
    // read() accepts no document type that could define them.
    static const struct {
        const char* name;
        char c;
    } named[] = {{"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}};
    for (const auto& n : named) {
        const size_t len = std::strlen(n.name);
        if (size_t(end - q) >= len && std::memcmp(q, n.name, len) == 0) {
            out = uint32_t(static_cast<unsigned char>(n.c));
            p = q + len;
            return true;
        }
    }
    return false;
}

bool startsWith(const char* p, const char* end, const char* word)
{
    const size_t n = std::strlen(word);
    return size_t(end - p) >= n && std::memcmp(p, word, n) == 0;
}

// `word` has to be in lower case, since only the input is folded. The fold is exact for letters,
// digits and '-', which is what the callers compare.
bool equalsNoCase(Bytes b, const char* word)
{
    if (b.size() != std::strlen(word))
        return false;
    for (size_t i = 0; i < b.size(); ++i)
        if ((b.p[i] | 0x20) != word[i])
            return false;
    return true;
}

} // namespace

namespace {

// Expects a code point that isXmlChar has passed. 0xE9 becomes C3 A9: its top bits in the lead
// byte, the low six in the next.
void appendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

// Looks the attribute up by its name as written, prefix included. An empty result can mean an
// absent attribute, an empty value or, with AsciiOnly, a character past ASCII; only the last sets
// `unsure`, on which startTag gives up once the handler returns.
Bytes QuickXml::Attributes::find(const char* qualifiedName, Decoding decoding)
{
    for (const Attribute& a : list) {
        if (!a.name.is(qualifiedName))
            continue;
        // A plain value has no reference, tab, line end or byte past ASCII, so the slice of the
        // input is already the decoded text.
        if (a.plain)
            return a.raw;
        // Each decoded value takes the next string, so a later look-up does not write over an
        // earlier one of the same tag.
        if (m_used == m_decoded.size())
            m_decoded.emplace_back();
        std::string& out = m_decoded[m_used++];
        out.clear();
        // As Qt's reader gives it: a line end (CR LF, CR or LF) and a tab as one space each, the
        // references expanded (and not turned).
        for (const char* p = a.raw.p; p < a.raw.e;) {
            const char c = *p;
            const bool wide = static_cast<unsigned char>(c) >= 0x80;
            if ((c == '&' || wide) && decoding == AsciiOnly) {
                // Starts at 0x80 so that a raw byte past ASCII fails the test below; a reference
                // replaces it with its own character. &amp; gives 38 and passes, &#233; gives 233
                // and does not.
                uint32_t v = 0x80;
                if (c == '&')
                    reference(p, a.raw.e, v); // checked when read
                if (v >= 0x80) {
                    unsure = true;
                    return Bytes();
                }
                out += char(v);
            } else if (c == '&') {
                uint32_t v = 0;
                reference(p, a.raw.e, v);
                // In the remaining mode a referenced character past ASCII is written as the single
                // byte 0x80, while raw UTF-8 bytes are copied unchanged further down.
                if (decoding == Utf8)
                    appendUtf8(out, v);
                else
                    out += v >= 0x80 ? '\x80' : char(v);
            } else if (wide) {
                out += c;
                ++p;
            } else if (c == '\r') {
                out += ' ';
                p += p + 1 < a.raw.e && p[1] == '\n' ? 2 : 1;
            } else {
                out += c == '\n' || c == '\t' ? ' ' : c;
                ++p;
            }
        }
        return Bytes {out.data(), out.data() + out.size()};
    }
    return Bytes();
}

void QuickXml::skipSpace()
{
    while (m_p < m_end && isSpace(*m_p))
        ++m_p;
}

// Moves m_p only on success. For svg:rect the prefix is svg, the local name rect and the name the
// whole; without a colon the prefix is empty. A second colon ends the name, and the callers then
// fail on it.
bool QuickXml::qualifiedName(Bytes& name, Bytes& prefix, Bytes& local)
{
    const char* const start = m_p;
    const char* p = m_p;
    if (p >= m_end || !isNameStart(*p))
        return false;
    while (p < m_end && isNameChar(*p))
        ++p;
    prefix = Bytes();
    local = Bytes {start, p};
    if (p < m_end && *p == ':') {
        const char* const l = ++p;
        if (p >= m_end || !isNameStart(*p))
            return false;
        while (p < m_end && isNameChar(*p))
            ++p;
        prefix = Bytes {start, l - 1};
        local = Bytes {l, p};
    }
    name = Bytes {start, p};
    m_p = p;
    return true;
}

// Checks the whole value once, so find can expand it later without testing again. The slice leaves
// out the quotes.
bool QuickXml::attributeValue(Attribute& a)
{
    if (m_p >= m_end || (*m_p != '"' && *m_p != '\''))
        return false;
    const char quote = *m_p++;
    const char* p = m_p;
    bool plain = true;
    for (;;) {
        if (p >= m_end)
            return false;
        // The fast path; both quotes lack this kind, so the closing one always reaches the tests
        // below.
        if (is(*p, kValueChar)) {
            ++p;
            continue;
        }
        const auto c = static_cast<unsigned char>(*p);
        if (c == static_cast<unsigned char>(quote))
            break;
        if (c == '"' || c == '\'') {
            ++p; // the other quote
            continue;
        }
        // Set for whatever find would have to change or look at closely: references, tabs, line
        // ends and bytes past ASCII.
        plain = false;
        if (c == '<')
            return false;
        if (c == '&') {
            uint32_t v;
            if (!reference(p, m_end, v))
                return false;
        } else if (!plainChar(p, m_end)) {
            return false;
        }
    }
    a.raw = Bytes {m_p, p};
    a.plain = plain;
    m_p = p + 1;
    return true;
}

// Searches from the newest declaration back, so an inner one hides an outer one of the same
// prefix.
bool QuickXml::resolve(Bytes prefix, Bytes& uri) const
{
    for (auto d = m_declarations.rbegin(); d != m_declarations.rend(); ++d)
        if (same(d->prefix, prefix)) {
            uri = d->uri;
            return true;
        }
    return false;
}

bool QuickXml::startTag(XmlHandler& handler, bool& stop)
{
    ++m_p; // '<'
    Bytes name, prefix, local;
    if (!qualifiedName(name, prefix, local))
        return false;
    // The depth this element will have once open; endTag drops its declarations by it. `declared`
    // marks where they begin in the list.
    const size_t depth = m_open.size() + 1;
    const size_t declared = m_declarations.size();
    m_attributes.clear();
    bool empty = false;
    for (;;) {
        const char* const before = m_p;
        skipSpace();
        if (m_p >= m_end)
            return false;
        if (*m_p == '>') {
            ++m_p;
            break;
        }
        // A '/' is accepted only directly before '>'.
        if (*m_p == '/') {
            if (m_end - m_p < 2 || m_p[1] != '>')
                return false;
            m_p += 2;
            empty = true;
            break;
        }
        if (m_p == before)
            return false; // attributes are parted by white space
        // The checks below compare pairs: a tag of very many attributes or declarations is for Qt's
        // reader, as is a very long chain of declarations.
        if (m_attributes.list.size() + (m_declarations.size() - declared) >= kMostAttributes
            || m_declarations.size() >= kMostDeclarations)
            return false;
        Attribute a;
        if (!qualifiedName(a.name, a.prefix, a.local))
            return false;
        skipSpace();
        if (m_p >= m_end || *m_p != '=')
            return false;
        ++m_p;
        skipSpace();
        if (!attributeValue(a))
            return false;
        const bool defaultNamespace = a.name.is("xmlns");
        if (defaultNamespace || a.prefix.is("xmlns")) {
            // Declarations: plain and ordinary ones only, each prefix once.
            if (!a.plain || same(a.raw, Bytes {kXmlUri, kXmlUri + sizeof kXmlUri - 1})
                || same(a.raw, Bytes {kXmlnsUri, kXmlnsUri + sizeof kXmlnsUri - 1}))
                return false;
            // The default namespace is kept under an empty prefix. resolve is asked for non-empty
            // prefixes only, so such an entry serves just to find a second xmlns in the tag.
            const Bytes declaredPrefix = defaultNamespace ? Bytes() : a.local;
            // A prefix may not be bound to an empty name, nor begin with xml in any case; xmlns=""
            // is allowed.
            if (!defaultNamespace
                && (a.raw.empty() || (a.local.size() >= 3 && equalsNoCase({a.local.p, a.local.p + 3}, "xml"))))
                return false;
            for (size_t i = declared; i < m_declarations.size(); ++i)
                if (same(m_declarations[i].prefix, declaredPrefix))
                    return false;
            m_declarations.push_back(Declaration {declaredPrefix, a.raw, depth});
            continue;
        }
        m_attributes.list.push_back(a);
    }
    // Every prefix declared (here or further out); no attribute twice.
    Bytes uri;
    // Tested only now because a tag may use a prefix before the attribute that declares it.
    if (!prefix.empty() && (prefix.is("xml") || prefix.is("xmlns") || !resolve(prefix, uri)))
        return false;
    std::vector<Attribute>& list = m_attributes.list;
    for (size_t i = 0; i < list.size(); ++i) {
        Attribute& a = list[i];
        // The xml prefix is bound without any declaration.
        if (a.prefix.is("xml"))
            a.uri = Bytes {kXmlUri, kXmlUri + sizeof kXmlUri - 1};
        else if (!a.prefix.empty() && (a.uri = Bytes(), !resolve(a.prefix, a.uri)))
            return false;
        for (size_t j = 0; j < i; ++j) {
            const Attribute& b = list[j];
            // Prefixed attributes clash by namespace and local name: x:a and y:a are the same if x
            // and y have one URI. One without a prefix clashes only with another without. Every b
            // comes earlier in the list, so its URI is already resolved.
            if (a.prefix.empty() ? (b.prefix.empty() && same(a.name, b.name))
                                 : (!b.prefix.empty() && same(a.local, b.local) && same(a.uri, b.uri)))
                return false;
        }
    }
    m_attributes.unsure = false;
    // The handler gets the local name only; the element's namespace is not passed on. The
    // attributes last until the next start tag clears them.
    const bool go = handler.startElement(local, m_attributes);
    // Tested before `go`, so a stop decided on a value that could not be given does not count.
    if (m_attributes.unsure)
        return false;
    if (!go) {
        stop = true;
        return true;
    }
    // An empty element never goes on the stack, so its end is reported and its declarations
    // dropped here.
    if (empty) {
        handler.endElement();
        m_declarations.resize(declared);
    } else {
        // The name as written, prefix included, because the end tag has to repeat it exactly.
        m_open.push_back(name);
    }
    return true;
}

// Only closes the element; read() tells the handler afterwards.
bool QuickXml::endTag()
{
    m_p += 2; // "</"
    Bytes name, prefix, local;
    if (m_open.empty() || !qualifiedName(name, prefix, local) || !same(name, m_open.back()))
        return false;
    skipSpace();
    if (m_p >= m_end || *m_p != '>')
        return false;
    ++m_p;
    m_open.pop_back();
    // After the pop, a closed element of depth 2 leaves one name open, so just its own
    // declarations, depth 2, lie above that.
    while (!m_declarations.empty() && m_declarations.back().depth > m_open.size())
        m_declarations.pop_back();
    return true;
}

// Checks the run up to the next '<' first and hands it over afterwards in one call. It is checked
// even if the handler wants no text. A comment or CDATA section splits the text of an element into
// several calls.
bool QuickXml::text(XmlHandler& handler)
{
    const char* const start = m_p;
    bool plain = true; // no reference, no carriage return
    while (m_p < m_end && *m_p != '<') {
        const char c = *m_p;
        if (c == '&') {
            uint32_t v;
            if (!reference(m_p, m_end, v))
                return false;
            plain = false;
        } else if (c == ']' && startsWith(m_p, m_end, "]]>")) {
            return false;
        } else {
            // Unlike in attribute values, bytes past ASCII leave the text plain; they are passed
            // on as the UTF-8 they are.
            plain = plain && c != '\r';
            if (!plainChar(m_p, m_end))
                return false;
        }
    }
    if (m_p > start && handler.wantsText()) {
        if (plain) {
            handler.characters(Bytes {start, m_p});
        } else {
            // As Qt's reader gives it: references expanded, line ends as one line feed.
            m_text.clear();
            for (const char* p = start; p < m_p;) {
                if (*p == '&') {
                    uint32_t v = 0;
                    reference(p, m_p, v);
                    appendUtf8(m_text, v);
                } else if (*p == '\r') {
                    m_text += '\n';
                    p += p + 1 < m_p && p[1] == '\n' ? 2 : 1;
                } else {
                    m_text += *p++;
                }
            }
            handler.characters(Bytes {m_text.data(), m_text.data() + m_text.size()});
        }
    }
    // Reaching the end of the input fails: text is read only inside an element, which still lacks
    // its end tag.
    return m_p < m_end;
}

bool QuickXml::comment()
{
    m_p += 4; // "<!--"
    while (m_p < m_end) {
        // Two dashes may appear only as part of the closing "-->", so "--->" is refused.
        if (*m_p == '-' && m_end - m_p >= 2 && m_p[1] == '-') {
            if (m_end - m_p < 3 || m_p[2] != '>')
                return false;
            m_p += 3;
            return true;
        }
        if (!plainChar(m_p, m_end))
            return false;
    }
    return false;
}

// On success m_p stands just past `closing`; cdata steps back three bytes from there to find the
// end of its text.
bool QuickXml::charactersUntil(const char* closing)
{
    const size_t n = std::strlen(closing);
    while (m_p < m_end) {
        if (startsWith(m_p, m_end, closing)) {
            m_p += n;
            return true;
        }
        if (!plainChar(m_p, m_end))
            return false;
    }
    return false;
}

bool QuickXml::cdata(XmlHandler& handler)
{
    m_p += 9; // "<![CDATA["
    const char* const start = m_p;
    if (!charactersUntil("]]>"))
        return false;
    if (handler.wantsText() && m_p - 3 > start)
        handler.characters(Bytes {start, m_p - 3});
    return true;
}

// Checked and skipped; the handler is not told.
bool QuickXml::processingInstruction()
{
    m_p += 2; // "<?"
    const char* const target = m_p;
    if (m_p >= m_end || !isNameStart(*m_p))
        return false;
    while (m_p < m_end && isNameChar(*m_p))
        ++m_p;
    // An XML declaration is taken only by read() at the very start; anywhere else it ends here.
    if (equalsNoCase(Bytes {target, m_p}, "xml"))
        return false;
    // The target, then white space before any text.
    if (!startsWith(m_p, m_end, "?>") && (m_p >= m_end || !isSpace(*m_p)))
        return false;
    return charactersUntil("?>");
}

// <?xml version="1.0" [encoding="UTF-8"] [standalone="yes"|"no"] ?>, UTF-8 the only encoding.
bool QuickXml::declaration()
{
    m_p += 5; // "<?xml"
    // Moves m_p only when the whole pair has matched, so a missing optional one leaves the
    // position for the next key. The value may hold name characters only.
    const auto pseudo = [this](const char* key, Bytes& value) {
        const char* p = m_p;
        if (p >= m_end || !isSpace(*p))
            return false;
        while (p < m_end && isSpace(*p))
            ++p;
        if (!startsWith(p, m_end, key))
            return false;
        p += std::strlen(key);
        while (p < m_end && isSpace(*p))
            ++p;
        if (p >= m_end || *p != '=')
            return false;
        ++p;
        while (p < m_end && isSpace(*p))
            ++p;
        if (p >= m_end || (*p != '"' && *p != '\''))
            return false;
        const char quote = *p++;
        const char* const start = p;
        while (p < m_end && *p != quote && isNameChar(*p))
            ++p;
        if (p >= m_end || *p != quote)
            return false;
        value = Bytes {start, p};
        m_p = p + 1;
        return true;
    };
    Bytes value;
    if (!pseudo("version", value) || !value.is("1.0"))
        return false;
    // An absent or malformed pair is passed over here alike; a malformed one then fails at the
    // "?>" test below, since m_p has not moved.
    if (pseudo("encoding", value) && !equalsNoCase(value, "utf-8"))
        return false;
    if (pseudo("standalone", value) && !value.is("yes") && !value.is("no"))
        return false;
    skipSpace();
    if (!startsWith(m_p, m_end, "?>"))
        return false;
    m_p += 2;
    return true;
}

// Meant for the bytes from the current position on, such as those left after Stopped. It checks
// encoding and allowed characters past ASCII, not markup, and leaves m_p in place.
bool QuickXml::restIsUtf8() const
{
    for (const char* p = m_p; p < m_end;)
        if (static_cast<unsigned char>(*p) < 0x80)
            ++p;
        else if (!utf8Char(p, m_end))
            return false;
    return true;
}

QuickXml::Outcome QuickXml::read(XmlHandler& handler)
{
    if (startsWith(m_p, m_end, "\xEF\xBB\xBF"))
        m_p += 3;
    // The space after the name tells the declaration from an instruction such as <?xml-stylesheet,
    // which is left to the loop.
    if (startsWith(m_p, m_end, "<?xml") && m_end - m_p > 5 && isSpace(m_p[5]) && !declaration())
        return Unsure;
    bool rootDone = false;
    for (;;) {
        // Outside the root only white space may stand between markup. Input that ends before a
        // root was seen, even an empty one, is Unsure.
        if (m_open.empty()) {
            skipSpace();
            if (m_p >= m_end)
                return rootDone ? Finished : Unsure;
            if (*m_p != '<')
                return Unsure;
        } else if (!text(handler)) {
            return Unsure;
        }
        // text() has stopped on a '<', or the test above found one; the byte after it decides the
        // branch.
        if (m_end - m_p < 2)
            return Unsure;
        bool ok;
        const char next = m_p[1];
        if (next == '/') {
            ok = endTag();
            // An end tag that empties the stack has closed the root.
            rootDone = m_open.empty();
            if (ok)
                handler.endElement();
        } else if (next == '!') {
            // CDATA needs an open element, and any other "<!", such as a document type, is
            // refused.
            if (startsWith(m_p, m_end, "<!--"))
                ok = comment();
            else
                ok = !m_open.empty() && startsWith(m_p, m_end, "<![CDATA[") && cdata(handler);
        } else if (next == '?') {
            ok = processingInstruction();
        } else {
            if (rootDone)
                return Unsure; // a second root
            bool stop = false;
            ok = startTag(handler, stop);
            // m_p is already past the tag that stopped the read; no endElement follows for it or
            // for its open ancestors.
            if (stop)
                return Stopped;
            // True at once for a root written as an empty element, such as <a/>.
            rootDone = ok && m_open.empty();
        }
        if (!ok)
            return Unsure;
    }
}

} // namespace sdk::vecimport
