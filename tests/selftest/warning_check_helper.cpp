// A test program whose functions print warnings, declared or not: tst_warning_check runs it to see
// that the test support fails what it must and passes the rest. CTest does not run it by itself.

#include "ExpectMessage.h"
#include "TestRun.h"
#include "utils/Logger.h"

#include <QObject>
#include <QTest>
#include <QThread>
#include <QtGlobal>

#include <memory>

class WarningCheckHelper : public QObject {
    Q_OBJECT

private slots:
    void quiet() { QVERIFY(true); }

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
        QVERIFY(thread->wait(10000));
    }
};

QUORIX_TEST_GUILESS_MAIN(WarningCheckHelper)

#include "warning_check_helper.moc"
