#include "AdminPasswords.h"

#include "TestEnvironment.h"

#include <QFile>
#include <QList>

namespace quorix::test {

const QVector<AdminPassword>& adminPasswords()
{
    static const QVector<AdminPassword> rows = [] {
        QVector<AdminPassword> out;
        QFile file(sourceFixture(QStringLiteral("oem/admin-passwords.txt")));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            qFatal("cannot read %s", qPrintable(file.fileName()));
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            if (fields.size() == 3 && !fields.first().startsWith('#'))
                out.append({fields.at(0), QString::fromUtf8(fields.at(1)), fields.at(2) == "1"});
        }
        if (out.isEmpty())
            qFatal("no passwords in %s", qPrintable(file.fileName()));
        return out;
    }();
    return rows;
}

QString adminPasswordOf(const QByteArray& code)
{
    for (const AdminPassword& row : adminPasswords()) {
        if (row.code == code)
            return row.password;
    }
    qFatal("no administrator password for edition %s", code.constData());
    return QString();
}

} // namespace quorix::test
