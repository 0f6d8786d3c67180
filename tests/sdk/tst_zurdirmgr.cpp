/*
 * Checks where the folder manager places its folders, what it creates or copies on disk, and which
 * access rights it leaves. The folder tests follow one path: make a temporary folder, set or
 * remove the environment overrides, reset the manager, start it through init() or a getter, then
 * compare the paths and the disk. The environment and the manager's folders are shared by the
 * whole process, so the reset must come after the overrides and before the start: an init()
 * without a reset keeps the earlier folders. Both are put back after every test.
 */
#include "zurDI/ZurDirMgr.h"

#include "param/Seri.h"
#include "utils/Logger.h"

#include "ExpectMessage.h"
#include "TestEnvironment.h"
#include "TestRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

#include <sys/stat.h>

namespace {

using quorix::test::readAll;

// The order counts: setOverrides() and m_saved pair their entries with these names by index.
const char* const kVariables[] = {"QUORIX_DATA_DIR", "QUORIX_CONFIG_DIR", "QUORIX_DEFAULT_DATA_DIR"};

// Sets the three overrides; an empty text removes the variable.
void setOverrides(const QString& data, const QString& config, const QString& defaultData)
{
    // Same order as kVariables; a swap would send the data folder to the configuration variable.
    const QString values[] = {data, config, defaultData};
    for (int i = 0; i < 3; ++i) {
        if (values[i].isEmpty())
            qunsetenv(kVariables[i]);
        else
            qputenv(kVariables[i], QFile::encodeName(values[i]));
    }
}

// Creates the parent folders first, since QFile::open() does not. A short write counts as failure;
// empty bytes succeed, as 0 written equals size 0, which the ".keep" file relies on.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Lets QCOMPARE compare paths as QString and print both sides on a mismatch.
QString q(const utils::path& p)
{
    return p.toQString();
}

} // namespace

// Qt Test runs the private slots: initTestCase() once at the start, cleanup() after each test
// function and each data row, and a slot ending in _data to supply the rows of its namesake.
class TestZurDirMgr : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void folders_data();
    void folders();
    void overrides_relativeBecomeAbsolute();
    void configCopy_data();
    void configCopy();
    void init_isIdempotentUntilReset();
    void getters_initOnFirstUse();
    void init_isThreadSafe();
    void init_setsTheLogFolder();
    void settingsAndLogsAreTheUsersAlone();
    void filePath_joinsFolderAndName();

private:
    // Values found before the first test, by the index of kVariables; written once in
    // initTestCase() and only read later.
    QByteArray m_saved[3];
};

void TestZurDirMgr::initTestCase()
{
    // Must happen before a test calls setOverrides(), or cleanup() would bring back a test's
    // values.
    for (int i = 0; i < 3; ++i)
        m_saved[i] = qgetenv(kVariables[i]);
    // The default folders are derived from HOME and XDG: they must lie in the test's own folder.
    const QString root = quorix::test::tempRoot();
    // Has to come before the prefix check: with an empty root the prefix would be "/" and every
    // absolute path would pass. A failure here makes Qt Test skip the tests, so none writes into a
    // real home folder.
    QVERIFY(!root.isEmpty());
    for (auto loc :
         {QStandardPaths::AppDataLocation, QStandardPaths::DocumentsLocation, QStandardPaths::GenericDataLocation})
        QVERIFY2(QStandardPaths::writableLocation(loc).startsWith(root + QLatin1Char('/')),
                 qPrintable(QStandardPaths::writableLocation(loc)));
}

// Runs after a failed test too. The test's temporary folder is already deleted by then, so the
// manager must not go on holding paths inside it.
void TestZurDirMgr::cleanup()
{
    for (int i = 0; i < 3; ++i)
        qputenv(kVariables[i], m_saved[i]);
    ZurDirMgr::resetForTests();
}

