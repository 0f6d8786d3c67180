#include "shape/Fonts.h"

#include "font_face.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QSet>
#include <QStandardPaths>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

using namespace sdk::detail;

namespace {

// Metric-compatible stand-ins for the font files of Windows that documents and settings name:
// file, installed family (prefix), wanted style, and the Windows family fontconfig knows aliases for.
struct FileAlias {
    // Compared with the bare file name, without regard to case.
    const char* file;
    const char* family;
    bool bold;
    // Its substitute is tried only when no suitable installed face has a family starting with the
    // one above.
    const char* windowsFamily;
};

const FileAlias kFileAliases[] = {
    {"arial.ttf", "Liberation Sans", false, "Arial"},
    {"arialbd.ttf", "Liberation Sans", true, "Arial"},
    {"times.ttf", "Liberation Serif", false, "Times New Roman"},
    {"timesbd.ttf", "Liberation Serif", true, "Times New Roman"},
    {"cour.ttf", "Liberation Mono", false, "Courier New"},
    {"simsun.ttc", "Noto Sans CJK SC", false, "SimSun"},
    {"simhei.ttf", "Noto Sans CJK SC", true, "SimHei"},
};

bool isBoldStyle(const std::string& style)
{
    // "Black" and "Heavy" count as bold, and so does "SemiBold", which contains the word.
    const QString s = QString::fromStdString(style).toLower();
    return s.contains(QLatin1String("bold")) || s.contains(QLatin1String("black"))
           || s.contains(QLatin1String("heavy"));
}

bool isItalicStyle(const std::string& style)
{
    const QString s = QString::fromStdString(style).toLower();
    return s.contains(QLatin1String("italic")) || s.contains(QLatin1String("oblique"));
}

// Lower is more "regular": the face a family shows by default.
int regularRank(const std::string& style)
{
    // The place in this list is the rank, matched exactly and with case: "Regular" gives 0,
    // "Medium" 4. Other styles that are neither bold nor italic, such as "Light", give 10, "Bold"
    // or "Italic" alone 20, and "Bold Italic" 30.
    static const char* plain[] = {"Regular", "Book", "Normal", "Roman", "Medium"};
    for (int i = 0; i < 5; ++i)
        if (style == plain[i])
            return i;
    if (!isBoldStyle(style) && !isItalicStyle(style))
        return 10;
    return isBoldStyle(style) && isItalicStyle(style) ? 30 : 20;
}

// The CSS weight a style name stands for.
int styleWeight(const std::string& style)
{
    const QString s = QString::fromStdString(style).toLower().remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
    // The first entry found inside the name wins, so a longer word must stand before a shorter one
    // it contains. "Extra-Bold" is reduced to "extrabold" and gives 800; with "bold" placed
    // earlier it would give 700. A style with none of these words counts as 400.
    static const std::pair<const char*, int> kWeights[] = {
        {"thin", 100},      {"hairline", 100}, {"extralight", 200}, {"ultralight", 200}, {"semilight", 350},
        {"light", 300},     {"medium", 500},   {"semibold", 600},   {"demibold", 600},   {"extrabold", 800},
        {"ultrabold", 800}, {"black", 900},    {"heavy", 900},      {"bold", 700},       {"demi", 600},
    };
    for (const auto& w : kWeights)
        if (s.contains(QLatin1String(w.first)))
            return w.second;
    return 400;
}

// How far a style lies from the weight and slant asked for: a slant or a narrower or wider cut
// counts above any weight.
int styleDistance(const std::string& style, int weight, bool italic)
{
    const QString s = QString::fromStdString(style).toLower();
    const bool cut = s.contains(QLatin1String("condensed")) || s.contains(QLatin1String("narrow"))
                     || s.contains(QLatin1String("expanded")) || s.contains(QLatin1String("extended"));
    // The terms are scaled so that an earlier one outweighs the later ones: for weights from 100
    // to 900 the weight term is at most 8000, below the 10000 for a cut. With 700 upright asked
    // for, "Bold" scores 20 (its rank alone), "Regular" 3000 and "Bold Italic" 100030.
    return (isItalicStyle(style) != italic ? 100000 : 0) + (cut ? 10000 : 0)
           + std::abs(styleWeight(style) - weight) * 10 + regularRank(style);
}

// The family names of a CSS font-family list, without quotes and blanks.
std::vector<std::string> familyList(const std::string& css)
{
    std::vector<std::string> out;
    size_t i = 0;
    // After the last name i becomes size() + 1, which ends the loop. An empty list gives one empty
    // name, which is dropped, so the result is empty.
    while (i <= css.size()) {
        size_t end = i;
        char quote = 0;
        for (; end < css.size(); ++end) {
            const char c = css[end];
            // Inside quotes a comma belongs to the name, and only the same kind of quote closes
            // it. The list "Foo, Bar" , serif gives the two names Foo, Bar and serif.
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
        // The quotes can only be recognised at the ends once the blanks around them are gone, so
        // this follows the trimming.
        if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front())
            name = name.substr(1, name.size() - 2);
        if (!name.empty())
            out.push_back(name);
        i = end + 1;
    }
    return out;
}

// Whether the font draws the character; a font whose outlines cannot be read here (no GUI
// application) is taken at its word.
bool covers(const FontEntity& font, char32_t c)
{
    // 0 means that no particular character is asked for, so any font will do.
    return c == 0 || !font.face() || !font.face()->valid() || font.face()->hasGlyph(c);
}

// A face fontconfig orders: its file, its index in the file, and whether it has the character.
struct OrderedFace {
    QString file;
    int index;
    bool covers;
};

// The faces fontconfig orders for the family list, weight and slant (and character), best first.
std::vector<OrderedFace> fontconfigOrder(const std::vector<std::string>& names, int weight, bool italic, char32_t cover)
{
    std::vector<OrderedFace> out;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return out;
    for (const std::string& n : names)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(n.c_str()));
    // Without a name, the generic family gives fontconfig something to sort by.
    if (names.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    // CSS weights onto fontconfig's scale.
    FcPatternAddInteger(pattern, FC_WEIGHT,
                        weight >= 600   ? FC_WEIGHT_BOLD
                        : weight <= 300 ? FC_WEIGHT_LIGHT
                                        : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // The character only influences the sort and does not filter it, which is why each result's
    // own character set is tested below.
    if (cover != 0) {
        FcCharSet* characters = FcCharSetCreate();
        FcCharSetAddChar(characters, FcChar32(cover));
        FcPatternAddCharSet(pattern, FC_CHARSET, characters);
        // The pattern keeps its own reference, so this one can be released.
        FcCharSetDestroy(characters);
    }
    // Sorting expects a pattern that has been through both substitutions: this one applies the
    // configured rules, where the aliases of family names come in, and the next fills in the
    // properties still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcFalse turns trimming off: faces that add no new characters stay in the order and can still
    // be matched with an installed font.
    FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!set)
        return out;
    for (int i = 0; i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        // The low 16 bits are the face of the file; the high ones a variable font's named instance.
        int index = 0;
        if (FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index) != FcResultMatch)
            index = 0;
        // For example 0x20001 becomes face 1.
        index &= 0xffff;
        FcCharSet* characters = nullptr;
        const bool has = cover == 0
                         || (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &characters) == FcResultMatch
                             && FcCharSetHasChar(characters, FcChar32(cover)));
        // The file name points into the set, so it is copied into a QString before the set is
        // destroyed.
        out.push_back({QString::fromUtf8(reinterpret_cast<const char*>(file)), index, has});
    }
    FcFontSetDestroy(set);
    return out;
}

