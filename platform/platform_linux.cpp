/*
 * Implements the Linux side of the platform layer on top of D-Bus, /proc, sysfs, the user's data
 * folder and Qt's desktop services. Helpers in the unnamed namespaces read or write one thing, and
 * the public functions filter and combine their results, reporting failure as false or an empty
 * value. The bus addresses and the volume, serial port and camera sources can be replaced; a
 * replacement is copied under its mutex and used after the lock is released, so slow calls never
 * run with a lock held. Apart from these, the shared state is a log-once flag and two counters for
 * connection names.
 */
#include "platform.h"

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QSaveFile>
#include <QSerialPortInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>
#include <QXmlStreamWriter>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {
Q_LOGGING_CATEGORY(lcPlatform, "quorix.platform")
} // namespace

namespace platform {

namespace {

// A file that cannot be opened and an empty file both give an empty array, so callers treat the
// two alike. readAll goes on to the end of the file, which matters because files under /proc
// report a size of 0.
QByteArray readSmallFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

} // namespace

// ---- Power ------------------------------------------------------------------------------------

namespace {

QMutex s_busMutex;
// Guarded by s_busMutex. Empty selects the system bus, anything else is the address of a private
// connection.
QString s_busAddress;
// Numbers the private connections: Qt returns the existing connection when a name is used twice,
// so two objects must not share one.
std::atomic<int> s_busConnectionCounter {0};
std::atomic<bool> s_keepAwakeFailureLogged {false};

// exchange() sets the flag and returns its old value in one step, so even with several threads
// failing at once a single caller sees false and logs.
void logKeepAwakeUnavailableOnce(const QString& why)
{
    if (!s_keepAwakeFailureLogged.exchange(true))
        qCInfo(lcPlatform, "Keep-awake is not available, the system may sleep: %s", qPrintable(why));
}

} // namespace

void KeepAwake::setBusAddressForTests(const QString& address)
{
    QMutexLocker lock(&s_busMutex);
    s_busAddress = address;
}

// Asks logind for an inhibitor and keeps its descriptor in m_fd. Failure is logged, not thrown or
// returned: the object then simply holds nothing. The bus call blocks the calling thread, for 5
// seconds at worst.
KeepAwake::KeepAwake(const QString& reason)
{
    QString address;
    {
        QMutexLocker lock(&s_busMutex);
        address = s_busAddress;
    }
    QString privateName;
    if (!address.isEmpty())
        privateName = QStringLiteral("quorix-keepawake-%1").arg(s_busConnectionCounter.fetch_add(1));
    {
        // The inner block ends the life of the connection handle and the reply before
        // disconnectFromBus() below; Qt keeps a connection open while handles to it exist.
        QDBusConnection bus
            = address.isEmpty() ? QDBusConnection::systemBus() : QDBusConnection::connectToBus(address, privateName);
        if (!bus.isConnected()) {
            logKeepAwakeUnavailableOnce(QStringLiteral("no system bus"));
        } else {
            QDBusMessage call = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
            // Inhibit takes what, who, why and mode. "sleep:idle" covers both suspend and the idle
            // action, and "block" holds them off until the descriptor is closed, where "delay"
            // would only postpone sleep briefly.
            call << QStringLiteral("sleep:idle") << QStringLiteral("Quorix") << reason << QStringLiteral("block");
            // logind answers at once; a hung bus must not hold up the start for long.
            const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
            // An error reply carries a message of its own. A normal reply with the wrong number of
            // arguments has none and is logged as "unexpected reply".
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
                logKeepAwakeUnavailableOnce(reply.errorMessage().isEmpty() ? QStringLiteral("unexpected reply")
                                                                           : reply.errorMessage());
            } else {
                // QDBusUnixFileDescriptor closes its descriptor when destroyed, so a duplicate
                // must be made to outlive this block. Close-on-exec keeps programs started later
                // from inheriting the duplicate and holding the inhibitor after release().
                const auto fd = qdbus_cast<QDBusUnixFileDescriptor>(reply.arguments().constFirst());
                // The inhibitor lasts as long as some copy of this descriptor is open; ours is the
                // only one left once the reply is gone.
                if (fd.isValid())
                    m_fd = ::fcntl(fd.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
                if (m_fd < 0)
                    logKeepAwakeUnavailableOnce(QStringLiteral("no inhibitor descriptor in the reply"));
            }
        }
    }
    // Only a private connection is closed. The system bus connection is shared by the whole
    // process, and the inhibitor depends on the descriptor, not on the connection that asked for
    // it.
    if (!privateName.isEmpty())
        QDBusConnection::disconnectFromBus(privateName);
}

KeepAwake::~KeepAwake()
{
    release();
}

// Can be called repeatedly, and the destructor calls it as well.
void KeepAwake::release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        // Without this reset a second call would close the same number again, which by then may
        // belong to an unrelated file.
        m_fd = -1;
    }
}

