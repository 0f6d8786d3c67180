// Runs before main() in every test program: points every folder the program may write to into
// one fresh temporary folder, so that no test touches a real home, data or runtime folder.
#include "TestEnvironment.h"

#include <QByteArray>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

struct TestFolders {
    QTemporaryDir root{QDir::tempPath() + QStringLiteral("/quorix-test-XXXXXX")};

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
        // The installed data folder is the one built beside the program unless a test says otherwise.
        if (const char* bin = std::getenv("QUORIX_BIN_DIR"))
            setenv("QUORIX_DEFAULT_DATA_DIR", (QByteArray(bin) + "/data").constData(), 1);
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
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
    const QByteArray dir = qgetenv("QUORIX_BIN_DIR");
    // Works before the application object exists: the test program's own folder is build/tests.
    const QString bin = dir.isEmpty()
        ? QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).path() + QStringLiteral("/../bin")
        : QString::fromLocal8Bit(dir);
    return bin + QStringLiteral("/data");
}

void useShippedData()
{
    qputenv("QUORIX_DEFAULT_DATA_DIR", QFile::encodeName(shippedDataDir()));
}

} // namespace quorix::test
