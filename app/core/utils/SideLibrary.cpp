#include "SideLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace ostrivane {

void* Library_ResolveBeside(const QString& baseName, const char* symbol, QString* error)
{
    QString folder;
    Dl_info info {};
    if (dladdr(reinterpret_cast<void*>(&Library_ResolveBeside), &info) != 0 && info.dli_fname)
        folder = QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + QLatin1Char('/');
    QLibrary library(folder + baseName);
    // Destroying the QLibrary object does not unload the library.
    QFunctionPointer entry = library.resolve(symbol);
    if (!entry && error)
        *error = library.errorString();
    return reinterpret_cast<void*>(entry);
}

} // namespace ostrivane