// Five of the eight combinations: all, each variable alone, and none. The single ones show that
// one override does not need the others.
void TestZurDirMgr::folders_data()
{
    QTest::addColumn<bool>("dataSet");
    QTest::addColumn<bool>("configSet");
    QTest::addColumn<bool>("defaultSet");
    QTest::newRow("all overridden") << true << true << true;
    QTest::newRow("data only") << true << false << false;
    QTest::newRow("configuration only") << false << true << false;
    QTest::newRow("installed data only") << false << false << true;
    QTest::newRow("none") << false << false << false;
}

// Works out each expected path from the three flags. With "data only", for example, the
// configuration is d/config, the documents are d/documents, and the installed data is the "data"
// folder beside the program.
void TestZurDirMgr::folders()
{
    QFETCH(bool, dataSet);
    QFETCH(bool, configSet);
    QFETCH(bool, defaultSet);
    QTemporaryDir t(quorix::test::tempRoot() + QStringLiteral("/folders-XXXXXX"));
    QVERIFY(t.isValid());
    const QString d = t.path() + QStringLiteral("/d"), c = t.path() + QStringLiteral("/c"),
                  x = t.path() + QStringLiteral("/x");
    // An unset flag passes an empty text, which removes the variable, so a value from the
    // surrounding environment cannot leak into the row.
    setOverrides(dataSet ? d : QString(), configSet ? c : QString(), defaultSet ? x : QString());
    ZurDirMgr::resetForTests();
    ZurDirMgr::init();

    const QString program = QCoreApplication::applicationDirPath();
    const QString home = quorix::test::tempRoot() + QStringLiteral("/home");
    const QString data = dataSet ? d : home + QStringLiteral("/.local/share/") + QCoreApplication::applicationName();
    QCOMPARE(q(ZurDirMgr::getProgramPath()), program);
    QCOMPARE(q(ZurDirMgr::getDataPath()), data);
    QCOMPARE(q(ZurDirMgr::getDataPath2()), data);
    // Without its own override the configuration follows the data folder, wherever that one lies.
    QCOMPARE(q(ZurDirMgr::configPath()), configSet ? c : data + QStringLiteral("/config"));
    QCOMPARE(q(ZurDirMgr::getDefaultDataPath()), defaultSet ? x : program + QStringLiteral("/data"));
    QCOMPARE(q(ZurDirMgr::userPath()), data + QStringLiteral("/user"));
    QCOMPARE(q(ZurDirMgr::systemPath()), data + QStringLiteral("/system"));
    QCOMPARE(q(ZurDirMgr::logPath()), data + QStringLiteral("/logs"));
    QCOMPARE(q(ZurDirMgr::fontPath()), data + QStringLiteral("/fonts"));
    QCOMPARE(q(ZurDirMgr::tempPath()), data + QStringLiteral("/temp"));
    QCOMPARE(q(ZurDirMgr::pluginPath()), program + QStringLiteral("/plugins"));
    // Only the data override moves the documents; in the "configuration only" row they stay under
    // the home folder.
    QCOMPARE(q(ZurDirMgr::docPath()),
             dataSet ? d + QStringLiteral("/documents") : home + QStringLiteral("/Documents/Quorix"));

    // The writable folders exist; the installed data folder is only read, never made.
    for (const utils::path* p :
         {&ZurDirMgr::getDataPath(), &ZurDirMgr::configPath(), &ZurDirMgr::userPath(), &ZurDirMgr::systemPath(),
          &ZurDirMgr::logPath(), &ZurDirMgr::fontPath(), &ZurDirMgr::tempPath(), &ZurDirMgr::docPath()})
        QVERIFY2(QFileInfo(q(*p)).isDir(), p->getPathA().c_str());
    if (defaultSet)
        QVERIFY(!QFileInfo::exists(x));
}

void TestZurDirMgr::overrides_relativeBecomeAbsolute()
{
    QTemporaryDir t(quorix::test::tempRoot() + QStringLiteral("/relative-XXXXXX"));
    QVERIFY(t.isValid());
    // The working folder belongs to the whole process, so it is kept here to be put back.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(t.path()));
    setOverrides(QStringLiteral("rel/data"), QStringLiteral("./rel/../cfg"), QString());
    ZurDirMgr::resetForTests();
    ZurDirMgr::init();
    // Restored before the comparisons, because a failing QCOMPARE returns at once. It also shows
    // that the paths were made absolute during init(): a later change of folder does not move
    // them.
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(q(ZurDirMgr::getDataPath()), t.path() + QStringLiteral("/rel/data"));
    // "./rel/../cfg" comes out as "cfg" directly under the temporary folder, with the dot parts
    // resolved.
    QCOMPARE(q(ZurDirMgr::configPath()), t.path() + QStringLiteral("/cfg"));
    QVERIFY(QFileInfo(t.path() + QStringLiteral("/cfg")).isDir());
}

