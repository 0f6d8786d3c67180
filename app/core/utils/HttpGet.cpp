/*
 * Runs one HTTP GET to its end on the calling thread by spinning a local event loop until the
 * reply finishes, then hands back either the body or an error text. Failure texts pass through the
 * URL redaction before they are logged or returned. The time limit is a single process-wide
 * atomic, so one thread may change it while others are fetching.
 */
#include "HttpGet.h"

#include "RunCaches_p.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

#include <atomic>

namespace ostrivane {

namespace {

constexpr int kDefaultTransferTimeoutMs = 30000;
std::atomic<int> s_transferTimeoutMs {kDefaultTransferTimeoutMs};

} // namespace

void Http_SetTransferTimeout(int milliseconds)
{
    // Zero or a negative value restores the default; passed on to Qt, zero would switch the
    // timeout off.
    s_transferTimeoutMs.store(milliseconds > 0 ? milliseconds : kDefaultTransferTimeoutMs);
}

int Http_TransferTimeout()
{
    return s_transferTimeoutMs.load();
}

QString Http_RedactUrls(const QString& text)
{
    // scheme://[user[:password]@]host... then everything from "?" or "#" up to the next blank.
    static const QRegularExpression userInfo(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)[^/\\s@]*@"));
    static const QRegularExpression queryOrFragment(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://[^\\s?#]*)[?#]\\S*"));
    QString out = text;
    out.replace(userInfo, QStringLiteral("\\1"));
    out.replace(queryOrFragment, QStringLiteral("\\1"));
    return out;
}

bool Http_GetBlocking(const QString& url, QByteArray* body, QString* errorText)
{
    const QUrl target(url, QUrl::TolerantMode);

    QNetworkAccessManager* manager = new QNetworkAccessManager;
    QNetworkRequest request(target);
    // A server that accepts the connection and then stays silent must not hold the caller forever,
    // and a redirect may not lead from https to plain http.
    request.setTransferTimeout(Http_TransferTimeout());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

    QNetworkReply* reply = manager->get(request);
    bool abortedByUs = false;
    {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // A reply that has already finished will not emit the signal again, so waiting for it
        // would never end.
        if (!reply->isFinished())
            loop.exec(QEventLoop::AllEvents);
    }
    if (!reply->isFinished()) { // the loop was left by someone else's exit()
        abortedByUs = true;
        reply->abort();
    }

    bool ok = false;
    if (reply->error() != QNetworkReply::NoError) {
        QString text = reply->errorString();
        // Qt reports its own transfer timeout and our abort() with the same error code; the flag
        // tells them apart.
        if (reply->error() == QNetworkReply::OperationCanceledError && !abortedByUs)
            text = QStringLiteral("Timed out after %1 ms without data: %2").arg(Http_TransferTimeout()).arg(text);
        text = Http_RedactUrls(text);
        qCDebug(lcOstrivane).noquote() << QStringLiteral("HTTP GET %1 failed: %2")
                                              .arg(target.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery
                                                                   | QUrl::RemoveFragment),
                                                   text);
        if (errorText)
            *errorText = text;
    } else {
        const QByteArray data = reply->readAll();
        if (body)
            body->append(data);
        ok = true;
    }

    reply->close();
    // Deletion is deferred to the thread's event handling, so events still pending for the reply
    // do not meet a destroyed object.
    reply->deleteLater();
    manager->deleteLater();
    return ok;
}

bool Http_GetBlockingString(const QString& url, std::string& out, QString* errorText)
{
    QByteArray buffer;
    if (!Http_GetBlocking(url, &buffer, errorText))
        return false;
    // The explicit size keeps zero bytes in the body, where assigning a plain C string would stop
    // at the first.
    out.assign(buffer.constData(), size_t(buffer.size()));
    return true;
}

} // namespace ostrivane
