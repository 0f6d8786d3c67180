/*
 * Builds the entries of the font list and finds characters a font cannot draw.
 */
#include "TextFontTools.h"

#include "canvas/dialogs/CFontComboBox.h"

namespace textfonts {

QString listName(const std::string& utf8Name)
{
    return CFontComboBox::familyText(utf8Name);
}

QVector<std::pair<QString, int>> listItems(const std::vector<FontPtr>& fonts)
{
    const QStringList texts = CFontComboBox::itemTexts(fonts);
    QVector<std::pair<QString, int>> items;
    items.reserve(texts.size());
    // The number stored is the index in fonts, not in items: texts "A", "", "C" give ("A", 0) and
    // ("C", 2).
    for (int i = 0; i < texts.size(); ++i)
        if (!texts[i].isEmpty())
            items.push_back({texts[i], i});
    return items;
}

bool lacksGlyph(const FontEntity& font, const std::wstring& text)
{
    const QVector<uint> codes = QString::fromStdWString(text).toUcs4();
    for (const uint code : codes) {
        if (code == '\r' || code == '\n')
            continue;
        if (!font.hasGlyph(char32_t(code)))
            return true;
    }
    // An empty text, or one of line breaks only, also ends here.
    return false;
}

} // namespace textfonts
