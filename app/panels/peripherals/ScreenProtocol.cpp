/*
 * Builds the byte frames sent to the screen and cuts the screen's incoming byte stream into
 * packets. The builders keep no state and give an empty array for input they do not accept. On the
 * receiving side, feed and receive add bytes to one buffer under the channel's lock,
 * parseScreenFrames finds the complete frames, and parseAndConsume drops what was used up. A frame
 * split over several deliveries is thus put together across calls.
 */
#include "ScreenProtocol.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <cstring>

Q_LOGGING_CATEGORY(lcScreenProtocol, "quorix.screen")

namespace {

constexpr int kMaxScreenFrame = 64; // longest A5 5A frame the screen sends (LEN)
constexpr int kMaxSentFrame = 99; // longest frame the program sends

// The integer part of a value, saturated to the 64-bit range (non-finite values give 0).
int64_t integerPart(float value)
{
    if (!std::isfinite(value))
        return 0;
    const double t = std::trunc(double(value));
    // The bound lies just below 2^63 (about 9.223e18), so the cast further down only sees values
    // that fit; casting a larger double would be undefined.
    if (t >= 9.2e18)
        return INT64_MAX;
    if (t <= -9.2e18)
        return INT64_MIN;
    return static_cast<int64_t>(t);
}

void appendWord(QByteArray& frame, uint16_t v)
{
    frame.append(char(v >> 8));
    frame.append(char(v & 0xFF));
}

// Frames without the A5 5A header: the length byte, the command and the data.
QByteArray eventBody(int type, float value)
{
    const int64_t whole = integerPart(value);
    // Keeps the low 16 bits in two's complement: 300.7 gives 0x012C, -1 gives 0xFFFF, and 65536
    // wraps to 0.
    const uint16_t v = static_cast<uint16_t>(static_cast<uint64_t>(whole) & 0xFFFF);
    QByteArray b;
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        b = QByteArray::fromHex("03804F");
        b.append(char(type));
        break;
    case 6:
        b = QByteArray::fromHex("05820200");
        appendWord(b, v);
        break;
    case 7:
        b = QByteArray::fromHex("05820210");
        appendWord(b, v);
        break;
    case 8: {
        // The second variable is the value in tenths of an inch.
        const int16_t signedV = static_cast<int16_t>(v);
        // Works on the signed 16-bit value, so negative lengths convert too: 50 gives 19.68, sent
        // as 19 (0x0013), and -50 gives -19 (0xFFED).
        const auto w = static_cast<uint16_t>(static_cast<int32_t>(std::trunc(signedV / 25.4 * 10.0)) & 0xFFFF);
        b = QByteArray::fromHex("07820220");
        appendWord(b, v);
        appendWord(b, w);
        break;
    }
    case 9:
    case 10:
    case 11:
    case 12:
        b = QByteArray::fromHex("058205A800");
        b.append(char(type - 9));
        break;
    case 16:
        b = QByteArray::fromHex("058202C10000");
        break;
    case 20:
        b = QByteArray::fromHex("03804F07");
        break;
    case 21:
        b = QByteArray::fromHex("03804F06");
        break;
    case 22:
        b = QByteArray::fromHex("0380020A");
        break;
    case 23:
        b = QByteArray::fromHex("058205C200");
        // One byte only, so the value wraps at 256: 300 is sent as 44.
        b.append(char(v & 0xFF));
        break;
    case 24: {
        // A duration in milliseconds shown as hours (of the day), minutes and seconds.
        const int64_t t = whole;
        // The second modulo brings a negative remainder back into range, so -1000 ms shows 59
        // seconds. 3723000 ms gives 1, 2 and 3, that is 1:02:03.
        const auto part = [](int64_t x, int64_t mod) { return static_cast<char>(((x % mod) + mod) % mod); };
        b = QByteArray::fromHex("098208EE");
        b.append('\0').append(part(t / 3600000, 24));
        b.append('\0').append(part(t / 60000, 60));
        b.append('\0').append(part(t / 1000, 60));
        break;
    }
    default:
        break;
    }
    return b;
}

} // namespace

QByteArray screenEventFrame(int type, float value)
{
    const QByteArray body = eventBody(type, value);
    // The header is added here, outside LEN: event 6 with 300 becomes A5 5A 05 82 02 00 01 2C,
    // where 05 counts the bytes from 82 on.
    return body.isEmpty() ? body : QByteArray::fromHex("A55A") + body;
}

QByteArray screenAxisSettingFrame(const uint8_t* block, int size)
{
    // The five bytes are the fixed start and the length byte, so a block may have up to 94 bytes.
    // A block of 20 gives the length byte 25 (0x19).
    if (!block || size <= 0 || size + 5 > kMaxSentFrame)
        return QByteArray();
    QByteArray f = QByteArray::fromHex("F00F03AA");
    f.append(char(size + 5)); // the frame's whole length
    f.append(reinterpret_cast<const char*>(block), size);
    return f;
}

QByteArray screenTextFrame(uint16_t address, const QByteArray& text)
{
    const int len = 1 + 2 + text.size(); // command, address, text
    // The three bytes are the header and LEN itself, which leaves room for 93 bytes of text.
    if (len + 3 > kMaxSentFrame)
        return QByteArray();
    QByteArray f = QByteArray::fromHex("A55A");
    f.append(char(len)).append(char(0x82));
    appendWord(f, address);
    return f + text;
}

