/*
 * Checks the static UserPermission interface: who holds which right, how bound widgets react, how
 * user.cfg is loaded, saved and refused, where passwords come from and how the language switches;
 * a few screen scaling functions are tested as well. A typical test writes a user.cfg built by
 * userCfg() and allRights(), calls initModule() to load it, then signs in and compares answers.
 * The user table, the CApp object, the error policy and the files in the configuration folder are
 * shared by the whole process. For this reason init() deletes the files and signs out before each
 * test, and cleanup() resets the error policy and the edition. The order inside a test matters
 * too: files, edition and error handler must stand before initModule() runs.
 */
#include "core/editions/IOEMObject.h"
#include "core/users/PasswordHash.h"
#include "core/users/UserPermission.h"
#include "core/utils/ResourceInit.h"
#include "param/Seri.h"
#include "shell/CApp.h"
#include "utils/ErrorHandle.h"
#include "widgets/controls/UiPropertyObj.h"
#include "zurDI/ZurDirMgr.h"

#include "AdminPasswords.h"
#include "ExpectMessage.h"
#include "ScriptedErrorHandler.h"
#include "TestEnvironment.h"
#include "TestRun.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

using quorix::test::readBytes;
using quorix::test::writeAll;

using ScriptedHandler = quorix::test::ScriptedErrorHandler;

QString userFile()
{
    return ZurDirMgr::configPath().join(std::string("user.cfg")).toQString();
}

// One user of a user.cfg fixture: rights as "key:1" (granted) or "key:0" (refused).
struct UserFixture {
    // Goes into the JSON text without escaping, so a quote or a backslash here would break the
    // fixture.
    QString name;
    QString password; // stored as given
    // The part after the colon is required: userCfg() reads it by index after the split. Anything
    // but "1" there counts as refused.
    QStringList rights;
};

// Builds the JSON by hand instead of through save(), so that a file can hold plain passwords and a
// known key order. One user {"Op", "p", {"1:1"}} becomes
// {"s_userPermissionList":[{"user.name":"Op","user.password":"p","permission":[{"hasPermision":true,"type":1}]}]}.
// No users at all gives a valid file with an empty list, not an empty file.
QByteArray userCfg(const QList<UserFixture>& users)
{
    QStringList items;
    for (const UserFixture& u : users) {
        QStringList rights;
        for (const QString& r : u.rights) {
            const QStringList kv = r.split(QLatin1Char(':'));
            // The number goes in without quotes, because a type given as a text makes the loader
            // refuse the file.
            rights << QStringLiteral(R"({"hasPermision":%1,"type":%2})")
                          .arg(kv.at(1) == QLatin1String("1") ? "true" : "false", kv.at(0));
        }
        items << QStringLiteral(R"({"user.name":"%1","user.password":"%2","permission":[%3]})")
                     .arg(u.name, u.password, rights.join(QLatin1Char(',')));
    }
    return QStringLiteral(R"({"s_userPermissionList":[%1]})").arg(items.join(QLatin1Char(','))).toUtf8();
}

// Gives the rights for keys 1 to 12. With the default 0 no key matches the exception, so all
// twelve are granted. allRights(11) leaves key 11 out and returns eleven entries; allRights(11,
// true) returns twelve, with "11:0" among them. An absent right and a refused right are different
// cases for permissionState().
QStringList allRights(int except = 0, bool refuse = false)
{
    QStringList r;
    for (int k = 1; k <= 12; ++k) {
        if (k != except)
            r << QStringLiteral("%1:1").arg(k);
        else if (refuse)
            r << QStringLiteral("%1:0").arg(k);
    }
    return r;
}

// A page of the program: its text follows the language through the application's signal.
class Page : public QLabel, public CUiPropertyObj {
public:
    Page()
    {
        // Passing this as the context ties the connection to the page's life, so a signal sent
        // after its destruction does not reach the lambda.
        QObject::connect(CApp::instance(), &CApp::signalLanguageChanage, this, [this] { retranslate(); });
        // The signal reports later changes only, so the first text has to be set here.
        retranslate();
    }
    // Looks the name up anew on each call; a stored string would stay in the old language.
    void retranslate() override { setText(UserPermission::permissionName(11)); }
};

} // namespace

// Qt Test runs the private slots in the order of their declaration, with init() and cleanup()
// around each data row. The helpers below stand in a plain private section so that they are not
// taken for tests.
class TstUserPermission : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void builtInUsersGrantEverything();
    void rightsFailClosed_data();
    void rightsFailClosed();
    void permissionNames_data();
    void permissionNames();
    void permissionState_data();
    void permissionState();
    void bindingsFollowTheUser();
    void login_data();
    void login();
    void plainPasswordHashedAtSave();
    void userTableAccess();
    void damagedUserFileFailsClosed_data();
    void damagedUserFileFailsClosed();
    void deletedUserFileFailsClosed();
    void noPlainBuiltInPassword();
    void adminPasswordComesFromEdition_data();
    void adminPasswordComesFromEdition();
    void languageList();
    void languageSwitching();
    void qtTextsFollowChinese();
    void screenScaling_data();
    void screenScaling();

