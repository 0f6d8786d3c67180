// A small reader for the first sheet of an .xlsx workbook: the ZIP container (stored and deflated
// entries, through zlib) and the few XML parts that hold cell text.

#include "table_reader.h"

#include <QXmlStreamReader>

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <map>

namespace sdk::detail {

namespace {

// ZIP signatures as u32 reads them: the stored bytes 50 4B 05 06 give 0x06054b50.
constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint32_t kDirectoryEntry = 0x02014b50;
constexpr uint32_t kLocalHeader = 0x04034b50;
// 256 MiB for one inflated entry. The limit is tested on the declared size before any output is
// allocated, and it also keeps that size within the int that QByteArray takes.
constexpr uint32_t kMaxEntrySize = 256u << 20;
// Excel's own sheet limits. They also bound the numbers in parseCellRef and how far a cell
// position can make the table grow.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// Reads a little-endian number: bytes 34 12 give 0x1234. There is no range check, so the caller
// must have made sure that the bytes lie inside the array. The same holds for u32.
uint16_t u16(const QByteArray& b, qint64 at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t u32(const QByteArray& b, qint64 at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    // Each byte is widened before the shift, since a top byte of 0x80 or more would not fit a
    // signed int.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Inflates a whole entry in one call. The caller must have checked that size bytes are readable at
// data and that expected is within kMaxEntrySize.
SdkError inflateRaw(const char* data, uint32_t size, uint32_t expected, QByteArray& out)
{
    out.resize(static_cast<int>(expected));
    z_stream z;
    // Null allocator fields make zlib use its own memory functions.
    std::memset(&z, 0, sizeof z);
    // Negative window bits select raw deflate data, which is how ZIP stores it, without the zlib
    // header and checksum.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return kErrParser;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = size;
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    // The output space is exactly the declared size, so an entry that inflates to more cannot
    // write past the buffer. It fails to reach Z_STREAM_END and is refused, as is one that yields
    // less.
    z.avail_out = expected;
    const int rc = inflate(&z, Z_FINISH);
    const uLong produced = z.total_out;
    inflateEnd(&z);
    if (rc != Z_STREAM_END || produced != expected)
        return kErrParser;
    return kErrSuccess;
}

// Excel's column letters: A = 0, Z = 25, AA = 26.
bool parseCellRef(const QStringRef& ref, int& column, int& row)
{
    int i = 0, c = 0, r = 0;
    for (; i < ref.size() && ref.at(i).isLetter(); ++i) {
        // Letters count from 1 here, so that A and AA differ: AB gives 1, then 1 * 26 + 2 = 28,
        // and column 27 after the final subtraction. Testing the limit at each letter keeps a long
        // reference from overflowing the int.
        c = c * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        if (c > kMaxColumns)
            return false;
    }
    if (i == 0)
        return false;
    for (; i < ref.size() && ref.at(i).isDigit(); ++i) {
        r = r * 10 + (ref.at(i).unicode() - '0');
        if (r > kMaxRows)
            return false;
    }
    if (i != ref.size())
        return false;
    column = c - 1;
    // A reference without digits, or with row 0, gives row -1 here. The caller refuses it, because
    // it compares this row with the current one.
    row = r - 1;
    return true;
}

// The text of the element just opened: its <t> descendants, without phonetic runs (<rPh>).
QString readRichText(QXmlStreamReader& xml)
{
    QString text;
    // The reader stands on the opening tag, which counts as depth 1; on return its closing tag has
    // been consumed. If the XML breaks off, the loop ends and the error stays in the reader for
    // the caller to check.
    int depth = 1;
    int phonetic = 0;
    while (depth > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0) {
                // readElementText consumes the closing tag of t too, so the depth is taken back
                // here by hand. A string with the runs "ab" and "c" around a phonetic run gives
                // "abc".
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            --depth;
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
        }
    }
    return text;
}

SdkError readSharedStrings(const QByteArray& bytes, std::vector<QString>& strings)
{
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
            strings.push_back(readRichText(xml));
    }
    return xml.hasError() ? kErrParser : kErrSuccess;
}

// The part that holds the first sheet, from the workbook and its relations.
QString firstSheetPart(const QByteArray& archive)
{
    // The usual name of the first sheet, used whenever the workbook or its relations cannot be
    // read or do not lead to a part.
    const QString fallback = QStringLiteral("xl/worksheets/sheet1.xml");
    QByteArray workbook, rels;
    if (readZipEntry(archive, QStringLiteral("xl/workbook.xml"), workbook) != kErrSuccess
        || readZipEntry(archive, QStringLiteral("xl/_rels/workbook.xml.rels"), rels) != kErrSuccess)
        return fallback;
    QString relId;
    QXmlStreamReader wb(workbook);
    // Stops at the first sheet element that has a relation id. The sheet's place in the workbook
    // decides, since its part may carry any number in its name.
    while (!wb.atEnd() && relId.isEmpty()) {
        if (wb.readNext() == QXmlStreamReader::StartElement && wb.name() == QLatin1String("sheet")) {
            for (const QXmlStreamAttribute& a : wb.attributes())
                if (a.name() == QLatin1String("id")
                    && (a.prefix() == QLatin1String("r") || a.namespaceUri().contains(QLatin1String("relationships"))))
                    relId = a.value().toString();
        }
    }
    if (relId.isEmpty())
        return fallback;
    QXmlStreamReader rx(rels);
    while (!rx.atEnd()) {
        if (rx.readNext() == QXmlStreamReader::StartElement && rx.name() == QLatin1String("Relationship")
            && rx.attributes().value(QLatin1String("Id")) == relId) {
            QString target = rx.attributes().value(QLatin1String("Target")).toString();
            // A target with a leading slash counts from the root of the archive, where entry names
            // have no slash; any other is relative to xl/. Both "/xl/worksheets/sheet3.xml" and
            // "worksheets/sheet3.xml" give "xl/worksheets/sheet3.xml".
            if (target.startsWith(QLatin1Char('/')))
                return target.mid(1);
            return QStringLiteral("xl/") + target;
        }
    }
    return fallback;
}

} // namespace

// Finds the end record, walks the central directory to the wanted name and unpacks that entry
// alone. out is written only on success. kErrNotFound means that the directory was read to its end
// without a match, which callers tell apart from a damaged archive.
SdkError readZipEntry(const QByteArray& archive, const QString& name, QByteArray& out)
{
    const qint64 size = archive.size();
    // The end record takes 22 bytes even without a comment, so nothing shorter can be an archive.
    if (size < 22)
        return kErrParser;
    // The end record sits in the last 64 KiB + 22 bytes (after it only its comment).
    qint64 eocd = -1;
    for (qint64 at = size - 22; at >= 0 && at >= size - 22 - 0xFFFF; --at) {
        if (u32(archive, at) == kEndOfDirectory) {
            eocd = at;
            break;
        }
    }
    if (eocd < 0)
        return kErrParser;
    const uint16_t count = u16(archive, eocd + 10);
    const uint32_t dirSize = u32(archive, eocd + 12);
    const uint32_t dirOffset = u32(archive, eocd + 16);
    if (count == 0xFFFF || dirOffset == 0xFFFFFFFFu)
        return kErrContentNotSupported; // ZIP64
    // The sum is made in 64 bits; in 32 bits a large offset could wrap round and pass the test.
    if (qint64(dirOffset) + dirSize > eocd)
        return kErrParser;

    const QByteArray wanted = name.toUtf8();
    qint64 at = dirOffset;
    for (uint16_t i = 0; i < count; ++i) {
        // 46 bytes is the fixed part of a directory entry. It must end before the end record,
        // which also keeps the reads below inside the array.
        if (at + 46 > eocd || u32(archive, at) != kDirectoryEntry)
            return kErrParser;
        const uint16_t flags = u16(archive, at + 8);
        const uint16_t method = u16(archive, at + 10);
        const uint32_t crc = u32(archive, at + 16);
        const uint32_t packed = u32(archive, at + 20);
        const uint32_t unpacked = u32(archive, at + 24);
        const uint16_t nameLen = u16(archive, at + 28);
        const uint16_t extraLen = u16(archive, at + 30);
        const uint16_t commentLen = u16(archive, at + 32);
        const uint32_t local = u32(archive, at + 42);
        if (at + 46 + nameLen > eocd)
            return kErrParser;
        const QByteArray entryName = archive.mid(static_cast<int>(at + 46), nameLen);
        // Moves on before the name is compared, so that continue lands on the next entry. Name,
        // extra field and comment all vary in length.
        at += 46 + nameLen + extraLen + commentLen;
        if (entryName != wanted)
            continue;

        // From here on only the wanted entry is judged; an encrypted or unsupported entry
        // elsewhere in the archive does no harm.
        if (flags & 0x1)
            return kErrContentNotSupported; // encrypted
        if (packed == 0xFFFFFFFFu || unpacked == 0xFFFFFFFFu || local == 0xFFFFFFFFu)
            return kErrContentNotSupported;
        if (unpacked > kMaxEntrySize)
            return kErrOutOfRange;
        if (qint64(local) + 30 > size || u32(archive, local) != kLocalHeader)
            return kErrParser;
        // The local header's own name and extra lengths are used, because its extra field may
        // differ in length from the directory's. With local 100, a name of 18 and an extra field
        // of 4, the data begins at 152. The sizes come from the directory, since a local header
        // may leave them zero.
        const qint64 data = qint64(local) + 30 + u16(archive, local + 26) + u16(archive, local + 28);
        if (data + packed > size)
            return kErrParser;
        QByteArray bytes;
        if (method == 0) {
            if (packed != unpacked)
                return kErrParser;
            bytes = archive.mid(static_cast<int>(data), static_cast<int>(packed));
        } else if (method == 8) {
            if (const SdkError err = inflateRaw(archive.constData() + data, packed, unpacked, bytes))
                return err;
        } else {
            return kErrContentNotSupported;
        }
        // The inner call gives zlib's starting value. The sum covers the unpacked bytes, so it
        // checks stored and inflated entries alike.
        const uLong sum = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()),
                                static_cast<uInt>(bytes.size()));
        if (sum != crc)
            return kErrIllegalChecksum;
        out = std::move(bytes);
        return kErrSuccess;
    }
    return kErrNotFound;
}

