// Message boxes and input dialogs raised from the GUI thread and from other threads, answered
// through the test answer hook on real widgets.
#include "shell/CApp.h"
#include "widgets/controls/CInputDialog.h"
#include "widgets/controls/CLineEdit.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"

#include "TestEnvironment.h"
#include "TestRun.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Installs an answer hook for the life of the fixture and keeps what the boxes showed.
struct ScriptedAnswers {
    explicit ScriptedAnswers(std::function<int(const BoxRequest&)> answer)
    {
        DialogAnswerHook::setForTests([this, answer](const BoxRequest& r) {
            requests.push_back(r);
            onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread() && r.box->thread() == qApp->thread()
                          && r.box->isVisible() && r.box->isModal();
            return answer(r);
        });
    }
    ~ScriptedAnswers() { DialogAnswerHook::setForTests({}); }

    std::vector<BoxRequest> requests; // GUI thread only
    bool onGuiThread = true;
};

QStringList visibleButtons(const QDialog* box)
{
    QStringList names;
    const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
    for (const QPushButton* b : buttons) {
        if (b->isVisible())
            names << b->objectName();
    }
    return names;
}

template <typename T> T* child(const BoxRequest& r, const char* name)
{
    return r.box->findChild<T*>(QLatin1String(name));
}

int openMessageBoxes()
{
    int n = 0;
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (const QWidget* w : widgets)
        n += qobject_cast<const CMessageBox*>(w) && w->isVisible();
    return n;
}

// Runs f(0) ... f(n - 1) on threads of their own while the GUI thread keeps its event loop going,
// and returns once all have returned. (std::thread: joining orders the threads' results before our
// reads, visibly to ThreadSanitizer too.)
void runOffGuiThreads(int n, const std::function<void(int)>& f)
{
    QEventLoop loop;
    std::atomic<int> running {n};
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i) {
        threads.emplace_back([&, i] {
            f(i);
            if (--running == 0)
                QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        });
    }
    QTimer::singleShot(120000, &loop, [&loop] { loop.quit(); });
    if (running > 0)
        loop.exec();
    if (running > 0)
        qFatal("threads still blocked in a box after two minutes"); // they hold our stack
    for (std::thread& t : threads)
        t.join();
}

