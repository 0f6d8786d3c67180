// TrueType/OpenType faces through QRawFont, and the "name" table reader used to list font files
// without loading their outlines.

#include "font_face.h"
#include "utils/SafeFile.h"

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPolygonF>
#include <QRawFont>
#include <QString>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace sdk::detail {

namespace {

// Outlines are read at this em size and scaled to 1.0; Qt flattens curves to half a unit, i.e.
// 1/2000 of the font size.
constexpr double kEmUnits = 1000.0;

// The caller checks that both bytes exist. The uint8_t casts stop a negative char from spreading
// its sign bits, so bytes 0x01 0xF4 give 500.
uint16_t be16(const QByteArray& d, qint64 at)
{
    return uint16_t((uint8_t(d[int(at)]) << 8) | uint8_t(d[int(at + 1)]));
}

uint32_t be32(const QByteArray& d, qint64 at)
{
    return (uint32_t(be16(d, at)) << 16) | be16(d, at + 2);
}

void appendBe32(QByteArray& out, uint32_t v)
{
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

// Face `index` of a font file as a font file of its own: a raw font reads only the first face of
// a collection. A collection's face is its table directory with the tables it names (shared
// ones too) copied after it; empty when the file does not hold that face.
QByteArray faceOfFile(const QByteArray& file, int index)
{
    // Without the collection tag the file holds one face, so only index 0 matches, and the bytes
    // are passed on unchanged.
    if (!file.startsWith("ttcf"))
        return index == 0 ? file : QByteArray();
    const qint64 size = file.size();
    // The order of the tests matters: the size is checked before the count at byte 8 is read, and
    // the last test covers the offset entry read next. Index 2 uses bytes 20 to 23, so it needs at
    // least 24.
    if (index < 0 || size < 12 || qint64(index) >= qint64(be32(file, 8)) || 12 + 4 * (qint64(index) + 1) > size)
        return QByteArray();
    const qint64 face = be32(file, 12 + 4 * qint64(index));
    if (face + 12 > size)
        return QByteArray();
    const int numTables = be16(file, face + 4);
    if (face + 12 + 16 * qint64(numTables) > size)
        return QByteArray();
    QByteArray out = file.mid(int(face), 12);
    QByteArray tables;
    // Offsets in a collection count from the start of the whole file, so they are rewritten for
    // the new one. With 10 tables the data starts at 12 + 160 = 172; a first table of 5 bytes is
    // padded to 8 and the second lands at 180.
    const qint64 dataStart = 12 + 16 * qint64(numTables);
    for (int i = 0; i < numTables; ++i) {
        const qint64 entry = face + 12 + 16 * qint64(i);
        // Both values are unsigned 32-bit in the file; held as qint64, their sum cannot wrap past
        // the size check.
        const qint64 offset = be32(file, entry + 8), length = be32(file, entry + 12);
        if (offset + length > size)
            return QByteArray();
        out.append(file.mid(int(entry), 8)); // tag and checksum
        appendBe32(out, uint32_t(dataStart + tables.size()));
        appendBe32(out, uint32_t(length));
        tables.append(file.mid(int(offset), int(length)));
        // Padding keeps the next table on a multiple of four, while the length written above stays
        // the unpadded one.
        while (tables.size() % 4 != 0)
            tables.append('\0');
    }
    return out + tables;
}

// A face that opens its file on first use and caches glyphs and kerning in em units. Public
// methods that touch this state take m_mutex and then call loadLocked(). The mutex is not
// recursive, so they must not call one another; shared work belongs in the private helpers, which
// expect the lock to be held.
class TrueTypeFace final : public FontFace {
public:
    TrueTypeFace(std::string file, int index)
        : m_file(std::move(file))
        , m_index(index)
    {
    }

    bool isStroke() const override { return false; }

    bool valid() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return loadLocked();
    }

    bool hasGlyph(char32_t c) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return loadLocked() && m_raw.supportsCharacter(static_cast<uint>(c));
    }