private:
    void initModule()
    {
        // Reads user.cfg as it is at this moment. A second call within one test plays the next
        // start of the program. The paths point into the resources that main() registers.
        UserPermission::init(QStringLiteral(":/qss/Resources/qss"), QStringLiteral(":/Resources/lang"));
    }
    // The test edition, whose administrator password is the tests' own, made current.
    struct TestEdition {
        // A member is initialised before the constructor body runs, so the password file already
        // exists when the edition object is created.
        quorix::test::EditionPasswordFile file {quorix::test::testEditionCode(),
                                                PasswordHash::make(quorix::test::testAdminPassword(), 1000)};
        // The edition stays current after this struct is gone; cleanup() takes it away.
        TestEdition() { CApp::instance()->setOemObject(createOEMObject(quorix::test::testEditionCode().constData())); }
    };
    // Signed in as "Admin" (the edition's password): only the right to manage users stands, so
    // that the lost table can be mended in the program.
    void adminMayOnlyManageUsers()
    {
        // A failed check in a helper returns from the helper only, so the calling test goes on and
        // is still reported as failed.
        QCOMPARE(UserPermission::login(QStringLiteral("Admin"), quorix::test::testAdminPassword()), 0);
        // The two sides are equal only if key 3 is allowed and the eleven other keys are denied;
        // one right too many fails as surely as the missing one.
        for (int key = 1; key <= 12; ++key)
            QVERIFY2(UserPermission::noPermission(key) == (key != 3), qPrintable(QString::number(key)));
        // Makes "Default" the current user again, which the callers' later checks of refused
        // rights depend on.
        UserPermission::logout();
    }
};

// Brings the configuration folder back to the state of a first start. The program tells a table
// that was never stored from one that was stored and lost, so leftovers of one row could turn the
// next row's absent user.cfg into an error.
void TstUserPermission::init()
{
    QFile::remove(userFile());
    QFile::remove(userFile() + QStringLiteral(".stored"));
    QDir config = QFileInfo(userFile()).dir();
    // The kept files have a varying suffix, so they are found by pattern. One left over would also
    // upset the test that expects exactly one of them.
    for (const QString& aside : config.entryList({QStringLiteral("user.cfg.bad-*")}))
        config.remove(aside);
    // Ends a login left by the previous test. The table in memory is not reloaded here; a test
    // that needs a fresh one calls initModule() itself.
    UserPermission::logout();
}

// Runs after a failed test too. A failing QVERIFY or QCOMPARE leaves the test function at once, so
// a reset at the end of a test body could not be relied on.
void TstUserPermission::cleanup()
{
    utils::ErrorHandle::instance()->setPolicy({});
    CApp::instance()->setOemObject(nullptr);
}

// With no user.cfg and no trace of an earlier one this is a first start: the two built-in users
// exist and nobody is signed in, yet "Default" counts as the current user and holds the twelve
// rights.
void TstUserPermission::builtInUsersGrantEverything()
{
    initModule();
    QCOMPARE(UserPermission::userNames(), (QStringList {"Default", "Admin"}));
    // Starts with the opposite of the expected value, so the check below proves that currentUser()
    // wrote it.
    bool loggedIn = true;
    QCOMPARE(UserPermission::currentUser(&loggedIn), QStringLiteral("Default"));
    QVERIFY(!loggedIn);
    for (int key = 1; key <= 12; ++key)
        QVERIFY2(!UserPermission::noPermission(key), qPrintable(QString::number(key)));
    // Not a key of the table: nobody holds it.
    QVERIFY(UserPermission::noPermission(13));
    QCOMPARE(UserPermission::qssPath(), QStringLiteral(":/qss/Resources/qss"));
    QCOMPARE(UserPermission::langPath(), QStringLiteral(":/Resources/lang"));
}

void TstUserPermission::rightsFailClosed_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no user.cfg
    QTest::addColumn<bool>("denied"); // key 11 for the current user "Default"

    QTest::newRow("no user.cfg") << QByteArray() << false;
    QTest::newRow("Default holds every key") << userCfg({{"Default", "x", allRights()}}) << false;
    QTest::newRow("no Default in the file") << userCfg({{"Operator", "x", allRights()}}) << true;
    QTest::newRow("Default lacks key 11") << userCfg({{"Default", "x", allRights(11)}}) << true;
    QTest::newRow("Default refused key 11") << userCfg({{"Default", "x", allRights(11, true)}}) << true;
    // Not the same as the first row: userCfg({}) yields the text of an empty list, so a file is
    // written. A present table without "Default" denies, while an absent table grants.
    QTest::newRow("empty user list") << userCfg({}) << true;
}

void TstUserPermission::rightsFailClosed()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, denied);

    if (!file.isEmpty())
        writeAll(userFile(), file);
    // Records reported errors. These files are well formed, so a denial must come from the table
    // itself and not from a failed load.
    ScriptedHandler handler;
    initModule();
    QVERIFY(handler.codes.empty());

    // The three functions give the same answer: true means denied, for hasPermission() as well.
    QCOMPARE(UserPermission::noPermission(11), denied);
    QCOMPARE(UserPermission::isDenied(11), denied);
    QCOMPARE(UserPermission::hasPermission(11), denied);

    QWidget page;
    QPushButton saveButton(&page);
    QLabel savePanel(&page);
    // isVisible() is true only when the parents are shown too; without this the panel would count
    // as hidden even in the rows that grant the key.
    page.show();
    // Binding applies the rule at once, so the states can be checked without a login or a reload.
    // One widget per mode covers both effects of the same key.
    UserPermission::bindWidget(&saveButton, 11, UserPermission::DisableWhenDenied);
    UserPermission::bindWidget(&savePanel, 11, UserPermission::HideWhenDenied);
    QCOMPARE(saveButton.isEnabled(), !denied);
    QCOMPARE(savePanel.isVisible(), !denied);
    UserPermission::unbindWidget(&saveButton);
    UserPermission::unbindWidget(&savePanel);
}

