/*
 * Keeps a table of named entries in the controller's flash. Pages 0 and 1 hold two copies of a
 * head with the entry table; the data of an entry starts at its index times the pages per entry,
 * plus 2. A read goes from the head to the entry and then to its data, checking a CRC at each
 * stage. A write stores the data first and the head last, so the table does not list data whose
 * write failed. The flash size is asked from the controller on page access, and later checks use
 * it.
 */
#include "FlashStore.h"

#include "mark/Executor.h"
#include "mark/MarkControl.h"
#include "utils/Crc.h"
#include "utils/Lzma.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QtEndian>

#include <cstring>

Q_LOGGING_CATEGORY(lcFlash, "quorix.flash")

using namespace flashstore;

namespace {

// Head field offsets.
constexpr int kHeadCrc = 0;
// The head's numbers are little-endian at fixed offsets, whatever the byte order of this computer.
// Changing an offset makes heads already in flash unreadable.
constexpr int kHeadSizeAt = 2;
constexpr int kHeadTypeAt = 4;
constexpr int kPageSizeAt = 8;
constexpr int kPageCountAt = 12;
constexpr int kTimeAt = 16;
constexpr int kWriteCountAt = 20;
constexpr int kPagesPerEntryAt = 24;

// Does not check bounds: b must hold at least at + sizeof(T) bytes, so the head's size is checked
// before its fields are read.
template <typename T> T get(const QByteArray& b, int at)
{
    return qFromLittleEndian<T>(b.constData() + at);
}
template <typename T> void put(QByteArray& b, int at, T value)
{
    qToLittleEndian<T>(value, b.data() + at);
}

// Times are stored as 32 bits of seconds since 1970, which is enough until 2106.
uint32_t nowSeconds()
{
    return static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch() & 0xFFFFFFFFu);
}

// Skips the first two bytes, where the CRC itself is kept. It has to be computed after all other
// fields are set.
uint16_t headCrc(const QByteArray& head)
{
    return utils::crc16Modbus(head.constData() + 2, kHeadSize - 2);
}

bool headCrcHolds(const QByteArray& head)
{
    // The size is compared first, because headCrc reads kHeadSize bytes.
    return head.size() == kHeadSize && get<uint16_t>(head, kHeadCrc) == headCrc(head);
}

// A right CRC is not enough: with another type or page size the entries' offsets would mean other
// places in the flash.
bool headFormatHolds(const QByteArray& head)
{
    return get<uint32_t>(head, kHeadTypeAt) == FlashHeadType_4K && get<uint16_t>(head, kHeadSizeAt) == kHeadSize
           && get<uint32_t>(head, kPageSizeAt) == static_cast<uint32_t>(kPageSize);
}

int pagesPerEntry(const QByteArray& head)
{
    // Only the low 16 bits count.
    return get<uint32_t>(head, kPagesPerEntryAt) & 0xFFFF;
}

void putEntry(QByteArray& head, int index, const FlashIndexInfo& entry)
{
    entry.toBytes(head.data() + kEntriesOffset + index * kEntryBytes);
}

// The fields every head write sets (head size, page size, count, pages per entry, type).
void setHeadFields(QByteArray& head, int64_t flashSize)
{
    put<uint16_t>(head, kHeadSizeAt, kHeadSize);
    put<uint32_t>(head, kPageSizeAt, kPageSize);
    // The shift divides by 4096: a flash of 1,048,576 bytes has 256 pages.
    put<uint32_t>(head, kPageCountAt, static_cast<uint32_t>(flashSize >> 12));
    put<uint32_t>(head, kPagesPerEntryAt, kPagesPerEntry);
    put<uint32_t>(head, kHeadTypeAt, FlashHeadType_4K);
}

} // namespace

// ---- FlashIndexInfo ------------------------------------------------------------------------------

FlashIndexInfo FlashIndexInfo::fromBytes(const char* b)
{
    // Reads field by field at fixed offsets, so padding in the struct does not matter. The numbers
    // take 28 bytes and the name follows them.
    FlashIndexInfo e;
    e.crcInfo = qFromLittleEndian<uint16_t>(b);
    e.startPage = qFromLittleEndian<uint16_t>(b + 2);
    e.dataLength = qFromLittleEndian<uint32_t>(b + 4);
    e.writeCount = qFromLittleEndian<uint32_t>(b + 8);
    e.time = qFromLittleEndian<uint32_t>(b + 12);
    e.dataCRC64 = qFromLittleEndian<uint64_t>(b + 16);
    e.flags = qFromLittleEndian<uint32_t>(b + 24);
    std::memcpy(e.name, b + 28, sizeof e.name);
    return e;
}

