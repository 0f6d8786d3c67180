// configure.json reader and extension listings.

#include "AppJson.h"
#include "Files.h"
#include "RunCaches_p.h"

#include "zurDI/ZurDirMgr.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace ostrivane {

namespace {

// The entry every lookup reads, whatever language the interface shows.
const QString kLanguageName = QStringLiteral("zh-CN");

// `language` is the element of `root` that the path lookups read. Both stay empty until `loaded`
// is set.
struct AppJsonRecord {
    bool loaded = false;
    QJsonObject root;
    QJsonObject language;
};

AppJsonRecord& record()
{
    static AppJsonRecord r;
    return r;
}

QString dataDir()
{
    return ZurDirMgr::getDataPath().toQString();
}

QJsonObject languageEntry()
{
    // A failed load needs no test here: the record's entry is then still an empty object.
    AppJson_Load();
    return record().language;
}

QStringList listMatching(const QString& folder, const QString& extension, bool absolute)
{
    const QRegularExpression pattern(QStringLiteral(".*\\.%1$").arg(extension),
                                     QRegularExpression::CaseInsensitiveOption);
    QStringList result;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::Unsorted);
    for (const QFileInfo& info : entries) {
        // baseName() cuts at the first dot, so "a.b.png" is listed as "a" and two files can yield
        // the same name.
        if (pattern.match(info.fileName()).hasMatch())
            result.append(absolute ? info.absoluteFilePath() : info.baseName());
    }
    return result;
}

} // namespace

void detail::resetAppJson()
{
    record() = AppJsonRecord();
}

bool AppJson_Load()
{
    AppJsonRecord& r = record();
    if (r.loaded)
        return true;
    // Reading into a local object leaves the record as it was when the read fails, and the next
    // lookup tries again.
    QJsonObject root;
    if (!Json_ReadFile(dataDir() + QStringLiteral("/configure.json"), &root))
        return false;
    r.root = root;
    r.language = AppJson_FindLanguage(root, kLanguageName);
    // Set even when the file has no "zh-CN" entry: the file is then not read again until
    // detail::resetAppJson.
    r.loaded = true;
    return true;
}

QJsonObject AppJson_FindLanguage(const QJsonObject& root, const QString& name)
{
    const QJsonValue languages = root.value(QStringLiteral("Language"));
    if (!languages.isArray())
        return QJsonObject();
    for (const QJsonValue& v : languages.toArray()) {
        // An element that is not an object reads as an empty one, whose missing Name compares as
        // an empty string.
        const QJsonObject entry = v.toObject();
        if (entry.value(QStringLiteral("Name")).toString() == name)
            return entry;
    }
    return QJsonObject();
}

QJsonObject AppJson_FindLanguage(const QString& name)
{
    AppJson_Load();
    return AppJson_FindLanguage(record().root, name);
}

QString AppJson_StringAt(const QString& path)
{
    return Json_StringAtPath(languageEntry(), path);
}

QJsonObject AppJson_ObjectAt(const QString& path)
{
    return Json_ObjectAtPath(languageEntry(), path);
}

QString AppJson_ResourceDir()
{
    // Gives the setting a leading separator and takes one trailing separator off: "res/" becomes
    // "/res", while "/" or an empty setting yields the data folder itself.
    QString v = AppJson_StringAt(QStringLiteral("ResourceDir")).trimmed();
    if (!v.isEmpty()) {
        if (!v.startsWith(QLatin1Char('/')) && !v.startsWith(QLatin1Char('\\')))
            v.prepend(QLatin1Char('/'));
        if (v.endsWith(QLatin1Char('/')) || v.endsWith(QLatin1Char('\\')))
            v.chop(1);
    }
    return dataDir() + v;
}

QString AppJson_AppTitle()
{
    return AppJson_StringAt(QStringLiteral("AppTitle"));
}

QString AppJson_AppVersion()
{
    return AppJson_StringAt(QStringLiteral("AppVersion"));
}

QString AppJson_ImagePath(const QString& name, const char* extension)
{
    // The three-string form of arg() substitutes in one pass, so a "%2" inside the folder or the
    // name is not replaced.
    return QStringLiteral("%1/image/%2.%3").arg(AppJson_ResourceDir(), name, QString::fromLatin1(extension));
}

QString AppJson_IconPath(const QString& name)
{
    // The temporary byte array lives until the full return expression ends, so the pointer stays
    // valid during the call.
    return AppJson_ImagePath(name, Icon_FileSuffix().toLatin1().constData());
}

QString AppJson_AppIconPath()
{
    return AppJson_IconPath(QStringLiteral("App"));
}

QStringList Dir_ListBaseNames(const QString& folder, const QString& extension)
{
    return listMatching(folder, extension, false);
}

QStringList Dir_ListFilePaths(const QString& folder, const QString& extension)
{
    return listMatching(folder, extension, true);
}

} // namespace ostrivane
