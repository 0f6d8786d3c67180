// The libcurl requests against HTTP and HTTPS peers on 127.0.0.1 with a certificate authority
// made for the run: bodies, cookies, time limits, handle failures, certificate verification (also
// with a "cacert.pem" planted in the working directory) and redirects that would leave TLS.

#include "LocalHttpPeer.h"
#include "TestEnvironment.h"
#include "TestRun.h"

#include "core/net/CurlRequests.h"
#include "core/net/NetApi.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

using quorix::test::HttpAnswer;
using quorix::test::HttpExchange;
using quorix::test::LocalHttpPeer;

namespace {

// CURLcode values written as plain numbers, since libcurl's own header is not included here.
constexpr int kOk = 0;
constexpr int kUnsupportedProtocol = 1;
constexpr int kFailedInit = 2;
constexpr int kTimedOut = 28;
constexpr int kTooManyRedirects = 47;
constexpr int kPeerNotVerified = 60;

// Runs `request` on a worker thread, as the program does, while this thread serves the peers.
int onWorker(const std::function<int()>& request)
{
    // No CURLcode is negative, so a request that never stored its result cannot pass for kOk.
    int code = -1;
    // The lambda holds references to `code` and `request`, which live on the caller's stack. This
    // function must therefore not return while the thread runs, which is why the time limit below
    // ends the process.
    QThread* worker = QThread::create([&] { code = request(); });
    worker->start();
    // qWaitFor keeps this thread's event loop turning, and the peers need that to answer. A
    // blocking QThread::wait() here would leave the request and its peer waiting for each other.
    // The limit is in milliseconds.
    if (!QTest::qWaitFor([worker] { return worker->isFinished(); }, 20000))
        qFatal("the request did not end");
    delete worker;
    return code;
}

} // namespace

// Qt Test runs the private slots in the order they are declared: initTestCase once at the start,
// cleanup after every test or data row, and a slot ending in _data to supply the rows of the test
// it is named after.
class TestCurlRequests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void getAppendsTheBody_data();
    void getAppendsTheBody();
    void cookieOnlyWhenGiven_data();
    void cookieOnlyWhenGiven();
    void silentPeerTimesOut();
    void failedHandleCreationIsAnError();
    void unknownAuthorityIsRefused();
    void plantedCaFileIsIgnored();
    void postVerifiesThePeer();
    void redirectNeverLeavesTls();
    void redirectsAreBounded_data();
    void redirectsAreBounded();
    void httpsOnlyRequestNeverSendsOverHttp();

private:
    QString m_ca; // the authority that signed the peers' certificate
    QString m_otherCa; // one that did not
};

void TestCurlRequests::initTestCase()
{
    m_otherCa = quorix::test::makeTestAuthority(QStringLiteral("other"));
    m_ca = quorix::test::makeTestAuthority(QStringLiteral("tls"));
    // An empty path must stop the run here: plantedCaFileIsIgnored passes one on purpose to get
    // the system's store, so the other tests would silently check against the wrong authority.
    QVERIFY(!m_otherCa.isEmpty() && !m_ca.isEmpty());
    QVERIFY(!ostrivane::Net_IsLoaded()); // nothing asked yet: the library is not loaded
}

// Puts the shared request settings back to the peers' own authority, time limit 0 and working
// handle creation. Qt Test calls it only after a test, so the tests also call it first: the very
// first one would otherwise run without m_ca set.
void TestCurlRequests::cleanup()
{
    ostrivane::Net_SetCaFileForTests(m_ca);
    ostrivane::Net_SetTimeLimitForTests(0);
    ostrivane::Net_FailHandleCreationForTests(false);
}

void TestCurlRequests::getAppendsTheBody_data()
{
    QTest::addColumn<bool>("tls");
    QTest::newRow("http") << false;
    QTest::newRow("https") << true;
}

void TestCurlRequests::getAppendsTheBody()
{
    QFETCH(bool, tls);
    cleanup();
    LocalHttpPeer peer(tls);
    // The buffer starts filled to tell appending from replacing: "abc" and the body "hello" must
    // give "abchello", where a replaced buffer would hold just "hello".
    std::string reply = "abc";
    QCOMPARE(onWorker([&] { return curl_get_req(peer.url("/ok").toStdString(), reply, std::string()); }), kOk);
    QCOMPARE(reply, std::string("abchello"));
    QVERIFY(ostrivane::Net_IsLoaded());
    // An error status is no transport error: the body comes back for the caller to judge.
    reply.clear();
    QCOMPARE(onWorker([&] { return curl_get_req(peer.url("/missing").toStdString(), reply, std::string()); }), kOk);
    QCOMPARE(reply, std::string("no such page"));
}

