// The variable-data sources: serial numbers, dates and times by their codes, file lines and
// spreadsheet cells at the end of the file, values read from a TCP peer and a serial line, the
// operator's input, and every source's record through the document file.

#include "TestEnvironment.h"
#include "TestRun.h"

#include "dataSource/DataSourceEntity.h"
#include "dataSource/DataSourceEntityList.h"
#include "dataSource/Sources.h"
#include "utils/Json.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>
#include <zlib.h>

using quorix::test::tempFile;
using quorix::test::writeAll;

namespace {

// The expected lists are compared as plain text, so the end of a run needs a text that no row uses
// as a real value. It stands in the list at the point where the source reported kErrAllMarked.
const QString kAllMarked = QStringLiteral("<all marked>");

// Reads the source without beginning a part. Between markOnceBegin and markOnceEnd this is the
// value of the running part; outside them it is the preview, which for a counter is the value the
// next part will get.
QString data(const DataSourceEntity& e)
{
    return QString::fromStdWString(e.getData());
}

// One part: the value the source gives, or kAllMarked; any other error fails the test.
QString markPart(DataSourceEntity& e)
{
    // The value has to be read before markOnceEnd, because ending the part may move the source on
    // to its next value. When markOnceBegin fails no part was begun, so both error paths return
    // without markOnceEnd.
    const SdkError err = e.markOnceBegin();
    if (err == kErrAllMarked)
        return kAllMarked;
    // The error code goes into the returned text, so a failed comparison prints it. QCOMPARE
    // cannot be used here: on failure it executes a bare return, which does not compile in a
    // function returning QString.
    if (err != kErrSuccess)
        return QStringLiteral("<error 0x%1>").arg(err, 0, 16);
    const QString value = data(e);
    e.markOnceEnd();
    return value;
}

// The count is an upper limit, since the list ends with the first kAllMarked. Six parts asked of a
// counter running 1, 3, 5, 7 give five entries, the last being the marker. Rows therefore ask for
// one part more than they expect to show that the run stops by itself.
QStringList markParts(DataSourceEntity& e, int count)
{
    QStringList values;
    for (int i = 0; i < count; ++i) {
        const QString v = markPart(e);
        values << v;
        if (v == kAllMarked)
            break;
    }
    return values;
}

std::vector<std::wstring> wlist(const QStringList& list)
{
    std::vector<std::wstring> out;
    for (const QString& s : list)
        out.push_back(s.toStdWString());
    return out;
}

// A fixed clock for the sources while a test runs.
class ClockGuard {
public:
    // The clock is set through a static function and so applies to the sources of the whole
    // process, not to one object. The lambda holds its own copy of the shared pointer, so the time
    // it reads stays alive as long as the function is installed.
    explicit ClockGuard(const QDateTime& start)
        : m_now(std::make_shared<QDateTime>(start))
    {
        auto now = m_now;
        DataSourceEntity::setClock([now] { return *now; });
    }
    // Runs on the early return of a failing QCOMPARE too, so a failed test does not hand its fixed
    // time on to the tests after it.
    ~ClockGuard() { DataSourceEntity::setClock(nullptr); }
    // Writes through the pointer shared with the installed lambda, so sources see the new time at
    // their next look without another setClock. There is no lock: the tests that hold a guard mark
    // their parts on the same thread that calls this.
    void set(const QDateTime& t) { *m_now = t; }

private:
    std::shared_ptr<QDateTime> m_now;
};

// ---- A minimal ZIP writer for workbook fixtures (deflated entries, as spreadsheet programs write)

QByteArray le16(uint16_t v)
{
    // The bytes are placed by value, low byte first, so the result does not depend on the byte
    // order of the machine: 0x0403 becomes 03 04.
    QByteArray b(2, 0);
    b[0] = char(v & 0xFF);
    b[1] = char(v >> 8);
    return b;
}

QByteArray le32(uint32_t v)
{
    // The low half goes first, which continues the order of le16: 0x04034b50 is written as 50 4B
    // 03 04.
    return le16(uint16_t(v & 0xFFFF)) + le16(uint16_t(v >> 16));
}

QByteArray deflateRaw(const QByteArray& in)
{
    z_stream z {};
    // Negative window bits make zlib write a bare deflate stream without its own header and
    // trailer. That is the form a ZIP entry of method 8 holds; with the zlib wrapper a reader
    // would fail on the first bytes.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest size the output can have for this stream's settings, so it is
    // asked after deflateInit2. With that much room a single deflate call with Z_FINISH completes
    // the stream and no output loop is needed.
    QByteArray out(int(deflateBound(&z, uLong(in.size()))), 0);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // The buffer was sized for the worst case, so it is cut to the bytes really written. The
    // entry's packed size is taken from this array, and unused bytes at its end would be counted
    // as data.
    out.resize(int(z.total_out));
    deflateEnd(&z);
    return out;
}

// Builds the archive in two strings at once: body collects a local header, name and packed data
// per entry, and directory collects the matching central records. The directory can only follow
// the last entry, and the end record then points back at it.
QByteArray makeZip(const QList<QPair<QByteArray, QByteArray>>& entries)
{
    QByteArray body, directory;
    for (const auto& e : entries) {
        const QByteArray packed = deflateRaw(e.second);
        // The checksum covers the unpacked bytes, as ZIP requires, so a reader can verify what it
        // has inflated. The test with the flipped byte relies on this.
        const uint32_t crc
            = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.second.constData()), uInt(e.second.size())));
        // Taken before the entry is appended, so it is the position of the entry's local header.
        // The first entry gets 0, and the central record stores this number for the reader to jump
        // to.
        const uint32_t offset = uint32_t(body.size());
        // Version 20, no flags, method 8, and zero for time and date. The packed size comes before
        // the unpacked one. The extra field has length 0, so the packed data starts directly
        // behind the name; the test that damages a sheet counts on that distance.
        body += le32(0x04034b50) + le16(20) + le16(0) + le16(8) + le16(0) + le16(0) + le32(crc)
                + le32(uint32_t(packed.size())) + le32(uint32_t(e.second.size())) + le16(uint16_t(e.first.size()))
                + le16(0) + e.first + packed;
        directory += le32(0x02014b50) + le16(20) + le16(20) + le16(0) + le16(8) + le16(0) + le16(0) + le32(crc)
                     + le32(uint32_t(packed.size())) + le32(uint32_t(e.second.size())) + le16(uint16_t(e.first.size()))
                     + le16(0) + le16(0) + le16(0) + le16(0) + le32(0) + le32(offset) + e.first;
    }
    // The entry count is written twice, for this disk and for the whole archive, which are the
    // same here. The body's size doubles as the directory's offset because the directory follows
    // it directly. With an empty comment the record is 22 bytes long.
    const QByteArray end = le32(0x06054b50) + le16(0) + le16(0) + le16(uint16_t(entries.size()))
                           + le16(uint16_t(entries.size())) + le32(uint32_t(directory.size()))
                           + le32(uint32_t(body.size())) + le16(0);
    return body + directory + end;
}

// A workbook whose first sheet (by the workbook's order, not by part name) holds:
//   row 1: "code" (shared), "名称" (shared, rich text with a phonetic run), 3.5
//   row 2: "A-001" (inline), TRUE, 42
//   row 4: "A-003" in column A, "x" in column C (row 3 and cell B4 missing)
QByteArray workbookFixture()
{
    // The sheet listed first has the relationship id rId7 and the higher sheetId. A reader that
    // takes the lowest sheetId, or the part called sheet1, ends up in the other sheet.
    const QByteArray workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                "<sheets><sheet name=\"Data\" sheetId=\"2\" r:id=\"rId7\"/><sheet name=\"Other\" "
                                "sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                                "</workbook>";
    // Resolves the ids of the workbook: rId7 leads to sheet2.xml. The targets are relative to the
    // xl folder, so worksheets/sheet2.xml names the archive entry xl/worksheets/sheet2.xml.
    const QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"rId1\" "
                            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                            "Target=\"worksheets/sheet1.xml\"/>"
                            "<Relationship Id=\"rId7\" "
                            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                            "Target=\"worksheets/sheet2.xml\"/>"
                            "</Relationships>";
    // Cells refer to these items by position, from 0. The second item is split into two formatted
    // runs that must be joined to 名称, while the text inside rPh is a reading aid and not content:
    // taking every t element would give 名称ming.
    const QByteArray shared
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"2\" uniqueCount=\"2\">"
          "<si><t>code</t></si>"
          "<si><r><t>名</t></r><r><rPr><b/></rPr><t>称</t></r><rPh sb=\"0\" eb=\"2\"><t>ming</t></rPh></si>"
          "</sst>";
    // Covers the ways a cell can hold its value: an index into the shared strings, inline text, a
    // boolean stored as 1, plain numbers, and a formula whose stored result counts instead of its
    // text. Cells carry their address, so C4 has to land in the third column although B4 is
    // absent.
    const QByteArray sheet2
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
          "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c "
          "r=\"C1\"><v>3.5</v></c></row>"
          "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>A-001</t></is></c><c r=\"B2\" t=\"b\"><v>1</v></c><c "
          "r=\"C2\"><v>42</v></c></row>"
          "<row r=\"4\"><c r=\"A4\" t=\"str\"><f>CONCAT(\"A-\",\"003\")</f><v>A-003</v></c><c r=\"C4\" "
          "t=\"inlineStr\"><is><t>x</t></is></c></row>"
          "</sheetData></worksheet>";
    // The decoy. It also comes before the right sheet in the archive, so a reader going by storage
    // order is caught as well.
    const QByteArray sheet1
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
          "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>wrong sheet</t></is></c></row>"
          "</sheetData></worksheet>";
    return makeZip({{"[Content_Types].xml", "<Types/>"},
                    {"xl/workbook.xml", workbook},
                    {"xl/_rels/workbook.xml.rels", rels},
                    {"xl/sharedStrings.xml", shared},
                    {"xl/worksheets/sheet1.xml", sheet1},
                    {"xl/worksheets/sheet2.xml", sheet2}});
}

// ---- A TCP peer on its own thread with its own event loop

class PeerServer : public QThread {
public:
    // Greet sends a numbered line as soon as a client connects, Answer replies to each line it
    // receives, and Silent takes connections and reads their lines but never writes, which lets
    // the tests run into time limits.
    enum Mode { Greet, Answer, Silent };

