#pragma once

// The controller's packet channel: AA 55 packets (status, command, length, data, CRC-16) through
// the executor's exchangePacket, and the transfers built on it: a text, 80-byte records, a 64-bit
// value and whole files of up to 20 MiB in 240-byte blocks. Every call blocks the caller, which
// must not be the GUI thread for a file; each request is followed by the pause the controller
// needs (passThroughPauses; tests and benchmarks set them to 0).

#include <QByteArray>

#include <cstdint>
#include <memory>

class ZurDev;

namespace passthrough {
constexpr int kMaxPacket = 250;
constexpr int kMaxData = 240;
constexpr int kHeaderBytes = 32;
constexpr uint64_t kMaxFileBytes = 20ull * 1024 * 1024;
} // namespace passthrough

// The pause after each request, by kind, in milliseconds.
struct PassThroughPauses {
    int text = 80; // command 3
    int record = 100; // commands 16 and 19
    int transfer = 60; // commands 17, 18, 20 and 21
    int value = 10; // commands 22 and 23
};
PassThroughPauses passThroughPauses();
void setPassThroughPauses(const PassThroughPauses& pauses);

// What a reply packet says besides its data.
struct PassThroughHead {
    uint16_t reserved = 0;
    uint8_t status = 0; // 0: success
    uint8_t command = 0;
};

// A request packet in `buffer`: its length (n + 10), 0 when it does not fit.
int buildPassThroughPacket(uint8_t* buffer, int capacity, uint8_t command, const uint8_t* data, int n);
// 0, or 1 not AA 55, 2 under 10 bytes, 3 shorter than its length says, 4 CRC wrong.
int parsePassThroughPacket(const uint8_t* packet, int received, PassThroughHead& head, int& n);
// Sends tx (txLen 0: only reads), waits pauseMs, reads one reply into rx. rxLen gives the capacity
// and comes back as the received count (0 on failure). 0, or 1 no executor (or the controller is
// busy), 2 capacity, 3 request over 250 bytes, 4 not sent, 5 under 10 bytes, 6 not AA 55, 7 shorter
// than its length says.
int passThroughExchange(const std::shared_ptr<ZurDev>& dev, const uint8_t* tx, int txLen, uint8_t* rx, int& rxLen,
                        int unused, int pauseMs);
// Reads until a read brings other than a full 250 bytes.
void drainPassThrough(const std::shared_ptr<ZurDev>& dev);

bool passThroughReadText(const std::shared_ptr<ZurDev>& dev, QByteArray& text);
bool passThroughReadRecord(const std::shared_ptr<ZurDev>& dev, int32_t id, QByteArray& record);
bool passThroughReadValue(const std::shared_ptr<ZurDev>& dev, uint64_t& value);
bool passThroughWriteValue(const std::shared_ptr<ZurDev>& dev, uint64_t value);
// The file's 80-byte record and its 32-byte header.
bool passThroughReadFileInfo(const std::shared_ptr<ZurDev>& dev, int32_t id, QByteArray& record, QByteArray& header);
// The data of a file (after its header); empty on any failure.
bool passThroughReadFile(const std::shared_ptr<ZurDev>& dev, int32_t id, QByteArray& data);
// The stored bytes of a record without a header.
bool passThroughReadBlob(const std::shared_ptr<ZurDev>& dev, int32_t id, QByteArray& data);
// Writes the header (with the data's MD5) and the data; true when the controller ended the transfer.
bool passThroughWriteFile(const std::shared_ptr<ZurDev>& dev, int32_t id, const QByteArray& data);
