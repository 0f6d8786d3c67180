#pragma once

// The packet channel of a simulated controller (exchangePacket): AA 55 packets with a CRC-16 over
// a small in-memory store of records, files and one 64-bit value. A request is answered on the
// next read; a file is a "JWK0" header and its data, written in blocks between a start (21) and an
// end (20) and read in blocks after a start.

#include <QByteArray>

#include <cstdint>
#include <map>
#include <mutex>

namespace sdk::detail {

class SimPackets {
public:
    // txLen > 0: takes a request (0); txLen 0: the waiting reply, 0 bytes when none.
    int exchange(const uint8_t* tx, uint16_t txLen, uint8_t* rx, uint16_t rxCapacity);

    // The stored stream of a file (its header and data); empty when none.
    QByteArray file(int32_t id) const;
    void setFile(int32_t id, const QByteArray& stream);
    // Bytes the next read answers instead of the reply (tests).
    void setNextReply(const QByteArray& bytes);
    uint64_t exchanges() const;

private:
    QByteArray reply(uint8_t command, const QByteArray& data);

    mutable std::mutex m_mutex;
    QByteArray m_pending;
    QByteArray m_injected;
    std::map<int32_t, QByteArray> m_files;
    int32_t m_fileId = 0;
    uint32_t m_mode = 0;
    QByteArray m_writing; // the stream of a file being written
    bool m_writeOpen = false;
    int m_readAt = 0;
    uint64_t m_value = 0;
    uint64_t m_exchanges = 0;
};

} // namespace sdk::detail
