/*
 * Turns the bytes of a text or CSV file into rows of cells. Both readers empty the result first,
 * decode the whole input as UTF-8 and then walk it once, so empty input gives no rows. The CSV
 * reader chooses its separator from the first record before it splits anything, and keeps that
 * choice for the whole file.
 */
#include "table_reader.h"

namespace sdk::detail {

namespace {

QString decodeUtf8(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    return QString::fromUtf8(bytes);
}

QChar detectSeparator(const QString& text)
{
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (const QChar c : text) {
        // A doubled quote flips the state twice and so changes nothing. Line ends inside quotes do
        // not end the first record.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted && c == QLatin1Char(','))
            ++comma;
        else if (!quoted && c == QLatin1Char(';'))
            ++semicolon;
        else if (!quoted && c == QLatin1Char('\t'))
            ++tab;
    }
    // Comma wins a tie with either rival and is the answer when nothing was found; semicolon wins
    // a tie with tab. For example, a;b,c;d has two semicolons against one comma and is split at
    // semicolons.
    if (semicolon > comma && semicolon >= tab)
        return QLatin1Char(';');
    if (tab > comma && tab > semicolon)
        return QLatin1Char('\t');
    return QLatin1Char(',');
}

} // namespace

void readTextLines(const QByteArray& bytes, TableRows& rows)
{
    rows.clear();
    const QString text = decodeUtf8(bytes);
    int start = 0;
    while (start < text.size()) {
        int end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        QString line = text.mid(start, end - start);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // An empty line still gives a row with one empty cell: "a", LF, LF, "b" makes three rows.
        rows.push_back({line});
        start = end + 1;
    }
}

void readCsv(const QByteArray& bytes, TableRows& rows)
{
    rows.clear();
    const QString text = decodeUtf8(bytes);
    const QChar sep = detectSeparator(text);
    std::vector<QString> record;
    QString field;
    bool quoted = false;
    bool fieldStarted = false; // something was read since the last record end
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote stands for one quote character, and the second is
                // skipped; a single one ends the quoted part. So "a""b" is read as a"b.
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            fieldStarted = true;
        } else if (c == sep) {
            record.push_back(field);
            field.clear();
            fieldStarted = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // CR LF counts as one record end; taken separately, the LF would add a row with an
            // empty cell.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            record.push_back(field);
            field.clear();
            rows.push_back(std::move(record));
            record.clear();
            fieldStarted = false;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // Stores a last record that has no line end. The text "a," still gives two cells, the second
    // empty, while a file that ends in a line end gets no extra row.
    if (fieldStarted) {
        record.push_back(field);
        rows.push_back(std::move(record));
    }
}

} // namespace sdk::detail