void TestCurlRequests::cookieOnlyWhenGiven_data()
{
    QTest::addColumn<QByteArray>("cookie");
    QTest::newRow("cookie") << QByteArray("session=42");
    QTest::newRow("none") << QByteArray();
}

void TestCurlRequests::cookieOnlyWhenGiven()
{
    QFETCH(QByteArray, cookie);
    cleanup();
    LocalHttpPeer peer(true);
    std::string reply;
    QCOMPARE(onWorker([&] { return curl_get_req(peer.url("/ok").toStdString(), reply, cookie.toStdString()); }), kOk);
    // Checked before first(), which must not be called on an empty list; a failed QCOMPARE leaves
    // the test.
    QCOMPARE(peer.received.size(), 1);
    const QByteArray head = peer.received.first().head;
    // Holds in both directions: the header is there with a cookie and absent without one. The
    // leading line break ties the match to the start of a header name.
    QCOMPARE(head.contains("\r\nCookie:"), !cookie.isEmpty());
    if (!cookie.isEmpty())
        QVERIFY2(head.contains("\r\nCookie: " + cookie), head.constData());
    QVERIFY(head.contains("\r\nUser-Agent: Mozilla/5.0"));
}

void TestCurlRequests::silentPeerTimesOut()
{
    cleanup();
    ostrivane::Net_SetTimeLimitForTests(400);
    LocalHttpPeer peer(false);
    std::string reply = "keep";
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(onWorker([&] { return curl_get_req(peer.url("/silent").toStdString(), reply, std::string()); }),
             kTimedOut);
    // The lower bound leaves 50 ms of timer slack below the 400 set above. The upper one stays
    // well under onWorker's 20000, so it is the request's own limit that ended the wait.
    QVERIFY2(clock.elapsed() >= 350 && clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    // The one request did reach the peer, so the time ran out waiting for the answer and not for a
    // connection, and nothing was sent twice.
    QCOMPARE(peer.requests.load(), 1);
    QCOMPARE(reply, std::string("keep"));
}

void TestCurlRequests::failedHandleCreationIsAnError()
{
    cleanup();
    ostrivane::Net_FailHandleCreationForTests(true);
    LocalHttpPeer peer(false);
    std::string reply = "keep";
    // Called on this thread without onWorker: with no handle the request ends before any peer has
    // to be served, as the count of 0 below confirms.
    QCOMPARE(curl_get_req(peer.url("/ok").toStdString(), reply, std::string()), kFailedInit);
    QCOMPARE(curl_post_req(peer.url("/ok").toStdString(), "{}", reply), kFailedInit);
    QCOMPARE(reply, std::string("keep"));
    QCOMPARE(peer.requests.load(), 0);
}

void TestCurlRequests::unknownAuthorityIsRefused()
{
    cleanup();
    ostrivane::Net_SetCaFileForTests(m_otherCa);
    LocalHttpPeer peer(true);
    std::string reply;
    QCOMPARE(onWorker([&] { return curl_get_req(peer.url("/ok").toStdString(), reply, std::string()); }),
             kPeerNotVerified);
    QVERIFY(reply.empty());
}

// The system's store decides, whatever the working directory holds.
void TestCurlRequests::plantedCaFileIsIgnored()
{
    cleanup();
    ostrivane::Net_SetCaFileForTests(QString());
    const QString work = quorix::test::tempRoot() + QStringLiteral("/work");
    QVERIFY(QDir().mkpath(work + QStringLiteral("/download")));
    // The planted file is the very authority that signed the peer's certificate, so a request that
    // read either copy would end in kOk and not in kPeerNotVerified.
    const QByteArray authority = quorix::test::readBytes(m_ca);
    QVERIFY(quorix::test::writeAll(work + QStringLiteral("/cacert.pem"), authority));
    QVERIFY(quorix::test::writeAll(work + QStringLiteral("/download/cacert.pem"), authority));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work));
    LocalHttpPeer peer(true);
    std::string reply;
    const int code = onWorker([&] { return curl_get_req(peer.url("/ok").toStdString(), reply, std::string()); });
    // The directory goes back before the result is compared, because a failing QCOMPARE returns at
    // once and would leave the later tests running in the planted directory.
    QDir::setCurrent(before);
    QCOMPARE(code, kPeerNotVerified);
}

