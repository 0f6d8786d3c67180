/*
 * Exercises the platform functions for real, then looks at what they leave behind: pipe ends,
 * process lists, files on disk, folder modes and recorded URLs. Where the answer would depend on
 * the machine, a test supplies its own source, such as a private message bus, a table of volumes,
 * a list of serial ports, a small device tree or a URL handler. Those sources are set for the
 * whole process, so they are taken out again before later tests can see them. The same executable
 * also serves as a second process: with one special argument it waits instead of testing, which
 * gives the process test a genuine copy to find.
 */
#include "platform.h"

#include "FakeLogin1.h"
#include "TestEnvironment.h"
#include "TestRun.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <memory>

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

// Makes the type storable in a QVariant, which the data tables need for addColumn and QFETCH. The
// declaration has to stand at global scope and before its first use in a test.
Q_DECLARE_METATYPE(platform::Volume)
Q_DECLARE_METATYPE(platform::SerialPortEntry)

namespace {

// Shared by the process test, which passes it to the copy it starts, and by main, which recognises
// it. Both must use the same text, or the copy would run the whole test suite instead of waiting.
const char* const kWaitAsPeer = "--wait-as-peer";

using quorix::test::FakeLogin1Service;
using quorix::test::pipeClosed;
using quorix::test::PrivateBus;

// Writes a script its owner can run and returns its path, or an empty string when opening or
// writing fails, so a caller has to check the result before using it.
QString writeScript(const QString& path, const QByteArray& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        return QString();
    // QFile buffers what is written, so the file is closed here to have its full text on disk
    // before anyone runs it.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Ends a child process however the test function is left; a failed QVERIFY returns at once and
// would skip any clean-up at the end. It does not own the process, so it must be declared after
// the QProcess: locals are destroyed in reverse order, and the pointer is then still valid.
struct KillOnExit {
    QProcess* p;
    ~KillOnExit()
    {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            // Waits at most five seconds for the killed process to be gone, so that the QProcess
            // is not destroyed while its child still runs.
            p->waitForFinished(5000);
        }
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared, and the first keep-awake test
// depends on that place. Slots ending in _data fill the table for the slot of the same name, which
// then runs once per row.
class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void keepAwake_noBusIsANoOpLoggedOnce();
    void keepAwake_holdsTheInhibitorUntilRelease();

    void elevateProcess_changesNothing();

    void listProcesses_findsThisProcess();
    void otherInstances_findsOnlyCopiesOfUs();

    void registerFileAssociation_writesBothFilesOnce();
    void registerFileAssociation_refusesUnusableArguments_data();
    void registerFileAssociation_refusesUnusableArguments();

    void drives_data();
    void drives();
    void drives_keepMountOrder();
    void removableBlockDevice_data();
    void removableBlockDevice();

    void serialPortNames_data();
    void serialPortNames();

    void openWithShell_data();
    void openWithShell();
    void runDetached_passesArgumentsIntact();
    void runDetached_failsForAMissingProgram();

    void runtimeDir_isOnePrivateFolderForEverySession();
    void makePrivateDir_refusesWhatIsNotOurs();

public slots:
    // QDesktopServices calls this by its name as text, so it must remain a slot with this exact
    // name and a single QUrl parameter; the compiler would not notice a rename.
    void recordUrl(const QUrl& url) { m_openedUrls.append(url); }

private:
    // Filled through recordUrl and emptied at the start of each openWithShell row, so a row sees
    // just the URLs it caused.
    QList<QUrl> m_openedUrls;
    std::unique_ptr<PrivateBus> m_bus;
    // Stays empty when no bus can be started on this machine; the inhibitor test takes that as its
    // sign to skip.
    QString m_busAddress;
};

void TestPlatform::initTestCase()
{
    // A private bus for the keep-awake test; the system bus is never touched.
    if (!PrivateBus::available())
        return;
    m_bus = std::make_unique<PrivateBus>(quorix::test::tempRoot() + QStringLiteral("/bus"));
    m_busAddress = m_bus->address();
    // A bus that is available but does not come up counts as a failure, not a skip. Failing in
    // initTestCase keeps Qt Test from running the test functions at all.
    QVERIFY2(!m_busAddress.isEmpty(), "dbus-daemon did not start or printed no address");
}

void TestPlatform::cleanupTestCase()
{
    // The address is cleared before the bus is stopped, so nothing is left pointing at a bus that
    // has gone.
    platform::KeepAwake::setBusAddressForTests(QString());
    m_bus.reset();
}

// ---- Power ------------------------------------------------------------------------------------

namespace {
// Counts the keep-awake notes seen while the handler below is installed. It is atomic because a
// message handler can be called from any thread.
QAtomicInt s_keepAwakeMessages;
QtMessageHandler s_previousHandler = nullptr;
// Counts a message when both its logging category and its text match, and passes each message on
// to the earlier handler, so the test output loses nothing. The category may be null, which
// qstrcmp's caller rules out first.
void countKeepAwakeMessages(QtMsgType type, const QMessageLogContext& ctx, const QString& msg)
{
    if (ctx.category && qstrcmp(ctx.category, "quorix.platform") == 0 && msg.contains(QLatin1String("Keep-awake")))
        s_keepAwakeMessages.ref();
    if (s_previousHandler)
        s_previousHandler(type, ctx, msg);
}
} // namespace

void TestPlatform::keepAwake_noBusIsANoOpLoggedOnce()
{
    // Runs first: the "not available" note is written once per process.
    platform::KeepAwake::setBusAddressForTests(QStringLiteral("unix:path=") + quorix::test::tempRoot()
                                               + QStringLiteral("/no-such-bus"));
    s_previousHandler = qInstallMessageHandler(countKeepAwakeMessages);
    {
        // Two guards are made on a bus path that does not exist. If each of them logged, the count
        // below would be 2; the expected 1 shows that the second stays quiet. The inner block ends
        // both guards while the handler still counts, so a note from a destructor would be noticed
        // too.
        platform::KeepAwake first;
        platform::KeepAwake second(QStringLiteral("again"));
        QVERIFY(!first.isActive());
        QVERIFY(!second.isActive());
        second.release(); // harmless when nothing is held
    }
    qInstallMessageHandler(s_previousHandler);
    QCOMPARE(s_keepAwakeMessages.loadRelaxed(), 1);
}

void TestPlatform::keepAwake_holdsTheInhibitorUntilRelease()
{
    if (m_busAddress.isEmpty())
        QSKIP("dbus-daemon is not installed");
    // Plays the login service on the private bus and keeps the arguments and the pipe of each
    // inhibit request, so the test can see the lock from the service's side.
    FakeLogin1Service service(m_busAddress);
    QVERIFY(service.connected());
    QVERIFY(service.registered());
    const auto* fake = service.fake();

    platform::KeepAwake::setBusAddressForTests(m_busAddress);
    auto guard = std::make_unique<platform::KeepAwake>(QStringLiteral("Marking in progress"));
    QVERIFY(guard->isActive());
    const QList<QStringList> calls = fake->calls();
    QCOMPARE(calls.size(), 1);
    // The four arguments in the order logind's Inhibit call takes them: what is held off, who
    // asks, why, and the mode. The reason is the text given to the guard's constructor.
    QCOMPARE(calls.first(), (QStringList {QStringLiteral("sleep:idle"), QStringLiteral("Quorix"),
                                          QStringLiteral("Marking in progress"), QStringLiteral("block")}));
    // The guard holds the other end of this pipe. A pipe reports its end after the last copy of
    // the write end is closed, so a duplicate left open anywhere in the process would keep the
    // inhibitor alive and show up here.
    const int readEnd = fake->lastReadEnd();
    QVERIFY(readEnd >= 0);
    QCOMPARE(pipeClosed(readEnd), 0); // the inhibitor is held...

    guard->release();
    QVERIFY(!guard->isActive());
    QCOMPARE(pipeClosed(readEnd, 10000), 1); // ...and let go at release, with no copy left behind

    // The destructor lets go as well.
    {
        // A guard without a reason text must take the lock as well. Reading lastReadEnd again
        // after it matters, because this request has a pipe of its own.
        platform::KeepAwake scoped;
        QVERIFY(scoped.isActive());
        QCOMPARE(pipeClosed(fake->lastReadEnd()), 0);
    }
    QCOMPARE(pipeClosed(fake->lastReadEnd(), 10000), 1);
    // One request for each of the two guards: releasing works by closing the descriptor and makes
    // no further inhibit call.
    QCOMPARE(fake->calls().size(), 2);
}

void TestPlatform::elevateProcess_changesNothing()
{
    // The function reports that it did nothing, and the scheduling policy, asked for with 0
    // meaning the caller itself, is still the ordinary one.
    QVERIFY(!platform::elevateProcess());
    QCOMPARE(::sched_getscheduler(0), SCHED_OTHER);
}

// ---- Processes --------------------------------------------------------------------------------

void TestPlatform::listProcesses_findsThisProcess()
{
    const QList<platform::ProcessInfo> all = platform::listProcesses();
    // At least this process and the one that started it must be listed.
    QVERIFY(all.size() > 1);
    auto self
        = std::find_if(all.begin(), all.end(), [](const platform::ProcessInfo& p) { return p.pid == ::getpid(); });
    QVERIFY(self != all.end());
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    QCOMPARE(self->name, exe.fileName());
    // The path is compared in canonical form, with links resolved, so the test also holds when it
    // was itself started through a link.
    QCOMPARE(self->exePath, exe.canonicalFilePath());
    QCOMPARE(self->uid, uint(::getuid()));
    auto parent
        = std::find_if(all.begin(), all.end(), [](const platform::ProcessInfo& p) { return p.pid == ::getppid(); });
    // Finding the parent shows that the list reaches beyond the calling process.
    QVERIFY(parent != all.end());
}

// Sets up two processes with the same file name, one being the same executable and the other a
// different program. Matching by name alone would report both, and matching by the path used to
// start them would miss the linked one.
void TestPlatform::otherInstances_findsOnlyCopiesOfUs()
{
    const QFileInfo self(QCoreApplication::applicationFilePath());
    const QString ourName = self.fileName();
    QTemporaryDir dir(quorix::test::tempRoot() + QStringLiteral("/peers-XXXXXX"));
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("us")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("other")));

