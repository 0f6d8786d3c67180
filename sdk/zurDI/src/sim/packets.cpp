/*
 * Simulates the device end of a packet channel, with a small in-memory file store and one 64-bit
 * value behind it. A call to exchange() with bytes to send checks the request and keeps the
 * answer; a following call with txLen 0 fetches it. File transfers depend on order: command 17
 * selects the file, 18 or 19 moves data, and 20 stores what was written. The public methods lock
 * m_mutex, and reply() relies on exchange() holding it.
 */
#include "sim/SimPackets.h"

#include "utils/Crc.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace sdk::detail {

namespace {

// The most data bytes accepted in one write (command 18) or returned by one read (command 19).
constexpr int kMaxData = 240;

// Eight header bytes, the data, then a CRC over both, low byte first. Two data bytes thus give a
// packet of 12 bytes, and an empty one has 10.
QByteArray packet(uint8_t status, uint8_t command, const QByteArray& data)
{
    QByteArray p(8, '\0');
    p[0] = char(0xAA);
    p[1] = char(0x55);
    p[4] = char(status);
    p[5] = char(command);
    qToLittleEndian<uint16_t>(uint16_t(data.size()), p.data() + 6);
    p += data;
    const uint16_t crc = utils::crc16Modbus(p.constData(), size_t(p.size()));
    p += char(crc & 0xFF);
    p += char(crc >> 8);
    return p;
}

// The stored size of a stream: its data without the file header.
uint64_t storedSize(const QByteArray& stream)
{
    // A 532-byte stream starting with JWK0 counts as 500. One shorter than 32 bytes, or with
    // another start, counts in full.
    return stream.startsWith("JWK0") && stream.size() >= 32 ? uint64_t(stream.size() - 32) : uint64_t(stream.size());
}

} // namespace

// Returns -1 for a request too short to be a packet, 0 for one that was taken, and the number of
// bytes on a fetch. A new request replaces an answer that was not fetched.
int SimPackets::exchange(const uint8_t* tx, uint16_t txLen, uint8_t* rx, uint16_t rxCapacity)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_exchanges;
    if (txLen > 0) {
        if (!tx || txLen < 10)
            return -1;
        const QByteArray req(reinterpret_cast<const char*>(tx), txLen);
        const uint16_t n = qFromLittleEndian<uint16_t>(tx + 6);
        const uint8_t command = tx[5];
        // The length test must come before the CRC test, since it proves that tx[8 + n] and tx[9 +
        // n] lie inside the request. With n = 2, txLen must be 12 and the CRC is in bytes 10 and
        // 11.
        if (uint8_t(req[0]) != 0xAA || uint8_t(req[1]) != 0x55 || n + 10 != txLen
            || utils::crc16Modbus(tx, size_t(n) + 8) != (tx[8 + n] | (tx[9 + n] << 8))) {
            m_pending = packet(1, command, QByteArray());
            return 0;
        }
        m_pending = reply(command, req.mid(8, n));
        return 0;
    }
    // Injected bytes take the place of the pending answer for one fetch. Both are cleared, so
    // whatever does not fit rxCapacity is lost and not left for the next call.
    QByteArray out = m_injected.isEmpty() ? m_pending : m_injected;
    m_injected.clear();
    m_pending.clear();
    const int count = std::min<int>(out.size(), rxCapacity);
    if (count > 0 && rx)
        std::memcpy(rx, out.constData(), size_t(count));
    return count;
}

// Breaking out of the switch means refusal: the packet at the end has status 1 and no data.
QByteArray SimPackets::reply(uint8_t command, const QByteArray& data)
{
    const auto* d = reinterpret_cast<const uint8_t*>(data.constData());
    switch (command) {
    case 3:
        return packet(0, command, QByteArray("QUORIX-SIM packet channel 1.0"));
    case 16: {
        if (data.size() < 4)
            break;
        const int32_t id = qFromLittleEndian<int32_t>(d);
        QByteArray record(80, '\0');
        // A pattern that depends on the id, so records can be told apart: id 250 gives 250 to 255
        // and then goes on from 0.
        for (int i = 0; i < 80; ++i)
            record[i] = char((id + i) & 0xFF);
        return packet(0, command, record);
    }
    case 17: {
        if (data.size() < 8)
            break;
        m_fileId = qFromLittleEndian<int32_t>(d);
        m_mode = qFromLittleEndian<uint32_t>(d + 4);
        m_readAt = 0;
        QByteArray record(80, '\0');
        qToLittleEndian<int32_t>(m_fileId, record.data());
        const auto it = m_files.find(m_fileId);
        // An id with no stored file is still accepted and reports size 0.
        qToLittleEndian<uint64_t>(it == m_files.end() ? 0 : storedSize(it->second), record.data() + 8);
        if (m_mode == 3) {
            m_writing.clear();
            m_writeOpen = true;
        }
        return packet(0, command, record);
    }
    case 18: {
        if (!m_writeOpen || data.size() > kMaxData)
            break;
        // Collected apart from m_files, so command 19 still reads the old content until command
        // 20.
        m_writing += data;
        QByteArray taken(2, '\0');
        qToLittleEndian<uint16_t>(uint16_t(data.size()), taken.data());
        return packet(0, command, taken);
    }
    case 19: {
        if (data.size() < 2)
            break;
        const int count = std::min<int>(qFromLittleEndian<uint16_t>(d), kMaxData);
        const auto it = m_files.find(m_fileId);
        // Past the end mid() gives an empty chunk, still with status 0. A 500-byte stream read 240
        // at a time comes as 240, 240, 20 and then nothing.
        const QByteArray chunk = it == m_files.end() ? QByteArray() : it->second.mid(m_readAt, count);
        m_readAt += chunk.size();
        return packet(0, command, chunk);
    }
    case 20:
        // Closing without any written data leaves an existing file as it was.
        if (m_writeOpen && !m_writing.isEmpty())
            m_files[m_fileId] = m_writing;
        m_writeOpen = false;
        m_writing.clear();
        return packet(0, command, QByteArray());
    case 21:
        m_readAt = 0;
        return packet(0, command, QByteArray());
    case 22: {
        QByteArray value(8, '\0');
        qToLittleEndian<uint64_t>(m_value, value.data());
        return packet(0, command, value);
    }
    case 23:
        if (data.size() < 8)
            break;
        m_value = qFromLittleEndian<uint64_t>(d);
        return packet(0, command, QByteArray());
    default:
        break;
    }
    return packet(1, command, QByteArray());
}

// An unknown id and an empty stored file both give an empty array.
QByteArray SimPackets::file(int32_t id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_files.find(id);
    return it == m_files.end() ? QByteArray() : it->second;
}

void SimPackets::setFile(int32_t id, const QByteArray& stream)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files[id] = stream;
}

// Stays in place across requests until the next fetch uses it. Setting an empty array cancels it.
void SimPackets::setNextReply(const QByteArray& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_injected = bytes;
}

uint64_t SimPackets::exchanges() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_exchanges;
}

} // namespace sdk::detail
