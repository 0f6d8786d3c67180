/*
 * Copies a fixed list of files between this computer and a backup folder, and looks for such a
 * folder on removable drives. backupFileList feeds both the search and the copy, so an entry added
 * there takes part in both. findParamBackupFolder settles which folder to use, and copyParamBackup
 * can then work on it. An optional file that is absent or fails is logged and passed over; a
 * required one makes the search reject the folder or the copy stop.
 */
#include "ParamBackup.h"

#include "zurDI/ZurDirMgr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStorageInfo>

Q_LOGGING_CATEGORY(lcBackup, "quorix.backup")

namespace {

// State shared by setRemovableDrivesForTests and removableDrives without a lock, so both belong on
// one thread.
std::function<QStringList()>& drivesOverride()
{
    static std::function<QStringList()> f;
    return f;
}

// The disk of a partition device: "sdb1" -> "sdb", "mmcblk0p1" -> "mmcblk0", "nvme0n1p2" -> "nvme0n1".
QString diskOf(const QString& device)
{
    const QString name = QFileInfo(device).fileName();
    // The digit before the p is required: "sdp1" has none, fails here and becomes "sdp" through
    // the second pattern. A name that fits neither, such as "sdb", is returned whole.
    static const QRegularExpression numberedDisk(QStringLiteral("^(.*\\d)p\\d+$"));
    static const QRegularExpression lettered(QStringLiteral("^([a-z]+)\\d+$"));
    QRegularExpressionMatch m = numberedDisk.match(name);
    if (!m.hasMatch())
        m = lettered.match(name);
    return m.hasMatch() ? m.captured(1) : name;
}

bool sysRemovable(const QString& disk)
{
    QFile f(QStringLiteral("/sys/block/") + disk + QStringLiteral("/removable"));
    // sysfs ends the value with a newline, hence the trim. A disk without this file counts as not
    // removable.
    return f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == "1";
}

} // namespace

QVector<BackupFile> backupFileList()
{
    // The required files stand last, so copyParamBackup has already tried the optional ones when a
    // required one fails.
    static const struct {
        const char* path;
        bool required;
    } kFiles[] = {
        {"ccd/calib1/calib.calib", false}, {"ccd/calib1/ccd.cfg", false}, {"ccd/calib2/calib.calib", false},
        {"ccd/calib2/ccd.cfg", false},     {"lcsparam.cor", false},       {"lcsparam_b.cor", false},
        {"lcsparam_red.cor", false},       {"lcsparam_red_b.cor", false}, {"config/lcsparam.cfg", true},
        {"config/lcsparam_red.cfg", true}, {"config/uiparam.cfg", true},
    };
    QVector<BackupFile> list;
    for (const auto& f : kFiles) {
        const QString path = QString::fromLatin1(f.path);
        list.append({path, f.required, path.startsWith(QLatin1String("ccd/"))});
    }
    return list;
}

QString localBackupPath(const BackupFile& file)
{
    static const QString config = QStringLiteral("config/");
    // "config/uiparam.cfg" loses its first 7 characters and becomes "uiparam.cfg" below the
    // configuration folder; "ccd/calib1/ccd.cfg" keeps its whole path below the data folder.
    if (file.path.startsWith(config))
        return ZurDirMgr::configPath().toQString() + QLatin1Char('/') + file.path.mid(config.size());
    return ZurDirMgr::getDataPath().toQString() + QLatin1Char('/') + file.path;
}

QStringList removableDrivesOf(const QVector<MountedVolume>& volumes,
                              const std::function<bool(const QString&)>& removable)
{
    QStringList roots;
    for (const MountedVolume& v : volumes) {
        // The /dev/ test comes first, so a volume such as a tmpfs does not reach the lookup by
        // disk name.
        if (!v.device.startsWith(QLatin1String("/dev/")) || !removable(diskOf(v.device)))
            continue;
        // absolutePath drops a trailing slash except on the root itself, so "/media/a" and
        // "/media/a/" both end as "/media/a/", and "/" is not doubled.
        QString root = QDir(v.root).absolutePath();
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        roots << root;
    }
    return roots;
}

void setRemovableDrivesForTests(std::function<QStringList()> drives)
{
    drivesOverride() = std::move(drives);
}