    // Our own executable reached through a link elsewhere: the same file, so a copy of us.
    const QString viaLink = dir.path() + QStringLiteral("/us/") + ourName;
    QVERIFY(QFile::link(self.canonicalFilePath(), viaLink));
    // Another program that merely carries our name.
    const QString sleepTool = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    QVERIFY(!sleepTool.isEmpty());
    const QString impostor = dir.path() + QStringLiteral("/other/") + ourName;
    // A real copy rather than a link, so that this file is a separate executable which shares
    // nothing with us but its name.
    QVERIFY(QFile::copy(sleepTool, impostor));

    // The copy's own temporary folders land in ours and go with it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    QProcess copyOfUs;
    QProcess other;
    // Declared after both processes and after the temporary folder, so the children are ended
    // first and the folder is removed last.
    KillOnExit k1 {&copyOfUs}, k2 {&other};
    copyOfUs.setProcessEnvironment(env);
    // The argument sends the copy into the waiting branch of main, where it stays for 30 seconds
    // unless it is ended sooner. The other program is given the same 30 seconds.
    copyOfUs.start(viaLink, {QString::fromLatin1(kWaitAsPeer)});
    other.start(impostor, {QStringLiteral("30")});
    // Started means that the new program has replaced the forked child. Listing the processes
    // earlier could still show this test's own executable behind both process numbers.
    QVERIFY(copyOfUs.waitForStarted(5000));
    QVERIFY(other.waitForStarted(5000));

