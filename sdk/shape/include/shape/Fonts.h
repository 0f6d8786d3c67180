#pragma once

// Fonts of texts: installed TrueType/OpenType fonts (outlines through Qt's raw fonts) and
// single-line (stroke) fonts in the Hershey ".jhf" format.

#include "utils/SdkError.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sdk::detail {
class FontFace;
}

// The kind of a font; stored in documents.
enum FontType : uint8_t {
    kFontTrueType = 0,
    kFontSingleLine = 1, // stroke fonts: open paths, no fill
    kFontBitmap = 2,
    kFontCustom = 3,
};

// One font face. Two fonts are the same font when name() and type() are equal.
class FontEntity {
public:
    FontType type() const { return m_type; }
    // family + "[" + style + "]"; lists show the part before the first "[".
    const std::string& name() const { return m_name; }
    std::string displayText() const { return m_name; }
    const std::string& family() const { return m_family; }
    const std::string& style() const { return m_style; }
    // The file the outlines come from (empty for a font without one).
    const std::string& filePath() const { return m_filePath; }
    // The face of that file the outlines are (a font collection holds several; fontconfig's
    // index, FreeType's face index).
    int faceIndex() const { return m_faceIndex; }
    // True when the font can draw the character (a substitute answers for the font it draws with).
    bool hasGlyph(char32_t c) const;
    // A font read from a document that is not installed: it keeps the stored name and type and
    // draws with the font FontMgr::resolveFont puts in its place.
    bool isSubstitute() const { return m_substitute; }

    bool sameFont(const FontEntity& other) const { return m_type == other.m_type && m_name == other.m_name; }

    // The outline engine (private to the shape library).
    const std::shared_ptr<sdk::detail::FontFace>& face() const { return m_face; }

private:
    friend class FontMgr;
    FontEntity() = default;

    FontType m_type = kFontTrueType;
    std::string m_name;
    std::string m_family;
    std::string m_style;
    std::string m_filePath;
    int m_faceIndex = 0;
    bool m_substitute = false;
    std::shared_ptr<sdk::detail::FontFace> m_face;
};

using FontPtr = std::shared_ptr<FontEntity>;

// The fonts of this computer. The lists are built on first use from the system font folders, the
// user's font folders and the program's font folder (<data folder>/fonts); rescan() reads them
// again. Thread-safe.
class FontMgr {
public:
    static std::shared_ptr<FontMgr> instance();

    // The fonts of one type, sorted by name; indexes are stable until the next rescan(). Types 2
    // and 3 have no fonts.
    std::vector<FontPtr> installedFontList(int type = kFontTrueType);

    // Liberation Sans, else the face fontconfig gives for a sans-serif text, else the first
    // installed font; null when no font is installed.
    FontPtr getDefaultFont();
    void setDefaultFont(FontPtr font);

    // A font by file name (case-insensitive, in the font folders), then by the names of common
    // Windows font files mapped to installed metric-compatible families ("arial.ttf" -> Liberation
    // Sans ...). Null and kErrNotFound when nothing fits; `flag` is unused.
    FontPtr loadFontByFileName(const std::string& file, int flag, SdkError& err);

    // The installed font of that name and type, or null.
    FontPtr findFont(const std::string& name, int type);
    // The installed font, or a substitute that keeps the name and type and draws with the outline
    // font matchFont() gives for its family and style (a single-line name: the first single-line
    // font); null only when no font at all is installed.
    FontPtr resolveFont(const std::string& name, int type);
    // The one lookup of an outline font by family, which every text that names a family goes
    // through (imported SVG text, substitutes of fonts a document names): the installed font of
    // the first family of the CSS font-family list `families` ("'Arial', sans-serif"; empty asks
    // for sans-serif) that is installed, nearest to the CSS weight and slant; else the installed
    // font fontconfig puts first for the list (aliases such as Arial for Liberation Sans, generic
    // families), else the default font. With `cover`, only a font that has that character (a
    // Chinese one for Chinese text) unless none has. Null only when no outline font is installed.
    FontPtr matchFont(const std::string& families, int weight, bool italic, char32_t cover = 0);
    // The bold face of the font's family, or null when the family has none.
    FontPtr boldVariant(const FontEntity& font);

    // The program's own font folder (default <QUORIX_DATA_DIR or the per-user data folder>/fonts).
    void setFontFolder(const std::string& folder);
    std::string fontFolder();
    // Reads the font folders again (after fonts were added).
    void rescan();

    FontMgr();

private:
    void ensureScanned();
    void scanLocked();
    FontPtr defaultLocked();
    FontPtr matchLocked(const std::vector<std::string>& names, int weight, bool italic, char32_t cover);

    std::recursive_mutex m_mutex;
    bool m_scanned = false;
    std::string m_fontFolder;
    std::vector<FontPtr> m_trueType;
    std::vector<FontPtr> m_singleLine;
    FontPtr m_default;
    bool m_defaultSet = false;
    std::vector<FontPtr> m_substitutes;
};
