/*
 * Holds a path as UTF-8 text with forward slashes, whichever constructor it comes through, and
 * converts it to QString for joining, existence checks and wide strings.
 */
#include "utils/Path.h"

#include <QDir>
#include <QFileInfo>

namespace utils {

namespace {
// Stored documents and settings may carry Windows separators; "/" is the only one we keep.
std::string normalised(QString p)
{
    return p.replace(QLatin1Char('\\'), QLatin1Char('/')).toStdString();
}
} // namespace

path::path(const char* utf8)
    : m_utf8(utf8 ? normalised(QString::fromUtf8(utf8)) : std::string())
{
}

path::path(const std::string& utf8)
    : m_utf8(normalised(QString::fromStdString(utf8)))
{
}

path::path(const QString& p)
    : m_utf8(normalised(p))
{
}

path path::join(const std::string& name) const
{
    return join(QString::fromStdString(name));
}

path path::join(const QString& name) const
{
    QString base = toQString();
    QString tail = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A leading slash does not restart at the root: "a" joined with "/b" gives "a/b", and an empty
    // base gives "b".
    while (tail.startsWith(QLatin1Char('/')))
        tail.remove(0, 1);
    if (base.isEmpty())
        return path(tail);
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return path(base + tail);
}

bool path::isExist() const
{
    // An empty path counts as missing without asking the file system.
    return !m_utf8.empty() && QFileInfo::exists(toQString());
}

std::wstring path::getPathW() const
{
    return toQString().toStdWString();
}

} // namespace utils