void runOffGuiThread(const std::function<void()>& f)
{
    runOffGuiThreads(1, [&f](int) { f(); });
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

class TstMessageBox : public QObject {
    Q_OBJECT

private slots:
    void buttonsAndAnswers_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("returned");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("yes of yes|no") << 3 << 1 << 1 << QStringList {"btn_yes", "btn_no"};
        QTest::newRow("no of yes|no") << 3 << 2 << 2 << QStringList {"btn_yes", "btn_no"};
        QTest::newRow("cancel of yes|no|cancel") << 7 << 4 << 4 << QStringList {"btn_yes", "btn_no", "btn_cancle"};
        QTest::newRow("confirm only") << 8 << 8 << 8 << QStringList {"btn_ok"};
        QTest::newRow("escape") << 3 << 0 << 0 << QStringList {"btn_yes", "btn_no"};
        QTest::newRow("no button: only escape") << 0 << 0 << 0 << QStringList {};
    }

    void buttonsAndAnswers()
    {
        QFETCH(int, mask);
        QFETCH(int, answer);
        QFETCH(int, returned);
        QFETCH(QStringList, shown);

        QStringList seen;
        ScriptedAnswers hook([&](const BoxRequest& r) {
            seen = visibleButtons(r.box);
            return answer;
        });
        QCOMPARE(CMessageBox::show(nullptr, QStringLiteral("Delete?"), QStringLiteral("Ask"), mask), returned);
        QCOMPARE(hook.requests.size(), size_t(1));
        const BoxRequest& r = hook.requests.front();
        QCOMPARE(r.kind, BoxRequest::Message);
        QCOMPARE(r.text, QStringLiteral("Delete?"));
        QCOMPARE(r.title, QStringLiteral("Ask"));
        QCOMPARE(r.buttons, mask);
        QCOMPARE(seen, shown);
        QVERIFY(hook.onGuiThread);
        QCOMPARE(openMessageBoxes(), 0); // the box deleted itself
    }

    void formLayoutAndTexts()
    {
        ScriptedAnswers hook([](const BoxRequest& r) {
            const auto* label = child<QLabel>(r, "label_content");
            const auto* yes = child<QPushButton>(r, "btn_yes");
            const auto* no = child<QPushButton>(r, "btn_no");
            const bool ok = label && label->text() == QStringLiteral("content") && label->font().bold() && yes && no
                            && yes->x() < no->x() && yes->text() == QStringLiteral("是")
                            && no->text() == QStringLiteral("否") && (r.box->windowFlags() & Qt::WindowStaysOnTopHint);
            return ok ? CMessageBox::Yes : CMessageBox::No;
        });
        QCOMPARE(CMessageBox::show(nullptr, QStringLiteral("content"), QString(), 3), int(CMessageBox::Yes));
    }

    // The hook may use the box like a user; then its own answer is ignored.
    void realClicksAndKeys_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("returned");
        QTest::newRow("mouse click on no") << "click btn_no" << 2;
        QTest::newRow("mouse click on confirm") << "click btn_ok" << 8;
        QTest::newRow("escape key") << "escape" << 0;
        QTest::newRow("title-bar close") << "close" << 0;
    }

    void realClicksAndKeys()
    {
        QFETCH(QString, action);
        QFETCH(int, returned);
        ScriptedAnswers hook([&](const BoxRequest& r) {
            if (action.startsWith(QStringLiteral("click ")))
                QTest::mouseClick(r.box->findChild<QPushButton*>(action.mid(6)), Qt::LeftButton);
            else if (action == QStringLiteral("escape"))
                QTest::keyClick(r.box, Qt::Key_Escape);
            else
                r.box->close();
            return 1; // ignored: the box has closed already
        });
        QCOMPARE(CMessageBox::show(nullptr, QStringLiteral("x"), QString(), 15), returned);
    }

    void answerForAHiddenButtonEndsTheBox()
    {
        ScriptedAnswers hook([](const BoxRequest&) { return CMessageBox::Cancel; });
        QTest::ignoreMessage(QtWarningMsg, "CMessageBox: the answer hook pressed 4, which the box does not show");
        QCOMPARE(CMessageBox::show(nullptr, QStringLiteral("x"), QString(), 3), 0);
    }

    void fromAWorkerThread()
    {
        std::atomic<bool> returned {false};
        bool returnedWhileOpen = true;
        ScriptedAnswers hook([&](const BoxRequest& r) {
            returnedWhileOpen = returned.load();
            return r.text == QStringLiteral("from a thread") ? CMessageBox::No : CMessageBox::Yes;
        });
        int answer = -1;
        QThread* caller = nullptr;
        runOffGuiThread([&] {
            caller = QThread::currentThread(); // adopted by Qt for this std::thread
            answer = CMessageBox::show(nullptr, QStringLiteral("from a thread"), QStringLiteral("Ask"), 3);
            returned = true;
        });
        QCOMPARE(answer, 2);
        QVERIFY(caller != qApp->thread());
        QVERIFY(!returnedWhileOpen); // the caller was blocked while the box was open
        QVERIFY(hook.onGuiThread);
    }

    // The hand-over under load: every caller gets the answer to its own box.
    void manyBoxesFromFourThreads()
    {
        static const int codes[] = {1, 2, 4, 8};
        const auto codeFor = [](const QString& text) {
            const QStringList parts = text.split(QLatin1Char('-'));
            return codes[(parts[0].toInt() + parts[1].toInt()) % 4];
        };
        ScriptedAnswers hook([&](const BoxRequest& r) { return codeFor(r.text); });

        const int threads = 4;
        const int perThread = 250;
        std::atomic<int> wrong {0};
        runOffGuiThreads(threads, [&](int t) {
            for (int i = 0; i < perThread; ++i) {
                const QString text = QStringLiteral("%1-%2").arg(t).arg(i);
                if (CMessageBox::show(nullptr, text, QString(), 15) != codeFor(text))
                    ++wrong;
            }
        });
        QCOMPARE(wrong.load(), 0);
        QCOMPARE(hook.requests.size(), size_t(threads * perThread));
        QVERIFY(hook.onGuiThread);
        QVERIFY(!CMessageBox::isShowing());
    }

    // Closing one of two open boxes must not clear "a box is showing".
    void showingWhileAnyBoxIsOpen()
    {
        QVERIFY(!CMessageBox::isShowing());
        bool showingWithA = false;
        bool showingAfterBClosed = false;
        ScriptedAnswers hook([&](const BoxRequest& r) {
            if (r.text == QStringLiteral("A")) {
                showingWithA = CMessageBox::isShowing();
                CMessageBox::show(nullptr, QStringLiteral("B"), QString(), 8); // over A; closed at once
                showingAfterBClosed = CMessageBox::isShowing();
            }
            return CMessageBox::Ok;
        });
        QCOMPARE(CMessageBox::show(nullptr, QStringLiteral("A"), QString(), 8), 8);
        QVERIFY(showingWithA);
        QVERIFY(showingAfterBClosed);
        QVERIFY(!CMessageBox::isShowing());
    }

    // A box the window system hides (minimised) still shows: it counts until it is closed, and
    // only once when it comes back.
    void minimisedBoxStaysCounted()
    {
        QVERIFY(!CMessageBox::isShowing());
        bool minimised = false;
        bool countedMinimised = false;
        bool countedRestored = false;
        ScriptedAnswers hook([&](const BoxRequest& r) {
            r.box->showMinimized();
            minimised = r.box->isMinimized();
            countedMinimised = CMessageBox::isShowing();
            r.box->showNormal();
            countedRestored = CMessageBox::isShowing();
            return CMessageBox::Ok;
        });
        QCOMPARE(CMessageBox::show(nullptr, QStringLiteral("A"), QString(), CMessageBox::Ok), int(CMessageBox::Ok));
        QVERIFY(minimised);
        QVERIFY(countedMinimised);
        QVERIFY(countedRestored);
        QVERIFY(!CMessageBox::isShowing()); // closed: counted once, released once
    }

    // The shared box's first showing asked from two threads at once: one box shows, and it counts
    // as open until it closes, though a caller returns while it shows. It must come before
    // anything else of this program shows the shared box.
    void sharedBoxFirstAskedFromTwoThreads()
    {
        std::atomic<int> returned {0};
        int boxesWhenACallerReturned = -1;
        bool countedWhenACallerReturned = false;
        ScriptedAnswers hook([&](const BoxRequest&) {
            // A caller that finds the box showing returns at once.
            if (QTest::qWaitFor([&returned] { return returned.load() > 0; }, 5000)) {
                boxesWhenACallerReturned = openMessageBoxes();
                countedWhenACallerReturned = CMessageBox::isShowing();
            }
            return CMessageBox::Ok;
        });
        std::atomic<int> ready {0};
        runOffGuiThreads(2, [&](int i) {
            ++ready;
            while (ready.load() < 2)
                std::this_thread::yield();
            CMessageBox::showShared(QStringLiteral("first %1").arg(i));
            ++returned;
        });
        QCOMPARE(hook.requests.size(), size_t(1));
        QCOMPARE(boxesWhenACallerReturned, 1);
        QVERIFY(countedWhenACallerReturned);
        QCOMPARE(openMessageBoxes(), 0);
        QVERIFY(!CMessageBox::isShowing());
    }

    // The one shared box: later calls refill it instead of stacking boxes, and it counts as open at
    // every showing. Process-wide, so all of its story is told here, in order.
    void sharedBox()
    {
        CMessageBox* first = nullptr;
        int boxesWhileRefilled = 0;
        QString textAfterRefill;
        QString textFromThread;
        bool showingDuringFirst = false;
        int refillResults = -1;
        std::vector<bool> countedWhileShown;
        ScriptedAnswers hook([&](const BoxRequest& r) {
            countedWhileShown.push_back(CMessageBox::isShowing());
            auto* box = static_cast<CMessageBox*>(r.box);
            if (!first) {
                first = box;
                showingDuringFirst = CMessageBox::isShowing();
                refillResults = CMessageBox::showShared(QStringLiteral("two")) // both return at once
                                + CMessageBox::showShared(QStringLiteral("three"));
                boxesWhileRefilled = openMessageBoxes();
                textAfterRefill = box->content();
                // From another thread the refill is queued to the box; the caller returns at once.
                std::thread([] { CMessageBox::showShared(QStringLiteral("from a thread")); }).join();
                if (QTest::qWaitFor([box] { return box->content() == QStringLiteral("from a thread"); }, 5000))
                    textFromThread = box->content();
            }
            return CMessageBox::Ok;
        });

        QCOMPARE(CMessageBox::showShared(QStringLiteral("one")), 0);
        QCOMPARE(hook.requests.size(), size_t(1));
        QCOMPARE(hook.requests[0].text, QStringLiteral("one"));
        QCOMPARE(hook.requests[0].title, CMessageBox::titleTip());
        QCOMPARE(hook.requests[0].buttons, int(CMessageBox::Ok));
        QVERIFY(showingDuringFirst);
        QCOMPARE(refillResults, 0);
        QCOMPARE(boxesWhileRefilled, 1);
        QCOMPARE(textAfterRefill, QStringLiteral("three"));
        QCOMPARE(textFromThread, QStringLiteral("from a thread"));
        QVERIFY(!CMessageBox::isShowing()); // closed

        // Closed: the next call shows the same box again, with its text.
        QCOMPARE(CMessageBox::showShared(QStringLiteral("four")), 0);
        QCOMPARE(hook.requests.size(), size_t(2));
        QCOMPARE(hook.requests[1].box, static_cast<QDialog*>(first));
        QCOMPARE(hook.requests[1].text, QStringLiteral("four"));
        QCOMPARE(hook.requests[1].title, CMessageBox::titleTip());
        QVERIFY(!CMessageBox::isShowing());

        // And from another thread, which waits until it is closed.
        runOffGuiThread([] { CMessageBox::showShared(QStringLiteral("five")); });
        QCOMPARE(hook.requests.size(), size_t(3));
        QCOMPARE(hook.requests[2].box, static_cast<QDialog*>(first));
        QCOMPARE(hook.requests[2].text, QStringLiteral("five"));
        QCOMPARE(countedWhileShown, std::vector<bool>(3, true)); // every showing counts while it shows
        QVERIFY(!CMessageBox::isShowing());
    }

    // Who gives the shared box a text hears when the showing that took it has closed: however it
    // closed, whatever text it showed by then, whether the call showed the box or refilled it (also
    // from another thread); once, on the GUI thread, never while the box shows.
    void sharedBoxTellsWhenItsShowingCloses_data()
    {
        QTest::addColumn<int>("closing"); // 0 Confirm, 1 Escape, 2 the close button
        QTest::addColumn<int>("asker"); // 0 the call that shows it, 1 a refill, 2 a refill from another thread
        const char* closings[] = {"Confirm", "Escape", "close button"};
        const char* askers[] = {"shows it", "refills it", "refills it from a thread"};
        for (int closing = 0; closing < 3; ++closing)
            for (int asker = 0; asker < 3; ++asker)
                QTest::addRow("%s, %s", closings[closing], askers[asker]) << closing << asker;
    }
    void sharedBoxTellsWhenItsShowingCloses()
    {
        QFETCH(int, closing);
        QFETCH(int, asker);
        int calls = 0;
        bool whileShowing = false;
        bool onGuiThread = true;
        const std::function<void()> told = [&] {
            ++calls;
            whileShowing = whileShowing || CMessageBox::isShowing();
            onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
        };
        int callsBeforeClosing = -1;
        ScriptedAnswers hook([&](const BoxRequest& r) {
            if (asker == 1)
                CMessageBox::showShared(QStringLiteral("refill"), told);
            else if (asker == 2)
                std::thread([&told] { CMessageBox::showShared(QStringLiteral("from a thread"), told); }).join();
            // Another text takes the box before it is read.
            CMessageBox::showShared(QStringLiteral("later"));
            QCoreApplication::processEvents(); // what the thread asked reaches the box
            callsBeforeClosing = calls;
            if (closing == 2)
                r.box->close();
            return closing == 1 ? 0 : int(CMessageBox::Ok);
        });

        CMessageBox::showShared(QStringLiteral("one"), asker == 0 ? told : std::function<void()>());

        QTRY_COMPARE(calls, 1);
        QCOMPARE(callsBeforeClosing, 0);
        QVERIFY(!whileShowing);
        QVERIFY(onGuiThread);
        QCOMPARE(hook.requests.size(), size_t(1));
        QVERIFY(!CMessageBox::isShowing());
    }

    // ---- input dialog ---------------------------------------------------------------------------

    void input_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer"); // 0 escape, 1 cancel, 2 confirm, -1 Enter key
        QTest::addColumn<int>("returned");
        QTest::addColumn<QString>("out"); // the caller's string starts as "unchanged"

        QTest::newRow("cancel keeps the string") << 3 << "old"
                                                 << ""
                                                 << "typed" << 1 << 1 << "unchanged";
        QTest::newRow("escape keeps the string") << 3 << "old"
                                                 << ""
                                                 << "typed" << 0 << 1 << "unchanged";
        QTest::newRow("confirm an empty line") << 3 << ""
                                               << ""
                                               << "" << 2 << 2 << "";
        QTest::newRow("confirm the initial text") << 3 << "old"
                                                  << ""
                                                  << "" << 2 << 2 << "old";
        QTest::newRow("confirm typed text") << 3 << ""
                                            << ""
                                            << "new name" << 2 << 2 << "new name";
        QTest::newRow("Enter confirms") << 3 << ""
                                        << ""
                                        << "by enter" << -1 << 2 << "by enter";
        QTest::newRow("mask 999 takes three digits") << 3 << ""
                                                     << "999"
                                                     << "12a345" << 2 << 2 << "123";
        QTest::newRow("confirm only") << 2 << ""
                                      << ""
                                      << "x" << 2 << 2 << "x";
    }

    void input()
    {
        QFETCH(int, buttons);
        QFETCH(QString, initial);
        QFETCH(QString, mask);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(int, returned);
        QFETCH(QString, out);

        CInputDialog::InputSet set;
        set.buttons = buttons;
        set.title = QStringLiteral("Rename");
        set.hint = QStringLiteral("Name:");
        set.text = initial;
        set.inputMask = mask;
        QStringList shown;
        ScriptedAnswers hook([&](const BoxRequest& r) {
            shown = visibleButtons(r.box);
            auto* edit = child<CLineEdit>(r, "edit_text");
            if (!typed.isEmpty()) {
                edit->selectAll();
                QTest::keyClicks(edit, typed);
            }
            if (answer == -1) {
                QTest::keyClick(edit, Qt::Key_Return);
                return 2;
            }
            return answer;
        });
        QString text = QStringLiteral("unchanged");
        QCOMPARE(CInputDialog::getInput(set, &text, nullptr), returned);
        QCOMPARE(text, out);
        const BoxRequest& r = hook.requests.at(0);
        QCOMPARE(r.kind, BoxRequest::Input);
        QCOMPARE(r.title, QStringLiteral("Rename"));
        QCOMPARE(r.text, QStringLiteral("Name:"));
        QCOMPARE(r.buttons, buttons);
        QCOMPARE(r.inputMask.isEmpty(), mask.isEmpty());
        QCOMPARE(shown.contains(QStringLiteral("btn_no")), bool(buttons & 1));
        QCOMPARE(shown.contains(QStringLiteral("btn_yes")), bool(buttons & 2));
    }

    void inputDefaultsAndPassword()
    {
        CInputDialog::InputSet set;
        QCOMPARE(set.buttons, 3);
        QVERIFY(!set.password);
        set.password = true;
        set.yesText = QStringLiteral("OK!");
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        QString yesCaption;
        ScriptedAnswers hook([&](const BoxRequest& r) {
            echo = child<CLineEdit>(r, "edit_text")->echoMode();
            yesCaption = child<QPushButton>(r, "btn_yes")->text();
            QTest::keyClicks(child<CLineEdit>(r, "edit_text"), QStringLiteral("secret"));
            return 2;
        });
        QString text;
        QCOMPARE(CInputDialog::getInput(set, &text, nullptr), 2);
        QCOMPARE(echo, QLineEdit::Password);
        QVERIFY(hook.requests.at(0).password);
        QCOMPARE(yesCaption, QStringLiteral("OK!"));
        QCOMPARE(hook.requests.at(0).text, set.hint);
        QCOMPARE(text, QStringLiteral("secret"));
    }

    void inputGeometry()
    {
        CInputDialog::InputSet set;
        set.geometry = QRect(120, 140, 400, 160);
        QRect seen;
        ScriptedAnswers hook([&](const BoxRequest& r) {
            seen = r.box->geometry();
            return 1;
        });
        CInputDialog::getInput(set, nullptr, nullptr);
        QCOMPARE(seen, set.geometry);

        CInputDialog plain;
        const QRect before = plain.geometry();
        set.geometry = QRect();
        plain.applyInputSet(set);
        QCOMPARE(plain.geometry(), before);
        QCOMPARE(plain.resultCode(), 1); // before any button
    }

    void inputFromAWorkerThread()
    {
        ScriptedAnswers hook([](const BoxRequest& r) {
            QTest::keyClicks(r.box->findChild<CLineEdit*>(QStringLiteral("edit_text")), QStringLiteral("42"));
            return 2;
        });
        CInputDialog::InputSet set;
        set.inputMask = QStringLiteral("999");
        QString text;
        int result = 0;
        runOffGuiThread([&] { result = CInputDialog::getInput(set, &text, nullptr); });
        QCOMPARE(result, 2);
        QCOMPARE(text, QStringLiteral("42"));
        QVERIFY(hook.onGuiThread);
    }
};

int main(int argc, char** argv)
{
    CApp app(argc, argv);
    TstMessageBox test;
    QTEST_SET_MAIN_SOURCE_PATH
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_messagebox.moc"
