// The blocking HTTP GET against a small HTTP peer on 127.0.0.1 that this test runs: bodies,
// error statuses, a peer that never answers, a closed port, redirects (also between plain and TLS
// peers, with a certificate authority made for the run), and error texts that never carry a URL's
// query.

#include "LocalHttpPeer.h"
#include "TestEnvironment.h"
#include "TestRun.h"

#include "core/utils/HttpGet.h"

#include <QElapsedTimer>
#include <QSslConfiguration>
#include <QTest>
#include <QThread>

using LocalPeer = quorix::test::LocalHttpPeer;

class TestHttpGet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { ostrivane::Http_SetTransferTimeout(30000); }
    void defaultTimeLimit();
    void answers_data();
    void answers();
    void silentPeerEndsWithinTheLimit();
    void closedPortFails();
    void nullErrorTextAllowed();
    void errorTextHidesQueryAndUserInfo();
    void stringVariant();
    void runsOnAWorkerThread();
    void redirectsBetweenSchemes_data();
    void redirectsBetweenSchemes();
};

// A certificate authority of our own, trusted by this process only, signs the TLS peer's
// certificate for 127.0.0.1.
void TestHttpGet::initTestCase()
{
    const QString ca = quorix::test::makeTestAuthority();
    QVERIFY(!ca.isEmpty());
    QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
    trusted.addCaCertificates(QSslCertificate::fromPath(ca));
    QSslConfiguration::setDefaultConfiguration(trusted);
}

void TestHttpGet::defaultTimeLimit()
{
    QCOMPARE(ostrivane::Http_TransferTimeout(), 30000);
}

void TestHttpGet::answers_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("200 appends behind existing bytes") << "/ok" << QByteArray("abc") << true << QByteArray("abchello");
    QTest::newRow("200 into an empty buffer") << "/ok" << QByteArray() << true << QByteArray("hello");
    QTest::newRow("200 without body leaves the buffer") << "/empty" << QByteArray("abc") << true << QByteArray("abc");
    QTest::newRow("404 fails, buffer unchanged") << "/missing" << QByteArray("abc") << false << QByteArray("abc");
    QTest::newRow("redirect on the same scheme is followed") << "/moved" << QByteArray() << true << QByteArray("hello");
}

void TestHttpGet::answers()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, before);
    QFETCH(bool, ok);
    QFETCH(QByteArray, after);

    LocalPeer peer;
    QVERIFY(peer.isListening());
    QByteArray body = before;
    QString error;
    QCOMPARE(ostrivane::Http_GetBlocking(peer.url(path), &body, &error), ok);
    QCOMPARE(body, after);
    QCOMPARE(error.isEmpty(), ok);
    if (!ok)
        QVERIFY2(error.contains(QLatin1String("Not Found")), qPrintable(error));
}

void TestHttpGet::silentPeerEndsWithinTheLimit()
{
    ostrivane::Http_SetTransferTimeout(300);
    LocalPeer peer;
    QByteArray body("keep");
    QString error;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!ostrivane::Http_GetBlocking(peer.url(QStringLiteral("/silent")), &body, &error));
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(peer.requests.load(), 1); // it did reach the peer and then waited
    QVERIFY2(elapsed >= 250 && elapsed < 10000, qPrintable(QString::number(elapsed)));
    QCOMPARE(body, QByteArray("keep"));
    QVERIFY2(error.contains(QLatin1String("Timed out")), qPrintable(error));
}

void TestHttpGet::closedPortFails()
{
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    } // closed again: nothing listens there now
    QByteArray body("x");
    QString error;
    QVERIFY(!ostrivane::Http_GetBlocking(QStringLiteral("http://127.0.0.1:%1/ok").arg(port), &body, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(body, QByteArray("x"));
}

void TestHttpGet::nullErrorTextAllowed()
{
    LocalPeer peer;
    QByteArray body;
    QVERIFY(!ostrivane::Http_GetBlocking(peer.url(QStringLiteral("/missing")), &body, nullptr));
    QVERIFY(!ostrivane::Http_GetBlocking(QStringLiteral("nosuchscheme://x/y"), &body, nullptr));
    QVERIFY(body.isEmpty());
}

void TestHttpGet::errorTextHidesQueryAndUserInfo()
{
    LocalPeer peer;
    QByteArray body;
    QString error;
    const QString url
        = QStringLiteral("http://alice:pa55word@127.0.0.1:%1/missing?token=s3cret&x=1#frag").arg(peer.serverPort());
    QVERIFY(!ostrivane::Http_GetBlocking(url, &body, &error));
    QVERIFY2(error.contains(QLatin1String("/missing")), qPrintable(error));
    for (const char* secret : {"s3cret", "token", "pa55word", "alice", "frag"})
        QVERIFY2(!error.contains(QLatin1String(secret)), qPrintable(error));

    QCOMPARE(ostrivane::Http_RedactUrls(QStringLiteral("Error transferring https://u:p@h.example/a/b?k=v - x")),
             QStringLiteral("Error transferring https://h.example/a/b - x"));
    QCOMPARE(ostrivane::Http_RedactUrls(QStringLiteral("no url here? really")), QStringLiteral("no url here? really"));
}

void TestHttpGet::stringVariant()
{
    LocalPeer peer;
    std::string out = "old";
    QVERIFY(!ostrivane::Http_GetBlockingString(peer.url(QStringLiteral("/missing")), out, nullptr));
    QCOMPARE(out, std::string("old"));
    QVERIFY(ostrivane::Http_GetBlockingString(peer.url(QStringLiteral("/ok")), out, nullptr));
    QCOMPARE(out, std::string("hello"));
}

void TestHttpGet::runsOnAWorkerThread()
{
    // The forum task's way: the call runs inside a QThread's run function, the peer on this thread.
    LocalPeer peer;
    QByteArray body;
    bool ok = false;
    QThread* worker
        = QThread::create([&] { ok = ostrivane::Http_GetBlocking(peer.url(QStringLiteral("/ok")), &body, nullptr); });
    worker->start();
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 10000);
    delete worker;
    QVERIFY(ok);
    QCOMPARE(body, QByteArray("hello"));
}

void TestHttpGet::redirectsBetweenSchemes_data()
{
    QTest::addColumn<bool>("fromTls");
    QTest::addColumn<bool>("toTls");
    QTest::addColumn<bool>("followed");
    QTest::newRow("https to https on another port") << true << true << true;
    QTest::newRow("http to https") << false << true << true;
    QTest::newRow("https to http is refused") << true << false << false;
}

// Upgrades and moves between TLS peers are followed; a step down to plain text never is.
void TestHttpGet::redirectsBetweenSchemes()
{
    QFETCH(bool, fromTls);
    QFETCH(bool, toTls);
    QFETCH(bool, followed);

    LocalPeer first(fromTls);
    LocalPeer target(toTls);
    QVERIFY(first.isListening() && target.isListening());
    first.awayTo = target.url(QStringLiteral("/ok")).toLatin1();
    QByteArray body;
    QString error;
    QCOMPARE(ostrivane::Http_GetBlocking(first.url(QStringLiteral("/away")), &body, &error), followed);
    // A TLS client may send a request again on a fresh connection: counted as reached or not.
    QVERIFY(first.requests.load() >= 1);
    QCOMPARE(target.requests.load() > 0, followed);
    QCOMPARE(body, followed ? QByteArray("hello") : QByteArray());
    QVERIFY2(followed == error.isEmpty(), qPrintable(error));
}

QUORIX_TEST_MAIN(TestHttpGet)
#include "tst_httpget.moc"