    const Glyph* glyph(char32_t c) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!loadLocked())
            return nullptr;
        // The returned pointer stays good while the face lives: entries are not erased, and an
        // unordered_map keeps its elements in place when it rehashes.
        auto it = m_glyphs.find(c);
        if (it != m_glyphs.end())
            return &it->second;
        Glyph& g = m_glyphs[c];
        // A character the font lacks maps to index 0, the font's missing-glyph shape, and is
        // cached like others. Callers that need to tell the difference ask hasGlyph().
        const quint32 index = glyphIndex(c);
        QPointF advance;
        m_raw.advancesForGlyphIndexes(&index, &advance, 1);
        g.advance = advance.x() / kEmUnits;
        const QPainterPath path = m_raw.pathForGlyph(index);
        double minX = 0.0, maxX = 0.0;
        for (const QPolygonF& poly : path.toSubpathPolygons()) {
            std::vector<PointF2d> pts;
            pts.reserve(size_t(poly.size()));
            for (const QPointF& p : poly) {
                // Qt's y axis points down and glyphs here have y up, hence the minus: (500, -700)
                // becomes (0.5, 0.7).
                const PointF2d q(p.x() / kEmUnits, -p.y() / kEmUnits);
                if (!pts.empty() && pts.back() == q)
                    continue;
                pts.push_back(q);
            }
            // Contours are stored without repeating the first point at the end; the layout code
            // adds the closing edge itself.
            if (pts.size() > 1 && pts.front() == pts.back())
                pts.pop_back();
            // Fewer than three distinct points enclose no area, so they count neither as a contour
            // nor as ink.
            if (pts.size() < 3)
                continue;
            for (const PointF2d& p : pts) {
                // The first point seeds both limits. Starting from 0 instead would pull the left
                // edge of a glyph whose ink begins at 0.08 back to 0.
                if (!g.hasInk) {
                    minX = maxX = p.x();
                    g.hasInk = true;
                }
                minX = std::min(minX, p.x());
                maxX = std::max(maxX, p.x());
            }
            g.contours.push_back(std::move(pts));
        }
        g.inkLeft = g.hasInk ? minX : 0.0;
        g.inkRight = g.hasInk ? maxX : g.advance;
        return &g;
    }

    double kerning(char32_t left, char32_t right) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!loadLocked())
            return 0.0;
        // The left character fills the high half, so "AV" and "VA" have separate entries.
        const uint64_t key = (uint64_t(left) << 32) | uint64_t(right);
        auto it = m_kerning.find(key);
        if (it != m_kerning.end())
            return it->second;
        const quint32 indexes[2] = {glyphIndex(left), glyphIndex(right)};
        QPointF plain[2], kerned[2];
        m_raw.advancesForGlyphIndexes(indexes, plain, 2);
        m_raw.advancesForGlyphIndexes(indexes, kerned, 2, QRawFont::KernedAdvances);
        // Kerning shows up as a change in the first glyph's advance: 650 plain and 600 kerned give
        // -0.05 em.
        const double k = (kerned[0].x() - plain[0].x()) / kEmUnits;
        m_kerning.emplace(key, k);
        return k;
    }

    double ascent() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return loadLocked() ? m_raw.ascent() / kEmUnits : 0.8;
    }

    double descent() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return loadLocked() ? m_raw.descent() / kEmUnits : 0.2;
    }

private:
    // Needs m_mutex held. The file is tried once per face; afterwards the validity of m_raw is the
    // answer, for failures too.
    bool loadLocked()
    {
        if (m_tried)
            return m_raw.isValid();
        // Raw fonts need the platform's font machinery, which exists only with a GUI application.
        if (!qGuiApp)
            return false;
        // Set after the application check, so a call made too early can be repeated later, but
        // before the file is opened, so a bad file is not read again on each call.
        m_tried = true;
        QFile f(QString::fromStdString(m_file));
        if (!utils::openRegularFile(f))
            return false;
        const QByteArray face = faceOfFile(f.readAll(), m_index);
        if (face.isEmpty())
            return false;
        // Loading at kEmUnits pixels is what lets the other methods divide by kEmUnits to get em
        // units. Without hinting, outlines are not fitted to a pixel grid.
        m_raw.loadFromData(face, kEmUnits, QFont::PreferNoHinting);
        return m_raw.isValid();
    }

    quint32 glyphIndex(char32_t c) const
    {
        const uint ucs = static_cast<uint>(c);
        const QVector<quint32> indexes = m_raw.glyphIndexesForString(QString::fromUcs4(&ucs, 1));
        return indexes.isEmpty() ? 0 : indexes.front();
    }

    std::string m_file;
    int m_index;
    std::mutex m_mutex;
    bool m_tried = false;
    QRawFont m_raw;
    std::unordered_map<char32_t, Glyph> m_glyphs;
    std::unordered_map<uint64_t, double> m_kerning;
};

// Reads exactly `size` bytes or fails, so callers can index the result up to that size. Requests
// above 1 MiB are refused, which bounds the memory that sizes taken from a file can claim.
bool readAt(QFile& f, qint64 at, qint64 size, QByteArray& out)
{
    if (at < 0 || size < 0 || size > (1 << 20) || !f.seek(at))
        return false;
    out = f.read(size);
    return out.size() == size;
}

QString decodeName(const QByteArray& raw, uint16_t platform)
{
    if (platform == 3 || platform == 0) { // UTF-16BE
        QString s;
        // An odd last byte is dropped. Surrogate pairs pass through as two units, as QString
        // stores them.
        for (int i = 0; i + 1 < raw.size(); i += 2)
            s.append(QChar(ushort((uint8_t(raw[i]) << 8) | uint8_t(raw[i + 1]))));
        return s;
    }
    return QString::fromLatin1(raw); // Macintosh Roman: ASCII names in practice
}