QStringList systemFontFolders()
{
    // Folders may be missing or overlap here; scanLocked passes over the missing ones and takes a
    // file reached twice only once.
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
    folders << QStringLiteral("/usr/share/fonts") << QStringLiteral("/usr/local/share/fonts")
            << QDir::homePath() + QStringLiteral("/.fonts") << QStringLiteral("/usr/share/hershey-fonts");
    return folders;
}

QString defaultFontFolder()
{
    // The environment variable replaces the platform's data folder when it is set and not empty;
    // "/fonts" is appended either way.
    const QByteArray over = qgetenv("QUORIX_DATA_DIR");
    const QString data = !over.isEmpty() ? QString::fromLocal8Bit(over)
                                         : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return data + QStringLiteral("/fonts");
}

// The family fontconfig puts in place of a family name (empty without a GUI application).
QString substituteFamily(const QString& family, QFont::StyleHint hint)
{
    if (!qGuiApp)
        return QString();
    QFont f(family);
    f.setStyleHint(hint);
    // QFontInfo reports the family really used, which is the asked-for one if it is installed and
    // the substitute if not.
    return QFontInfo(f).family();
}

} // namespace

bool FontEntity::hasGlyph(char32_t c) const
{
    return m_face && m_face->hasGlyph(c);
}

