/*
 * Turns CSS text into the fields of SvgStyle (inherited) and SvgOwn (the element's own).
 * StyleSheet::parse cuts a sheet into one rule per usable selector and keeps them sorted from
 * weakest to strongest, so that a caller who hands the matching declarations to applyProperty in
 * that order gets the cascade by plain overwriting. applyProperty therefore keeps no record of
 * where a value came from: the last accepted call wins. Families and ids go into the shared
 * StringPool and are stored as numbers, with 0 for none.
 */
#include "import/svg_style.h"

#include "import/vector_builder.h"

#include <algorithm>
#include <cmath>

namespace sdk::vecimport {

namespace {

bool isBlankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

Bytes trim(Bytes v)
{
    while (v.p < v.e && isBlankByte(*v.p))
        ++v.p;
    while (v.e > v.p && isBlankByte(v.e[-1]))
        --v.e;
    return v;
}

// Bytes from 0x80 up belong to multi-byte UTF-8 characters, so names outside ASCII stay whole; the
// cast is needed because char may be signed.
bool isIdentByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
           || static_cast<unsigned char>(c) >= 0x80;
}

// A font size: a length, "em" or "%" of the parent's, or a keyword of the CSS table.
bool fontSize(Bytes v, double parent, double& out)
{
    static const struct {
        const char* word;
        double px;
    } keywords[] = {{"xx-small", 9}, {"x-small", 10}, {"small", 13},    {"medium", 16},
                    {"large", 18},   {"x-large", 24}, {"xx-large", 32}, {"xxx-large", 48}};
    for (const auto& k : keywords)
        if (v.is(k.word)) {
            out = k.px;
            return true;
        }
    if (v.is("larger") || v.is("smaller")) {
        // With a parent of 16, "larger" gives 19.2 and "smaller" about 13.33.
        out = parent * (v.is("larger") ? 1.2 : 1.0 / 1.2);
        return true;
    }
    double number = 0;
    // More than two characters are required so that a number can stand before the unit; "1.5em"
    // under a parent of 16 gives 24.
    if (v.size() > 2 && std::string(v.e - 2, v.e) == "em" && parseNumber(v.p, v.e - 2, number)) {
        out = number * parent;
        // The product can overflow even when the number itself was readable.
        return std::isfinite(out) && out >= 0;
    }
    // The parent's size is the base for percentages: "150%" of 16 gives 24.
    if (!parseSvgLength(v, out, parent))
        return false;
    // A rejected negative size may already be in out, so callers should pass a temporary and copy
    // it only on true.
    return out >= 0;
}

} // namespace

// Blanks are cut a second time once the mark is gone, so "red !important" ends as "red" and not
// "red ". The result points into the caller's text and is valid only as long as that text.
Bytes trimValue(Bytes v)
{
    v = trim(v);
    static const char important[] = "!important";
    const size_t n = sizeof important - 1;
    if (v.size() >= n && std::equal(v.e - n, v.e, important))
        v = trim(Bytes {v.p, v.e - n});
    return v;
}

// Peels the value from the outside in: the "url(" and ")", then one pair of equal quotes, then the
// '#', with blanks cut after each of the first two. So url( "#a" ) gives a.
std::string urlId(Bytes value)
{
    Bytes v = trim(value);
    if (v.size() < 5 || std::string(v.p, v.p + 4) != "url(" || v.e[-1] != ')')
        return std::string();
    v = trim(Bytes {v.p + 4, v.e - 1});
    // Two characters are the least for a pair; a lone quote would otherwise count as both its own
    // start and end.
    if (v.size() >= 2 && (*v.p == '"' || *v.p == '\'') && v.e[-1] == *v.p)
        v = trim(Bytes {v.p + 1, v.e - 1});
    if (v.size() < 2 || *v.p != '#')
        return std::string();
    return std::string(v.p + 1, v.e);
}

// Copies each piece into strings of its own, because the Bytes point into text that the pairs may
// outlive, as the rules built in parse do.
void splitDeclarations(Bytes text, std::vector<std::pair<std::string, std::string>>& out)
{
    forEachDeclaration(text, [&](Bytes name, Bytes value) {
        out.emplace_back(std::string(name.p, name.e), std::string(value.p, value.e));
    });
}

