#include "utils/SafeFile.h"

#include "utils/Logger.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace utils {

QString keepFileAside(const QString& file, const char* category)
{
    const QString base
        = file + QStringLiteral(".bad-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    QString target = base;
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(file, target)) {
        Logger::write(Logger::Error, category, "could not keep the unusable file %s aside", qPrintable(file));
        return QString();
    }
    Logger::write(Logger::Warning, category, "unusable file kept as %s", qPrintable(target));
    return target;
}

bool openRegularFile(QFile& file)
{
    // Opened without waiting (a FIFO's open would wait for a writer), then asked what it is: the
    // name cannot be changed to something else between the question and the open.
    const QByteArray name = QFile::encodeName(file.fileName());
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info { };
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool openPrivateSave(QSaveFile& file)
{
    const bool existed = QFileInfo::exists(file.fileName());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set on the temporary file, so the content is never readable by others, not even briefly.
    if (!existed && !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    return true;
}

bool makeTreePrivate(const QString& folder)
{
    const QFile::Permissions dirMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions fileMode = QFile::ReadOwner | QFile::WriteOwner;
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, dirMode))
        return false;
    bool ok = true;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (entry.isSymLink())
            continue; // a link's mode is its target's: nothing of ours to narrow
        const QFile::Permissions mode = entry.isDir() ? dirMode : fileMode;
        // Only narrowed: an owner-only file stays as it is (a read-only one stays read-only).
        const QFile::Permissions narrowed = entry.permissions() & mode;
        if (narrowed != entry.permissions() && !QFile::setPermissions(entry.filePath(), narrowed))
            ok = false;
    }
    return ok;
}

} // namespace utils