// Only the folder is set; no font is read until a lookup calls ensureScanned.
FontMgr::FontMgr()
    : m_fontFolder(defaultFontFolder().toStdString())
{
}

std::shared_ptr<FontMgr> FontMgr::instance()
{
    // Never destroyed: its faces hold raw fonts of the platform's font machinery, which is gone by
    // the time static objects are destroyed at exit (destroying them then crashes).
    static const auto* s_instance = new std::shared_ptr<FontMgr>(std::make_shared<FontMgr>());
    return *s_instance;
}

void FontMgr::setFontFolder(const std::string& folder)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (folder == m_fontFolder)
        return;
    m_fontFolder = folder;
    // Just marks the lists as stale; the next lookup scans. Setting the same folder again returns
    // above and costs no scan.
    m_scanned = false;
}

std::string FontMgr::fontFolder()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_fontFolder;
}

void FontMgr::rescan()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_scanned = false;
}

void FontMgr::ensureScanned()
{
    if (!m_scanned)
        scanLocked();
}

void FontMgr::scanLocked()
{
    // Set before the work, not after: findFont is called at the end of this method and itself
    // calls ensureScanned, which would start the scan again without end if the flag were still
    // false.
    m_scanned = true;
    // The new lists are built on the side and moved into place once they are complete and sorted.
    std::vector<FontPtr> trueType, singleLine;
    QSet<QString> seenFiles;
    std::vector<std::string> seenNames;
    QStringList folders = systemFontFolders();
    folders << QString::fromStdString(m_fontFolder);
    for (const QString& folder : folders) {
        if (!QFileInfo(folder).isDir())
            continue;
        QDirIterator it(folder, QDir::Files | QDir::Readable,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString path = it.next();
            // The canonical path makes a file reached through links or overlapping folders count
            // once. It is empty for a link that leads nowhere.
            const QString canonical = QFileInfo(path).canonicalFilePath();
            if (canonical.isEmpty() || seenFiles.contains(canonical))
                continue;
            seenFiles.insert(canonical);
            const QString suffix = QFileInfo(path).suffix().toLower();
            std::vector<std::shared_ptr<FontEntity>> fonts;
            if (suffix == QLatin1String("jhf")) {
                auto font = std::shared_ptr<FontEntity>(new FontEntity);
                font->m_filePath = path.toStdString();
                font->m_type = kFontSingleLine;
                // The family is taken from the file name: gothic.jhf becomes "gothic[Regular]".
                font->m_family = QFileInfo(path).completeBaseName().toStdString();
                font->m_style = "Regular";
                font->m_face = makeHersheyFace(font->m_filePath);
                fonts.push_back(std::move(font));
            } else if (suffix == QLatin1String("ttf") || suffix == QLatin1String("otf")
                       || suffix == QLatin1String("ttc") || suffix == QLatin1String("otc")) {
                // Every face of a collection, each under its own names.
                for (FaceNames& names : readFontFaces(path.toStdString())) {
                    auto font = std::shared_ptr<FontEntity>(new FontEntity);
                    font->m_filePath = path.toStdString();
                    font->m_faceIndex = names.index;
                    font->m_type = kFontTrueType;
                    font->m_family = std::move(names.family);
                    font->m_style = std::move(names.style);
                    font->m_face = makeTrueTypeFace(font->m_filePath, font->m_faceIndex);
                    fonts.push_back(std::move(font));
                }
            }
            for (auto& font : fonts) {
                font->m_name = font->m_family + "[" + font->m_style + "]";
                // Names are unique within each list only, so an outline font and a single-line
                // font may share one.
                auto& list = font->m_type == kFontTrueType ? trueType : singleLine;
                // The first file of a name wins (the user's and program's folders come after the
                // system's, so an installed copy is not shadowed by a stray duplicate).
                const bool duplicate = std::any_of(list.begin(), list.end(),
                                                   [&](const FontPtr& f) { return f->m_name == font->m_name; });
                if (!duplicate)
                    list.push_back(std::move(font));
            }
        }
    }
    // findFont does a binary search with this same order; the two comparisons must be changed
    // together.
    auto byName = [](const FontPtr& a, const FontPtr& b) { return a->m_name < b->m_name; };
    std::sort(trueType.begin(), trueType.end(), byName);
    std::sort(singleLine.begin(), singleLine.end(), byName);
    // The lists have to be in place before the default font is looked up in them below.
    m_trueType = std::move(trueType);
    m_singleLine = std::move(singleLine);
    // A default set by the caller survives a rescan when it is still installed.
    if (m_defaultSet && m_default) {
        FontPtr again = findFont(m_default->name(), m_default->type());
        m_default = again ? again : FontPtr();
        m_defaultSet = bool(again);
    } else {
        // A default that defaultLocked worked out by itself is forgotten, so the next request
        // chooses from the new lists.
        m_default.reset();
        m_defaultSet = false;
    }
}

