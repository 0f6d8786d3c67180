// The accessories behind the controller, on the simulated controller configured with a touch
// screen: the distance sensor and the height module (replies checked, steps that move Z, the
// calibration arithmetic and its refusals), the focus move window, the screen's frames through the
// controller and through a local serial port on a pseudo-terminal, and, on the real main window,
// the marking-state frames of a Mark and a key frame pushed by the screen.

#include "MarkWindowFixture.h"

#include "TestEnvironment.h"
#include "TestRun.h"
#include "core/utils/IniFiles.h"
#include "mark/Executor.h"
#include "mark/MarkControl.h"
#include "panels/marking/MarkMgrDlgKEV.h"
#include "panels/marking/MarkSet.h"
#include "panels/peripherals/AdjustHeightThreadDlg.h"
#include "panels/peripherals/HeightModule.h"
#include "panels/peripherals/PeripheralTiming.h"
#include "panels/peripherals/SerialScreen.h"
#include "utils/Crc.h"
#include "widgets/controls/CNumberDoubleEdit.h"
#include "widgets/controls/QLabelEditCtrl.h"

#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>

#include <cmath>
#include <limits>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace marktest;

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The high byte of the value goes first, then the low one. The order matters: sensorReplies_data
// exchanges the two bytes and expects both readers to answer 4.
QByteArray withModbusCrc(QByteArray bytes)
{
    const uint16_t crc = utils::crc16Modbus(bytes.constData(), size_t(bytes.size()));
    return bytes.append(char(crc >> 8)).append(char(crc & 0xFF));
}

// Lays out FE, payload length, sequence, command, a zero byte, the payload and a CRC-8. With two
// payload bytes that makes 8 bytes, the checksum at index 7.
QByteArray moduleFrame(uint8_t sequence, uint8_t command, const QByteArray& payload)
{
    QByteArray f = hex("FE");
    f.append(char(payload.size())).append(char(sequence)).append(char(command)).append('\0').append(payload);
    // The start byte stays out of the checksum, so a test can alter it and still have a valid CRC.
    return f.append(char(utils::crc8(f.constData() + 1, size_t(f.size() - 1))));
}

// A QByteArrayList lets QCOMPARE compare whole recordings, so an extra, missing or reordered frame
// fails as well as a wrong one.
QByteArrayList asList(const std::vector<QByteArray>& frames)
{
    return QByteArrayList(frames.begin(), frames.end());
}

// A transport that records what it is asked and answers from a script.
struct ScriptedTransport {
    static inline int calls = 0;
    static inline QList<int> results; // one per call; missing: 0
    static inline QByteArray reply; // what a read without bytes to send receives

    // A scripted failure or a call with bytes to send receives nothing. A call that sends nothing
    // and does not fail is a read and gets the reply.
    static int send(ZurDev*, const uint8_t*, uint16_t txLen, uint8_t* rx, int& rxLen, int, int)
    {
        // The number of calls so far picks the result, so {0, -3} lets the first call pass and
        // fails the second.
        const int r = calls < results.size() ? results.at(calls) : 0;
        ++calls;
        if (r != 0 || txLen > 0) {
            rxLen = 0;
            return r;
        }
        // On entry rxLen is the space in rx, on return the bytes stored: space 14 and a reply of
        // 30 give 14, a reply of 3 gives 3.
        rxLen = std::min(rxLen, int(reply.size()));
        memcpy(rx, reply.constData(), size_t(rxLen));
        return 0;
    }
    static void reset(QList<int> r = {}, QByteArray answer = QByteArray())
    {
        calls = 0;
        results = std::move(r);
        reply = std::move(answer);
    }
};

// A pseudo-terminal pair: the program opens `port`, the test reads and writes `peer`. Made by socat
// when it is installed (the scripts install it), else by openpty (one pseudo-terminal, its master
// the peer). The test also holds the port side open, to read the line settings the program set.
class PtyPair {
public:
    ~PtyPair() { closeAll(); }