QStringList removableDrives()
{
    QStringList roots;
    if (drivesOverride()) {
        // Test roots skip the removable test. They need their final "/" because
        // findParamBackupFolder appends "KEV/" directly.
        roots = drivesOverride()();
    } else {
        // QStorageInfo lists the volumes in the order of /proc/self/mountinfo, the mount order.
        QVector<MountedVolume> volumes;
        for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
            if (s.isValid() && s.isReady())
                volumes.append({s.rootPath(), QString::fromLocal8Bit(s.device())});
        roots = removableDrivesOf(volumes, sysRemovable);
    }
    for (const QString& root : roots)
        qCDebug(lcBackup) << "U盘盘符:" << root;
    return roots;
}

bool findParamBackupFolder(QString& folder, QString& missing)
{
    QStringList candidates;
    if (!folder.isEmpty()) {
        candidates << folder + QLatin1Char('/');
    } else {
        for (const QString& root : removableDrives())
            candidates << root + QStringLiteral("KEV/");
    }
    const QVector<BackupFile> files = backupFileList();
    for (const QString& candidate : candidates) {
        bool complete = true;
        for (const BackupFile& f : files) {
            const QString path = candidate + f.path;
            if (QFileInfo::exists(path)) {
                qCDebug(lcBackup) << "文件存在: " << path;
                continue;
            }
            // Optional files set missing too, so it can be filled even when the result is true.
            // The loop goes on after a missing required file, so each absent path is logged and
            // the last one is kept.
            missing = path;
            qCDebug(lcBackup, "文件不存在: %s", qUtf8Printable(path));
            if (f.required)
                complete = false;
        }
        if (complete) {
            folder = candidate;
            return true;
        }
    }
    // folder is unchanged here. Without a candidate, as when no drive is found, missing is
    // unchanged as well.
    return false;
}

bool copyParamBackup(int mode, const QString& folder, QString& error)
{
    for (const BackupFile& f : backupFileList()) {
        const QString local = localBackupPath(f);
        // A folder from findParamBackupFolder already ends in "/", so the joined path has a double
        // slash, which cleanPath reduces to one.
        const QString backup = QDir::cleanPath(folder + QLatin1Char('/') + f.path);
        const QString from = mode == 0 ? backup : local;
        const QString to = mode == 0 ? local : backup;
        if (copyFileReplace(from, to)) {
            qCDebug(lcBackup, "文件复制成功！ %s", qUtf8Printable(to));
            continue;
        }
        qCDebug(lcBackup, "文件复制失败！%s %s", qUtf8Printable(from), qUtf8Printable(to));
        // A failed optional file does not reach the caller. Files copied before a failed required
        // one stay where they were put.
        if (f.required) {
            error = QStringLiteral("%1 error").arg(from);
            return false;
        }
    }
    return true;
}

bool copyFileReplace(const QString& source, const QString& destination)
{
    const QString folder = QFileInfo(destination).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        qCDebug(lcBackup) << "无法创建目录:" << folder;
        return false;
    }
    qCDebug(lcBackup) << "目录创建成功:" << folder;
    // Opened before the temporary file is created, so a missing source changes nothing beyond the
    // folder made above.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        qCDebug(lcBackup) << "文件复制失败:" << in.errorString();
        return false;
    }
    // A read-only destination is not replaced (as a protected file that cannot be removed), also
    // for a user whom the system would let write it.
    const QFileInfo target(destination);
    const auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (target.exists() && (!target.isWritable() || !(target.permissions() & writeBits))) {
        qCWarning(lcBackup) << "Failed to remove existing destination file:" << destination;
        return false;
    }
    // The copy goes to a temporary file in the destination folder and is renamed over the old file
    // only when complete, so a failed copy keeps the old one.
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly)) {
        qCDebug(lcBackup) << "文件复制失败:" << out.errorString();
        return false;
    }
    char buffer[64 * 1024];
    // A 150000-byte file is read as 65536, 65536 and 18928 bytes; the next read gives 0 and ends
    // the loop. A short write counts as a failure.
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0 || (n > 0 && out.write(buffer, n) != n)) {
            qCDebug(lcBackup) << "文件复制失败:" << (n < 0 ? in.errorString() : out.errorString());
            // After cancelWriting, commit discards the temporary file instead of renaming it.
            out.cancelWriting();
            out.commit();
            return false;
        }
        if (n == 0)
            break;
    }
    if (!out.commit()) {
        qCDebug(lcBackup) << "文件复制失败:" << out.errorString();
        return false;
    }
    qCDebug(lcBackup) << "文件复制成功" << destination;
    return true;
}
