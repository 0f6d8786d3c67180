// The controller's flash store read from a flash of any content: the head pages and the entries'
// data are the input, on a controller of 4 MiB. Every entry is listed, read by index and by name,
// and one entry written, and nothing sizes memory from what the flash claims. Byte 0 asks for the
// CRCs to be made valid first, so that the run gets past them (bit 0 the heads', bit 1 the
// entries', bit 2 the entries' data), asks for the write (bit 3) and chooses which entries are
// read by index (bits 5..7); the rest is the flash from byte 0.
#include "FuzzSupport.h"

#include "mark/Executor.h"
#include "mark/MarkControl.h"
#include "panels/device/FlashStore.h"
#include "utils/Crc.h"

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kFlashBytes = 4u << 20;

// The flash as the input gives it, erased (0xFF) past its end; writes kept page by page.
class FakeExecutor final : public Executor7 {
public:
    explicit FakeExecutor(std::vector<uint8_t> bytes)
        : m_bytes(std::move(bytes))
    {
    }
    bool getParamBlobLength(uint32_t&) override { return false; }
    bool writeParamBlob(const void*, uint32_t) override { return false; }
    bool readParamBlob(void*, uint32_t) override { return false; }
    int writeReadBlock(const uint8_t*, uint16_t, int, uint8_t*, uint16_t) override { return -1; }
    int exchangePacket(const uint8_t*, uint16_t, int, uint8_t*, uint16_t) override { return -1; }
    bool getFlashRange(uint32_t& first, uint32_t& last) override
    {
        first = 0;
        last = kFlashBytes - 1;
        return true;
    }
    bool readFlash(uint32_t offset, void* dest, uint32_t length) override
    {
        if (!inside(offset, length))
            return false; // as a controller answers past its flash
        auto* out = static_cast<uint8_t*>(dest);
        for (uint32_t done = 0; done < length;) {
            const uint32_t at = offset + done;
            const uint32_t run = std::min(length - done, 4096 - at % 4096);
            const auto page = m_written.find(at / 4096);
            if (page != m_written.end()) {
                std::memcpy(out + done, page->second.data() + at % 4096, run);
            } else {
                const uint32_t given = at < m_bytes.size() ? std::min<uint32_t>(run, uint32_t(m_bytes.size() - at)) : 0;
                if (given > 0)
                    std::memcpy(out + done, m_bytes.data() + at, given);
                std::memset(out + done + given, 0xFF, run - given);
            }
            done += run;
        }
        return true;
    }
    bool writeFlash(uint32_t offset, const void* src, uint32_t length) override
    {
        if (!inside(offset, length))
            return false;
        const auto* in = static_cast<const uint8_t*>(src);
        for (uint32_t done = 0; done < length;) {
            const uint32_t at = offset + done;
            const uint32_t run = std::min(length - done, 4096 - at % 4096);
            if (m_written.find(at / 4096) == m_written.end()) {
                std::vector<uint8_t> page(4096);
                readFlash(at / 4096 * 4096, page.data(), 4096);
                m_written.emplace(at / 4096, std::move(page));
            }
            std::memcpy(m_written[at / 4096].data() + at % 4096, in + done, run);
            done += run;
        }
        return true;
    }
    bool command(uint8_t, int, const uint8_t*, uint64_t, uint8_t*, uint16_t&) override { return false; }
    void setAxisDriver(int, float, float, float, float) override { }
    void setLightLevel(float) override { }
    void setCameraLight(float, int) override { }

private:
    static bool inside(uint32_t offset, uint32_t length)
    {
        return offset <= kFlashBytes && length <= kFlashBytes - offset;
    }

    std::vector<uint8_t> m_bytes;
    std::map<uint32_t, std::vector<uint8_t>> m_written;
};

class FakeControl final : public MarkControl {
public:
    explicit FakeControl(std::vector<uint8_t> bytes)
        : m_exec(std::move(bytes))
    {
    }
    DevBaseState getDevBaseState(bool) override { return {}; }
    bool stateFlag() override { return false; }
    void setRedLightAlwaysOn(bool) override { }
    int getCtrlState() override { return 1; }
    SdkError getMarkCountData(MarkCountData&) override { return kErrSuccess; }
    void resetMarkCount(int) override { }
    Executor* getExecutor() override { return &m_exec; }
    void stopMotion() override { }
    SdkError getBoardInfo(BoardInfo&) override { return kErrSuccess; }

private:
    FakeExecutor m_exec;
};

// Makes the CRCs valid: when asked, each entry's data CRC (over the bytes its length and start
// page name) and each entry's own CRC, then both head copies' CRC.
void fixCrcs(std::vector<uint8_t>& flash, bool entries, bool entryData)
{
    using namespace flashstore;
    for (int page = 0; page < 2; ++page) {
        uint8_t* head = flash.data() + page * kHeadSize;
        for (int i = 0; i < kEntryCount && (entries || entryData); ++i) {
            uint8_t* e = head + kEntriesOffset + i * kEntryBytes;
            if (!(e[0] | e[1]))
                continue; // a free entry stays free
            const size_t start = size_t(qFromLittleEndian<uint16_t>(e + 2)) * kPageSize;
            const size_t length = qFromLittleEndian<uint32_t>(e + 4);
            if (entryData && length <= kMaxDataBytes && start + length <= flash.size())
                qToLittleEndian<uint64_t>(utils::crc64(flash.data() + start, length, 0), e + 16);
            if (entries)
                qToLittleEndian<uint16_t>(utils::crc16Modbus(e + 2, kEntryBytes - 2), e);
        }
        qToLittleEndian<uint16_t>(utils::crc16Modbus(head + 2, kHeadSize - 2), head);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    std::vector<uint8_t> flash(data + 1, data + size);
    if (mode & 1) {
        flash.resize(std::max<size_t>(flash.size(), 2 * flashstore::kHeadSize), 0);
        fixCrcs(flash, (mode & 2) != 0, (mode & 4) != 0);
    }
    auto ctrl = std::make_shared<FakeControl>(std::move(flash));
    MarkControlOperate store(ctrl);

    QList<FlashEntry> entries;
    store.listFlashEntries(entries);
    for (const FlashEntry& e : entries) {
        int index = -1;
        QByteArray name = e.info.nameBytes();
        QByteArray data;
        store.readFlashData(index, name, data);
        if (data.size() > int(flashstore::kMaxDataBytes))
            std::abort();
    }
    for (int i = -1; i < flashstore::kEntryCount; i += (mode >> 5) + 1) {
        int index = i;
        QByteArray name;
        QByteArray data;
        store.readFlashData(index, name, data);
        if (data.size() > int(flashstore::kMaxDataBytes))
            std::abort();
        uint64_t crc = 0;
        store.getFlashDataCrc(i < 0 ? 0 : i, crc);
    }
    if (mode & 8) {
        // Without compression: the compressor costs a second a call under the sanitizers and reads no
        // outside bytes.
        store.writeFlashData(-1, QByteArray("written"), QByteArray("some bytes"), true, FlashHeadType_4K, 0);
        int index = -1;
        QByteArray name("written");
        QByteArray data;
        store.readFlashData(index, name, data);
    }
    return 0;
}