bool elevateProcess()
{
    // Real-time scheduling would let a GUI starve the machine, and shutting down is logind's to
    // allow: nothing to raise here.
    return false;
}

// ---- Processes --------------------------------------------------------------------------------

namespace {

QString procPath(qint64 pid, const char* entry)
{
    return QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(entry));
}

// Takes the real user id from the "Uid:" line of the status file. Returns false if the process has
// ended, the line is missing or the number does not parse; *uid is meaningful only on true.
bool realUid(qint64 pid, uint* uid)
{
    const QByteArray status = readSmallFile(procPath(pid, "status"));
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith("Uid:")) {
            bool ok = false;
            // The line holds real, effective, saved and file system ids separated by tabs.
            // "Uid:\t1000\t0\t0\t0" becomes "1000 0 0 0" after mid(4) and simplified(), and field
            // 0 gives 1000.
            const QList<QByteArray> fields = line.mid(4).simplified().split(' ');
            *uid = fields.value(0).toUInt(&ok);
            return ok;
        }
    }
    return false;
}

// Returns an empty string when the link cannot be read, as for kernel threads or processes this
// user may not inspect.
QString exeLinkTarget(qint64 pid)
{
    const QByteArray link = procPath(pid, "exe").toLocal8Bit();
    QByteArray buf(4096, Qt::Uninitialized);
    const ssize_t n = ::readlink(link.constData(), buf.data(), size_t(buf.size()));
    // readlink adds no terminating zero and cuts a long target silently. A result that fills the
    // whole buffer may therefore be incomplete and is dropped.
    if (n <= 0 || n >= buf.size())
        return QString();
    buf.truncate(int(n));
    static const QByteArray deleted(" (deleted)");
    // The kernel appends this mark once the running file has been unlinked, for instance replaced
    // by an update: "/opt/q/app (deleted)" is returned as "/opt/q/app".
    if (buf.endsWith(deleted))
        buf.chop(deleted.size());
    return QFile::decodeName(buf);
}

// Inode numbers are unique only within one file system, so the device has to match too.
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

// Takes a snapshot of /proc. Processes may end while the loop runs, so a pid in the result need
// not exist any more when the caller uses it.
QList<ProcessInfo> listProcesses()
{
    QList<ProcessInfo> result;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        // /proc also holds folders such as "sys" and "bus"; only names that are positive numbers
        // are processes.
        if (!isPid || pid <= 0)
            continue;
        ProcessInfo info;
        info.pid = pid;
        if (!realUid(pid, &info.uid))
            continue; // gone meanwhile
        info.exePath = exeLinkTarget(pid);
        // The link gives the full file name. The fallback, comm, is cut by the kernel to 15
        // characters and ends with a newline, hence trimmed().
        if (!info.exePath.isEmpty())
            info.name = QFileInfo(info.exePath).fileName();
        else
            info.name = QString::fromLocal8Bit(readSmallFile(procPath(pid, "comm"))).trimmed();
        result.append(info);
    }
    return result;
}