    // Tries socat first. A failed attempt leaves both descriptors at -1, so openpty starts from a
    // clean state.
    bool open()
    {
        if (!(bySocat() || byOpenpty()) || m_peer < 0 || m_portFd < 0)
            return false;
        // Raw mode stops echo, line editing and signal characters. Frames are binary and hold
        // bytes such as 03, which a terminal in its usual mode takes as the interrupt key.
        termios raw {};
        ::tcgetattr(m_peer, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(m_peer, TCSANOW, &raw);
        return true;
    }

    QString port() const { return m_port; }
    bool madeBySocat() const { return m_socat != nullptr; }
    // Line settings belong to the terminal and not to a descriptor, so what the program set
    // through its own descriptor can be read through this one.
    termios portSettings() const
    {
        termios t {};
        ::tcgetattr(m_portFd, &t);
        return t;
    }

    // What the program wrote, once `count` bytes have come (or what came within `ms`).
    QByteArray read(int count, int ms = 5000)
    {
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        // A chunk may bring more than the count asked for. The surplus stays in the result, so
        // comparing with the expected frame also catches bytes sent after it.
        while (got.size() < count && clock.elapsed() < ms) {
            // Events run between the polls, so a write that waits in this thread's event loop can
            // still go out. The poll below waits at most 10 ms for that reason.
            QCoreApplication::processEvents();
            pollfd p {m_peer, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0 && (p.revents & POLLIN)) {
                char buf[256];
                const ssize_t n = ::read(m_peer, buf, sizeof buf);
                if (n > 0)
                    got.append(buf, int(n));
            }
        }
        return got;
    }
    // The descriptor does not block, so a full buffer shows as a short count or -1 and gives false
    // instead of hanging the test.
    bool write(const QByteArray& bytes)
    {
        return ::write(m_peer, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

private:
    // Two linked pseudo-terminals; false (and nothing left running) when socat is missing or fails.
    bool bySocat()
    {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        if (socat.isEmpty())
            return false;
        // These two paths are symbolic links that socat creates to the terminals it allocates;
        // they serve to find the device names.
        const QString port = quorix::test::tempFile(QStringLiteral("screen-port"));
        const QString peer = quorix::test::tempFile(QStringLiteral("screen-peer"));
        m_socat = std::make_unique<QProcess>();
        m_socat->start(socat,
                       {QStringLiteral("pty,raw,echo=0,link=") + port, QStringLiteral("pty,raw,echo=0,link=") + peer});
        // Starting the process does not mean the terminals exist yet. Both links have to be there
        // before either is followed or opened.
        if (waitFor([&] { return QFile::exists(port) && QFile::exists(peer); }, 5000)) {
            // The program is given the device the link points to, not the link.
            m_port = QFile::symLinkTarget(port);
            // O_NOCTTY keeps the terminal from becoming the controlling one of the test process,
            // and O_NONBLOCK keeps reads and writes from waiting for the other end.
            m_peer = ::open(QFile::encodeName(peer).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            m_portFd = ::open(QFile::encodeName(m_port).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            if (m_peer >= 0 && m_portFd >= 0)
                return true;
        }
        qInfo() << "socat gave no pseudo-terminal pair:" << m_socat->readAllStandardError();
        // Also clears m_socat, so madeBySocat() tells the truth when openpty takes over.
        closeAll();
        return false;
    }

    // One pseudo-terminal: its master is the peer.
    bool byOpenpty()
    {
        int port = -1;
        if (::openpty(&m_peer, &port, nullptr, nullptr, nullptr) != 0)
            return false;
        // Holding this side open has a second use here: on Linux the master reports a hang-up once
        // the last descriptor of the other side closes, which would happen whenever the program
        // closes its port.
        m_portFd = port;
        m_port = QString::fromLocal8Bit(::ttyname(port));
        ::fcntl(m_peer, F_SETFL, ::fcntl(m_peer, F_GETFL) | O_NONBLOCK);
        return true;
    }

    // Can run more than once: descriptors go back to -1 and the process pointer to null. The wait
    // after kill() lets the process end before its QProcess is destroyed.
    void closeAll()
    {
        for (int* fd : {&m_peer, &m_portFd}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
        if (m_socat) {
            m_socat->kill();
            m_socat->waitForFinished(5000);
            m_socat.reset();
        }
    }

    // Set only while socat holds the pair together; the terminals vanish when the process ends.
    std::unique_ptr<QProcess> m_socat;
    QString m_port;
    int m_peer = -1;
    int m_portFd = -1;
};

} // namespace

// The slots share one simulated controller and run in the order they are declared. Z, the
// calibration record, the focus axis and the timing carry over from slot to slot, so a test that
// changes the calibration or the timing puts it back at its end, and tests on Z measure from the
// position they find.
class TestPeripherals : public QObject {
    Q_OBJECT

    std::shared_ptr<ZurSimController> sim;
    // Shared ownership keeps the device alive for the raw pointer that device() hands to the
    // height functions.
    std::shared_ptr<ZurDev> dev;
    MesObject* relay = nullptr;

    ZurDev* device() const { return dev.get(); }
    // The height the simulated sensor should see: 100 mm at Z 0, and a millimetre less for each
    // one Z goes down, so 97 at Z -3.
    double sensorMm() const { return 100.0 + sim->zPosition(); }

    // Changes a copy of parameter set 0 and stores it back, which leaves the other settings as
    // they were. Axis 2 is the one whose position the focus tests read from the simulator.
    void setFocusAxis(int mvMode)
    {
        ZurParam set = ZurParamMgr::instance()->getZurParam(0);
        ExtAxisPar& z = set.extMarkerPar.axisZParExt;
        z.mvMode = mvMode;
        z.axset.axisId = 2;
        z.axset.pitchPulse = 1000;
        z.axset.screwPitch = 5.0f;
        z.axset.lEnable = false;
        z.runS = 50.0f;
        ZurParamMgr::instance()->setZurParam(set, 0);
    }

    // Reads the record first and changes four values in it, so its other bytes are written back as
    // they came. A failed comparison leaves this helper but not the calling test, which goes on
    // with the test already marked as failed.
    void setCalibration(float k, float b, float offset, float stepsPerMm)
    {
        HeightCalibration c;
        QCOMPARE(heightModuleReadCalibration(device(), c), int(kHeightOk));
        c.setK(k);
        c.setB(b);
        c.setOffset(offset);
        c.setStepsPerMm(stepsPerMm);
        QCOMPARE(heightModuleWriteCalibration(device(), c), int(kHeightOk));
    }

private slots:
    void initTestCase()
    {
        const CApp* app = CApp::instance();
        QVERIFY(app && app->mesObject() && app->client());
        relay = app->mesObject();
        const auto controllers = ZurSim::instance()->controllers();
        // Exactly one controller is expected, the one main() configures. With more, front() might
        // not be the device the calls without a device argument use.
        QCOMPARE(controllers.size(), size_t(1));
        sim = controllers.front();
        QCOMPARE(ZurDevMgr::instance()->init(sim->devPar(), BOARD_TYPE_1000, nullptr), kErrSuccess);
        dev = ZurDevMgr::instance()->getCurrentDev();
        QVERIFY(dev);
        // Pauses that real hardware needs become zero to keep the tests quick. The remaining
        // fields keep their defaults, and tests that measure a pause set their own value.
        PeripheralTiming quick;
        quick.requestPauseMs = 0;
        quick.focusSettleMs = 0;
        quick.serialReadWaitMs = 0;
        setPeripheralTiming(quick);
        setFocusAxis(0);
    }

    // Neither the serial port nor the answer hook may outlast the tests: the port would go on
    // taking the screen's frames, and the hook would go on answering message boxes.
    void cleanupTestCase()
    {
        screenCloseSerialPort();
        DialogAnswerHook::setForTests(nullptr);
    }

    // Runs before every data row as well as every test. It waits for a run left over from the
    // previous one, then drops the canned sensor reply, the recorded frames and the received
    // bytes, so counts and comparisons start from nothing.
    void init()
    {
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        sim->setSensorReply(QByteArray());
        sim->clearScreenFrames();
        screenClearReceiveBuffer();
    }

    // ---- Distance sensor ----

    void sensorReading()
    {
        // The fixed request reaches the simulated sensor, which answers only exactly it.
        float mm = -1.0f;
        QCOMPARE(getModuleValueHeigh(device(), mm), int(kHeightOk));
        QVERIFY(std::abs(mm - sensorMm()) < 1e-3);
        // Set back before the next call, because a call that left the variable alone would
        // otherwise pass on the earlier reading.
        mm = -1.0f;
        QCOMPARE(getModuleValueHeigh(mm), int(kHeightOk)); // of the current device
        QVERIFY(std::abs(mm - sensorMm()) < 1e-3);
        QCOMPARE(modbusReadInputRegisters(device(), mm), int(kHeightOk));
        QVERIFY(std::abs(mm - sensorMm()) < 1e-3);
    }

    // Each reply goes to two readers. The lenient one looks at length and CRC, the strict one also
    // at unit, function and byte count, so most malformed rows pass the first and fail the second.
    void sensorReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("strictResult"); // modbusReadInputRegisters
        QTest::addColumn<float>("mm"); // NaN: unchanged
        const float unchanged = std::numeric_limits<float>::quiet_NaN();
        // Unit 01, function 04, byte count 04, then the reading in thousandths of a millimetre,
        // high byte first: 00003039 is 12345, that is 12.345 mm.
        const QByteArray good = withModbusCrc(hex("01040400003039"));
        // The good reply has nine bytes, with the CRC at indexes 7 and 8; here index 8 is appended
        // before index 7.
        QByteArray swapped = good.left(7);
        swapped.append(good.at(8)).append(good.at(7));
        QTest::newRow("12.345 mm") << good << 0 << 0 << 12.345f;
        QTest::newRow("CRC bytes swapped") << swapped << 4 << 4 << unchanged;
        QTest::newRow("five bytes") << good.left(5) << 5 << 11 << unchanged;
        // From here on the CRC is computed over the altered bytes, so the altered field alone
        // decides the result.
        QTest::newRow("another unit") << withModbusCrc(hex("02040400003039")) << 0 << 12 << 12.345f;
        QTest::newRow("another function") << withModbusCrc(hex("01030400003039")) << 0 << 11 << 12.345f;
        QTest::newRow("odd count") << withModbusCrc(hex("01040300003039")) << 0 << 2 << 12.345f;
        QTest::newRow("count beyond the reply") << withModbusCrc(hex("0104FE00003039")) << 0 << 11 << 12.345f;
        QTest::newRow("count too small") << withModbusCrc(hex("01040200003039")) << 0 << 11 << 12.345f;
        // Shows that the reading is unsigned: FFFFFFFF is 4294967295 thousandths, where a signed
        // value would give -0.001 mm.
        QTest::newRow("largest reading") << withModbusCrc(hex("010404FFFFFFFF")) << 0 << 0 << 4294967.295f;
    }

    void sensorReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, result);
        QFETCH(int, strictResult);
        QFETCH(float, mm);
        sim->setSensorReply(reply);
        // No row expects -7, so finding it afterwards proves that a failed call left the output
        // alone.
        float value = -7.0f;
        QCOMPARE(getModuleValueHeigh(device(), value), result);
        QCOMPARE(value, result == 0 ? mm : -7.0f);
        value = -7.0f;
        QCOMPARE(modbusReadInputRegisters(device(), value), strictResult);
        QCOMPARE(value, strictResult == 0 ? mm : -7.0f);
    }

    void noDevice()
    {
        float mm = -7.0f;
        // The casts choose among the overloads, which a bare nullptr would not name clearly.
        QCOMPARE(getModuleValueHeigh(static_cast<ZurDev*>(nullptr), mm), int(kHeightNoExecutor));
        QCOMPARE(getModuleValueHeigh(device(), static_cast<float*>(nullptr)), int(kHeightNoExecutor));
        QCOMPARE(mm, -7.0f);
        float x = 0, y = 0, z = 0;
        QCOMPARE(heightModuleReadXyz(nullptr, x, y, z), int(kHeightNoExecutor));
        // This command goes through the request layer, which moves transport failures into a range
        // of their own, so the code differs from that of the direct calls around it.
        QCOMPARE(heightModuleCommand20(nullptr), 1009); // the executor's absence inside a request
        uint8_t rx[8];
        // Starts as the space in rx and has to come back as 0, so that a caller who looks at the
        // length alone finds no data.
        int rxLen = 8;
        QCOMPARE(fbgaWriteAndReadBlock(nullptr, rx, 1, rx, rxLen, 0, 0), int(kHeightNoExecutor));
        QCOMPARE(rxLen, 0);
    }

    // ---- Height module ----

    void replyChecks_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("sequence");
        QTest::addColumn<int>("result");
        // The frame is FE 02 05 13 00 00 00 and its CRC, eight bytes. The rows below damage one
        // property of it at a time.
        const QByteArray ack = moduleFrame(5, 0x13, hex("0000"));
        QTest::newRow("move acknowledged") << ack << 2 << 5 << 0;
        // The payload 00 01 is how the module refuses a move. The frame itself is sound, so the
        // refusal is recognised after this check, as moduleRefusal shows.
        QTest::newRow("payload 00 01 passes the frame check") << moduleFrame(5, 0x13, hex("0001")) << 2 << 5 << 0;
        QTest::newRow("another sequence") << ack << 2 << 6 << 10;
        QByteArray badCrc = ack;
        // One flipped bit in the checksum byte; the content stays valid, so 4 can come from the
        // CRC comparison alone.
        badCrc[7] = char(badCrc.at(7) ^ 0x40);
        QTest::newRow("CRC") << badCrc << 2 << 5 << 4;
        QTest::newRow("five bytes") << ack.left(5) << 2 << 5 << 5;
        QByteArray badStart = ack;
        // The checksum does not cover the start byte and still matches here, so the result 1
        // belongs to the start byte.
        badStart[0] = char(0xFD);
        QTest::newRow("start byte") << badStart << 2 << 5 << 1;
        // A declared payload of 2 needs eight bytes in all; with seven, the length check answers
        // before the CRC is looked at.
        QTest::newRow("shorter than it says") << ack.left(7) << 2 << 5 << 2;
        QTest::newRow("other payload length") << ack << 4 << 5 << 2;
        // An expected length of 0 means that the caller accepts whatever length the frame
        // declares.
        QTest::newRow("any payload length") << moduleFrame(5, 0x10, QByteArray(12, 'x')) << 0 << 5 << 0;
        QTest::newRow("the command is not compared") << moduleFrame(5, 0x22, hex("0000")) << 2 << 5 << 0;
    }

    void replyChecks()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, expected);
        QFETCH(int, sequence);
        QFETCH(int, result);
        QCOMPARE(checkHeightReply(reinterpret_cast<const uint8_t*>(reply.constData()), reply.size(), expected,
                                  uint8_t(sequence)),
                 result);
    }

    void requestShapeAndResults()
    {
        // One byte more than the longest request allowed, so the same buffer serves both the
        // refused 41 and the accepted 40.
        uint8_t request[41] = {0xFE};
        uint8_t reply[40] = {};
        int replyLen = sizeof reply;
        // Too long: refused before anything is sent.
        ScriptedTransport::reset();
        QCOMPARE(heightModuleRequest(&ScriptedTransport::send, device(), request, 41, reply, replyLen),
                 int(kHeightBadLength));
        QCOMPARE(ScriptedTransport::calls, 0);
        // The request, then one read; the reply cut to the caller's space.
        ScriptedTransport::reset({}, QByteArray(30, '\x11'));
        // The length is both input and output, so the space is stated again before a request whose
        // returned length is checked.
        replyLen = 14;
        QCOMPARE(heightModuleRequest(&ScriptedTransport::send, device(), request, 40, reply, replyLen), 0);
        // One call carries the 40 bytes out, the other, with nothing to send, fetches the reply.
        QCOMPARE(ScriptedTransport::calls, 2);
        QCOMPARE(replyLen, 14);
        // Only the read when there is nothing to send.
        ScriptedTransport::reset({}, QByteArray(3, '\x22'));
        replyLen = 14;
        QCOMPARE(heightModuleRequest(&ScriptedTransport::send, device(), request, 0, reply, replyLen), 0);
        QCOMPARE(ScriptedTransport::calls, 1);
        QCOMPARE(replyLen, 3);
        // The transport's failures, moved out of the way of the protocol's own results.
        ScriptedTransport::reset({9});
        // The write fails, so no read follows and the count stays at 1. The transport's 9 comes
        // back as 1009, clear of the small numbers that checkHeightReply uses.
        QCOMPARE(heightModuleRequest(&ScriptedTransport::send, device(), request, 6, reply, replyLen), 1009);
        QCOMPARE(ScriptedTransport::calls, 1);
        // Here the write passes and the read fails; a negative failure stays negative, -3 becoming
        // -1004.
        ScriptedTransport::reset({0, -3});
        QCOMPARE(heightModuleRequest(&ScriptedTransport::send, device(), request, 6, reply, replyLen), -1004);
    }

    void calibrationRecord()
    {
        HeightCalibration c;
        // The values compared next are the ones the simulated module starts with, so this test has
        // to run before another leaves a different calibration behind.
        QCOMPARE(heightModuleReadCalibration(device(), c), int(kHeightOk));
        QCOMPARE(c.k(), 1.0f);
        QCOMPARE(c.b(), 0.0f);
        QCOMPARE(c.offset(), 0.0f);
        QCOMPARE(c.stepsPerMm(), 100.0f);
        // The bytes the program does not interpret come back as written.
        c.bytes[13] = 0x5A;
        c.bytes[31] = 0xA5;
        c.setK(2.0f);
        c.setB(1.0f);
        c.setOffset(0.5f);
        QCOMPARE(heightModuleWriteCalibration(device(), c), int(kHeightOk));
        HeightCalibration back;
        QCOMPARE(heightModuleReadCalibration(device(), back), int(kHeightOk));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(back.bytes), 32),
                 QByteArray(reinterpret_cast<const char*>(c.bytes), 32));

        float h = 0.0f;
        QCOMPARE(heightModuleCalibratedHeight(device(), h), int(kHeightOk));
        // The height is k times the sensor's reading plus b plus the offset. With the sensor at
        // 100 mm that is 2 * 100 + 1 + 0.5 = 201.5.
        QVERIFY(std::abs(h - (2.0 * sensorMm() + 1.5)) < 1e-3);
        setCalibration(1.0f, 0.0f, 0.0f, 100.0f);
    }

    void moduleReadings()
    {
        float x = -1, y = -1, z = -1;
        // The three values are the step counter, the sensor's height and the Z position; the
        // counter is checked in moveSteps.
        QCOMPARE(heightModuleReadXyz(device(), x, y, z), int(kHeightOk));
        QVERIFY(std::abs(y - sensorMm()) < 1e-3);
        QVERIFY(std::abs(z - sim->zPosition()) < 1e-3);
        int32_t value = 0;
        QCOMPARE(heightModuleReadValue(device(), value), int(kHeightOk));
        // The raw value is in thousandths of a millimetre, so a height of 100 mm reads 100000.
        QCOMPARE(value, int32_t(std::lround(sensorMm() * 1000.0)));
        QCOMPARE(heightModuleCommand20(device()), int(kHeightOk));
        QCOMPARE(heightModuleSetValue34(device(), 0x1234), int(kHeightOk));
    }

    // A positive count lowers Z: 300 steps at 100 per millimetre are -3 mm. Accepted rows come in
    // opposite pairs, which brings Z back to where it began. The limit is the same both ways, so
    // -32768 is refused although 16 bits could hold it.
    void moveSteps_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("result");
        QTest::addColumn<double>("zMove"); // mm, at 100 steps per millimetre
        QTest::newRow("300 down") << 300 << 0 << -3.0;
        QTest::newRow("300 up") << -300 << 0 << 3.0;
        QTest::newRow("the largest count") << 32767 << 0 << -327.67;
        QTest::newRow("and back") << -32767 << 0 << 327.67;
        QTest::newRow("one more is refused") << 32768 << int(kHeightOutOfRange) << 0.0;
        QTest::newRow("also upwards") << -32768 << int(kHeightOutOfRange) << 0.0;
        QTest::newRow("far beyond") << 100000 << int(kHeightOutOfRange) << 0.0;
    }

    void moveSteps()
    {
        QFETCH(int, count);
        QFETCH(int, result);
        QFETCH(double, zMove);
        const double z = sim->zPosition();
        float x = 0, y = 0, zz = 0;
        QCOMPARE(heightModuleReadXyz(device(), x, y, zz), int(kHeightOk));
        const float stepsBefore = x;
        QCOMPARE(heightModuleMoveSteps(device(), count), result);
        QVERIFY2(std::abs(sim->zPosition() - (z + zMove)) < 1e-9, qPrintable(QString::number(sim->zPosition() - z)));
        // A refused count sends nothing: the module's step counter has not moved either.
        QCOMPARE(heightModuleReadXyz(device(), x, y, zz), int(kHeightOk));
        // An exact comparison is sound, as a float holds whole numbers of this size without
        // rounding.
        QCOMPARE(x, result == 0 ? stepsBefore + float(count) : stepsBefore);
    }

    void moduleRefusal()
    {
        // A module without steps per millimetre refuses to move: payload 00 01.
        setCalibration(1.0f, 0.0f, 0.0f, 0.0f);
        // Z is compared as well as the result, because a refusal that had moved the axis would
        // still return the right code.
        const double z = sim->zPosition();
        QCOMPARE(heightModuleMoveSteps(device(), 10), int(kHeightRefused));
        QCOMPARE(sim->zPosition(), z);
        setCalibration(1.0f, 0.0f, 0.0f, 100.0f);
    }

    // The distance in Z is the change of height divided by k: 20 mm at k 1.25 is 16 mm or 1600
    // steps, at k 0.8 it is 25 mm or 2500 steps. 7.3 mm at k 0.8 comes to 912.5 steps, so the
    // result can only be near the target.
    void moveToHeight_data()
    {
        QTest::addColumn<double>("below"); // target: this far below the present height
        QTest::addColumn<float>("k");
        QTest::addColumn<int>("result");
        QTest::newRow("2.5 mm down") << 2.5 << 1.0f << 0;
        QTest::newRow("1.2 mm up") << -1.2 << 1.0f << 0;
        // The calibrated height changes by k for each millimetre of Z.
        QTest::newRow("k 1.25, 20 mm down") << 20.0 << 1.25f << 0;
        QTest::newRow("k 1.25, 20 mm up") << -20.0 << 1.25f << 0;
        QTest::newRow("k 0.8, 20 mm down") << 20.0 << 0.8f << 0;
        QTest::newRow("k 0.8, 7.3 mm up") << -7.3 << 0.8f << 0;
        QTest::newRow("400 mm: 40000 steps") << 400.0 << 1.0f << int(kHeightOutOfRange);
        // A k that is not finite gives no usable step count. It has to end in the same refusal as
        // a move that is too long, before a conversion to an integer.
        QTest::newRow("k not a number") << 1.0 << std::numeric_limits<float>::quiet_NaN() << int(kHeightOutOfRange);
        QTest::newRow("k infinite") << 1.0 << std::numeric_limits<float>::infinity() << int(kHeightOutOfRange);
    }

    void moveToHeight()
    {
        QFETCH(double, below);
        QFETCH(float, k);
        QFETCH(int, result);
        setCalibration(k, 2.5f, 0.5f, 100.0f);
        const double z = sim->zPosition();
        // The 3.0 is b plus the offset, 2.5 + 0.5. With the sensor at 100 mm and k 1.25 the
        // present height is 128, and 20 below it is 108.
        const double target = k * sensorMm() + 3.0 - below;
        // An announced message that does not come fails the test, so these rows also require the
        // warning.
        if (result != 0)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^height module: a move of .* steps to .* mm refused$"));
        QCOMPARE(heightModuleMoveToHeight(device(), float(target)), result);
        float height = 0;
        QCOMPARE(heightModuleCalibratedHeight(device(), height), int(kHeightOk));
        // Within one step (0.01 mm of Z) of the target.
        if (result == 0)
            QVERIFY2(std::abs(height - target) < 0.011 * k, qPrintable(QString::number(height - target)));
        else
            QCOMPARE(sim->zPosition(), z); // nothing was sent
        setCalibration(1.0f, 0.0f, 0.0f, 100.0f);
    }

    // ---- The focus move window ----

    void focusMoveOfNothing()
    {
        // The simulator keeps its last axis move. Comparing that record before and after shows
        // that none was sent, whether or not there had been one earlier.
        ExtAxisPar before;
        int beforePulses = 0;
        const bool moved = sim->lastAxisMove(before, beforePulses);
        OnModal<AdjustHeightThreadDlg> shown([](AdjustHeightThreadDlg*) {});
        AdjustHeightThreadDlg dialog(nullptr);
        QVERIFY(focusDialogActive);
        // Without pulses exec() returns at once with the same 1 as after a move, and the hook
        // never sees a window.
        QCOMPARE(dialog.exec(), 1);
        QVERIFY(!shown.seen());
        ExtAxisPar after;
        int afterPulses = 0;
        QCOMPARE(sim->lastAxisMove(after, afterPulses), moved);
        QCOMPARE(afterPulses, beforePulses);
        // The flag was raised by the constructor and does not depend on exec(), so it is cleared
        // here explicitly.
        dialog.closeDialog();
        QVERIFY(!focusDialogActive);
    }

    void focusMove_data()
    {
        QTest::addColumn<int>("pulses");
        QTest::newRow("500") << 500;
        QTest::newRow("negative, as it is") << -120;
    }

    void focusMove()
    {
        QFETCH(int, pulses);
        // A mode other than the one expected in the move, so that the check on mvMode below cannot
        // pass by simply repeating the record.
        setFocusAxis(3); // the move goes with mode 0 whatever the record holds
        PeripheralTiming t = peripheralTiming();
        // A settling time long enough to measure; with the usual zero the window would close right
        // after the move.
        t.focusSettleMs = 600;
        setPeripheralTiming(t);
        const int start = sim->axisPosition(2);

        bool stayedOpen = false;
        qint64 openAfterMoveMs = -1;
        QElapsedTimer sinceMove;
        // Runs while exec() is showing the window, so it can act on it and watch it close. Its
        // checks return from the lambda alone, which is why the outcomes are kept in variables and
        // checked after exec().
        OnModal<AdjustHeightThreadDlg> shown([&](AdjustHeightThreadDlg* d) {
            // Neither Escape nor the close request ends it.
            QTest::keyClick(d, Qt::Key_Escape);
            d->close();
            stayedOpen = d->isVisible();
            QVERIFY(waitFor([&] { return sim->axisPosition(2) == start + pulses; }));
            // Started when polling notices the arrival, a little after the axis got there. The
            // time measured can thus fall short of the 600 ms, and the check below accepts 400.
            sinceMove.start();
            QVERIFY(waitFor([&] { return !d->isVisible(); }));
            openAfterMoveMs = sinceMove.elapsed();
        });
        AdjustHeightThreadDlg dialog(nullptr);
        dialog.setMovePulses(pulses);
        QElapsedTimer total;
        total.start();
        QCOMPARE(dialog.exec(), 1);
        t.focusSettleMs = 0;
        setPeripheralTiming(t);
        setFocusAxis(0);

        QVERIFY(shown.seen());
        QVERIFY(stayedOpen);
        // The window closes once the axis has settled after the move.
        QVERIFY2(openAfterMoveMs >= 400, qPrintable(QString::number(openAfterMoveMs)));
        QVERIFY(total.elapsed() >= 600);
        ExtAxisPar axis;
        int moved = 0;
        QVERIFY(sim->lastAxisMove(axis, moved));
        QCOMPARE(moved, pulses);
        QCOMPARE(axis.mvMode, 0);
        QCOMPARE(axis.axset.axisId, 2);
        QCOMPARE(sim->axisPosition(2), start + pulses);
    }

    // A move asked while the controller still runs something (here a laser shot; in the height
    // calibration the light its window aims as it opens) waits for its end instead of being
    // refused, for as long as the timing allows.
    void focusMoveAfterARun_data()
    {
        // The first shot ends well within the limit, the second lasts far longer than it: 400 ms
        // against 10000, and 5000 against 200.
        QTest::addColumn<int>("shotMs"); // real time
        QTest::addColumn<int>("idleWaitMs");
        QTest::addColumn<bool>("moved");
        QTest::newRow("waits for the shot's end") << 400 << 10000 << true;
        QTest::newRow("not sent past the limit") << 5000 << 200 << false;
    }
    void focusMoveAfterARun()
    {
        QFETCH(int, shotMs);
        QFETCH(int, idleWaitMs);
        QFETCH(bool, moved);
        setFocusAxis(0);
        const PeripheralTiming before = peripheralTiming();
        // Restores the timing on every way out, including a check that fails and returns early.
        const auto restore = qScopeGuard([before] { setPeripheralTiming(before); });
        PeripheralTiming t = before;
        t.idleWaitMs = idleWaitMs;
        setPeripheralTiming(t);
        const int start = sim->axisPosition(2);
        const ZurParam set = ZurParamMgr::instance()->getZurParam(0);
        // The simulator's clock runs at its own scale, so the real time wanted is divided by it:
        // at a scale of 0.5, 400 ms of real time are 800 simulated ones.
        const auto simShotMs = unsigned(shotMs / ZurSim::instance()->timeScale());
        QCOMPARE(CApp::instance()->client()->doLaserOn(dev, set.getParam("default"), set.pens[0], PointF2d(0, 0),
                                                       simShotMs, 0),
                 kErrSuccess);
        // A wait of 0 just asks for the state. Unless the controller is busy at this point, the
        // test would prove nothing about waiting.
        QVERIFY(!ZurSim::instance()->waitIdle(0));
        if (!moved)
            QTest::ignoreMessage(QtWarningMsg, "focus move of 250 pulses not sent: the controller stayed busy");

        AdjustHeightThreadDlg dialog(nullptr);
        dialog.setMovePulses(250);
        // The result is 1 even when the move was given up, so the axis position has to tell the
        // two cases apart.
        QCOMPARE(dialog.exec(), 1);
        // Asked before stopMark, which ends the long shot and would hide that it was still going
        // on.
        const bool stillBusy = !ZurSim::instance()->waitIdle(0);
        CApp::instance()->client()->stopMark(dev);

        QCOMPARE(sim->axisPosition(2), start + (moved ? 250 : 0));
        QCOMPARE(stillBusy, !moved); // given up while the shot went on
    }

    void focusWindowForm_data()
    {
        QTest::addColumn<int>("debugMode");
        QTest::newRow("as shipped") << 0;
        QTest::newRow("debug") << 1;
    }

    void focusWindowForm()
    {
        QFETCH(int, debugMode);
        // Set before the window is built, because its read-only state and unit label are checked
        // right after construction.
        ostrivane::AppCfg_SetInt(QStringLiteral("UI"), QStringLiteral("DebugMode"), debugMode);
        bool rowShown = false;
        // A child counts as visible only while its window is shown, so the row has to be looked at
        // from inside exec().
        OnModal<AdjustHeightThreadDlg> shown([&](AdjustHeightThreadDlg* d) {
            rowShown = d->findChild<QWidget*>(QStringLiteral("widget_RealtimeValue"))->isVisible();
        });
        AdjustHeightThreadDlg dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QCoreApplication::translate("AdjustHeightThreadDlg", "调整焦距"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
        auto* edit
            = dialog.findChild<QLabelEditCtrl<CNumberDoubleEdit>*>(QStringLiteral("lineEdit_AdjustHeightModuleValue"));
        QVERIFY(edit);
        QCOMPARE(edit->isReadOnly(), debugMode == 0);
        QCOMPARE(edit->postfixLabel()->text(), debugMode == 0 ? QStringLiteral("mm") : QString());
        const QString before = edit->text();
        PeripheralTiming t = peripheralTiming();
        // Keeps the window open for a while after the move, which leaves time for readings in
        // debug mode.
        t.focusSettleMs = 300;
        setPeripheralTiming(t);
        dialog.setMovePulses(10);
        QCOMPARE(dialog.exec(), 1);
        t.focusSettleMs = 0;
        setPeripheralTiming(t);
        // Back to the shipped setting, since the configuration outlives this test and its next
        // row.
        ostrivane::AppCfg_SetInt(QStringLiteral("UI"), QStringLiteral("DebugMode"), 0);

        QVERIFY(shown.seen());
        QCOMPARE(rowShown, debugMode != 0);
        if (debugMode != 0) {
            // The last reading, taken after the move returned, is the height the sensor sees now.
            QVERIFY2(std::abs(edit->text().toDouble() - sensorMm()) < 0.002, qPrintable(edit->text()));
        } else {
            QCOMPARE(edit->text(), before); // no reading taken
        }
    }

    // ---- The screen through the controller ----

    void screenFramesThroughTheController_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<float>("value");
        QTest::addColumn<QByteArray>("frame");
        // A5 5A, then 09 for the bytes that follow, and 82 08EE before the time in three 16-bit
        // numbers: 3723000 ms is 1 hour, 2 minutes and 3 seconds.
        QTest::newRow("time") << 24 << 3723000.0f << hex("A55A098208EE000100020003");
        // The distance travels as a 16-bit number, high byte first: 254 is 00FE.
        QTest::newRow("distance") << 8 << 254.0f << hex("A55A0782022000FE0064");
        QTest::newRow("marking") << 1 << 0.0f << hex("A55A03804F01");
    }

    void screenFramesThroughTheController()
    {
        QFETCH(int, type);
        QFETCH(float, value);
        QFETCH(QByteArray, frame);
        fpga_comm_set(type, value);
        QCOMPARE(asList(sim->screenFrames()), QByteArrayList {frame});
        // With this variable set no frame goes out. The recording is not cleared in between, so a
        // second frame would make the list below too long.
        qputenv("DevEnvDir", "C:/tools");
        fpga_comm_set(type, value);
        qunsetenv("DevEnvDir");
        QCOMPARE(asList(sim->screenFrames()), QByteArrayList {frame});
    }

    void axisSettingFrame()
    {
        char block[20];
        // Twenty different bytes, so a block that was shifted, cut or reordered would show.
        for (int i = 0; i < 20; ++i)
            block[i] = char(0x30 + i);
        // Values 0 and 2 of the first argument send nothing, 1 does; the recording is checked
        // before the call with 1.
        sendAxisSettingFrame(0, block, 20);
        sendAxisSettingFrame(2, block, 20);
        QVERIFY(sim->screenFrames().empty());
        sendAxisSettingFrame(1, block, 20);
        QCOMPARE(asList(sim->screenFrames()), QByteArrayList {hex("F00F03AA19") + QByteArray(block, 20)});
    }

    void textAndEchoFrames()
    {
        // The text follows its address as plain characters, "42" as 34 32. Address 0270 is refused
        // with -1 and adds no frame, as the list at the end shows.
        QCOMPARE(screenSendText(0x0260, "42"), 0);
        QCOMPARE(screenSendText(0x0270, "42"), -1);
        const QByteArray reply = hex("A55A068300E0010001");
        QCOMPARE(screenSendEcho(reinterpret_cast<const uint8_t*>(reply.constData()), reply.size()), 0);
        QCOMPARE(asList(sim->screenFrames()), (QByteArrayList {hex("A55A058202603432"), reply}));
    }

    void readThroughTheController()
    {
        // The controller's pass-through holds what the screen's link received: here the answer
        // of a height-module request sent just before.
        const QByteArray request = moduleFrame(77, 20, QByteArray());
        // The request goes through the executor itself, past the height functions, because they
        // would read the answer and leave none for screenRead.
        auto* link = dynamic_cast<Executor7*>(dev->getMarkCtrl()->getExecutor());
        QVERIFY(link);
        uint8_t rx[16];
        link->writeReadBlock(reinterpret_cast<const uint8_t*>(request.constData()), uint16_t(request.size()), 0, rx,
                             sizeof rx);
        uint8_t got[64] = {};
        // An empty payload in the request, two bytes in the answer: 6 + 2 = 8. The sequence 77
        // comes back in it, which ties the answer to this request.
        QCOMPARE(screenRead(got, sizeof got), 8);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(got), 8), moduleFrame(77, 20, hex("0000")));
        QCOMPARE(screenRead(got, sizeof got), 0); // nothing more
    }

    // ---- The screen on a local serial port ----

    void serialPort()
    {
        PtyPair pty;
        QVERIFY(pty.open());
        qInfo() << "pseudo-terminal pair by" << (pty.madeBySocat() ? "socat" : "openpty") << pty.port();
        QCOMPARE(screenOpenSerialPort(pty.port()), 1);
        // The settings expected are 115200 baud, 8 data bits, no parity, one stop bit and no flow
        // control. Software flow control would swallow the bytes 11 and 13 when they occur in a
        // frame.
        const termios t = pty.portSettings();
        QCOMPARE(cfgetospeed(&t), speed_t(B115200));
        QCOMPARE(cfgetispeed(&t), speed_t(B115200));
        QCOMPARE(t.c_cflag & CSIZE, tcflag_t(CS8));
        QCOMPARE(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
        QCOMPARE(t.c_iflag & (IXON | IXOFF), tcflag_t(0));

        // Frames go to the port, not to the controller.
        fpga_comm_set(24, 3723000.0f);
        QCOMPARE(pty.read(12), hex("A55A098208EE000100020003"));
        fpga_comm_set(8, 254.0f);
        QCOMPARE(pty.read(10), hex("A55A0782022000FE0064"));
        qputenv("DevEnvDir", "C:/tools");
        fpga_comm_set(1, 0.0f);
        qunsetenv("DevEnvDir");
        // Nothing may arrive here, so the wait is cut to 300 ms instead of the usual five seconds.
        QCOMPARE(pty.read(1, 300), QByteArray());
        // A device thread's frame is written by the port's own thread.
        std::thread([] { fpga_comm_set(20, 0.0f); }).join();
        QCOMPARE(pty.read(6), hex("A55A03804F07"));
        QVERIFY(sim->screenFrames().empty());

        // The screen's keys come from the port, also a frame in two pieces.
        QSignalSpy keys(relay, &MesObject::signal_Com_Key);
        // The frame has nine bytes, of which seven come first. The receiver has to keep them until
        // the last two arrive, report one key and leave nothing pending.
        QVERIFY(pty.write(hex("A55A068300E001")));
        QVERIFY(pty.write(hex("0001")));
        QTRY_COMPARE(keys.size(), 1);
        QCOMPARE(keys[0].at(1).toInt(), 10);
        QCOMPARE(keys[0].at(2).toInt(), 1);
        QCOMPARE(screenPendingBytes(), 0);

        // Closed, the controller carries the frames again.
        screenCloseSerialPort();
        fpga_comm_set(1, 0.0f);
        QCOMPARE(asList(sim->screenFrames()), QByteArrayList {hex("A55A03804F01")});
    }

    void serialPortThatDoesNotOpen()
    {
        QTest::ignoreMessage(QtWarningMsg, "open  /nonexistent/ttyQ9 error");
        QCOMPARE(screenOpenSerialPort(QStringLiteral("/nonexistent/ttyQ9")), 0);
        // The port object stays: the frame fails and the controller does not get it.
        const QByteArray frame = hex("A55A03804F01");
        // A port object that failed to open still takes the frames, so the caller learns of the
        // failure instead of the frame going another way. Closing the port removes it, and the
        // same call then succeeds through the controller.
        QCOMPARE(screenSendFrame(reinterpret_cast<const uint8_t*>(frame.constData()), frame.size()), -1);
        uint8_t got[8];
        QCOMPARE(screenRead(got, sizeof got), 0);
        QVERIFY(sim->screenFrames().empty());
        screenCloseSerialPort();
        QCOMPARE(screenSendFrame(reinterpret_cast<const uint8_t*>(frame.constData()), frame.size()), 0);
        QCOMPARE(asList(sim->screenFrames()), QByteArrayList {frame});
    }

    // ---- On the real main window ----

    void markAndKeysOnTheMainWindow()
    {
        MainWindow* window = nullptr;
        openWindowOnSimulator(window, sim);
        // A failed check inside the helper returns from the helper alone. Without this test the
        // code below would use a window that may not have been made.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(quorix::test::waitForTimer(window->markSet(), QStringLiteral("markModeRestoreTimer")));
        DocSceneHandle scene;
        DocView* view = nullptr;
        QVERIFY(newDocumentTab(window, scene, view));
        auto rect = std::make_shared<RectangleEntity>("r");
        rect->changeWidth(10);
        rect->changeHeight(10);
        scene->doc()->addShape(ShapeList {rect});
        // Message boxes are answered with OK for the rest of the program's tests; without it, one
        // that appeared would wait for a user.
        DialogAnswerHook::setForTests([](const BoxRequest&) { return int(CMessageBox::Ok); });

        // A Mark: the screen is told that marking started, then that the state changed.
        sim->clearScreenFrames();
        // The later counts of 1 and 2 runs are taken from this point.
        sim->clearRunJobs();
        QVERIFY(markByF2(window, sim));
        QTRY_VERIFY(!sim->screenFrames().empty());
        const QByteArrayList frames = asList(sim->screenFrames());
        const int started = frames.indexOf(hex("A55A03804F01"));
        QVERIFY2(started >= 0, frames.join(' ').toHex().constData());
        // The search begins at the first frame's index, so an 02 sent before the start of marking
        // does not count.
        QVERIFY2(frames.indexOf(hex("A55A03804F02"), started) > started, frames.join(' ').toHex().constData());
        QCOMPARE(sim->runJobs().size(), size_t(1));

        // A key the screen sends reaches the marking panel through the relay as the screen's key;
        // the screen has no key that the panel marks on (only the controller's key 16 does).
        MarkMgrDlgKEV* panel = window->getMarkMgrDlgKEV();
        QVERIFY(panel);
        QSignalSpy keys(relay, &MesObject::signal_Com_Key);
        sim->pushScreenBytes(hex("A55A068300E0010001"));
        QTRY_COMPARE(keys.size(), 1);
        QCOMPARE(keys[0].at(1).toInt(), 10);
        // The signal carries the device the bytes came from; its address shows that the key is
        // attributed to this controller.
        QCOMPARE(qvariant_cast<DevPar>(keys[0].at(0)).mac, sim->devPar().mac);
        // That something does not happen can only be given time to show: a run started by mistake
        // would appear as a second job.
        QTest::qWait(200);
        QCOMPARE(sim->runJobs().size(), size_t(1));

        // The controller's Mark key starts a run, with the marking-state frames again.
        sim->clearScreenFrames();
        // Installed before the key is pressed, because the status window can open as soon as the
        // run begins.
        OnModal<MarkStatusDlg> status([](MarkStatusDlg*) {});
        sim->pressKey(16, 1);
        QVERIFY(waitFor([&] { return status.seen(); }));
        // The job is recorded before the run is over, so the state has to be ready too; otherwise
        // the test would end in the middle of marking.
        QVERIFY(waitFor([&] { return sim->runJobs().size() == 2 && sim->markState() == int(MarkStateReady); }));
        QTRY_VERIFY(asList(sim->screenFrames()).contains(hex("A55A03804F01")));
    }
};

int main(int argc, char** argv)
{
    // One simulated controller with a touch screen behind it.
    const QString config = quorix::test::tempFile(QStringLiteral("sim-screen.json"));
    quorix::test::writeAll(config, "{\"controllers\": [{\"screen\": true}]}");
    // The configuration has to be named before the application is created and initialised, so that
    // the simulator comes up with one controller and its screen.
    qputenv("QUORIX_SIM_CONFIG", QFile::encodeName(config));
    createApplication(argc, argv);
    initApplication();
    TestPeripherals test;
    // The result is kept so that the client processes are destroyed before main returns it.
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_peripherals.moc"