    // Found, not touched; the impostor and we are not among them.
    const QList<qint64> found = platform::otherInstances();
    QVERIFY(found.contains(copyOfUs.processId()));
    QVERIFY(!found.contains(other.processId()));
    QVERIFY(!found.contains(qint64(::getpid())));
    // A false result means the copy was still running after another 200 ms, so the search did not
    // end it, not even with a delay.
    QVERIFY(!copyOfUs.waitForFinished(200));
    QCOMPARE(copyOfUs.state(), QProcess::Running);
}

// ---- File association -------------------------------------------------------------------------

void TestPlatform::registerFileAssociation_writesBothFilesOnce()
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Guards the user's real data folder: registration writes below this location, so the test
    // stops here unless it lies under the temporary root.
    QVERIFY(dataHome.startsWith(quorix::test::tempRoot()));
    const QString desktopPath = dataHome + QStringLiteral("/applications/ostrivane.desktop");
    const QString mimePath = dataHome + QStringLiteral("/mime/packages/ostrivane.xml");
    // The blank in the folder name makes quoting necessary; unquoted, the Exec line would name the
    // program /opt/Quo.
    const QString exe = QStringLiteral("/opt/Quo rix/bin/Quorix");

    // The extension comes with its dot here and without it in the later calls. Both spellings must
    // lead to the same glob, *.orzr, or the second registration would count as a change.
    QVERIFY(platform::registerFileAssociation(QStringLiteral("ostrivane"), exe, QStringLiteral(".orzr"),
                                              QStringLiteral("激光打标 <&>")));
    QFile desktop(desktopPath);
    QVERIFY(desktop.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(desktop.readAll());
    QVERIFY(entry.startsWith(QLatin1String("[Desktop Entry]\n")));
    QVERIFY2(entry.contains(QLatin1String("\nExec=\"/opt/Quo rix/bin/Quorix\" %f\n")), qPrintable(entry));
    QVERIFY(entry.contains(QLatin1String("\nMimeType=application/x-ostrivane;\n")));
    // The same description appears unchanged in the desktop entry but escaped in the XML file
    // below, since < and & would break the XML there.
    QVERIFY(entry.contains(QStringLiteral("\nComment=激光打标 <&>\n")));

    QFile mime(mimePath);
    QVERIFY(mime.open(QIODevice::ReadOnly));
    const QString package = QString::fromUtf8(mime.readAll());
    QVERIFY2(package.contains(QLatin1String("<mime-type type=\"application/x-ostrivane\">")), qPrintable(package));
    QVERIFY(package.contains(QLatin1String("<glob pattern=\"*.orzr\"/>")));
    QVERIFY(package.contains(QStringLiteral("<comment>激光打标 &lt;&amp;&gt;</comment>")));

    // Make any rewrite visible in the time stamps, then register again with the same values.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString& p : {desktopPath, mimePath}) {
        QFile f(p);
        // ReadWrite does not truncate the file, so its content stays the same while the time stamp
        // is moved back an hour.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    QVERIFY(platform::registerFileAssociation(QStringLiteral("ostrivane"), exe, QStringLiteral("orzr"),
                                              QStringLiteral("激光打标 <&>")));
    // An unmoved time stamp proves that equal content is not written again.
    QCOMPARE(QFileInfo(desktopPath).lastModified(), old);
    QCOMPARE(QFileInfo(mimePath).lastModified(), old);

    // A moved program is a change: the entry follows it, with the Exec reserved characters escaped.
    QVERIFY(platform::registerFileAssociation(QStringLiteral("ostrivane"), QStringLiteral("/opt/a\"b$c\\d%e/Quorix"),
                                              QStringLiteral("orzr"), QStringLiteral("激光打标 <&>")));
    QVERIFY(QFileInfo(desktopPath).lastModified() > old);
    // The MIME file does not mention the program's path, so it must stay untouched while the
    // desktop entry is rewritten.
    QCOMPARE(QFileInfo(mimePath).lastModified(), old);
    // Reopened so that reading starts at the beginning, and from the file now at that path in case
    // the old one was replaced rather than overwritten.
    desktop.close();
    QVERIFY(desktop.open(QIODevice::ReadOnly));
    // Two layers of escaping add up. Quoting puts a backslash before the quote, the dollar sign
    // and the backslash; the desktop file's string rule then doubles each backslash. In the file
    // the quote and the dollar sign therefore follow two backslashes, the single backslash becomes
    // four, and the percent sign is doubled so it is not read as a field code.
    QVERIFY2(QString::fromUtf8(desktop.readAll())
                 .contains(QLatin1String("\nExec=\"/opt/a\\\\\"b\\\\$c\\\\\\\\d%%e/Quorix\" %f\n")),
             "Exec quoting");
}

