/*
 * Connects the screen protocol to the machine: outgoing events become frames for the local serial
 * port or the controller's pass-through, and incoming bytes become key signals on the message
 * relay. screenSendFrame hands a frame to the sink if one is set, otherwise to screenWrite, which
 * picks the route by whether a port object exists. Received bytes go through the shared channel,
 * and their packets are dispatched after its lock is released. The port object belongs to the
 * thread that made it, so other threads queue their writes there and read nothing from it.
 */
#include "SerialScreen.h"

#include "PeripheralTiming.h"
#include "core/context/AppContext.h"
#include "core/context/AppShell.h"
#include "core/context/MesSignals.h"
#include "core/utils/IniFiles.h"
#include "mark/BoardInfo.h"
#include "mark/Executor.h"
#include "mark/MarkControl.h"
#include "platform.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSerialPort>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

// The same category name as in ScreenProtocol.cpp, so one logging rule switches both.
Q_LOGGING_CATEGORY(lcScreen, "quorix.screen")

namespace {

constexpr int kMaxSentFrame = 99; // longest frame we send (the limit of the original log line)
constexpr int kPassThroughRx = 248; // receive capacity of the controller's pass-through
constexpr qint32 kBaudRate = 115200;
constexpr uint16_t kTextVariables[] = {0x0260, 0x0280};

// The receive buffer and the port, one lock for both (the channel's).
struct ScreenState {
    ScreenChannel channel;
    QSerialPort* port = nullptr; // lives on the thread that made it; used with the lock held
};

ScreenState& state()
{
    static ScreenState* s = new ScreenState(); // used by device threads until the process ends
    return *s;
}

// Set while this thread waits on the port: the port's readyRead then comes from inside that
// wait, whose caller reads the bytes itself.
thread_local bool t_waitingOnPort = false;

// Guards s_sink only and is separate from the channel's lock.
QMutex s_sinkMutex;
std::function<void(const QByteArray&)> s_sink;

std::shared_ptr<ZurDev> currentDevice()
{
    return ZurDevMgr::instance()->getCurrentDev();
}

// Null when there is no device, no mark control, or an executor of another type than Executor7;
// callers treat these cases alike.
Executor7* passThrough(const std::shared_ptr<ZurDev>& dev)
{
    if (!dev)
        return nullptr;
    const std::shared_ptr<MarkControl> ctrl = dev->getMarkCtrl();
    return ctrl ? dynamic_cast<Executor7*>(ctrl->getExecutor()) : nullptr;
}

// Turns one packet into at most one key signal, sent with the current device's devPar. For
// example, kind 0x83 with data 00 E0 01 00 01 raises key 10 with value 1. Without a relay, a
// current device or its mark control the packet is dropped.
void dispatch(const ScreenPacket& p)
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
    // Bytes beyond the end read as 0, so a short packet cannot cause a read outside its data.
    const auto byteAt = [&p](size_t k) { return k < p.data.size() ? int(p.data[k]) : 0; };

    switch (p.kind) {
    case 1: {
        // Big-endian: the data bytes 00 00 01 00 give event 256.
        const uint32_t event = (uint32_t(byteAt(0)) << 24) | (uint32_t(byteAt(1)) << 16) | (uint32_t(byteAt(2)) << 8)
                               | uint32_t(byteAt(3));
        emit relay->signal_Com_Key(info.devPar, 0, int(event));
        break;
    }
    case 2:
        emit relay->signal_Com_Key(info.devPar, 11, byteAt(0));
        break;
    case 0x83: {
        // Only the low byte of the address selects the key; the high byte in front of it is not
        // checked.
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
        // Unknown addresses leave key at -1, and only the values 0 and 1 are passed on; anything
        // else raises no signal.
        if (key >= 0 && (valueLow == 0 || valueLow == 1))
            emit relay->signal_Com_Key(info.devPar, key, valueLow);
        break;
    }
    default:
        break;
    }
}

// Dispatched outside the lock: a key handler may send a frame, whose reply comes back here.
void dispatchAll(const std::vector<ScreenPacket>& packets)
{
    for (const ScreenPacket& p : packets)
        dispatch(p);
}

