// Runs before main() in every test program: points every folder the program may write to into
// one fresh temporary folder, so that no test touches a real home, data or runtime folder.
#include "TestEnvironment.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {

QString shippedData()
{
    const QByteArray dir = qgetenv("QUORIX_BIN_DIR");
    // Works before the application object exists: the test program's own folder is build/tests.
    const QString bin = dir.isEmpty() ? QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).path()
                                            + QStringLiteral("/../bin")
                                      : QFile::decodeName(dir);
    return bin + QStringLiteral("/data");
}

struct TestFolders {
    QTemporaryDir root {QDir::tempPath() + QStringLiteral("/quorix-test-XXXXXX")};
    QString installed;

    TestFolders()
    {
        if (!root.isValid())
            std::abort();
        const QString base = root.path();
        const auto make = [&](const char* sub) {
            const QString p = base + QLatin1Char('/') + QLatin1String(sub);
            QDir().mkpath(p);
            return p;
        };
        setenv("HOME", make("home").toLocal8Bit().constData(), 1);
        setenv("XDG_CONFIG_HOME", make("home/.config").toLocal8Bit().constData(), 1);
        setenv("XDG_DATA_HOME", make("home/.local/share").toLocal8Bit().constData(), 1);
        setenv("XDG_CACHE_HOME", make("home/.cache").toLocal8Bit().constData(), 1);
        const QString runtime = make("runtime");
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit().constData(), 1);
        setenv("QUORIX_DATA_DIR", make("data").toLocal8Bit().constData(), 1);
        setenv("QUORIX_CONFIG_DIR", make("data/config").toLocal8Bit().constData(), 1);
        // The installed defaults are a private copy of the built ones (under 1 MB): the program
        // writes some settings there, and test programs run side by side.
        installed = base + QStringLiteral("/installed-data");
        const QString shipped = shippedData();
        if (QFileInfo(shipped).isDir() && !quorix::test::copyTree(shipped, installed)) {
            std::fprintf(stderr, "cannot copy %s to %s\n", qPrintable(shipped), qPrintable(installed));
            std::abort();
        }
        QDir().mkpath(installed);
        setenv("QUORIX_DEFAULT_DATA_DIR", QFile::encodeName(installed).constData(), 1);
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // The same zone, read once: without TZ the C library looks at /etc/localtime again on
        // every local time, which tests that read the clock in a loop did a million times.
        if (!std::getenv("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
            setenv("TZ", ":/etc/localtime", 1);
    }
};

TestFolders& folders()
{
    static TestFolders f;
    return f;
}

// Built before main() so that QStandardPaths and the directory manager see the overrides.
[[maybe_unused]] const bool s_ready = (folders(), true);

} // namespace

namespace quorix::test {

QString tempRoot()
{
    return folders().root.path();
}

QString tempFile(const QString& name)
{
    return QDir(tempRoot()).filePath(name);
}

QString dataDir()
{
    return QString::fromLocal8Bit(qgetenv("QUORIX_DATA_DIR"));
}

QString configDir()
{
    return QString::fromLocal8Bit(qgetenv("QUORIX_CONFIG_DIR"));
}

QString sourceFixture(const QString& relative)
{
    return QString::fromLocal8Bit(qgetenv("QUORIX_TEST_SOURCE_DIR")) + QStringLiteral("/fixtures/") + relative;
}

QString shippedDataDir()
{
    return shippedData();
}

QString installedDataDir()
{
    return folders().installed;
}

bool copyTree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QString made = to;
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        const QString folder = QFileInfo(target).path();
        if (folder != made && !QDir().mkpath(folder))
            return false;
        made = folder;
        // A plain write: QFile::copy syncs every file to the disk, which for the hundreds of the
        // installed data, in every test program, was most of a program's start.
        QFile in(source);
        QFile out(target);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || out.write(in.readAll()) != in.size())
            return false;
        out.close();
        // Installed files may be read-only; the copy is there to be changed.
        QFile::setPermissions(target, in.permissions() | QFile::WriteOwner);
    }
    return true;
}

QString picturePath(const QString& fileName)
{
    QString dir = qEnvironmentVariable("QUORIX_TEST_PICTURES_DIR");
    if (dir.isEmpty())
        dir = tempRoot() + QStringLiteral("/pictures");
    QDir().mkpath(dir);
    return QDir(dir).filePath(fileName);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    bool written = false;
    [&] {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
        written = true;
    }();
    return written;
}

void writeStamped(const QString& path, const QByteArray& bytes)
{
    static qint64 tick = 0;
    if (!writeAll(path, bytes))
        return;
    QFile f(path);
    QVERIFY2(f.open(QIODevice::ReadWrite), qPrintable(path));
    QVERIFY(f.setFileTime(QDateTime::fromSecsSinceEpoch(1600000000 + ++tick), QFileDevice::FileModificationTime));
}

QString readText(const QString& path)
{
    return QString::fromUtf8(readBytes(path));
}

} // namespace quorix::test