// Lists the user's other processes that run the same executable file, compared by device and inode
// instead of by name. A second copy of the program elsewhere on disk is a different file and is
// not listed.
QList<qint64> otherInstances()
{
    struct stat self { };
    // stat follows the link to the file itself. Without it there is nothing to compare with, so
    // the result is empty.
    if (::stat("/proc/self/exe", &self) != 0)
        return {};
    const qint64 me = ::getpid();
    const uint myUid = ::getuid();
    QList<qint64> found;
    for (const ProcessInfo& p : listProcesses()) {
        // The uid check also spares a stat on processes of other users, whose exe link is normally
        // not accessible.
        if (p.pid == me || p.uid != myUid)
            continue;
        // Our very executable file, whatever name or link it was started under.
        struct stat exe { };
        if (::stat(procPath(p.pid, "exe").toLocal8Bit().constData(), &exe) == 0 && sameFile(exe, self))
            found.append(p.pid);
    }
    return found;
}

// ---- File association -------------------------------------------------------------------------

namespace {

// Unchanged is kept apart from Written so that registerFileAssociation() rebuilds the MIME
// database only after a real change.
enum class WriteResult { Unchanged, Written, Failed };

// Leaves a file with the right content untouched, otherwise creates the folder and replaces the
// file. A missing or unreadable file counts as changed.
WriteResult writeIfChanged(const QString& path, const QByteArray& content)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return WriteResult::Unchanged;
    existing.close();
    if (!QDir().mkpath(QFileInfo(path).path()))
        return WriteResult::Failed;
    // QSaveFile writes to a temporary file and renames it over the target in commit(). If a step
    // of the chain below fails, commit() has not succeeded and the old file stays whole.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit()) {
        qCWarning(lcPlatform, "Could not write %s: %s", qPrintable(path), qPrintable(out.errorString()));
        return WriteResult::Failed;
    }
    return WriteResult::Written;
}

// True for 0x00 to 0x1f and 0x7f. An empty string gives false, so callers test for emptiness
// separately.
bool hasControlCharacters(const QString& s)
{
    for (const QChar c : s) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// Accepts ASCII letters, digits, "-", "_" and "." only. With no slash possible, the token cannot
// lead into another folder when it becomes part of a path.
bool isPlainToken(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s) {
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                        || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-')
                        || c == QLatin1Char('_') || c == QLatin1Char('.');
        if (!ok)
            return false;
    }
    // These two consist of allowed characters but name folders.
    return s != QLatin1String(".") && s != QLatin1String("..");
}

// A value of the desktop-entry string type: backslash and line breaks escaped.
QString desktopString(QString s)
{
    // The backslash goes first. Done last, it would double the backslashes the other steps insert,
    // and a line break would end up as two backslashes and an "n" instead of one.
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    s.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    s.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return s;
}

// One Exec argument in double quotes, with the characters the Exec rules reserve escaped and "%"
// doubled so that it is never read as a field code.
QString execArgument(const QString& arg)
{
    QString quoted(QLatin1Char('"'));
    for (const QChar c : arg) {
        // The path /opt/a$b 5% becomes "/opt/a\$b 5%%", with the quotes as part of the result.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
    }
    quoted += QLatin1Char('"');
    return quoted;
}

// Builds the shared-mime-info package that ties "*.<ext>" to the MIME type. ext comes without its
// dot; the writer escapes reserved XML characters in the description.
QByteArray mimePackage(const QString& mimeType, const QString& ext, const QString& description)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    w.writeStartElement(QStringLiteral("mime-info"));
    w.writeStartElement(QStringLiteral("mime-type"));
    w.writeAttribute(QStringLiteral("type"), mimeType);
    w.writeTextElement(QStringLiteral("comment"), description);
    w.writeEmptyElement(QStringLiteral("glob"));
    w.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*.") + ext);
    // Closes "mime-type"; the next call closes "mime-info". The glob was written as an empty
    // element and needs no end call.
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

} // namespace