// The family and style names of the face whose table directory starts at `faceOffset`.
bool readFaceNames(QFile& f, qint64 faceOffset, std::string& family, std::string& style)
{
    QByteArray head;
    if (!readAt(f, faceOffset, 12, head))
        return false;
    const uint32_t version = be32(head, 0);
    if (version != 0x00010000 && version != 0x4F54544F /* OTTO */ && version != 0x74727565 /* true */)
        return false;
    const uint16_t numTables = be16(head, 4);
    QByteArray dir;
    if (!readAt(f, faceOffset + 12, qint64(numTables) * 16, dir))
        return false;
    qint64 nameOffset = -1, nameLength = 0;
    for (int i = 0; i < numTables; ++i) {
        // Table offsets count from the start of the file, not from the face, so the same code
        // serves single fonts and collections. An offset still at -1 below means no such table was
        // listed.
        if (dir.mid(i * 16, 4) == "name") {
            nameOffset = be32(dir, i * 16 + 8);
            nameLength = be32(dir, i * 16 + 12);
        }
    }
    QByteArray name;
    if (nameOffset < 0 || nameLength < 6 || !readAt(f, nameOffset, nameLength, name))
        return false;
    const uint16_t count = be16(name, 2);
    const uint16_t strings = be16(name, 4);
    // Best candidate per name id: Windows English first, then any Windows or Unicode, then Macintosh.
    QString found[18];
    // Rank 0 means nothing found yet. Among records of equal rank the first one stays.
    int rank[18] = {0};
    for (int i = 0; i < count; ++i) {
        const qint64 rec = 6 + qint64(i) * 12;
        // A record count larger than the table ends the loop here, keeping the names found so far.
        if (rec + 12 > name.size())
            break;
        const uint16_t platform = be16(name, rec), language = be16(name, rec + 4);
        const uint16_t id = be16(name, rec + 6), length = be16(name, rec + 8), offset = be16(name, rec + 10);
        if (id >= 18 || (id != 1 && id != 2 && id != 16 && id != 17))
            continue;
        // Rank 1 is left for the rest, such as Macintosh names in other languages, so a font
        // without better records still gets a name.
        int r = 1;
        if (platform == 3 && language == 0x409)
            r = 4;
        else if (platform == 3 || platform == 0)
            r = 3;
        else if (platform == 1 && language == 0)
            r = 2;
        if (r <= rank[id] || qint64(strings) + offset + length > name.size())
            continue;
        found[id] = decodeName(name.mid(strings + offset, length), platform).trimmed();
        rank[id] = r;
    }
    // Ids 16 and 17 group all weights under one family, where 1 and 2 may say "Foo Light" and
    // "Regular" instead of "Foo" and "Light". Each falls back on its own, so 16 can be paired with
    // 2.
    const QString fam = !found[16].isEmpty() ? found[16] : found[1];
    const QString sty = !found[17].isEmpty() ? found[17] : found[2];
    if (fam.isEmpty())
        return false;
    family = fam.toStdString();
    style = sty.isEmpty() ? std::string("Regular") : sty.toStdString();
    return true;
}

} // namespace

// Opens nothing: a missing or unreadable file shows only when the face is first asked, as through
// valid().
std::shared_ptr<FontFace> makeTrueTypeFace(const std::string& file, int index)
{
    return std::make_shared<TrueTypeFace>(file, index);
}

std::vector<FaceNames> readFontFaces(const std::string& file)
{
    std::vector<FaceNames> faces;
    QFile f(QString::fromStdString(file));
    if (!utils::openRegularFile(f))
        return faces;
    QByteArray head;
    if (!readAt(f, 0, 12, head))
        return faces;
    // A plain font is handled as a list of one face at offset 0.
    std::vector<qint64> offsets {0};
    if (head.startsWith("ttcf")) {
        // A count no file could hold is read as far as its offsets go.
        const qint64 count = std::min<qint64>(be32(head, 8), (f.size() - 12) / 4);
        QByteArray table;
        // The read limit of readAt() also applies here, so more than 262144 offsets give an empty
        // list.
        if (count <= 0 || !readAt(f, 12, count * 4, table))
            return faces;
        offsets.clear();
        for (qint64 i = 0; i < count; ++i)
            offsets.push_back(be32(table, i * 4));
    }
    for (size_t i = 0; i < offsets.size(); ++i) {
        FaceNames names;
        // The index is the position in the file, not in the result, so it still selects the right
        // face in makeTrueTypeFace() when an earlier one was skipped.
        names.index = int(i);
        if (readFaceNames(f, offsets[i], names.family, names.style))
            faces.push_back(std::move(names));
    }
    return faces;
}

} // namespace sdk::detail
