/*
 * Reads the firmware list and stores the version and file address of its first entry for
 * FpgaUpdate, which later downloads from that address. The list address, the reply's code, the
 * entry, the version's form and the file address are checked in turn. Any failure ends the run
 * before the store is touched, so earlier values stay.
 */
#include "FpgaAppInfo.h"

#include "ApiReply.h"
#include "core/settings/UiParam.h"
#include "core/utils/IniFiles.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcFirmwareList, "quorix.firmware")

FpgaAppInfo::FpgaAppInfo(QObject* parent)
    : QThread(parent)
{
}

QString FpgaAppInfo::listUrl()
{
    QString base = ostrivane::AppCfg_GetString(QStringLiteral("Update"), QStringLiteral("FirmwareServer"),
                                               QStringLiteral("https://update.quorix.example"));
    // However many slashes end the configured base, the joined path begins with exactly one.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/api/getQyFPGAList");
}

void FpgaAppInfo::run()
{
    // The file it names is flashed into the controller: list and file come over verified TLS only.
    const QString address = listUrl();
    if (!api_isHttps(address)) {
        qCWarning(lcFirmwareList).noquote() << "the firmware list address is not https; not asked:" << address;
        return;
    }
    qCDebug(lcFirmwareList).noquote() << "FpgaAppInfo curl_get_req url:" << address;
    QJsonObject root;
    if (!api_getJsonObject("FpgaAppInfo", address.toStdString(), &root, lcFirmwareList()))
        return;
    // A missing or non-numeric code reads as 0 and is refused like any other value but 200.
    if (root.value(QStringLiteral("code")).toInt(0) != 200)
        return;
    // Missing data or an empty array gives an undefined value here, which becomes an empty object
    // and is caught below.
    const QJsonObject entry = root.value(QStringLiteral("data")).toArray().at(0).toObject();
    if (entry.isEmpty()) {
        qCCritical(lcFirmwareList) << "Received JSON is not an object.";
        return;
    }
    const QString versionText = entry.value(QStringLiteral("version")).toString();
    const QStringList fields = versionText.split(QLatin1Char('-'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (fields.size() < 2) {
        qCWarning(lcFirmwareList).noquote() << "the firmware version has no \"-\"; nothing stored:" << versionText;
        return;
    }
    const QString fileUrl = entry.value(QStringLiteral("fileUrl")).toString();
    if (!api_isHttps(fileUrl)) {
        qCWarning(lcFirmwareList) << "the firmware file address is not https; nothing stored";
        return;
    }
    // The stored version is the second field only: "A-12-B" gives "12", and "A-" gives an empty
    // version.
    const std::string version = fields.at(1).toStdString();
    const std::string file = fileUrl.toStdString();
    UiParam::update([&](UiParam& p) {
        p.fpgaAppVer = version;
        p.fpgaAppVerUrl = file;
    });
}