    explicit PeerServer(Mode mode)
        : m_mode(mode)
    {
    }
    // Ends the event loop and waits for the thread. run() uses the members of this object until it
    // returns, so they may not be destroyed while it is still going.
    ~PeerServer() override
    {
        quit();
        wait();
    }

    // start() returns before the thread has done anything, so the caller blocks on the semaphore
    // until run() has stored the port. If listening failed the port is 0.
    quint16 startListening()
    {
        start();
        m_ready.acquire();
        return m_port;
    }
    int connections() const { return m_connections.load(); }
    int answers() const { return m_answers.load(); }

protected:
    void run() override
    {
        // The server is created inside run(), so it and its sockets belong to this thread and
        // their signals are handled by the exec() below. As a member it would belong to the thread
        // that made the PeerServer.
        QTcpServer server;
        // Port 0 lets the system choose a free port, so the tests do not depend on a fixed number
        // being available.
        server.listen(QHostAddress::LocalHost, 0);
        m_port = server.serverPort();
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            // One signal can stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* peer = server.nextPendingConnection()) {
                // Connections are numbered from 1, and the number goes into the greeting. A client
                // that connects a second time reads "hello 2", which proves the line came over a
                // new connection.
                const int n = ++m_connections;
                if (m_mode == Greet)
                    peer->write(QByteArray("hello ") + QByteArray::number(n) + "\r\n");
                QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer] {
                    // A line that has arrived only in part stays in the socket's buffer until its
                    // end follows, and several lines received together are taken one by one. The
                    // line end is trimmed off, so "GET" followed by CR LF is answered with "re:GET
                    // #1".
                    while (peer->canReadLine()) {
                        const QByteArray request = peer->readLine().trimmed();
                        // The count belongs to the server and not to the connection, so it goes on
                        // after a client reconnects: the fifth answer is "#5" even when it is the
                        // first one on its connection.
                        if (m_mode == Answer)
                            peer->write("re:" + request + " #" + QByteArray::number(++m_answers) + "\r\n");
                    }
                });
            }
        });
        // Released after the port is stored and the handler is connected, so a client that
        // connects as soon as startListening returns finds both in place.
        m_ready.release();
        exec();
    }

private:
    Mode m_mode;
    // Handed over through the semaphore, whose order ThreadSanitizer cannot see in Qt: atomic.
    std::atomic<quint16> m_port {0};
    QSemaphore m_ready;
    // Both counters are raised on the server's thread and read by the test's thread while the
    // server is still running, hence atomic.
    std::atomic<int> m_connections {0};
    std::atomic<int> m_answers {0};
};

// Runs a call on a thread without an event loop (as the controller's marking thread is).
template <class F> auto onMarkingThread(F f) -> decltype(f())
{
    // The lambda writes into this local variable by reference. That holds because wait() returns
    // only after the thread has ended, which also makes the write visible here. The result type
    // must have a default value to start from.
    decltype(f()) result {};
    std::unique_ptr<QThread> t(QThread::create([&] { result = f(); }));
    t->start();
    // The calling thread is blocked here and handles no events meanwhile. A source that needed the
    // main thread's event loop to make progress would hang.
    t->wait();
    return result;
}

std::shared_ptr<SocketDataEntity> socketSource(quint16 port, const std::string& command, bool keep, uint32_t timeout)
{
    auto s = std::make_shared<SocketDataEntity>(kDataSourceSocket);
    // Starts from the source's own parameters, so members not set here keep their defaults. The
    // timeout is in milliseconds, and 0 means waiting without a limit.
    SocketDataParam p = s->getParam();
    p.serverIp = "127.0.0.1";
    p.serverPort = port;
    p.command = command;
    p.keepConnection = keep;
    p.timeout = timeout;
    s->changeParam(p);
    return s;
}

// ---- A pseudo-terminal standing in for a serial device

class PseudoTerminal {
public:
    // The test holds the master side and plays the device; the source under test opens the slave
    // path as its port. If a step fails, the later ones are skipped and ok() reports false, since
    // m_slave stays empty.
    PseudoTerminal()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        // The slave can be opened only after grantpt and unlockpt have succeeded, so its name is
        // fetched last. ptsname returns a static buffer, and the text is copied out of it at once.
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0)
            m_slave = QString::fromLocal8Bit(ptsname(m_master));
        // Keep the line open from this side too, so that the device's close does not hang it up.
        if (!m_slave.isEmpty())
            m_keep = ::open(m_slave.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        // Raw mode turns off echo and the translation of line ends. In the usual terminal mode,
        // bytes sent by the test would be echoed back to the master, where receiveLine would take
        // them for a command, and CR would reach the reader as LF.
        if (m_keep >= 0) {
            termios t {};
            tcgetattr(m_keep, &t);
            cfmakeraw(&t);
            tcsetattr(m_keep, TCSANOW, &t);
        }
    }
    ~PseudoTerminal()
    {
        // Each descriptor is checked by itself because the constructor may have stopped half way,
        // with the master open and the slave not.
        if (m_keep >= 0)
            ::close(m_keep);
        if (m_master >= 0)
            ::close(m_master);
    }
    bool ok() const { return m_master >= 0 && !m_slave.isEmpty(); }
    QString device() const { return m_slave; }

    void send(const QByteArray& bytes) const
    {
        // A short write counts as a failure too. QCOMPARE returns only from this method, so the
        // test is marked as failed but goes on in the caller.
        QCOMPARE(::write(m_master, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    }

    // Bytes the device wrote, waiting up to `ms` for a line end.
    QByteArray receiveLine(int ms) const
    {
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        // Waits in slices of 20 ms, so read is called only when poll reports something and the
        // time limit is looked at again in between. At the limit, whatever has arrived is
        // returned, possibly an incomplete line; bytes that came together with the line end are
        // returned as well.
        while (!got.contains('\n') && clock.elapsed() < ms) {
            pollfd p {m_master, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) {
                char buf[256];
                const ssize_t n = ::read(m_master, buf, sizeof buf);
                if (n > 0)
                    got.append(buf, int(n));
            }
        }
        return got;
    }

private:
    int m_master = -1;
    int m_keep = -1;
    QString m_slave;
};

// As with the socket source, the members not named here keep their defaults. Nothing is opened by
// this helper, so a path that does not exist shows up only when a part is begun.
std::shared_ptr<SerialDataEntity> serialSource(const QString& device, const std::string& command, uint32_t timeout)
{
    auto s = std::make_shared<SerialDataEntity>(kDataSourceSerial);
    SerialDataParam p = s->getParam();
    p.portName = device.toStdString();
    p.baudRate = 115200;
    p.command = command;
    p.timeout = timeout;
    s->changeParam(p);
    return s;
}

} // namespace

// Qt Test calls the private slots in the order they are declared. A slot whose name ends in _data
// is not a test: it fills the table for the slot of the same name, which then runs once per row.
class TestDataSource : public QObject {
    Q_OBJECT

private slots:
    void sequenceRuns_data();
    void sequenceRuns();
    void sequencePreviewIsNextValue();
    void sequenceResetTimes();
    void sequenceOperatorSteps_data();
    void sequenceOperatorSteps();
    void sequenceAtRangeEdges_data();
    void sequenceAtRangeEdges();
    void sequenceStepsAtRangeEdges_data();
    void sequenceStepsAtRangeEdges();
    void sequenceRefusesBadParameters_data();
    void sequenceRefusesBadParameters();
    void sequenceReadWhileMarking();

    void dateCodes_data();
    void dateCodes();
    void timeCodes_data();
    void timeCodes();
    void shiftSigns_data();
    void shiftSigns();
    void fixedText();

    void textFileAtLastLine_data();
    void textFileAtLastLine();
    void textFileChangedOnDisk();
    void csvCells_data();
    void csvCells();
    void xlsxCells();
    void xlsxAtLastRowAndBadWorkbooks();
    void fileErrors();

    void socketReadsLineFromPeer();
    void socketCommandAndKeptConnection();
    void socketTimeoutAndRefusal();
    void socketStopEndsWait();
    void serialReadsFromPseudoTerminal();

    void keyboardAnswers_data();
    void keyboardAnswers();

    void jsonRoundTrip_data();
    void jsonRoundTrip();
    void loadRefusesAndKeepsState();
    void cloneAndChangeParam();
    void entityList();
};

// ---------------------------------------------------------------------------------------------
// Serial numbers