// On the port's thread, with the lock held.
int writeToPort(QSerialPort* port, const QByteArray& frame)
{
    const qint64 written = port->write(frame);
    // write() only fills Qt's buffer; flush() hands over what it can at once instead of waiting
    // for the event loop.
    port->flush();
    return int(written);
}

// With the lock held.
int readLocked(uint8_t* dest, int capacity)
{
    if (!dest || capacity <= 0)
        return 0;
    ScreenState& s = state();
    // Once a port object exists, every path in this branch returns, so a closed port gives 0 bytes
    // and the pass-through is not tried.
    if (QSerialPort* port = s.port) {
        if (!port->isOpen()) {
            qCDebug(lcScreen, "com_read g_serialPort close");
            return 0;
        }
        // The port's object belongs to its thread; elsewhere its bytes wait for that thread.
        if (QThread::currentThread() != port->thread())
            return 0;
        if (port->bytesAvailable() == 0) {
            // waitForReadyRead emits readyRead on this thread while the channel's lock is held.
            // Without the flag the handler would poll, try to take the same lock again and block
            // forever.
            t_waitingOnPort = true;
            port->waitForReadyRead(peripheralTiming().serialReadWaitMs);
            t_waitingOnPort = false;
        }
        const qint64 got = port->read(reinterpret_cast<char*>(dest), capacity);
        qCDebug(lcScreen, "com_read %d", int(got));
        // A read error (-1) is reported as 0, the same as no data.
        return got > 0 ? int(got) : 0;
    }

    const std::shared_ptr<ZurDev> dev = currentDevice();
    const std::shared_ptr<MarkControl> ctrl = dev ? dev->getMarkCtrl() : nullptr;
    if (!ctrl || !ctrl->getDevBaseState(false).linked)
        return 0;
    Executor7* link = passThrough(dev);
    if (!link)
        return 0;
    uint8_t rx[kPassThroughRx] = {};
    // No bytes are given to send; this call only collects what has arrived.
    const int got = link->writeReadBlock(nullptr, 0, 0, rx, sizeof(rx));
    // A completely filled block counts as an error too, so 247 bytes is the most one read accepts.
    if (got < 1 || got >= kPassThroughRx) {
        qCDebug(lcScreen, "setDataTransmit :error %d", got);
        return 0;
    }
    // The caller may have less room than the block holds; bytes beyond `capacity` are dropped.
    const int n = std::min(got, capacity);
    std::memcpy(dest, rx, size_t(n));
    return n;
}

// One read into the buffer; the number of bytes read.
int pollOnce()
{
    // Set from inside the callback because receive returns only packets, while onPortReadyRead
    // needs the byte count to know when to stop.
    int got = 0;
    const std::vector<ScreenPacket> packets = state().channel.receive([&got](uint8_t* dest, int capacity) {
        got = readLocked(dest, capacity);
        return got;
    });
    dispatchAll(packets);
    return got;
}

// Runs on the port's thread. Each round takes the lock anew, so other threads get a turn between
// rounds. The round that finds the port empty first waits up to serialReadWaitMs, then gives 0 and
// ends the loop; 64 rounds are the upper bound.
void onPortReadyRead()
{
    if (t_waitingOnPort)
        return;
    // A buffer's worth at a time until the port has nothing more.
    for (int round = 0; round < 64 && pollOnce() > 0; ++round) { }
}

} // namespace

void probeSerialPorts()
{
    QStringList names;
    QStringList ports;
    platform::serialPortNames(names, ports);
    for (const QString& name : ports) {
        // A separate object for each name, so the probe leaves the shared port in ScreenState
        // alone.
        QSerialPort port(name);
        if (port.open(QIODevice::ReadWrite))
            port.close();
        else
            qCDebug(lcScreen) << "serial port" << name << "skipped:" << port.errorString();
    }
}