// Writes a desktop entry and a MIME package into the user's own data folder, so no special rights
// are needed. Repeated calls with the same arguments change nothing on disk. True means both files
// are in place, not that the MIME database has been rebuilt.
bool registerFileAssociation(const QString& progId, const QString& exePath, const QString& ext,
                             const QString& description)
{
    // Both ".abc" and "abc" give "abc". Only one dot is removed, so "..abc" and "tar.gz" still
    // contain one and are refused below.
    const QString suffix = ext.startsWith(QLatin1Char('.')) ? ext.mid(1) : ext;
    // progId names files and the suffix goes into a glob: both must stay plain names.
    if (!isPlainToken(progId) || !isPlainToken(suffix) || suffix.contains(QLatin1Char('.')) || exePath.isEmpty()
        || hasControlCharacters(exePath)) {
        qCWarning(lcPlatform, "File association refused: unusable program id, extension or program path");
        return false;
    }
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty())
        return false;
    // Only the MIME type is lower-cased: progId "Foo.Doc" gives "application/x-foo.doc", but the
    // files are named Foo.Doc.desktop and Foo.Doc.xml.
    const QString mimeType = QStringLiteral("application/x-") + progId.toLower();

    // The four values go into one arg() call, which replaces them in a single pass; with chained
    // calls a "%1" inside a path would be taken for a placeholder. "%f" is no placeholder for
    // arg() and stays for the launcher to fill in. The program path is escaped twice, first as an
    // Exec argument and then as a string value, so "\$" is stored as "\\$".
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Comment=%2\n"
                                         "Exec=%3 %f\n"
                                         "MimeType=%4;\n"
                                         "NoDisplay=true\n"
                                         "Terminal=false\n")
                              .arg(desktopString(QFileInfo(exePath).completeBaseName()), desktopString(description),
                                   desktopString(execArgument(exePath)), mimeType);

    const QString mimeDir = dataHome + QStringLiteral("/mime");
    // Both files are attempted even if the first one fails; the results are joined at the end.
    const WriteResult desktop = writeIfChanged(
        dataHome + QStringLiteral("/applications/") + progId + QStringLiteral(".desktop"), entry.toUtf8());
    const WriteResult package = writeIfChanged(mimeDir + QStringLiteral("/packages/") + progId + QStringLiteral(".xml"),
                                               mimePackage(mimeType, suffix, description));

    // The tool reads the packages folder, so a change to the desktop entry alone does not start
    // it. If the tool is not installed, the files stay and the call still succeeds.
    if (package == WriteResult::Written) {
        // Detached: rebuilding the MIME cache takes a moment and its result changes nothing here.
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        if (!tool.isEmpty())
            QProcess::startDetached(tool, {mimeDir});
    }
    return desktop != WriteResult::Failed && package != WriteResult::Failed;
}

// ---- Drives -----------------------------------------------------------------------------------

namespace {

// Guards both source functions below. They are copied under the lock and called outside it, so a
// source may itself set a new one without a deadlock.
QMutex s_sourceMutex;
std::function<QList<Volume>()> s_volumeSource;
std::function<QList<SerialPortEntry>()> s_serialSource;

// Reports every mount Qt lists, unfiltered; mountedDrives() does the choosing.
QList<Volume> systemVolumes()
{
    QList<Volume> volumes;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        Volume v;
        v.rootPath = s.rootPath();
        v.device = QFile::decodeName(s.device());
        v.fsType = QString::fromLatin1(s.fileSystemType());
        v.ready = s.isValid() && s.isReady();
        v.removable = isRemovableBlockDevice(v.device);
        volumes.append(v);
    }
    return volumes;
}

QList<Volume> volumeTable()
{
    std::function<QList<Volume>()> source;
    {
        QMutexLocker lock(&s_sourceMutex);
        source = s_volumeSource;
    }
    return source ? source() : systemVolumes();
}

