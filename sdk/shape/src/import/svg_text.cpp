/*
 * Finds the font file for a family list and hands out its glyph outlines and metrics as fractions
 * of the em, read through FreeType. TextFont::find keeps one TextFont per file and face index for
 * the whole process, and each TextFont keeps the glyphs it has read. The map of faces and the
 * calls that load or look up glyphs are guarded by fontsMutex(), the glyph cache by the font's own
 * m_mutex; where both are needed, m_mutex is taken first.
 */
#include "import/svg_text.h"

#include "shape/Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <map>
#include <utility>

namespace sdk::vecimport {

namespace {

// Null when FreeType could not start; find then returns no font.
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

// Owns one FreeType face. The destructor locks fontsMutex(), which is not recursive, so a Face
// must not be destroyed by a thread that already holds it.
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

TextFont::TextFont(std::unique_ptr<Face> face, std::string family, std::string file)
    : m_face(std::move(face))
    , m_family(std::move(family))
    , m_file(std::move(file))
{
}

// Defined here because the unique_ptr needs the complete Face to delete it.
TextFont::~TextFont() = default;

std::shared_ptr<TextFont> TextFont::find(const std::string& families, int weight, bool italic, char32_t cover)
{
    // The font is the one every text of the program takes for the family; its file gives the
    // outlines here.
    const FontPtr entity = FontMgr::instance()->matchFont(families, weight, italic, cover);
    std::lock_guard<std::mutex> lock(fontsMutex());
    // One font a face (of a file, or of a collection), however it was asked for.
    static std::map<std::pair<std::string, int>, std::shared_ptr<TextFont>> faces;
    if (!entity || entity->filePath().empty() || !freeType())
        return nullptr;
    const std::string& file = entity->filePath();
    const auto key = std::make_pair(file, entity->faceIndex());
    const auto known = faces.find(key);
    if (known != faces.end())
        return known->second;
    std::shared_ptr<TextFont> font;
    FT_Face raw = nullptr;
    if (FT_New_Face(freeType(), file.c_str(), FT_Long(entity->faceIndex()), &raw) == 0) {
        // A font of bitmaps only has no outlines to give.
        if (FT_IS_SCALABLE(raw)) {
            auto face = std::make_unique<Face>();
            face->face = raw;
            font.reset(new TextFont(std::move(face), entity->family(), file));
        } else {
            FT_Done_Face(raw); // under the lock already: not through Face
        }
    }
    // Failures are stored as null too, so a file that cannot be used is not opened again at each
    // request.
    faces[key] = font;
    return font;
}

namespace {

// The state handed through FreeType's callbacks. FreeType does not report the end of a contour, so
// open remembers that one is pending, and it is closed by the next move or by the final close() in
// glyph.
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

// Points lie in one flat list beside the ops: one for Move and Line, two for Quad, three for
// Cubic, none for Close. Whoever reads them has to step through both lists together.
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
    // Held before fontsMutex(), as in kerning; taking the two in opposite orders could deadlock.
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_glyphs.find(c);
    if (it != m_glyphs.end())
        return it->second;
    // The entry exists before loading starts, so a glyph that fails to load stays cached as an
    // empty outline and is not tried again.
    GlyphOutline& g = m_glyphs[c];
    std::lock_guard<std::mutex> fonts(fontsMutex()); // FreeType's library is shared
    FT_Face face = m_face->face;
    // With 2048 units per em, a coordinate of 1024 becomes 0.5; the fallback of 1000 avoids a
    // division by zero.
    const double scale = 1.0 / double(face->units_per_EM ? face->units_per_EM : 1000);
    // A character the font lacks gives index 0, the font's missing-glyph shape; hasGlyph tells the
    // two cases apart.
    const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(c));
    // Unscaled loading returns font units, so no pixel size has to be set on the face.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
        return g;
    // Set before the format test, so a glyph without an outline still moves the text on.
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

double TextFont::ascent() const
{
    const FT_Face face = m_face->face;
    return double(face->ascender) / double(face->units_per_EM ? face->units_per_EM : 1000);
}

// FreeType's descender is normally negative, below the baseline; the sign is turned, so -500 of
// 2000 units gives 0.25.
double TextFont::descent() const
{
    const FT_Face face = m_face->face;
    return -double(face->descender) / double(face->units_per_EM ? face->units_per_EM : 1000);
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
    // A negative value draws the pair together: -100 of 1000 units gives -0.1 em.
    return double(k.x) / double(face->units_per_EM ? face->units_per_EM : 1000);
}

} // namespace sdk::vecimport