// The defaults are copied only into a configuration folder that is missing or empty.
void TestZurDirMgr::configCopy_data()
{
    QTest::addColumn<QString>("configState");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("copied");
    QTest::newRow("no folder yet") << "missing" << true << true;
    QTest::newRow("empty folder") << "empty" << true << true;
    QTest::newRow("folder in use") << "used" << true << false;
    // A hidden file of zero bytes is enough to count as in use, so the test for emptiness has to
    // see hidden entries.
    QTest::newRow("only a hidden file") << "hidden" << true << false;
    // The installed folder exists but has no "config" inside; the user's folder must still be
    // created.
    QTest::newRow("nothing installed") << "missing" << false << false;
}

void TestZurDirMgr::configCopy()
{
    QFETCH(QString, configState);
    QFETCH(bool, installed);
    QFETCH(bool, copied);
    QTemporaryDir t(quorix::test::tempRoot() + QStringLiteral("/copy-XXXXXX"));
    QVERIFY(t.isValid());
    const QString installedData = t.path() + QStringLiteral("/installed");
    const QString config = t.path() + QStringLiteral("/user config");
    QVERIFY(QDir().mkpath(installedData));
    if (installed) {
        // Installed defaults are read-only, as under /usr/share.
        QVERIFY(writeFile(installedData + QStringLiteral("/config/lcsparam.cfg"), "{\"installed\":1}"));
        // A file one level down shows that the copy includes subfolders.
        QVERIFY(writeFile(installedData + QStringLiteral("/config/sub/deep.cfg"), "deep"));
        // Done after writing, as a read-only file could not be opened for it. A copy that took
        // over this mode (0440) would fail the WriteOwner check below.
        for (const char* f : {"/config/lcsparam.cfg", "/config/sub/deep.cfg"})
            QVERIFY(QFile::setPermissions(installedData + QLatin1String(f), QFile::ReadOwner | QFile::ReadGroup));
    }
    // "missing" matches no branch, so init() has to create the folder itself.
    if (configState == QLatin1String("empty"))
        QVERIFY(QDir().mkpath(config));
    else if (configState == QLatin1String("used"))
        QVERIFY(writeFile(config + QStringLiteral("/user.cfg"), "mine"));
    else if (configState == QLatin1String("hidden"))
        QVERIFY(writeFile(config + QStringLiteral("/.keep"), ""));

    setOverrides(t.path() + QStringLiteral("/data"), config, installedData);
    ZurDirMgr::resetForTests();
    ZurDirMgr::init();

    QVERIFY(QFileInfo(config).isDir());
    // Compares with the flag rather than with true, so the same lines also prove that nothing was
    // copied.
    QCOMPARE(QFileInfo::exists(config + QStringLiteral("/lcsparam.cfg")), copied);
    QCOMPARE(QFileInfo::exists(config + QStringLiteral("/sub/deep.cfg")), copied);
    if (copied) {
        QCOMPARE(readAll(config + QStringLiteral("/lcsparam.cfg")), QByteArray("{\"installed\":1}"));
        QCOMPARE(readAll(config + QStringLiteral("/sub/deep.cfg")), QByteArray("deep"));
        // The copy is the user's to change.
        QVERIFY(QFileInfo(config + QStringLiteral("/lcsparam.cfg")).permissions() & QFile::WriteOwner);
    }
    if (configState == QLatin1String("used"))
        QCOMPARE(readAll(config + QStringLiteral("/user.cfg")), QByteArray("mine"));
    // The installed folder is left as it was.
    if (installed)
        QCOMPARE(readAll(installedData + QStringLiteral("/config/lcsparam.cfg")), QByteArray("{\"installed\":1}"));
}