// The "/dev/" test in mountedDrives() does not catch a squashfs image, because it is mounted from
// a loop device such as /dev/loop3. The names must match exactly.
bool isPseudoOrImageFs(const QString& fsType)
{
    static const QStringList types = {
        QStringLiteral("tmpfs"), QStringLiteral("devtmpfs"), QStringLiteral("ramfs"),    QStringLiteral("proc"),
        QStringLiteral("sysfs"), QStringLiteral("overlay"),  QStringLiteral("squashfs"),
    };
    return types.contains(fsType);
}

} // namespace

// Answers from sysfs, without opening the device. With /dev/sdb1, the class link leads to a folder
// like .../block/sdb/sdb1; that one has a "partition" file, so its parent .../block/sdb is asked
// for "removable".
bool isRemovableBlockDevice(const QString& devicePath, const QString& sysRoot)
{
    // Links such as /dev/disk/by-label/STICK lead to the kernel's name of the device.
    QString device = QFileInfo(devicePath).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist; the cleaned path then still
    // allows a lookup by name under sysRoot.
    if (device.isEmpty())
        device = QDir::cleanPath(devicePath);
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    const QString name = device.mid(5);
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return false;
    // The entry in class/block is a link. It must be resolved first, since only in the real device
    // tree is the parent folder of a partition its disk.
    QString node = QFileInfo(sysRoot + QStringLiteral("/class/block/") + name).canonicalFilePath();
    if (node.isEmpty())
        return false;
    // Only whole disks report "removable"; a partition asks its disk.
    if (QFileInfo::exists(node + QStringLiteral("/partition")))
        node = QFileInfo(node).path();
    // A missing or unreadable file yields an empty array and so counts as not removable.
    return readSmallFile(node + QStringLiteral("/removable")).trimmed() == "1";
}

void setVolumeSourceForTests(std::function<QList<Volume>()> source)
{
    QMutexLocker lock(&s_sourceMutex);
    s_volumeSource = std::move(source);
}

// Keeps ready volumes that are backed by a device node, fixed disks included. Network shares such
// as "host:/export" drop out because their device does not start with "/dev/".
QList<Volume> mountedDrives()
{
    QList<Volume> drives;
    for (const Volume& v : volumeTable()) {
        if (!v.ready || !v.device.startsWith(QLatin1String("/dev/")) || isPseudoOrImageFs(v.fsType))
            continue;
        if (QDir::cleanPath(v.rootPath) == QLatin1String("/"))
            continue; // the system root is no drive to offer
        drives.append(v);
    }
    return drives;
}

// Narrows mountedDrives() to removable disks and returns their mount points, each with one
// trailing slash.
QStringList removableDrives()
{
    QStringList roots;
    for (const Volume& v : mountedDrives()) {
        if (!v.removable)
            continue;
        QString root = QDir::cleanPath(v.rootPath);
        // Callers append a relative folder ("KEV/") to the root, as to a drive root like "E:/".
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        roots.append(root);
    }
    return roots;
}

// ---- Serial ports -----------------------------------------------------------------------------

void setSerialPortSourceForTests(std::function<QList<SerialPortEntry>()> source)
{
    QMutexLocker lock(&s_sourceMutex);
    s_serialSource = std::move(source);
}

// Replaces the contents of both lists. They run in parallel: names[i] is the text to show for the
// port ports[i], and the return value is their common length.
int serialPortNames(QStringList& names, QStringList& ports)
{
    names.clear();
    ports.clear();
    std::function<QList<SerialPortEntry>()> source;
    {
        QMutexLocker lock(&s_sourceMutex);
        source = s_serialSource;
    }
    QList<SerialPortEntry> entries;
    if (source) {
        entries = source();
    } else {
        // Only the list: no port is opened here (opening toggles DTR/RTS of whatever is attached).
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
            entries.append({info.portName(), info.description(), info.systemLocation()});
    }
    for (const SerialPortEntry& e : entries) {
        // A port without a description is shown by its location, for example "/dev/ttyS0" beside
        // the port name "ttyS0".
        names.append(e.description.isEmpty() ? e.systemLocation : e.description);
        ports.append(e.portName);
    }
    return ports.size();
}