QByteArray screenEchoFrame(const uint8_t* frame, int n)
{
    if (!frame || n < 3 || frame[0] != 0xA5 || frame[1] != 0x5A)
        return QByteArray();
    const int total = frame[2] + 3;
    // The limit applies to the whole frame here: LEN 61 makes 64 bytes and is echoed, LEN 62 is
    // not. Bytes after the frame are left out of the echo.
    if (total > kMaxScreenFrame || total > n)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(frame), total);
}

int parseScreenFrames(const uint8_t* buf, int n, std::vector<ScreenPacket>& packets)
{
    if (!buf || n < 4)
        return 0;
    int i = 0;
    int usedUp = 0;
    bool taken = false;
    int lastUnrecognised = 0;
    // Four bytes must be left so that buf[i + 3] can be read. Up to three trailing bytes are
    // therefore not looked at and wait for the next delivery.
    while (i <= n - 4) {
        if (buf[i] == 0xA5 && buf[i + 1] == 0x5A) {
            const int len = buf[i + 2];
            // Ends the parse at once. Packets found before this point stay in the vector, although
            // the result no longer tells how many bytes they took.
            if (len > kMaxScreenFrame)
                return -2;
            if (n - i < len + 3)
                break; // the rest of the frame has not arrived yet
            ScreenPacket p;
            if (len >= 1) {
                p.kind = buf[i + 3];
                // The command is counted in LEN but is not data: A5 5A 06 83 00 E0 01 00 01 gives
                // kind 0x83 and the five bytes 00 E0 01 00 01. LEN 1 gives no data.
                p.data.assign(buf + i + 4, buf + i + 3 + len);
            }
            packets.push_back(std::move(p));
            i += len + 3;
            usedUp = i;
            taken = true;
        } else if (buf[i] == 0xF0 && buf[i + 1] == 0x0F) {
            // The echo of an axis-setting frame: its length byte is read only once it is there,
            // and the frame skipped only once it is complete.
            if (n - i < 5)
                break;
            const int len = buf[i + 4];
            qCDebug(lcScreenProtocol, "0xf00f %d", len);
            if (n - i < len + 5)
                break;
            i += len + 5;
            usedUp = i;
            taken = true;
        } else if (buf[i] == 0x01 && buf[i + 1] == 0x04) {
            // A Modbus RTU read reply: address, function, count, data, CRC (not checked).
            const int count = buf[i + 2];
            if (n - i < count + 5)
                break;
            ScreenPacket p;
            p.kind = count == 1 ? 2 : 1;
            p.data.assign(buf + i + 3, buf + i + 3 + count);
            packets.push_back(std::move(p));
            i += count + 5;
            usedUp = i;
            taken = true;
        } else {
            lastUnrecognised = i + 1;
            ++i;
        }
    }
    // Without a frame, leading unknown bytes can go while a partial frame behind them stays: 00 00
    // A5 5A 06 83 returns 2. After a frame, unknown bytes that follow it are left for the next
    // parse.
    return taken ? usedUp : lastUnrecognised;
}

// ---- ScreenChannel --------------------------------------------------------------------------

std::vector<ScreenPacket> ScreenChannel::feed(const uint8_t* data, int n)
{
    if (!data || n <= 0)
        return {};
    std::lock_guard<std::mutex> lock(m_mutex);
    // A sum of exactly kSize also empties the buffer: with 200 bytes waiting and 56 new ones, only
    // the 56 are kept.
    if (m_fill + n >= kSize)
        m_fill = 0;
    const int keep = std::min(n, kSize);
    std::memcpy(m_buffer + m_fill, data, size_t(keep));
    m_fill += keep;
    return parseAndConsume();
}

std::vector<ScreenPacket> ScreenChannel::receive(const std::function<int(uint8_t*, int)>& read)
{
    // The mutex is not recursive, so `read` must not call the channel's own members; that would
    // lock it a second time on this thread.
    std::lock_guard<std::mutex> lock(m_mutex);
    // At least 1, because parseAndConsume does not leave the buffer full.
    const int space = kSize - m_fill;
    const int got = read ? read(m_buffer + m_fill, space) : 0;
    if (got < 1)
        return {};
    m_fill += std::min(got, space);
    return parseAndConsume();
}

std::vector<ScreenPacket> ScreenChannel::parseAndConsume()
{
    std::vector<ScreenPacket> packets;
    const int r = parseScreenFrames(m_buffer, m_fill, packets);
    if (r >= 1) {
        const int before = m_fill;
        const int removed = std::min(r, m_fill);
        // The two ranges can overlap when little is removed, hence memmove and not memcpy.
        std::memmove(m_buffer, m_buffer + removed, size_t(m_fill - removed));
        m_fill -= removed;
        qCDebug(lcScreenProtocol, "len:%d m_DataLen:%d", r, before);
    } else if (r < 0 || m_fill >= kSize) {
        // Reached for an oversized frame, or for a full buffer in which nothing could be used up.
        // Keeping a full buffer would leave `receive` no room, and reading would stop for good.
        m_fill = 0;
    }
    return packets;
}

int ScreenChannel::pending() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fill;
}

void ScreenChannel::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fill = 0;
}
