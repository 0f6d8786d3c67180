#pragma once

// The parameter backup: eleven files the program reads copied to a folder that mirrors the data
// folder ("KEV/" on a removable drive, or any folder) and restored from it. The configuration files
// sit below "config/" in the backup and in the configuration folder on this computer, wherever
// that is. Everything runs on the caller's thread.

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

struct BackupFile {
    QString path; // relative to the backup folder
    bool required = false; // a backup without it is not complete
    bool cameraCalibration = false; // below "ccd/"
};

// The eleven files, in copy order.
QVector<BackupFile> backupFileList();
// Where the program reads a list file: "config/<name>" in the configuration folder, the others in
// the data folder.
QString localBackupPath(const BackupFile& file);

// A mounted volume as the drive list sees it.
struct MountedVolume {
    QString root; // mount point
    QString device; // the block device, such as /dev/sdb1
};

// The root paths (ending in "/") of the mounted volumes whose disk is removable
// (/sys/block/<disk>/removable is 1), in mount order.
QStringList removableDrives();
// Decides for removableDrives() from a volume list (mount order) and a removable test by disk name.
QStringList removableDrivesOf(const QVector<MountedVolume>& volumes,
                              const std::function<bool(const QString&)>& removable);
// Tests put their own drive roots in place of the system's; an empty function restores them.
void setRemovableDrivesForTests(std::function<QStringList()> drives);

// The first complete backup: `folder` + "/" when it is not empty, else "KEV/" on each removable
// drive. True with `folder` set to it; false with `missing` the last missing path.
bool findParamBackupFolder(QString& folder, QString& missing);
// Copies every list file between its place on this computer (localBackupPath) and `folder` + "/" +
// path: mode 0 restores from the folder, 1 backs up into it. A failed required file stops with
// `error` "<source path> error".
bool copyParamBackup(int mode, const QString& folder, QString& error);
// Copies through a temporary file beside the destination, renamed over it at the end: a failed
// copy leaves the destination as it was.
bool copyFileReplace(const QString& source, const QString& destination);
