#pragma once

// The byte protocol of the machine's serial touch screen, apart from where the bytes travel: the
// frames the program sends, the parser of what the screen sends, and the receive buffer that the
// device threads and the GUI thread share. Needs QtCore only, so that its tests also run alone
// under the sanitizers.
//
// Screen frame: A5 5A, LEN (the bytes after it), a command (0x80 register write, 0x82 variable
// write, 0x83 variable read reply), then LEN - 1 data bytes; multi-byte values are big-endian.
// Axis-setting frame: F0 0F 03 AA 19 and a 20-byte block. The screen's link also carries Modbus
// RTU read replies (01 04 count data CRC).

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// One complete frame taken from the receive buffer: kind 0x80/0x82/0x83 (the command of an A5 5A
// frame), 1 (a Modbus reply of more than one byte) or 2 (of one byte), and its data bytes.
struct ScreenPacket {
    uint8_t kind = 0;
    std::vector<uint8_t> data;
};

// The frame of screen event `type` (its integer part of `value` taken, non-finite values as 0);
// empty for a type without a frame of its own (13 to 15, 17 to 19, outside 1 to 24).
QByteArray screenEventFrame(int type, float value);
// The axis-setting frame around a block of `size` bytes (20 in practice); empty without a block.
QByteArray screenAxisSettingFrame(const uint8_t* block, int size);
// A variable write of a text (its bytes as given) to `address` (0x0260 and 0x0280 in use); empty
// when the frame would be longer than the screen takes.
QByteArray screenTextFrame(uint16_t address, const QByteArray& text);
// A received A5 5A frame sent back as it came (LEN + 3 bytes, at most 64); empty when the bytes
// do not hold a whole frame.
QByteArray screenEchoFrame(const uint8_t* frame, int n);

// Parses buffer[0, n): the complete frames found are appended to `packets`. Result: the number
// of leading bytes those frames use up (the position after the last one); without any frame the
// position after the last unrecognised byte (0 when none); -2 for an A5 5A frame that claims more
// than 64 bytes. A frame not yet complete, F0 0F frames included, waits for more bytes.
int parseScreenFrames(const uint8_t* buffer, int n, std::vector<ScreenPacket>& packets);

// The process-wide receive buffer of the screen (256 bytes) with the lock that also guards the
// screen's port. Every member may be called from any thread.
class ScreenChannel {
public:
    static constexpr int kSize = 256;

    // Appends a delivery (emptying the buffer first when it would not fit; at most kSize bytes of
    // it are kept), parses, drops what the parse used up and returns the complete frames.
    std::vector<ScreenPacket> feed(const uint8_t* data, int n);
    // The same with bytes that `read` puts into the free part of the buffer (dest, capacity) and
    // counts; it runs with the lock held, so it may use the port.
    std::vector<ScreenPacket> receive(const std::function<int(uint8_t* dest, int capacity)>& read);
    // Runs `f` with the lock held (the port's other uses).
    template <class F> auto withLock(F&& f)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return f();
    }

    int pending() const;
    void clear();

private:
    // With the lock held: parse and drop what was used up.
    std::vector<ScreenPacket> parseAndConsume();

    mutable std::mutex m_mutex;
    uint8_t m_buffer[kSize] = {};
    int m_fill = 0;
};