void TstUserPermission::permissionNames_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("name");
    const char* const names[] = {"System Setting-General",
                                 "System Setting-Edit",
                                 "System Setting-User manage",
                                 "System Setting-Shortkey",
                                 "System Setting-System",
                                 "Config-Laser",
                                 "Config-Galvanometer",
                                 "Config-IO",
                                 "Config-Other",
                                 "Config-Red light",
                                 "File save",
                                 "File edit"};
    // Keys count from 1 and the array from 0, so key 11 takes names[10], "File save".
    for (int k = 1; k <= 12; ++k)
        QTest::newRow(names[k - 1]) << k << QString::fromLatin1(names[k - 1]);
    // The two numbers just outside the table get the fallback name, "Permission" followed by the
    // number.
    QTest::newRow("0") << 0 << "Permission0";
    QTest::newRow("13") << 13 << "Permission13";
}

void TstUserPermission::permissionNames()
{
    QFETCH(int, key);
    QFETCH(QString, name);
    QCOMPARE(UserPermission::permissionName(key), name);
    QCOMPARE(UserPermission::noPermissionText(key), "The current user does not have permission: " + name);
}

// NoRule has three sources here: a widget that is not bound, a user name that is not in the table
// (compared with case), and a user without an entry for the key. An entry with false gives
// NotPermitted instead.
void TstUserPermission::permissionState_data()
{
    QTest::addColumn<bool>("bound");
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("state");

    QTest::newRow("unbound") << false << "Default" << 5 << int(UserPermission::NoRule);
    QTest::newRow("unknown user") << true << "Nobody" << 5 << int(UserPermission::NoRule);
    QTest::newRow("user case differs") << true << "default" << 5 << int(UserPermission::NoRule);
    QTest::newRow("no entry") << true << "Default" << 11 << int(UserPermission::NoRule);
    QTest::newRow("granted") << true << "Default" << 5 << int(UserPermission::Permitted);
    QTest::newRow("refused") << true << "Operator" << 5 << int(UserPermission::NotPermitted);
}

void TstUserPermission::permissionState()
{
    QFETCH(bool, bound);
    QFETCH(QString, user);
    QFETCH(int, key);
    QFETCH(int, state);

    // Gives each outcome a place: "Default" has no entry for key 11 but holds key 5, and
    // "Operator" has key 5 refused.
    writeAll(userFile(), userCfg({{"Default", "x", allRights(11)}, {"Operator", "y", allRights(5, true)}}));
    initModule();
    QWidget w;
    if (bound)
        UserPermission::bindWidget(&w, key, UserPermission::DisableWhenDenied);
    // Asks about the user named in the call, not the current one; nobody signs in during this
    // test.
    QCOMPARE(UserPermission::permissionState(&w, user), state);
    UserPermission::unbindWidget(&w);
    // The key belonged to the binding, so once it is removed the answer is NoRule whatever the row
    // was.
    QCOMPARE(UserPermission::permissionState(&w, user), int(UserPermission::NoRule));
}

void TstUserPermission::bindingsFollowTheUser()
{
    const QString opHash = PasswordHash::make(QStringLiteral("pw"));
    // "Default" is refused key 5 only and "Op" holds all keys, so signing in and out switches the
    // page of key 5 while the page of key 1 stays allowed.
    writeAll(userFile(), userCfg({{"Default", "x", allRights(5, true)}, {"Op", opHash, allRights()}}));
    initModule();

    QWidget root;
    QWidget systemPage(&root);
    QWidget generalPage(&root);
    QWidget plain(&root);
    root.show();
    UserPermission::bindWidget(&systemPage, 5, UserPermission::HideWhenDenied);
    UserPermission::bindWidget(&generalPage, 1, UserPermission::DisableWhenDenied);
    QVERIFY(!systemPage.isVisible());
    QVERIFY(generalPage.isEnabled());

    // The checked setters keep a denied widget out of reach, and obey otherwise.
    QCOMPARE(UserPermission::setVisibleChecked(&systemPage, true), 1);
    QVERIFY(!systemPage.isVisible());
    // The refused call also leaves the page disabled, although its binding only hides. That state
    // lasts until the page is enabled again further down.
    QCOMPARE(UserPermission::setEnabledChecked(&systemPage, true), 1);
    QVERIFY(!systemPage.isEnabled());
    // A widget without a binding has no rule to break, so the call is simply obeyed.
    QCOMPARE(UserPermission::setVisibleChecked(&plain, false), 0);
    QVERIFY(!plain.isVisible());
    QCOMPARE(UserPermission::setEnabledChecked(&generalPage, false), 0);
    QVERIFY(!generalPage.isEnabled());

    QCOMPARE(UserPermission::login(QStringLiteral("Op"), QStringLiteral("pw")), 0);
    bool loggedIn = false;
    QCOMPARE(UserPermission::currentUser(&loggedIn), QStringLiteral("Op"));
    QVERIFY(loggedIn);
    // Nothing is called on the widgets between login() and these checks: signing in applies the
    // bindings again.
    QVERIFY(systemPage.isVisible());
    QVERIFY(systemPage.isEnabled() == false); // a binding decides only what the right forbids
    // It was disabled by hand above; its binding works on the enabled state, so the new login
    // switched it back on.
    QVERIFY(generalPage.isEnabled());
    QCOMPARE(UserPermission::setEnabledChecked(&systemPage, true), 0);
    QVERIFY(systemPage.isEnabled());

    UserPermission::logout();
    QCOMPARE(UserPermission::currentUser(), QStringLiteral("Default"));
    QVERIFY(!systemPage.isVisible());

    // New rights for the current user apply at once.
    QCOMPARE(UserPermission::setPermissions(QStringLiteral("Default"), UserPermission::defaultPermissions()), 0);
    QVERIFY(systemPage.isVisible());
    // "Default" stays the current user by name but no longer has an entry, so both keys are
    // denied: one page is hidden and the other disabled.
    QCOMPARE(UserPermission::removeUser(QStringLiteral("Default")), 0);
    QVERIFY(!systemPage.isVisible());
    QVERIFY(!generalPage.isEnabled());

    // A widget deleted without unbinding is forgotten, not touched.
    {
        QWidget gone(&root);
        UserPermission::bindWidget(&gone, 5, UserPermission::HideWhenDenied);
    }
    // Signing in goes through the bindings again, which would reach the destroyed widget if its
    // binding were still kept.
    QCOMPARE(UserPermission::login(QStringLiteral("Op"), QStringLiteral("pw")), 0);
    UserPermission::unbindWidget(&systemPage);
    UserPermission::unbindWidget(&generalPage);
}

