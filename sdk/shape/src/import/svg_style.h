#pragma once

// The SVG properties that decide what a drawing program's file draws and where: painting and
// visibility, the clip, the markers and the font of a text. Each comes from a presentation
// attribute, a rule of the document's style sheets or the style attribute, the later one winning.

#include "import/quick_xml.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sdk::vecimport {

// Strings the styles refer to (font families, ids) are kept once, by number; 0 is none.
class StringPool {
public:
    StringPool() { m_strings.emplace_back(); }
    uint32_t add(const std::string& s)
    {
        if (s.empty())
            return 0;
        const auto it = m_index.find(s);
        if (it != m_index.end())
            return it->second;
        m_strings.push_back(s);
        return m_index[s] = uint32_t(m_strings.size() - 1);
    }
    const std::string& at(uint32_t i) const { return m_strings[i]; }

private:
    std::vector<std::string> m_strings;
    std::unordered_map<std::string, uint32_t> m_index;
};

// The inherited properties, as computed for an element.
struct SvgStyle {
    bool fill = true; // black unless "none"
    bool stroke = false;
    bool visible = true;
    uint8_t anchor = 0; // text-anchor: start, middle, end
    bool preserveSpace = false; // xml:space="preserve" or white-space: pre and the like
    bool italic = false;
    int weight = 400;
    double strokeWidth = 1.0; // user units
    // The strength the fill and the stroke are painted at, 0 to 1 (fill-opacity, stroke-opacity).
    double fillOpacity = 1.0, strokeOpacity = 1.0;
    double fontSize = 16.0; // user units
    double lineHeight = 0.0; // times the font size; 0 for normal
    uint32_t family = 0; // the font-family list as written
    uint32_t markerStart = 0, markerMid = 0, markerEnd = 0; // ids
    uint32_t fillUrl = 0, strokeUrl = 0; // ids of url() paints (gradients, patterns)
};

// The properties that are not inherited.
struct SvgOwn {
    bool displayNone = false;
    uint32_t clip = 0; // id of the clipPath
    bool mask = false; // a mask applies
    uint32_t maskId = 0; // id of the mask, where it names one
    // A mask's: what of its paint shows what it is on (mask-type), or a value not read.
    enum MaskType : uint8_t { Luminance, Alpha, UnreadMaskType };
    MaskType maskType = Luminance;
    // The element's own opacity, 0 to 1 (its ancestors' multiply it).
    double opacity = 1.0;
    // The element gives fill-opacity or stroke-opacity a value of its own.
    bool setsFillOpacity = false, setsStrokeOpacity = false;
    bool filter = false;
    // A text laid out in a box (SVG 2): the shape it flows into (an id), or another form of it
    // that is not read; the width of its lines (inline-size); the room kept inside the shape.
    uint32_t shapeInside = 0;
    bool shapeInsideUnread = false;
    double inlineSize = 0.0; // user units; 0 for none
    double shapePadding = 0.0;
};

// "url(#id)" (blanks and quotes allowed) gives id; anything else gives an empty string.
std::string urlId(Bytes value);

// The rules of <style> sheets: simple selectors (type, .class, #id, *, and these joined), grouped
// by commas. Selectors with combinators, attributes or pseudo-classes, and at-rules, are left out.
class StyleSheet {
public:
    void parse(const std::string& css);
    bool empty() const { return m_rules.empty(); }
    // Every declaration of the rules the element matches, in cascade order (the last one wins).
    template <class F> void apply(Bytes name, Bytes id, Bytes classes, F&& declaration) const
    {
        for (const Rule& r : m_rules)
            if (matches(r, name, id, classes))
                for (const auto& d : r.declarations)
                    declaration(d.first, d.second);
    }
    // The ids the rules refer to through url(#id).
    std::vector<std::string> references() const;

private:
    struct Rule {
        std::string type, id;
        std::vector<std::string> classes;
        int specificity = 0;
        size_t order = 0;
        std::vector<std::pair<std::string, std::string>> declarations;
    };
    static bool matches(const Rule& r, Bytes name, Bytes id, Bytes classes);
    std::vector<Rule> m_rules;
};

// The text without blanks at its ends and without a trailing "!important".
Bytes trimValue(Bytes v);

// Calls f(name, value) for each "name: value" of a declaration list (both trimmed, "!important"
// left off); declarations without a colon are skipped. A ';' inside quotes or brackets stays.
template <class F> void forEachDeclaration(Bytes text, F&& f)
{
    const char* p = text.p;
    while (p < text.e) {
        const char* const start = p;
        const char* colon = nullptr;
        char quote = 0;
        int depth = 0;
        for (; p < text.e; ++p) {
            const char c = *p;
            if (quote) {
                quote = c == quote ? 0 : quote;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')') {
                depth -= depth > 0;
            } else if (c == ':' && !colon) {
                colon = p;
            } else if (c == ';' && depth == 0) {
                break;
            }
        }
        if (colon) {
            const Bytes name = trimValue(Bytes {start, colon});
            const Bytes value = trimValue(Bytes {colon + 1, p});
            if (!name.empty())
                f(name, value);
        }
        if (p < text.e)
            ++p; // the ';'
    }
}

// The declaration list split as forEachDeclaration does, into pairs.
void splitDeclarations(Bytes text, std::vector<std::pair<std::string, std::string>>& out);

// Applies one property to the style; `parent` gives what "em" and "%" font sizes are relative to.
void applyProperty(Bytes name, Bytes value, const SvgStyle& parent, SvgStyle& style, SvgOwn& own, StringPool& strings);

// A length with an optional unit in user units (px), "%" of `percentBase`; false when malformed.
bool parseSvgLength(Bytes text, double& out, double percentBase = 0.0);

// The presentation attributes the reader takes, in the order they are applied.
inline constexpr const char* kPresentationAttributes[]
    = {"display",     "visibility", "fill",        "stroke",    "stroke-width", "font-family",  "font-size",
       "font-weight", "font-style", "text-anchor", "clip-path", "marker-start", "marker-mid",   "marker-end",
       "white-space", "mask",       "filter",      "mask-type", "opacity",      "fill-opacity", "stroke-opacity"};
inline constexpr size_t kPresentationAttributeCount = sizeof kPresentationAttributes / sizeof *kPresentationAttributes;

} // namespace sdk::vecimport
