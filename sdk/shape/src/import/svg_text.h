#pragma once

// The outlines of SVG text: the font FontMgr::matchFont gives for the family list, weight and slant
// the text asks for (the one every text of the program takes), read with FreeType as they are in
// its file.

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

    // The family of the face found, and its file.
    const std::string& family() const { return m_family; }
    const std::string& file() const { return m_file; }
    // The glyph of a character (the face's missing-glyph outline when it has none). Thread-safe;
    // the outline stays valid for the life of the font.
    const GlyphOutline& glyph(char32_t c);
    // The face's ascent and descent (both positive below and above the baseline), em units.
    double ascent() const;
    double descent() const;
    // The advance correction between two neighbours, em units.
    double kerning(char32_t left, char32_t right);
    bool hasGlyph(char32_t c);

    // The font FontMgr::matchFont gives for a CSS font-family list ("'Arial', sans-serif"; empty
    // asks for sans-serif), weight, slant and character. Null when no face can be read. Fonts are
    // kept for the life of the process.
    static std::shared_ptr<TextFont> find(const std::string& families, int weight, bool italic, char32_t cover = 0);

private:
    struct Face;
    TextFont(std::unique_ptr<Face> face, std::string family, std::string file);

    std::unique_ptr<Face> m_face;
    std::string m_family;
    std::string m_file;
    std::mutex m_mutex;
    std::unordered_map<char32_t, GlyphOutline> m_glyphs;
};

} // namespace sdk::vecimport
