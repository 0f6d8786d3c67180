// Measured values for the field correction: the loopback receiver (its peer check over
// /proc/net/tcp, the grid and box messages a real client sends, several clients), the measured
// value file (headings, signs, line and column counts, CRLF, extra lines, a UTF-8 path), and the
// recommended distortion values dialog on its own and from the field page's button.

#include "MarkWindowFixture.h"

#include "DeviceSetTestKit.h"

#include "TestEnvironment.h"
#include "TestRun.h"
#include "panels/device/ConfigField.h"
#include "panels/device/MeasureReceiver.h"
#include "panels/device/RecommdanDlg.h"
#include "widgets/controls/CNumberDoubleEdit.h"
#include "widgets/controls/FilePreviewDialog.h"

#include <QDir>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>

using namespace devicetest;

namespace {

// Expected messages are looked up by context and source text, so the comparisons do not depend on
// which translation is loaded. Both arguments must match those behind the message shown, character
// for character, or the lookup falls back to the source text.
QString text(const char* context, const char* source)
{
    return QCoreApplication::translate(context, source);
}

// A client of the receiver on `port` that sends `message` in one write; its answer, or an empty
// text when none came within the wait.
QString exchange(quint16 port, const QByteArray& message, int waitMs = 2000)
{
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    if (!client.waitForConnected(2000))
        return QStringLiteral("<not connected>");
    client.write(message);
    client.flush();
    // The receiver lives in this same thread, so it can accept, read and answer only while an
    // event loop runs, and wait() provides that loop. The spy is still in time after flush(),
    // because the answer cannot have been written before the loop starts.
    QSignalSpy answered(&client, &QTcpSocket::readyRead);
    answered.wait(waitMs);
    return QString::fromUtf8(client.readAll());
}

// Builds the head line and then one "x y" line per pair, without a newline at the end. The
// fraction is glued on as text: pair 0 is "-50.012 49.987" and pair 8 is "-42.012 41.987". The odd
// decimals let a test see that texts arrive unrounded.
QByteArray gridMessage(int pairs, const char* head = "Measure3x3")
{
    QByteArray m(head);
    for (int i = 0; i < pairs; ++i)
        m += "\n" + QByteArray::number(-50 + i) + ".012 " + QByteArray::number(49 - i) + ".987";
    return m;
}

// Line i carries 12.5 + i and a second number 0, so each value tells which line it came from: the
// first of seven is "12.5 0", the last "18.5 0".
QByteArray boxMessage(int lines, const char* head = "MeasureBox")
{
    QByteArray m(head);
    for (int i = 0; i < lines; ++i)
        m += "\n" + QByteArray::number(12.5 + i) + " 0";
    return m;
}

// The set values of a 3 x 3 grid of 100 mm, row by row from the top left.
QVector<SetPointTexts> grid3()
{
    // Index r * 3 + c follows the order of the lines in a value file: index 0 is (-50, 50), index
    // 3 is (-50, 0) and index 8 is (50, -50). The signs expected in the file tests rest on this
    // order.
    QVector<SetPointTexts> set;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            set.append({QString::number(-50 + 50 * c), QString::number(50 - 50 * r)});
    return set;
}

// Flattens points to "row:x,y" separated by blanks, for example "0:-50.01,49.99 1:0.02,50.01", so
// that one comparison covers row numbers, order and exact texts. No points give an empty text.
QString describe(const MeasuredPoints& points)
{
    QStringList out;
    for (const MeasuredPoint& p : points)
        out << QStringLiteral("%1:%2,%3").arg(p.row).arg(p.x, p.y);
    return out.join(QLatin1Char(' '));
}

CNumberDoubleEdit* edit(QWidget* parent, const char* name)
{
    return child<CNumberDoubleEdit>(parent, name);
}

} // namespace

