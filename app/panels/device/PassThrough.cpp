/*
 * Exchanges request and reply packets with the controller and builds record, value and file
 * transfers from them. request() ties one round together: buildPassThroughPacket frames the data,
 * passThroughExchange sends it, waits and reads once, and parsePassThroughPacket checks the reply.
 * A file transfer has a fixed order: startTransfer, fileRecord, the header and data blocks, and
 * endTransfer after a write. Each step is a separate exchange with no lock held across them, so
 * callers must not interleave two transfers on one device.
 */
#include "PassThrough.h"

#include "mark/Executor.h"
#include "mark/MarkControl.h"
#include "utils/Crc.h"
#include "zurDI/ZurDev.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QThread>
#include <QtEndian>

#include <cstring>
#include <mutex>

Q_LOGGING_CATEGORY(lcPassThrough, "quorix.passthrough")

using namespace passthrough;

namespace {

// One byte more than the largest packet, so a reply that is too long shows as 251 bytes and is not
// taken for a full one.
constexpr int kReadSpace = kMaxPacket + 1;

std::mutex& pausesMutex()
{
    static std::mutex m;
    return m;
}
PassThroughPauses& pausesValue()
{
    static PassThroughPauses p;
    return p;
}

// One request and its reply packet, checked: the reply's data, or false.
struct Reply {
    PassThroughHead head;
    QByteArray data;
    int received = 0; // the whole packet as it came
};

// reply is filled only after the packet passes its checks; judging the status byte is left to the
// caller. More than 240 data bytes do not fit beside the 10 framing bytes, so such a request fails
// before anything is sent.
bool request(const std::shared_ptr<ZurDev>& dev, uint8_t command, const QByteArray& data, int pauseMs, Reply& reply,
             int capacity = kMaxPacket)
{
    uint8_t tx[kMaxPacket];
    const int txLen = buildPassThroughPacket(tx, sizeof tx, command, reinterpret_cast<const uint8_t*>(data.constData()),
                                             data.size());
    if (txLen == 0)
        return false;
    uint8_t rx[kReadSpace];
    int rxLen = capacity;
    if (passThroughExchange(dev, tx, txLen, rx, rxLen, 0, pauseMs) != 0)
        return false;
    int n = 0;
    if (parsePassThroughPacket(rx, rxLen, reply.head, n) != 0)
        return false;
    reply.data = QByteArray(reinterpret_cast<const char*>(rx + 8), n);
    reply.received = rxLen;
    return true;
}

// A request whose reply must say success and carry `size` data bytes (-1: any).
bool requestOk(const std::shared_ptr<ZurDev>& dev, uint8_t command, const QByteArray& data, int pauseMs,
               QByteArray& out, int size, int capacity = kMaxPacket)
{
    Reply reply;
    if (!request(dev, command, data, pauseMs, reply, capacity) || reply.head.status != 0)
        return false;
    if (size >= 0 && reply.data.size() != size)
        return false;
    out = reply.data;
    return true;
}

QByteArray le32(int32_t a)
{
    QByteArray b(4, '\0');
    qToLittleEndian<int32_t>(a, b.data());
    return b;
}

bool startTransfer(const std::shared_ptr<ZurDev>& dev)
{
    // A reply left over from an earlier exchange would otherwise be read as the answer to this
    // command.
    drainPassThrough(dev);
    Reply reply;
    return request(dev, 21, QByteArray(), passThroughPauses().transfer, reply) && reply.head.status == 0
           && (reply.data.isEmpty() || reply.data.size() == 80);
}

bool endTransfer(const std::shared_ptr<ZurDev>& dev)
{
    drainPassThrough(dev);
    Reply reply;
    return request(dev, 20, QByteArray(), passThroughPauses().transfer, reply) && reply.head.status == 0
           && (reply.data.isEmpty() || reply.data.size() == 80);
}

// The file's record (command 17); its stored size at offset 8.
bool fileRecord(const std::shared_ptr<ZurDev>& dev, int32_t id, uint32_t mode, QByteArray& record)
{
    drainPassThrough(dev);
    // The request is two little-endian 32-bit numbers: id 5 with mode 3 goes out as 05 00 00 00 03
    // 00 00 00. Callers pass 0 before reading contents, and 3 for the file info and for writing.
    QByteArray data = le32(id);
    data += le32(int32_t(mode));
    return requestOk(dev, 17, data, passThroughPauses().transfer, record, 80);
}

uint64_t storedSize(const QByteArray& record)
{
    // fileRecord accepts only 80 bytes, so offsets 8 to 15 exist.
    return qFromLittleEndian<uint64_t>(record.constData() + 8);
}

// Exactly `count` bytes (at most one block) of the open file.
bool readChunk(const std::shared_ptr<ZurDev>& dev, int count, QByteArray& out)
{
    QByteArray want(2, '\0');
    qToLittleEndian<uint16_t>(uint16_t(count), want.data());
    QByteArray chunk;
    // A chunk of another length fails the transfer, so out grows only by what was asked for.
    if (!requestOk(dev, 19, want, passThroughPauses().record, chunk, -1) || chunk.size() != count)
        return false;
    out += chunk;
    return true;
}

bool readBytes(const std::shared_ptr<ZurDev>& dev, uint64_t size, QByteArray& out)
{
    out.reserve(int(size));
    // 500 bytes are requested as 240, 240 and 20. Each request waits the record pause: 1 MiB takes
    // 4370 requests, about 437 seconds at the default 100 ms.
    for (uint64_t at = 0; at < size; at += kMaxData)
        if (!readChunk(dev, int(std::min<uint64_t>(kMaxData, size - at)), out))
            return false;
    return true;
}

bool headerHolds(const QByteArray& header, uint64_t* length = nullptr)
{
    // The 32 bytes are "JWK0", four bytes not checked here, the data length at offset 8 and the
    // MD5 at offset 16.
    if (header.size() != kHeaderBytes || !header.startsWith("JWK0"))
        return false;
    if (length)
        *length = qFromLittleEndian<uint64_t>(header.constData() + 8);
    return true;
}

// Writes a block with command 18: the controller must take all of it.
bool writeBlock(const std::shared_ptr<ZurDev>& dev, const QByteArray& block)
{
    QByteArray taken;
    // The reply is a two-byte count, 12 bytes as a packet, so a capacity of 20 is enough. The
    // count is read only after requestOk has confirmed those two bytes.
    return requestOk(dev, 18, block, passThroughPauses().transfer, taken, 2, 20)
           && qFromLittleEndian<uint16_t>(taken.constData()) == block.size();
}

} // namespace

