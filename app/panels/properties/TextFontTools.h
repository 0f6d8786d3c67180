#pragma once

// The font lists and the glyph check of the text page, apart from the page so that they can be
// measured and tested on their own.

#include "shape/Fonts.h"

#include <QString>
#include <QVector>

#include <string>
#include <utility>
#include <vector>

namespace textfonts {

// What a font list shows for a font name: the part before the first "[", trimmed.
QString listName(const std::string& utf8Name);

// One item per font with a non-empty list text (CFontComboBox::itemTexts: "DejaVu Sans Bold" where
// the family has several faces): (shown text, position in the list). A font
// without a name keeps its position, so the items after it still name their own fonts.
QVector<std::pair<QString, int>> listItems(const std::vector<FontPtr>& fonts);

// True when the font cannot draw some character of the text. Characters are taken whole (a
// character beyond the basic plane is one code point, not two halves); line breaks are not
// drawn and never count.
bool lacksGlyph(const FontEntity& font, const std::wstring& text);

} // namespace textfonts