void FlashIndexInfo::toBytes(char* b) const
{
    // The mirror of fromBytes: an offset changed in one has to change in the other, or stored
    // entries no longer match their CRC.
    qToLittleEndian<uint16_t>(crcInfo, b);
    qToLittleEndian<uint16_t>(startPage, b + 2);
    qToLittleEndian<uint32_t>(dataLength, b + 4);
    qToLittleEndian<uint32_t>(writeCount, b + 8);
    qToLittleEndian<uint32_t>(time, b + 12);
    qToLittleEndian<uint64_t>(dataCRC64, b + 16);
    qToLittleEndian<uint32_t>(flags, b + 24);
    std::memcpy(b + 28, name, sizeof name);
}

// Lays the entry out as it stands in flash and runs over those bytes, without the two that hold
// the CRC. Any later change to a field, the name included, calls for a new CRC.
uint16_t FlashIndexInfo::computeCrc() const
{
    char bytes[kEntryBytes];
    toBytes(bytes);
    return utils::crc16Modbus(bytes + 2, kEntryBytes - 2);
}

QByteArray FlashIndexInfo::nameBytes() const
{
    // The last byte is a terminator whatever the flash holds.
    char copy[sizeof name];
    std::memcpy(copy, name, sizeof name);
    copy[sizeof name - 1] = '\0';
    return QByteArray(copy);
}

void FlashIndexInfo::setName(const QByteArray& text)
{
    // Cleared first, as the copy brings no terminator: "ab" put over "lens1" would otherwise read
    // back as "abns1". A text too long for the field is cut, which leaves the last byte zero.
    std::memset(name, 0, sizeof name);
    std::memcpy(name, text.constData(), std::min<size_t>(static_cast<size_t>(text.size()), sizeof name - 1));
}

// The index is not checked here; it has to lie between 0 and kEntryCount - 1.
FlashIndexInfo flashEntryAt(const QByteArray& head, int index)
{
    return FlashIndexInfo::fromBytes(head.constData() + kEntriesOffset + index * kEntryBytes);
}

// ---- MarkControlOperate --------------------------------------------------------------------------

MarkControlOperate::MarkControlOperate(std::shared_ptr<MarkControl> ctrl)
    : m_ctrl(std::move(ctrl))
{
    // Flash access needs this executor type. With another type, or without a controller, the
    // pointer stays null and the calls end in FlashOperateErrExecutor.
    if (m_ctrl)
        m_pExecutor = dynamic_cast<Executor7*>(m_ctrl->getExecutor());
}

uint32_t MarkControlOperate::queryFlashRange()
{
    if (!m_pExecutor)
        return FlashOperateErrExecutor;
    uint32_t first = 0;
    uint32_t last = 0;
    if (!m_pExecutor->getFlashRange(first, last))
        return FlashOperateErrIo;
    // The last address belongs to the range: 0 to 1,048,575 gives 1,048,576 bytes. An empty or
    // reversed range gives 0, which the page calls refuse.
    m_flashSize = last > first ? static_cast<int64_t>(last) - first + 1 : 0;
    m_pageSize = kPageSize;
    return FlashOperateErrNull;
}

uint32_t MarkControlOperate::readFlashPageData(int page, QByteArray& buffer)
{
    // A size below zero means that the range has not been asked yet. A failed query leaves it so,
    // and the next call asks again.
    if (m_flashSize < 0) {
        if (const uint32_t err = queryFlashRange())
            return err;
    }
    // The whole page has to fit: page 1 at 4096 bytes per page needs a flash of at least 8192. The
    // product is taken in 64 bits so that a large page number cannot overflow it.
    if (m_flashSize == 0 || static_cast<int64_t>(m_pageSize) * (page + 1) > m_flashSize)
        return FlashOperateErrFlash;
    buffer.resize(m_pageSize);
    if (!m_pExecutor->readFlash(static_cast<uint32_t>(page * m_pageSize), buffer.data(), m_pageSize))
        return FlashOperateErrIo;
    return FlashOperateErrNull;
}