// The results of login() are 0 for signed in, 1 for a wrong password and 2 for an unknown name.
// The seven cases run against a file with plain passwords and against a saved one, and must end
// alike.
void TstUserPermission::login_data()
{
    QTest::addColumn<bool>("hashedFile");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("result");

    for (bool hashed : {false, true}) {
        const QByteArray kind = hashed ? "hashed file: " : "plain file: ";
        QTest::newRow(kind + "right") << hashed << "Op"
                                      << "Secret1" << 0;
        QTest::newRow(kind + "wrong case") << hashed << "Op"
                                           << "secret1" << 1;
        QTest::newRow(kind + "empty password") << hashed << "Op"
                                               << "" << 1;
        QTest::newRow(kind + "unknown user") << hashed << "Nobody"
                                             << "Secret1" << 2;
        QTest::newRow(kind + "name case differs") << hashed << "op"
                                                  << "Secret1" << 2;
        // The letters outside ASCII show that the password survives the UTF-8 file and the hashing
        // unchanged.
        QTest::newRow(kind + "second user") << hashed << "Op2"
                                            << "Ünïcode pw" << 0;
        // The file's list replaces the built-in users.
        QTest::newRow(kind + "built-in Default gone") << hashed << "Default"
                                                      << "wolmeks" << 2;
    }
}

void TstUserPermission::login()
{
    QFETCH(bool, hashedFile);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(int, result);

    const QByteArray plain = userCfg({{"Op", "Secret1", allRights()}, {"Op2", "Ünïcode pw", allRights()}});
    // The same table after a save, made once (hashing is slow on purpose).
    static QByteArray hashed;
    // The first hashed row writes the plain table, loads it and saves it; later rows reuse the
    // bytes. They are held in memory because init() deletes the file between rows.
    if (hashedFile && hashed.isEmpty()) {
        writeAll(userFile(), plain);
        initModule();
        QCOMPARE(UserPermission::save(), kErrSuccess);
        hashed = readBytes(userFile());
        // The second password is searched by its ASCII end and the closing quote, so the check
        // does not depend on how the other letters are written in the file.
        QVERIFY(!hashed.contains("Secret1") && !hashed.contains("pw\""));
    }
    writeAll(userFile(), hashedFile ? hashed : plain);
    initModule();
    QCOMPARE(UserPermission::login(name, password), result);
    // After a failed login "Default" is the current user, even though this table has no such user.
    QCOMPARE(UserPermission::currentUser(), result == 0 ? name : QStringLiteral("Default"));
}

