#include "import/svg_text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <map>
#include <tuple>
#include <utility>

namespace sdk::vecimport {

namespace {

// The family names of a CSS list, without quotes and blanks.
std::vector<std::string> familyList(const std::string& css)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i <= css.size()) {
        size_t end = i;
        char quote = 0;
        for (; end < css.size(); ++end) {
            const char c = css[end];
            if (quote)
                quote = c == quote ? 0 : quote;
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == ',')
                break;
        }
        std::string name = css.substr(i, end - i);
        const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
        while (!name.empty() && blank(name.front()))
            name.erase(0, 1);
        while (!name.empty() && blank(name.back()))
            name.pop_back();
        if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front())
            name = name.substr(1, name.size() - 2);
        if (!name.empty())
            out.push_back(name);
        i = end + 1;
    }
    return out;
}

FT_Library freeType()
{
    // Made once and kept: faces live as long as the process.
    static FT_Library library = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return library;
}

std::mutex& fontsMutex()
{
    static std::mutex m;
    return m;
}

} // namespace

struct TextFont::Face {
    FT_Face face = nullptr;
    ~Face()
    {
        if (face) {
            std::lock_guard<std::mutex> lock(fontsMutex());
            FT_Done_Face(face);
        }
    }
};

TextFont::TextFont(std::unique_ptr<Face> face, std::string family)
    : m_face(std::move(face))
    , m_family(std::move(family))
{
}

TextFont::~TextFont() = default;

std::shared_ptr<TextFont> TextFont::find(const std::string& families, int weight, bool italic, char32_t cover)
{
    std::lock_guard<std::mutex> lock(fontsMutex());
    static std::map<std::tuple<std::string, int, bool, char32_t>, std::shared_ptr<TextFont>> cache;
    // One font a face file, however it was asked for.
    static std::map<std::pair<std::string, int>, std::shared_ptr<TextFont>> faces;
    const auto key = std::make_tuple(families, weight, italic, cover);
    const auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    std::shared_ptr<TextFont> font;
    FcPattern* pattern = FcPatternCreate();
    std::vector<std::string> names = familyList(families);
    if (names.empty())
        names.emplace_back("sans-serif");
    for (const std::string& n : names)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(n.c_str()));
    // CSS weights onto fontconfig's scale.
    FcPatternAddInteger(pattern, FC_WEIGHT,
                        weight >= 600   ? FC_WEIGHT_BOLD
                        : weight <= 300 ? FC_WEIGHT_LIGHT
                                        : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (cover != 0) {
        FcCharSet* characters = FcCharSetCreate();
        FcCharSetAddChar(characters, FcChar32(cover));
        FcPatternAddCharSet(pattern, FC_CHARSET, characters);
        FcCharSetDestroy(characters);
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    int index = 0;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && freeType()) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetString(match, FC_FAMILY, 0, &family);
        const auto where = std::make_pair(std::string(reinterpret_cast<const char*>(file)), index);
        const auto known = faces.find(where);
        if (known != faces.end()) {
            font = known->second;
        } else {
            auto face = std::make_unique<Face>();
            if (FT_New_Face(freeType(), where.first.c_str(), index, &face->face) == 0 && FT_IS_SCALABLE(face->face))
                font.reset(new TextFont(std::move(face),
                                        family ? std::string(reinterpret_cast<const char*>(family)) : std::string()));
            faces[where] = font;
        }
    }
    if (match)
        FcPatternDestroy(match);
    cache[key] = font;
    return font;
}

namespace {

struct Decompose {
    GlyphOutline* out;
    double scale;
    bool open = false;
    PointF2d at(const FT_Vector* v) const { return PointF2d(double(v->x) * scale, double(v->y) * scale); }
    void close()
    {
        if (open)
            out->ops.push_back(GlyphOutline::Close);
        open = false;
    }
};

int moveTo(const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decompose*>(user);
    d->close();
    d->out->ops.push_back(GlyphOutline::Move);
    d->out->points.push_back(d->at(to));
    d->open = true;
    return 0;
}

int lineTo(const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decompose*>(user);
    d->out->ops.push_back(GlyphOutline::Line);
    d->out->points.push_back(d->at(to));
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decompose*>(user);
    d->out->ops.push_back(GlyphOutline::Quad);
    d->out->points.push_back(d->at(control));
    d->out->points.push_back(d->at(to));
    return 0;
}

int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decompose*>(user);
    d->out->ops.push_back(GlyphOutline::Cubic);
    d->out->points.push_back(d->at(c1));
    d->out->points.push_back(d->at(c2));
    d->out->points.push_back(d->at(to));
    return 0;
}

} // namespace

const GlyphOutline& TextFont::glyph(char32_t c)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_glyphs.find(c);
    if (it != m_glyphs.end())
        return it->second;
    GlyphOutline& g = m_glyphs[c];
    std::lock_guard<std::mutex> fonts(fontsMutex()); // FreeType's library is shared
    FT_Face face = m_face->face;
    const double scale = 1.0 / double(face->units_per_EM ? face->units_per_EM : 1000);
    const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(c));
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
        return g;
    g.advance = double(face->glyph->advance.x) * scale;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return g;
    FT_Outline_Funcs funcs {};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    Decompose d {&g, scale};
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &d);
    d.close();
    return g;
}

bool TextFont::hasGlyph(char32_t c)
{
    std::lock_guard<std::mutex> fonts(fontsMutex());
    return FT_Get_Char_Index(m_face->face, FT_ULong(c)) != 0;
}

double TextFont::kerning(char32_t left, char32_t right)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::lock_guard<std::mutex> fonts(fontsMutex());
    FT_Face face = m_face->face;
    if (!FT_HAS_KERNING(face))
        return 0.0;
    FT_Vector k {};
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, FT_ULong(left)), FT_Get_Char_Index(face, FT_ULong(right)),
                       FT_KERNING_UNSCALED, &k)
        != 0)
        return 0.0;
    return double(k.x) / double(face->units_per_EM ? face->units_per_EM : 1000);
}

} // namespace sdk::vecimport
