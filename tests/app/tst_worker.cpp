// Background work behind the wait dialog: results, the dialog's lifetime and the worker's.
#include "shell/CApp.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/WaitingDialog.h"
#include "widgets/controls/Worker.h"

#include "ExpectMessage.h"
#include "TestEnvironment.h"
#include "TestRun.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

// Installs an answer hook for the life of the fixture.
struct ScriptedAnswers {
    explicit ScriptedAnswers(std::function<int(const BoxRequest&)> answer)
    {
        DialogAnswerHook::setForTests(std::move(answer));
    }
    ~ScriptedAnswers() { DialogAnswerHook::setForTests({}); }
};

// Every message the program writes while the test runs, chained to the test log's handler.
QStringList& messages()
{
    static QStringList list;
    return list;
}
QtMessageHandler s_testLog = nullptr;
void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.startsWith(QLatin1String("This plugin does not support")))
        return; // the offscreen platform says this for every dialog it shows
    messages() << text;
    s_testLog(type, context, text);
}

int answerAfter(QSemaphore* gate, int value)
{
    gate->acquire();
    QThread::msleep(200);
    return value;
}

// Runs until the worker is asked to stop (1), or gives up after 20 s (0).
int untilCancelled(const std::atomic<bool>* cancel)
{
    for (int i = 0; i < 2000; ++i) {
        if (cancel->load())
            return 1;
        QThread::msleep(10);
    }
    return 0;
}

int fortyTwo()
{
    return 42;
}

QString joined(QString a, int b, QList<int> list)
{
    a += QString::number(b);
    for (int v : list)
        a += QLatin1Char(',') + QString::number(v);
    list.clear(); // changes the function's own copy only
    return a;
}

// The work of the failure rows: 0 returns, 1 runs out of memory, 2 throws an error, 3 throws
// something that is no exception.
int throwing(int kind)
{
    if (kind == 1)
        throw std::bad_alloc();
    if (kind == 2)
        throw std::runtime_error("the disk went away");
    if (kind == 3)
        throw 7;
    return 5;
}

int askTheUser(QString question)
{
    return CMessageBox::show(nullptr, question, CMessageBox::titleAsk(), CMessageBox::Yes | CMessageBox::Cancel);
}

} // namespace

#if defined(__SANITIZE_THREAD__)
// Qt is not built with ThreadSanitizer: its locks are futexes it cannot see, so Qt's own traffic
// (posted-event queues, thread bookkeeping) would read as races. Calls made from inside Qt are
// therefore not checked; our code orders its cross-thread data with locks the sanitizer sees.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libQt5Core.so.5\n"
           "called_from_lib:libQt5Gui.so.5\n"
           "called_from_lib:libQt5Widgets.so.5\n"
           "called_from_lib:libQt5Test.so.5\n";
}
#endif

