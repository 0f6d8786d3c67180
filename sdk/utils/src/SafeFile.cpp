#include "utils/SafeFile.h"

#include "utils/Logger.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace utils {

QString keepFileAside(const QString& file, const char* category)
{
    const QString base = file + QStringLiteral(".bad-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    QString target = base;
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(file, target)) {
        Logger::write(Logger::Error, category, "could not keep the unusable file %s aside", qPrintable(file));
        return QString();
    }
    Logger::write(Logger::Warning, category, "unusable file kept as %s", qPrintable(target));
    return target;
}

} // namespace utils