// Each row spoils one argument and keeps the other two usable, so a refusal can be put down to
// that one value.
void TestPlatform::registerFileAssociation_refusesUnusableArguments_data()
{
    QTest::addColumn<QString>("progId");
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("ext");
    QTest::newRow("empty id") << ""
                              << "/opt/q"
                              << "orzr";
    QTest::newRow("id with a path") << "../evil"
                                    << "/opt/q"
                                    << "orzr";
    QTest::newRow("id is dot-dot") << ".."
                                   << "/opt/q"
                                   << "orzr";
    // Not empty as given, but nothing is left once the leading dot is dropped.
    QTest::newRow("empty extension") << "ostrivane"
                                     << "/opt/q"
                                     << ".";
    QTest::newRow("extension with a glob") << "ostrivane"
                                           << "/opt/q"
                                           << "*";
    QTest::newRow("extension with a dot") << "ostrivane"
                                          << "/opt/q"
                                          << "tar.gz";
    QTest::newRow("empty program") << "ostrivane"
                                   << ""
                                   << "orzr";
    // Written out as it is, the text after the line break would become a second Exec line in the
    // desktop entry.
    QTest::newRow("line break in program") << "ostrivane"
                                           << "/opt/q\nExec=/bin/evil"
                                           << "orzr";
}

