#pragma once

// A quick reader for the plain XML that drawing programs write: UTF-8, no document type, only the
// predefined entities, names in ASCII. Qt's reader turns the whole file into UTF-16 first and
// costs more than the rest of an SVG import together; this one reads the bytes where they lie.
//
// It checks well-formedness at least as strictly as Qt's reader, and gives up (Unsure) on anything
// outside the plain form or in doubt, so that the caller reads the file again with Qt's reader,
// whose verdict then stands: a file it finishes, Qt's reader would take the same way.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace sdk::vecimport {

// Bytes of the data or of a decoded value: [p, e).
struct Bytes {
    const char* p = nullptr;
    const char* e = nullptr;

    bool empty() const { return p == e; }
    size_t size() const { return size_t(e - p); }
    bool is(const char* word) const
    {
        // Byte by byte: most words asked about differ in their first byte.
        const char* q = p;
        for (; *word; ++word, ++q)
            if (q == e || *q != *word)
                return false;
        return q == e;
    }
    bool endsWith(char c) const { return p != e && e[-1] == c; }
};

// An element's attributes, looked up by qualified name. Values come as Qt's reader gives them
// (references expanded, white space characters as spaces), in bytes; empty when missing.
class AttributeSource {
public:
    virtual Bytes value(const char* qualifiedName) = 0;
    // The same for a reader to whom any character outside ASCII is one it does not look for:
    // such characters may come as any bytes not ASCII.
    virtual Bytes text(const char* qualifiedName) = 0;
    // The transform attribute, any white space at its ends left off.
    virtual Bytes transform() { return value("transform"); }
    // The value in UTF-8, whatever characters it holds (references expanded, white space
    // characters as spaces).
    virtual Bytes utf8(const char* qualifiedName) = 0;
    // The element's attributes and the qualified name of each, in no set order: a reader that
    // asks for many names that are mostly missing asks only for those the element has.
    virtual size_t count() = 0;
    virtual Bytes nameAt(size_t i) = 0;

protected:
    ~AttributeSource() = default;
};

// Names looked for among an element's attributes (at most 32), told apart by their first byte
// first: an element has one or two attributes, mostly none of those a reader asks about.
class NameSet {
public:
    template <size_t N>
    explicit NameSet(const char* const (&names)[N])
        : m_names(names)
    {
        static_assert(N <= 32, "a set tells 32 names apart");
        for (size_t i = 0; i < N; ++i)
            m_byFirst[static_cast<unsigned char>(names[i][0])] |= uint32_t(1) << i;
    }
    // Which of the names the element has: bit i for names[i].
    uint32_t present(AttributeSource& at) const
    {
        uint32_t found = 0;
        for (size_t k = 0, n = at.count(); k < n; ++k) {
            const Bytes name = at.nameAt(k);
            if (name.empty())
                continue;
            for (uint32_t maybe = m_byFirst[static_cast<unsigned char>(*name.p)]; maybe != 0; maybe &= maybe - 1) {
                const int i = __builtin_ctz(maybe);
                if (name.is(m_names[i]))
                    found |= uint32_t(1) << i;
            }
        }
        return found;
    }

private:
    const char* const* m_names;
    uint32_t m_byFirst[256] = {};
};

class XmlHandler {
public:
    // An element opens; false stops the reading.
    virtual bool startElement(Bytes localName, AttributeSource& at) = 0;
    virtual void endElement() = 0;
    // Character data (text and CDATA sections) in UTF-8, in pieces, while wantsText().
    virtual void characters(Bytes) { }
    virtual bool wantsText() const { return false; }

protected:
    ~XmlHandler() = default;
};

class QuickXml {
public:
    enum Outcome {
        Finished, // the whole document was read
        Stopped, // the handler stopped
        Unsure, // not the plain form: read it with Qt's reader
    };
    QuickXml(const char* data, size_t size)
        : m_p(data)
        , m_end(data + size)
    {
    }
    Outcome read(XmlHandler& handler);
    // After a stop: true when the bytes not read are plain UTF-8 (Qt's reader decodes the whole
    // document before it gives the first element, and refuses it whole for a bad sequence).
    bool restIsUtf8() const;

private:
    struct Attribute {
        Bytes name;
        Bytes prefix; // empty without one
        Bytes local;
        Bytes raw; // between the quotes
        Bytes uri; // of the prefix
        bool plain; // the raw bytes are the value (ASCII, no references, no white space to turn)
    };
    struct Declaration {
        Bytes prefix;
        Bytes uri;
        size_t depth;
    };
    class Attributes final : public AttributeSource {
    public:
        Bytes value(const char* qualifiedName) override { return find(qualifiedName, AsciiOnly); }
        Bytes text(const char* qualifiedName) override { return find(qualifiedName, AnyBytes); }
        Bytes utf8(const char* qualifiedName) override { return find(qualifiedName, Utf8); }
        size_t count() override { return list.size(); }
        Bytes nameAt(size_t i) override { return list[i].name; }
        void clear()
        {
            list.clear();
            m_used = 0;
        }
        bool unsure = false; // a value looked up was not ASCII
        std::vector<Attribute> list;

    private:
        // What becomes of characters outside ASCII: the reading is left to Qt's reader, they
        // come as any bytes not ASCII, or they come in UTF-8.
        enum Decoding { AsciiOnly, AnyBytes, Utf8 };
        Bytes find(const char* qualifiedName, Decoding decoding);

        std::deque<std::string> m_decoded; // kept for reuse, grown only
        size_t m_used = 0;
    };

    bool startTag(XmlHandler& handler, bool& stop);
    bool endTag();
    bool qualifiedName(Bytes& name, Bytes& prefix, Bytes& local);
    bool attributeValue(Attribute& a);
    bool text(XmlHandler& handler);
    bool comment();
    bool processingInstruction();
    bool cdata(XmlHandler& handler);
    // Characters XML allows up to `closing`; moves past it.
    bool charactersUntil(const char* closing);
    void skipSpace();
    bool declaration();
    bool resolve(Bytes prefix, Bytes& uri) const;

    const char* m_p;
    const char* const m_end;
    std::vector<Bytes> m_open; // the qualified names of the open elements
    std::vector<Declaration> m_declarations;
    Attributes m_attributes;
    std::string m_text; // character data decoded for the handler
};

} // namespace sdk::vecimport
