#pragma once

// The outlines of SVG text: faces found through fontconfig by the family list, weight and slant
// the text asks for (the nearest installed face when the family is not installed), read with
// FreeType as they are in the font file.

#include "param/Geometry.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace sdk::vecimport {

// A glyph's outline in em units (1.0 the font size), y up, the pen at the origin.
struct GlyphOutline {
    enum Op : uint8_t { Move, Line, Quad, Cubic, Close };
    std::vector<Op> ops;
    std::vector<PointF2d> points; // one for Move and Line, two for Quad, three for Cubic
    double advance = 0.0;
};

class TextFont {
public:
    ~TextFont();
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;

    // The family of the face found.
    const std::string& family() const { return m_family; }
    // The glyph of a character (the face's missing-glyph outline when it has none). Thread-safe;
    // the outline stays valid for the life of the font.
    const GlyphOutline& glyph(char32_t c);
    // The advance correction between two neighbours, em units.
    double kerning(char32_t left, char32_t right);
    bool hasGlyph(char32_t c);

    // `families` is a CSS font-family list ("'Arial', sans-serif"); empty asks for the default
    // sans-serif face. With `cover`, the face found has that character (the nearest face that
    // does, a Chinese one for Chinese text). Null when no face can be read. Fonts are kept for
    // the life of the process.
    static std::shared_ptr<TextFont> find(const std::string& families, int weight, bool italic, char32_t cover = 0);

private:
    struct Face;
    TextFont(std::unique_ptr<Face> face, std::string family);

    std::unique_ptr<Face> m_face;
    std::string m_family;
    std::mutex m_mutex;
    std::unordered_map<char32_t, GlyphOutline> m_glyphs;
};

} // namespace sdk::vecimport