class TestConfigMeasure : public QObject, public DialogAnswers {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Creates missing folders on the way, so a name such as "测量/值.txt" works in a fresh test
    // folder. An existing file of that name is replaced. The file is closed when f goes out of
    // scope, so the bytes are on disk before the caller opens the path. An empty path means the
    // file could not be opened.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        f.write(bytes);
        return path;
    }

    // The receiver is found as a QObject child, at whatever depth below the owner. 0 stands both
    // for no receiver and for one that does not listen, so a caller that needs a connection must
    // check for it first.
    static quint16 portOf(QObject* owner)
    {
        auto* receiver = owner->findChild<MeasureReceiver*>();
        return receiver ? receiver->serverPort() : 0;
    }

    // Types the measured box of a 100 x 100 theory into the dialog.
    static void typeBox(QWidget* dialog)
    {
        // The numbers are chosen so that the factors come out distinct: leX2 = 101 gives the scale
        // 100 x 100 / 101 = 99.010, leY2 = 99 gives 101.010, and leX1 / leX3 = 102 / 100 gives the
        // trapezoid 1.020, while the equal leY values give 1.000. Changing one number here shifts
        // the expected values of several tests.
        const std::pair<const char*, const char*> values[]
            = {{"leA", "141"}, {"leX1", "102"}, {"leX2", "101"}, {"leX3", "100"},
               {"leY1", "99"}, {"leY2", "99"},  {"leY3", "99"}};
        for (const auto& v : values)
            typeInto(edit(dialog, v.first), QString::fromLatin1(v.second));
    }

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip all the test functions, which is right because the
        // file tests have nowhere to write without this folder.
        QVERIFY(m_dir.isValid());
        MeasureReceiver::setPortForTests(0); // a free port each: tests run side by side
        installAnswers();
    }

    // Runs before every data row, not just once per test function, so each row starts from fresh
    // parameters. The 100 x 100 work area is what the expected scales are computed from.
    void init()
    {
        ZurParamMgr::resetForTests();
        ZurLaserSet set = workingSet(0);
        set.galvoParam.workSizeW = 100;
        set.galvoParam.workSizeH = 100;
        setWorkingSet(0, set);
        boxes.clear();
        // fieldPageButton() leaves a handler that refers to its own local variables. Clearing it
        // here keeps a later dialog from calling into variables that no longer exist.
        onDialog = nullptr;
    }

    // The hooks and the correction tools are set globally and would outlive this object, so they
    // are put back before it goes away.
    void cleanupTestCase()
    {
        FilePreviewDialog::setFileNameHookForTests(nullptr);
        DialogAnswerHook::setForTests(nullptr);
        setFieldCorrectionTools(defaultFieldCorrectionTools());
    }

    // ---- Whose connection is served --------------------------------------------------------------

    void uidOfSocket_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QString>("local");
        QTest::addColumn<int>("localPort");
        QTest::addColumn<int>("remotePort");
        QTest::addColumn<int>("uid");
        const QByteArray head = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
                                "timeout inode\n";
        // The listener, our accepted socket (uid 1000) and the client's socket (uid 1001).
        const QByteArray v4 = head
                              + "   0: 0100007F:FFC7 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000 "
                                "0 1 1 0000000000000000 100 0 0 10 0\n"
                                "   1: 0100007F:FFC7 0100007F:9C40 01 00000000:00000000 00:00000000 00000000  1000 "
                                "0 2 1 0000000000000000 20 4 30 10 -1\n"
                                "   2: 0100007F:9C40 0100007F:FFC7 01 00000000:00000000 00:00000000 00000000  1001 "
                                "0 3 1 0000000000000000 20 4 30 10 -1\n";
        QTest::newRow("client's end, not ours") << v4 << "127.0.0.1" << 0x9C40 << 0xFFC7 << 1001;
        QTest::newRow("our end") << v4 << "127.0.0.1" << 0xFFC7 << 0x9C40 << 1000;
        // -1 means that no line matched. It must stay distinct from 0, which is a real uid, that
        // of root.
        QTest::newRow("no such port") << v4 << "127.0.0.1" << 0x9C41 << 0xFFC7 << -1;
        QTest::newRow("other address") << v4 << "127.0.0.2" << 0x9C40 << 0xFFC7 << -1;
        const QByteArray v6 = head
                              + "   0: 0000000000000000FFFF00000100007F:9C40 0000000000000000FFFF00000100007F:FFC7 01 "
                                "00000000:00000000 00:00000000 00000000   1002        0 4 1\n";
        QTest::newRow("v4-mapped in tcp6") << v6 << "127.0.0.1" << 0x9C40 << 0xFFC7 << 1002;
        QTest::newRow("garbage") << QByteArray("x\n0: zz:zz yy:yy 01 a b c d\n\n") << "127.0.0.1" << 1 << 2 << -1;
    }
    void uidOfSocket()
    {
        QFETCH(QByteArray, table);
        QFETCH(QString, local);
        QFETCH(int, localPort);
        QFETCH(int, remotePort);
        QFETCH(int, uid);
        // The remote address is fixed, since both ends are on the loopback. The ports are narrowed
        // here because the columns hold int, and the expected uid is widened because QCOMPARE
        // needs the same type on both sides.
        QCOMPARE(MeasureReceiver::uidOfSocket(table, local, quint16(localPort), QStringLiteral("127.0.0.1"),
                                              quint16(remotePort)),
                 long(uid));
    }

    // ---- The grid message ------------------------------------------------------------------------

    void gridAnswers_data()
    {
        QTest::addColumn<int>("gridSize");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("answer"); // empty: none
        QTest::addColumn<int>("points");
        QTest::newRow("nine pairs") << 3 << gridMessage(9) << text("FitCorrection", "Import Succeeded") << 9;
        // A wrong number of pairs has two different answers on a 3 x 3 grid: 25 pairs, which the 5
        // x 5 row below accepts, are reported as a wrong line count, while 8 pairs are reported as
        // data that does not fit.
        QTest::newRow("25 pairs on 3 x 3")
            << 3 << gridMessage(25) << text("FitCorrection", "Incorrect number of file lines") << 0;
        QTest::newRow("25 pairs on 5 x 5") << 5 << gridMessage(25) << text("FitCorrection", "Import Succeeded") << 25;
        QTest::newRow("eight pairs") << 3 << gridMessage(8) << text("FitCorrection", "数据不匹配，请检查校正类型！")
                                     << 0;
        QTest::newRow("other head") << 3 << gridMessage(9, "MeasureBox")
                                    << text("FitCorrection", "发送的不是九点校正数据，请检查校正类型！") << 0;
        // Grid size 0 refuses even a well-formed message of nine pairs, so the size is needed
        // before any import can succeed.
        QTest::newRow("table empty") << 0 << gridMessage(9) << text("FitCorrection", "终端设定未初始化！") << 0;
        // A newline at the end leaves an empty tenth line, and two blanks in a row leave an empty
        // field between 1 and 2. Both messages get no answer at all and hand on no points.
        QTest::newRow("trailing newline") << 3 << gridMessage(9) + "\n" << QString() << 0;
        QTest::newRow("two blanks") << 3 << gridMessage(8) + "\n1  2" << QString() << 0;
    }
    void gridAnswers()
    {
        QFETCH(int, gridSize);
        QFETCH(QByteArray, message);
        QFETCH(QString, answer);
        QFETCH(int, points);
        QObject owner;
        // The owner is the receiver's parent and deletes it when the function returns, also when a
        // failing check returns early.
        auto* receiver = new MeasureReceiver(MeasureReceiver::Grid, &owner);
        receiver->setGridSize([gridSize] { return gridSize; });
        QVERIFY(receiver->startServer());
        QSignalSpy measured(receiver, &MeasureReceiver::gridMeasured);
        // Silence can only be shown by letting the whole wait run out, so the rows without an
        // answer use 300 ms to keep the run short, while the others return as soon as the answer
        // arrives.
        QCOMPARE(exchange(receiver->serverPort(), message, answer.isEmpty() ? 300 : 2000), answer);
        QCOMPARE(measured.count(), points ? 1 : 0);
        if (!points)
            return;
        const auto got = measured.first().first().value<MeasuredPoints>();
        QCOMPARE(got.size(), points);
        QCOMPARE(got.first().row, 0);
        QCOMPARE(got.first().x, QStringLiteral("-50.012")); // the texts as received
        // Rows count on from 0 through the whole message. For 25 pairs the last row is 24 and its
        // y is 49 - 24 = 25, so "25.987"; for nine pairs it is "41.987".
        QCOMPARE(got.last().row, points - 1);
        QCOMPARE(got.last().y, QString::number(49 - points + 1) + QStringLiteral(".987"));
    }

    // Text that is no number is handed on as it came; the table turns it into 0.
    void gridKeepsTextThatIsNoNumber()
    {
        QObject owner;
        auto* receiver = new MeasureReceiver(MeasureReceiver::Grid, &owner);
        receiver->setGridSize([] { return 3; });
        QVERIFY(receiver->startServer());
        QSignalSpy measured(receiver, &MeasureReceiver::gridMeasured);
        // Eight regular pairs and this one make the nine that a 3 x 3 grid needs, so the count is
        // right and only the content is odd.
        QCOMPARE(exchange(receiver->serverPort(), gridMessage(8) + "\nabc 1.0"),
                 text("FitCorrection", "Import Succeeded"));
        QCOMPARE(measured.count(), 1);
        QCOMPARE(measured.first().first().value<MeasuredPoints>().last().x, QStringLiteral("abc"));
    }

    // Several clients may be connected at once; each gets its own answer.
    void severalClients()
    {
        QObject owner;
        auto* receiver = new MeasureReceiver(MeasureReceiver::Grid, &owner);
        receiver->setGridSize([] { return 3; });
        QVERIFY(receiver->startServer());
        QTcpSocket first;
        QTcpSocket second;
        for (QTcpSocket* c : {&first, &second}) {
            c->connectToHost(QHostAddress::LocalHost, receiver->serverPort());
            QVERIFY(c->waitForConnected(2000));
        }
        // The client that connected last writes first, and the two messages earn different
        // answers. An answer sent to the wrong socket, or a buffer shared between the connections,
        // would therefore show up.
        second.write(gridMessage(25));
        first.write(gridMessage(9));
        QTRY_VERIFY(first.bytesAvailable() > 0 && second.bytesAvailable() > 0);
        QCOMPARE(QString::fromUtf8(first.readAll()), text("FitCorrection", "Import Succeeded"));
        QCOMPARE(QString::fromUtf8(second.readAll()), text("FitCorrection", "Incorrect number of file lines"));
    }

    // A port held by another program: the receiver does not listen, nothing else happens.
    void portTaken()
    {
        // The holder keeps the port for as long as the function runs, so the receiver's attempt to
        // listen on it must fail.
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
        MeasureReceiver::setPortForTests(holder.serverPort());
        // The port setting is global. The guard puts back 0 even when a check below returns early;
        // otherwise later receivers would go on asking for this one port number.
        const auto restore = qScopeGuard([] { MeasureReceiver::setPortForTests(0); });
        MeasureReceiver receiver(MeasureReceiver::Box, nullptr);
        QVERIFY(!receiver.startServer());
        QVERIFY(!receiver.isListening());
    }

    // ---- The measured value file -----------------------------------------------------------------

    void readFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("points");
        const QByteArray nine = "-50.01 49.99\n0.02 50.01\n50.01 49.98\n-49.99 0.01\n0 0\n50 0.02\n"
                                "-50 -50\n0.01 -50.02\n50.03 -49.97";
        const QString nineRead = "0:-50.01,49.99 1:0.02,50.01 2:50.01,49.98 3:-49.99,0.01 4:0,0 5:50,0.02 "
                                 "6:-50,-50 7:0.01,-50.02 8:50.03,-49.97";
        QTest::newRow("nine pairs") << nine << int(MeasureReceiver::FileRead::Read) << nineRead;
        QByteArray crlf = nine;
        crlf.replace("\n", "\r\n");
        // The extra line end after the last pair must not count as a tenth point, and no carriage
        // return may stay in the y texts.
        QTest::newRow("CRLF") << crlf + "\r\n" << int(MeasureReceiver::FileRead::Read) << nineRead;
        QTest::newRow("signs from the set values")
            << QByteArray("50.01 49.99\n0 50\n50 50\n50 0\n0 0\n50 0\n50 50.02\n0 50\n50 50\n")
            << int(MeasureReceiver::FileRead::Read)
            << "0:-50.01,49.99 1:0,50 2:50,50 3:-50,0 4:0,0 5:50,0 6:-50,-50.02 7:0,-50 8:50,-50";
        // With a heading and three fields per line, the first field is an index and is dropped: "4
        // -50 0" gives x = -50 and y = 0 for row 3.
        QTest::newRow("heading and indexes")
            << QByteArray("No X Y\n1 -50.01 49.99\n2 0 50\n3 50 50\n4 -50 0\n5 0 0\n6 50 0\n7 -50 -50\n8 0 -50\n"
                          "9 50 -50")
            << int(MeasureReceiver::FileRead::Read)
            << "0:-50.01,49.99 1:0,50 2:50,50 3:-50,0 4:0,0 5:50,0 6:-50,-50 7:0,-50 8:50,-50";
        // For nine rows, 11 lines are still accepted and the surplus pairs are ignored; 12 lines
        // are refused, and so are 8.
        QTest::newRow("eleven pairs fill nine rows")
            << nine + "\n1 1\n2 2" << int(MeasureReceiver::FileRead::Read) << nineRead;
        QTest::newRow("twelve lines") << nine + "\n1 1\n2 2\n3 3" << int(MeasureReceiver::FileRead::WrongLineCount)
                                      << QString();
        QTest::newRow("eight lines") << QByteArray("1 1\n").repeated(8)
                                     << int(MeasureReceiver::FileRead::WrongLineCount) << QString();
        // The line count is right, so reading starts and stops at the third line. The two rows
        // read before it stay in the result next to the error status, so points that are not empty
        // do not mean success.
        QTest::newRow("four fields") << QByteArray("-50 50\n0 50\n1 2 3 4\n-50 0\n0 0\n50 0\n-50 -50\n0 -50\n50 -50")
                                     << int(MeasureReceiver::FileRead::WrongColumnCount) << "0:-50,50 1:0,50";
    }
    void readFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, status);
        QFETCH(QString, points);
        const QString path = writeFile(QStringLiteral("values.txt"), content);
        const MeasureReceiver::FileRead read = MeasureReceiver::readFile(path, 3, grid3());
        QCOMPARE(int(read.status), status);
        QCOMPARE(describe(read.points), points);
    }

    // A row whose set value cell is empty takes no value; the line is used up.
    void emptySetCellConsumesTheLine()
    {
        QVector<SetPointTexts> set = grid3();
        set[0].x.clear();
        const QString path = writeFile(QStringLiteral("values.txt"), QByteArray("1 1\n").repeated(9));
        const MeasureReceiver::FileRead read = MeasureReceiver::readFile(path, 3, set);
        QCOMPARE(read.points.size(), 0);
    }

    // The button's whole way: the file chosen under a UTF-8 folder name, the rows handed on, then
    // the message; a missing file and a cancelled choice.
    void importFile_data()
    {
        QTest::addColumn<QString>("chosen"); // relative to the test folder; empty = cancelled
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("message");
        QTest::newRow("read") << QStringLiteral("测量/值.txt") << 9 << text("FitCorrection", "Import Succeeded");
        QTest::newRow("missing") << QStringLiteral("none.txt") << 0 << QStringLiteral("File opening failed");
        QTest::newRow("cancelled") << QString() << 0 << QString();
    }
    void importFile()
    {
        QFETCH(QString, chosen);
        QFETCH(int, points);
        QFETCH(QString, message);
        // The file is written for every row, so the rows differ only in what the chooser returns.
        // Its lines are all "2 2", which means that each minus sign expected below comes from the
        // set values.
        writeFile(QStringLiteral("测量/值.txt"), QByteArray("2 2\n").repeated(9));
        QString caption;
        // Stands in for the file chooser: it records the caption and filter asked for and returns
        // the row's path, or an empty text for a cancelled choice.
        FilePreviewDialog::setFileNameHookForTests([&](const FilePreviewDialog::FileRequest& r) {
            caption = r.caption + QLatin1Char('|') + r.filter;
            return chosen.isEmpty() ? QString() : m_dir.filePath(chosen);
        });
        // The hook refers to local variables of this function, so it has to be removed before they
        // go out of scope.
        const auto restore = qScopeGuard([] { FilePreviewDialog::setFileNameHookForTests(nullptr); });
        MeasureReceiver receiver(MeasureReceiver::Grid, nullptr);
        receiver.setGridSize([] { return 3; });
        QSignalSpy measured(&receiver, &MeasureReceiver::gridMeasured);
        receiver.importFile(nullptr, grid3());
        QCOMPARE(caption, text("FitCorrection", "Open File") + QStringLiteral("|TXT Files (*.txt)"));
        QCOMPARE(measured.count(), points ? 1 : 0);
        if (points)
            QCOMPARE(describe(measured.first().first().value<MeasuredPoints>()),
                     QStringLiteral("0:-2,2 1:2,2 2:2,2 3:-2,2 4:2,2 5:2,2 6:-2,-2 7:2,-2 8:2,-2"));
        // The whole list is compared, so a successful or failed import shows exactly one message
        // and a cancelled one shows none.
        QCOMPARE(boxTexts(), message.isEmpty() ? QStringList() : QStringList {message});
    }

    // ---- Recommended distortion values ------------------------------------------------------------

    void recommendOpensWithTheWorkArea()
    {
        RecommdanDlg dialog(RecommendValues(), nullptr, 30, 40);
        QCOMPARE(edit(&dialog, "leX")->text(), QStringLiteral("100.000")); // set 0's work area wins
        QCOMPARE(edit(&dialog, "leA")->text(), QStringLiteral("0.000"));
        QCOMPARE(edit(&dialog, "leScale2")->text(), QStringLiteral("100.000"));
        QCOMPARE(edit(&dialog, "leTrapeDistor2")->text(), QStringLiteral("1.000"));
        const RecommendValues r = dialog.result(); // accepted without computing
        QCOMPARE(r.scaleX, 100.0);
        QCOMPARE(r.trapeY, 1.0);
        QCOMPARE(r.galvoSize, 120.0);
    }

    void recommendProduce()
    {
        RecommendValues given;
        given.galvoSize = 200;
        RecommdanDlg dialog(given, nullptr, 0, 0);
        typeBox(&dialog);
        // A value typed over the scale must not enter the computation: the result is still 100 x
        // 100 / 101 = 99.010, taken from the work area and the measured box.
        typeInto(edit(&dialog, "leScale1"), QStringLiteral("7"));
        child<QPushButton>(&dialog, "btnProduce")->click();
        QCOMPARE(boxTexts(), QStringList());
        QCOMPARE(edit(&dialog, "leScale1")->text(), QStringLiteral("99.010"));
        QCOMPARE(edit(&dialog, "leScale2")->text(), QStringLiteral("101.010"));
        QCOMPARE(edit(&dialog, "leDistor1")->text(), QStringLiteral("1.000"));
        QCOMPARE(edit(&dialog, "leHover1")->text(), QStringLiteral("1.003"));
        QCOMPARE(edit(&dialog, "leTrapeDistor1")->text(), QStringLiteral("1.020"));
        QCOMPARE(edit(&dialog, "leTrapeDistor2")->text(), QStringLiteral("1.000"));
        typeInto(edit(&dialog, "leDistor2"), QStringLiteral("1.05")); // a hand edit counts
        const RecommendValues r = dialog.result();
        // 100 x 100 / 101 is 99.00990..., and QCOMPARE would tell that from 99.01. The result is
        // thus the value as shown in the field, rounded to three decimals, which is also why an
        // edit by hand reaches it.
        QCOMPARE(r.scaleX, 99.01);
        QCOMPARE(r.bucketY, 1.05);
        QCOMPARE(r.prrlY, 1.003);
    }

    // The limits 0.8 and 1.2 themselves are refused, as is a box without a solution; the values
    // shown stay.
    void recommendRefused_data()
    {
        QTest::addColumn<double>("bucketX"); // the current barrel X
        QTest::addColumn<QString>("x1");
        QTest::addColumn<QString>("x3");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("message");
        const QString range = text("RecommdanDlg", "The recommended value parameter is out of range, please check!");
        QTest::newRow("barrel 0.8") << 0.8 << "100"
                                    << "100"
                                    << "141" << range; // 0.8 x 100 / 100
        // 12 / 10 is exactly the limit 1.2. The middle width 11 is the mean of the two, so the
        // sides are straight and the trapezoid alone is at its limit.
        QTest::newRow("trapezoid 1.2") << 1.0 << "12"
                                       << "10"
                                       << "141" << range; // middle 11 below
        QTest::newRow("no solution") << 1.0 << "101"
                                     << "101"
                                     << "0" << text("RecommdanDlg", "Failed to find recommended values, please check!");
    }
    void recommendRefused()
    {
        QFETCH(double, bucketX);
        QFETCH(QString, x1);
        QFETCH(QString, x3);
        QFETCH(QString, a);
        QFETCH(QString, message);
        RecommendValues given;
        given.bucketX = bucketX;
        RecommdanDlg dialog(given, nullptr, 0, 0);
        // Fills the whole box first, then the row's values replace four of the fields. The three
        // leY fields keep 99 in every row.
        typeBox(&dialog);
        typeInto(edit(&dialog, "leX1"), x1);
        typeInto(edit(&dialog, "leX3"), x3);
        typeInto(edit(&dialog, "leX2"), x1 == "12" ? QStringLiteral("11") : x1);
        typeInto(edit(&dialog, "leA"), a);
        child<QPushButton>(&dialog, "btnProduce")->click();
        QCOMPARE(boxTexts(), QStringList {message});
        QCOMPARE(boxes.first().buttons, int(CMessageBox::Yes));
        QCOMPARE(edit(&dialog, "leScale1")->text(), QStringLiteral("100.000"));
        // This holds in the first row too, where the given bucketX is 0.8: the field starts at
        // 1.000 and not at the current factor, and a refused computation does not touch it.
        QCOMPARE(edit(&dialog, "leDistor1")->text(), QStringLiteral("1.000"));
    }

    // A measuring program fills the measured box; the second numbers are not used.
    void recommendBoxMessage_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("y3");
        // The first line fills leA and the seventh leY3, so the two fields checked are the ends of
        // the message: 12.5 and 12.5 + 6 = 18.5.
        QTest::newRow("seven lines") << boxMessage(7) << text("RecommdanDlg", "数据发送成功！") << "12.5"
                                     << "18.5";
        QTest::newRow("six lines") << boxMessage(6) << text("RecommdanDlg", "数据不匹配，请检查校正类型！") << "0.000"
                                   << "0.000";
        QTest::newRow("other head") << boxMessage(7, "Measure3x3")
                                    << text("RecommdanDlg", "发送的不是BOX校正数据，请检查校正类型！") << "0.000"
                                    << "0.000";
        // Six good lines come before the bad one, yet leA stays 0.000: a message is taken as a
        // whole or not at all.
        QTest::newRow("three fields") << boxMessage(6) + "\n1 2 3" << QString() << "0.000"
                                      << "0.000";
    }
    void recommendBoxMessage()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, answer);
        QFETCH(QString, a);
        QFETCH(QString, y3);
        RecommdanDlg dialog(RecommendValues(), nullptr, 0, 0);
        // The dialog is neither shown nor executed here, so its receiver must already be listening
        // once the constructor returns.
        QVERIFY(portOf(&dialog) != 0);
        QCOMPARE(exchange(portOf(&dialog), message, answer.isEmpty() ? 300 : 2000), answer);
        QCOMPARE(edit(&dialog, "leA")->text(), a);
        QCOMPARE(edit(&dialog, "leY3")->text(), y3);
    }

    // With the port held elsewhere the dialog still computes by hand.
    void recommendWithoutPort()
    {
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
        // Has to come before the dialog is built, because the receiver tries to listen during
        // construction. The receiver object exists even when that fails.
        MeasureReceiver::setPortForTests(holder.serverPort());
        const auto restore = qScopeGuard([] { MeasureReceiver::setPortForTests(0); });
        RecommdanDlg dialog(RecommendValues(), nullptr, 0, 0);
        QVERIFY(!dialog.findChild<MeasureReceiver*>()->isListening());
        typeBox(&dialog);
        child<QPushButton>(&dialog, "btnProduce")->click();
        QCOMPARE(edit(&dialog, "leScale1")->text(), QStringLiteral("99.010"));
    }

    // The field page's button opens the real dialog: OK after a computation fills the page's
    // factors, Close leaves them.
    void fieldPageButton_data()
    {
        QTest::addColumn<int>("press");
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QString>("trapezoid");
        // 1 and 0 are the codes QDialog::Accepted and QDialog::Rejected. The handler computes in
        // both rows, so the Close row shows that finished values are dropped when the dialog is
        // not accepted.
        QTest::newRow("OK") << 1 << "99.010"
                            << "1.020";
        QTest::newRow("Close") << 0 << "100.000"
                               << "1.000";
    }
    void fieldPageButton()
    {
        QFETCH(int, press);
        QFETCH(QString, scale);
        QFETCH(QString, trapezoid);
        setFieldCorrectionTools(defaultFieldCorrectionTools());
        QString seen;
        // Called with the dialog that the button opens, in place of a user; the number it returns
        // serves as the dialog's result. The click below comes back only after this has run, so
        // seen and the page's fields can be checked directly.
        onDialog = [&](QDialog* d) {
            seen = d->objectName();
            typeBox(d);
            child<QPushButton>(d, "btnProduce")->click();
            return press;
        };
        ConfigField page;
        page.setParam(workingSet(0), 0);
        child<QPushButton>(&page, "btnRecommDan")->click();
        QCOMPARE(seen, QStringLiteral("RecommdanDlg"));
        QCOMPARE(boxTexts(), QStringList());
        // The page and the dialog use the same object names for these fields, so the parent passed
        // to edit() decides which of the two is read.
        QCOMPARE(edit(&page, "leScale1")->text(), scale);
        QCOMPARE(edit(&page, "leTrapeDistor1")->text(), trapezoid);
    }
};

// The application object must exist before any test creates a widget or a socket. The result is
// kept in a variable so that the clean-up can run after the tests and the exit code still reports
// them.
int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestConfigMeasure test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_config_measure.moc"