void TestDataSource::sequenceRuns_data()
{
    QTest::addColumn<QString>("json"); // members that differ from the defaults
    QTest::addColumn<int>("parts");
    QTest::addColumn<QStringList>("expected");

    // Four values, 1, 3, 5 and 7, with the limit itself reached. Rows append further members to
    // this text, so it carries no braces; the test adds them.
    const QString base = QStringLiteral(R"("startIndex":1,"endIndex":7,"increment":2,"currentIndex":1)");
    QTest::newRow("1 step 2 limit 7, no loop") << base << 6 << QStringList {"1", "3", "5", "7", kAllMarked};
    QTest::newRow("loop") << base + R"(,"loop":true)" << 7 << QStringList {"1", "3", "5", "7", "1", "3", "5"};
    // Four values with two marks each make eight parts, and the ninth request reports the end. The
    // tenth part asked for is never tried, because markParts stops at the marker.
    QTest::newRow("two marks each") << base + R"(,"markCount":2)" << 10
                                    << QStringList {"1", "1", "3", "3", "5", "5", "7", "7", kAllMarked};
    // Two of the three marks of value 1 are already made, so it appears once more. The value 3
    // then gets its full three marks before 5 follows.
    QTest::newRow("marks already made of the current value")
        << base + R"(,"markCount":3,"markIndex":2)" << 5 << QStringList {"1", "3", "3", "3", "5"};
    // currentIndex now occurs twice in the JSON text, and the row relies on the later one being
    // used. The run then starts at 5 and gives 5 and 7.
    QTest::newRow("current value mid-way") << base + R"(,"currentIndex":5)" << 3 << QStringList {"5", "7", kAllMarked};
    // The filter compares numbers and not texts: "0005" removes the value 5. With 3 removed as
    // well, 1 and 7 remain.
    QTest::newRow("filter skips, leading zeros in the list")
        << base + R"(,"filterEnabled":true,"filterList":["3","0005"])" << 4 << QStringList {"1", "7", kAllMarked};
    QTest::newRow("filter list off") << base + R"(,"filterEnabled":false,"filterList":["3"])" << 2
                                     << QStringList {"1", "3"};
    // The current value 1 is itself filtered, so the first part gets 3. With 7 also removed, the
    // loop alternates between 3 and 5.
    QTest::newRow("filtered start, looping") << base + R"(,"loop":true,"filterEnabled":true,"filterList":["1","7"])"
                                             << 5 << QStringList {"3", "5", "3", "5", "3"};
    // Looping with no value left to give must be reported as used up. A search that simply went
    // round until it found an unfiltered value would never return.
    QTest::newRow("everything filtered") << base + R"(,"loop":true,"filterEnabled":true,"filterList":["1","3","5","7"])"
                                         << 2 << QStringList {kAllMarked};
    QTest::newRow("counting down") << QStringLiteral(R"("startIndex":5,"endIndex":1,"increment":-2,"currentIndex":5)")
                                   << 5 << QStringList {"5", "3", "1", kAllMarked};
    QTest::newRow("padded decimal") << QStringLiteral(R"("startIndex":9,"currentIndex":9,"leadZero":true,"digits":4)")
                                    << 2 << QStringList {"0009", "0010"};
    QTest::newRow("digits without leading zeros")
        << QStringLiteral(R"("startIndex":9,"currentIndex":9,"leadZero":false,"digits":4)") << 1 << QStringList {"9"};
    // Radix 1 selects octal here, so the counter values 7, 8 and 9 are written as 7, 10 and 11.
    QTest::newRow("octal") << QStringLiteral(R"("startIndex":7,"currentIndex":7,"radix":1)") << 3
                           << QStringList {"7", "10", "11"};
    QTest::newRow("hex lower") << QStringLiteral(R"("startIndex":254,"currentIndex":254,"radix":3)") << 3
                               << QStringList {"fe", "ff", "100"};
    QTest::newRow("hex upper padded") << QStringLiteral(
        R"("startIndex":254,"currentIndex":254,"radix":4,"leadZero":true,"digits":4)")
                                      << 3 << QStringList {"00FE", "00FF", "0100"};
    // The digits for 62 and 63 are + and /, and 64 needs two digits. It is written 10, so this
    // alphabet begins with the figures and not with the letters.
    QTest::newRow("base 64") << QStringLiteral(R"("startIndex":62,"currentIndex":62,"radix":5)") << 3
                             << QStringList {"+", "/", "10"};
    // Radix 255 takes its digits from customDigits, whose length is the base. With A for 0 and B
    // for 1, the values 0 to 3 read A, B, BA and BB.
    QTest::newRow("custom digits") << QStringLiteral(
        R"("startIndex":0,"currentIndex":0,"radix":255,"customDigits":"AB")")
                                   << 4 << QStringList {"A", "B", "BA", "BB"};
    // The width of 3 covers the number alone: the value 1 is filled to "**1", and prefix and
    // suffix are added outside it. The pad text takes the place of the zero.
    QTest::newRow("prefix, suffix and pad text")
        << QStringLiteral(R"("prefix":"SN-","suffix":"/X","padChar":"*","leadZero":true,"digits":3)") << 2
        << QStringList {"SN-**1/X", "SN-**2/X"};
}

void TestDataSource::sequenceRuns()
{
    QFETCH(QString, json);
    QFETCH(int, parts);
    QFETCH(QStringList, expected);

    utils::JsonObject record;
    QCOMPARE(utils::JsonObject::fromJson("{" + json.toStdString() + "}", record), kErrSuccess);
    // The row goes through load instead of setting members directly, so whatever the JSON does not
    // name keeps its default, and the names used in records are tested along the way.
    SequenceDataParam p;
    QCOMPARE(p.load(record), kErrSuccess);
    SequenceDataEntity s(kDataSourceSequence);
    QCOMPARE(s.changeParam(p), kErrSuccess);
    QCOMPARE(s.markStart(), kErrSuccess);
    QCOMPARE(markParts(s, parts), expected);
}

void TestDataSource::sequencePreviewIsNextValue()
{
    // Before each part the preview shows exactly what the part gets; while it is marked the
    // value stays fixed even when the preview would move on.
    SequenceDataEntity s;
    SequenceDataParam p = s.getParam();
    p.startIndex = 1;
    p.currentIndex = 1;
    p.endIndex = 20;
    p.increment = 3;
    p.markCount = 2;
    p.loop = true;
    p.filterEnabled = true;
    // The range 1 to 20 in steps of 3 holds 1, 4, 7, 10, 13, 16 and 19. Without 4 and 13, five
    // values remain.
    p.filterList = wlist({"4", "13"});
    s.changeParam(p);
    QCOMPARE(s.markStart(), kErrSuccess);
    // Five values with two marks each make ten parts a round, so thirty parts are exactly three
    // rounds. That is why the counter must stand at 1 again afterwards with no mark made of it.
    for (int i = 0; i < 30; ++i) {
        const QString preview = data(s);
        // Beginning a part must not move the counter; that is left to markOnceEnd. Otherwise the
        // value read during the part would differ from the preview shown before it.
        QCOMPARE(s.markOnceBegin(), kErrSuccess);
        QCOMPARE(data(s), preview);
        QVERIFY(preview != "4" && preview != "13");
        s.markOnceEnd();
    }
    // The counter stands where 30 parts put it (values 1 7 10 16 19, two parts each, looping).
    QCOMPARE(s.getParam().currentIndex, 1);
    QCOMPARE(s.getParam().markIndex, 0);
}

void TestDataSource::sequenceResetTimes()
{
    ClockGuard clock(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    SequenceDataEntity s;
    SequenceDataParam p = s.getParam();
    // Reset times are seconds since midnight: 8 * 3600 + 30 * 60 = 30600 is 08:30. The entry for
    // 12:00 is switched off and must have no effect.
    p.resetList = {{true, 8 * 3600 + 30 * 60}, {false, 12 * 3600}, {true, 20 * 3600}};
    s.changeParam(p);
    QCOMPARE(s.markStart(), kErrSuccess);

    QCOMPARE(markPart(s), QString("1"));
    clock.set(QDateTime(QDate(2024, 3, 1), QTime(8, 29, 59)));
    QCOMPARE(markPart(s), QString("2"));
    clock.set(QDateTime(QDate(2024, 3, 1), QTime(8, 30, 0))); // the reset time itself counts
    // The preview already shows the reset before a part is begun, so the reset is worked out on
    // reading and not only while marking.
    QCOMPARE(data(s), QString("1"));
    QCOMPARE(markPart(s), QString("1"));
    clock.set(QDateTime(QDate(2024, 3, 1), QTime(12, 30))); // a disabled reset time
    QCOMPARE(markPart(s), QString("2"));
    // The last part was at 12:30 on 1 March and the clock now shows 07:00 on the 2nd. Comparing
    // times of day alone would miss that 20:00 lies between the two; the date has to be taken into
    // account.
    clock.set(QDateTime(QDate(2024, 3, 2), QTime(7, 0))); // 20:00 passed overnight
    QCOMPARE(markPart(s), QString("1"));
    clock.set(QDateTime(QDate(2024, 3, 2), QTime(7, 1)));
    QCOMPARE(markPart(s), QString("2"));

    // The time of the last part travels with the record, so a reset is seen after a restart.
    utils::JsonObject saved;
    s.save(saved);
    // The record was saved after the part at 07:01. 08:30 lies between that and 09:00, so the
    // reopened source begins at 1 again. Without the saved time it would go on with 3.
    clock.set(QDateTime(QDate(2024, 3, 2), QTime(9, 0)));
    SdkError err = kErrFailed;
    auto reopened = DataSourceEntity::createFromJson(saved, err);
    QCOMPARE(err, kErrSuccess);
    QCOMPARE(markPart(*reopened), QString("1"));

    // A clock set back before the last part resets nothing.
    clock.set(QDateTime(QDate(2024, 3, 1), QTime(6, 0)));
    QCOMPARE(markPart(*reopened), QString("2"));
}

void TestDataSource::sequenceOperatorSteps_data()
{
    QTest::addColumn<bool>("loop");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("ops"); // n<k> next, p<k> previous, r reset
    QTest::addColumn<QString>("expected");

    // Range 1..9 step 2 (1 3 5 7 9), 5 filtered.
    QTest::newRow("next skips the filter") << false << 3 << "n1"
                                           << "7";
    // One step leads from 7 to 9, and the other four have nowhere to go. Without looping the
    // counter stays at its last value instead of running out.
    QTest::newRow("next stops at the last value") << false << 7 << "n5"
                                                  << "9";
    QTest::newRow("next wraps when looping") << true << 7 << "n2"
                                             << "1";
    QTest::newRow("previous skips the filter") << false << 7 << "p1"
                                               << "3";
    QTest::newRow("previous stops at the start") << false << 3 << "p4"
                                                 << "1";
    // Going back from the start leads to 9, the last value the steps reach, and not to the limit
    // of 10.
    QTest::newRow("previous wraps to the last value") << true << 1 << "p1"
                                                      << "9";
    QTest::newRow("reset") << false << 9 << "r"
                           << "1";
    // Three steps from 1 skip the filtered 5 and pass 3, 7 and 9; one step back gives 7.
    QTest::newRow("forth and back") << true << 1 << "n3p1"
                                    << "7";
}

void TestDataSource::sequenceOperatorSteps()
{
    QFETCH(bool, loop);
    QFETCH(int, current);
    QFETCH(QString, ops);
    QFETCH(QString, expected);

    SequenceDataEntity s;
    SequenceDataParam p = s.getParam();
    p.startIndex = 1;
    p.endIndex = 10; // not reached by the steps: 9 is the last value
    p.increment = 2;
    p.currentIndex = current;
    // One mark of the current value counts as already made, so the check for 0 at the end shows
    // that stepping or resetting really cleared it.
    p.markIndex = 1;
    p.markCount = 3;
    p.loop = loop;
    p.filterEnabled = true;
    p.filterList = wlist({"5"});
    s.changeParam(p);
    // Reads pairs of an operation and a single digit, so a count can be 9 at most. "n3p1" is three
    // steps forward and one back. The reset takes no digit, which is why the index is moved on an
    // extra place only for the other two.
    for (int i = 0; i < ops.size(); ++i) {
        const QChar op = ops.at(i);
        const int n = op == 'r' ? 0 : ops.mid(i + 1, 1).toInt();
        if (op == 'n')
            s.stepNext(n);
        else if (op == 'p')
            s.stepPrevious(n);
        else
            s.reset();
        if (op != 'r')
            ++i;
    }
    QCOMPARE(data(s), expected);
    QCOMPARE(s.getParam().markIndex, 0); // a new value starts its marks afresh
}

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

QString num(qint64 v)
{
    return QString::number(v);
}

} // namespace