uint32_t MarkControlOperate::writeFlashPageData(int page, const QByteArray& buffer)
{
    if (m_flashSize < 0) {
        if (const uint32_t err = queryFlashRange())
            return err;
    }
    if (m_flashSize == 0 || static_cast<int64_t>(m_pageSize) * (page + 1) > m_flashSize)
        return FlashOperateErrFlash;
    // Whole pages only, since the call below reads m_pageSize bytes from the buffer.
    if (buffer.size() != m_pageSize)
        return FlashOperateErrParam;
    if (!m_pExecutor->writeFlash(static_cast<uint32_t>(page * m_pageSize), buffer.constData(), m_pageSize))
        return FlashOperateErrIo;
    return FlashOperateErrNull;
}

uint32_t MarkControlOperate::getFlashHead(QByteArray& head)
{
    // The second page is read only when the first one fails its CRC, as after a write that was cut
    // off. A read error ends the search at once. When both copies fail, head still holds the bytes
    // of the second.
    for (int page = 0; page < 2; ++page) {
        if (const uint32_t err = readFlashPageData(page, head))
            return err;
        if (headCrcHolds(head))
            return FlashOperateErrNull;
    }
    return FlashOperateErrHeadCrc;
}

uint32_t MarkControlOperate::findFlashIndexInfo(int& index, QByteArray& name, const QByteArray& head,
                                                FlashIndexInfo& entry, bool* found)
{
    // Index -1 looks the entry up by name and may hand out a free slot instead; any other index
    // takes that slot and compares the name. found tells whether entry was filled from a slot,
    // which can be true together with an error.
    if (found)
        *found = false;
    if (head.size() != kHeadSize)
        return FlashOperateErrFlash;
    if (!headFormatHolds(head))
        return FlashOperateErrHeadFormat;
    if (index == -1) {
        if (name.isEmpty())
            return FlashOperateErrNotFind;
        int freeIndex = -1;
        for (int i = 0; i < kEntryCount; ++i) {
            const FlashIndexInfo e = flashEntryAt(head, i);
            const QByteArray n = e.nameBytes();
            // The CRC has to hold as well, so a damaged entry is not taken for the wanted one even
            // if its name still reads right.
            if (!n.isEmpty() && n == name && e.crcMatches()) {
                index = i;
                entry = e;
                if (found)
                    *found = true;
                return FlashOperateErrNull;
            }
            // The lowest free entry, so that entries fill from the front.
            if (freeIndex < 0 && e.crcInfo == 0)
                freeIndex = i;
        }
        if (freeIndex < 0)
            return FlashOperateErrNotFind;
        // Success here does not mean that the name exists. A caller that only reads has to compare
        // the entry's name itself, as getFlashDataCrc does.
        index = freeIndex;
        entry = flashEntryAt(head, freeIndex);
        if (found)
            *found = true;
        return FlashOperateErrNull;
    }
    // The caller has checked the range of the index. found is set before the CRC and the name are
    // compared, so that a write can take over a slot that is empty, damaged or carries another
    // name.
    entry = flashEntryAt(head, index);
    if (found)
        *found = true;
    // An emptied slot ends here too: its crcInfo is 0, while the CRC-16/Modbus of zero bytes is
    // not, as that CRC starts from 0xFFFF.
    if (!entry.crcMatches())
        return FlashOperateErrIndexCrc;
    // An empty name asks for whatever the slot holds and is filled in for the caller.
    if (name.isEmpty()) {
        name = entry.nameBytes();
        return FlashOperateErrNull;
    }
    return name == entry.nameBytes() ? FlashOperateErrNull : FlashOperateErrNotFind;
}

uint32_t MarkControlOperate::getFlashIndexInfo(int& index, QByteArray& name, QByteArray& head, FlashIndexInfo& entry,
                                               bool* found)
{
    if (found)
        *found = false;
    // -1 is allowed, as it stands for a search by name.
    if (index < -1 || index >= kEntryCount)
        return FlashOperateErrParam;
    if (const uint32_t err = getFlashHead(head))
        return err;
    return findFlashIndexInfo(index, name, head, entry, found);
}