void fpga_comm_set(int type, float value)
{
    if (AppShell::isDevEnvRun())
        return;
    // Used for the log line only; screenEventFrame takes the integer part itself. The clamp keeps
    // the value inside the range of int, since converting a larger double would be undefined.
    const int whole = std::isfinite(value) ? int(std::clamp(std::trunc(double(value)), -2.0e9, 2.0e9)) : 0;
    qCDebug(lcScreen, "fpga_comm_set %d %f integer_part = %X", type, double(value), unsigned(whole) & 0xFFFFu);
    const QByteArray frame = screenEventFrame(type, value);
    if (frame.isEmpty())
        return;
    screenSendFrame(reinterpret_cast<const uint8_t*>(frame.constData()), frame.size());
}

void sendAxisSettingFrame(int mode, const char* block, int size)
{
    if (mode != 1)
        return;
    // Empty for a null block, a size of 0 or less, or more than 94 bytes; nothing is sent then.
    const QByteArray frame = screenAxisSettingFrame(reinterpret_cast<const uint8_t*>(block), size);
    if (!frame.isEmpty())
        screenSendFrame(reinterpret_cast<const uint8_t*>(frame.constData()), frame.size());
}

int screenSendText(uint16_t address, const QByteArray& text)
{
    if (std::find(std::begin(kTextVariables), std::end(kTextVariables), address) == std::end(kTextVariables))
        return -1;
    const QByteArray frame = screenTextFrame(address, text);
    return frame.isEmpty() ? -1 : screenSendFrame(reinterpret_cast<const uint8_t*>(frame.constData()), frame.size());
}

int screenSendEcho(const uint8_t* frame, int n)
{
    const QByteArray echo = screenEchoFrame(frame, n);
    return echo.isEmpty() ? -1 : screenSendFrame(reinterpret_cast<const uint8_t*>(echo.constData()), echo.size());
}

int screenSendFrame(const uint8_t* bytes, int n)
{
    if (!bytes || n <= 0 || n > kMaxSentFrame)
        return -1;
    // A copy of the bytes, so a sink may keep the frame after the caller's buffer is gone.
    const QByteArray frame(reinterpret_cast<const char*>(bytes), n);
    qCDebug(lcScreen) << "str =" << frame.toHex(' ').constData();

    std::function<void(const QByteArray&)> sink;
    {
        QMutexLocker lock(&s_sinkMutex);
        // Copied under the lock and called after it, so the sink may itself send frames or set
        // another sink without blocking.
        sink = s_sink;
    }
    if (sink) {
        sink(frame);
        // The sink's route reports 0, not the number of bytes.
        return 0;
    }
    return screenWrite(bytes, n);
}

int screenWrite(const uint8_t* bytes, int n)
{
    if (!bytes || n <= 0)
        return -1;
    const QByteArray frame(reinterpret_cast<const char*>(bytes), n);
    ScreenState& s = state();
    // An empty optional means that no port object exists and the pass-through is to be used. Any
    // value is final: a port that is not open gives -1 and does not fall through to the
    // controller.
    const std::optional<int> viaPort = s.channel.withLock([&]() -> std::optional<int> {
        QSerialPort* port = s.port;
        if (!port)
            return std::nullopt;
        if (!port->isOpen())
            return -1;
        if (QThread::currentThread() != port->thread()) {
            // Relay callbacks send from the device threads: the port's own thread writes for them.
            QMetaObject::invokeMethod(
                port,
                [frame] {
                    // The state is read again because the port may have been closed since the call
                    // was queued. The port is also the call's context object, so Qt drops the call
                    // if the port is deleted first. The frame is captured by value, as the
                    // caller's bytes may be gone by then.
                    ScreenState& st = state();
                    st.channel.withLock([&] {
                        if (st.port && st.port->isOpen())
                            writeToPort(st.port, frame);
                    });
                },
                Qt::QueuedConnection);
            // The write has not happened yet. Waiting for it here would deadlock, because this
            // thread holds the lock that the queued call needs.
            return n;
        }
        return writeToPort(port, frame);
    });
    if (viaPort)
        return *viaPort;

    const std::shared_ptr<ZurDev> dev = currentDevice();
    Executor7* link = passThrough(dev);
    if (!link)
        return -1;
    // What the screen sends during the exchange is not kept: its keys come through the relay.
    uint8_t rx[kPassThroughRx] = {};
    // The exchange's own result is not looked at, so the 0 returned below says only that the call
    // was made.
    link->writeReadBlock(bytes, uint16_t(n), 0, rx, sizeof(rx));
    return 0;
}

