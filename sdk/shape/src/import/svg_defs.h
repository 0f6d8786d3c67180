#pragma once

// What the elements of an SVG document refer to: the style sheets and the elements used (by use,
// clip-path, mask and the markers), each kept with its subtree, gathered by passes before the
// drawing.

#include "import/quick_xml.h"
#include "import/svg_style.h"

#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace sdk::vecimport {

// The attributes kept of an element that others refer to: those the drawing reads.
inline const char* const kKeptAttributes[] = {"id",
                                              "class",
                                              "style",
                                              "d",
                                              "x",
                                              "y",
                                              "width",
                                              "height",
                                              "rx",
                                              "ry",
                                              "cx",
                                              "cy",
                                              "r",
                                              "x1",
                                              "y1",
                                              "x2",
                                              "y2",
                                              "points",
                                              "href",
                                              "xlink:href",
                                              "viewBox",
                                              "preserveAspectRatio",
                                              "clipPathUnits",
                                              "maskUnits",
                                              "maskContentUnits",
                                              "markerWidth",
                                              "markerHeight",
                                              "markerUnits",
                                              "refX",
                                              "refY",
                                              "orient",
                                              "dx",
                                              "dy",
                                              "xml:space",
                                              "data-luminance"};

inline Bytes bytesOf(const std::string& s)
{
    return Bytes {s.data(), s.data() + s.size()};
}

// An element kept, with its subtree, for the elements that use it (use, clip-path, markers). A
// node without a name is character data.
class Node final : public AttributeSource {
public:
    std::string name;
    std::string characters;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::unique_ptr<Node>> children;

    Bytes value(const char* qualifiedName) override { return find(qualifiedName); }
    Bytes text(const char* qualifiedName) override { return find(qualifiedName); }
    Bytes utf8(const char* qualifiedName) override { return find(qualifiedName); }
    size_t count() override { return attributes.size(); }
    Bytes nameAt(size_t i) override { return bytesOf(attributes[i].first); }

    ~Node()
    {
        // Deep trees go without a deep recursion.
        std::vector<std::unique_ptr<Node>> pending;
        const auto take = [&](std::vector<std::unique_ptr<Node>>& from) {
            for (auto& c : from)
                if (c && !c->children.empty())
                    pending.push_back(std::move(c));
        };
        take(children);
        while (!pending.empty()) {
            // Its children are taken before it goes, so its own destruction goes no deeper.
            std::unique_ptr<Node> n = std::move(pending.back());
            pending.pop_back();
            take(n->children);
        }
    }

private:
    Bytes find(const char* qualifiedName) const
    {
        // The first byte first: most names asked for are not there.
        for (const auto& a : attributes)
            if (a.first[0] == qualifiedName[0] && a.first == qualifiedName)
                return Bytes {a.second.data(), a.second.data() + a.second.size()};
        return Bytes();
    }
};

// The document's style sheets and the elements others refer to.
struct SvgDefs {
    std::vector<std::unique_ptr<Node>> roots;
    std::unordered_map<std::string, const Node*> byId;
    StyleSheet sheet;
    std::unordered_set<std::string> patterns; // ids of the pattern elements

    const Node* find(const std::string& id) const
    {
        const auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    }
};

// The first pass over a document that refers to elements or has style sheets: the sheets' text
// and every id referred to.
class Prescan final : public XmlHandler {
public:
    std::unordered_set<std::string> ids;
    std::unordered_set<std::string> patterns; // which are not drawn: a paint of one is told
    std::string css;

    bool startElement(Bytes name, AttributeSource& at) override
    {
        ++m_depth;
        if (name.is("pattern")) {
            const Bytes id = at.utf8("id");
            if (!id.empty())
                patterns.emplace(id.p, id.e);
        }
        if (name.is("style") && m_style == 0) {
            const Bytes type = at.utf8("type");
            if (type.empty() || type.is("text/css"))
                m_style = m_depth;
        }
        // Only what the element has is looked up.
        static constexpr const char* kReferring[]
            = {"href", "xlink:href", "clip-path", "marker-start", "marker-mid", "marker-end", "style", "mask"};
        static const NameSet referringNames(kReferring);
        const uint32_t present = referringNames.present(at);
        for (size_t i = 0; i < 2; ++i) {
            const Bytes h = present >> i & 1 ? at.utf8(kReferring[i]) : Bytes();
            // Inserted (not emplaced): an id already known makes no node to drop again, as every
            // use of a glyph would.
            if (h.size() > 1 && *h.p == '#')
                ids.insert(std::string(h.p + 1, h.e));
        }
        for (size_t i = 2; i < 8; ++i)
            if (present >> i & 1)
                scan(at.utf8(kReferring[i]));
        return true;
    }
    void endElement() override
    {
        if (m_depth == m_style)
            m_style = 0;
        --m_depth;
    }
    void characters(Bytes text) override { css.append(text.p, text.e); }
    bool wantsText() const override { return m_style > 0; }

