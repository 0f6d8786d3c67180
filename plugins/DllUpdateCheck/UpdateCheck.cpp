/*
 * Compares the installed version with the latest known one, both read from updater.ini in the
 * program's configuration folder, and exports the result through a C interface. Each call that
 * needs versions reads the file anew, so no state is kept between calls and edits take effect at
 * once. Nothing here uses the network: the check can show a message with a download page, and the
 * update entry point just returns a fixed code.
 */
#include "UpdateCheckApi.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QVersionNumber>
#include <QWidget>

#include <algorithm>

namespace {

// The program's configuration folder, found by the program's own rule (the library links none of
// its code): $QUORIX_CONFIG_DIR, else the data folder's "config".
QString configFolder()
{
    // Relative values of both variables are resolved against the current folder, so the result
    // depends on where the host program was started.
    const QString config = qEnvironmentVariable("QUORIX_CONFIG_DIR");
    if (!config.isEmpty())
        return QDir::cleanPath(QDir::current().absoluteFilePath(config));
    QString data = qEnvironmentVariable("QUORIX_DATA_DIR");
    if (!data.isEmpty())
        data = QDir::cleanPath(QDir::current().absoluteFilePath(data));
    else if (QCoreApplication::applicationName().isEmpty())
        data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quorix");
    else
        data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return data + QStringLiteral("/config");
}

// What updater.ini says, read once a call. "LatestVer" is written by the installer or by hand;
// without it the installed version is the latest known.
struct UpdaterIni {
    QString installed, latest, downloadPage;
};

// A missing file or key reads as an empty string, not as an error.
UpdaterIni readUpdaterIni()
{
    QSettings ini(configFolder() + QStringLiteral("/updater.ini"), QSettings::IniFormat);
    // Has to come before the first value is read, or non-ASCII text would be decoded with the
    // default codec.
    ini.setIniCodec("UTF-8");
    const auto value = [&ini](const char* key) {
        return ini.value(QStringLiteral("UpdateVer/") + QLatin1String(key)).toString().trimmed();
    };
    UpdaterIni r;
    r.installed = value("LocalVer");
    r.latest = value("LatestVer");
    if (r.latest.isEmpty())
        r.latest = r.installed;
    r.downloadPage = value("DownloadPage");
    return r;
}

// Takes the run of digits and dots at the end of the text, so "V2.1.10" gives 2.1.10. Text that
// ends otherwise, like "2.1-beta", gives a null version.
QVersionNumber numberOf(const QString& text)
{
    int start = text.size();
    while (start > 0 && (text.at(start - 1).isDigit() || text.at(start - 1) == QLatin1Char('.')))
        --start;
    return QVersionNumber::fromString(text.mid(start));
}

// Stops at the terminating zero or after kUpdateTextChars - 1 characters, so a buffer without a
// terminator is not read past that size. Null gives an empty string.
QString textOf(const wchar_t* buffer)
{
    if (!buffer)
        return QString();
    int n = 0;
    while (n < kUpdateTextChars - 1 && buffer[n] != 0)
        ++n;
    return QString::fromWCharArray(buffer, n);
}

} // namespace

// Returns 1 if a newer version is known, else 0, whatever the mode. Mode 16 also shows a message,
// provided a QApplication exists; parent must then be null or a QWidget pointer passed as void*.
extern "C" UPDATECHECK_EXPORT int32_t VNRCheckUpdate(uint32_t mode, void* parent, wchar_t* lang)
{
    const UpdaterIni ini = readUpdaterIni();
    const QString& latest = ini.latest;
    const QString& installed = ini.installed;
    // Compared by number, not as text: 2.1.10 is newer than 2.1.9. Without "LatestVer" both sides
    // are equal and the answer is no.
    const bool newer = !latest.isEmpty() && QVersionNumber::compare(numberOf(latest), numberOf(installed)) > 0;
    if (mode == 16 && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        const bool chinese = textOf(lang) == QLatin1String("zh_CN");
        QString text;
        if (!newer)
            text = chinese ? QStringLiteral("当前已是最新版本 %1。").arg(installed)
                           : QStringLiteral("Version %1 is the latest version.").arg(installed);
        else
            text = chinese ? QStringLiteral("新版本 %1 可用。").arg(latest)
                           : QStringLiteral("Version %1 is available.").arg(latest);
        const QString& page = ini.downloadPage;
        if (newer && !page.isEmpty())
            text += (chinese ? QStringLiteral("\n下载页面：%1") : QStringLiteral("\nDownload page: %1")).arg(page);
        // Shown without blocking the caller: the library never downloads or installs anything itself.
        auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("DllUpdateCheck"), text, QMessageBox::Ok,
                                    static_cast<QWidget*>(parent));
        box->setObjectName(QStringLiteral("updateCheckMessage"));
        // open() returns at once and nobody keeps the pointer, so the box has to delete itself.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
    return newer ? 1 : 0;
}

// cap counts characters including the terminating zero. With cap 6, "2.1.10" is stored as "2.1.1".
// Returns false, with the buffer zeroed if it was usable, when no version is known.
extern "C" UPDATECHECK_EXPORT bool VNRGetLatestVer(wchar_t* buf, int32_t cap)
{
    if (!buf || cap <= 0)
        return false;
    // toWCharArray() writes no terminator; the zeros filled in here provide it.
    std::fill(buf, buf + cap, wchar_t(0));
    const QString latest = readUpdaterIni().latest.left(cap - 1);
    latest.toWCharArray(buf);
    return !latest.isEmpty();
}

extern "C" UPDATECHECK_EXPORT int32_t VNRUpdateToVer(void*, wchar_t*, wchar_t*)
{
    return -1;
}
