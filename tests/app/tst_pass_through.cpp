// The controller's packet channel against the simulated controller: packets built and parsed, the
// transport's answers to bad replies, texts, records, values and files moved through it; and the
// serial port list.

#include "MarkWindowFixture.h"

#include "TestRun.h"
#include "panels/device/HardInterface.h"
#include "panels/device/PassThrough.h"
#include "utils/Crc.h"

#include <QCryptographicHash>
#include <QSerialPortInfo>
#include <QtEndian>

using namespace marktest;

namespace {

// The buffer holds the data plus 10 bytes of framing: 8 before the data and a 2-byte CRC after it.
// The builder returns the length it used, so `left(n)` trims to the packet, and a return of 0
// gives an empty array.
QByteArray packet(uint8_t command, const QByteArray& data)
{
    QByteArray p(data.size() + 10, '\0');
    const int n = buildPassThroughPacket(reinterpret_cast<uint8_t*>(p.data()), p.size(), command,
                                         reinterpret_cast<const uint8_t*>(data.constData()), data.size());
    return p.left(n);
}

// A file stream as the controller stores it: the header and the data.
QByteArray fileStream(const QByteArray& data, uint64_t statedLength)
{
    // Bytes 0 to 3 carry the mark and bytes 8 to 15 the length, low byte first; the rest stays
    // zero. The length is a separate argument so that a test can state more than it stores.
    QByteArray header(32, '\0');
    memcpy(header.data(), "JWK0", 4);
    qToLittleEndian<uint64_t>(statedLength, header.data() + 8);
    return header + data;
}

// The `i / 256` term keeps the bytes from repeating every 256: byte 0 is 0, while byte 256 is 1792
// + 1, which is 1 in the low byte. A block put in the wrong place therefore shows in the
// comparison.
QByteArray pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + i / 256) & 0xFF);
    return b;
}

} // namespace

