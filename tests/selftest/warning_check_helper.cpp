// A test program whose functions print warnings, declared or not, and leave its function check
// failing or not: tst_warning_check runs it to see that the test support fails what it must and
// passes the rest. CTest does not run it by itself.

#include "ExpectMessage.h"
#include "TestRun.h"
#include "utils/Logger.h"

#include <QObject>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QtGlobal>

#include <atomic>
#include <memory>

namespace {

// What the helper's check at the end of each function looks at, as a fixture's check looks at its
// scenes: set, the function fails there.
bool s_leftBroken = false;

const bool s_checkAdded = [] {
    quorix::test::addFunctionCheck([] { return s_leftBroken ? QStringLiteral("helper: left broken") : QString(); });
    return true;
}();

} // namespace

class WarningCheckHelper : public QObject {
    Q_OBJECT

private slots:
    void init() { s_leftBroken = false; }

    void quiet() { QVERIFY(true); }

    void leavesBroken() { s_leftBroken = true; }

    void mendsBeforeItEnds()
    {
        s_leftBroken = true;
        s_leftBroken = false;
    }

    void leavesOneRowBroken_data()
    {
        QTest::addColumn<bool>("broken");
        QTest::newRow("clean") << false;
        QTest::newRow("broken") << true;
        QTest::newRow("clean again") << false;
    }
    void leavesOneRowBroken()
    {
        QFETCH(bool, broken);
        s_leftBroken = broken;
    }

    void undeclaredWarning() { qWarning("helper: undeclared warning"); }

    void undeclaredCritical() { qCritical("helper: undeclared critical"); }

    void declaredWarning()
    {
        QTest::ignoreMessage(QtWarningMsg, "helper: declared warning");
        qWarning("helper: declared warning");
    }

    // The sdk's log prints its records with a head of time, level and category.
    void declaredLogRecords()
    {
        quorix::test::expectWarning(QStringLiteral("file (1) is odd"));
        quorix::test::expectCritical(QRegularExpression(QStringLiteral("file \\d+ refused")));
        quorix::test::expectCritical(QStringLiteral("helper: plain critical"));
        Logger::write(Logger::Warning, "helper", "file (%d) is odd", 1);
        Logger::write(Logger::Error, "helper", "file %d refused", 42);
        qCritical("helper: plain critical");
    }

    // A declared text must be the whole of the record's text, not a part of it.
    void logRecordPartlyDeclared()
    {
        quorix::test::expectWarning(QStringLiteral("is odd"));
        Logger::write(Logger::Warning, "helper", "file (%d) is odd", 1);
    }

    void otherThreadWarning()
    {
        std::unique_ptr<QThread> thread(QThread::create([] { qWarning("helper: warning on another thread"); }));
        thread->start();
        QVERIFY(thread->wait());
    }

    // Another thread logs while the test thread goes from row to row and from function to function
    // (the program is asked to run this one many times, then to stop the thread). Each row lets the
    // thread log one message, which it does while the test thread moves on: the work is as many
    // messages as rows, however busy the machine, where a thread logging flat out wrote as much as
    // the machine let it and made the run as slow as the machine was busy.
    void otherThreadLogsAcrossRows_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < 10; ++i)
            QTest::newRow(qPrintable(QStringLiteral("row with a name of some length %1").arg(i))) << i;
    }
    void otherThreadLogsAcrossRows()
    {
        if (!s_logger) {
            s_logger.reset(QThread::create([] {
                for (;;) {
                    s_rows.acquire();
                    if (s_stopLogger)
                        return;
                    qInfo("helper: info on another thread");
                }
            }));
            s_logger->start();
        }
        QVERIFY(s_logger->isRunning());
        s_rows.release();
    }
    void stopOtherThread()
    {
        QVERIFY(s_logger);
        s_stopLogger = true;
        s_rows.release();
        QVERIFY(s_logger->wait());
    }

private:
    static inline std::atomic<bool> s_stopLogger {false};
    static inline QSemaphore s_rows {0};
    static inline std::unique_ptr<QThread> s_logger;
};

QUORIX_TEST_GUILESS_MAIN(WarningCheckHelper)

#include "warning_check_helper.moc"