void TestDataSource::sequenceAtRangeEdges_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<qint64>("increment");
    QTest::addColumn<bool>("loop");
    QTest::addColumn<qint64>("markCount");
    QTest::addColumn<QStringList>("filter");
    QTest::addColumn<QStringList>("expected");

    // The numbers are wrapped in qint64 because a table column takes exactly the type it was
    // declared with, and a bare 2 would be an int. Here the run ends on the largest value, where
    // even looking for a next one would leave the range.
    QTest::newRow("up to the top value") << kMax - 4 << kMax << qint64(2) << false << qint64(1) << QStringList()
                                         << QStringList {num(kMax - 4), num(kMax - 2), num(kMax), kAllMarked};
    // After kMax - 1 the next value would be kMax + 1, which a 64-bit integer cannot hold. Signed
    // overflow is undefined in C++, so the step must be recognised as past the end before it is
    // added.
    QTest::newRow("next step beyond the 64-bit range")
        << kMax - 3 << kMax << qint64(2) << false << qint64(1) << QStringList()
        << QStringList {num(kMax - 3), num(kMax - 1), kAllMarked};
    QTest::newRow("beyond the range, looping")
        << kMax - 3 << kMax << qint64(2) << true << qint64(1) << QStringList()
        << QStringList {num(kMax - 3), num(kMax - 1), num(kMax - 3), num(kMax - 1), num(kMax - 3)};
    QTest::newRow("two marks each at the top") << kMax - 1 << kMax << qint64(2) << false << qint64(2) << QStringList()
                                               << QStringList {num(kMax - 1), num(kMax - 1), kAllMarked};
    QTest::newRow("filtered top value, looping")
        << kMax - 2 << kMax << qint64(1) << true << qint64(1) << QStringList {num(kMax)}
        << QStringList {num(kMax - 2), num(kMax - 1), num(kMax - 2), num(kMax - 1)};
    QTest::newRow("down to the bottom value") << kMin + 4 << kMin << qint64(-2) << false << qint64(1) << QStringList()
                                              << QStringList {num(kMin + 4), num(kMin + 2), num(kMin), kAllMarked};
    QTest::newRow("next step below the 64-bit range")
        << kMin + 3 << kMin << qint64(-2) << false << qint64(1) << QStringList()
        << QStringList {num(kMin + 3), num(kMin + 1), kAllMarked};
    QTest::newRow("below the range, looping") << kMin + 3 << kMin << qint64(-2) << true << qint64(1) << QStringList()
                                              << QStringList {num(kMin + 3), num(kMin + 1), num(kMin + 3)};
    // Starting at kMin, adding kMax gives -1, and adding it again gives kMax - 1. A third step
    // would overflow. The distance from start to end does not fit in a signed 64-bit number
    // either, so it cannot be computed by plain subtraction.
    QTest::newRow("whole range in giant steps") << kMin << kMax << kMax << false << qint64(1) << QStringList()
                                                << QStringList {num(kMin), num(-1), num(kMax - 1), kAllMarked};
    // The increment is kMin itself, whose negation does not fit in 64 bits. One step leads from
    // kMax to -1, and the next would fall below the range.
    QTest::newRow("whole range downwards")
        << kMax << kMin << kMin << false << qint64(1) << QStringList() << QStringList {num(kMax), num(-1), kAllMarked};
}

void TestDataSource::sequenceAtRangeEdges()
{
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(qint64, increment);
    QFETCH(bool, loop);
    QFETCH(qint64, markCount);
    QFETCH(QStringList, filter);
    QFETCH(QStringList, expected);

    SequenceDataEntity s;
    SequenceDataParam p = s.getParam();
    p.startIndex = p.currentIndex = start;
    p.endIndex = end;
    p.increment = increment;
    p.loop = loop;
    p.markCount = markCount;
    // An empty list in the row also switches the filter off, so most rows test the edges alone.
    p.filterEnabled = !filter.isEmpty();
    p.filterList = wlist(filter);
    p.digits = 1;
    QCOMPARE(s.changeParam(p), kErrSuccess);
    QCOMPARE(s.markStart(), kErrSuccess);
    QCOMPARE(markParts(s, expected.size()), expected);
    // A looping row has no end to check. The other rows finish with the marker and go on to the
    // lines below.
    if (expected.last() != kAllMarked)
        return;
    // Used up stays used up, also in the record a restart reads back.
    QCOMPARE(markPart(s), kAllMarked);
    // The record has to show that the last value was used. If it held just the last value, the
    // reopened source would mark that value a second time.
    utils::JsonObject saved;
    s.save(saved);
    SdkError err = kErrFailed;
    auto reopened = DataSourceEntity::createFromJson(saved, err);
    QCOMPARE(err, kErrSuccess);
    QCOMPARE(reopened->markStart(), kErrSuccess);
    QCOMPARE(markPart(*reopened), kAllMarked);
}

void TestDataSource::sequenceStepsAtRangeEdges_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<qint64>("increment");
    QTest::addColumn<bool>("loop");
    QTest::addColumn<qint64>("current");
    QTest::addColumn<int>("next"); // steps forward, or back when negative
    QTest::addColumn<QString>("expected");

    // From kMax - 1 a step of 2 leaves the range, so none of the three steps is taken and the
    // value stays.
    QTest::newRow("next stops below the top")
        << kMax - 3 << kMax << qint64(2) << false << kMax - 1 << 3 << num(kMax - 1);
    QTest::newRow("next wraps below the top")
        << kMax - 3 << kMax << qint64(2) << true << kMax - 1 << 1 << num(kMax - 3);
    QTest::newRow("next stops above the bottom")
        << kMin + 3 << kMin << qint64(-2) << false << kMin + 1 << 2 << num(kMin + 1);
    // The steps reach kMin, kMin + 2 and kMin + 4. Wrapping backwards must give kMin + 4 and not
    // the limit kMin + 5, and must not compute kMin - 2 on the way.
    QTest::newRow("previous wraps at the bottom start")
        << kMin << kMin + 5 << qint64(2) << true << kMin << -1 << num(kMin + 4);
    QTest::newRow("previous stays at the bottom start")
        << kMin << kMin + 5 << qint64(2) << false << kMin << -2 << num(kMin);
    QTest::newRow("previous wraps at the top start")
        << kMax << kMax - 5 << qint64(-2) << true << kMax << -1 << num(kMax - 4);
}

void TestDataSource::sequenceStepsAtRangeEdges()
{
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(qint64, increment);
    QFETCH(bool, loop);
    QFETCH(qint64, current);
    QFETCH(int, next);
    QFETCH(QString, expected);

    SequenceDataEntity s;
    SequenceDataParam p = s.getParam();
    p.startIndex = start;
    p.endIndex = end;
    p.increment = increment;
    p.loop = loop;
    p.currentIndex = current;
    p.digits = 1;
    QCOMPARE(s.changeParam(p), kErrSuccess);
    // The sign chooses the direction: -2 in the table becomes two steps back. No row uses 0.
    if (next > 0)
        s.stepNext(next);
    else
        s.stepPrevious(-next);
    QCOMPARE(data(s), expected);
    QCOMPARE(s.markStart(), kErrSuccess);
    QCOMPARE(markPart(s), expected);
}

void TestDataSource::sequenceRefusesBadParameters_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<SdkError>("error");
    QTest::newRow("increment 0") << R"("increment":0)" << kErrIllegalParam;
    QTest::newRow("no marks per value") << R"("markCount":0)" << kErrIllegalParam;
    QTest::newRow("range against the increment") << R"("startIndex":10,"endIndex":1)" << kErrIllegalParam;
    // The width is accepted by load and refused by validate, before a number of that length would
    // be built. It gets kErrOutOfRange, unlike the contradictory settings above.
    QTest::newRow("absurd width") << R"("digits":100000000,"leadZero":true)" << kErrOutOfRange;
    QTest::newRow("custom radix of one digit") << R"("radix":255,"customDigits":"A")" << kErrIllegalParam;
    QTest::newRow("unknown radix") << R"("radix":9)" << kErrIllegalParam;
    // 86400 is 24 * 3600, the first second that no longer belongs to the day.
    QTest::newRow("reset time past midnight") << R"("resetList":[{"enabled":true,"seconds":86400}])" << kErrOutOfRange;
}

void TestDataSource::sequenceRefusesBadParameters()
{
    QFETCH(QString, json);
    QFETCH(SdkError, error);
    utils::JsonObject record;
    QCOMPARE(utils::JsonObject::fromJson("{" + json.toStdString() + "}", record), kErrSuccess);
    SequenceDataParam p;
    QCOMPARE(p.load(record), kErrSuccess);
    SequenceDataEntity s;
    QCOMPARE(s.changeParam(p), kErrSuccess); // a page may hand anything over ...
    QCOMPARE(s.validate(), error); // ... the run refuses it before its first part
    QCOMPARE(s.markStart(), error);
    // The part is refused on its own account, so a caller that ignored the result of markStart
    // still gets no value. The preview is empty as well and shows no half-built number.
    QCOMPARE(s.markOnceBegin(), error);
    QCOMPARE(data(s), QString());
}

void TestDataSource::sequenceReadWhileMarking()
{
    // The controller's thread steps the counter while the program reads it: every value read is
    // a whole, formatted number and the counter never goes back.
    SequenceDataEntity s;
    SequenceDataParam p = s.getParam();
    // Far above the 20001 that the 20000 parts lead to, so the counter is not used up during the
    // test. With a width of 7 a text of any other length would be a torn or unformatted read.
    p.endIndex = 1000000;
    p.leadZero = true;
    p.digits = 7;
    s.changeParam(p);
    QCOMPARE(s.markStart(), kErrSuccess);
    std::atomic<bool> done {false};
    std::thread marker([&] {
        for (int i = 0; i < 20000; ++i) {
            s.markOnceBegin();
            s.markOnceEnd();
        }
        done = true;
    });
    int64_t last = 0;
    // Failures are collected in a flag and checked after join. A QVERIFY inside the loop would
    // return from the function with the thread still joinable, and destroying such a std::thread
    // ends the process.
    bool ok = true;
    while (!done) {
        const QString v = data(s);
        const int64_t index = s.getParam().currentIndex;
        ok = ok && v.size() == 7 && index >= last;
        last = index;
    }
    marker.join();
    QVERIFY(ok);
    QCOMPARE(s.getParam().currentIndex, 20001);
}

