// The download thread of the home page against an HTTP peer on 127.0.0.1 that records every
// request: the queue with its phases, targets that cannot be opened, error replies, chunked
// writes as data arrives, the stop flag and the time limit of a silent server.

#include "LocalHttpPeer.h"
#include "TestEnvironment.h"
#include "TestRun.h"

#include "core/utils/HttpGet.h"
#include "panels/home/HttpReadThread.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <QTest>
#include <QUrl>

using quorix::test::HttpAnswer;
using quorix::test::HttpExchange;
using quorix::test::LocalHttpPeer;

namespace {

constexpr int kShortLimitMs = 1000;

// What the download thread told its owner: "<phase> <path> <error>".
class Recorder : public QObject {
public:
    QMutex mutex;
    QStringList calls;
    bool answerAtPhase0 = true;

    QStringList taken()
    {
        QMutexLocker lock(&mutex);
        return calls;
    }
};

bool recordCall(int phase, TASK* task, QObject* owner)
{
    auto* recorder = static_cast<Recorder*>(owner);
    QMutexLocker lock(&recorder->mutex);
    recorder->calls << QStringLiteral("%1 %2 %3").arg(phase).arg(QUrl(task->url).path()).arg(task->error);
    return phase != 0 || recorder->answerAtPhase0;
}

QByteArray bigBody(int size)
{
    QByteArray body(size, '\0');
    for (int i = 0; i < size; ++i)
        body[i] = char('a' + (i * 7) % 26);
    return body;
}
} // namespace

class TestHttpReadThread : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void queue_data();
    void queue();
    void writesChunksAsDataArrives();
    void stopEndsTheCurrentDownload();

private:
    int requestsFor(const QByteArray& path) const;

    std::unique_ptr<LocalHttpPeer> m_peer;
};

void TestHttpReadThread::initTestCase()
{
    m_peer = std::make_unique<LocalHttpPeer>(false, [](const HttpExchange& request) {
        HttpAnswer answer;
        if (request.path == "/silent") {
            answer.silent = true;
        } else if (request.path == "/big") {
            answer.body = bigBody(3 * HttpReadThread::kChunkSize + 123);
        } else if (request.path == "/paced") {
            answer.body = bigBody(400000);
            answer.chunkSize = 20000;
            answer.chunkIntervalMs = 25;
        } else if (request.path == "/ok") {
            answer.body = "hello";
        } else {
            answer.status = "404 Not Found";
            answer.body = "no such page";
        }
        return answer;
    });
    QVERIFY(m_peer->isListening());
}

void TestHttpReadThread::init()
{
    ostrivane::Http_SetTransferTimeout(kShortLimitMs);
    m_peer->received.clear();
}

void TestHttpReadThread::cleanup()
{
    ostrivane::Http_SetTransferTimeout(30000);
}

int TestHttpReadThread::requestsFor(const QByteArray& path) const
{
    int count = 0;
    for (const HttpExchange& request : m_peer->received)
        count += request.path == path ? 1 : 0;
    return count;
}

void TestHttpReadThread::queue_data()
{
    QTest::addColumn<QStringList>("tasks"); // "<path> <target>": file, nofolder (missing folder), none
    QTest::addColumn<bool>("answerAtPhase0");
    QTest::addColumn<bool>("stopFirst");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("requested");

    const QString timeout = QString::number(QNetworkReply::TimeoutError);
    const QString notFound = QString::number(QNetworkReply::ContentNotFoundError);
    const QString openError = QString::number(QFileDevice::OpenError);
    QTest::newRow("empty queue: no callback") << QStringList() << true << false << QStringList() << QStringList();
    QTest::newRow("two downloads in order")
        << QStringList {"/ok file", "/big file"} << true << false
        << QStringList {"0 /ok 0", "1 /ok 0", "0 /big 0", "1 /big 0"} << QStringList {"/ok", "/big"};
    QTest::newRow("missing folder: file error, no request, next task runs")
        << QStringList {"/ok nofolder", "/big file"} << true << false
        << QStringList {"0 /ok 0", "1 /ok " + openError, "0 /big 0", "1 /big 0"} << QStringList {"/big"};
    QTest::newRow("no target: data dropped without error")
        << QStringList {"/ok none"} << true << false << QStringList {"0 /ok 0", "1 /ok 0"} << QStringList {"/ok"};
    QTest::newRow("404: network error, next task runs")
        << QStringList {"/missing file", "/ok file"} << true << false
        << QStringList {"0 /missing 0", "1 /missing " + notFound, "0 /ok 0", "1 /ok 0"}
        << QStringList {"/missing", "/ok"};
    QTest::newRow("false at phase 0 ends the thread")
        << QStringList {"/ok file", "/big file"} << false << false << QStringList {"0 /ok 0"} << QStringList();
    QTest::newRow("stop before start: nothing")
        << QStringList {"/ok file"} << true << true << QStringList() << QStringList();
    QTest::newRow("silent server: time-out, next task runs")
        << QStringList {"/silent file", "/ok file"} << true << false
        << QStringList {"0 /silent 0", "1 /silent " + timeout, "0 /ok 0", "1 /ok 0"} << QStringList {"/silent", "/ok"};
}

