#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

namespace quorix::test {

// The administrator password of each edition and what IOEMObject::adminPassword() answers for it,
// read from a fixture so that no test source holds them (the program ships only their hashes).
struct AdminPassword {
    QByteArray code;
    QString password;
    bool asked = false;
};

const QVector<AdminPassword>& adminPasswords();
// The password of the edition with this code; aborts the test program for an unknown code.
QString adminPasswordOf(const QByteArray& code);

} // namespace quorix::test
