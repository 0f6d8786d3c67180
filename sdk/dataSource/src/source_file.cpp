/*
 * Takes one cell per part from a text file, CSV table or workbook and keeps the row position in
 * the parameters. The reading methods first check the settings, then let loadRows() bring m_cache
 * up to date and take the rows from there. fetchValue() delivers the current row without moving
 * on; advance() counts the part and changes the row after markCount parts. The file is looked at
 * on each load but parsed again only when its path, type, size, time stamp or content differs.
 */
#include "dataSource/Sources.h"

#include "table_reader.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <zlib.h>

#include <limits>

namespace {

// 256 MiB, which also fits the uInt length that crc32 takes.
constexpr qint64 kMaxFileSize = qint64(256) << 20;
constexpr qint64 kRecentMs = 2000;

// Compares before adding, since an unsigned sum would wrap to a small number and advance() would
// land on an early row again.
uint64_t saturatingAdd(uint64_t a, uint64_t b)
{
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

} // namespace

// The rows of the file as last read, with what identifies that version of the file.
struct FileDataEntity::Cache {
    QString path;
    uint8_t fileType = 0;
    qint64 size = -1;
    QDateTime modified;
    bool recent = false; // read within kRecentMs of its last change
    uint32_t checksum = 0;
    qint64 bytes = 0;
    // Kept with the rows, so an unchanged file that could not be parsed reports the same error
    // without another attempt.
    SdkError error = kErrSuccess;
    sdk::detail::TableRows rows;
};

FileDataEntity::FileDataEntity(DataSourceType)
{
}

// Copies the base part only; the new object reads the file for itself on first use.
FileDataEntity::FileDataEntity(const FileDataEntity& other)
    : DataSourceEntityT(other)
{
}

FileDataEntity& FileDataEntity::operator=(const FileDataEntity& other)
{
    DataSourceEntityT::operator=(other);
    return *this;
}

FileDataEntity::~FileDataEntity() = default;

SdkError FileDataEntity::validate() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const FileDataParam& p = m_param;
    if (p.fileType != FileDataParam::Text && p.fileType != FileDataParam::Spreadsheet)
        return kErrIllegalParam;
    if (p.filePath.empty())
        return kErrIllegalPath;
    // With an increment of 0 the position would never leave its row.
    if (p.increment == 0 || p.markCount == 0)
        return kErrIllegalParam;
    return kErrSuccess;
}

// On success m_cache is set, which callers rely on when they use the rows without a null check.
SdkError FileDataEntity::loadRows() const
{
    const QString path = QString::fromStdString(m_param.filePath);
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return kErrFileNotExist;
    const bool sameVersion = m_cache && m_cache->path == path && m_cache->fileType == m_param.fileType
                             && m_cache->size == info.size() && m_cache->modified == info.lastModified();
    // A file written again within the file system's time resolution of the last read keeps its
    // time stamp: such a recent file is compared by content.
    if (sameVersion && !m_cache->recent)
        return m_cache->error;
    if (info.size() > kMaxFileSize) {
        m_cache.reset();
        return kErrOutOfRange;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_cache.reset();
        return kErrRead;
    }
    const QByteArray bytes = file.readAll();
    const uint32_t sum = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<uInt>(bytes.size())));
    const QDateTime readAt = QDateTime::currentDateTimeUtc();
    if (sameVersion && m_cache->checksum == sum && m_cache->bytes == bytes.size()) {
        // Once the time stamp is 2000 ms old the flag clears, and later calls skip reading. A file
        // changed at 12:00:00 and read at 12:00:01 is recent; a call at 12:00:03 compares the
        // content once more and clears it.
        m_cache->recent = info.lastModified().toUTC().msecsTo(readAt) < kRecentMs;
        return m_cache->error;
    }

    auto cache = std::make_shared<Cache>();
    cache->path = path;
    cache->fileType = m_param.fileType;
    cache->size = info.size();
    cache->modified = info.lastModified();
    cache->recent = info.lastModified().toUTC().msecsTo(readAt) < kRecentMs;
    cache->checksum = sum;
    cache->bytes = bytes.size();
    const QString suffix = info.suffix().toLower();
    // The zip signature is tested before the CSV suffixes, so a workbook named .csv is still read
    // as a workbook.
    if (m_param.fileType == FileDataParam::Text)
        sdk::detail::readTextLines(bytes, cache->rows);
    else if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("xlsm") || bytes.startsWith("PK\x03\x04"))
        cache->error = sdk::detail::readXlsx(bytes, cache->rows);
    else if (suffix == QLatin1String("csv") || suffix == QLatin1String("tsv") || suffix == QLatin1String("txt"))
        sdk::detail::readCsv(bytes, cache->rows);
    else
        cache->error = kErrContentNotSupported; // the binary .xls format among others
    m_cache = std::move(cache);
    return m_cache->error;
}

SdkError FileDataEntity::rowCount(uint64_t& count) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (const SdkError err = validate())
        return err;
    if (const SdkError err = loadRows())
        return err;
    count = m_cache->rows.size();
    return kErrSuccess;
}

SdkError FileDataEntity::markStart()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (const SdkError err = DataSourceEntityT::markStart())
        return err;
    return loadRows(); // a missing or unreadable file stops the run before its first part
}

SdkError FileDataEntity::previewValue(std::wstring& out) const
{
    if (const SdkError err = validate())
        return err;
    if (const SdkError err = loadRows())
        return err;
    const sdk::detail::TableRows& rows = m_cache->rows;
    uint64_t index = m_param.currentIndex;
    if (index >= rows.size()) {
        if (!m_param.loop || rows.empty()) {
            out.clear(); // nothing left to mark
            return kErrSuccess;
        }
        // Shows the first row without storing the wrap; fetchValue() is the one that changes
        // currentIndex.
        index = 0;
    }
    const std::vector<QString>& row = rows[static_cast<size_t>(index)];
    // A text line is a single cell, so columnIndex is ignored there. A row too short for the
    // column gives empty text, not an error.
    const uint64_t column = m_param.fileType == FileDataParam::Text ? 0 : m_param.columnIndex;
    out = column < row.size() ? row[static_cast<size_t>(column)].toStdWString() : std::wstring();
    return kErrSuccess;
}

SdkError FileDataEntity::fetchValue(std::wstring& out)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (const SdkError err = validate())
        return err;
    if (const SdkError err = loadRows())
        return err;
    const uint64_t count = m_cache->rows.size();
    if (count == 0)
        return kErrMarkDataEmpty;
    if (m_param.currentIndex >= count) {
        if (!m_param.loop)
            return kErrAllMarked;
        m_param.currentIndex = 0;
        m_param.markIndex = 0;
    }
    return previewValue(out);
}

// With markCount 2 the first call only raises markIndex to 1; the second sets it to 0 and moves
// the row.
void FileDataEntity::advance()
{
    FileDataParam& p = m_param;
    if (++p.markIndex < p.markCount)
        return;
    p.markIndex = 0;
    p.currentIndex = saturatingAdd(p.currentIndex, p.increment);
    // Wraps to row 0, not by remainder: 5 rows with increment 3 give 0, 3, 0. Without loaded rows
    // the wrap is left to fetchValue().
    if (p.loop && m_cache && m_cache->error == kErrSuccess && p.currentIndex >= m_cache->rows.size())
        p.currentIndex = 0;
}

void FileDataEntity::releaseRuntime()
{
    m_cache.reset();
}

std::string FileDataEntity::getDescription() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return std::string(m_param.fileType == FileDataParam::Spreadsheet ? "Spreadsheet " : "Text file ")
           + m_param.filePath;
}