// ---------------------------------------------------------------------------------------------
// Date, time, shift and fixed text

void TestDataSource::dateCodes_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("expected");

    const QDate thu(2026, 3, 5); // a Thursday, day 64, ISO week 10
    QTest::newRow("year") << thu << R"("elements":[{"code":1}])"
                          << "2026";
    QTest::newRow("no element reads as the year") << thu << R"("elements":[])"
                                                  << "2026";
    QTest::newRow("two-digit year") << QDate(2005, 1, 2) << R"("elements":[{"code":2}])"
                                    << "05";
    // The list is indexed by the two-digit year: 26 empty entries fill the places 0 to 25, so "Z"
    // stands for 2026. An empty or absent sign falls back to the number, as the next row shows.
    QTest::newRow("year sign") << thu
                               << R"("elements":[{"code":3}],"yearSigns":[)" + QString("\"\",").repeated(26) + R"("Z"])"
                               << "Z";
    QTest::newRow("year sign empty falls back") << thu << R"("elements":[{"code":3}])"
                                                << "26";
    QTest::newRow("month") << thu << R"("elements":[{"code":10}])"
                           << "3";
    QTest::newRow("month, leading zeros") << thu << R"("flags":1,"elements":[{"code":10}])"
                                          << "03";
    QTest::newRow("month sign") << thu << R"("elements":[{"code":11}],"monthSigns":["A","B","C"])"
                                << "C";
    // Month signs are counted from January at index 0, so December needs index 11. The list has
    // one entry, and the number is used instead.
    QTest::newRow("month sign empty falls back")
        << QDate(2026, 12, 1) << R"("elements":[{"code":11}],"monthSigns":["A"])"
        << "12";
    QTest::newRow("day, leading zeros") << thu << R"("flags":1,"elements":[{"code":21}])"
                                        << "05";
    QTest::newRow("day sign") << thu << R"("elements":[{"code":22}],"daySigns":["a","b","c","d","e"])"
                              << "e";
    QTest::newRow("weekday Thursday") << thu << R"("elements":[{"code":31}])"
                                      << "4";
    QTest::newRow("weekday Sunday") << QDate(2026, 3, 8) << R"("elements":[{"code":31}])"
                                    << "7";
    // The signs start with Sunday at index 0, while the weekday number runs from 1 for Monday to 7
    // for Sunday. Sunday therefore has to be mapped from 7 to 0, and Thursday finds "04" at index
    // 4.
    const QString defaults = R"("weekdaySigns":["07","01","02","03","04","05","06"])";
    QTest::newRow("weekday sign Thursday") << thu << R"("elements":[{"code":32}],)" + defaults << "04";
    QTest::newRow("weekday sign Sunday") << QDate(2026, 3, 8) << R"("elements":[{"code":32}],)" + defaults << "07";
    // 31 days of January, 28 of February and 5 of March make 64.
    QTest::newRow("day of year") << thu << R"("elements":[{"code":41}])"
                                 << "64";
    QTest::newRow("day of year, leading zeros") << thu << R"("flags":1,"elements":[{"code":41}])"
                                                << "064";
    QTest::newRow("ISO week") << thu << R"("elements":[{"code":51}])"
                              << "10";
    // 1 January 2027 is a Friday, and an ISO week belongs to the year that contains its Thursday.
    // The day therefore still counts to week 53 of 2026.
    QTest::newRow("ISO week 53 in the next year") << QDate(2027, 1, 1) << R"("elements":[{"code":51}])"
                                                  << "53";
    QTest::newRow("week, leading zeros") << QDate(2026, 1, 2) << R"("flags":1,"elements":[{"code":51}])"
                                         << "01";
    QTest::newRow("week sign")
        << thu << R"("elements":[{"code":52}],"weekSigns":["w1","w2","w3","w4","w5","w6","w7","w8","w9","W10"])"
        << "W10";
    QTest::newRow("elements joined") << thu << R"("flags":1,"elements":[{"code":2},{"code":10},{"code":21}])"
                                     << "260305";
    // Flag 1 asks for leading zeros and flag 2 for the offset. 31 January 2026 plus a year is 31
    // January 2027, plus a month is 28 February because the day is cut to the month's length, and
    // plus 30 days is 30 March. Adding the days first would end on 2 April.
    QTest::newRow("offset: years, then months, then days")
        << QDate(2026, 1, 31)
        << R"("flags":3,"yearOffset":1,"monthOffset":1,"dayOffset":30,"elements":[{"code":1},{"code":10},{"code":21}])"
        << "20270330";
    QTest::newRow("offset switched off")
        << QDate(2026, 1, 31)
        << R"("flags":1,"yearOffset":1,"monthOffset":1,"dayOffset":30,"elements":[{"code":1},{"code":10},{"code":21}])"
        << "20260131";
}

void TestDataSource::dateCodes()
{
    QFETCH(QDate, date);
    QFETCH(QString, json);
    QFETCH(QString, expected);
    // The last second of the day, so a source that rounded up or worked in another time zone would
    // show a different date.
    ClockGuard clock(QDateTime(date, QTime(23, 59, 59)));
    utils::JsonObject record;
    QCOMPARE(utils::JsonObject::fromJson("{" + json.toStdString() + "}", record), kErrSuccess);
    DateDataParam p;
    QCOMPARE(p.load(record), kErrSuccess);
    DateDataEntity d(kDataSourceDate);
    d.changeParam(p);
    QCOMPARE(d.markStart(), kErrSuccess);
    QCOMPARE(data(d), expected);
    QCOMPARE(markPart(d), expected);
}

void TestDataSource::timeCodes_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("expected");

    const QTime t(7, 5, 9);
    QTest::newRow("hour 24") << t << R"("elements":[{"code":1}])"
                             << "7";
    QTest::newRow("hour 24, leading zeros") << t << R"("flags":1,"elements":[{"code":1}])"
                                            << "07";
    QTest::newRow("no element reads as the hour") << QTime(23, 0) << R"("elements":[])"
                                                  << "23";
    // The 12-hour clock has no 0: 13:00 is 1, while both noon and half past midnight are written
    // as 12.
    QTest::newRow("hour 12 in the afternoon") << QTime(13, 0) << R"("elements":[{"code":2}])"
                                              << "1";
    QTest::newRow("hour 12 at noon") << QTime(12, 15) << R"("elements":[{"code":2}])"
                                     << "12";
    QTest::newRow("hour 12 after midnight") << QTime(0, 30) << R"("flags":1,"elements":[{"code":2}])"
                                            << "12";
    // Period signs are indexed by the hour. After 13 empty entries "B" stands at index 13 and is
    // used from 13:00 up to 13:59:59. Where the sign is empty, the hour is given in 24-hour form.
    QTest::newRow("period sign") << QTime(13, 59, 59)
                                 << R"("elements":[{"code":3}],"periodSigns":[)" + QString("\"\",").repeated(13)
                                        + R"("B"])"
                                 << "B";
    QTest::newRow("period sign empty falls back") << QTime(13, 0) << R"("elements":[{"code":3}])"
                                                  << "13";
    QTest::newRow("minute") << t << R"("flags":1,"elements":[{"code":11}])"
                            << "05";
    QTest::newRow("second") << t << R"("elements":[{"code":21}])"
                            << "9";
    QTest::newRow("joined") << t << R"("flags":1,"elements":[{"code":1},{"code":11},{"code":21}])"
                            << "070509";
}

void TestDataSource::timeCodes()
{
    QFETCH(QTime, time);
    QFETCH(QString, json);
    QFETCH(QString, expected);
    ClockGuard clock(QDateTime(QDate(2026, 6, 1), time));
    utils::JsonObject record;
    QCOMPARE(utils::JsonObject::fromJson("{" + json.toStdString() + "}", record), kErrSuccess);
    TimeDataParam p;
    QCOMPARE(p.load(record), kErrSuccess);
    TimeDataEntity e(kDataSourceTime);
    e.changeParam(p);
    QCOMPARE(markPart(e), expected);
}

void TestDataSource::shiftSigns_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("expected");
    // Before the first start of the day, the shift that began at 22:00 the evening before is still
    // running, so the choice has to wrap round to the latest start.
    QTest::newRow("night shift before the first start") << QTime(5, 59, 59) << "C";
    QTest::newRow("first shift at its start") << QTime(6, 0) << "A";
    QTest::newRow("afternoon") << QTime(15, 0) << "B";
    QTest::newRow("late night") << QTime(23, 0) << "C";
}

void TestDataSource::shiftSigns()
{
    QFETCH(QTime, time);
    QFETCH(QString, expected);
    ClockGuard clock(QDateTime(QDate(2026, 6, 1), time));
    ShiftDataEntity e;
    ShiftDataParam p;
    // Starts are seconds since midnight. The source may not rely on the order of the list: taking
    // the last entry that has begun would give "B" at 23:00 instead of "C".
    p.shifts = {{22 * 3600, "C"}, {6 * 3600, "A"}, {14 * 3600, "B"}}; // in any order
    e.changeParam(p);
    QCOMPARE(markPart(e), expected);
    e.changeParam(ShiftDataParam());
    QCOMPARE(e.markOnceBegin(), kErrIllegalParam); // no shift defined
}

void TestDataSource::fixedText()
{
    FixedDataEntity f(kDataSourceFixed);
    FixedDataParam p;
    p.text = L"TEXT ünï";
    f.changeParam(p);
    QCOMPARE(markPart(f), QString("TEXT ünï"));
    // The kind decides what is given and leaves the text untouched, so changing back later brings
    // the text up again.
    p.kind = FixedDataParam::LineBreak;
    f.changeParam(p);
    QCOMPARE(data(f), QString("\n"));
    QCOMPARE(QString::fromStdWString(f.getParam().text), QString("TEXT ünï")); // the text stays
    // A value set this way takes precedence over the parameters only until the part ends; after
    // markOnceEnd the source gives its own value again.
    f.setData(L"given");
    QCOMPARE(data(f), QString("given"));
    f.markOnceEnd();
    QCOMPARE(data(f), QString("\n"));
}

