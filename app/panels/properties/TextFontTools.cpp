#include "TextFontTools.h"

namespace textfonts {

QString listName(const std::string& utf8Name)
{
    const std::string::size_type bracket = utf8Name.find('[');
    const std::string head = bracket == std::string::npos ? utf8Name : utf8Name.substr(0, bracket);
    return QString::fromStdString(head).trimmed();
}

QVector<std::pair<QString, int>> listItems(const std::vector<FontPtr>& fonts)
{
    QVector<std::pair<QString, int>> items;
    items.reserve(int(fonts.size()));
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (!fonts[i])
            continue;
        const QString name = listName(fonts[i]->name());
        if (!name.isEmpty())
            items.push_back({name, int(i)});
    }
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
    return false;
}

} // namespace textfonts