// Names not listed here change nothing. Numbers are mostly read into a local first, so that a
// malformed value leaves the earlier one standing; the exceptions reset their field to none.
void applyProperty(Bytes name, Bytes value, const SvgStyle& parent, SvgStyle& style, SvgOwn& own, StringPool& strings)
{
    if (value.is("inherit"))
        return; // the inherited ones are the parent's already; the others are not worth it
    // Only whether something is painted, and by which url, is kept, not the colour: "red" sets on
    // and leaves url at 0, since urlId gives an empty string and the pool numbers that 0.
    const auto paint = [&](bool& on, uint32_t& url) {
        on = !value.is("none");
        url = on ? strings.add(urlId(value)) : 0;
    };
    const auto marker = [&](uint32_t& id) { id = value.is("none") ? 0 : strings.add(urlId(value)); };
    // An opacity of any kind: a number or a percentage, clamped to 0 to 1; anything else leaves
    // it as it was (and is no value of the element's own).
    const auto opacity = [&](double& out) {
        const bool percent = value.endsWith('%');
        double v = 0;
        if (!parseNumber(value.p, value.e - (percent ? 1 : 0), v))
            return false;
        // "50%" gives 0.5, and "150%" is cut from 1.5 to 1.
        out = std::min(1.0, std::max(0.0, percent ? v / 100.0 : v));
        return true;
    };
    if (name.is("display")) {
        // Any value but "none" clears the flag, so a stronger declaration can show the element
        // again.
        own.displayNone = value.is("none");
    } else if (name.is("visibility")) {
        style.visible = value.is("visible") ? true : value.is("hidden") || value.is("collapse") ? false : style.visible;
    } else if (name.is("fill")) {
        paint(style.fill, style.fillUrl);
    } else if (name.is("stroke")) {
        paint(style.stroke, style.strokeUrl);
    } else if (name.is("stroke-width")) {
        double w = 0;
        if (parseSvgLength(value, w, 0.0) && w >= 0)
            style.strokeWidth = w;
    } else if (name.is("font-family")) {
        style.family = strings.add(std::string(value.p, value.e));
    } else if (name.is("font-size")) {
        // Relative sizes are taken from the parent and not from style, so declarations do not
        // compound: two of "2em" under a parent of 16 give 32, not 64.
        double size = 0;
        if (fontSize(value, parent.fontSize, size))
            style.fontSize = size;
    } else if (name.is("line-height")) {
        // A number or a percentage of the font size, or a length.
        double h = 0;
        // The order of the tests matters: a bare "1.5" is a factor, and must be caught before
        // parseSvgLength, where a unit is optional, takes it for 1.5 px.
        if (value.is("normal")) {
            style.lineHeight = 0;
        } else if (value.endsWith('%') && parseNumber(value.p, value.e - 1, h) && h > 0) {
            style.lineHeight = h / 100;
        } else if (parseNumber(value.p, value.e, h) && h > 0) {
            style.lineHeight = h;
        } else if (parseSvgLength(value, h, style.fontSize) && h > 0 && style.fontSize > 0) {
            // Stored as a factor of the font size set so far: 24px at a size of 16 gives 1.5. The
            // font size has to be applied before such a length.
            style.lineHeight = h / style.fontSize;
        }
    } else if (name.is("font-weight")) {
        // The relative words are mapped to fixed weights, whatever the parent's weight is.
        double w = 0;
        if (value.is("bold") || value.is("bolder"))
            style.weight = 700;
        else if (value.is("normal") || value.is("lighter"))
            style.weight = 400;
        else if (parseNumber(value.p, value.e, w) && w >= 1 && w <= 1000)
            style.weight = int(w);
    } else if (name.is("font-style")) {
        style.italic = value.is("italic") || value.is("oblique");
    } else if (name.is("text-anchor")) {
        style.anchor = value.is("middle") ? 1 : value.is("end") ? 2 : value.is("start") ? 0 : style.anchor;
    } else if (name.is("white-space")) {
        // Spaces kept as written (pre-line keeps line breaks only, which a text without lines
        // has no use for).
        if (value.is("pre") || value.is("pre-wrap") || value.is("break-spaces"))
            style.preserveSpace = true;
        else if (value.is("normal") || value.is("nowrap") || value.is("pre-line"))
            style.preserveSpace = false;
    } else if (name.is("shape-inside")) {
        // Three outcomes: "none" or "auto" clears both fields, url(#a) stores the id, and any
        // other form stores no id but sets shapeInsideUnread, so that the caller can tell it from
        // no shape at all.
        const std::string id = value.is("none") || value.is("auto") ? std::string() : urlId(value);
        own.shapeInside = id.empty() ? 0 : strings.add(id);
        own.shapeInsideUnread = id.empty() && !value.is("none") && !value.is("auto");
    } else if (name.is("inline-size")) {
        double w = 0;
        // Unlike stroke-width, a value that is malformed or not positive resets the field to none
        // instead of keeping the earlier one.
        own.inlineSize = parseSvgLength(value, w, 0.0) && w > 0 ? w : 0.0;
    } else if (name.is("shape-padding")) {
        double padding = 0;
        own.shapePadding = parseSvgLength(value, padding, 0.0) && padding > 0 ? padding : 0.0;
    } else if (name.is("mask")) {
        // A mask whose value names no id still counts as a mask: mask is true while maskId is 0.
        own.mask = !value.is("none");
        own.maskId = own.mask ? strings.add(urlId(value)) : 0;
    } else if (name.is("mask-type")) {
        own.maskType = value.is("alpha")       ? SvgOwn::Alpha
                       : value.is("luminance") ? SvgOwn::Luminance
                                               : SvgOwn::UnreadMaskType;
    } else if (name.is("opacity")) {
        opacity(own.opacity);
    } else if (name.is("fill-opacity")) {
        // The call has to stand first: with the flag on the left, || would skip it once the flag
        // is set, and later declarations would no longer reach the style.
        own.setsFillOpacity = opacity(style.fillOpacity) || own.setsFillOpacity;
    } else if (name.is("stroke-opacity")) {
        own.setsStrokeOpacity = opacity(style.strokeOpacity) || own.setsStrokeOpacity;
    } else if (name.is("filter")) {
        own.filter = !value.is("none");
    } else if (name.is("clip-path")) {
        own.clip = value.is("none") ? 0 : strings.add(urlId(value));
    } else if (name.is("marker-start")) {
        marker(style.markerStart);
    } else if (name.is("marker-mid")) {
        marker(style.markerMid);
    } else if (name.is("marker-end")) {
        marker(style.markerEnd);
    } else if (name.is("marker")) {
        // Sets all three markers, so one given on its own must come later to differ.
        marker(style.markerStart);
        style.markerMid = style.markerEnd = style.markerStart;
    }
}