// ---------------------------------------------------------------------------------------------
// Files

void TestDataSource::textFileAtLastLine_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<int>("parts");
    QTest::addColumn<QStringList>("expected");
    // The file: alpha, beta, (empty), gamma; CR LF and LF mixed, a final line end.
    QTest::newRow("last line, no loop") << R"("currentIndex":3)" << 3 << QStringList {"gamma", kAllMarked};
    QTest::newRow("last line, loop") << R"("currentIndex":3,"loop":true)" << 3
                                     << QStringList {"gamma", "alpha", "beta"};
    // The empty line in the middle is a row of its own and gives a part an empty value. It is
    // neither skipped nor taken for the end of the file.
    QTest::newRow("whole file") << R"("currentIndex":0)" << 5 << QStringList {"alpha", "beta", "", "gamma", kAllMarked};
    QTest::newRow("two marks a line, every second line")
        << R"("increment":2,"markCount":2)" << 6 << QStringList {"alpha", "alpha", "", "", kAllMarked};
    // An index beyond the last row starts again at the first row when looping. Without looping,
    // the next row shows that it counts as used up.
    QTest::newRow("index past the end, loop")
        << R"("currentIndex":9,"loop":true)" << 2 << QStringList {"alpha", "beta"};
    QTest::newRow("index past the end, no loop") << R"("currentIndex":9)" << 1 << QStringList {kAllMarked};
    QTest::newRow("marks made of the current line")
        << R"("currentIndex":1,"markCount":2,"markIndex":1)" << 2 << QStringList {"beta", ""};
}

void TestDataSource::textFileAtLastLine()
{
    QFETCH(QString, json);
    QFETCH(int, parts);
    QFETCH(QStringList, expected);
    const QString path = tempFile("lines.txt");
    // The file starts with a UTF-8 byte order mark, which must not become part of the first value.
    // The literal is split because a hex escape takes as many hex digits as follow, and the "a" of
    // "alpha" is one.
    writeAll(path, "\xEF\xBB\xBF"
                   "alpha\r\nbeta\n\ngamma\n");

    utils::JsonObject record;
    QCOMPARE(utils::JsonObject::fromJson("{" + json.toStdString() + "}", record), kErrSuccess);
    FileDataParam p;
    QCOMPARE(p.load(record), kErrSuccess);
    p.fileType = FileDataParam::Text;
    p.filePath = path.toStdString();
    FileDataEntity f(kDataSourceFile);
    f.changeParam(p);
    uint64_t rows = 0;
    QCOMPARE(f.rowCount(rows), kErrSuccess);
    QCOMPARE(rows, uint64_t(4));
    QCOMPARE(f.markStart(), kErrSuccess);
    QCOMPARE(markParts(f, parts), expected);
}

void TestDataSource::textFileChangedOnDisk()
{
    const QString path = tempFile("growing.txt");
    writeAll(path, "one\n");
    FileDataEntity f;
    FileDataParam p;
    p.filePath = path.toStdString();
    f.changeParam(p);
    QCOMPARE(f.markStart(), kErrSuccess);
    QCOMPARE(markPart(f), QString("one"));
    QCOMPARE(markPart(f), kAllMarked);
    // The position stands behind the first row when the file grows, so the next part gets the new
    // second row. Being used up is decided against the file's present content and needs no new
    // markStart.
    writeAll(path, "one\ntwo, appended by another program\n");
    QCOMPARE(markPart(f), QString("two, appended by another program"));
}

void TestDataSource::csvCells_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("column1");

    // The separator has to be found from the content. The quoted field shows that a comma inside
    // quotes does not split and that a doubled quote stands for a single one.
    QTest::newRow("comma") << QByteArray("id,name,x\r\n1,\"Li, \"\"Lei\"\"\",a\r\n2,Wang,b\r\n")
                           << QStringList {"name", "Li, \"Lei\"", "Wang"};
    // The quoted "a;b" contains the separator and "Lei, Li" contains a comma, so counting
    // characters without regard to quotes could choose wrongly. In the last row, two separators in
    // succession mean an empty cell.
    QTest::newRow("semicolon") << QByteArray("id;name;\"a;b\"\n1;Lei, Li;x\n2;;y")
                               << QStringList {"name", "Lei, Li", ""};
    // A line break inside quotes belongs to the cell, so rows cannot be found by splitting the
    // file at its line ends first.
    QTest::newRow("tab") << QByteArray("id\tname\n1\t\"two\nlines\"\n2\tzhang,san\n")
                         << QStringList {"name", "two\nlines", "zhang,san"};
    // The second row has no second column. It gives an empty value and keeps its place, so the
    // rows after it do not move up.
    QTest::newRow("short rows") << QByteArray("a,b\nc\nd,e,f\n") << QStringList {"b", "", "e"};
}

void TestDataSource::csvCells()
{
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, column1);
    const QString path = tempFile("table.csv");
    writeAll(path, csv);
    FileDataEntity f;
    FileDataParam p;
    p.fileType = FileDataParam::Spreadsheet;
    p.filePath = path.toStdString();
    p.columnIndex = 1;
    f.changeParam(p);
    QCOMPARE(f.markStart(), kErrSuccess);
    QCOMPARE(markParts(f, column1.size() + 1), column1 + QStringList {kAllMarked});
}

void TestDataSource::xlsxCells()
{
    const QString path = tempFile("book.xlsx");
    writeAll(path, workbookFixture());
    FileDataEntity f;
    FileDataParam p;
    p.fileType = FileDataParam::Spreadsheet;
    p.filePath = path.toStdString();
    // One list per column, read downwards. Row 3 is absent from the sheet but still counts, so
    // each column has four rows; otherwise "A-003" would come third. Numbers keep the text stored
    // in the file.
    const QList<QStringList> columns {{"code", "A-001", "", "A-003"}, {"名称", "TRUE", "", ""}, {"3.5", "42", "", "x"}};
    for (int c = 0; c < columns.size(); ++c) {
        p.columnIndex = uint64_t(c);
        // The previous column left the source at the end of the file. Handing over the parameters
        // with row 0 rewinds it for the next column.
        p.currentIndex = 0;
        f.changeParam(p);
        QCOMPARE(f.markStart(), kErrSuccess);
        QCOMPARE(markParts(f, 5), columns[c] + QStringList {kAllMarked});
    }
}

void TestDataSource::xlsxAtLastRowAndBadWorkbooks()
{
    const QString path = tempFile("last.xlsx");
    const QByteArray book = workbookFixture();
    writeAll(path, book);
    FileDataEntity f;
    FileDataParam p;
    p.fileType = FileDataParam::Spreadsheet;
    p.filePath = path.toStdString();
    p.currentIndex = 3;
    p.loop = true;
    f.changeParam(p);
    QCOMPARE(f.markStart(), kErrSuccess);
    // Row index 3 is the last one, and looping leads back to the first row, the headings included.
    // The inner parentheses keep the macro from splitting its argument at the comma.
    QCOMPARE(markParts(f, 2), (QStringList {"A-003", "code"}));

    // A flipped byte in a compressed part: the checksum (or the stream) gives it away.
    QByteArray damaged = book;
    // The first match is the name in the local header, since the same path in the directory comes
    // later. The name is 24 bytes long and followed directly by the packed data, so 30 bytes on is
    // the seventh byte of the deflate stream.
    const int at = damaged.indexOf("xl/worksheets/sheet2.xml") + 30;
    damaged[at] = char(damaged[at] ^ 0x55);
    writeAll(path, damaged);
    const SdkError err = f.markStart();
    // Either error will do: depending on what the changed byte does, the stream breaks while
    // unpacking or unpacks to something whose checksum does not match.
    QVERIFY2(err == kErrIllegalChecksum || err == kErrParser, qPrintable(QString::number(err, 16)));
    QCOMPARE(data(f), QString());

    // The end record is 22 bytes long, so removing 10 leaves its beginning without the directory's
    // offset.
    writeAll(path, book.left(book.size() - 10)); // cut short: no end record
    QCOMPARE(f.markStart(), kErrParser);
    p.filePath = tempFile("old.xls").toStdString();
    writeAll(tempFile("old.xls"), QByteArray("\xD0\xCF\x11\xE0", 4) + QByteArray(100, 0));
    f.changeParam(p);
    QCOMPARE(f.markStart(), kErrContentNotSupported);
}

void TestDataSource::fileErrors()
{
    FileDataEntity f;
    FileDataParam p;
    p.filePath = tempFile("missing.txt").toStdString();
    f.changeParam(p);
    QCOMPARE(f.markStart(), kErrFileNotExist);
    // The reason is reported again at the part itself, so a caller sees the missing file and not
    // an empty value.
    QCOMPARE(f.markOnceBegin(), kErrFileNotExist);

    writeAll(tempFile("empty.txt"), QByteArray());
    p.filePath = tempFile("empty.txt").toStdString();
    p.loop = true;
    f.changeParam(p);
    QCOMPARE(f.markStart(), kErrSuccess);
    // An empty file can be opened, so the start succeeds and the part fails. The error is
    // different from kErrAllMarked, since there was never a row to use up.
    QCOMPARE(f.markOnceBegin(), kErrMarkDataEmpty); // looping over nothing would never end

    p.filePath.clear();
    f.changeParam(p);
    QCOMPARE(f.markStart(), kErrIllegalPath);
    p.filePath = tempFile("empty.txt").toStdString();
    // The file exists and can be read, so the refusal is due to the file type alone.
    p.fileType = 2;
    f.changeParam(p);
    QCOMPARE(f.markStart(), kErrIllegalParam);
}

// ---------------------------------------------------------------------------------------------
// Socket and serial sources

void TestDataSource::socketReadsLineFromPeer()
{
    PeerServer server(PeerServer::Greet);
    const quint16 port = server.startListening();
    QVERIFY(port != 0);
    auto s = socketSource(port, std::string(), false, 3000);
    QCOMPARE(s->markStart(), kErrSuccess);
    // The start of a run fetches no value. The count of two connections at the end, for two parts,
    // also shows that it opened none.
    QCOMPARE(data(*s), QString()); // nothing read yet

    const QString first = onMarkingThread([&] { return markPart(*s); });
    QCOMPARE(first, QString("hello 1"));
    QCOMPARE(data(*s), QString("hello 1")); // the last line stays as the preview
    // Without a kept connection every part connects anew.
    QCOMPARE(onMarkingThread([&] { return markPart(*s); }), QString("hello 2"));
    s->markFinished();
    QCOMPARE(server.connections(), 2);
}