std::vector<FontPtr> FontMgr::installedFontList(int type)
{
    // The list is returned by value, so the caller can walk it without the lock. An unknown type
    // gives an empty one.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    ensureScanned();
    if (type == kFontTrueType)
        return m_trueType;
    if (type == kFontSingleLine)
        return m_singleLine;
    return {};
}

FontPtr FontMgr::findFont(const std::string& name, int type)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    ensureScanned();
    const auto& list = type == kFontTrueType ? m_trueType : m_singleLine;
    // For any other type the list picked above is merely a placeholder and is not searched.
    if (type != kFontTrueType && type != kFontSingleLine)
        return nullptr;
    // The name must match in full, case included, as in "Liberation Sans[Bold]". lower_bound gives
    // the first name not below it, which may be a different one, hence the comparison afterwards.
    auto it = std::lower_bound(list.begin(), list.end(), name,
                               [](const FontPtr& f, const std::string& n) { return f->m_name < n; });
    return it != list.end() && (*it)->m_name == name ? *it : nullptr;
}

FontPtr FontMgr::defaultLocked()
{
    ensureScanned();
    // Either the caller's font or the result of an earlier call.
    if (m_default)
        return m_default;
    // Single-line fonts are not considered as a default here.
    if (m_trueType.empty())
        return nullptr;
    // Among the faces of a family the most regular one wins; on a tie the first by name stays,
    // because the comparison is strict.
    auto bestOfFamily = [this](const QString& family, bool prefix) -> FontPtr {
        FontPtr best;
        for (const FontPtr& f : m_trueType) {
            const QString fam = QString::fromStdString(f->m_family);
            const bool match
                = prefix ? fam.startsWith(family, Qt::CaseInsensitive) : fam.compare(family, Qt::CaseInsensitive) == 0;
            if (match && (!best || regularRank(f->m_style) < regularRank(best->m_style)))
                best = f;
        }
        return best;
    };
    FontPtr font = bestOfFamily(QStringLiteral("Liberation Sans"), false);
    if (!font) {
        const QString family = substituteFamily(QStringLiteral("sans-serif"), QFont::SansSerif);
        if (!family.isEmpty())
            font = bestOfFamily(family, false);
    }
    // The last resort is the first outline font by name. m_defaultSet stays false, which marks the
    // choice as one that a later scan may drop.
    m_default = font ? font : m_trueType.front();
    return m_default;
}