void TestPlatform::registerFileAssociation_refusesUnusableArguments()
{
    QFETCH(QString, progId);
    QFETCH(QString, exe);
    QFETCH(QString, ext);
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The folder may already hold the entry of the previous test, so the listing is compared with
    // this earlier one and not with an empty list.
    const QStringList before = QDir(dataHome + QStringLiteral("/applications")).entryList(QDir::Files);
    // Must come before the call. It also makes the test fail if the warning never appears, so the
    // refusal has to be logged as well as returned.
    QTest::ignoreMessage(QtWarningMsg, "File association refused: unusable program id, extension or program path");
    QVERIFY(!platform::registerFileAssociation(progId, exe, ext, QStringLiteral("d")));
    QCOMPARE(QDir(dataHome + QStringLiteral("/applications")).entryList(QDir::Files), before);
    // Where the id "../evil" would have landed: one level above the applications folder, which the
    // listing comparison does not cover.
    QVERIFY(!QFileInfo::exists(dataHome + QStringLiteral("/evil.desktop")));
}

// ---- Drives -----------------------------------------------------------------------------------

void TestPlatform::drives_data()
{
    // The braces hold root path, device, file system type, whether the volume is ready, and
    // whether it is removable. The third column differs from the root path because removable
    // drives are returned with a closing slash.
    QTest::addColumn<platform::Volume>("volume");
    QTest::addColumn<bool>("isDrive");
    QTest::addColumn<QString>("removableRoot"); // empty: not listed as removable

    using V = platform::Volume;
    QTest::newRow("usb stick") << V {"/media/u/STICK", "/dev/sdb1", "vfat", true, true} << true << "/media/u/STICK/";
    // The slash already there must not be doubled.
    QTest::newRow("root path with slash") << V {"/mnt/usb/", "/dev/sdc", "exfat", true, true} << true << "/mnt/usb/";
    QTest::newRow("fixed data disk") << V {"/home", "/dev/nvme0n1p3", "ext4", true, false} << true << "";
    QTest::newRow("system root") << V {"/", "/dev/sda2", "ext4", true, false} << false << "";
    // The removable flag does not help here: the root file system is left out of both lists.
    QTest::newRow("system root on a stick") << V {"/", "/dev/sdb2", "ext4", true, true} << false << "";
    QTest::newRow("not ready") << V {"/media/cd", "/dev/sr0", "iso9660", false, true} << false << "";
    QTest::newRow("tmpfs") << V {"/run", "tmpfs", "tmpfs", true, false} << false << "";
    // Both the device path and the flags look like a real disk, so the file system type has to
    // decide.
    QTest::newRow("tmpfs named like a device") << V {"/dev/shm", "/dev/shm", "tmpfs", true, true} << false << "";
    QTest::newRow("devtmpfs") << V {"/dev", "udev", "devtmpfs", true, false} << false << "";
    QTest::newRow("proc") << V {"/proc", "proc", "proc", true, false} << false << "";
    QTest::newRow("sysfs") << V {"/sys", "sysfs", "sysfs", true, false} << false << "";
    QTest::newRow("overlay") << V {"/var/lib/c", "overlay", "overlay", true, false} << false << "";
    QTest::newRow("squashfs image") << V {"/snap/core/1", "/dev/loop3", "squashfs", true, true} << false << "";
    QTest::newRow("network share") << V {"/mnt/share", "//server/share", "cifs", true, false} << false << "";
}

void TestPlatform::drives()
{
    QFETCH(platform::Volume, volume);
    QFETCH(bool, isDrive);
    QFETCH(QString, removableRoot);
    // The lambda holds its own copy of the volume. The source is set just around the call and
    // cleared before the comparisons, because a failing one returns at once and would leave this
    // table in place for later tests.
    platform::setVolumeSourceForTests([volume] { return QList<platform::Volume> {volume}; });
    const QList<platform::Volume> drives = platform::mountedDrives();
    platform::setVolumeSourceForTests({});
    QCOMPARE(drives.size(), isDrive ? 1 : 0);
    if (isDrive) {
        // mountedDrives hands back the root path as it was given, so "/mnt/usb/" keeps its slash
        // and "/media/u/STICK" gains none; the closing slash belongs to removableDrives.
        QCOMPARE(drives.first().rootPath, volume.rootPath);
        QCOMPARE(drives.first().device, volume.device);
    }
    platform::setVolumeSourceForTests([volume] { return QList<platform::Volume> {volume}; });
    const QStringList removable = platform::removableDrives();
    platform::setVolumeSourceForTests({});
    QCOMPARE(removable, removableRoot.isEmpty() ? QStringList() : QStringList {removableRoot});
}

