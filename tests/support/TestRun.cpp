#include "TestRun.h"
#include "ExpectMessage.h"

#include <QByteArray>
#include <QEvent>
#include <QMessageLogContext>
#include <QMetaMethod>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

// Qt Test keeps the messages a test declared with QTest::ignoreMessage in a list and drops an entry
// when a message matches it. Its count is the only way to learn whether Qt Test's own handler took
// a message as declared; Qt 5.15 exports it without a public header.
class QTestLog {
public:
    static int unhandledIgnoreMessages();
};

namespace {

QtMessageHandler s_testLog = nullptr;
QMutex s_mutex;
QThread* s_testThread = nullptr;
QStringList s_unexpected; // unexpected warnings that failed no test function
QStringList s_failedChecks; // checks that failed outside a test function
bool s_failOnWarning = true;

// Qt Test's log heads each message with the test function and row running, which the test thread
// changes without a lock: a message from another thread just then read a freed name and crashed the
// program. Another thread's message that no declared one can match is written here instead, with
// Qt Test's head for its kind; false for the messages Qt Test's own handler must see.
bool writeOwn(QtMsgType type, const QString& message)
{
    if (QThread::currentThread() == s_testThread || type == QtFatalMsg || QTestLog::unhandledIgnoreMessages() > 0)
        return false;
    const char* head = "QDEBUG : ";
    if (type == QtInfoMsg)
        head = "QINFO  : ";
    else if (type == QtWarningMsg)
        head = "QWARN  : ";
    else if (type == QtCriticalMsg)
        head = "QSYSTEM: ";
    const QByteArray text = QByteArray(head) + "(another thread) " + message.toLocal8Bit() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
    return true;
}

void checkWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The offscreen platform says this for every window whose size limits change; it tells nothing.
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (type != QtWarningMsg && type != QtCriticalMsg) {
        if (!writeOwn(type, message))
            s_testLog(type, context, message);
        return;
    }
    QMutexLocker lock(&s_mutex);
    if (writeOwn(type, message)) {
        s_unexpected << message;
        return;
    }
    const int declaredBefore = QTestLog::unhandledIgnoreMessages();
    s_testLog(type, context, message);
    if (QTestLog::unhandledIgnoreMessages() < declaredBefore)
        return;
    if (!s_failOnWarning || QThread::currentThread() != s_testThread || !QTest::currentTestFunction()) {
        s_unexpected << message;
        return;
    }
    lock.unlock();
    if (!QTest::currentTestFailed()) {
        const QByteArray text = "Unexpected warning (declare it with QTest::ignoreMessage): " + message.toLocal8Bit();
        QTest::qFail(text.constData(), context.file ? context.file : __FILE__, context.file ? context.line : __LINE__);
    }
}

// CTest runs a slow program as several shards side by side: QUORIX_TEST_SHARD=k/n runs the test
// functions k, k + n, k + 2n ... of the declared ones (initTestCase and cleanupTestCase in every
// shard). The command line with those functions appended; unchanged without the variable.
std::vector<char*> shardArguments(const QObject* testObject, int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    const QStringList shard = qEnvironmentVariable("QUORIX_TEST_SHARD").split(QLatin1Char('/'));
    bool okIndex = false, okCount = false;
    const int index = shard.value(0).toInt(&okIndex);
    const int count = shard.value(1).toInt(&okCount);
    if (shard.size() != 2 || !okIndex || !okCount || count < 1 || index < 0 || index >= count)
        return args;
    static std::vector<QByteArray> names;
    const QMetaObject* mo = testObject->metaObject();
    int function = 0;
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        const QByteArray name = m.name();
        if (m.methodType() != QMetaMethod::Slot || m.access() != QMetaMethod::Private || m.parameterCount() != 0
            || name.endsWith("_data") || name == "initTestCase" || name == "cleanupTestCase" || name == "init"
            || name == "cleanup")
            continue;
        if (function++ % count == index)
            names.push_back(name);
    }
    for (QByteArray& name : names)
        args.push_back(name.data());
    return args;
}

std::vector<quorix::test::FunctionCheck>& functionChecks()
{
    static std::vector<quorix::test::FunctionCheck> checks;
    return checks;
}

// Qt Test runs the deferred deletions after every test function's cleanup(), on the outermost level
// of events: this object asks for its deletion there, runs the checks instead of going and asks
// again for the next time. It asks from another thread, so that its request carries no level of
// events: a wait's run of events at the outermost level leaves it alone (only an explicit run of
// the deferred deletions takes it there), and a nested event loop (a dialog's, a signal spy's)
// hands it back at once, when it is asked for again a little later (from a timer, not at each
// turn of that loop).
class FunctionEnd : public QObject {
public:
    FunctionEnd()
    {
        m_later.setSingleShot(true);
        m_later.setInterval(10);
        connect(&m_later, &QTimer::timeout, this, [this] { ask(); });
        ask();
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::DeferredDelete)
            return QObject::event(event);
        if (QThread::currentThread()->loopLevel() != 0) {
            if (!m_later.isActive())
                m_later.start();
            return true;
        }
        if (static_cast<QDeferredDeleteEvent*>(event)->loopLevel() == 0 && QTest::currentTestFunction()) {
            for (const quorix::test::FunctionCheck& check : functionChecks()) {
                const QString problem = check();
                if (!problem.isEmpty()) {
                    quorix::test::failCheck(problem);
                    break;
                }
            }
        }
        ask();
        return true;
    }