void TestDataSource::socketCommandAndKeptConnection()
{
    PeerServer server(PeerServer::Answer);
    const quint16 port = server.startListening();
    auto s = socketSource(port, "GET", true, 3000);
    QCOMPARE(s->markStart(), kErrSuccess);
    // Parts on two different threads share the one connection.
    QCOMPARE(onMarkingThread([&] { return markPart(*s); }), QString("re:GET #1"));
    QCOMPARE(onMarkingThread([&] { return markPart(*s); }), QString("re:GET #2"));
    QCOMPARE(markPart(*s), QString("re:GET #3"));
    QCOMPARE(server.connections(), 1);
    s->markFinished(); // a kept connection outlives the run
    QCOMPARE(markPart(*s), QString("re:GET #4"));
    QCOMPARE(server.connections(), 1);

    // New parameters drop it.
    SocketDataParam p = s->getParam();
    // The server's answer count continues with 5 while its connection count rises to 2, so the
    // answer came over a new connection to the same peer.
    p.keepConnection = false;
    s->changeParam(p);
    QCOMPARE(markPart(*s), QString("re:GET #5"));
    QCOMPARE(server.connections(), 2);
}

void TestDataSource::socketTimeoutAndRefusal()
{
    PeerServer server(PeerServer::Silent);
    const quint16 port = server.startListening();
    auto s = socketSource(port, "GET", false, 250);
    QCOMPARE(s->markStart(), kErrSuccess);
    // It gives up (a source that never did would hang the test), and not before its time limit.
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(onMarkingThread([&] { return s->markOnceBegin(); }), kErrTimeout);
    // The lower bound leaves 50 ms for coarse timers. There is no upper bound, as a busy machine
    // may take longer.
    QVERIFY2(clock.elapsed() >= 200, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(data(*s), QString());

    // A port nobody listens on.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closed = probe.serverPort();
    probe.close();
    auto refused = socketSource(closed, std::string(), false, 2000);
    QCOMPARE(refused->markOnceBegin(), kErrFailedFetchData);

    SocketDataEntity unset;
    QCOMPARE(unset.markStart(), kErrIllegalParam);
}

void TestDataSource::socketStopEndsWait()
{
    PeerServer server(PeerServer::Silent);
    const quint16 port = server.startListening();
    auto s = socketSource(port, std::string(), true, 0); // no time limit
    QCOMPARE(s->markStart(), kErrSuccess);
    std::atomic<SdkError> result {kErrSuccess};
    std::atomic<bool> finished {false};
    std::unique_ptr<QThread> marker(QThread::create([&] {
        result = s->markOnceBegin();
        finished = true;
    }));
    marker->start();
    // Once the peer has counted the connection, the marking thread is past connecting and about to
    // wait for a line that never comes. Stopping earlier would test something else.
    QTRY_COMPARE_WITH_TIMEOUT(server.connections(), 1, 3000);
    // The program reads the source while the marking thread waits for the peer, which never
    // answers: a read that waited for the marking thread would never return.
    std::atomic<bool> read {false};
    // Starts with a text the source cannot give, so that the expected empty preview proves the
    // read took place.
    QString preview = QStringLiteral("<unread>");
    std::unique_ptr<QThread> reader(QThread::create([&] {
        preview = data(*s);
        read = true;
    }));
    reader->start();
    QTRY_VERIFY_WITH_TIMEOUT(read, 20000);
    // The preview is an ordinary string written on the reader's thread, so that thread must have
    // ended before it is compared.
    QVERIFY(reader->wait());
    QCOMPARE(preview, QString());
    // Makes sure the read really happened during the wait. If the part had already ended, a
    // blocked read could have gone unnoticed.
    QVERIFY(!finished);
    // Called from this thread while the other is waiting without a time limit, so the stop has to
    // wake it. The part then ends with its own error, which cannot be mistaken for a timeout.
    s->emergencyStop();
    QVERIFY(marker->wait(2000));
    QCOMPARE(result.load(), kErrMarkCancelled);
}

void TestDataSource::serialReadsFromPseudoTerminal()
{
    PseudoTerminal pty;
    QVERIFY(pty.ok());

    // A device that sends by itself.
    auto s = serialSource(pty.device(), std::string(), 2000);
    QCOMPARE(s->markStart(), kErrSuccess);
    // The start of the second line arrives together with the first. The source must keep "67" when
    // the part ends, so that the later "890" completes it to 67890.
    pty.send("12345\r\n67");
    QCOMPARE(onMarkingThread([&] { return markPart(*s); }), QString("12345"));
    pty.send("890\n");
    QCOMPARE(onMarkingThread([&] { return markPart(*s); }), QString("67890"));
    s->markFinished();

    // A device that answers a command.
    auto asked = serialSource(pty.device(), "READ", 2000);
    QCOMPARE(asked->markStart(), kErrSuccess);
    QString value;
    // The source waits for an answer while this thread plays the device, so the part needs a
    // thread of its own. The command must be read before the answer is sent; it arrives with CR LF
    // appended.
    std::unique_ptr<QThread> marker(QThread::create([&] { value = markPart(*asked); }));
    marker->start();
    QCOMPARE(pty.receiveLine(2000), QByteArray("READ\r\n"));
    pty.send("W=12.5g\r\n");
    QVERIFY(marker->wait(3000));
    QCOMPARE(value, QString("W=12.5g"));

    // Silence.
    SerialDataParam p = asked->getParam();
    p.timeout = 200;
    asked->changeParam(p);
    QCOMPARE(onMarkingThread([&] { return asked->markOnceBegin(); }), kErrTimeout);
    asked->markFinished();

    auto missing = serialSource(QStringLiteral("/dev/quorix-no-such-port"), std::string(), 200);
    const SdkError err = missing->markOnceBegin();
    // Two errors are accepted, since the port may be reported as absent or as one that could not
    // be opened.
    QVERIFY2(err == kErrDeviceNotFound || err == kErrNotOpened, qPrintable(QString::number(err, 16)));
}

// ---------------------------------------------------------------------------------------------
// Keyboard

void TestDataSource::keyboardAnswers_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<SdkError>("error");
    QTest::newRow("free text") << ""
                               << "任意 text" << kErrSuccess;
    QTest::newRow("fixed count met") << R"("fixedCharCountEnabled":true,"fixedCharCount":4)"
                                     << "AB12" << kErrSuccess;
    QTest::newRow("fixed count missed") << R"("fixedCharCountEnabled":true,"fixedCharCount":4)"
                                        << "AB1" << kErrIllegalLength;
    // The count is of characters and not of bytes: 编号 is two characters but six bytes in UTF-8.
    QTest::newRow("fixed count of wide characters") << R"("fixedCharCountEnabled":true,"fixedCharCount":2)"
                                                    << "编号" << kErrSuccess;
    // The limits themselves are allowed, so 20 passes with a maximum of 20.
    QTest::newRow("within limits") << R"("minEnabled":true,"minValue":10,"maxEnabled":true,"maxValue":20)"
                                   << "20" << kErrSuccess;
    QTest::newRow("below minimum") << R"("minEnabled":true,"minValue":10)"
                                   << "9" << kErrOutOfRange;
    QTest::newRow("above maximum") << R"("maxEnabled":true,"maxValue":20)"
                                   << "21" << kErrOutOfRange;
    // The whole answer has to be a number; reading as far as the digits go would accept it as 1.
    // With a limit set, an empty answer fails in the same way.
    QTest::newRow("not a number") << R"("maxEnabled":true,"maxValue":20)"
                                  << "1a" << kErrIllegalParam;
    QTest::newRow("empty with a limit") << R"("minEnabled":true)"
                                        << "" << kErrIllegalParam;
}