PassThroughPauses passThroughPauses()
{
    // Returns a copy, so the lock is not held while a caller waits out a pause.
    std::lock_guard<std::mutex> lock(pausesMutex());
    return pausesValue();
}

void setPassThroughPauses(const PassThroughPauses& pauses)
{
    std::lock_guard<std::mutex> lock(pausesMutex());
    pausesValue() = pauses;
}

int buildPassThroughPacket(uint8_t* buffer, int capacity, uint8_t command, const uint8_t* data, int n)
{
    // With a 250-byte buffer, n can be at most 240.
    if (!buffer || n < 0 || capacity < n + 10 || n > 0xFFFF)
        return 0;
    buffer[0] = 0xAA;
    buffer[1] = 0x55;
    buffer[2] = buffer[3] = buffer[4] = 0;
    buffer[5] = command;
    qToLittleEndian<uint16_t>(uint16_t(n), buffer + 6);
    if (n > 0)
        std::memcpy(buffer + 8, data, size_t(n));
    // The CRC covers the 8 head bytes and the data, and goes out low byte first. With n = 4 it
    // covers bytes 0 to 11 and sits in bytes 12 and 13.
    const uint16_t crc = utils::crc16Modbus(buffer, size_t(n) + 8);
    buffer[8 + n] = uint8_t(crc & 0xFF);
    buffer[9 + n] = uint8_t(crc >> 8);
    return n + 10;
}