uint32_t MarkControlOperate::readEntryData(const FlashIndexInfo& entry, int pageSize, QByteArray& data)
{
    data.clear();
    if (!entry.crcMatches()) {
        qCDebug(lcFlash, "readFlashData , __GetOffsetCRC16 crc != fii.crcInfo");
        return FlashOperateErrIndexCrc;
    }
    if (!m_pExecutor) {
        qCDebug(lcFlash, "readFlashData , __GetOffsetCRC16 FlashOperateErrExecutor");
        return FlashOperateErrExecutor;
    }
    // The length comes from the flash: checked before it sizes anything.
    if (entry.dataLength > kMaxDataBytes) {
        qCDebug(lcFlash, "readFlashData length %u over the entry's room", entry.dataLength);
        return FlashOperateErrFlash;
    }
    QByteArray stored(static_cast<int>(entry.dataLength), '\0');
    // Computed in 64 bits and compared with the 32-bit limit, because the cast in the read call
    // would otherwise wrap to a wrong address.
    const uint64_t offset = static_cast<uint64_t>(entry.startPage) * static_cast<uint32_t>(pageSize);
    if (offset > UINT32_MAX
        || !m_pExecutor->readFlash(static_cast<uint32_t>(offset), stored.data(), entry.dataLength)) {
        qCDebug(lcFlash, "readFlashData m_pExecutor->readFlashData error");
        return FlashOperateErrIo;
    }
    // The CRC covers the bytes as stored, so it is checked before anything is decompressed.
    if (utils::crc64(stored.constData(), static_cast<size_t>(stored.size()), 0) != entry.dataCRC64) {
        qCDebug(lcFlash, "readFlashData crcData != fii.dataCRC64");
        return FlashOperateErrDataCrc;
    }
    if (!(entry.flags & kFlagLzma)) {
        data = stored;
        return FlashOperateErrNull;
    }
    // An entry never holds more than kMaxDataBytes before compression (the write refuses more).
    bool tooLarge = false;
    data = utils::lzmaDecompress(stored, kMaxDataBytes, &tooLarge);
    if (tooLarge) {
        qCDebug(lcFlash, "readFlashData lzma data over %u bytes", kMaxDataBytes);
        return FlashOperateErrFlash;
    }
    return FlashOperateErrNull;
}

uint32_t MarkControlOperate::readFlashData(int& index, QByteArray& name, QByteArray& data)
{
    data.clear();
    QByteArray head;
    FlashIndexInfo entry;
    if (const uint32_t err = getFlashIndexInfo(index, name, head, entry)) {
        qCDebug(lcFlash, "readFlashData , getFlashIndexInfo %d", index);
        return err;
    }
    // Hands back the stored name, also when the caller gave only an index.
    name = entry.nameBytes();
    return readEntryData(entry, static_cast<int>(get<uint32_t>(head, kPageSizeAt)), data);
}

uint32_t MarkControlOperate::writeEntryData(FlashIndexInfo& entry, const QByteArray& data, uint32_t flags)
{
    if (!m_pExecutor)
        return FlashOperateErrExecutor;
    // With the LZMA flag the length and the CRC describe the compressed bytes, which is what
    // readEntryData expects.
    const QByteArray stored = (flags & kFlagLzma) ? utils::lzmaCompress(data) : data;
    // Checked after compression, because data that does not compress can come out longer than it
    // went in.
    if (static_cast<uint32_t>(stored.size()) > kMaxDataBytes)
        return FlashOperateErrFlash;
    const uint64_t crc = utils::crc64(stored.constData(), static_cast<size_t>(stored.size()), 0);
    // Data with the same CRC as the entry's is not written again, which spares the flash; length,
    // time, flags and write count then stay as they were.
    if (crc != entry.dataCRC64) {
        entry.dataCRC64 = crc;
        entry.dataLength = static_cast<uint32_t>(stored.size());
        entry.time = nowSeconds();
        entry.flags = flags;
        ++entry.writeCount;
        // startPage must be set by now: page 2, the start of entry 0, is offset 8192 with pages of
        // 4096 bytes.
        const uint32_t offset = static_cast<uint32_t>(entry.startPage) * kPageSize;
        if (!m_pExecutor->writeFlash(offset, stored.constData(), static_cast<uint32_t>(stored.size())))
            return FlashOperateErrIo;
    }
    return FlashOperateErrNull;
}

