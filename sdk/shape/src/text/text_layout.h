#pragma once

// Text to outlines in millimetres (private to the shape library).

#include "param/Geometry.h"
#include "shape/TextRecords.h"
#include "utils/Cancel.h"
#include "utils/SdkError.h"

#include <string>
#include <vector>

namespace sdk::detail {

// Where one laid-out character stands: the map from the outline the character has as a text of
// its own (left-aligned at the origin, horizontal, not monospaced, not on a path) to its place in
// the text's outline. Characters without outline (spaces) have none.
struct GlyphPlacement {
    char32_t ch = 0;
    Matrix2dConcept<double> toText;
};

// Lays `text` out with the three records and appends its paths to `out`: closed outlines (first
// point repeated) for outline fonts, open strokes for single-line fonts, dots (kind 2) for dotted
// texts. The first line's baseline lies on y = 0; x = 0 is the left end, the centre or the right
// end of the lines as the alignment says. A null font means the default font. Empty text gives
// no paths and 0; no usable font gives kErrNotLoaded. On an arc, `arcSpan` (when given) receives
// the angle in degrees that the widest line covers.
UTILS_MAY_CANCEL SdkError layoutText(const std::wstring& text, const TextParam& param, const TextContentParam& content,
                                     const PathTextParam& path, std::vector<PathF2d>& out,
                                     std::vector<GlyphPlacement>* placements = nullptr, double* arcSpan = nullptr);

// The font a text is drawn with (the record's, else the default font); null when there is none.
FontPtr effectiveFont(const TextParam& param);

} // namespace sdk::detail