int parsePassThroughPacket(const uint8_t* packet, int received, PassThroughHead& head, int& n)
{
    // The marker is tested before the length, so a short read of foreign bytes gives 1, not 2.
    if (received >= 2 && (packet[0] != 0xAA || packet[1] != 0x55))
        return 1;
    if (received < 10)
        return 2;
    n = qFromLittleEndian<uint16_t>(packet + 6);
    // Bytes after the packet's own end are accepted and ignored. n is already set when 3 or 4 is
    // returned, but head is filled only on success.
    if (received < n + 10)
        return 3;
    const uint16_t crc = utils::crc16Modbus(packet, size_t(n) + 8);
    if (packet[8 + n] != (crc & 0xFF) || packet[9 + n] != (crc >> 8))
        return 4;
    head.reserved = qFromLittleEndian<uint16_t>(packet + 2);
    head.status = packet[4];
    head.command = packet[5];
    return 0;
}

int passThroughExchange(const std::shared_ptr<ZurDev>& dev, const uint8_t* tx, int txLen, uint8_t* rx, int& rxLen,
                        int unused, int pauseMs)
{
    Q_UNUSED(unused)
    const int capacity = rxLen;
    // Cleared before the first check, so each failing return leaves a count of 0; drainPassThrough
    // relies on this.
    rxLen = 0;
    const std::shared_ptr<MarkControl> ctrl = dev ? dev->getMarkCtrl() : nullptr;
    // No controller is treated as no executor; a busy controller (a run or an axis move) is not
    // interrupted.
    if (!ctrl || ctrl->stateFlag())
        return 1;
    auto* exec = dynamic_cast<Executor7*>(ctrl->getExecutor());
    if (!exec)
        return 1;
    if (capacity < 10)
        return 2;
    if (txLen > kMaxPacket)
        return 3;
    // With txLen 0 there is neither a send nor a pause, and tx may be null.
    if (txLen > 0) {
        if (exec->exchangePacket(tx, uint16_t(txLen), 0, nullptr, 0) != 0)
            return 4;
        if (pauseMs > 0)
            QThread::msleep(static_cast<unsigned long>(pauseMs));
    }
    uint8_t space[kReadSpace];
    // Read into a local buffer, so rx stays untouched unless the whole reply passes the checks
    // below. The CRC is left to parsePassThroughPacket.
    const int received = exec->exchangePacket(nullptr, 0, 0, space, sizeof space);
    if (received < 10)
        return 5;
    if (space[0] != 0xAA || space[1] != 0x55)
        return 6;
    // For 14 received bytes the length field may say at most 4.
    if (qFromLittleEndian<uint16_t>(space + 6) > received - 10)
        return 7;
    if (received > capacity)
        return 2;
    std::memcpy(rx, space, size_t(received));
    rxLen = received;
    return 0;
}

void drainPassThrough(const std::shared_ptr<ZurDev>& dev)
{
    uint8_t rx[kReadSpace];
    for (;;) {
        // Set again each round because the exchange overwrites it. A failure, such as no
        // controller, leaves 0 and so ends the loop.
        int rxLen = kMaxPacket;
        passThroughExchange(dev, nullptr, 0, rx, rxLen, 0, 0);
        if (rxLen != kMaxPacket)
            return;
    }
}

bool passThroughReadText(const std::shared_ptr<ZurDev>& dev, QByteArray& text)
{
    // One drain ends after the first short packet, so the second call can remove another.
    drainPassThrough(dev);
    drainPassThrough(dev);
    Reply reply;
    if (!request(dev, 3, QByteArray(), passThroughPauses().text, reply))
        return false;
    text = reply.data.left(241);
    return true;
}

bool passThroughReadRecord(const std::shared_ptr<ZurDev>& dev, int32_t id, QByteArray& record)
{
    drainPassThrough(dev);
    Reply reply;
    // parsePassThroughPacket tolerates trailing bytes, so the total is checked too: 80 data bytes
    // and 10 of framing make 90.
    if (!request(dev, 16, le32(id), passThroughPauses().record, reply) || reply.received != 90
        || reply.data.size() != 80)
        return false;
    record = reply.data;
    return true;
}

