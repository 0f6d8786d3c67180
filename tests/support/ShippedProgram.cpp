#include "ShippedProgram.h"

#include <QDir>
#include <QFileInfo>

namespace quorix::test {

QStringList shippedProgramFiles()
{
    const QString bin = qEnvironmentVariable("QUORIX_BIN_DIR");
    QStringList files {bin + QStringLiteral("/Quorix")};
    const QDir binDir(bin);
    for (const QFileInfo& lib : binDir.entryInfoList({QStringLiteral("lib*.so*")}, QDir::Files))
        files << lib.absoluteFilePath();
    const QDir archives(bin + QStringLiteral("/../lib"));
    for (const QFileInfo& lib :
         archives.entryInfoList({QStringLiteral("libquorix_*.a"), QStringLiteral("libsdk_*.a")}, QDir::Files))
        files << lib.absoluteFilePath();
    return files;
}

} // namespace quorix::test