uint32_t MarkControlOperate::writeHead(QByteArray& head)
{
    // Count and time change before the CRC, which covers them both.
    put<uint32_t>(head, kWriteCountAt, get<uint32_t>(head, kWriteCountAt) + 1);
    put<uint32_t>(head, kTimeAt, nowSeconds());
    put<uint16_t>(head, kHeadCrc, headCrc(head));
    // One copy after the other: if the first write breaks off, page 1 still holds the former head,
    // and getFlashHead falls back to it.
    if (const uint32_t err = writeFlashPageData(0, head)) {
        qCDebug(lcFlash, "MarkControlOperate::writeFlashData  writeFlashData writeFlashPageData(0, fpd) error");
        return err;
    }
    if (const uint32_t err = writeFlashPageData(1, head)) {
        qCDebug(lcFlash, "MarkControlOperate::writeFlashData  writeFlashData writeFlashPageData(1, fpd) error");
        return err;
    }
    return FlashOperateErrNull;
}

uint32_t MarkControlOperate::writeFlashData(int index, const QByteArray& name, const QByteArray& data, bool initBadHead,
                                            uint32_t headType, uint32_t flags)
{
    if (!m_pExecutor) {
        qCDebug(lcFlash, "MarkControlOperate::writeFlashData  NULL == m_pExecutor");
        return FlashOperateErrExecutor;
    }
    QByteArray head;
    const uint32_t headErr = getFlashHead(head);
    // Only a failed CRC in both copies lets the caller's wish for a new head apply. A read error
    // is returned as it is, so a passing fault does not wipe the table.
    const bool badHead = headErr == FlashOperateErrHeadCrc && initBadHead;
    if (headErr != FlashOperateErrNull && !badHead) {
        qCDebug(lcFlash, "MarkControlOperate::writeFlashData  getFlashHead FlashOperateErrNull != err");
        return headErr;
    }
    const uint32_t type = badHead ? headType : get<uint32_t>(head, kHeadTypeAt);
    if (type != FlashHeadType_4K)
        return FlashOperateErrHeadType;
    // A name the 52-byte field cannot hold whole could never be found again.
    if (index < -1 || index >= kEntryCount || name.size() > kMaxNameBytes) {
        qCDebug(lcFlash, "MarkControlOperate::writeFlashData  FlashHeadType_4K FlashOperateErrParam");
        return FlashOperateErrParam;
    }
    // The size limit holds before compression too, so that the read, which caps the decompressed
    // size at the same value, can give back what was stored.
    if (head.size() != kHeadSize || m_flashSize % kPageSize != 0
        || static_cast<uint32_t>(data.size()) > kMaxDataBytes) {
        qCDebug(lcFlash, "MarkControlOperate::writeFlashData  FlashHeadType_4K FlashOperateErrFlash");
        return FlashOperateErrFlash;
    }
    // Starting from an empty head drops all former entries, since their places cannot be relied
    // on.
    if (badHead || get<uint32_t>(head, kPageSizeAt) != static_cast<uint32_t>(kPageSize)) {
        head.fill('\0', kHeadSize);
        setHeadFields(head, m_flashSize);
        put<uint32_t>(head, kWriteCountAt, 0);
        put<uint32_t>(head, kTimeAt, nowSeconds());
    }

    int resolved = index;
    QByteArray wanted = name;
    FlashIndexInfo entry;
    bool found = false;
    // An error with found set means that the slot exists but is empty, damaged or named otherwise.
    // It is then taken over, with its write count starting from 0 again.
    const uint32_t findErr = findFlashIndexInfo(resolved, wanted, head, entry, &found);
    if (findErr != FlashOperateErrNull) {
        if (!found) {
            qCDebug(lcFlash, "MarkControlOperate::writeFlashData  findFlashIndexInfo FlashOperateErrNotFind");
            return FlashOperateErrNotFind;
        }
        entry.time = nowSeconds();
        entry.writeCount = 0;
        std::memset(entry.name, 0, sizeof entry.name);
    }
    // An entry without a name gets its index as one: slot 7 becomes "7".
    entry.setName(name.isEmpty() ? QByteArray::number(resolved) : name);
    // Pages 0 and 1 belong to the two heads. With 16 pages per entry, slot 3 starts at page 3 * 16
    // + 2 = 50.
    entry.startPage = static_cast<uint16_t>(resolved * pagesPerEntry(head) + 2);

    const uint32_t dataErr = writeEntryData(entry, data, flags);
    // Computed last, since writeEntryData still changes length, time, flags and count.
    entry.crcInfo = entry.computeCrc();
    // The head in flash stays as it was. If the failed write has already changed the former data,
    // the data CRC shows it at the next read.
    if (dataErr != FlashOperateErrNull) {
        qCDebug(lcFlash, "MarkControlOperate::writeFlashData  writeFlashData FlashOperateErrNull != err");
        return dataErr;
    }
    // The entry enters the head in memory here and becomes visible to readers when writeHead
    // stores the pages.
    putEntry(head, resolved, entry);
    return writeHead(head);
}

