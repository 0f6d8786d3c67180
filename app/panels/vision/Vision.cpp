#include "Vision.h"

#include "utils/Path.h"
#include "zurDI/ZurDirMgr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

// The module's entry point: it hands out its interface object.
constexpr const char* kEntryPoint = "GetVisionModule";

} // namespace

Vision& Vision::getInstance()
{
    static Vision vision;
    return vision;
}

Vision::~Vision()
{
    // The module stays mapped until the process ends: objects it handed out may still be in use.
    delete m_library;
}

QString Vision::moduleFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("VisionModule.dll");
#else
    return QStringLiteral("libVisionModule.so");
#endif
}

bool Vision::init()
{
    if (m_library)
        return true;
    const QString folder = ZurDirMgr::pluginPath().toQString();
    const QString file = QDir(folder).filePath(moduleFileName());
    if (!QFileInfo::exists(file)) {
        m_lastError = QCoreApplication::translate("Vision", "The vision module is not installed: %1")
                          .arg(QDir::toNativeSeparators(file));
        return false;
    }
    auto* library = new QLibrary(file);
    if (!library->load()) {
        m_lastError = library->errorString();
        delete library;
        return false;
    }
    if (!library->resolve(kEntryPoint)) {
        m_lastError = QCoreApplication::translate("Vision", "The vision module %1 has no entry point %2")
                          .arg(QDir::toNativeSeparators(file), QString::fromLatin1(kEntryPoint));
        library->unload();
        delete library;
        return false;
    }
    m_library = library;
    m_lastError.clear();
    return true;
}

bool Vision::switchGalvoB(bool lensB)
{
    m_galvoB = lensB;
    return m_library != nullptr;
}
