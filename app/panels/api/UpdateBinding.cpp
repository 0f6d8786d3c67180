/*
 * Calls three exports of the update-check library, looked up by name on each call, and keeps the
 * ini file with the look settings for the updater. Texts cross as fixed wide-character buffers.
 * The two calls that take a parent rewrite the ini first, once the export is known to exist. If
 * the library or an export is missing, callers get 0 or false.
 */
#include "UpdateBinding.h"

#include "core/users/UserPermission.h"
#include "core/utils/AppPaths.h"
#include "core/utils/IniFiles.h"
#include "core/utils/SideLibrary.h"
#include "core/utils/Theme.h"
#include "zurDI/ZurDirMgr.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>

#include <array>

namespace ostrivane {

namespace {

// The texts crossing to the library: 128 wide characters, the last always the terminating zero.
constexpr int kTextChars = 128;
using TextBuffer = std::array<wchar_t, kTextChars>;

using CheckUpdateFn = int32_t (*)(uint32_t, void*, wchar_t*);
using GetLatestVerFn = bool (*)(wchar_t*, int32_t);
using UpdateToVerFn = int32_t (*)(void*, wchar_t*, wchar_t*);

// Guards the test path, which may be set on one thread while another resolves an export.
QMutex s_pathMutex;
QString s_testPath;

TextBuffer bufferOf(const QString& text)
{
    // The buffer starts zeroed because toWCharArray writes no terminator. Cutting the text to 127
    // characters leaves at least the last zero in place, so longer texts are silently shortened.
    TextBuffer buffer {};
    text.left(kTextChars - 1).toWCharArray(buffer.data());
    return buffer;
}

// The export, or null when the library does not load or lacks it. The library is never unloaded:
// a later call finds it loaded.
template <typename Fn> Fn resolveExport(const char* name)
{
    // The cast checks nothing: the function type given by the caller must match the library's real
    // signature.
    return reinterpret_cast<Fn>(ostrivane::Library_Resolve(Update_DllPath(), name, nullptr));
}

} // namespace

QString Update_DllPath()
{
    {
        // The inner block releases the lock before the default path is built.
        QMutexLocker lock(&s_pathMutex);
        if (!s_testPath.isEmpty())
            return s_testPath;
    }
    return QCoreApplication::applicationDirPath() + QStringLiteral("/DllUpdateCheck");
}

void Update_SetDllPathForTests(const QString& path)
{
    QMutexLocker lock(&s_pathMutex);
    s_testPath = path;
}

QString Update_IniPath()
{
    return QDir(ZurDirMgr::configPath().toQString()).filePath(QStringLiteral("updater.ini"));
}

QString Update_LocalVer()
{
    QSettings ini(Update_IniPath(), QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    return ini.value(QStringLiteral("UpdateVer/LocalVer")).toString();
}

QString Update_LanguageCode()
{
    return UserPermission::currentLanguage() == QLatin1String("tr_chs") ? QStringLiteral("zh_CN")
                                                                        : QStringLiteral("en_US");
}

int Update_CheckUpdate(unsigned int mode, void* parent, const QString& language)
{
    const auto check = resolveExport<CheckUpdateFn>("VNRCheckUpdate");
    // Leaves before the ini is written, so a missing library changes nothing on disk.
    if (!check)
        return 0;
    // The library takes a non-const pointer, so it gets this local copy, which lives until the
    // call returns.
    TextBuffer lang = bufferOf(language);
    Update_WriteUpdaterIni();
    return check(mode, parent, lang.data());
}

bool Update_GetLatestVer(QString& version)
{
    const auto getLatest = resolveExport<GetLatestVerFn>("VNRGetLatestVer");
    // The caller's version stays as it was here; once the export is called, it is overwritten even
    // if the result is false.
    if (!getLatest)
        return false;
    TextBuffer buffer {};
    const bool result = getLatest(buffer.data(), kTextChars);
    // A library that filled the whole buffer still gives a terminated text of 127 characters.
    buffer[kTextChars - 1] = 0;
    version = QString::fromWCharArray(buffer.data(), -1);
    return result;
}

int Update_UpdateToVer(void* parent, const QString& first, const QString& second)
{
    const auto updateTo = resolveExport<UpdateToVerFn>("VNRUpdateToVer");
    if (!updateTo)
        return 0;
    TextBuffer a = bufferOf(first);
    TextBuffer b = bufferOf(second);
    // The QSettings object inside is destroyed on return, which writes its changes out, so the
    // file is current before the library runs.
    Update_WriteUpdaterIni();
    return updateTo(parent, a.data(), b.data());
}

void Update_WriteUpdaterIni()
{
    QSettings ini(Update_IniPath(), QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    // Update_LocalVer reads its LocalVer key from this same group. Setting single keys leaves that
    // one alone; clearing the group would lose it.
    ini.beginGroup(QStringLiteral("UpdateVer"));
    ini.setValue(QStringLiteral("Icon"), OEMRes_FilePath(QStringLiteral("app.ico")));
    ini.setValue(QStringLiteral("StyleSheet"), Theme_QssPath(QStringLiteral("updater.qss")));
    ini.setValue(QStringLiteral("FontSize"), Style_CurrentFontSize());
    ini.setValue(QStringLiteral("FontName"),
                 UiCache_GetString(QStringLiteral("UI"), QStringLiteral("FontName"), QStringLiteral("Arial")));
    ini.endGroup();
}

} // namespace ostrivane
