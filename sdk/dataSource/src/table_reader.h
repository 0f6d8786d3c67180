#pragma once

// Readers of the file source: plain text lines, CSV and the first sheet of an .xlsx workbook.
// Every reader takes the whole file in memory and gives rows of cells.

#include "utils/SdkError.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace sdk::detail {

using TableRows = std::vector<std::vector<QString>>;

// UTF-8 (a byte-order mark is skipped); lines end in LF or CR LF; a final line end adds no line.
void readTextLines(const QByteArray& bytes, TableRows& rows);

// RFC 4180 quoting; the separator (comma, semicolon or tab) is the one found most often in the
// first record outside quotes.
void readCsv(const QByteArray& bytes, TableRows& rows);

// The first sheet of a workbook: shared, inline and formula strings, numbers as stored, booleans
// as TRUE and FALSE. kErrParser for a damaged archive or sheet, kErrContentNotSupported for
// encrypted or ZIP64 archives and unknown compression, kErrIllegalChecksum for a CRC mismatch,
// kErrOutOfRange for parts larger than the reader accepts.
SdkError readXlsx(const QByteArray& bytes, TableRows& rows);

// The ZIP part of readXlsx, for tests: the entry `name` inflated.
SdkError readZipEntry(const QByteArray& archive, const QString& name, QByteArray& out);

} // namespace sdk::detail