void TestPlatform::drives_keepMountOrder()
{
    using V = platform::Volume;
    // The order is unsorted on purpose: /media/b comes before /media/a and sdc1 before sdb1, so
    // sorting by path or by device would be caught. The two entries that are no drives must drop
    // out without moving the rest.
    const QList<V> table = {
        {"/", "/dev/sda2", "ext4", true, false},       {"/media/b", "/dev/sdc1", "vfat", true, true},
        {"/proc", "proc", "proc", true, false},        {"/data", "/dev/sda3", "xfs", true, false},
        {"/media/a", "/dev/sdb1", "vfat", true, true},
    };
    platform::setVolumeSourceForTests([table] { return table; });
    QStringList roots;
    for (const V& v : platform::mountedDrives())
        roots << v.rootPath;
    const QStringList removable = platform::removableDrives();
    platform::setVolumeSourceForTests({});
    QCOMPARE(roots, (QStringList {"/media/b", "/data", "/media/a"}));
    QCOMPARE(removable, (QStringList {"/media/b/", "/media/a/"}));
}

void TestPlatform::removableBlockDevice_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("removable");
    QTest::newRow("partition of a removable disk") << "/dev/qxa1" << true;
    QTest::newRow("removable whole disk") << "/dev/qxa" << true;
    QTest::newRow("partition of a fixed disk") << "/dev/qxb1" << false;
    QTest::newRow("fixed whole disk") << "/dev/qxb" << false;
    QTest::newRow("disk without a removable flag") << "/dev/qxc" << false;
    QTest::newRow("unknown device") << "/dev/qxz9" << false;
    QTest::newRow("not a device") << "tmpfs" << false;
    // Its last part, qxa, is a removable disk in the tree, so a lookup that used just the file
    // name would wrongly say yes.
    QTest::newRow("path escaping /dev") << "/dev/../qxa" << false;
}

void TestPlatform::removableBlockDevice()
{
    QFETCH(QString, device);
    QFETCH(bool, removable);
    // A small copy of the kernel's layout: class/block/<name> links to the device folders, and a
    // partition folder sits inside its disk's folder.
    QTemporaryDir sys;
    QVERIFY(sys.isValid());
    QDir root(sys.path());
    const auto file = [&](const QString& rel, const QByteArray& text) {
        QVERIFY(root.mkpath(QFileInfo(rel).path()));
        QFile f(sys.path() + QLatin1Char('/') + rel);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // The removable flag exists in the disk's folder and not in the partition's. For qxa1 the
    // answer must therefore come from the folder above, while qxc has no flag at all and counts as
    // fixed.
    file(QStringLiteral("devices/usb1/block/qxa/removable"), "1\n");
    file(QStringLiteral("devices/usb1/block/qxa/qxa1/partition"), "1\n");
    file(QStringLiteral("devices/pci0/block/qxb/removable"), "0\n");
    file(QStringLiteral("devices/pci0/block/qxb/qxb1/partition"), "1\n");
    file(QStringLiteral("devices/pci0/block/qxc/size"), "8\n");
    QVERIFY(root.mkpath(QStringLiteral("class/block")));
    for (const char* link :
         {"usb1/block/qxa", "usb1/block/qxa/qxa1", "pci0/block/qxb", "pci0/block/qxb/qxb1", "pci0/block/qxc"}) {
        // The target is relative to the link's own folder: from class/block two steps up lead to
        // the tree's root. "usb1/block/qxa/qxa1" becomes ../../devices/usb1/block/qxa/qxa1 under
        // the name qxa1, so following the link reaches the nested folder and, through it, the
        // disk.
        const QString target = QStringLiteral("../../devices/") + QLatin1String(link);
        QVERIFY(QFile::link(target, sys.path() + QStringLiteral("/class/block/") + QFileInfo(target).fileName()));
    }
    // The second argument takes the place of the system's /sys, so the machine's real disks have
    // no influence.
    QCOMPARE(platform::isRemovableBlockDevice(device, sys.path()), removable);
}

// ---- Serial ports -----------------------------------------------------------------------------

void TestPlatform::serialPortNames_data()
{
    QTest::addColumn<QList<platform::SerialPortEntry>>("entries");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("ports");
    QTest::newRow("none") << QList<platform::SerialPortEntry> {} << QStringList {} << QStringList {};
    // The middle port has no description, so its device path stands in as the name to show. The
    // port list keeps the bare names, and both lists keep the order of the entries.
    QTest::newRow("described and bare")
        << QList<platform::SerialPortEntry> {{"ttyUSB0", "USB-Serial Controller", "/dev/ttyUSB0"},
                                             {"ttyS0", "", "/dev/ttyS0"},
                                             {"ttyACM1", "Touch screen", "/dev/ttyACM1"}}
        << QStringList {"USB-Serial Controller", "/dev/ttyS0", "Touch screen"}
        << QStringList {"ttyUSB0", "ttyS0", "ttyACM1"};
}

void TestPlatform::serialPortNames()
{
    QFETCH(QList<platform::SerialPortEntry>, entries);
    QFETCH(QStringList, names);
    QFETCH(QStringList, ports);
    platform::setSerialPortSourceForTests([entries] { return entries; });
    // Old content of different lengths, one entry and two: the function must replace both lists,
    // since appending would leave them out of step with each other.
    QStringList gotNames {QStringLiteral("stale")};
    QStringList gotPorts {QStringLiteral("stale"), QStringLiteral("stale")};
    const int count = platform::serialPortNames(gotNames, gotPorts);
    platform::setSerialPortSourceForTests({});
    QCOMPARE(count, entries.size());
    QCOMPARE(gotNames, names);
    QCOMPARE(gotPorts, ports);
}

// ---- Shell ------------------------------------------------------------------------------------

void TestPlatform::openWithShell_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QUrl>("expected");
    // Relative paths are resolved against the working directory, so it must not change between
    // filling this table and running the rows.
    const QString cwd = QDir::currentPath();
    QTest::newRow("absolute path with a blank") << "/tmp/a b.pdf" << QUrl::fromLocalFile("/tmp/a b.pdf");
    // In a URL these characters start an escape, a fragment and a query. Taken as a path they have
    // to survive as part of the file name.
    QTest::newRow("path with URL characters") << "/tmp/100%#1?.txt" << QUrl::fromLocalFile("/tmp/100%#1?.txt");
    QTest::newRow("path with a colon") << "/tmp/x:y" << QUrl::fromLocalFile("/tmp/x:y");
    QTest::newRow("relative path") << "docs/c.txt" << QUrl::fromLocalFile(cwd + "/docs/c.txt");
    QTest::newRow("https address") << "https://example.org/a?b=1#c" << QUrl("https://example.org/a?b=1#c");
    QTest::newRow("file URL") << "file:///srv/x.orzr" << QUrl::fromLocalFile("/srv/x.orzr");
}