// Can be called once per sheet: new rules are added to the earlier ones and the whole list is
// sorted again.
void StyleSheet::parse(const std::string& input)
{
    // Comments out first; a comment left open ends the sheet.
    std::string css;
    css.reserve(input.size());
    for (size_t i = 0; i < input.size();) {
        if (input.compare(i, 2, "/*") == 0) {
            const size_t end = input.find("*/", i + 2);
            if (end == std::string::npos)
                break;
            i = end + 2;
            css += ' ';
        } else {
            css += input[i++];
        }
    }
    // Skips a block from its '{' to the matching '}'.
    const auto skipBlock = [&](size_t i) {
        // Counts nested braces, so the rules inside an @media block are skipped with it; a block
        // left open runs to the end of the sheet.
        int depth = 0;
        for (; i < css.size(); ++i) {
            if (css[i] == '{')
                ++depth;
            else if (css[i] == '}' && --depth == 0)
                return i + 1;
        }
        return css.size();
    };
    // Continues the numbering of earlier sheets. Each kept rule takes one number, so the count of
    // rules is the next free one.
    size_t order = m_rules.size();
    size_t i = 0;
    while (i < css.size()) {
        const size_t open = css.find_first_of("{;@", i);
        if (open == std::string::npos)
            break;
        if (css[open] == '@') {
            // An at-rule: up to its ';' or over its block.
            const size_t stop = css.find_first_of(";{", open);
            if (stop == std::string::npos)
                break;
            i = css[stop] == ';' ? stop + 1 : skipBlock(stop);
            continue;
        }
        if (css[open] == ';') {
            i = open + 1; // stray
            continue;
        }
        const size_t close = css.find('}', open);
        // A last block without its '}' is read up to the end of the sheet.
        const size_t end = close == std::string::npos ? css.size() : close;
        std::vector<std::pair<std::string, std::string>> declarations;
        splitDeclarations(Bytes {css.data() + open + 1, css.data() + end}, declarations);
        const Bytes selectors {css.data() + i, css.data() + open};
        // With <= a trailing comma yields one more, empty piece, which is rejected below. p may
        // end one past selectors.e, which is still inside css because the '{' stands there.
        for (const char* p = selectors.p; p <= selectors.e;) {
            const char* q = p;
            while (q < selectors.e && *q != ',')
                ++q;
            const Bytes one = trim(Bytes {p, q});
            p = q + 1;
            Rule rule;
            bool usable = !one.empty();
            for (const char* s = one.p; usable && s < one.e;) {
                const char kind = *s;
                // Adds no condition and no specificity; a selector of "*" alone leaves the rule
                // empty, and that matches every element.
                if (kind == '*') {
                    ++s;
                    continue;
                }
                const bool prefixed = kind == '.' || kind == '#';
                const char* const word = prefixed ? s + 1 : s;
                const char* w = word;
                while (w < one.e && isIdentByte(*w))
                    ++w;
                if (w == word) {
                    usable = false; // a combinator, an attribute or a pseudo-class
                    break;
                }
                const std::string text(word, w);
                if (kind == '.') {
                    rule.classes.push_back(text);
                    // The weights are 1 for a type, 100 for a class and 10000 for an id: "g.a"
                    // gets 101 and "#b.a" 10100.
                    rule.specificity += 100;
                } else if (kind == '#') {
                    // An element has one id, so two different ones can never match; the same id
                    // twice is kept.
                    if (!rule.id.empty() && rule.id != text)
                        usable = false;
                    rule.id = text;
                    rule.specificity += 10000;
                } else {
                    if (!rule.type.empty())
                        usable = false;
                    rule.type = text;
                    rule.specificity += 1;
                }
                s = w;
            }
            if (!usable)
                continue;
            rule.order = order++;
            // Each selector of a group gets its own copy, since "g, #a" needs two rules of
            // different specificity.
            rule.declarations = declarations;
            m_rules.push_back(std::move(rule));
        }
        i = close == std::string::npos ? css.size() : close + 1;
    }
    // Weakest first, as apply passes declarations on in list order and the last one wins; equal
    // specificity falls back to the order in the sheets.
    std::stable_sort(m_rules.begin(), m_rules.end(), [](const Rule& a, const Rule& b) {
        return a.specificity != b.specificity ? a.specificity < b.specificity : a.order < b.order;
    });
}