void TestDataSource::keyboardAnswers()
{
    QFETCH(QString, json);
    QFETCH(QString, answer);
    QFETCH(SdkError, error);
    utils::JsonObject record;
    // The comma is added only when the row has members of its own, because a trailing comma is not
    // valid JSON.
    QCOMPARE(utils::JsonObject::fromJson("{\"prompt\":\"Batch\"" + QString(json.isEmpty() ? "" : ",").toStdString()
                                             + json.toStdString() + "}",
                                         record),
             kErrSuccess);
    KeyboardDataParam p;
    QCOMPARE(p.load(record), kErrSuccess);
    KeyboardDataEntity k(kDataSourceKeyboard);
    k.changeParam(p);

    // The callback is static and shared by the keyboard sources, so this holds only if the row
    // before has removed its own at the end.
    QCOMPARE(k.markOnceBegin(), kErrCallbackNotSet);
    std::string askedPrompt;
    // The lambda refers to local variables of this function, so it must be replaced before they go
    // out of scope. Returning true means that a value was given, and false that the operator
    // cancelled.
    KeyboardDataEntity::setInputCallback([&](const KeyboardDataParam& request, std::wstring& value) {
        askedPrompt = request.prompt;
        value = answer.toStdWString();
        return true;
    });
    QCOMPARE(k.markOnceBegin(), error);
    QCOMPARE(askedPrompt, std::string("Batch"));
    if (error == kErrSuccess)
        QCOMPARE(data(k), answer);
    KeyboardDataEntity::setInputCallback([](const KeyboardDataParam&, std::wstring&) { return false; });
    QCOMPARE(k.markOnceBegin(), kErrUserCancel);
    KeyboardDataEntity::setInputCallback(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Records, clones, lists

void TestDataSource::jsonRoundTrip_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("param"); // every member away from its default
    QTest::newRow("fixed") << 1 << R"({"text":"Größe 大","kind":1})";
    // endIndex lies beyond the 32-bit range, and "0034" checks that filter entries keep their
    // leading zeros as written.
    QTest::newRow("sequence")
        << 2
        << R"({"startIndex":-5,"endIndex":9000000000,"increment":3,"markCount":2,"currentIndex":7,"markIndex":1,"digits":9,"padChar":"#","prefix":"P","suffix":"S","loop":true,"leadZero":true,"filterEnabled":true,"filterList":["4","0034"],"radix":255,"customDigits":"XYZ","resetList":[{"enabled":true,"seconds":30600},{"enabled":false,"seconds":0}],"lastMarkTime":1700000000})";
    QTest::newRow("date")
        << 3
        << R"({"flags":3,"elements":[{"code":2},{"code":52}],"yearOffset":-1,"monthOffset":2,"dayOffset":-3,"weekdaySigns":["07","01"],"monthSigns":["Jan"],"daySigns":["d1"],"dayOfYearSigns":["y1"],"weekSigns":["w1"],"yearSigns":["Y0"]})";
    QTest::newRow("time") << 4 << R"({"flags":1,"elements":[{"code":3},{"code":21}],"periodSigns":["night","night"]})";
    QTest::newRow("shift") << 5
                           << R"({"shifts":[{"startSeconds":21600,"sign":"A"},{"startSeconds":50400,"sign":"B"}]})";
    QTest::newRow("socket")
        << 6 << R"({"serverIp":"10.0.0.7","serverPort":9100,"timeout":1500,"command":"GET 1","keepConnection":true})";
    QTest::newRow("serial")
        << 7
        << R"({"portName":"ttyUSB1","baudRate":115200,"dataBits":7,"parity":2,"stopBits":3,"timeout":800,"command":"W"})";
    QTest::newRow("file")
        << 8
        << R"({"fileType":3,"filePath":"/data/批次.xlsx","currentIndex":5,"increment":2,"columnIndex":4,"markCount":3,"markIndex":1,"loop":true})";
    QTest::newRow("keyboard")
        << 11
        << R"({"prompt":"Please input string","fixedCharCountEnabled":true,"fixedCharCount":6,"minEnabled":true,"maxEnabled":true,"minValue":100,"maxValue":999999})";
}

void TestDataSource::jsonRoundTrip()
{
    QFETCH(int, type);
    QFETCH(QString, param);
    SdkError err = kErrFailed;
    auto source = DataSourceEntity::create(DataSourceType(type), err);
    QCOMPARE(err, kErrSuccess);
    QVERIFY(source);
    QCOMPARE(int(source->getDataSourceType()), type);

    // The record with a key of a later version, in the record and in its parameters.
    utils::JsonObject record;
    const std::string text = R"({"id":"{00000000-0000-0000-0000-00000000000a}","type":)" + std::to_string(type)
                             + R"(,"name":"element","param":)" + param.toStdString() + R"(,"later":[1,2]})";
    QCOMPARE(utils::JsonObject::fromJson(text, record), kErrSuccess);
    utils::JsonObject paramWithExtra;
    record.get("param", paramWithExtra);
    // Set inside the parameters, while "later" stands in the record around them, so both levels
    // are tested for keeping a key they do not know. The changed object is put back because the
    // comparison below reads it from the record.
    paramWithExtra.set("laterParam", "kept");
    record.set("param", paramWithExtra);

    auto loaded = DataSourceEntity::createFromJson(record, err);
    QCOMPARE(err, kErrSuccess);
    QVERIFY(loaded);
    QCOMPARE(loaded->uuid(), std::string("{00000000-0000-0000-0000-00000000000a}"));
    QCOMPARE(loaded->getName(), std::string("element"));

    utils::JsonObject saved;
    loaded->save(saved);
    // Every member was read: what is written equals what was read, unknown keys included.
    utils::JsonObject writtenParam, readParam;
    saved.get("param", writtenParam);
    record.get("param", readParam);
    // Goes by the keys that were read, so a member lost on loading or saving is reported by its
    // name. The added laterParam is among them.
    for (const std::string& key : readParam.keys())
        QVERIFY2(writtenParam.contains(key.c_str())
                     && *writtenParam.value(key.c_str()) == *readParam.value(key.c_str()),
                 key.c_str());
    QVERIFY(saved.contains("later"));

    // A second trip is stable.
    auto again = DataSourceEntity::createFromJson(saved, err);
    QVERIFY(again);
    utils::JsonObject savedAgain;
    again->save(savedAgain);
    // Compares the texts, so the order and form of the members have to be stable too, not just
    // their values.
    QCOMPARE(savedAgain.toJson(), saved.toJson());
    // The parameters themselves went through.
    utils::JsonObject fromParam;
    // Saving the parameters by themselves gives the same object as the record's param member. The
    // unknown key is therefore carried by the parameters and not by the source around them.
    again->getParam().save(fromParam);
    QCOMPARE(fromParam.toJson(), writtenParam.toJson());
}

void TestDataSource::loadRefusesAndKeepsState()
{
    SequenceDataEntity s;
    SequenceDataParam p = s.getParam();
    p.currentIndex = 42;
    s.changeParam(p);
    s.changeName("kept");
    const std::string id = s.uuid();
    utils::JsonObject before;
    s.save(before);

    // The texts are valid JSON, so the refusal must come from load and not from the parser. Five
    // of them carry another id, which would show if load had taken it over before it reached the
    // faulty part.
    const char* bad[] = {
        R"({"id":"{x}","type":3,"param":{}})", // another type
        R"({"id":"{x}","type":2,"param":{"currentIndex":"7"}})", // wrong JSON type
        R"({"id":"{x}","type":2,"param":{"digits":-1}})", // out of range
        R"({"id":"{x}","type":2,"param":{"resetList":[{"seconds":1.5}]}})", // a float for an integer
        R"({"id":"{x}","type":2,"param":[]})", // not an object
        R"({"type":2,"name":7})",
    };
    for (const char* text : bad) {
        utils::JsonObject record;
        QCOMPARE(utils::JsonObject::fromJson(text, record), kErrSuccess);
        const SdkError err = s.load(record);
        QVERIFY2(err == kErrTypeMismatch || err == kErrParser, text);
        utils::JsonObject after;
        s.save(after);
        // Loading takes over everything or nothing. Comparing the complete saved record also
        // catches a member changed before the error was found.
        QCOMPARE(after.toJson(), before.toJson());
        QCOMPARE(s.uuid(), id);
    }
    utils::JsonObject unknown;
    utils::JsonObject::fromJson(R"({"id":"{x}","type":9})", unknown);
    // Starts as success so that a call which returned no source but left the error unset would be
    // noticed. The two calls report different errors for a type they cannot make.
    SdkError err = kErrSuccess;
    QVERIFY(!DataSourceEntity::createFromJson(unknown, err));
    QCOMPARE(err, kErrNotSupported);
    QVERIFY(!DataSourceEntity::create(DataSourceType(10), err));
    QCOMPARE(err, kErrIllegalParam);
}

void TestDataSource::cloneAndChangeParam()
{
    SequenceDataEntity s;
    SequenceDataParam p = s.getParam();
    p.currentIndex = 77;
    p.prefix = L"A";
    s.changeParam(p);
    s.changeName("serial");
    std::shared_ptr<DataSourceEntity> c = s.clone();
    QVERIFY(c->uuid() != s.uuid());
    QCOMPARE(c->getName(), std::string("serial"));
    QCOMPARE(data(*c), QString("A77"));
    auto* typed = dynamic_cast<SequenceDataEntity*>(c.get());
    QVERIFY(typed);
    // Independent: stepping the clone leaves the original.
    typed->stepNext(1);
    QCOMPARE(data(s), QString("A77"));
    QCOMPARE(data(*c), QString("A78"));

    // A record of another type is refused and changes nothing.
    DateDataParam date;
    QCOMPARE(s.changeParam(date), kErrTypeMismatch);
    QCOMPARE(s.getParam().currentIndex, 77);
    // Assignment between types is ignored; within a type it copies name and parameters, not the id.
    DateDataEntity d;
    const std::string did = d.uuid();
    // The cast selects the assignment between base references, which accepts two different source
    // types at compile time; whether they match is decided at run time.
    static_cast<DataSourceEntity&>(d) = s;
    QCOMPARE(d.getName(), std::string());
    SequenceDataEntity t;
    const std::string tid = t.uuid();
    static_cast<DataSourceEntity&>(t) = s;
    QCOMPARE(t.uuid(), tid);
    QCOMPARE(t.getName(), std::string("serial"));
    QCOMPARE(data(t), QString("A77"));
    QCOMPARE(d.uuid(), did);
}

void TestDataSource::entityList()
{
    auto a = std::make_shared<FixedDataEntity>();
    FixedDataParam fp;
    fp.text = L"LOT-";
    a->changeParam(fp);
    auto b = std::make_shared<SequenceDataEntity>();
    auto c = std::make_shared<FixedDataEntity>();
    // The same parameters are reused, so this source still carries the text "LOT-" and yet adds
    // nothing but the line break.
    fp.kind = FixedDataParam::LineBreak;
    c->changeParam(fp);

    DataSourceEntityList list;
    list.append(a->uuid(), a);
    list.append(b->uuid(), b);
    list.append(c->uuid(), c);
    // The content is the sources' present values joined in list order: "LOT-", the counter's 1,
    // and the line break. Reading it starts no part, so the counter is still at 1 after the swap.
    QCOMPARE(QString::fromStdWString(list.getContent()), QString("LOT-1\n"));
    QCOMPARE(list.swap(1, 2), kErrSuccess);
    QCOMPARE(QString::fromStdWString(list.getContent()), QString("LOT-\n1"));
    // The list has three entries, so 2 is the last index. The order checked next shows that the
    // refused swap moved nothing.
    QCOMPARE(list.swap(0, 3), kErrOutOfRange);
    QCOMPARE(list.getDsIdList(), (std::vector<std::string> {a->uuid(), c->uuid(), b->uuid()}));
    // The copy has its own order and length, so removing from it leaves the original at three
    // entries. The sources are held by shared pointers: after the removal, the copy's first entry
    // is the same object as the second of the original.
    DataSourceEntityList copy = list;
    QCOMPARE(copy.remove(0), kErrSuccess);
    QCOMPARE(copy.remove(5), kErrOutOfRange);
    QCOMPARE(copy.size(), size_t(2));
    QCOMPARE(list.size(), size_t(3));
    QVERIFY(copy[0].second == list[1].second); // copies share the sources
}

// The test class is defined in this source file and not in a header, so the code moc generates for
// it has to be included below, where the class is already known.
QUORIX_TEST_GUILESS_MAIN(TestDataSource)
#include "tst_datasource.moc"
