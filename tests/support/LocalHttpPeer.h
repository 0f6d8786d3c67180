#pragma once

// A small HTTP(S) peer on 127.0.0.1 for the network tests, with a certificate authority made for
// the run. Header-only: only the test programs that link Qt's network module include it.

#include "TestEnvironment.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <atomic>
#include <functional>

namespace quorix::test {

// One request as the peer read it.
struct HttpExchange {
    QByteArray method;
    QByteArray path; // without the query
    QByteArray query; // as sent (still percent-encoded)
    QByteArray head; // the request line and headers
};

// What the peer sends back.
struct HttpAnswer {
    QByteArray status = "200 OK";
    QByteArray body;
    QByteArray extraHeaders; // whole lines, each ending in "\r\n"
    bool silent = false; // answer nothing, keep the connection open
    int chunkSize = 0; // above 0: the body goes out in chunks of this size ...
    int chunkIntervalMs = 0; // ... one every so many milliseconds
    int stopAfter = -1; // at or above 0: only this many body bytes are ever sent
};

// The server certificate and key a TLS peer presents, signed by the authority of
// makeTestAuthority(); empty until made.
inline QSslCertificate& serverCertificate()
{
    static QSslCertificate cert;
    return cert;
}
inline QSslKey& serverKey()
{
    static QSslKey key;
    return key;
}

// Runs openssl in `dir`; false (with its output shown) when it fails.
inline bool runOpenssl(const QString& dir, const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    qWarning().noquote() << "openssl" << args.join(' ') << "failed:" << p.readAllStandardError();
    return false;
}

// Makes a certificate authority in tempRoot()/<name> and a server certificate for 127.0.0.1 signed
// by it (which TLS peers then present); returns the authority's PEM file, empty on failure.
inline QString makeTestAuthority(const QString& name = QStringLiteral("tls"))
{
    const QString dir = tempRoot() + QLatin1Char('/') + name;
    if (!QDir().mkpath(dir))
        return QString();
    QFile ext(dir + QStringLiteral("/server.ext"));
    if (!ext.open(QIODevice::WriteOnly))
        return QString();
    ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    ext.close();
    if (!runOpenssl(dir, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
                          "-days", "2", "-subj", "/CN=Quorix test CA " + name, "-addext",
                          "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"})
        || !runOpenssl(dir, {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr",
                             "-subj", "/CN=127.0.0.1"})
        || !runOpenssl(dir, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                             "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext"}))
        return QString();
    serverCertificate() = QSslCertificate(readBytes(dir + QStringLiteral("/server.pem")));
    serverKey() = QSslKey(readBytes(dir + QStringLiteral("/server.key")), QSsl::Rsa);
    if (serverCertificate().isNull() || serverKey().isNull())
        return QString();
    return dir + QStringLiteral("/ca.pem");
}

// Answers through `handler`; without one by path: /ok "hello", /empty no body, /missing (and any
// other path) 404, /moved a 302 to /ok, /away a 302 to `awayTo`, /silent nothing. With `tls` it
// speaks HTTPS with serverCertificate().
class LocalHttpPeer : public QTcpServer {
public:
    using Handler = std::function<HttpAnswer(const HttpExchange&)>;

    explicit LocalHttpPeer(bool tls = false, Handler handler = Handler())
        : m_tls(tls)
        , m_handler(std::move(handler))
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

    // The answer without a handler.
    HttpAnswer defaultAnswer(const HttpExchange& request) const
    {
        HttpAnswer answer;
        if (request.path == "/silent") {
            answer.silent = true;
        } else if (request.path == "/ok") {
            answer.body = "hello";
        } else if (request.path == "/empty") {
        } else if (request.path == "/moved") {
            answer.status = "302 Found";
            answer.extraHeaders = "Location: /ok\r\n";
        } else if (request.path == "/away") {
            answer.status = "302 Found";
            answer.extraHeaders = "Location: " + awayTo + "\r\n";
        } else {
            answer.status = "404 Not Found";
            answer.body = "no such page";
        }
        return answer;
    }

    std::atomic<int> requests {0};
    QByteArray awayTo;
    QList<HttpExchange> received; // every request, oldest first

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
        socket->setLocalCertificate(serverCertificate());
        socket->setPrivateKey(serverKey());
        addPendingConnection(socket);
        socket->startServerEncryption();
    }

private:
    void serve(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        HttpExchange request;
        request.head = buffer.left(end);
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        m_buffers.remove(socket);
        request.method = requestLine.value(0);
        const QByteArray target = requestLine.value(1);
        const int q = target.indexOf('?');
        request.path = q < 0 ? target : target.left(q);
        request.query = q < 0 ? QByteArray() : target.mid(q + 1);
        ++requests;
        received.append(request);
        const HttpAnswer answer = m_handler ? m_handler(request) : defaultAnswer(request);
        if (answer.silent)
            return;
        socket->write("HTTP/1.1 " + answer.status + "\r\nContent-Length: " + QByteArray::number(answer.body.size())
                      + "\r\nContent-Type: text/plain\r\n" + answer.extraHeaders + "\r\n");
        const QByteArray body = answer.stopAfter >= 0 ? answer.body.left(answer.stopAfter) : answer.body;
        if (answer.chunkSize <= 0) {
            socket->write(body);
            return;
        }
        // Paced: one chunk per tick until the body (or its stopping point) is out.
        auto* timer = new QTimer(socket);
        auto sent = std::make_shared<int>(0);
        QPointer<QTcpSocket> guard(socket);
        connect(timer, &QTimer::timeout, socket, [guard, timer, sent, body, answer] {
            if (!guard || *sent >= body.size()) {
                timer->stop();
                return;
            }
            guard->write(body.mid(*sent, answer.chunkSize));
            *sent += answer.chunkSize;
        });
        timer->start(answer.chunkIntervalMs);
    }

    bool m_tls = false;
    Handler m_handler;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

} // namespace quorix::test
