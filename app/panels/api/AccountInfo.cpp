#include "AccountInfo.h"

#include "ApiReply.h"
#include "core/settings/UiParam.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QUrl>
#include <QUrlQuery>

Q_LOGGING_CATEGORY(lcAccount, "quorix.account")

namespace {

// The shop this build belongs to, as the account service knows it.
const char* const kShopId = "1730465829017600001";

} // namespace

AccountInfo::AccountInfo(QObject* parent)
    : QThread(parent)
{
}

QByteArray AccountInfo::requestUrl(const std::string& serverUrl, const std::string& token)
{
    // The base address is used as stored (a trailing "/" gives a double slash, which the service
    // accepts); each value is percent-encoded first, so "&", "=", "+" or "#" stay inside it.
    QUrl url(QString::fromStdString(serverUrl) + QStringLiteral("/app/user/getUserByToken"));
    QUrlQuery query;
    const auto item = [&query](const char* key, const QByteArray& value) {
        query.addQueryItem(QString::fromLatin1(key),
                           QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(value))));
    };
    item("type", "CHN");
    item("token", QByteArray::fromStdString(token));
    item("shopId", kShopId);
    url.setQuery(query);
    return url.toEncoded();
}

void AccountInfo::run()
{
    const UiParam param = UiParam::get();
    if (param.token.empty())
        return;
    // Never the address itself (it carries the token), nor the reply (it repeats it).
    const QByteArray url = requestUrl(param.serverUrl, param.token);
    // The token goes over verified TLS only.
    if (!api_isHttps(QString::fromLatin1(url))) {
        qCWarning(lcAccount) << "the account address is not https; not asked";
        return;
    }
    const QString host = QUrl::fromEncoded(url).host();
    qCDebug(lcAccount).noquote() << "AccountInfo curl_get_req host:" << host;
    QJsonObject root;
    if (!api_getJsonObject("AccountInfo", url.toStdString(), &root, lcAccount()))
        return;
    if (root.value(QStringLiteral("code")).toInt(0) != 0)
        return;
    const QJsonObject data = root.value(QStringLiteral("data")).toObject();
    if (data.isEmpty()) {
        qCCritical(lcAccount) << "Received JSON is not an object.";
        return;
    }
    const QString name = data.value(QStringLiteral("name")).toString();
    const QString token = data.value(QStringLiteral("token")).toString();
    const QString photo = data.value(QStringLiteral("photo")).toString();
    emit signal_setToken_toUI(token, name, photo);
}
