// The touch screen's byte protocol on its own: the frames the program builds, the parser's
// bookkeeping of what it used up, and the receive buffer fed from several threads at once. It
// needs nothing but QtCore, so it is also built under AddressSanitizer and under ThreadSanitizer
// (tst_screen_protocol_asan, tst_screen_protocol_tsan).

#include "TestRun.h"
#include "panels/peripherals/ScreenProtocol.h"

#include <QLoggingCategory>
#include <QTest>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The packets as "kind:data" in hex, in order.
QStringList describe(const std::vector<ScreenPacket>& packets)
{
    QStringList out;
    for (const ScreenPacket& p : packets) {
        const QByteArray data(reinterpret_cast<const char*>(p.data.data()), int(p.data.size()));
        out << QStringLiteral("%1:%2").arg(p.kind, 2, 16, QLatin1Char('0')).arg(QString::fromLatin1(data.toHex()));
    }
    return out;
}

} // namespace

class TestScreenProtocol : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Every parse logs at debug level; thousands of them only slow the threaded test down.
        QLoggingCategory::setFilterRules(QStringLiteral("quorix.screen.debug=false"));
    }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("packets");
        QTest::newRow("variable reply") << hex("A55A068300E0010001") << 9 << QStringList {"83:00e0010001"};
        QTest::newRow("fewer than four bytes") << hex("A55A06") << 0 << QStringList();
        QTest::newRow("frame not complete") << hex("A55A068300E00100") << 0 << QStringList();
        QTest::newRow("junk then a frame") << hex("1122A55A03804F01") << 8 << QStringList {"80:4f01"};
        QTest::newRow("junk only: after the last byte looked at")
            << hex("1122334455") << 2 << QStringList(); // the scan stops four bytes before the end
        QTest::newRow("too long") << hex("A55A41830000") << -2 << QStringList();
        QTest::newRow("two frames") << hex("A55A03804F01A55A03804F02") << 12 << QStringList {"80:4f01", "80:4f02"};
        QTest::newRow("a frame and the start of the next")
            << hex("A55A03804F01A55A0380") << 6 << QStringList {"80:4f01"};
        QTest::newRow("modbus four bytes") << hex("0104040000303900FF") << 9 << QStringList {"01:00003039"};
        QTest::newRow("modbus one byte") << hex("0104012A0000") << 6 << QStringList {"02:2a"};
        // An F0 0F frame: its length byte is read only once it has arrived, the frame taken only
        // once it is complete; nothing is dispatched for it.
        QTest::newRow("F0 0F header alone") << hex("F00F03AA") << 0 << QStringList();
        QTest::newRow("F0 0F length, no more") << hex("F00F03AA14") << 0 << QStringList();
        QTest::newRow("F0 0F one byte short") << hex("F00F03AA14") + QByteArray(19, '\x55') << 0 << QStringList();
        QTest::newRow("F0 0F complete") << hex("F00F03AA14") + QByteArray(20, '\x55') << 25 << QStringList();
        QTest::newRow("F0 0F then a frame") << hex("F00F03AA02BBCCA55A03804F03") << 13 << QStringList {"80:4f03"};
        QTest::newRow("F0 0F cut after a frame") << hex("A55A03804F01F00F03AAFF") << 6 << QStringList {"80:4f01"};
    }

    void parse()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        QFETCH(QStringList, packets);
        // The parser gets exactly these bytes in a buffer of their own: a read past the end is a
        // finding of the sanitized builds.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[size_t(bytes.size())]);
        std::memcpy(exact.get(), bytes.constData(), size_t(bytes.size()));
        std::vector<ScreenPacket> found;
        QCOMPARE(parseScreenFrames(exact.get(), bytes.size(), found), result);
        QCOMPARE(describe(found), packets);
    }

    // Every tail of a stream is parsed without reading past it, and the stream as a whole gives
    // the same frames however it is cut into deliveries.
    void deliveriesInPieces()
    {
        const QByteArray stream = hex("00A55A068300E0010001F00F03AA02BBCC0104040000303900FFA55A03804F0177");
        for (int piece = 1; piece <= stream.size(); ++piece) {
            ScreenChannel channel;
            QStringList got;
            for (int at = 0; at < stream.size(); at += piece) {
                const QByteArray part = stream.mid(at, piece);
                got += describe(channel.feed(reinterpret_cast<const uint8_t*>(part.constData()), part.size()));
            }
            QCOMPARE(got, (QStringList {"83:00e0010001", "01:00003039", "80:4f01"}));
            QVERIFY2(channel.pending() <= 1, qPrintable(QString::number(piece))); // at most the trailing 77
        }
    }

    void consumption()
    {
        ScreenChannel channel;
        const QByteArray head = hex("A55A068300E00100");
        QVERIFY(channel.feed(reinterpret_cast<const uint8_t*>(head.constData()), head.size()).empty());
        QCOMPARE(channel.pending(), 8);
        QCOMPARE(describe(channel.feed(reinterpret_cast<const uint8_t*>("\x01"), 1)), QStringList {"83:00e0010001"});
        QCOMPARE(channel.pending(), 0);

        // A claimed length above 64 empties the buffer.
        const QByteArray tooLong = hex("A55A4183010203");
        channel.feed(reinterpret_cast<const uint8_t*>(tooLong.constData()), tooLong.size());
        QCOMPARE(channel.pending(), 0);

        // A delivery that would reach 256 bytes starts the buffer again; at most 256 are kept.
        const QByteArray junk(200, '\x55');
        channel.feed(reinterpret_cast<const uint8_t*>(junk.constData()), junk.size());
        QCOMPARE(channel.pending(), 3); // the scan keeps the bytes it has not looked at
        const QByteArray more(253, '\x66');
        channel.feed(reinterpret_cast<const uint8_t*>(more.constData()), more.size());
        QCOMPARE(channel.pending(), 3);
        const QByteArray huge(1000, '\x77');
        channel.feed(reinterpret_cast<const uint8_t*>(huge.constData()), huge.size());
        QCOMPARE(channel.pending(), 3);

        // Bytes read into the free part of the buffer are parsed the same way.
        channel.clear();
        int offered = -1;
        const auto packets = channel.receive([&offered](uint8_t* dest, int capacity) {
            offered = capacity;
            const QByteArray frame = hex("A55A03804F05");
            std::memcpy(dest, frame.constData(), size_t(frame.size()));
            return frame.size();
        });
        QCOMPARE(offered, ScreenChannel::kSize);
        QCOMPARE(describe(packets), QStringList {"80:4f05"});
        QVERIFY(channel.receive([](uint8_t*, int) { return 0; }).empty());
    }

    void sentFrames()
    {
        QCOMPARE(screenEventFrame(24, 3723000.0f), hex("A55A098208EE000100020003"));
        QCOMPARE(screenEventFrame(8, 254.0f), hex("A55A0782022000FE0064"));
        QVERIFY(screenEventFrame(13, 1.0f).isEmpty());

        uint8_t block[20];
        for (int i = 0; i < 20; ++i)
            block[i] = uint8_t(i + 1);
        const QByteArray axis = screenAxisSettingFrame(block, 20);
        QCOMPARE(axis.size(), 25);
        QCOMPARE(axis.left(5), hex("F00F03AA19"));
        QCOMPARE(axis.mid(5), QByteArray(reinterpret_cast<const char*>(block), 20));
        QVERIFY(screenAxisSettingFrame(nullptr, 20).isEmpty());

        QCOMPARE(screenTextFrame(0x0260, "AB"), hex("A55A0582026041") + "B");
        QCOMPARE(screenTextFrame(0x0280, QByteArray()), hex("A55A03820280"));
        QVERIFY(screenTextFrame(0x0260, QByteArray(94, 'x')).isEmpty()); // 100 bytes
        QCOMPARE(screenTextFrame(0x0260, QByteArray(93, 'x')).size(), 99);

        const QByteArray reply = hex("A55A068300E0010001FFFF");
        QCOMPARE(screenEchoFrame(reinterpret_cast<const uint8_t*>(reply.constData()), reply.size()), reply.left(9));
        QVERIFY(screenEchoFrame(reinterpret_cast<const uint8_t*>(reply.constData()), 8).isEmpty());
        const QByteArray longFrame = hex("A55A3E") + QByteArray(0x3E, '\0');
        QVERIFY(screenEchoFrame(reinterpret_cast<const uint8_t*>(longFrame.constData()), longFrame.size()).isEmpty());
    }

    // Two device threads deliver whole frames while a third reads the port into the same buffer:
    // every frame comes out once and intact.
    void feedFromThreadsAtOnce()
    {
        ScreenChannel channel;
        constexpr int kFrames = 2000;
        std::atomic<int> seen[3] = {};
        std::atomic<int> damaged {0};
        const auto count = [&](const std::vector<ScreenPacket>& packets) {
            for (const ScreenPacket& p : packets) {
                // Each frame names its sender in its address and carries the sender's checksum.
                if (p.kind != 0x83 || p.data.size() != 5 || p.data[1] > 2 || p.data[4] != uint8_t(p.data[1] ^ 0x5A))
                    ++damaged;
                else
                    ++seen[p.data[1]];
            }
        };
        const auto frameOf = [](int sender) {
            QByteArray f = hex("A55A068300");
            f.append(char(sender)).append(char(1)).append('\0').append(char(sender ^ 0x5A));
            return f;
        };
        const auto feeder = [&](int sender) {
            const QByteArray f = frameOf(sender);
            for (int i = 0; i < kFrames; ++i)
                count(channel.feed(reinterpret_cast<const uint8_t*>(f.constData()), f.size()));
        };
        std::thread reader([&] {
            const QByteArray f = frameOf(2);
            int sent = 0;
            while (sent < kFrames) {
                count(channel.receive([&](uint8_t* dest, int capacity) {
                    if (capacity < f.size())
                        return 0;
                    std::memcpy(dest, f.constData(), size_t(f.size()));
                    ++sent;
                    return f.size();
                }));
            }
        });
        std::thread a(feeder, 0);
        std::thread b(feeder, 1);
        a.join();
        b.join();
        reader.join();
        QCOMPARE(damaged.load(), 0);
        QCOMPARE(seen[0].load(), kFrames);
        QCOMPARE(seen[1].load(), kFrames);
        QCOMPARE(seen[2].load(), kFrames);
        QCOMPARE(channel.pending(), 0);
    }
};

QUORIX_TEST_GUILESS_MAIN(TestScreenProtocol)

#include "tst_screen_protocol.moc"
