/*
 * A static initialiser builds one scratch folder and points the environment at it; writeInput then
 * puts each input there as a file, for loaders that take a path.
 */
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdlib>

namespace {

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&)
{
}

struct Scratch {
    QTemporaryDir dir {QDir::tempPath() + QStringLiteral("/quorix-fuzz-XXXXXX")};
    Scratch()
    {
        if (!dir.isValid())
            std::abort();
        const QString data = dir.path() + QStringLiteral("/data");
        // mkpath also creates missing parents, so this one call makes both data and data/config.
        QDir().mkpath(data + QStringLiteral("/config"));
        qputenv("QUORIX_DATA_DIR", QFile::encodeName(data));
        qputenv("QUORIX_CONFIG_DIR", QFile::encodeName(data + QStringLiteral("/config")));
        qputenv("HOME", QFile::encodeName(dir.path()));
        qInstallMessageHandler(dropMessages);
    }
};

Scratch& scratch()
{
    // Built by whichever call comes first, so a static initialiser elsewhere that runs before
    // s_ready still gets a finished folder.
    static Scratch s;
    return s;
}

// Before main(): the folder overrides must be in place before any loader fixes its folders.
[[maybe_unused]] const bool s_ready = (scratch(), true);

} // namespace

namespace quorix::fuzz {

QString scratchDir()
{
    return scratch().dir.path();
}

QString writeInput(const QString& name, const uint8_t* data, size_t size)
{
    const QString path = scratchDir() + QLatin1Char('/') + name;
    QFile f(path);
    // Truncate matters when a name is reused: a 3-byte input after a 10-byte one leaves no old
    // tail.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

} // namespace quorix::fuzz