// The tests share one simulated controller, reached through `dev` and `sim`, so a test that forces
// a reply or stores an oversized file puts it back before it ends.
class TestPassThrough : public QObject, OnSimulator {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        openSimulator();
        // With the pauses at 0 the many exchanges below run without waiting.
        setPassThroughPauses({0, 0, 0, 0});
    }

    // The port source is static and would outlive this object; nullptr brings back the system's
    // own list.
    void cleanupTestCase() { HardInterface::setPortsForTests(nullptr); }

    void buildsThePacket()
    {
        const QByteArray p = packet(17, QByteArray::fromHex("0102"));
        // Command 17 is 0x11 at byte 5; the length 2 follows at bytes 6 and 7, low byte first.
        QCOMPARE(p.left(8).toHex(), QByteArray("aa55000000110200"));
        QCOMPARE(p.mid(8, 2), QByteArray::fromHex("0102"));
        // The CRC covers the 8 header bytes and the 2 data bytes, and is appended low byte first.
        const uint16_t crc = utils::crc16Modbus(p.constData(), 10);
        QCOMPARE(uint8_t(p[10]), uint8_t(crc & 0xFF));
        QCOMPARE(uint8_t(p[11]), uint8_t(crc >> 8));
        // Two data bytes need 12 bytes in total, so 11 is one short and the builder must return 0.
        uint8_t small[11];
        QCOMPARE(buildPassThroughPacket(small, sizeof small, 17, reinterpret_cast<const uint8_t*>("ab"), 2), 0);
    }

    void parses_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("result");
        // Four data bytes make a packet of 14. The rows below spoil one thing each, so that every
        // result code has a single cause.
        const QByteArray good = packet(5, "data");
        QByteArray badMagic = good;
        badMagic[1] = 0x56;
        QByteArray badCrc = good;
        badCrc[good.size() - 1] = char(good[good.size() - 1] ^ 1);
        QTest::newRow("good") << good << 0;
        QTest::newRow("bad magic") << badMagic << 1;
        QTest::newRow("under 10 bytes") << good.left(9) << 2;
        // 13 bytes pass the 10-byte minimum, but the header still announces 4 data bytes, which
        // need 14.
        QTest::newRow("short of its length") << good.left(good.size() - 1) << 3;
        QTest::newRow("bad CRC") << badCrc << 4;
    }

    void parses()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        PassThroughHead head;
        // Starting from -1 shows that the parser itself wrote the data length.
        int n = -1;
        QCOMPARE(parsePassThroughPacket(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), head, n),
                 result);
        if (result == 0) {
            QCOMPARE(n, 4);
            QCOMPARE(int(head.command), 5);
        }
    }

    void transportAnswers_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("result");
        const QByteArray good = packet(3, "text");
        QByteArray longer = good;
        qToLittleEndian<uint16_t>(5, longer.data() + 6); // one more than came
        QByteArray foreign = good;
        foreign[0] = 0x55;
        QTest::newRow("good") << good << 250 << 0;
        QTest::newRow("length one more than received") << longer << 250 << 7;
        QTest::newRow("not AA 55") << foreign << 250 << 6;
        QTest::newRow("under 10 bytes") << good.left(9) << 250 << 5;
        // The reply has 14 bytes, so 12 is too small for this packet, while 9 in the next row is
        // too small for even an empty one.
        QTest::newRow("over the capacity") << good << 12 << 2;
        QTest::newRow("capacity under 10") << good << 9 << 2;
    }

    void transportAnswers()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, capacity);
        QFETCH(int, result);
        sim->setPacketReply(reply);
        uint8_t rx[251];
        // `rxLen` goes in as the capacity and comes back as the received length, or as 0 after a
        // failure.
        int rxLen = capacity;
        QCOMPARE(passThroughExchange(dev, nullptr, 0, rx, rxLen, 0, 0), result);
        QCOMPARE(rxLen, result == 0 ? reply.size() : 0);
        // The forced reply and any bytes of it still unread would otherwise answer the next row's
        // exchange.
        sim->setPacketReply(QByteArray());
        drainPassThrough(dev);
    }

    void noDeviceNoExchange()
    {
        uint8_t rx[251];
        int rxLen = 250;
        QCOMPARE(passThroughExchange(nullptr, nullptr, 0, rx, rxLen, 0, 0), 1);
        const QByteArray big(251, 'x');
        // The failed call above may have changed the capacity, so it is set again before the
        // request of 251 bytes, which is refused with 3 although the device is open.
        rxLen = 250;
        QCOMPARE(
            passThroughExchange(dev, reinterpret_cast<const uint8_t*>(big.constData()), big.size(), rx, rxLen, 0, 0),
            3);
    }

    void textRecordAndValue()
    {
        QByteArray text;
        QVERIFY(passThroughReadText(dev, text));
        QVERIFY(text.startsWith("QUORIX-SIM"));
        QByteArray record;
        QVERIFY(passThroughReadRecord(dev, 9, record));
        QCOMPARE(record.size(), 80);
        QCOMPARE(uint8_t(record[0]), uint8_t(9));
        // The eight bytes all differ, so a lost or misplaced one changes the value read back.
        QVERIFY(passThroughWriteValue(dev, 0x0123456789ABCDEFull));
        uint64_t value = 0;
        QVERIFY(passThroughReadValue(dev, value));
        QCOMPARE(value, 0x0123456789ABCDEFull);
    }

    // A file goes out with its header (length and MD5) and comes back whole, with as many block
    // reads as 240-byte blocks it spans.
    void fileRoundTrip_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("blocks");
        QTest::newRow("240 bytes") << 240 << 1;
        QTest::newRow("241 bytes") << 241 << 2;
        // 10000 / 240 is 41.7, so the last block is only partly filled and the count is 42.
        QTest::newRow("10000 bytes") << 10000 << 42;
    }

    void fileRoundTrip()
    {
        QFETCH(int, size);
        QFETCH(int, blocks);
        const QByteArray data = pattern(size);
        QVERIFY(passThroughWriteFile(dev, 4, data));
        const QByteArray stream = sim->packetFile(4);
        QCOMPARE(stream.left(4), QByteArray("JWK0"));
        QCOMPARE(qFromLittleEndian<uint64_t>(stream.constData() + 8), uint64_t(size));
        QCOMPARE(stream.mid(16, 16), QCryptographicHash::hash(data, QCryptographicHash::Md5));
        QCOMPARE(stream.mid(32), data);

        // The blocks beyond the header read: what a read of one more block costs.
        QByteArray back;
        // Only differences of the exchange counter are used. The one-byte file costs the same
        // fixed traffic plus one block, so subtracting it leaves the further blocks at two
        // exchanges each: 10000 bytes give 82 / 2 = 41.
        const uint64_t before = sim->packetExchanges();
        QVERIFY(passThroughReadFile(dev, 4, back));
        const uint64_t used = sim->packetExchanges() - before;
        QCOMPARE(back, data);
        // This replaces the file in slot 4, so the info and blob reads below see the one-byte
        // file.
        sim->setPacketFile(4, fileStream(QByteArray(1, 'a'), 1));
        const uint64_t before1 = sim->packetExchanges();
        QVERIFY(passThroughReadFile(dev, 4, back));
        const uint64_t oneBlock = sim->packetExchanges() - before1;
        QCOMPARE(int(used - oneBlock) / 2, blocks - 1); // each block read: one send, one read

        QByteArray info;
        QByteArray header;
        QVERIFY(passThroughReadFileInfo(dev, 4, info, header));
        QCOMPARE(header.left(4), QByteArray("JWK0"));
        QVERIFY(passThroughReadBlob(dev, 4, back));
        // The stated length 1 is counted from the start of the stream, so the blob is the header's
        // "J" and not the data byte "a".
        QCOMPARE(back, fileStream(QByteArray(1, 'a'), 1).left(1)); // a blob: the stored bytes from the start
    }

    // A stored size of 0 or over 20 MiB fails before any data is read.
    void sizeLimits_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("0") << 0;
        QTest::newRow("20 MiB + 1") << 20 * 1024 * 1024 + 1;
    }

    void sizeLimits()
    {
        QFETCH(int, size);
        // Stated and stored length agree, which leaves the size limit as the only reason to
        // refuse.
        sim->setPacketFile(5, fileStream(QByteArray(size, 'z'), uint64_t(size)));
        const uint64_t before = sim->packetExchanges();
        // A filled buffer shows that the failed read clears it.
        QByteArray back("left over");
        QVERIFY(!passThroughReadFile(dev, 5, back));
        QVERIFY(back.isEmpty());
        // Drains, start and record only: no block was asked for.
        QVERIFY(sim->packetExchanges() - before <= 6);
        sim->setPacketFile(5, QByteArray());
    }

    void truncatedFileFails()
    {
        sim->setPacketFile(6, fileStream(pattern(300), 500)); // the header promises more than stored
        QByteArray back;
        QVERIFY(!passThroughReadFile(dev, 6, back));
        // The 300 bytes that did arrive are not handed out as a file.
        QVERIFY(back.isEmpty());
    }

    // ---- Serial ports ----

    void serialPortsInjected()
    {
        // The second entry has no description, so its path must stand in for it in the list of
        // names.
        HardInterface::setPortsForTests([] {
            return QList<SerialPortEntry> {{"USB Serial", "/dev/ttyUSB0", "ttyUSB0"}, {"", "/dev/ttyS0", "ttyS0"}};
        });
        HardInterface hw;
        // Old content must be replaced, not appended to.
        QStringList names {"stale"};
        QStringList ports {"stale"};
        QCOMPARE(hw.getSerialPortNames(names, ports), 2);
        QCOMPARE(names, QStringList({"USB Serial", "/dev/ttyS0"}));
        QCOMPARE(ports, QStringList({"ttyUSB0", "ttyS0"}));
        HardInterface::setPortsForTests([] { return QList<SerialPortEntry>(); });
        QCOMPARE(hw.getSerialPortNames(names, ports), 0);
        QVERIFY(names.isEmpty() && ports.isEmpty());
    }

    void serialPortsOfTheSystem()
    {
        HardInterface::setPortsForTests(nullptr);
        HardInterface hw;
        QStringList names;
        QStringList ports;
        // The system's own list is the reference; on a machine without ports both are empty and
        // the loop compares nothing.
        const QList<QSerialPortInfo> system = QSerialPortInfo::availablePorts();
        QCOMPARE(hw.getSerialPortNames(names, ports), system.size());
        for (int i = 0; i < system.size(); ++i)
            QCOMPARE(ports[i], system[i].portName());
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestPassThrough test;
    // The result is kept so that the client processes are ended whether or not a test failed.
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_pass_through.moc"