void TestHttpReadThread::queue()
{
    QFETCH(QStringList, tasks);
    QFETCH(bool, answerAtPhase0);
    QFETCH(bool, stopFirst);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, requested);
    // Only the silent server needs the short limit; on a busy machine a real transfer may take it.
    if (!tasks.join(' ').contains(QLatin1String("/silent")))
        ostrivane::Http_SetTransferTimeout(30000);

    const QString folder = quorix::test::tempFile(QStringLiteral("queue/%1").arg(QTest::currentDataTag()));
    QVERIFY(QDir(folder).removeRecursively() && QDir().mkpath(folder));
    Recorder recorder;
    recorder.answerAtPhase0 = answerAtPhase0;
    HttpReadThread thread(&recordCall, &recorder);
    QList<TASK*> queued;
    for (const QString& entry : tasks) {
        const QString path = entry.section(' ', 0, 0);
        const QString target = entry.section(' ', 1, 1);
        const QString file = target == "file"       ? folder + path
                             : target == "nofolder" ? folder + "/none" + path
                                                    : QString();
        queued << thread.Add(m_peer->url(path), file, queued.size());
    }
    if (stopFirst)
        thread.Stop();
    QElapsedTimer clock;
    clock.start();
    thread.start();
    QVERIFY(QTest::qWaitFor([&] { return thread.isFinished(); }, 20000));

    QCOMPARE(recorder.taken(), calls);
    QStringList paths;
    for (const HttpExchange& request : m_peer->received)
        paths << QString::fromLatin1(request.path);
    QCOMPARE(paths, requested);
    if (QTest::currentDataTag() == QByteArray("silent server: time-out, next task runs"))
        QVERIFY2(clock.elapsed() >= kShortLimitMs - 50 && clock.elapsed() < 10000,
                 qPrintable(QString::number(clock.elapsed())));
    // Each completed download into a file holds exactly what the server sent.
    for (TASK* task : queued) {
        if (!task->file.isEmpty() && task->error == 0 && calls.contains("1 " + QUrl(task->url).path() + " 0")) {
            const QByteArray expected
                = QUrl(task->url).path() == "/ok" ? QByteArray("hello") : bigBody(3 * HttpReadThread::kChunkSize + 123);
            QCOMPARE(quorix::test::readBytes(task->file), expected);
        }
        if (task->error == QNetworkReply::ContentNotFoundError) {
            QVERIFY(QFileInfo::exists(task->file));
            QVERIFY(!task->errorString.isEmpty());
        }
    }
    qDeleteAll(queued);
}

// Data reaches the file while the transfer still runs, and the memory target gets the same bytes.
void TestHttpReadThread::writesChunksAsDataArrives()
{
    const QString file = quorix::test::tempFile(QStringLiteral("paced.bin"));
    QByteArray memory;
    Recorder recorder;
    HttpReadThread thread(&recordCall, &recorder);
    std::unique_ptr<TASK> toFile(thread.Add(m_peer->url("/paced"), file, 1));
    std::unique_ptr<TASK> toMemory(thread.AddToBuffer(m_peer->url("/paced"), &memory, 2));
    thread.start();
    qint64 partial = 0;
    while (!thread.isFinished() && recorder.taken().size() < 2) {
        const qint64 size = QFileInfo(file).size();
        if (size > 0 && size < 400000)
            partial = size;
        QTest::qWait(5);
    }
    QVERIFY(QTest::qWaitFor([&] { return thread.isFinished(); }, 20000));
    QVERIFY2(partial > 0, "the file never held part of the body");
    const QByteArray expected = bigBody(400000);
    QCOMPARE(quorix::test::readBytes(file), expected);
    QCOMPARE(memory, expected);
    QCOMPARE(toFile->error, 0);
    QCOMPARE(toMemory->error, 0);
}

// Stop ends the running download at its next pass and takes no further task.
void TestHttpReadThread::stopEndsTheCurrentDownload()
{
    const QString file = quorix::test::tempFile(QStringLiteral("stopped.bin"));
    Recorder recorder;
    HttpReadThread thread(&recordCall, &recorder);
    std::unique_ptr<TASK> first(thread.Add(m_peer->url("/paced"), file, 1));
    std::unique_ptr<TASK> second(thread.Add(m_peer->url("/ok"), QString(), 2));
    thread.start();
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo(file).size() > 0; }, 10000));
    thread.Stop();
    QVERIFY(QTest::qWaitFor([&] { return thread.isFinished(); }, 5000));
    QCOMPARE(recorder.taken().first(), QStringLiteral("0 /paced 0"));
    QVERIFY(!recorder.taken().join('|').contains("/ok"));
    QVERIFY(QFileInfo(file).size() < 400000);
    QCOMPARE(first->error, int(QNetworkReply::OperationCanceledError));
    QCOMPARE(second->error, 0);
    QCOMPARE(requestsFor("/ok"), 0);
}

QUORIX_TEST_GUILESS_MAIN(TestHttpReadThread)
#include "tst_http_read_thread.moc"