void TstUserPermission::plainPasswordHashedAtSave()
{
    writeAll(userFile(), userCfg({{"Default", "wolmeks", allRights()}, {"Op", "Secret1", allRights(3)}}));
    // Opens the file to group and others on purpose, so that the permission check after save()
    // proves that they were narrowed.
    QVERIFY(
        QFile::setPermissions(userFile(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    initModule();
    // A plain password in the file is accepted as it stands before the first save.
    QCOMPARE(UserPermission::login(QStringLiteral("Op"), QStringLiteral("Secret1")), 0);

    QCOMPARE(UserPermission::save(), kErrSuccess);
    const QByteArray bytes = readBytes(userFile());
    QVERIFY(!bytes.contains("Secret1"));
    QVERIFY(!bytes.contains("wolmeks"));
    // The User flags describe the access of whoever runs the test and may be set besides the Owner
    // flags, so they are masked out. What remains must be the owner's access alone.
    QCOMPARE(QFile::permissions(userFile()) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);

    // The file keeps its layout: the key order and the rights.
    SeriDocument doc(utils::JsonLoad, ".cfg");
    QCOMPARE(doc.readFromFile(utils::path(userFile())), kErrSuccess);
    SeriArray list;
    QCOMPARE(doc.getSeriArray("s_userPermissionList", list), kErrSuccess);
    QCOMPARE(list.size(), size_t(2));
    SeriObject op;
    QCOMPARE(list.getSeriObject(1, op), kErrSuccess);
    // Same order as userCfg() writes, which a comparison of sorted keys would not show.
    QCOMPARE(op.keys(), (std::vector<std::string> {"user.name", "user.password", "permission"}));
    std::string stored;
    QCOMPARE(op.get("user.password", stored), kErrSuccess);
    QVERIFY2(QString::fromStdString(stored).startsWith("pbkdf2-sha256$100000$"), stored.c_str());
    SeriArray rights;
    QCOMPARE(op.getSeriArray("permission", rights), kErrSuccess);
    // Twelve keys without key 3: the absent right is not filled in by the save.
    QCOMPARE(rights.size(), size_t(11));
    SeriObject right;
    QCOMPARE(rights.getSeriObject(0, right), kErrSuccess);
    QCOMPARE(right.keys(), (std::vector<std::string> {"hasPermision", "type"}));

    // The hashed table still signs the same people in, and hands out no plain text.
    UserPermission::logout();
    initModule();
    QCOMPARE(UserPermission::login(QStringLiteral("Default"), QStringLiteral("wolmeks")), 0);
    QCOMPARE(UserPermission::login(QStringLiteral("Op"), QStringLiteral("Secret1")), 0);
    QString out;
    QCOMPARE(UserPermission::password(QStringLiteral("Op"), out), 0);
    // password() hands out the stored form, character for character what the file holds.
    QCOMPARE(out.toStdString(), stored);
    // "Op" signed in last and still lacks key 3, so the gap has survived saving and loading.
    QVERIFY(UserPermission::noPermission(3));
}

// Reads and changes the table in memory. These accessors return 0 on success and 1 for an unknown
// user, unlike login(), where 1 is a wrong password and 2 an unknown name.
void TstUserPermission::userTableAccess()
{
    initModule();
    QCOMPARE(UserPermission::setPassword(QStringLiteral("Admin"), QStringLiteral("n3w")), 0);
    QCOMPARE(UserPermission::setPassword(QStringLiteral("Nobody"), QStringLiteral("x")), 1);
    QString out;
    QCOMPARE(UserPermission::password(QStringLiteral("Admin"), out), 0);
    // The new password is hashed when it is set, not only when the table is saved.
    QVERIFY(out.startsWith(QLatin1String("pbkdf2-sha256$")));
    QVERIFY(!out.contains(QLatin1String("n3w")));
    QCOMPARE(UserPermission::login(QStringLiteral("Admin"), QStringLiteral("n3w")), 0);
    QCOMPARE(UserPermission::login(QStringLiteral("Admin"), QStringLiteral("N3w")), 1);
    QCOMPARE(UserPermission::password(QStringLiteral("Nobody"), out), 1);

    UserPermission::PermissionList rights;
    QCOMPARE(UserPermission::permissions(QStringLiteral("Admin"), rights), 0);
    QCOMPARE(rights, UserPermission::defaultPermissions());
    QCOMPARE(rights.size(), 12);
    // The default list runs from key 1 to key 12, so index 10 is key 11. The lookups below confirm
    // it: key 11 is gone and key 12 is still granted.
    rights.removeAt(10);
    QCOMPARE(UserPermission::setPermissions(QStringLiteral("Admin"), rights), 0);
    QCOMPARE(UserPermission::permissions(QStringLiteral("Nobody"), rights), 1);
    // findPermission() returns a null pointer when there is no entry. Index 1 is "Admin", the
    // second built-in user.
    QVERIFY(!UserPermission::findPermission(UserPermission::users().at(1).permission, 11));
    QCOMPARE(UserPermission::findPermission(UserPermission::users().at(1).permission, 12)->hasPermision, true);

    QCOMPARE(UserPermission::removeUser(QStringLiteral("Admin")), 0);
    QCOMPARE(UserPermission::removeUser(QStringLiteral("Admin")), 1);
    QCOMPARE(UserPermission::userNames(), QStringList {"Default"});
    // Nothing of this reached the disk.
    QVERIFY(!QFile::exists(userFile()));
}

// Each row has a damaged file, the answer the error handler gives and the error code expected. The
// rows cover broken JSON, an absent member and a value of the wrong type, at the level of the
// list, the user and the single right.
void TstUserPermission::damagedUserFileFailsClosed_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("answer");
    QTest::addColumn<uint>("code");

    const int go = utils::ErrorHandle::RespContinue, stop = utils::ErrorHandle::RespStop;
    const QByteArray good = R"({"user.name":"Op","user.password":"p","permission":[{"hasPermision":true,"type":1}]})";
    // The first 60 bytes end just after the opening quote of the password value, so the text
    // breaks off inside a string.
    QTest::newRow("truncated") << userCfg({{"Op", "p", allRights()}}).left(60) << go << uint(kErrParser);
    QTest::newRow("no list") << QByteArray(R"({"users":[]})") << go << uint(kErrNotFound);
    // The first user is valid and only the second is not; the whole table is refused all the same,
    // not just the bad entry.
    QTest::newRow("user is a text") << QByteArray(R"({"s_userPermissionList":[)" + good + R"(,"Op2"]})") << go
                                    << uint(kErrTypeMismatch);
    QTest::newRow("rights not a list") << QByteArray(
        R"({"s_userPermissionList":[{"user.name":"Op","user.password":"p","permission":7}]})")
                                       << go << uint(kErrTypeMismatch);
    // The digit is right but quoted: a text is not converted to a number.
    QTest::newRow("right type is a text") << QByteArray(
        R"({"s_userPermissionList":[{"user.name":"Op","user.password":"p","permission":[{"hasPermision":true,"type":"1"}]}]})")
                                          << go << uint(kErrTypeMismatch);
    // Complete and valid up to the last byte, so a loader that stops after the first JSON value
    // would miss the damage.
    QTest::newRow("one byte appended") << userCfg({{"Default", "x", allRights()}}) + "}" << go << uint(kErrParser);
    // The one row answered with stop: the outcome must be the same as when the user chooses to
    // continue.
    QTest::newRow("name missing, stop") << QByteArray(
        R"({"s_userPermissionList":[{"user.password":"p","permission":[]}]})")
                                        << stop << uint(kErrNotFound);
}

// A file that cannot be read gives no right to anyone, is kept aside, and stays refused at the
// next start too.
void TstUserPermission::damagedUserFileFailsClosed()
{
    QFETCH(QByteArray, file);
    QFETCH(int, answer);
    QFETCH(uint, code);

    writeAll(userFile(), file);
    // Needed before the load: the administrator's password comes from the edition, and without it
    // the sign-in at the end could not succeed.
    const TestEdition edition;
    ScriptedHandler handler(answer);
    // Both warnings are announced before initModule(), which is the call that prints them. The
    // code appears in hexadecimal.
    quorix::test::expectWarning(
        QStringLiteral("user.cfg cannot be read (0x%1); every right is refused").arg(QString::number(code, 16)));
    // The end of the kept file's name varies, so a pattern stands for it. The path is escaped
    // because its dots would match any character.
    quorix::test::expectWarning(QRegularExpression(QStringLiteral("unusable file kept as ")
                                                   + QRegularExpression::escape(userFile())
                                                   + QStringLiteral("\\.bad-\\S+")));
    initModule();
    // Exactly one report is expected; a second one for the same damage would make the lists
    // differ.
    QCOMPARE(handler.codes, std::vector<SdkError> {SdkError(code)});
    QCOMPARE(handler.flagList, std::vector<int> {3});
    // The built-in names come back but their rights do not, which is what lets "Admin" sign in
    // below.
    QCOMPARE(UserPermission::userNames(), (QStringList {"Default", "Admin"}));
    for (int key = 1; key <= 12; ++key)
        QVERIFY2(UserPermission::noPermission(key), qPrintable(QString::number(key)));

    const QDir config = QFileInfo(userFile()).dir();
    const QStringList aside = config.entryList({QStringLiteral("user.cfg.bad-*")});
    QCOMPARE(aside.size(), 1);
    // The kept file must equal the damaged one byte for byte, so that its contents can still be
    // recovered.
    QCOMPARE(readBytes(config.filePath(aside.first())), file);
    adminMayOnlyManageUsers();

    // The first load moved the damaged file aside, so this one finds no user.cfg. It must not pass
    // for a first start, which would grant everything.
    quorix::test::expectWarning(QStringLiteral("user.cfg is gone; every right is refused"));
    initModule();
    // Key 3 is denied here because the helper signed out: the exception is for "Admin", not for
    // "Default".
    QVERIFY(UserPermission::noPermission(3));
    QVERIFY(UserPermission::noPermission(11));
    adminMayOnlyManageUsers();
}

// A table once stored and then deleted is a loss, not a first start.
void TstUserPermission::deletedUserFileFailsClosed()
{
    // Starts without a file and saves, so the program has stored a table once before it is
    // deleted.
    initModule();
    QCOMPARE(UserPermission::save(), kErrSuccess);
    QVERIFY(QFile::remove(userFile()));

    const TestEdition edition;
    ScriptedHandler handler;
    quorix::test::expectWarning(QStringLiteral("user.cfg is gone; every right is refused"));
    initModule();
    // An absent file is reported as an error here, while the same absence on a first start is
    // silent.
    QCOMPARE(handler.codes, std::vector<SdkError> {kErrFileNotExist});
    for (int key = 1; key <= 12; ++key)
        QVERIFY2(UserPermission::noPermission(key), qPrintable(QString::number(key)));
    adminMayOnlyManageUsers();
}

// The built-in user can sign in with the known text, so the program must hold something to compare
// it with; the checks make sure that this is not the text itself, in memory, in a saved file or in
// the installed data.
void TstUserPermission::noPlainBuiltInPassword()
{
    initModule();
    QCOMPARE(UserPermission::login(QStringLiteral("Default"), QStringLiteral("wolmeks")), 0);
    QCOMPARE(UserPermission::login(QStringLiteral("Default"), QStringLiteral("Wolmeks")), 1);
    QString stored;
    QCOMPARE(UserPermission::password(QStringLiteral("Default"), stored), 0);
    QVERIFY(!stored.contains(QLatin1String("wolmeks")));

    // Neither the installed data folder nor a saved table holds the text.
    QCOMPARE(UserPermission::save(), kErrSuccess);
    QVERIFY(!readBytes(userFile()).contains("wolmeks"));
    const QString installed = qEnvironmentVariable("QUORIX_DEFAULT_DATA_DIR");
    // Without this check a wrong or unset folder would give the loop no files, and the test would
    // pass without having looked at one.
    QVERIFY(QDir(installed).exists());
    QDirIterator it(installed, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        QVERIFY2(!readBytes(it.next()).contains("wolmeks"), qPrintable(it.filePath()));
}

void TstUserPermission::adminPasswordComesFromEdition_data()
{
    QTest::addColumn<QByteArray>("edition"); // empty: no edition object
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("result");

    // The generic edition (a test-only code) and a brand's, each with a password of the test's own.
    using quorix::test::testAdminPassword;
    const QByteArray generic = quorix::test::testEditionCode();
    // The brand's password differs from the generic one by its suffix, so each can be tried
    // against the other edition.
    const QString pim = testAdminPassword() + QStringLiteral("-PIM");
    QTest::newRow("generic edition") << generic << testAdminPassword() << 0;
    QTest::newRow("generic edition, wrong case") << generic << testAdminPassword().toLower() << 1;
    QTest::newRow("PIM edition") << QByteArray("PIM") << pim << 0;
    QTest::newRow("PIM edition, generic password") << QByteArray("PIM") << testAdminPassword() << 1;
    // With no edition there is no administrator password to compare with; an empty entry must not
    // count as equal to it.
    QTest::newRow("no edition, empty password") << QByteArray() << "" << 1;
}

void TstUserPermission::adminPasswordComesFromEdition()
{
    QFETCH(QByteArray, edition);
    QFETCH(QString, password);
    QFETCH(int, result);

    using quorix::test::EditionPasswordFile;
    const QString test = quorix::test::testAdminPassword();
    // Both password files exist in each row, so a row passes only if the file of the current
    // edition is the one used. The two objects last until the test function ends.
    const EditionPasswordFile generic(quorix::test::testEditionCode(), PasswordHash::make(test, 1000));
    const EditionPasswordFile pim("PIM", PasswordHash::make(test + QStringLiteral("-PIM"), 1000));
    CApp::instance()->setOemObject(createOEMObject(edition.constData()));
    initModule();
    QCOMPARE(UserPermission::login(QStringLiteral("Admin"), password), result);
    CApp::instance()->setOemObject(nullptr);
}

void TstUserPermission::languageList()
{
    const QString lang = quorix::test::tempRoot() + QStringLiteral("/langlist");
    // A folder whose name ends like a translation file; the list must hold files only.
    QVERIFY(QDir().mkpath(lang + QStringLiteral("/folder.qm")));
    // The extension is matched in any case, so "TR_german.QM" counts, while "notes.txt" and the
    // bare "qm" do not. A name is cut at its first dot: "a.b.qm" is listed as "a".
    for (const char* name : {"tr_en.qm", "TR_german.QM", "a.b.qm", "tr_chs.qm", "notes.txt", "qm"})
        writeAll(lang + '/' + QLatin1String(name), "x");
    UserPermission::init(QStringLiteral(":/qss/Resources/qss"), lang);
    // Sorted without regard to case: by character code "TR_german" would come first, before "a".
    QCOMPARE(UserPermission::languageFiles(), (QStringList {"a", "tr_chs", "tr_en", "TR_german"}));
    QCOMPARE(UserPermission::languages(), UserPermission::languageFiles());

    // The program's translations are the ones offered by default; Qt's own Chinese texts ship in
    // the same folder and are listed like every translation file there.
    initModule();
    QCOMPARE(UserPermission::languageFiles(), (QStringList {"qt_zh_CN", "tr_chs", "tr_en"}));
}

void TstUserPermission::languageSwitching()
{
    // A language folder like the program's, plus Qt's own Chinese texts made for the test.
    const QString lang = quorix::test::tempRoot() + QStringLiteral("/lang");
    QVERIFY(QDir().mkpath(lang));
    for (const char* code : {"tr_chs", "tr_en"}) {
        const QString name = QString::fromLatin1(code) + QStringLiteral(".qm");
        // QFile::copy() does not overwrite, so a file left in the folder would make the copy below
        // fail.
        QFile::remove(lang + '/' + name);
        QVERIFY(QFile::copy(QStringLiteral(":/Resources/lang/") + name, lang + '/' + name));
    }
    // A translation source with the single text the test looks at, the caption of the Cancel
    // button.
    writeAll(lang + QStringLiteral("/qt.ts"), R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS><TS version="2.1" language="zh_CN"><context><name>QPlatformTheme</name>
<message><source>Cancel</source><translation>取消</translation></message></context></TS>
)");
    const QString lrelease = QLibraryInfo::location(QLibraryInfo::BinariesPath) + QStringLiteral("/lrelease");
    // execute() waits for the tool to end and returns its exit code, or a negative value if it
    // cannot start or crashes, so 0 also proves that the tool was found.
    QCOMPARE(QProcess::execute(lrelease, {QStringLiteral("-silent"), lang + QStringLiteral("/qt.ts"),
                                          QStringLiteral("-qm"), lang + QStringLiteral("/qt_zh_CN.qm")}),
             0);
    UserPermission::init(QStringLiteral(":/qss/Resources/qss"), lang);

    Page page;
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    page.show();
    buttons.show();
    QCOMPARE(page.text(), QStringLiteral("File save"));
    // Created after init(), so the count covers only the switches made in the loop.
    QSignalSpy spy(CApp::instance(), &CApp::signalLanguageChanage);

    struct Step {
        const char* code;
        const char* pageText;
        const char* cancelText; // Qt's own texts are Chinese only with the Chinese program texts
    };
    // Goes back and forth and repeats both languages, to show that a translation left from one
    // step does not show through in the next. In the step "tr_xx" the program texts are Chinese
    // while the button must be back to "Cancel".
    const Step steps[] = {
        {"tr_chs", "文件保存", "取消"},  {"tr_en", "File save", "Cancel"},
        {"tr_xx", "文件保存", "Cancel"}, // no file for the code: the Chinese program texts
        {"tr_chs", "文件保存", "取消"},  {"tr_en", "File save", "Cancel"},
    };
    int calls = 0;
    for (const Step& step : steps) {
        QVERIFY(UserPermission::setCurrentLanguage(QString::fromLatin1(step.code)));
        // One signal for each switch, including the one to a code without a file.
        QCOMPARE(spy.count(), ++calls);
        // The code asked for is kept, even when the texts shown are those of another language.
        QCOMPARE(UserPermission::currentLanguage(), QString::fromLatin1(step.code));
        // Compared directly: the page is connected to the signal and has its new text when
        // setCurrentLanguage() returns.
        QCOMPARE(page.text(), QString::fromUtf8(step.pageText));
        // Only the part before the colon is compared, as the permission's name follows it. The
        // English steps are recognised by the F of "File save".
        QCOMPARE(UserPermission::noPermissionText(12).section(QLatin1Char(':'), 0, 0),
                 QString::fromUtf8(*step.pageText == 'F' ? "The current user does not have permission"
                                                         : "当前用户没有权限"));
        // Qt tells its widgets of a new translation through events, so the caption may change a
        // little later; the macro handles events while it waits.
        QTRY_COMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8(step.cancelText));
    }
}

// Qt's own texts (standard buttons, file and progress dialogs) come from the Chinese file the
// program ships, with the Chinese program texts only.
void TstUserPermission::qtTextsFollowChinese()
{
    initModule();
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save | QDialogButtonBox::Yes);
    buttons.show();
    // A lambda, because the waiting comparison must read the captions afresh at each try. The file
    // dialog's text is looked up by its context, so no dialog has to be opened.
    const auto shown = [&buttons] {
        return QStringList {
            buttons.button(QDialogButtonBox::Cancel)->text(), buttons.button(QDialogButtonBox::Save)->text(),
            buttons.button(QDialogButtonBox::Yes)->text(), QCoreApplication::translate("QFileDialog", "Look in:")};
    };
    QVERIFY(UserPermission::setCurrentLanguage(QStringLiteral("tr_chs")));
    QTRY_COMPARE(shown(), (QStringList {"取消", "保存", "是(&Y)", "查找范围："}));
    QVERIFY(UserPermission::setCurrentLanguage(QStringLiteral("tr_en")));
    QTRY_COMPARE(shown(), (QStringList {"Cancel", "Save", "&Yes", "Look in:"}));
}

// Sizes are designed for 1600 x 900, and each direction has its own factor. 1920 / 1600 is 1.2, so
// 300 becomes 360. On 1366 x 768 the width 300 gives 256.125 and the height 100 gives 85.33, cut
// to 256 and 85. For -300 the result is -256, where rounding down would give -257.
void TstUserPermission::screenScaling_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("design");
    QTest::addColumn<QSize>("scaled");

    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QSize(300, 90) << QSize(360, 108);
    QTest::newRow("1366 x 768") << QSize(1366, 768) << QSize(300, 100) << QSize(256, 85);
    QTest::newRow("design screen") << QSize(1600, 900) << QSize(123, 45) << QSize(123, 45);
    QTest::newRow("negative truncates towards zero") << QSize(1366, 768) << QSize(-300, -100) << QSize(-256, -85);
}

