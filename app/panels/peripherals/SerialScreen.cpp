#include "SerialScreen.h"

#include "core/context/AppContext.h"
#include "core/context/AppShell.h"
#include "core/context/MesSignals.h"
#include "mark/BoardInfo.h"
#include "mark/Executor.h"
#include "mark/MarkControl.h"
#include "platform.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QSerialPort>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

Q_LOGGING_CATEGORY(lcScreen, "quorix.screen")

namespace {

constexpr int kBufferSize = 256;
constexpr int kMaxScreenFrame = 64; // longest A5 5A frame the screen sends
constexpr int kMaxSentFrame = 99; // longest frame we send
constexpr int kPassThroughRx = 248; // receive capacity of the controller's pass-through

// One complete frame taken from the receive buffer.
struct Packet {
    uint8_t kind = 0;
    std::vector<uint8_t> data;
};

struct ReceiveState {
    QMutex mutex;
    uint8_t buffer[kBufferSize] = {};
    int fill = 0;
};

ReceiveState& receiveState()
{
    static ReceiveState* s = new ReceiveState(); // used by device threads until the process ends
    return *s;
}

QMutex s_sinkMutex;
std::function<void(const QByteArray&)> s_sink;

// The integer part of a value, saturated to the 64-bit range (non-finite values give 0).
int64_t integerPart(float value)
{
    if (!std::isfinite(value))
        return 0;
    const double t = std::trunc(double(value));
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
        b.append(char(v & 0xFF));
        break;
    case 24: {
        // A duration in milliseconds shown as hours (of the day), minutes and seconds.
        const int64_t t = whole;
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

std::shared_ptr<ZurDev> currentDevice()
{
    return ZurDevMgr::instance()->getCurrentDev();
}

Executor7* passThrough(const std::shared_ptr<ZurDev>& dev)
{
    if (!dev)
        return nullptr;
    const std::shared_ptr<MarkControl> ctrl = dev->getMarkCtrl();
    return ctrl ? dynamic_cast<Executor7*>(ctrl->getExecutor()) : nullptr;
}

// Finds the complete frames in buffer[0, n); see ParseDataPacket for the result.
int parseFrames(const uint8_t* buf, int n, std::vector<Packet>& packets)
{
    if (n < 4)
        return 0;
    int i = 0;
    int usedUp = 0;
    bool taken = false;
    int lastUnrecognised = 0;
    while (i <= n - 4) {
        if (buf[i] == 0xA5 && buf[i + 1] == 0x5A) {
            const int len = buf[i + 2];
            if (len > kMaxScreenFrame)
                return -2;
            if (n - i < len + 3)
                break; // the rest of the frame has not arrived yet
            Packet p;
            if (len >= 1) {
                p.kind = buf[i + 3];
                p.data.assign(buf + i + 4, buf + i + 3 + len);
            }
            packets.push_back(std::move(p));
            i += len + 3;
            usedUp = i;
            taken = true;
        } else if (buf[i] == 0xF0 && buf[i + 1] == 0x0F) {
            // The echo of an axis-setting frame: skipped once it is complete.
            if (i + 5 > n)
                break;
            const int len = buf[i + 4];
            if (i + len + 5 > n)
                break;
            i += len + 5;
            usedUp = i;
            taken = true;
        } else if (buf[i] == 0x01 && buf[i + 1] == 0x04) {
            // A Modbus RTU read reply: address, function, count, data, CRC (not checked).
            const int count = buf[i + 2];
            if (n - i < count + 5)
                break;
            Packet p;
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
    return taken ? usedUp : lastUnrecognised;
}

void dispatch(const Packet& p)
{
    MesSignals* relay = AppContext::relay();
    if (!relay) {
        qCWarning(lcScreen, "Error: MesObject is NULL!");
        return;
    }
    const std::shared_ptr<ZurDev> dev = currentDevice();
    const std::shared_ptr<MarkControl> ctrl = dev ? dev->getMarkCtrl() : nullptr;
    if (!ctrl)
        return;
    BoardInfo info;
    ctrl->getBoardInfo(info);
    const auto byteAt = [&p](size_t k) { return k < p.data.size() ? int(p.data[k]) : 0; };

    switch (p.kind) {
    case 1: {
        const uint32_t event = (uint32_t(byteAt(0)) << 24) | (uint32_t(byteAt(1)) << 16) | (uint32_t(byteAt(2)) << 8)
                               | uint32_t(byteAt(3));
        emit relay->signal_Com_Key(info.devPar, 0, int(event));
        break;
    }
    case 2:
        emit relay->signal_Com_Key(info.devPar, 11, byteAt(0));
        break;
    case 0x83: {
        const int addressLow = byteAt(1);
        const int valueLow = byteAt(4);
        qCDebug(lcScreen, "Command: uAddr1 == 0x%X && uAddr2 == 0x%X  0xE0 = %X ", addressLow, 0xE0, valueLow);
        int key = -1;
        switch (addressLow) {
        case 0xA0:
            key = 4;
            break;
        case 0xC0:
            key = 12;
            break;
        case 0xE0:
            key = 10;
            break;
        case 0xF0:
            key = 11;
            break;
        default:
            break;
        }
        if (key >= 0 && (valueLow == 0 || valueLow == 1))
            emit relay->signal_Com_Key(info.devPar, key, valueLow);
        break;
    }
    default:
        break;
    }
}

void dispatchAll(const std::vector<Packet>& packets)
{
    for (const Packet& p : packets)
        dispatch(p);
}

// Drops what the parse used up: r >= 1 removes r bytes, r < 0 everything; 0 keeps the bytes
// unless the buffer is full.
void consume(ReceiveState& s, int r)
{
    if (r >= 1) {
        const int before = s.fill;
        const int removed = std::min(r, s.fill);
        std::memmove(s.buffer, s.buffer + removed, size_t(s.fill - removed));
        s.fill -= removed;
        qCDebug(lcScreen, "len:%d m_DataLen:%d", r, before);
    } else if (r < 0 || s.fill >= kBufferSize) {
        s.fill = 0;
    }
}

} // namespace

void probeSerialPorts()
{
    QStringList names;
    QStringList ports;
    platform::serialPortNames(names, ports);
    for (const QString& name : ports) {
        QSerialPort port(name);
        if (port.open(QIODevice::ReadWrite))
            port.close();
        else
            qCDebug(lcScreen) << "serial port" << name << "skipped:" << port.errorString();
    }
}

QByteArray screenEventFrame(int type, float value)
{
    const QByteArray body = eventBody(type, value);
    return body.isEmpty() ? body : QByteArray::fromHex("A55A") + body;
}

void fpga_comm_set(int type, float value)
{
    if (AppShell::isDevEnvRun())
        return;
    const int64_t whole = integerPart(value);
    qCDebug(lcScreen, "fpga_comm_set %d %f integer_part = %X", type, double(value), unsigned(whole & 0xFFFF));
    const QByteArray frame = screenEventFrame(type, value);
    if (frame.isEmpty())
        return;
    screenSendFrame(reinterpret_cast<const uint8_t*>(frame.constData()), frame.size());
}

int screenSendFrame(const uint8_t* bytes, int n)
{
    if (!bytes || n <= 0 || n > kMaxSentFrame)
        return -1;
    const QByteArray frame(reinterpret_cast<const char*>(bytes), n);
    qCDebug(lcScreen) << "str =" << frame.toHex(' ').constData();

    std::function<void(const QByteArray&)> sink;
    {
        QMutexLocker lock(&s_sinkMutex);
        sink = s_sink;
    }
    if (sink) {
        sink(frame);
        return 0;
    }

    const std::shared_ptr<ZurDev> dev = currentDevice();
    Executor7* link = passThrough(dev);
    if (!link)
        return -1;
    uint8_t rx[kPassThroughRx] = {};
    const int received = link->writeReadBlock(bytes, uint16_t(n), 0, rx, sizeof(rx));
    // Whatever the screen sent meanwhile (a key press) is handled, not dropped.
    if (received > 0)
        screenFeedReceivedData(reinterpret_cast<const char*>(rx), std::min(received, int(sizeof(rx))));
    return 0;
}

void screenFeedReceivedData(const char* data, int length)
{
    if (!data || length <= 0)
        return;
    std::vector<Packet> packets;
    {
        ReceiveState& s = receiveState();
        QMutexLocker lock(&s.mutex);
        const int keep = std::min(length, kBufferSize);
        if (s.fill + keep > kBufferSize)
            s.fill = 0;
        std::memcpy(s.buffer + s.fill, data, size_t(keep));
        s.fill += keep;
        const int r = parseFrames(s.buffer, s.fill, packets);
        consume(s, r);
    }
    // Dispatched outside the lock: a key handler may send a frame, whose reply comes back here.
    dispatchAll(packets);
}

int ParseDataPacket(const uint8_t* buffer, int n)
{
    std::vector<Packet> packets;
    const int r = parseFrames(buffer, n, packets);
    dispatchAll(packets);
    return r;
}

int screenPendingBytes()
{
    ReceiveState& s = receiveState();
    QMutexLocker lock(&s.mutex);
    return s.fill;
}

void screenClearReceiveBuffer()
{
    ReceiveState& s = receiveState();
    QMutexLocker lock(&s.mutex);
    s.fill = 0;
}

void setScreenFrameSinkForTests(std::function<void(const QByteArray&)> sink)
{
    QMutexLocker lock(&s_sinkMutex);
    s_sink = std::move(sink);
}