private:
    void ask()
    {
        std::thread([this] { QCoreApplication::postEvent(this, new QDeferredDeleteEvent()); }).join();
    }

    QTimer m_later;
};

} // namespace

namespace quorix::test {

void addFunctionCheck(FunctionCheck check)
{
    functionChecks().push_back(std::move(check));
}

void failCheck(const QString& problem)
{
    if (QThread::currentThread() == s_testThread && QTest::currentTestFunction()) {
        if (!QTest::currentTestFailed())
            QTest::qFail(qPrintable(problem), __FILE__, __LINE__);
        return;
    }
    QMutexLocker lock(&s_mutex);
    s_failedChecks << problem;
}

int exec(QObject* testObject, int argc, char** argv)
{
    // An undeclared warning fails the test (the function on the test thread, the program for other
    // threads). QUORIX_TEST_WARNINGS=list only lists them at the end, to see them all at once.
    s_failOnWarning = qEnvironmentVariable("QUORIX_TEST_WARNINGS") != QLatin1String("list");
    static std::vector<char*> args = shardArguments(testObject, argc, argv);
    QTest::qInit(testObject, int(args.size()), args.data());
    // Qt Test has installed its handler now; ours runs in front of it.
    s_testThread = QThread::currentThread();
    s_testLog = qInstallMessageHandler(checkWarnings);
    int result = 0;
    {
        // Without an application there are no events, nor anything to check at their end.
        std::unique_ptr<FunctionEnd> functionEnd;
        if (QCoreApplication::instance() && !functionChecks().empty())
            functionEnd = std::make_unique<FunctionEnd>();
        result = QTest::qRun();
    }
    qInstallMessageHandler(s_testLog);
    QTest::qCleanup();
    QMutexLocker lock(&s_mutex);
    if (!s_failedChecks.isEmpty()) {
        std::fprintf(stderr, "FAIL: %d check(s) failed outside a test function:\n", int(s_failedChecks.size()));
        for (const QString& m : qAsConst(s_failedChecks))
            std::fprintf(stderr, "  %s\n", qPrintable(m));
        if (!result)
            result = 1;
    }
    if (!s_unexpected.isEmpty()) {
        std::fprintf(stderr, "%s: %d undeclared warning(s)%s:\n", s_failOnWarning ? "FAIL" : "WARNING",
                     int(s_unexpected.size()), s_failOnWarning ? " on other threads" : "");
        for (const QString& m : qAsConst(s_unexpected))
            std::fprintf(stderr, "  %s\n", qPrintable(m));
        if (s_failOnWarning && !result)
            result = 1;
    }
    return result;
}

namespace {

// A log record's head: "2026-01-31 12:00:00.000 W [category] ".
const QString kLogHead = QStringLiteral(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} [DIWE] \[[^\]]*\] )");

void expectMessage(QtMsgType type, const QString& pattern)
{
    QTest::ignoreMessage(type, QRegularExpression(QStringLiteral("^(?:") + kLogHead + QStringLiteral(")?(?:") + pattern
                                                  + QStringLiteral(")$")));
}

} // namespace

void expectWarning(const QString& text)
{
    expectMessage(QtWarningMsg, QRegularExpression::escape(text));
}

void expectWarning(const QRegularExpression& text)
{
    expectMessage(QtWarningMsg, text.pattern());
}

void expectCritical(const QString& text)
{
    expectMessage(QtCriticalMsg, QRegularExpression::escape(text));
}

void expectCritical(const QRegularExpression& text)
{
    expectMessage(QtCriticalMsg, text.pattern());
}

// A probe timer of that length started now is due after every precise timer of at most `ms` the
// program started before, and Qt fires due timers in order: once the probe has fired, so have they,
// however busy the machine, and nothing is slept through. (QTimer::singleShot makes timers of 2 s
// and more coarse, up to 5 % late: callers give those the margin.)
void waitPast(int ms)
{
    QTimer probe;
    probe.setSingleShot(true);
    probe.setTimerType(Qt::PreciseTimer);
    probe.start(std::max(ms, 0));
    // The guard only against an event loop that never comes back.
    static_cast<void>(QTest::qWaitFor([&probe] { return !probe.isActive(); }, std::max(ms, 0) + 60000));
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool waitForTimer(const QObject* owner, const QString& name, int guardMs)
{
    const auto* timer = owner ? owner->findChild<QTimer*>(name) : nullptr;
    if (!timer)
        return false;
    // The timer stops just before it emits, and the slot has run before the wait looks again.
    return QTest::qWaitFor([timer] { return !timer->isActive(); }, guardMs);
}

bool fireTimerNow(QObject* owner, const QString& name, int guardMs)
{
    auto* timer = owner ? owner->findChild<QTimer*>(name) : nullptr;
    if (!timer)
        return false;
    if (timer->isActive())
        timer->start(0);
    return QTest::qWaitFor([timer] { return !timer->isActive(); }, guardMs);
}

} // namespace quorix::test
