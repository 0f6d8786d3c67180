// The test support fails a test function during which an undeclared warning was printed, and only
// that one: each case runs one function of warning_check_helper and reads its result.

#include "TestRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>

namespace {

struct HelperRun {
    int exitCode = -1;
    QString output;
};

HelperRun runHelper(const QString& function, const QString& warningsMode = QString(),
                    const QStringList& options = QStringList())
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QUORIX_TEST_WARNINGS"));
    if (!warningsMode.isEmpty())
        env.insert(QStringLiteral("QUORIX_TEST_WARNINGS"), warningsMode);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("warning_check_helper")),
                  QStringList(options) << function);
    HelperRun run;
    // No limit of its own: the helper's work is bounded by what it is asked (rows, messages), and a
    // real hang ends at the test's time limit. A wall-clock limit here failed on a busy machine.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        run.output = QStringLiteral("helper did not finish: ") + process.errorString();
        return run;
    }
    run.exitCode = process.exitCode();
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

QString line(const char* verdict, const QString& function)
{
    return QString::fromLatin1(verdict) + QStringLiteral("WarningCheckHelper::") + function + QStringLiteral("()");
}

} // namespace

class TestWarningCheck : public QObject {
    Q_OBJECT

private slots:
    void passes_data()
    {
        QTest::addColumn<QString>("function");
        QTest::newRow("no warning") << "quiet";
        QTest::newRow("declared warning") << "declaredWarning";
        QTest::newRow("declared log records") << "declaredLogRecords";
    }

    void passes()
    {
        QFETCH(QString, function);
        const HelperRun run = runHelper(function);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY2(run.output.contains(line("PASS   : ", function)), qPrintable(run.output));
        QVERIFY2(!run.output.contains(QLatin1String("undeclared warning(s)")), qPrintable(run.output));
    }

    void undeclaredFails_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("message");
        QTest::newRow("warning") << "undeclaredWarning"
                                 << "helper: undeclared warning";
        QTest::newRow("critical") << "undeclaredCritical"
                                  << "helper: undeclared critical";
        QTest::newRow("log record partly declared") << "logRecordPartlyDeclared"
                                                    << "W [helper] file (1) is odd";
    }

    void undeclaredFails()
    {
        QFETCH(QString, function);
        QFETCH(QString, message);
        const HelperRun run = runHelper(function);
        QVERIFY2(run.exitCode != 0, qPrintable(run.output));
        QVERIFY2(run.output.contains(line("FAIL!  : ", function)), qPrintable(run.output));
        // A record of the sdk's log has its time and level in front.
        const QRegularExpression unexpected(QStringLiteral("Unexpected warning \\(declare it with "
                                                           "QTest::ignoreMessage\\): [-0-9:. ]*")
                                            + QRegularExpression::escape(message) + QLatin1Char('\n'));
        QVERIFY2(run.output.contains(unexpected), qPrintable(run.output));
    }

    // The checks a fixture adds run at the end of every function (every row), after its cleanup:
    // a function that leaves one failing fails there, with what the check says, and no other.
    void functionCheckFailsAtTheEnd()
    {
        const HelperRun broken = runHelper(QStringLiteral("leavesBroken"));
        QVERIFY2(broken.exitCode != 0, qPrintable(broken.output));
        QVERIFY2(broken.output.contains(line("FAIL!  : ", QStringLiteral("leavesBroken")) + " helper: left broken"),
                 qPrintable(broken.output));

        const HelperRun mended = runHelper(QStringLiteral("mendsBeforeItEnds"));
        QVERIFY2(mended.exitCode == 0, qPrintable(mended.output));
        QVERIFY2(mended.output.contains(line("PASS   : ", QStringLiteral("mendsBeforeItEnds"))),
                 qPrintable(mended.output));

        const HelperRun rows = runHelper(QStringLiteral("leavesOneRowBroken"));
        QVERIFY2(rows.exitCode != 0, qPrintable(rows.output));
        const QString head = QStringLiteral("WarningCheckHelper::leavesOneRowBroken(");
        QVERIFY2(rows.output.contains(QStringLiteral("PASS   : ") + head + QStringLiteral("clean)")),
                 qPrintable(rows.output));
        QVERIFY2(
            rows.output.contains(QStringLiteral("FAIL!  : ") + head + QStringLiteral("broken) helper: left broken")),
            qPrintable(rows.output));
        QVERIFY2(rows.output.contains(QStringLiteral("PASS   : ") + head + QStringLiteral("clean again)")),
                 qPrintable(rows.output));
    }

    // A warning on another thread cannot fail the function running then: it fails the program.
    void otherThreadFailsProgram()
    {
        const HelperRun run = runHelper(QStringLiteral("otherThreadWarning"));
        QVERIFY2(run.exitCode != 0, qPrintable(run.output));
        QVERIFY2(run.output.contains(QLatin1String("FAIL: 1 undeclared warning(s) on other threads")),
                 qPrintable(run.output));
        QVERIFY2(run.output.contains(QLatin1String("helper: warning on another thread")), qPrintable(run.output));
    }

    // Another thread's messages while the test thread goes from row to row and from function to
    // function: the program passes and shows them. Qt Test's own log crashed about two runs in three.
    void otherThreadLogsWhileRowsChange()
    {
        // Without Qt Test's limit of 2,000 messages, after which it logs none.
        QStringList options {QStringLiteral("-maxwarnings"), QStringLiteral("0")};
        for (int i = 0; i < 1000; ++i)
            options << QStringLiteral("otherThreadLogsAcrossRows");
        for (int run = 0; run < 3; ++run) {
            const HelperRun helper = runHelper(QStringLiteral("stopOtherThread"), QString(), options);
            QVERIFY2(helper.exitCode == 0, qPrintable(helper.output.right(4000)));
            QVERIFY2(helper.output.contains(QLatin1String("QINFO  : (another thread) helper: info on another thread")),
                     qPrintable(helper.output.right(4000)));
        }
    }

    // QUORIX_TEST_WARNINGS=list lists an undeclared warning and lets the test pass.
    void listModeOnlyLists()
    {
        const HelperRun run = runHelper(QStringLiteral("undeclaredWarning"), QStringLiteral("list"));
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY2(run.output.contains(line("PASS   : ", QStringLiteral("undeclaredWarning"))), qPrintable(run.output));
        QVERIFY2(run.output.contains(QLatin1String("WARNING: 1 undeclared warning(s):")), qPrintable(run.output));
        QVERIFY2(run.output.contains(QLatin1String("  helper: undeclared warning")), qPrintable(run.output));
    }
};

QUORIX_TEST_GUILESS_MAIN(TestWarningCheck)

#include "tst_warning_check.moc"
