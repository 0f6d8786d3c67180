#pragma once

// Named binary blobs in the flash area of the marking controller. The area is cut into 4096-byte
// pages: pages 0 and 1 hold two copies of one 4096-byte head (the index), and entry i owns the 64
// pages from page i x 64 + 2, at most 256 KiB. Every operation answers a FlashOperateErr code and
// blocks the caller on the controller's executor. A MarkControlOperate is short-lived: build one
// for the current device, run one series of operations and drop it; it is not shared by threads.

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <memory>

class MarkControl;
class Executor7;

enum FlashOperateErr : uint32_t {
    FlashOperateErrNull = 0,
    FlashOperateErrExecutor = 1,
    FlashOperateErrHeadType = 2,
    FlashOperateErrNotFind = 3,
    FlashOperateErrParam = 4,
    FlashOperateErrFlash = 5,
    FlashOperateErrIo = 6,
    FlashOperateErrHeadFormat = 7,
    FlashOperateErrHeadCrc = 9,
    FlashOperateErrIndexCrc = 10,
    FlashOperateErrDataCrc = 11,
};

constexpr uint32_t FlashHeadType_4K = 1;

namespace flashstore {
constexpr int kPageSize = 4096;
constexpr int kHeadSize = 4096;
constexpr int kEntryCount = 50;
constexpr int kEntryBytes = 80;
constexpr int kEntriesOffset = 96;
constexpr int kPagesPerEntry = 64;
constexpr uint32_t kMaxDataBytes = 262144;
constexpr int kMaxNameBytes = 51;
constexpr uint32_t kFlagLzma = 1;
} // namespace flashstore

// One 80-byte index entry, little-endian on the flash.
struct FlashIndexInfo {
    uint16_t crcInfo = 0; // 0: a free entry
    uint16_t startPage = 0;
    uint32_t dataLength = 0;
    uint32_t writeCount = 0;
    uint32_t time = 0;
    uint64_t dataCRC64 = 0;
    uint32_t flags = 0;
    char name[52] = {};

    static FlashIndexInfo fromBytes(const char* bytes);
    void toBytes(char* bytes) const;
    // CRC over bytes 2..79 of the entry.
    uint16_t computeCrc() const;
    bool crcMatches() const { return crcInfo == computeCrc(); }
    QByteArray nameBytes() const;
    void setName(const QByteArray& name);
};

struct FlashEntry {
    int index = -1;
    FlashIndexInfo info;
};

class MarkControlOperate {
public:
    explicit MarkControlOperate(std::shared_ptr<MarkControl> ctrl);

    // Flash size from the executor's first and last address.
    uint32_t queryFlashRange();
    // Page 0 or 1 of the head.
    uint32_t readFlashPageData(int page, QByteArray& buffer);
    uint32_t writeFlashPageData(int page, const QByteArray& buffer);
    // Page 0, or page 1 when the CRC of page 0 fails.
    uint32_t getFlashHead(QByteArray& head);
    // Index -1 looks the name up (or hands out a free entry); 0..49 takes that entry. `found`
    // tells whether an entry was handed out (also on some failures).
    uint32_t findFlashIndexInfo(int& index, QByteArray& name, const QByteArray& head, FlashIndexInfo& entry,
                                bool* found = nullptr);
    uint32_t getFlashIndexInfo(int& index, QByteArray& name, QByteArray& head, FlashIndexInfo& entry,
                               bool* found = nullptr);
    // The entry's data (uncompressed when stored with lzma); the resolved name comes back.
    uint32_t readFlashData(int& index, QByteArray& name, QByteArray& data);
    uint32_t writeFlashData(int index, const QByteArray& name, const QByteArray& data, bool initBadHead,
                            uint32_t headType, uint32_t flags);
    // Empties every entry; keeps the head's other bytes unless both copies were bad.
    uint32_t formatFlashHead();
    uint32_t getFlashDataCrc(const QByteArray& name, uint64_t& crc);
    uint32_t getFlashDataCrc(int index, uint64_t& crc);
    // The entries in use (valid CRC, non-empty name), in index order.
    uint32_t listFlashEntries(QList<FlashEntry>& list);

    int64_t flashSize() const { return m_flashSize; }
    Executor7* executor() const { return m_pExecutor; }

private:
    uint32_t readEntryData(const FlashIndexInfo& entry, int pageSize, QByteArray& data);
    uint32_t writeEntryData(FlashIndexInfo& entry, const QByteArray& data, uint32_t flags);
    uint32_t writeHead(QByteArray& head);

    std::shared_ptr<MarkControl> m_ctrl;
    Executor7* m_pExecutor = nullptr;
    int64_t m_flashSize = -1;
    int m_pageSize = flashstore::kPageSize;
};

// Reads an entry of a head buffer of 4096 bytes.
FlashIndexInfo flashEntryAt(const QByteArray& head, int index);