// Loads the shared strings first, because cells refer to them by index, then builds the sheet in a
// local table. rows is emptied at the start and filled only at the end, so a failure leaves it
// empty rather than half read.
SdkError readXlsx(const QByteArray& archive, TableRows& rows)
{
    rows.clear();
    std::vector<QString> shared;
    QByteArray bytes;
    SdkError err = readZipEntry(archive, QStringLiteral("xl/sharedStrings.xml"), bytes);
    if (err == kErrSuccess)
        err = readSharedStrings(bytes, shared);
    // A workbook without shared strings is valid, for it may hold only numbers or inline text. Any
    // other failure ends the read.
    if (err != kErrSuccess && err != kErrNotFound)
        return err;

    err = readZipEntry(archive, firstSheetPart(archive), bytes);
    if (err == kErrNotFound)
        return kErrParser; // a workbook without its sheet
    if (err != kErrSuccess)
        return err;

    TableRows table;
    QXmlStreamReader xml(bytes);
    int row = -1;
    int column = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("row")) {
            const QStringRef r = xml.attributes().value(QLatin1String("r"));
            bool ok = true;
            // A row without a number follows the last one. row counts from 0 and the attribute
            // from 1, hence + 2: at the start -1 gives 1, and after row 5 (row = 4) it gives 6.
            const int number = r.isEmpty() ? row + 2 : r.toInt(&ok);
            // Rows must rise strictly, so a repeated or earlier row number is refused.
            if (!ok || number < 1 || number > kMaxRows || number - 1 <= row)
                return kErrParser;
            row = number - 1;
            // Cells without a reference are counted from the left edge of each row.
            column = -1;
            continue;
        }
        if (xml.name() != QLatin1String("c") || row < 0)
            continue;
        const QXmlStreamAttributes attrs = xml.attributes();
        const QStringRef ref = attrs.value(QLatin1String("r"));
        const QString type = attrs.value(QLatin1String("t")).toString();
        if (ref.isEmpty()) {
            // A cell without a reference sits right of the previous one, even when that one had a
            // reference: after C4 comes column D.
            ++column;
        } else {
            int refRow = 0;
            if (!parseCellRef(ref, column, refRow) || refRow != row)
                return kErrParser;
        }
        // parseCellRef keeps to the limit itself; this test stops cells that are merely counted.
        if (column >= kMaxColumns)
            return kErrParser;

        // The cell's value: <v> or, for inline strings, <is>.
        QString raw;
        bool inlineText = false;
        int depth = 1;
        // Runs to the closing tag of the cell. v and is are consumed whole by their readers and
        // leave the depth alone; any other child raises it until it closes. The text of a formula
        // is passed over this way, and only its stored result is kept.
        while (depth > 0 && !xml.atEnd()) {
            const QXmlStreamReader::TokenType t = xml.readNext();
            if (t == QXmlStreamReader::StartElement) {
                if (xml.name() == QLatin1String("v")) {
                    raw = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                } else if (xml.name() == QLatin1String("is")) {
                    raw = readRichText(xml);
                    inlineText = true;
                } else {
                    ++depth;
                }
            } else if (t == QXmlStreamReader::EndElement) {
                --depth;
            }
        }

        QString value;
        if (type == QLatin1String("s") && !inlineText) {
            bool ok = false;
            const int index = raw.trimmed().toInt(&ok);
            // An empty shared-string cell is allowed and stays empty. With three shared strings,
            // indexes 0 to 2 are accepted and 3 is refused.
            if (!raw.isEmpty() && (!ok || index < 0 || static_cast<size_t>(index) >= shared.size()))
                return kErrParser;
            if (ok)
                value = shared[static_cast<size_t>(index)];
        } else if (type == QLatin1String("b")) {
            value = raw.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else {
            value = raw; // numbers as stored, formula strings, inline strings, error texts
        }

        // Row numbers may skip, so the gaps become empty rows: cells in rows 1 and 5 alone give
        // five rows. A row without cells adds nothing by itself.
        if (table.size() <= static_cast<size_t>(row))
            table.resize(static_cast<size_t>(row) + 1);
        // The reference is taken after the resize, which may move the rows in memory.
        std::vector<QString>& cells = table[static_cast<size_t>(row)];
        // Skipped columns become empty cells: A1 and D1 alone give a row of four.
        if (cells.size() <= static_cast<size_t>(column))
            cells.resize(static_cast<size_t>(column) + 1);
        cells[static_cast<size_t>(column)] = value;
    }
    // Broken XML also ends the loops above, so this check is what tells a damaged sheet from a
    // finished one.
    if (xml.hasError())
        return kErrParser;
    rows = std::move(table);
    return kErrSuccess;
}

} // namespace sdk::detail
