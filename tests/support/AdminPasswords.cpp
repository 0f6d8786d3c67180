/*
 * Supplies the tests' edition data and swaps an edition's oem.ini for one holding a chosen
 * password hash while an EditionPasswordFile lives. Its constructor remembers the old bytes, or
 * that there was no file, and its destructor uses that to undo the change. storedAdminPasswordIn
 * reads the value back from such a file.
 */
#include "AdminPasswords.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace quorix::test {

const QVector<EditionAdmin>& editionAdmins()
{
    static const QVector<EditionAdmin> rows = {
        {"QORV", false}, {"PIM", true}, {"TAV", true}, {"RUX", false},
        {"OSKA", true},  {"WEN", true}, {"DOV", true}, {"YAT", true},
    };
    return rows;
}

QByteArray testEditionCode()
{
    return QByteArrayLiteral("QTESTED");
}

QString testAdminPassword()
{
    return QStringLiteral("t3st-only-Admin");
}

EditionPasswordFile::EditionPasswordFile(const QByteArray& code, const QString& hash)
    : m_path(installedDataDir() + QStringLiteral("/res/ui/OEM/") + QString::fromLatin1(code)
             + QStringLiteral("/oem.ini"))
{
    // Looked up before writeAll, which creates the file: asked afterwards, it would always say the
    // file was there and the destructor would never remove it.
    m_existed = QFileInfo::exists(m_path);
    if (m_existed)
        m_before = readAll(m_path);
    else if (!QDir().mkpath(QFileInfo(m_path).path()))
        qFatal("cannot make the folder of %s", qPrintable(m_path));
    writeAll(m_path, "[Security]\nAdminPassword=\"" + hash.toLatin1() + "\"\n");
}

EditionPasswordFile::~EditionPasswordFile()
{
    if (m_existed) {
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly) || file.write(m_before) != m_before.size())
            qFatal("cannot restore %s", qPrintable(m_path));
    } else {
        QFile::remove(m_path);
        // rmdir removes only an empty folder, so one that holds other files stays.
        QDir().rmdir(QFileInfo(m_path).path());
    }
}

QString storedAdminPasswordIn(const QString& iniPath)
{
    // The first matching line wins: both AdminPassword="abc" and AdminPassword = abc give abc, the
    // trailing blanks of an unquoted value going in trimmed().
    static const QRegularExpression line(QStringLiteral("^\\s*AdminPassword\\s*=\\s*\"?([^\"\\r\\n]*)\"?\\s*$"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(QString::fromUtf8(readAll(iniPath)));
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

} // namespace quorix::test