void TestCurlRequests::postVerifiesThePeer()
{
    cleanup();
    LocalHttpPeer peer(true);
    std::string reply;
    QCOMPARE(onWorker([&] { return curl_post_req(peer.url("/ok").toStdString(), "{\"a\":1}", reply); }), kOk);
    QCOMPARE(reply, std::string("hello"));
    QCOMPARE(peer.received.size(), 1);
    QCOMPARE(peer.received.first().method, QByteArray("POST"));
    QVERIFY(peer.received.first().head.contains("\r\nContent-Type: application/json"));
    // The body {"a":1} is 7 bytes long.
    QVERIFY(peer.received.first().head.contains("\r\nContent-Length: 7"));

    // The same peer has just been accepted, so this also shows that nothing kept from the first
    // post, such as an open connection, spares the second one its check.
    ostrivane::Net_SetCaFileForTests(m_otherCa);
    reply.clear();
    QCOMPARE(onWorker([&] { return curl_post_req(peer.url("/ok").toStdString(), "{}", reply); }), kPeerNotVerified);
    QVERIFY(reply.empty());
}

void TestCurlRequests::redirectNeverLeavesTls()
{
    cleanup();
    LocalHttpPeer plain(false);
    LocalHttpPeer secure(true);
    secure.awayTo = plain.url("/ok").toLatin1();
    std::string reply;
    QCOMPARE(onWorker([&] { return curl_get_req(secure.url("/away").toStdString(), reply, std::string()); }),
             kUnsupportedProtocol);
    // The error code alone could also follow a request that had been sent; the count shows the
    // plain peer was never asked.
    QCOMPARE(plain.requests.load(), 0);
    // An upgrade is followed.
    plain.awayTo = secure.url("/ok").toLatin1();
    reply.clear();
    QCOMPARE(onWorker([&] { return curl_get_req(plain.url("/away").toStdString(), reply, std::string()); }), kOk);
    QCOMPARE(reply, std::string("hello"));
}

// A peer that redirects to itself is left after a few requests (it once made thousands a second).
void TestCurlRequests::redirectsAreBounded_data()
{
    QTest::addColumn<bool>("download");
    QTest::newRow("request") << false;
    QTest::newRow("download") << true;
}

void TestCurlRequests::redirectsAreBounded()
{
    QFETCH(bool, download);
    cleanup();
    LocalHttpPeer peer(download); // the download speaks https only
    peer.awayTo = peer.url("/away").toLatin1();
    const std::string url = peer.url("/away").toStdString();
    int code = -1;
    if (download) {
        NetDownload job;
        job.url = url;
        job.write = [](const char*, size_t) { return true; };
        code = onWorker([&] { return ostrivane::Net_Download(job); });
    } else {
        std::string reply;
        code = onWorker([&] { return curl_get_req(url, reply, std::string()); });
    }
    QCOMPARE(code, kTooManyRedirects);
    // The first request plus one for each redirect followed: a limit of 5 would give 6 requests,
    // and the redirect in the last answer is the one refused.
    QCOMPARE(peer.requests.load(), int(kMaxRedirects) + 1);
}

// A request that carries a secret goes to no plain http address, nor through a redirect to one.
void TestCurlRequests::httpsOnlyRequestNeverSendsOverHttp()
{
    cleanup();
    LocalHttpPeer plain(false);
    LocalHttpPeer secure(true);
    std::string reply;
    // The last argument, true, makes the request https only. Without it a plain address is
    // accepted, as the "http" row of getAppendsTheBody shows.
    QCOMPARE(onWorker([&] { return curl_get_req(plain.url("/ok").toStdString(), reply, std::string(), true); }),
             kUnsupportedProtocol);
    QCOMPARE(plain.requests.load(), 0);
    secure.awayTo = plain.url("/ok").toLatin1();
    QCOMPARE(onWorker([&] { return curl_get_req(secure.url("/away").toStdString(), reply, std::string(), true); }),
             kUnsupportedProtocol);
    // The count covers both refused requests, the direct one and the redirected one.
    QCOMPARE(plain.requests.load(), 0);
    QCOMPARE(onWorker([&] { return curl_get_req(secure.url("/ok").toStdString(), reply, std::string(), true); }), kOk);
    // The reply was not cleared in between, so exactly "hello" also shows that the two refused
    // requests appended nothing.
    QCOMPARE(reply, std::string("hello"));
}

QUORIX_TEST_MAIN(TestCurlRequests)
#include "tst_curl_requests.moc"
