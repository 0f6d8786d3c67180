#include "zurDI/ZurDirMgr.h"

#include "param/DefaultParamMgr.h"
#include "utils/Logger.h"
#include "utils/SafeFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include <atomic>
#include <mutex>

namespace {

struct Folders {
    utils::path program;
    utils::path defaultData;
    utils::path data;
    utils::path config;
    utils::path user;
    utils::path system;
    utils::path log;
    utils::path font;
    utils::path plugin;
    utils::path doc;
    utils::path temp;
};

std::mutex s_mutex;
std::atomic<bool> s_ready {false};
Folders s_folders;

// An override from the environment, made absolute so that a later change of the working folder
// cannot move it. Empty when the variable is not set.
QString overrideFolder(const char* variable)
{
    const QByteArray value = qgetenv(variable);
    if (value.isEmpty())
        return QString();
    return QDir::cleanPath(QDir::current().absoluteFilePath(QFile::decodeName(value)));
}

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
#ifdef Q_OS_LINUX
    // Before the application object exists: the folder of the running executable.
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (!exe.isEmpty())
        return QFileInfo(exe).path();
#endif
    return QDir::currentPath();
}

QString perUserDataFolder()
{
    // Without an application name Qt's per-application folder would be the shared data folder itself.
    if (QCoreApplication::applicationName().isEmpty())
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quorix");
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

bool isEmptyFolder(const QString& folder)
{
    const QDir dir(folder);
    return !dir.exists() || dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// Copies the tree below `from` into `to`. Each file is written anew (atomically, with the user's
// default permissions), so installed read-only defaults become editable settings.
void copyTree(const QString& from, const QString& to, QStringList& failures)
{
    if (!QDir().mkpath(to)) {
        failures << QStringLiteral("cannot create %1").arg(to);
        return;
    }
    const QFileInfoList entries
        = QDir(from).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            copyTree(entry.filePath(), target, failures);
            continue;
        }
        QFile in(entry.filePath());
        QSaveFile out(target);
        if (!in.open(QIODevice::ReadOnly)) {
            failures << QStringLiteral("cannot read %1: %2").arg(entry.filePath(), in.errorString());
            continue;
        }
        const QByteArray bytes = in.readAll();
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            failures << QStringLiteral("cannot write %1: %2").arg(target, out.errorString());
    }
}

const Folders& folders()
{
    if (!s_ready.load(std::memory_order_acquire))
        ZurDirMgr::init();
    return s_folders;
}

} // namespace

void ZurDirMgr::init()
{
    if (s_ready.load(std::memory_order_acquire))
        return;
    QStringList failures;
    QString logFolder;
    utils::path configFolder;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        if (s_ready.load(std::memory_order_relaxed))
            return;

        const QString program = programFolder();
        const QString dataOverride = overrideFolder("QUORIX_DATA_DIR");
        const QString configOverride = overrideFolder("QUORIX_CONFIG_DIR");
        const QString defaultOverride = overrideFolder("QUORIX_DEFAULT_DATA_DIR");

        const QString data = dataOverride.isEmpty() ? perUserDataFolder() : dataOverride;
        const QString defaultData = defaultOverride.isEmpty() ? program + QStringLiteral("/data") : defaultOverride;
        const QString config = configOverride.isEmpty() ? data + QStringLiteral("/config") : configOverride;
        // Documents belong in the user's documents folder, except in a relocated (test or portable) setup.
        const QString doc = dataOverride.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                                         + QStringLiteral("/Quorix")
                                                   : data + QStringLiteral("/documents");

        Folders f;
        f.program = utils::path(program);
        f.defaultData = utils::path(defaultData);
        f.data = utils::path(data);
        f.config = utils::path(config);
        f.user = utils::path(data + QStringLiteral("/user"));
        f.system = utils::path(data + QStringLiteral("/system"));
        f.log = utils::path(data + QStringLiteral("/logs"));
        f.font = utils::path(data + QStringLiteral("/fonts"));
        f.plugin = utils::path(program + QStringLiteral("/plugins"));
        f.doc = utils::path(doc);
        f.temp = utils::path(data + QStringLiteral("/temp"));

        // First start: the installed defaults seed the configuration; a used folder is never touched.
        const QString installedConfig = defaultData + QStringLiteral("/config");
        if (isEmptyFolder(config) && QFileInfo(installedConfig).isDir())
            copyTree(installedConfig, config, failures);

        for (const utils::path* p : {&f.data, &f.config, &f.user, &f.system, &f.log, &f.font, &f.temp, &f.doc}) {
            if (!QDir().mkpath(p->toQString()))
                failures << QStringLiteral("cannot create %1").arg(p->toQString());
        }
        // Settings hold document paths and tokens, logs what was done: the user's alone. The data
        // folder itself closes everything below it; settings and logs are narrowed file by file too,
        // for files made before this rule or copied in.
        if (!QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            failures << QStringLiteral("cannot make %1 private").arg(data);
        for (const utils::path* p : {&f.config, &f.log}) {
            if (!utils::makeTreePrivate(p->toQString()))
                failures << QStringLiteral("cannot make %1 private").arg(p->toQString());
        }

        s_folders = f;
        logFolder = f.log.toQString();
        configFolder = f.config;
        s_ready.store(true, std::memory_order_release);
    }
    // Outside the lock: the log may ask for folders itself.
    Logger::setLogFolder(logFolder.toUtf8().constData());
    DefaultParamMgr::instance()->setStoreFolder(configFolder);
    for (const QString& failure : failures)
        Logger::write(Logger::Error, "ZurDirMgr", "%s", failure.toUtf8().constData());
}

const utils::path& ZurDirMgr::getProgramPath()
{
    return folders().program;
}
const utils::path& ZurDirMgr::getDefaultDataPath()
{
    return folders().defaultData;
}
const utils::path& ZurDirMgr::getDataPath()
{
    return folders().data;
}
const utils::path& ZurDirMgr::configPath()
{
    return folders().config;
}
const utils::path& ZurDirMgr::userPath()
{
    return folders().user;
}
const utils::path& ZurDirMgr::systemPath()
{
    return folders().system;
}
const utils::path& ZurDirMgr::logPath()
{
    return folders().log;
}
const utils::path& ZurDirMgr::fontPath()
{
    return folders().font;
}
const utils::path& ZurDirMgr::pluginPath()
{
    return folders().plugin;
}
const utils::path& ZurDirMgr::docPath()
{
    return folders().doc;
}
const utils::path& ZurDirMgr::tempPath()
{
    return folders().temp;
}

utils::path ZurDirMgr::filePath(const utils::path& folder, const std::string& name)
{
    return folder.join(name);
}

void ZurDirMgr::resetForTests()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    s_ready.store(false, std::memory_order_release);
    s_folders = Folders();
}
