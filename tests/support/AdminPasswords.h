#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

namespace quorix::test {

// The editions and what IOEMObject::adminPassword() answers for each (true: the edition asks for
// the password). No test knows an edition's real password: the program ships only their hashes,
// and the tests sign in with a password of their own (testAdminPassword()) whose hash they write
// into an edition's file at test time (EditionPasswordFile).
struct EditionAdmin {
    QByteArray code;
    bool asked = false;
};
const QVector<EditionAdmin>& editionAdmins();

// An edition code no brand uses: the program treats it as the generic edition under that code.
QByteArray testEditionCode();
// A password made up for the tests; no edition ships it.
QString testAdminPassword();

// While it lives, the edition `code` in this program's copy of the installed data
// (res/ui/OEM/<code>/oem.ini) stores `hash` as its administrator password; the file as it was
// comes back when it goes. `hash` is made by the caller (PasswordHash::make), at test time.
class EditionPasswordFile {
public:
    EditionPasswordFile(const QByteArray& code, const QString& hash);
    ~EditionPasswordFile();
    EditionPasswordFile(const EditionPasswordFile&) = delete;
    EditionPasswordFile& operator=(const EditionPasswordFile&) = delete;

    QString path() const { return m_path; }

private:
    QString m_path;
    QByteArray m_before;
    bool m_existed = false;
};

// The AdminPassword value of an oem.ini, quotes taken off; empty when the file has none.
QString storedAdminPasswordIn(const QString& iniPath);

} // namespace quorix::test