void TestPlatform::openWithShell()
{
    QFETCH(QString, input);
    QFETCH(QUrl, expected);
    m_openedUrls.clear();
    // With handlers in place, QDesktopServices passes the URL to this object instead of starting a
    // desktop program. They are removed right after the call, before any check can leave the
    // function.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "recordUrl");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "recordUrl");
    const bool ok = platform::openWithShell(input);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QVERIFY(ok);
    QCOMPARE(m_openedUrls, QList<QUrl> {expected});
    // Compares the decoded path too, so that a name such as 100%#1?.txt is shown to come back
    // whole.
    if (expected.isLocalFile())
        QCOMPARE(m_openedUrls.first().toLocalFile(), expected.toLocalFile());
    QVERIFY(!platform::openWithShell(QString()));
}

void TestPlatform::runDetached_passesArgumentsIntact()
{
    // The blank in the folder name, like the one in the script's name, checks that the program
    // path is passed on as one piece too.
    QTemporaryDir dir(quorix::test::tempRoot() + QStringLiteral("/run detached-XXXXXX"));
    QVERIFY(dir.isValid());
    // Records its argument vector NUL-separated; the rename makes the file appear complete.
    const QString script
        = writeScript(dir.path() + QStringLiteral("/record args.sh"),
                      "#!/bin/sh\n"
                      "d=$(dirname \"$0\")\n"
                      "printf '%s\\0' \"$@\" > \"$d/argv.tmp\" && mv \"$d/argv.tmp\" \"$d/argv.out\"\n");
    QVERIFY(!script.isEmpty());
    // Each value is one that a shell or a command line joined from text would change: runs of
    // blanks, quotes, a variable, a command substitution, an empty argument, a backslash, a glob
    // and non-ASCII text.
    const QStringList args = {
        QStringLiteral("plain"),
        QStringLiteral("with  two blanks"),
        QStringLiteral("say \"hi\""),
        QStringLiteral("it's"),
        QStringLiteral("$HOME"),
        QStringLiteral("`id`; rm -rf x"),
        QString(),
        QStringLiteral("back\\slash"),
        QStringLiteral("*"),
        QStringLiteral("中文 текст"),
    };
    QVERIFY(platform::runDetached(script, args));
    const QString out = dir.path() + QStringLiteral("/argv.out");
    // runDetached does not wait for the script to end, so the result file is polled for up to ten
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out), 10000);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QList<QByteArray> fields = f.readAll().split('\0');
    // Each of the ten arguments ends with a NUL, so splitting gives eleven fields and the last one
    // is empty. It is taken off here; the empty field in the middle is the empty argument and must
    // stay.
    QCOMPARE(fields.takeLast(), QByteArray()); // after the last terminator
    QStringList got;
    for (const QByteArray& b : fields)
        got << QString::fromUtf8(b);
    QCOMPARE(got, args);
}