// ---- Cameras ----------------------------------------------------------------------------------

namespace {
QMutex s_videoMutex;
std::function<bool()> s_videoSource;
} // namespace

void setVideoCaptureSourceForTests(std::function<bool()> present)
{
    QMutexLocker lock(&s_videoMutex);
    s_videoSource = std::move(present);
}

// A replacement source decides alone. Otherwise a configured GStreamer source counts as a camera,
// since it needs no device node, and only then is /dev searched. No device is opened, so a camera
// in use by another program is still found.
bool videoCaptureDevicesPresent()
{
    std::function<bool()> source;
    {
        QMutexLocker lock(&s_videoMutex);
        source = s_videoSource;
    }
    if (source)
        return source();
    if (!qEnvironmentVariableIsEmpty("QT_GSTREAMER_CAMERABIN_VIDEOSRC"))
        return true;
    // Device nodes are listed only with QDir::System; QDir::Files alone would leave them out.
    return !QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System | QDir::Files).isEmpty();
}

// ---- Shell ------------------------------------------------------------------------------------

bool openWithShell(const QString& pathOrUrl)
{
    if (pathOrUrl.isEmpty())
        return false;
    QUrl url;
    // An absolute path skips URL parsing, so a "#" or "%" in a file name keeps its plain meaning.
    if (!pathOrUrl.startsWith(QLatin1Char('/'))) {
        url = QUrl(pathOrUrl, QUrl::StrictMode);
        // A one-letter "scheme" is a drive letter of a stored Windows path, not a URL.
        if (!url.isValid() || url.scheme().size() < 2)
            url = QUrl();
    }
    // Reached for absolute paths, for "notes.txt", which has no scheme, and for "C:/a.txt", whose
    // scheme has one letter. Relative names are resolved against the current folder.
    if (url.isEmpty())
        url = QUrl::fromLocalFile(QFileInfo(pathOrUrl).absoluteFilePath());
    const bool ok = QDesktopServices::openUrl(url);
    if (!ok)
        qCInfo(lcPlatform, "Nothing could open %s", qPrintable(url.toDisplayString()));
    return ok;
}

namespace {
QMutex s_fileManagerBusMutex;
QString s_fileManagerBus;
std::atomic<int> s_fileManagerConnections {0};
} // namespace

void setFileManagerBusForTests(const QString& address)
{
    QMutexLocker lock(&s_fileManagerBusMutex);
    s_fileManagerBus = address;
}

// Asks the file manager on the session bus to select the file; if there is no bus or no normal
// reply, opens the containing folder instead, without a selection. May block for up to 5 seconds.
bool showInFileManager(const QString& filePath)
{
    if (filePath.isEmpty())
        return false;
    const QFileInfo info(filePath);
    QString address;
    {
        QMutexLocker lock(&s_fileManagerBusMutex);
        address = s_fileManagerBus;
    }
    QString privateName;
    if (!address.isEmpty())
        privateName = QStringLiteral("quorix-filemanager-%1").arg(s_fileManagerConnections.fetch_add(1));
    bool shown = false;
    {
        QDBusConnection bus
            = address.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection::connectToBus(address, privateName);
        if (bus.isConnected()) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
                QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
            // ShowItems expects a list of URIs, not paths, and a startup id, which is left empty.
            call << QStringList {QUrl::fromLocalFile(info.absoluteFilePath()).toString()} << QString();
            // The file manager may be started by the bus for this call: allow it a few seconds.
            const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
            shown = reply.type() == QDBusMessage::ReplyMessage;
            if (!shown)
                qCInfo(lcPlatform, "No file manager on the bus: %s", qPrintable(reply.errorMessage()));
        }
    }
    if (!privateName.isEmpty())
        QDBusConnection::disconnectFromBus(privateName);
    if (shown)
        return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}

