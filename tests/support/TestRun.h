#pragma once

// How every test program runs its test object: as QTest::qExec does, and a test function during
// which a warning was printed that the test did not declare with QTest::ignoreMessage fails. With
// QUORIX_TEST_WARNINGS=list such warnings are only listed at the end. The checks added with
// addFunctionCheck run at the end of every test function.

#include <QApplication>
#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QTest>

#include <functional>

namespace quorix::test {

// QTest::qExec with the warning check. A warning on another thread, which cannot
// fail the function that runs at that moment, makes the program's result a failure.
int exec(QObject* testObject, int argc, char** argv);

// A check every test function gets without asking: run where Qt Test ends each test function (its
// row), after cleanup(), as it deletes what was left for deletion (and where a test runs the
// deferred deletions itself). A function that ends within 10 ms of a nested event loop may be
// checked at the next one's end instead. It returns what is wrong (empty: nothing), which fails
// the function. Shared fixtures add
// theirs once, before the test object runs (the canvas tests check every live scene so).
using FunctionCheck = std::function<QString()>;
void addFunctionCheck(FunctionCheck check);
// Fails the running test function with the problem, or the program outside one.
void failCheck(const QString& problem);

// Waits `ms` as QTest::qWait does, then runs one more round of events: qWait may sleep through its
// last moments, so a program timer due just before the end would otherwise not have fired yet.
void waitPast(int ms);

// Waits until the single-shot timer named `name` among the children of `owner` has fired (its slot
// has run), with `guardMs` only against a hang. False when there is no such timer or it never fires.
bool waitForTimer(const QObject* owner, const QString& name, int guardMs = 20000);
// The same, but the timer, if still running, fires at once instead of at its time: for a test
// that only needs the timer's work done first, not the wait the program makes before it.
bool fireTimerNow(QObject* owner, const QString& name, int guardMs = 20000);

} // namespace quorix::test

// QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN with the warning check.
#define QUORIX_TEST_RUN(TestObject)                                                                                    \
    TestObject tc;                                                                                                     \
    QTEST_SET_MAIN_SOURCE_PATH                                                                                         \
    return quorix::test::exec(&tc, argc, argv);

#define QUORIX_TEST_MAIN(TestObject)                                                                                   \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        QUORIX_TEST_RUN(TestObject)                                                                                    \
    }

#define QUORIX_TEST_GUILESS_MAIN(TestObject)                                                                           \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QCoreApplication app(argc, argv);                                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        QUORIX_TEST_RUN(TestObject)                                                                                    \
    }

#define QUORIX_TEST_APPLESS_MAIN(TestObject)                                                                           \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QUORIX_TEST_RUN(TestObject)                                                                                    \
    }
