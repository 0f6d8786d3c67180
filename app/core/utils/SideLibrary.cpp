/*
 * Loads libraries and looks up their symbols through short-lived QLibrary objects.
 */
#include "SideLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace ostrivane {

bool Library_Load(const QString& path, QString* error)
{
    // Destroying the QLibrary object does not unload the library.
    QLibrary library(path);
    if (library.load())
        return true;
    if (error)
        *error = library.errorString();
    return false;
}

void* Library_Resolve(const QString& path, const char* symbol, QString* error)
{
    QLibrary library(path);
    // resolve() loads the library first if needed, so null covers both failures.
    QFunctionPointer entry = library.resolve(symbol);
    if (!entry && error)
        *error = library.errorString();
    return reinterpret_cast<void*>(entry);
}

void* Library_ResolveBeside(const QString& baseName, const char* symbol, QString* error)
{
    QString folder;
    Dl_info info {};
    // dladdr reports the binary that contains this function. If it fails, `folder` stays empty and
    // the bare name goes to the loader.
    if (dladdr(reinterpret_cast<void*>(&Library_ResolveBeside), &info) != 0 && info.dli_fname)
        folder = QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + QLatin1Char('/');
    return Library_Resolve(folder + baseName, symbol, error);
}

} // namespace ostrivane