int screenRead(uint8_t* dest, int capacity)
{
    // Bytes taken here go straight to the caller and do not enter the receive buffer, so the
    // parser does not see them.
    return state().channel.withLock([&] { return readLocked(dest, capacity); });
}

int screenOpenSerialPort(const QString& name)
{
    ScreenState& s = state();
    return s.channel.withLock([&] {
        if (!s.port) {
            // The object belongs to the calling thread. That thread must run an event loop, or
            // neither readyRead nor writes queued from other threads are handled.
            s.port = new QSerialPort();
            QObject::connect(s.port, &QSerialPort::readyRead, s.port, &onPortReadyRead);
        }
        QSerialPort* port = s.port;
        const QByteArray shown = name.toLocal8Bit();
        // QSerialPort refuses to open a port that is already open, so a change of name or a second
        // call has to close it first.
        if (port->isOpen())
            port->close();
        port->setPortName(name);
        if (!port->open(QIODevice::ReadWrite)) {
            qCWarning(lcScreen, "open  %s error", shown.constData());
            return 0;
        }
        // The settings are made on the open port, so a value the device refuses is noticed here
        // and logged under its own step.
        if (!port->setBaudRate(kBaudRate) || !port->setDataBits(QSerialPort::Data8)) {
            qCWarning(lcScreen, "setBaudRate  %s error", shown.constData());
            return 0;
        }
        if (!port->setParity(QSerialPort::NoParity)) {
            qCWarning(lcScreen, "setParity  %s error", shown.constData());
            return 0;
        }
        if (!port->setStopBits(QSerialPort::OneStop)) {
            qCWarning(lcScreen, "setStopBits  %s error", shown.constData());
            return 0;
        }
        if (!port->setFlowControl(QSerialPort::NoFlowControl)) {
            qCWarning(lcScreen, "setFlowControl  %s error", shown.constData());
            return 0;
        }
        return 1;
    });
}

void screenCloseSerialPort()
{
    ScreenState& s = state();
    s.channel.withLock([&] {
        if (!s.port)
            return;
        // A QObject may be deleted directly only on its own thread. From elsewhere the port stays
        // open until that thread's event loop handles the deletion.
        if (QThread::currentThread() == s.port->thread()) {
            s.port->close();
            delete s.port;
        } else {
            s.port->deleteLater(); // closed by its destructor on its own thread
        }
        // Cleared under the lock in both cases, so later reads and writes no longer find the port.
        // Bytes already in the receive buffer stay there.
        s.port = nullptr;
    });
}

void screenOpenConfiguredPort()
{
    // A value of spaces only counts as no port, since it is empty after trimming.
    const QString name = ostrivane::AppCfg_GetString(QStringLiteral("Screen"), QStringLiteral("SerialPort")).trimmed();
    if (!name.isEmpty())
        screenOpenSerialPort(name);
}

void screenFeedReceivedData(const char* data, int length)
{
    if (!data || length <= 0)
        return;
    // feed has returned, and so released the lock, before dispatchAll starts.
    dispatchAll(state().channel.feed(reinterpret_cast<const uint8_t*>(data), length));
}

void screenPollReceive()
{
    pollOnce();
}

// Works on the caller's bytes alone, without the shared buffer or its lock; the caller has to keep
// what was not used up. Packets found before an oversized frame are still dispatched when the
// result is -2.
int ParseDataPacket(const uint8_t* buffer, int n)
{
    std::vector<ScreenPacket> packets;
    const int r = parseScreenFrames(buffer, n, packets);
    dispatchAll(packets);
    return r;
}

int screenPendingBytes()
{
    return state().channel.pending();
}

void screenClearReceiveBuffer()
{
    state().channel.clear();
}

// Affects frames sent through screenSendFrame, starting with the next one; a direct call of
// screenWrite does not pass the sink.
void setScreenFrameSinkForTests(std::function<void(const QByteArray&)> sink)
{
    QMutexLocker lock(&s_sinkMutex);
    s_sink = std::move(sink);
}