void TestPlatform::runDetached_failsForAMissingProgram()
{
    QVERIFY(!platform::runDetached(quorix::test::tempRoot() + QStringLiteral("/no-such-program"), {}));
    QVERIFY(!platform::runDetached(QString(), {QStringLiteral("x")}));
}

void TestPlatform::runtimeDir_isOnePrivateFolderForEverySession()
{
    const QString data = quorix::test::tempRoot() + QStringLiteral("/run-data");
    const QString expected = data + QStringLiteral("/run");
    QCOMPARE(platform::runtimeDir(data), expected);
    struct stat st { };
    // lstat does not follow links, so a link to a folder would fail the directory check below.
    QCOMPARE(::lstat(QFile::encodeName(expected).constData(), &st), 0);
    QVERIFY(S_ISDIR(st.st_mode));
    QCOMPARE(st.st_mode & 0777, mode_t(0700));

    // Another session's runtime or cache folder, or none at all, changes nothing: the folder
    // belongs to the data folder.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(quorix::test::tempRoot() + QStringLiteral("/other-session")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(quorix::test::tempRoot() + QStringLiteral("/other-cache")));
    // A closing slash on the data folder must not lead to a second path: sessions that spell it
    // differently still have to meet in the same folder.
    QCOMPARE(platform::runtimeDir(data + QStringLiteral("/")), expected);
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_CACHE_HOME");
    QCOMPARE(platform::runtimeDir(data), expected);
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("XDG_CACHE_HOME", cache);
    // Without a data folder the result is empty and not "/run", which would be a system folder.
    QCOMPARE(platform::runtimeDir(QString()), QString());
}

void TestPlatform::makePrivateDir_refusesWhatIsNotOurs()
{
    const QString root = quorix::test::tempRoot() + QStringLiteral("/private");
    // A folder of ours with a loose mode is narrowed; a missing one is made private.
    const QString loose = root + QStringLiteral("/loose");
    QVERIFY(QDir().mkpath(loose));
    // Sets the loose mode outright, because the mode mkpath leaves depends on the umask.
    QCOMPARE(::chmod(QFile::encodeName(loose).constData(), 0755), 0);
    QVERIFY(platform::makePrivateDir(loose));
    QVERIFY(platform::makePrivateDir(root + QStringLiteral("/new/deep")));
    for (const QString& dir : {loose, root + QStringLiteral("/new/deep")}) {
        struct stat st { };
        QCOMPARE(::lstat(QFile::encodeName(dir).constData(), &st), 0);
        // The wider mask also covers the set-id and sticky bits, which must be clear as well.
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
    }
    // A link planted in its place, even to a folder of ours, and a file are refused.
    const QString link = root + QStringLiteral("/link");
    // The target was accepted just above, so it is the link itself that causes the refusal.
    QVERIFY(QFile::link(loose, link));
    QTest::ignoreMessage(QtWarningMsg, qPrintable("Refusing folder " + link + ": not a folder of our own"));
    QVERIFY(!platform::makePrivateDir(link));
    const QString file = root + QStringLiteral("/file");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(!platform::makePrivateDir(file));
    QVERIFY(!platform::makePrivateDir(QString()));
    // Another user's folder (only root can make one to check with).
    if (::geteuid() == 0) {
        const QString foreign = root + QStringLiteral("/foreign");
        QVERIFY(QDir().mkpath(foreign));
        // The folder exists and is a real directory, which leaves its owner as the one reason to
        // refuse it.
        QCOMPARE(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        QTest::ignoreMessage(QtWarningMsg, qPrintable("Refusing folder " + foreign + ": not a folder of our own"));
        QVERIFY(!platform::makePrivateDir(foreign));
    }
}

int main(int argc, char** argv)
{
    // Started by the process test as a copy of us that only waits to be ended.
    if (argc == 2 && qstrcmp(argv[1], kWaitAsPeer) == 0) {
        ::sleep(30);
        // Returns before any application or test object is made, so the waiting copy needs no
        // display and ends by itself if nobody stops it.
        return 0;
    }
    // Must exist before the tests run, since QDesktopServices belongs to Qt's GUI part; it is
    // declared before the test object and so outlives it.
    QGuiApplication app(argc, argv);
    TestPlatform test;
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_platform.moc"
