#pragma once

// Outline engines behind FontEntity (private to the shape library). Coordinates are in em units
// (1.0 = the font size), y up, the baseline at 0, the pen position at x = 0.

#include "param/Geometry.h"

#include <memory>
#include <string>
#include <vector>

namespace sdk::detail {

struct Glyph {
    // Closed contours for outline fonts (first point not repeated), open strokes for stroke fonts.
    std::vector<std::vector<PointF2d>> contours;
    double advance = 0.0;
    // Horizontal extent of the ink; equal to the advance cell when the glyph has no ink.
    double inkLeft = 0.0;
    double inkRight = 0.0;
    bool hasInk = false;
};

// One face. Thread-safe: calls are serialised inside; returned glyphs stay valid and unchanged for
// the life of the face.
class FontFace {
public:
    virtual ~FontFace() = default;

    // Single-line (stroke) faces give open strokes.
    virtual bool isStroke() const = 0;
    // Loads the face on first use; false when its outlines cannot be read.
    virtual bool valid() = 0;
    virtual bool hasGlyph(char32_t c) = 0;
    // The glyph of a character (the face's replacement glyph when it has none); null when invalid.
    virtual const Glyph* glyph(char32_t c) = 0;
    // Advance correction between two neighbours (em units, usually <= 0).
    virtual double kerning(char32_t left, char32_t right) = 0;
    virtual double ascent() = 0;
    virtual double descent() = 0;
};

// Face `index` of a TrueType/OpenType file or collection (0 for a single font).
std::shared_ptr<FontFace> makeTrueTypeFace(const std::string& file, int index);
std::shared_ptr<FontFace> makeHersheyFace(const std::string& file);

// One face of a font file, named by its "name" table.
struct FaceNames {
    int index = 0; // in the collection (fontconfig's index, FreeType's face index)
    std::string family;
    std::string style;
};

// Family and style names of every face of a TrueType/OpenType file or collection, in the file's
// order; faces whose names cannot be read are left out. Empty for a file that is not such a font.
std::vector<FaceNames> readFontFaces(const std::string& file);

} // namespace sdk::detail
