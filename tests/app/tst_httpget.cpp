// The blocking HTTP GET against a small HTTP peer on 127.0.0.1 that this test runs: bodies,
// error statuses, a peer that never answers, a closed port, redirects (also between plain and TLS
// peers, with a certificate authority made for the run), and error texts that never carry a URL's
// query.

#include "TestEnvironment.h"
#include "TestRun.h"

#include "core/utils/HttpGet.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <atomic>

namespace {

using quorix::test::readBytes;

// The server certificate and key a TLS peer presents, signed by a certificate authority the test
// trusts; empty until made.
QSslCertificate s_serverCert;
QSslKey s_serverKey;

// Answers by path: /ok "hello", /empty no body, /missing 404, /moved a 302 to /ok, /away a 302 to
// `awayTo`, /silent nothing. With `tls` it speaks HTTPS.
class LocalPeer : public QTcpServer {
public:
    explicit LocalPeer(bool tls = false)
        : m_tls(tls)
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost, 0);
    }

    QString url(const QString& pathAndQuery) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3")
            .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
            .arg(serverPort())
            .arg(pathAndQuery);
    }

    std::atomic<int> requests {0};
    QByteArray awayTo;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        if (!m_tls) {
            QTcpServer::incomingConnection(descriptor);
            return;
        }
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(s_serverCert);
        socket->setPrivateKey(s_serverKey);
        addPendingConnection(socket);
        socket->startServerEncryption();
    }

private:
    void serve(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        m_buffers.remove(socket);
        ++requests;
        const QByteArray path = requestLine.value(1).split('?').value(0);
        if (path == "/silent")
            return;
        QByteArray status = "200 OK";
        QByteArray body;
        QByteArray extra;
        if (path == "/ok") {
            body = "hello";
        } else if (path == "/empty") {
        } else if (path == "/moved") {
            status = "302 Found";
            extra = "Location: /ok\r\n";
        } else if (path == "/away") {
            status = "302 Found";
            extra = "Location: " + awayTo + "\r\n";
        } else {
            status = "404 Not Found";
            body = "no such page";
        }
        socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size())
                      + "\r\nContent-Type: text/plain\r\n" + extra + "\r\n" + body);
    }

    bool m_tls = false;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

// Runs openssl in `dir`; false (with its output shown) when it fails.
bool openssl(const QString& dir, const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    qWarning().noquote() << "openssl" << args.join(' ') << "failed:" << p.readAllStandardError();
    return false;
}

} // namespace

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
    const QString dir = quorix::test::tempRoot() + QStringLiteral("/tls");
    QVERIFY(QDir().mkpath(dir));
    QFile ext(dir + QStringLiteral("/server.ext"));
    QVERIFY(ext.open(QIODevice::WriteOnly));
    ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    ext.close();
    QVERIFY(openssl(dir, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
                          "-days", "2", "-subj", "/CN=Quorix test CA", "-addext", "basicConstraints=critical,CA:TRUE",
                          "-addext", "keyUsage=critical,keyCertSign,cRLSign"}));
    QVERIFY(openssl(dir, {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr",
                          "-subj", "/CN=127.0.0.1"}));
    QVERIFY(openssl(dir, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                          "-out", "server.pem", "-days", "2", "-extfile", "server.ext"}));
    s_serverCert = QSslCertificate(readBytes(dir + QStringLiteral("/server.pem")));
    s_serverKey = QSslKey(readBytes(dir + QStringLiteral("/server.key")), QSsl::Rsa);
    QVERIFY(!s_serverCert.isNull());
    QVERIFY(!s_serverKey.isNull());
    QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
    trusted.addCaCertificates(QSslCertificate::fromPath(dir + QStringLiteral("/ca.pem")));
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