// An empty type or id in the rule sets no condition, while every class listed must be present.
bool StyleSheet::matches(const Rule& r, Bytes name, Bytes id, Bytes classes)
{
    if (!r.type.empty() && !name.is(r.type.c_str()))
        return false;
    if (!r.id.empty() && !id.is(r.id.c_str()))
        return false;
    for (const std::string& c : r.classes) {
        bool found = false;
        for (const char* p = classes.p; p < classes.e && !found;) {
            while (p < classes.e && isBlankByte(*p))
                ++p;
            const char* q = p;
            while (q < classes.e && !isBlankByte(*q))
                ++q;
            // Whole words are compared, so "ab" does not satisfy ".a". Trailing blanks give an
            // empty word here, which matches nothing because parse stores no empty class.
            found = Bytes {p, q}.is(c.c_str());
            p = q;
        }
        if (!found)
            return false;
    }
    return true;
}

// Looks at the declarations of all rules, whether or not an element matches them, and an id used
// twice appears twice.
std::vector<std::string> StyleSheet::references() const
{
    std::vector<std::string> ids;
    for (const Rule& r : m_rules)
        for (const auto& d : r.declarations) {
            const std::string id = urlId(Bytes {d.second.data(), d.second.data() + d.second.size()});
            if (!id.empty())
                ids.push_back(id);
        }
    return ids;
}

} // namespace sdk::vecimport
