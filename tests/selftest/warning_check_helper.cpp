// A test program whose functions print warnings, declared or not: tst_warning_check runs it to see
// that the test support fails what it must and passes the rest. CTest does not run it by itself.

#include "TestRun.h"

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

    void otherThreadWarning()
    {
        std::unique_ptr<QThread> thread(QThread::create([] { qWarning("helper: warning on another thread"); }));
        thread->start();
        QVERIFY(thread->wait(10000));
    }
};

QUORIX_TEST_GUILESS_MAIN(WarningCheckHelper)

#include "warning_check_helper.moc"