    // Every url(#id) of a value.
    void scan(Bytes v)
    {
        // A missing value is two null pointers: measure by length, never by an offset from null.
        if (v.size() <= 4)
            return;
        for (const char* p = v.p; v.e - p > 4; ++p) {
            if (std::memcmp(p, "url(", 4) != 0)
                continue;
            const char* q = p;
            while (q < v.e && *q != ')')
                ++q;
            if (q == v.e)
                return;
            const std::string id = urlId(Bytes {p, q + 1});
            if (!id.empty())
                ids.insert(id);
            p = q;
        }
    }

private:
    size_t m_depth = 0;
    size_t m_style = 0; // depth of the style sheet being read
};

// The second pass: keeps every element referred to, with its subtree.
class Recorder final : public XmlHandler {
public:
    Recorder(const std::unordered_set<std::string>& ids, SvgDefs& defs)
        : m_ids(ids)
        , m_defs(defs)
    {
    }

    bool startElement(Bytes name, AttributeSource& at) override
    {
        // Every element referred to is kept and closed: the rest of the document (read whole by
        // the first pass already) adds nothing. A converted PDF page writes its glyphs first.
        if (complete())
            return false;
        const Bytes id = at.utf8("id");
        const bool wanted = !id.empty() && m_ids.count(std::string(id.p, id.e)) > 0;
        Node* parent = m_open.empty() ? nullptr : m_open.back();
        // Subtrees deeper than any drawing goes are cut (and their depth never costs a deep
        // recursion); a file of elements a hundred thousand deep is no drawing.
        if ((!parent && !wanted) || m_open.size() >= kMostDepth) {
            m_open.push_back(nullptr);
            return true;
        }
        auto node = std::make_unique<Node>();
        node->name.assign(name.p, name.e);
        const auto keep = [&](const char* key, Bytes v) {
            if (!v.empty())
                node->attributes.emplace_back(key, std::string(v.p, v.e));
        };
        for (const char* key : kKeptAttributes)
            keep(key, at.utf8(key));
        for (size_t i = 0; i < kPresentationAttributeCount; ++i)
            keep(kPresentationAttributes[i], at.utf8(kPresentationAttributes[i]));
        keep("transform", at.transform());
        Node* const raw = node.get();
        if (wanted)
            m_defs.byId.emplace(std::string(id.p, id.e), raw); // the first of an id holds
        ++m_kept;
        if (parent)
            parent->children.push_back(std::move(node));
        else
            m_defs.roots.push_back(std::move(node));
        m_open.push_back(raw);
        return true;
    }
    void endElement() override
    {
        if (m_open.empty())
            return;
        m_kept -= m_open.back() != nullptr;
        m_open.pop_back();
    }
    void characters(Bytes text) override
    {
        Node* parent = m_open.back();
        if (!parent->children.empty() && parent->children.back()->name.empty()) {
            parent->children.back()->characters.append(text.p, text.e);
            return;
        }
        auto node = std::make_unique<Node>();
        node->characters.assign(text.p, text.e);
        parent->children.push_back(std::move(node));
    }
    bool wantsText() const override { return !m_open.empty() && m_open.back(); }
    // Every id referred to has its element, and no kept element is open: the reading may stop.
    bool complete() const { return m_kept == 0 && m_defs.byId.size() == m_ids.size(); }

    static constexpr size_t kMostDepth = 256;

private:
    const std::unordered_set<std::string>& m_ids;
    SvgDefs& m_defs;
    std::vector<Node*> m_open; // null where nothing is kept
    size_t m_kept = 0; // the open elements kept
};

} // namespace sdk::vecimport