// Empties the table of entries and leaves the data pages alone; without an entry their content can
// no longer be reached.
uint32_t MarkControlOperate::formatFlashHead()
{
    QByteArray head;
    const uint32_t headErr = getFlashHead(head);
    // After a failed read it is unknown whether the head is good, so nothing is overwritten.
    if (headErr == FlashOperateErrIo)
        return headErr;
    // An intact head keeps its write count, so 41 becomes 42 below; a head built anew starts from
    // zero and is stored with 1.
    if (headErr == FlashOperateErrNull) {
        head.resize(kHeadSize);
        std::memset(head.data() + kEntriesOffset, 0, kEntryCount * kEntryBytes);
    } else {
        head.fill('\0', kHeadSize);
    }
    setHeadFields(head, m_flashSize);
    put<uint32_t>(head, kWriteCountAt, get<uint32_t>(head, kWriteCountAt) + 1);
    put<uint32_t>(head, kTimeAt, nowSeconds());
    // Has to follow all the other fields, as the CRC covers them.
    put<uint16_t>(head, kHeadCrc, headCrc(head));
    uint32_t err = writeFlashPageData(0, head);
    if (err == FlashOperateErrNull)
        err = writeFlashPageData(1, head);
    return err;
}

uint32_t MarkControlOperate::getFlashDataCrc(const QByteArray& name, uint64_t& crc)
{
    int index = -1;
    QByteArray wanted = name;
    QByteArray head;
    FlashIndexInfo entry;
    if (const uint32_t err = getFlashIndexInfo(index, wanted, head, entry))
        return err;
    // A free entry handed out for an unknown name does not carry it.
    if (entry.nameBytes() != name)
        return FlashOperateErrNotFind;
    crc = entry.dataCRC64;
    return FlashOperateErrNull;
}

// By index the entry's CRC has to hold, so an empty or damaged slot gives an error and leaves crc
// unchanged.
uint32_t MarkControlOperate::getFlashDataCrc(int index, uint64_t& crc)
{
    QByteArray name;
    QByteArray head;
    FlashIndexInfo entry;
    if (const uint32_t err = getFlashIndexInfo(index, name, head, entry))
        return err;
    crc = entry.dataCRC64;
    return FlashOperateErrNull;
}

uint32_t MarkControlOperate::listFlashEntries(QList<FlashEntry>& list)
{
    list.clear();
    QByteArray head;
    if (const uint32_t err = getFlashHead(head))
        return err;
    // Checked before the fields and entries are read, as those reads have no bounds check of their
    // own.
    if (head.size() != kPageSize)
        return FlashOperateErrFlash;
    if (!headFormatHolds(head))
        return FlashOperateErrHeadFormat;
    for (int i = 0; i < kEntryCount; ++i) {
        const FlashIndexInfo e = flashEntryAt(head, i);
        // Unused slots and slots with a wrong CRC are left out, so positions in the list can
        // differ from the entry indexes; each item therefore carries its own index.
        if ((e.crcInfo != 0 || e.time != 0) && !e.nameBytes().isEmpty() && e.crcMatches())
            list.append({i, e});
    }
    return FlashOperateErrNull;
}