namespace {
// "<trash>/files/<name>" with <trash> one of $XDG_DATA_HOME/Trash, <top>/.Trash-<uid> or
// <top>/.Trash/<uid>.
bool isTrashedLocation(const QString& path)
{
    // For /mnt/.Trash/1000/files/a.txt, dir goes from "files" to "1000", which is no trash name
    // itself; one more step up finds ".Trash". In a home trash the folder above "files" is already
    // "Trash".
    const QFileInfo info(path);
    if (info.isRelative())
        return false;
    QDir dir = info.absoluteDir();
    if (dir.dirName() != QLatin1String("files") || !dir.cdUp())
        return false;
    const QString trash = dir.dirName();
    if (trash == QLatin1String("Trash") || trash.startsWith(QLatin1String(".Trash-")))
        return true;
    return dir.cdUp() && dir.dirName() == QLatin1String(".Trash");
}
} // namespace

// Succeeds only if the file ended up in a folder laid out like a trash. Qt's own success is not
// enough, hence the check of the path it reports.
bool moveToTrash(const QString& filePath)
{
    QString trashed;
    if (!QFile::moveToTrash(filePath, &trashed))
        return false;
    if (isTrashedLocation(trashed))
        return true;
    // Not a trash: put the file back and drop the record Qt wrote beside it.
    const QFileInfo moved(trashed);
    qCWarning(lcPlatform, "The trash could not be used; %s stays", qPrintable(filePath));
    QFile::rename(moved.absoluteFilePath(), filePath);
    // The file was in <base>/files, so one step up gives <base>, and its record is
    // <base>/info/<name>.trashinfo, named after the file as stored, which may differ from its
    // original name.
    QDir base = moved.absoluteDir();
    base.cdUp();
    QFile::remove(base.filePath(QStringLiteral("info/") + moved.fileName() + QStringLiteral(".trashinfo")));
    // rmdir removes empty folders only, so folders that hold other entries stay.
    base.rmdir(QStringLiteral("info"));
    base.rmdir(QStringLiteral("files"));
    return false;
}

// The arguments go to the program as they are, with no shell between, so spaces need no quoting.
// True means that it was started and says nothing about its exit code.
bool runDetached(const QString& program, const QStringList& args)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, args);
}

// Creates the folder if needed and makes sure it is a real directory, owned by the effective user,
// with mode 0700. An existing folder passes mkpath too, so ownership and type are checked after
// it. Parents created on the way keep their default mode.
bool makePrivateDir(const QString& path)
{
    if (path.isEmpty() || !QDir().mkpath(path))
        return false;
    const QByteArray native = QFile::encodeName(path);
    struct stat st { };
    // Not followed: a link planted in our place could point anywhere.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        qCWarning(lcPlatform, "Refusing folder %s: not a folder of our own", native.constData());
        return false;
    }
    // The mask includes the setuid, setgid and sticky bits, so 02700, as inherited from a setgid
    // parent, is reset just like 0755. chmod is skipped when the mode already fits.
    if ((st.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0) {
        qCWarning(lcPlatform, "Cannot make %s private: %s", native.constData(), std::strerror(errno));
        return false;
    }
    return true;
}

QString runtimeDir(const QString& dataFolder)
{
    // Not XDG_RUNTIME_DIR nor the cache folder: both can differ between two starts on one data
    // folder (two sessions of the user, another environment), and the lock must be the same.
    if (dataFolder.isEmpty())
        return QString();
    // "/data/q/" and "/data/q" both give "/data/q/run". An empty result means that there is no
    // usable folder, and callers have to check for it.
    const QString dir = QDir::cleanPath(dataFolder) + QStringLiteral("/run");
    return makePrivateDir(dir) ? dir : QString();
}

} // namespace platform