void TestZurDirMgr::init_isIdempotentUntilReset()
{
    QTemporaryDir t(quorix::test::tempRoot() + QStringLiteral("/idem-XXXXXX"));
    QVERIFY(t.isValid());
    const QString installedData = t.path() + QStringLiteral("/installed");
    QVERIFY(writeFile(installedData + QStringLiteral("/config/uiparam.cfg"), "defaults"));
    const QString first = t.path() + QStringLiteral("/first");
    const QString second = t.path() + QStringLiteral("/second");
    setOverrides(t.path() + QStringLiteral("/data"), first, installedData);
    ZurDirMgr::resetForTests();
    ZurDirMgr::init();
    QCOMPARE(q(ZurDirMgr::configPath()), first);
    // Leaves the folder empty, the state in which a working init() would copy the defaults again.
    // The file staying away after the next call therefore proves that the call did nothing.
    QVERIFY(QFile::remove(first + QStringLiteral("/uiparam.cfg")));

    // A second init changes nothing: the folders stay fixed and nothing is copied again.
    setOverrides(t.path() + QStringLiteral("/data"), second, installedData);
    ZurDirMgr::init();
    QCOMPARE(q(ZurDirMgr::configPath()), first);
    QVERIFY(!QFileInfo::exists(first + QStringLiteral("/uiparam.cfg")));
    QVERIFY(!QFileInfo::exists(second));

    // After a reset the new overrides count.
    ZurDirMgr::resetForTests();
    ZurDirMgr::init();
    QCOMPARE(q(ZurDirMgr::configPath()), second);
    QCOMPARE(readAll(second + QStringLiteral("/uiparam.cfg")), QByteArray("defaults"));
}

void TestZurDirMgr::getters_initOnFirstUse()
{
    QTemporaryDir t(quorix::test::tempRoot() + QStringLiteral("/lazy-XXXXXX"));
    QVERIFY(t.isValid());
    setOverrides(t.path() + QStringLiteral("/data"), QString(), QString());
    ZurDirMgr::resetForTests();
    const utils::path& logs = ZurDirMgr::logPath(); // no init() before
    QCOMPARE(q(logs), t.path() + QStringLiteral("/data/logs"));
    QVERIFY(QFileInfo(q(logs)).isDir());
    // Asking for the log folder also made the configuration folder, so a getter runs the whole
    // setup and not just its own part.
    QVERIFY(QFileInfo(t.path() + QStringLiteral("/data/config")).isDir());
}

void TestZurDirMgr::init_isThreadSafe()
{
    QTemporaryDir t(quorix::test::tempRoot() + QStringLiteral("/threads-XXXXXX"));
    QVERIFY(t.isValid());
    setOverrides(t.path() + QStringLiteral("/data"), QString(), QString());
    ZurDirMgr::resetForTests();
    constexpr int kThreads = 8;
    // One slot per thread, sized beforehand, so the threads write without a lock and the strings
    // are read only after the joins.
    std::vector<std::string> seen(kThreads);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back(QThread::create([&seen, i] {
            // Odd threads call init() first, even ones go straight to the getter: four of each, so
            // explicit and first-use setup race.
            if (i % 2)
                ZurDirMgr::init();
            seen[size_t(i)] = ZurDirMgr::configPath().getPathA();
        }));
    }
    for (auto& th : threads)
        th->start();
    // Joins with a limit of 10 seconds, so a deadlock in the setup fails the test instead of
    // hanging it.
    for (auto& th : threads)
        QVERIFY(th->wait(10000));
    const std::string expected = (t.path() + QStringLiteral("/data/config")).toStdString();
    for (const std::string& s : seen)
        QCOMPARE(s, expected);
}