class TstWorker : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { s_testLog = qInstallMessageHandler(recordMessage); }
    void cleanupTestCase() { qInstallMessageHandler(s_testLog); }
    void init() { messages().clear(); }

    // Escape and close are swallowed while the worker runs; the dialog ends with the worker, and
    // execWorker returns only after the thread has left run().
    void escapeDoesNotEndRunningWork()
    {
        QSemaphore gate;
        bool visibleAfterEscape = false;
        bool visibleAfterClose = false;
        bool workerRunning = false;
        int hookCalls = 0;
        ScriptedAnswers hook([&](const BoxRequest& r) {
            ++hookCalls;
            QTest::keyClick(r.box, Qt::Key_Escape);
            visibleAfterEscape = r.box->isVisible();
            r.box->close();
            visibleAfterClose = r.box->isVisible();
            workerRunning = !gate.available();
            gate.release(); // the work goes on for 200 ms from here
            return 0; // Escape once more
        });

        bool finishedOnReturn = false;
        {
            Worker<int, QSemaphore*, int> worker;
            worker.setFunction(&answerAfter, &gate, 42);
            QCOMPARE(WaitingDialog::execWorker(&worker, QString(), WaitingDialog::trWaiting(), nullptr), 1);
            finishedOnReturn = worker.isFinished();
            QCOMPARE(worker.result(), 42);
        } // the worker is destroyed here, right after execWorker
        QCOMPARE(hookCalls, 1);
        QVERIFY(workerRunning);
        QVERIFY(visibleAfterEscape);
        QVERIFY(visibleAfterClose);
        QVERIFY(finishedOnReturn);
        for (const QString& m : messages())
            QVERIFY2(!m.contains(QLatin1String("Destroyed while thread")), qPrintable(m));
    }

    void immediateWork()
    {
        Worker<int> worker;
        worker.setFunction(&fortyTwo);
        QCOMPARE(WaitingDialog::execWorker(&worker, QString(), QString(), nullptr), 1);
        QVERIFY(worker.isFinished());
        QCOMPARE(worker.result(), 42);
    }

    void workerWithoutFunctionGivesDefaultResult()
    {
        Worker<int, int> worker;
        QCOMPARE(worker.result(), 0);
        QCOMPARE(WaitingDialog::execWorker(&worker, QString(), QString(), nullptr), 1);
        QCOMPARE(worker.result(), 0);
    }

    void argumentsAreCopies()
    {
        QString text = QStringLiteral("n");
        QList<int> list {1, 2};
        Worker<QString, QString, int, QList<int>> worker;
        worker.setFunction(&joined, text, 7, list);
        text = QStringLiteral("changed after setFunction");
        list.clear();
        WaitingDialog::execWorker(&worker, QString(), QString(), nullptr);
        QCOMPARE(worker.result(), QStringLiteral("n7,1,2"));
        // A lambda works as well as a plain function.
        Worker<int, int> square;
        square.setFunction([](int v) { return v * v; }, 9);
        WaitingDialog::execWorker(&square, QString(), QString(), nullptr);
        QCOMPARE(square.result(), 81);
    }

    void messageTitleAndForm_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty message keeps the form text") << QString() << QStringLiteral("正在执行中");
        QTest::newRow("message") << QStringLiteral("Copying files") << QStringLiteral("Copying files");
    }

    void messageTitleAndForm()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);

        QSemaphore gate;
        BoxRequest seen;
        bool busyBar = false;
        bool noCloseButton = false;
        ScriptedAnswers hook([&](const BoxRequest& r) {
            seen = r;
            const auto* bar = r.box->findChild<QProgressBar*>(QStringLiteral("progressBar"));
            busyBar = bar && bar->maximum() == 0 && !bar->isTextVisible();
            noCloseButton
                = !(r.box->windowFlags() & Qt::WindowCloseButtonHint) && (r.box->windowFlags() & Qt::Tool) == Qt::Tool;
            gate.release();
            return 1; // no button to press: nothing happens
        });
        Worker<int, QSemaphore*, int> worker;
        worker.setFunction(&answerAfter, &gate, 5);
        QCOMPARE(WaitingDialog::execWorker(&worker, message, QStringLiteral("Busy"), nullptr), 1);
        QCOMPARE(seen.kind, BoxRequest::Wait);
        QCOMPARE(seen.text, shown);
        QCOMPARE(seen.title, QStringLiteral("Busy"));
        QVERIFY(busyBar);
        QVERIFY(noCloseButton);
        QCOMPARE(worker.result(), 5);
    }

    void twoRunsInSequence()
    {
        std::vector<QDialog*> dialogs;
        QSemaphore gate;
        ScriptedAnswers hook([&](const BoxRequest& r) {
            dialogs.push_back(r.box);
            gate.release();
            return 1;
        });
        Worker<int, QSemaphore*, int> first;
        first.setFunction(&answerAfter, &gate, 1);
        Worker<int, QSemaphore*, int> second;
        second.setFunction(&answerAfter, &gate, 2);
        QCOMPARE(WaitingDialog::execWorker(&first, QStringLiteral("one"), QString(), nullptr), 1);
        QVERIFY(first.isFinished());
        QVERIFY(!second.isRunning() && !second.isFinished());
        QCOMPARE(WaitingDialog::execWorker(&second, QStringLiteral("two"), QString(), nullptr), 1);
        QCOMPARE(first.result(), 1);
        QCOMPARE(second.result(), 2);
        QCOMPARE(dialogs.size(), size_t(2));
    }

    // The cancellable box shows a Cancel button that asks the work to stop; the box ends once
    // the work has ended, as always. The plain box has none.
    void cancelButtonStopsWork()
    {
        bool plainHasCancel = true;
        ScriptedAnswers plain([&](const BoxRequest& r) {
            plainHasCancel = r.box->findChild<QPushButton*>(QStringLiteral("btn_cancel")) != nullptr;
            return 1;
        });
        QSemaphore gate;
        Worker<int, QSemaphore*, int> waiting;
        waiting.setFunction(&answerAfter, &gate, 1);
        gate.release();
        WaitingDialog::execWorker(&waiting, QStringLiteral("plain"), QString(), nullptr);
        QVERIFY(!plainHasCancel);

        QString shownAfterClick;
        bool wasEnabled = false, enabledAfter = true;
        ScriptedAnswers hook([&](const BoxRequest& r) {
            auto* button = r.box->findChild<QPushButton*>(QStringLiteral("btn_cancel"));
            if (!button)
                return 1;
            wasEnabled = button->isVisible() && button->isEnabled();
            QTest::mouseClick(button, Qt::LeftButton);
            enabledAfter = button->isEnabled();
            shownAfterClick = r.box->findChild<QLabel*>(QStringLiteral("label_hint"))->text();
            return 1;
        });
        Worker<int, const std::atomic<bool>*> worker;
        worker.setFunction(&untilCancelled, worker.cancelFlag());
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(WaitingDialog::execCancellableWorker(&worker, QStringLiteral("long"), QString(), nullptr), 1);
        QVERIFY(worker.isFinished());
        QVERIFY(wasEnabled);
        QVERIFY(!enabledAfter); // one press is enough
        QCOMPARE(shownAfterClick, WaitingDialog::tr("Cancelling..."));
        QCOMPARE(worker.result(), 1);
        QVERIFY(worker.cancelRequested());
        QVERIFY(clock.elapsed() < 10000);
    }

    // The box for mostly quick work: work done within the grace shows none; longer work shows it
    // once the grace has passed, the event loop turning meanwhile, with Escape swallowed and Cancel
    // stopping the work. Either way the thread has ended on return.
    void boxOnlyAfterTheGrace()
    {
        int boxes = 0;
        qint64 shownAfterMs = -1;
        bool visibleAfterEscape = false;
        QElapsedTimer clock;
        ScriptedAnswers hook([&](const BoxRequest& r) {
            ++boxes;
            shownAfterMs = clock.elapsed();
            QTest::keyClick(r.box, Qt::Key_Escape);
            visibleAfterEscape = r.box->isVisible();
            r.box->findChild<QPushButton*>(QStringLiteral("btn_cancel"))->click();
            return 0;
        });
        {
            Worker<int> quick;
            quick.setFunction(&fortyTwo);
            QCOMPARE(
                WaitingDialog::execCancellableWorkerAfter(300, &quick, QStringLiteral("quick"), QString(), nullptr), 1);
            QVERIFY(quick.isFinished());
            QCOMPARE(quick.result(), 42);
            QCOMPARE(boxes, 0);
        }

        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ticks += shownAfterMs < 0 ? 1 : 0; });
        ticker.start(10);
        Worker<int, const std::atomic<bool>*> slow;
        slow.setFunction(&untilCancelled, slow.cancelFlag());
        clock.start();
        QCOMPARE(WaitingDialog::execCancellableWorkerAfter(300, &slow, QStringLiteral("long"), QString(), nullptr), 1);
        QVERIFY(slow.isFinished());
        QCOMPARE(slow.result(), 1);
        QCOMPARE(boxes, 1);
        QVERIFY2(shownAfterMs >= 300, qPrintable(QString::number(shownAfterMs)));
        QVERIFY(visibleAfterEscape);
        // The ticker fell due before the grace's own timer, and Qt fires due timers in the order
        // they fall due: at least one tick came before the box however slowly the machine ran.
        QVERIFY2(ticks >= 1, qPrintable(QString::number(ticks)));
    }

    // The work may ask the user: the box comes up over the wait dialog and the work goes on with
    // the pressed button's code.
    void workAsksTheUser()
    {
        bool waitDialogUnderneath = false;
        QThread* askedFrom = nullptr;
        ScriptedAnswers hook([&](const BoxRequest& r) {
            if (r.kind == BoxRequest::Wait)
                return 1;
            for (QWidget* w : QApplication::topLevelWidgets())
                waitDialogUnderneath |= qobject_cast<WaitingDialog*>(w) && w->isVisible();
            askedFrom = QThread::currentThread();
            return int(CMessageBox::Cancel);
        });
        Worker<int, QString> worker;
        worker.setFunction(&askTheUser, QStringLiteral("Overwrite?"));
        QCOMPARE(WaitingDialog::execWorker(&worker, QString(), WaitingDialog::trWaiting(), nullptr), 1);
        QCOMPARE(worker.result(), int(CMessageBox::Cancel));
        QVERIFY(waitDialogUnderneath);
        QCOMPARE(askedFrom, qApp->thread());
    }

    // An exception leaving the work ends neither the program nor the wait: the dialog ends as
    // usual, the result is the type's default and the worker tells how it failed. The next worker
    // runs as ever.
    void throwingWork_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("text");
        QTest::newRow("returns") << 0 << int(WorkerBase::Failure::None) << QString();
        QTest::newRow("std::bad_alloc") << 1 << int(WorkerBase::Failure::OutOfMemory)
                                        << QStringLiteral("std::bad_alloc");
        QTest::newRow("std::runtime_error")
            << 2 << int(WorkerBase::Failure::Exception) << QStringLiteral("the disk went away");
        QTest::newRow("no exception class") << 3 << int(WorkerBase::Failure::Exception) << QString();
    }
    void throwingWork()
    {
        QFETCH(int, kind);
        QFETCH(int, failure);
        QFETCH(QString, text);
        if (kind != 0)
            quorix::test::expectWarning(QStringLiteral("Background work failed: ") + text);
        {
            Worker<int, int> worker;
            worker.setFunction(&throwing, kind);
            QCOMPARE(WaitingDialog::execWorker(&worker, QString(), WaitingDialog::trWaiting(), nullptr), 1);
            QVERIFY(worker.isFinished());
            QCOMPARE(int(worker.failure()), failure);
            QCOMPARE(worker.failed(), failure != int(WorkerBase::Failure::None));
            QCOMPARE(worker.failureText(), text);
            QCOMPARE(worker.result(), kind == 0 ? 5 : 0);
        }
        Worker<int> next;
        next.setFunction(&fortyTwo);
        QCOMPARE(WaitingDialog::execWorker(&next, QString(), QString(), nullptr), 1);
        QCOMPARE(next.result(), 42);
        QVERIFY(!next.failed());
    }

    void titles()
    {
        QCOMPARE(WaitingDialog::trWaiting(), QStringLiteral("Waiting"));
        QCOMPARE(WaitingDialog::trPleaseWait(), QStringLiteral("Please wait for completion"));
    }
};

int main(int argc, char** argv)
{
    CApp app(argc, argv);
    TstWorker test;
    QTEST_SET_MAIN_SOURCE_PATH
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_worker.moc"
