/*
 * Fetches a JSON object with one blocking GET and offers the address check its callers run
 * beforehand. Each failing stage logs its own line and returns false, leaving the caller's object
 * untouched.
 */
#include "ApiReply.h"

#include "core/net/CurlRequests.h"

#include <QJsonDocument>
#include <QUrl>

bool api_isHttps(const QString& address)
{
    // Strict parsing refuses malformed text instead of repairing it. QUrl lowercases the scheme,
    // so an upper-case HTTPS passes too.
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

bool api_getJsonObject(const char* who, const std::string& url, QJsonObject* object, const QLoggingCategory& category)
{
    std::string reply;
    const int code = curl_get_req(url, reply, std::string(), true);
    if (code != 0) {
        qCDebug(category).noquote() << who << "curl_get_req error:" << code;
        return false;
    }
    qCDebug(category).noquote() << who << "curl_get_req reply bytes:" << reply.size();
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(reply), &error);
    if (error.error != QJsonParseError::NoError) {
        qCCritical(category).noquote() << "Failed to parse JSON:" << error.errorString();
        return false;
    }
    // A reply such as [1,2] parses without error but is an array, so it is refused here.
    if (!doc.isObject()) {
        qCCritical(category) << "Received JSON is not an object.";
        return false;
    }
    *object = doc.object();
    return true;
}