FontPtr FontMgr::getDefaultFont()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return defaultLocked();
}

void FontMgr::setDefaultFont(FontPtr font)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Done first because a scan still pending would run later and drop a font that is not among
    // the installed ones. Passing null hands the choice back to defaultLocked.
    ensureScanned();
    m_default = std::move(font);
    m_defaultSet = bool(m_default);
}

FontPtr FontMgr::loadFontByFileName(const std::string& file, int /*flag*/, SdkError& err)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    ensureScanned();
    // Only the file name counts; a folder in front of it is ignored.
    const QString wanted = QFileInfo(QString::fromStdString(file)).fileName();
    err = kErrSuccess;
    if (!wanted.isEmpty()) {
        // Outline fonts come before single-line ones, each in name order, so for a collection the
        // face whose name sorts first is returned.
        for (const auto* list : {&m_trueType, &m_singleLine})
            for (const FontPtr& f : *list)
                if (QFileInfo(QString::fromStdString(f->m_filePath)).fileName().compare(wanted, Qt::CaseInsensitive)
                    == 0)
                    return f;
        for (const FileAlias& alias : kFileAliases) {
            if (wanted.compare(QLatin1String(alias.file), Qt::CaseInsensitive) != 0)
                continue;
            // For arialbd.ttf this tries families starting with "Liberation Sans" and then the one
            // that stands in for Arial, in both cases wanting a bold face that is not italic.
            QStringList families {QString::fromLatin1(alias.family)};
            const QString viaFontconfig = substituteFamily(QString::fromLatin1(alias.windowsFamily), QFont::AnyStyle);
            if (!viaFontconfig.isEmpty())
                families << viaFontconfig;
            for (const QString& family : families) {
                FontPtr best;
                for (const FontPtr& f : m_trueType) {
                    if (!QString::fromStdString(f->m_family).startsWith(family, Qt::CaseInsensitive))
                        continue;
                    if (isItalicStyle(f->m_style) || isBoldStyle(f->m_style) != alias.bold)
                        continue;
                    if (!best || regularRank(f->m_style) < regularRank(best->m_style))
                        best = f;
                }
                if (best)
                    return best;
            }
        }
    }
    // Reached for an empty name, for a file without an alias, and when no face fits the alias.
    err = kErrNotFound;
    return nullptr;
}