bool passThroughReadValue(const std::shared_ptr<ZurDev>& dev, uint64_t& value)
{
    QByteArray data;
    if (!requestOk(dev, 22, QByteArray(), passThroughPauses().value, data, 8))
        return false;
    value = qFromLittleEndian<uint64_t>(data.constData());
    return true;
}

bool passThroughWriteValue(const std::shared_ptr<ZurDev>& dev, uint64_t value)
{
    QByteArray data(8, '\0');
    qToLittleEndian<uint64_t>(value, data.data());
    QByteArray none;
    // The reply must report success and carry no data.
    return requestOk(dev, 23, data, passThroughPauses().value, none, 0);
}

bool passThroughReadFileInfo(const std::shared_ptr<ZurDev>& dev, int32_t id, QByteArray& record, QByteArray& header)
{
    QByteArray rec;
    QByteArray head;
    // The steps run in this order and stop at the first failure. The closing startTransfer sends
    // command 21 again with the file's data unread, and the outputs are set only if that succeeds
    // too.
    if (!startTransfer(dev) || !fileRecord(dev, id, 3, rec) || !readChunk(dev, kHeaderBytes, head) || !headerHolds(head)
        || !startTransfer(dev))
        return false;
    record = rec;
    header = head;
    return true;
}

bool passThroughReadFile(const std::shared_ptr<ZurDev>& dev, int32_t id, QByteArray& data)
{
    data.clear();
    QByteArray record;
    QByteArray header;
    uint64_t length = 0;
    if (!startTransfer(dev) || !fileRecord(dev, id, 0, record))
        return false;
    const uint64_t stored = storedSize(record);
    if (stored < 1 || stored > kMaxFileBytes)
        return false;
    // The header's length, not the record's stored size, decides how much is read next. A length
    // of 0 gives true with empty data, so callers must check the result to tell it from a failure.
    if (!readChunk(dev, kHeaderBytes, header) || !headerHolds(header, &length) || length > kMaxFileBytes)
        return false;
    // The header's MD5 is not compared: the controller checks what it stores.
    QByteArray bytes;
    if (!readBytes(dev, length, bytes))
        return false;
    data = bytes;
    return true;
}

bool passThroughReadBlob(const std::shared_ptr<ZurDev>& dev, int32_t id, QByteArray& data)
{
    data.clear();
    QByteArray record;
    if (!fileRecord(dev, id, 0, record))
        return false;
    const uint64_t stored = storedSize(record);
    // Without a header, the record's size is the only length there is. It must lie between 1 and
    // 20971520 bytes, which also keeps the int conversion in readBytes in range.
    if (stored < 1 || stored > kMaxFileBytes)
        return false;
    QByteArray bytes;
    if (!readBytes(dev, stored, bytes))
        return false;
    data = bytes;
    return true;
}

bool passThroughWriteFile(const std::shared_ptr<ZurDev>& dev, int32_t id, const QByteArray& data)
{
    if (uint64_t(data.size()) > kMaxFileBytes)
        return false;
    QByteArray record;
    if (!startTransfer(dev) || !fileRecord(dev, id, 3, record))
        return false;
    QByteArray length(8, '\0');
    qToLittleEndian<uint64_t>(uint64_t(data.size()), length.data());
    // The explicit 8 keeps the four zero bytes, where a plain string would end at the first. With
    // the 8-byte length and the 16-byte MD5 this makes the 32 bytes that headerHolds expects.
    const QByteArray header
        = QByteArray("JWK0\0\0\0\0", 8) + length + QCryptographicHash::hash(data, QCryptographicHash::Md5);
    if (!writeBlock(dev, header))
        return false;
    // 500 bytes go out as blocks of 240, 240 and 20. Empty data sends no block, so the header is
    // followed directly by endTransfer.
    for (int at = 0; at < data.size(); at += kMaxData)
        if (!writeBlock(dev, data.mid(at, kMaxData)))
            return false;
    return endTransfer(dev);
}