void TstUserPermission::screenScaling()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, design);
    QFETCH(QSize, scaled);

    // Changes a value shared by the whole process; the scaling functions below read it.
    setScreenSize(screen);
    QCOMPARE(scaleByScreenWidth(design.width()), scaled.width());
    QCOMPARE(scaleByScreenHeight(design.height()), scaled.height());
    QCOMPARE(scaleSizeByScreen(design), scaled);
    // A widget cannot have a negative minimum or maximum size, so the row with negative numbers
    // tests the arithmetic only.
    if (scaled.width() > 0) {
        QWidget w;
        setScaledMinimumSize(&w, design);
        setScaledMaximumSize(&w, design);
        QCOMPARE(w.minimumSize(), scaled);
        QCOMPARE(w.maximumSize(), scaled);
        // Dividing a QSize rounds, so 123 x 45 halves to 62 x 23; the expected values use the same
        // expression and rest on the same rounding. A fixed size must set both the minimum and the
        // maximum.
        setScaledFixedSize(&w, design / 2);
        QCOMPARE(w.minimumSize(), scaleSizeByScreen(design / 2));
        QCOMPARE(w.maximumSize(), scaleSizeByScreen(design / 2));
    }
    // Back to the design size, where scaling changes nothing.
    setScreenSize(QSize(1600, 900));
}

int main(int argc, char** argv)
{
    // The application object comes first: the tests create widgets and reach it through
    // CApp::instance().
    CApp app(argc, argv);
    // Makes the style and language files under ":/" available, which initModule() and the language
    // tests read.
    quorixInitResources();
    TstUserPermission test;
    QTEST_SET_MAIN_SOURCE_PATH
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_userpermission.moc"