FontPtr FontMgr::resolveFont(const std::string& name, int type)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (FontPtr f = findFont(name, type))
        return f;
    // Reusing the substitute means that repeated requests for one missing font share one object.
    for (const FontPtr& s : m_substitutes)
        if (s->m_name == name && int(s->m_type) == type)
            return s;
    // "Foo[Bold Italic]" has its bracket at 3 and 16 characters: the family is "Foo", and the 16 -
    // 3 - 2 = 11 characters after the bracket give "Bold Italic", hence weight 700 and a slant. A
    // name without a bracket is all family, with weight 400.
    const size_t bracket = name.find('[');
    const std::string family = name.substr(0, bracket);
    const std::string style
        = bracket == std::string::npos ? std::string() : name.substr(bracket + 1, name.size() - bracket - 2);
    // An outline font not installed draws as a text that names its family does (a family
    // fontconfig stands another in for draws with that one: Times New Roman with a serif).
    FontPtr drawWith = type == kFontSingleLine ? (m_singleLine.empty() ? defaultLocked() : m_singleLine.front())
                                               : matchLocked({family}, styleWeight(style), isItalicStyle(style), 0);
    if (!drawWith)
        return nullptr;
    // The substitute answers to the requested name, family and style, while file, index and face
    // are those of the font that really draws; m_substitute tells the two cases apart.
    auto sub = std::shared_ptr<FontEntity>(new FontEntity);
    sub->m_type = type >= 0 && type <= kFontCustom ? FontType(type) : kFontTrueType;
    sub->m_name = name;
    sub->m_family = family;
    sub->m_style = style;
    sub->m_substitute = true;
    sub->m_filePath = drawWith->m_filePath;
    sub->m_faceIndex = drawWith->m_faceIndex;
    sub->m_face = drawWith->m_face;
    m_substitutes.push_back(sub);
    return sub;
}

FontPtr FontMgr::boldVariant(const FontEntity& font)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    ensureScanned();
    // Null means that there is nothing bolder to offer: the font is not an outline font, is bold
    // already, or, further down, has no bold face of the same family and slant.
    if (font.type() != kFontTrueType || isBoldStyle(font.style()))
        return nullptr;
    const bool italic = isItalicStyle(font.style());
    FontPtr best;
    for (const FontPtr& f : m_trueType) {
        if (f->m_family != font.family() || !isBoldStyle(f->m_style) || isItalicStyle(f->m_style) != italic)
            continue;
        if (!best || f->m_style.size() < best->m_style.size()) // "Bold" before "ExtraBold" ...
            best = f;
    }
    return best;
}

FontPtr FontMgr::matchFont(const std::string& families, int weight, bool italic, char32_t cover)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The list is split here, since matchLocked takes plain names; resolveFont calls that
    // directly, so a comma in a font's name does not split it.
    return matchLocked(familyList(families), weight, italic, cover);
}

FontPtr FontMgr::matchLocked(const std::vector<std::string>& names, int weight, bool italic, char32_t cover)
{
    ensureScanned();
    // A family of the list installed, the nearest style first.
    for (const std::string& n : names) {
        const QString family = QString::fromStdString(n);
        FontPtr best;
        int bestDistance = INT_MAX;
        for (const FontPtr& f : m_trueType) {
            if (QString::fromStdString(f->m_family).compare(family, Qt::CaseInsensitive) != 0 || !covers(*f, cover))
                continue;
            // Only faces of this family that have the character are compared. On equal distances
            // the first by name stays.
            const int distance = styleDistance(f->m_style, weight, italic);
            if (distance < bestDistance) {
                best = f;
                bestDistance = distance;
            }
        }
        // The order of the list outranks the style: the first family with a usable face wins, even
        // if a later one has a closer weight.
        if (best)
            return best;
    }
    // Else fontconfig's order of the files, down to one of the installed fonts.
    const auto order = fontconfigOrder(names, weight, italic, cover);
    // Two passes: first only candidates with the character, then any, so a character that no
    // installed font draws still gets the best match by family and style. With cover 0 every
    // candidate passes the first time.
    for (const bool mustCover : {true, false})
        for (const auto& candidate : order) {
            if (mustCover && !candidate.covers)
                continue;
            const QString canonical = QFileInfo(candidate.file).canonicalFilePath();
            for (const FontPtr& f : m_trueType) {
                const QString file = QString::fromStdString(f->m_filePath);
                // The index must match as well as the file, since the faces of a collection share
                // one path. The canonical path helps where fontconfig names a link and the scan
                // met the file itself.
                if (f->m_faceIndex == candidate.index
                    && (file == candidate.file || (!canonical.isEmpty() && file == canonical)))
                    return f;
            }
        }
    // This font may lack the character. The result is null only if no default is set and no
    // outline font is installed.
    return defaultLocked();
}