void TestZurDirMgr::init_setsTheLogFolder()
{
    QTemporaryDir t(quorix::test::tempRoot() + QStringLiteral("/log-XXXXXX"));
    QVERIFY(t.isValid());
    setOverrides(t.path() + QStringLiteral("/data"), QString(), QString());
    ZurDirMgr::resetForTests();
    ZurDirMgr::init();
    // Must be registered before the write. Qt Test also fails the test if the message never comes.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(" E \\[test\\] folder marker 4711$"));
    Logger::write(Logger::Error, "test", "folder marker %d", 4711);
    const QString logFile = t.path() + QStringLiteral("/data/logs/quorix.log");
    // Polls for up to 5 seconds, so the line need not be in the file when write() returns.
    QTRY_VERIFY_WITH_TIMEOUT(readAll(logFile).contains("folder marker 4711"), 5000);
}

// Settings hold document paths and tokens: folders 0700, files 0600, also those from before.
void TestZurDirMgr::settingsAndLogsAreTheUsersAlone()
{
    QTemporaryDir t(quorix::test::tempRoot() + QStringLiteral("/private-XXXXXX"));
    QVERIFY(t.isValid());
    const QString data = t.path() + QStringLiteral("/data");
    const QString config = data + QStringLiteral("/config");
    const QString open = QStringLiteral("%1/uiparam.cfg").arg(config);
    const QString deep = QStringLiteral("%1/sub/zurparam0.cfg").arg(config);
    const QString oldLog = data + QStringLiteral("/logs/ui.log");
    // Mode 0644, and 0755 for the folders below, so the private modes checked later can only come
    // from init().
    const QFile::Permissions wide = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    for (const QString& f : {open, deep, oldLog}) {
        QVERIFY(writeFile(f, "{}"));
        QVERIFY(QFile::setPermissions(f, wide));
    }
    const QFile::Permissions wideDir = wide | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    for (const QString& d : {data, config, config + QStringLiteral("/sub")})
        QVERIFY(QFile::setPermissions(d, wideDir));

    setOverrides(data, QString(), QString());
    ZurDirMgr::resetForTests();
    ZurDirMgr::init();
    quorix::test::expectCritical(QStringLiteral("private marker"));
    Logger::write(Logger::Error, "test", "private marker");
    const QString log = data + QStringLiteral("/logs/quorix.log");
    QTRY_VERIFY_WITH_TIMEOUT(readAll(log).contains("private marker"), 5000);

    // Gives the nine permission bits, or -1 if stat() fails, which equals no expected mode, so a
    // missing file fails the comparison.
    const auto mode = [](const QString& path) {
        struct stat st { };
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    for (const QString& d : {data, config, config + QStringLiteral("/sub"), data + QStringLiteral("/logs")})
        QCOMPARE(mode(d), 0700);
    for (const QString& f : {open, deep, oldLog, log})
        QCOMPARE(mode(f), 0600);

    // A settings file written anew is the user's alone from its first byte; one in place keeps its mode.
    SeriDocument doc(utils::JsonSave, ".cfg");
    QCOMPARE(doc.set("k", 1), kErrSuccess);
    QCOMPARE(doc.writeToFile(utils::path(config + QStringLiteral("/shortkey.cfg"))), kErrSuccess);
    QCOMPARE(mode(config + QStringLiteral("/shortkey.cfg")), 0600);
    // 0640 differs from the 0600 of a new file, so finding it again after the write shows that the
    // mode was kept.
    QVERIFY(QFile::setPermissions(open, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QCOMPARE(doc.writeToFile(utils::path(open)), kErrSuccess);
    QCOMPARE(mode(open), 0640);
}

// The separator is added when missing and not doubled when present; the name may itself contain a
// subfolder. No overrides are needed, as the folder is passed in.
void TestZurDirMgr::filePath_joinsFolderAndName()
{
    QCOMPARE(q(ZurDirMgr::filePath(utils::path("/a/b"), "uiparam.cfg")), QStringLiteral("/a/b/uiparam.cfg"));
    QCOMPARE(q(ZurDirMgr::filePath(utils::path("/a/b/"), "sub/x.cfg")), QStringLiteral("/a/b/sub/x.cfg"));
}

// The moc file below is included because the Q_OBJECT class is declared in this .cpp; without it
// the meta-object code would be missing at link time.
QUORIX_TEST_GUILESS_MAIN(TestZurDirMgr)
#include "tst_zurdirmgr.moc"
