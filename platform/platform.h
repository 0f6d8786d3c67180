#pragma once

// The few operating-system services the program needs, behind one small portable interface.
// Each call keeps the name and the result the program's callers expect; this file declares them,
// platform_<os>.cpp implements them.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// ---- Power ------------------------------------------------------------------------------------

// Keeps the machine from sleeping or idling while it lives (a marking job must not be cut by a
// suspend). On Linux it takes a logind "block" inhibitor on the system bus and holds the returned
// descriptor; without a bus or without logind it does nothing (logged once per process).
class KeepAwake {
public:
    explicit KeepAwake(const QString& reason = QStringLiteral("Quorix is running"));
    ~KeepAwake();
    KeepAwake(const KeepAwake&) = delete;
    KeepAwake& operator=(const KeepAwake&) = delete;

    bool isActive() const { return m_fd >= 0; }
    // Gives the inhibitor back early; the destructor does it otherwise. Harmless when not active.
    void release();

    // Talks to the bus at `address` instead of the system bus; an empty text restores the system bus.
    static void setBusAddressForTests(const QString& address);

private:
    int m_fd = -1;
};
using KeepAwakeGuard = KeepAwake;

// Priority and privileges are not raised on this platform: the program runs unprivileged with the
// normal scheduling class, and power actions go through logind. Always returns false.
bool elevateProcess();

// ---- Processes --------------------------------------------------------------------------------

struct ProcessInfo {
    qint64 pid = 0;
    QString name; // file name of the executable (the kernel's short name when it is unreadable)
    QString exePath; // absolute executable path; empty when we may not read it
    uint uid = 0; // real user id
};

QList<ProcessInfo> listProcesses();

// Other running processes of our user whose executable is the same file as ours (started under
// any name or link); never this process. Nothing is done to them.
QList<qint64> otherInstances();

// ---- File association -------------------------------------------------------------------------

// Makes documents "*.<ext>" open with `exePath`: a desktop entry <progId>.desktop and a MIME
// package <progId>.xml (type application/x-<progId>) in the user's XDG data folder. Each file is
// written (atomically) only when its content changes; the MIME database is refreshed when the
// package changed and update-mime-database is installed. `ext` may carry its leading dot.
// False when an argument is unusable or a file could not be written.
bool registerFileAssociation(const QString& progId, const QString& exePath, const QString& ext,
                             const QString& description);

// ---- Drives -----------------------------------------------------------------------------------

struct Volume {
    QString rootPath; // mount point
    QString device; // e.g. /dev/sdb1
    QString fsType; // e.g. vfat, ext4, tmpfs
    bool ready = false;
    bool removable = false; // the block device reports itself removable
};

// Volumes a file manager offers as drives, in mount order: ready volumes on /dev block devices,
// without the system root and without pseudo and image file systems.
QList<Volume> mountedDrives();

// Root paths (ending in "/") of the ready removable volumes, in mount order.
QStringList removableDrives();

// Whether the block device behind `devicePath` (a partition counts as its disk) is removable,
// read below `sysRoot` (normally /sys).
bool isRemovableBlockDevice(const QString& devicePath, const QString& sysRoot = QStringLiteral("/sys"));

// Replaces the mounted-volume table the two calls above read; an empty function restores it.
void setVolumeSourceForTests(std::function<QList<Volume>()> source);

// ---- Serial ports -----------------------------------------------------------------------------

struct SerialPortEntry {
    QString portName; // e.g. ttyUSB0
    QString description; // e.g. USB-Serial Controller; may be empty
    QString systemLocation; // e.g. /dev/ttyUSB0
};

// Clears both lists, then fills them port by port: `names` the device name (its description, else
// its system location), `ports` the port name. Returns the number of ports.
int serialPortNames(QStringList& names, QStringList& ports);

// Replaces the serial-port list serialPortNames reads; an empty function restores it.
void setSerialPortSourceForTests(std::function<QList<SerialPortEntry>()> source);

// ---- Cameras ----------------------------------------------------------------------------------

// Whether a camera may be attached: here a video device node (/dev/video*), where Qt Multimedia
// looks for cameras, or a camera source named by hand (QT_GSTREAMER_CAMERABIN_VIDEOSRC). Without
// one the camera libraries need not be loaded to learn that there is no camera.
bool videoCaptureDevicesPresent();

// Replaces the answer of videoCaptureDevicesPresent; an empty function restores it.
void setVideoCaptureSourceForTests(std::function<bool()> present);

// ---- Shell ------------------------------------------------------------------------------------

// Hands a file path or a URL to the desktop's default handler. A text without a URL scheme is a
// local path. False when nothing could be started.
bool openWithShell(const QString& pathOrUrl);

// Shows the file in the desktop's file manager, selected: org.freedesktop.FileManager1.ShowItems on
// the session bus; when no file manager answers there, the file's folder is opened with the
// default handler. False when neither worked.
bool showInFileManager(const QString& filePath);
// Asks the bus at `address` instead of the session bus; an empty text restores the session bus.
void setFileManagerBusForTests(const QString& address);

// Moves the file into the user's trash (the freedesktop trash of its volume). False when that
// could not be done; the file is then where it was. (Qt's own call, when no trash folder can be
// made, "trashes" into the working directory: such a move is undone and counts as failed.)
bool moveToTrash(const QString& filePath);

// Starts `program` detached with `args` passed as they are (no shell ever parses them).
bool runDetached(const QString& program, const QStringList& args);

// Creates `path` (with its parents) when missing and makes sure it is a real folder (no link) owned
// by us with mode 0700; a folder of ours with a looser mode is narrowed. False when it is not ours or
// cannot be made private.
bool makePrivateDir(const QString& path);

// The private folder for the single-instance lock and sockets of a data folder: <dataFolder>/run,
// made by makePrivateDir. It lives beside the data it guards, so every start on one data folder
// finds the same lock whatever its session's runtime or cache folder says. Empty when no such
// folder can be had.
QString runtimeDir(const QString& dataFolder);

} // namespace platform
