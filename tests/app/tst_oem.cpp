// The edition objects (factory, feature maps, administrator passwords), the password hashes they
// store, and the RUX edition's brand tool bar.
#include "core/editions/CDOVObject.h"
#include "core/editions/COEMObject.h"
#include "core/editions/COSKAObject.h"
#include "core/editions/CPIMObject.h"
#include "core/editions/CRUXObject.h"
#include "core/editions/CTAVObject.h"
#include "core/editions/CWENObject.h"
#include "core/editions/CYATObject.h"
#include "core/editions/IOEMObject.h"
#include "core/users/PasswordHash.h"
#include "core/utils/Display.h"
#include "core/utils/ResourceInit.h"
#include "core/utils/Theme.h"
#include "widgets/editions/CBadgeButton.h"
#include "widgets/editions/RUX_ToolbarParts.h"

#include "AdminPasswords.h"
#include "ShippedProgram.h"
#include "TestEnvironment.h"
#include "TestRun.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QUrl>
#include <QVector>

#include <memory>

namespace {

// Owns an edition object the way the application object does: released, never deleted.
struct EditionDeleter {
    // unique_ptr calls this when an Edition goes out of scope and on reset(), so a test picks the
    // moment of release by resetting the pointer or ending a block.
    void operator()(IOEMObject* edition) const
    {
        if (edition)
            edition->release();
    }
};
using Edition = std::unique_ptr<IOEMObject, EditionDeleter>;

// Takes ownership of what the factory returns. The result can be empty, as the "null" and "empty"
// rows of factory_data() show, so a caller with an unchecked code has to test it before use.
Edition create(const char* code)
{
    return Edition(createOEMObject(code));
}

// adminPassword_data() compares the length of this list with editionAdmins(), and features() walks
// it, so a new code also needs an administrator entry and a place in the rows of features_data()
// where its switches are on.
const char* const kEditionCodes[] = {"QORV", "PIM", "TAV", "RUX", "OSKA", "WEN", "DOV", "YAT"};

// The feature switches an edition answers (the others answer an empty string).
const char* const kFeatureKeys[] = {"HideUserLogin",
                                    "HideDeviceConnectButton",
                                    "ToolSupportPdf",
                                    "ToolSupportAI",
                                    "ToolSupportGallery",
                                    "ToolSupportMaterialTest",
                                    "ModeSupport3D",
                                    "ModeSupportVISION",
                                    "ModeSupportROLLER",
                                    "ModeSupportCLAMP",
                                    "ModeSupportAxisZ",
                                    "ModeSupportAdjustHeight",
                                    "MaterialParameterSecurity",
                                    "AxisShowWidget_img",
                                    "ModeSupportAxisZ_MarkSet",
                                    "DeviceSettingsVision",
                                    "ConfigOtherServerUrl",
                                    "ShortkeySettingWidget_FOCUS",
                                    "ConfigField_leCorFile",
                                    "DeviceSettings_fieldMirror",
                                    "DeviceSettings_fpgaUpdate",
                                    "ConfigField_fitCor",
                                    "ModeSupportROTMOVE"};

// What each edition answers for its administrator password; the tests sign in with a test-only
// password whose hash they write into an edition's file.
using quorix::test::EditionAdmin;
using quorix::test::editionAdmins;
using quorix::test::EditionPasswordFile;
using quorix::test::storedAdminPasswordIn;
using quorix::test::testAdminPassword;
using quorix::test::testEditionCode;

// Names the concrete class behind the interface by trying one dynamic_cast after another. The
// generic class is asked last, so a brand class derived from it is still reported under its own
// name.
QString editionKind(IOEMObject* edition)
{
    if (!edition)
        return QStringLiteral("null");
    if (dynamic_cast<CRUXObject*>(edition))
        return QStringLiteral("RUX");
    if (dynamic_cast<CPIMObject*>(edition))
        return QStringLiteral("PIM");
    if (dynamic_cast<CYATObject*>(edition))
        return QStringLiteral("YAT");
    if (dynamic_cast<CDOVObject*>(edition))
        return QStringLiteral("DOV");
    if (dynamic_cast<CTAVObject*>(edition))
        return QStringLiteral("TAV");
    if (dynamic_cast<COSKAObject*>(edition))
        return QStringLiteral("OSKA");
    if (dynamic_cast<CWENObject*>(edition))
        return QStringLiteral("WEN");
    if (dynamic_cast<COEMObject*>(edition))
        return QStringLiteral("generic");
    // No row expects this word, so an edition class that is not listed above fails the comparison
    // in factory().
    return QStringLiteral("unknown");
}

// Records the addresses the program asks the desktop to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Addresses in the order they were opened. The list grows until a test clears it, so a test
    // that counts openings has to empty it first.
    QList<QUrl> urls;
public slots:
    // Qt finds this slot by its name, the string "open" given to setUrlHandler(), so renaming it
    // breaks the recording without a compile error.
    void open(const QUrl& url) { urls << url; }
};

} // namespace

// Qt Test runs the private slots in the order declared here, with initTestCase() first and
// cleanupTestCase() last, and calls a slot ending in _data before the test it feeds. The tests
// share the edition files below m_dataRoot, the URL handlers and the strip factory in CRUXObject,
// so a test that changes one of these puts it back for those that follow.
class TestOem : public QObject {
    Q_OBJECT

private:
    QString m_dataRoot;
    QString m_installed;
    // Registered with QDesktopServices by address. As a member it outlives all the test functions,
    // and cleanupTestCase() unregisters it before it is destroyed.
    UrlRecorder m_urls;

private slots:
    void initTestCase();
    void cleanupTestCase();

    void factory_data();
    void factory();
    void features_data();
    void features();
    void featureProperties();
    void keysOutsideTheTable();
    void longCodeIsCut();

    void passwordHash_roundTrip();
    void passwordHash_knownVector();
    void passwordHash_malformed_data();
    void passwordHash_malformed();
    void adminPassword_data();
    void adminPassword();
    void adminPassword_shippedInCode();
    void adminPassword_fromEditionFile();
    void noPasswordInProgram();

    void toolbarOnlyInRux();
    void ruxToolbar_withoutFactory();
    void ruxToolbar_form();
    void ruxToolbar_buttonsOpenPages();
    void ruxToolbar_adjustAndRetranslate();
    void ruxToolbar_emptyGalleryCaption();
    void ruxToolbar_release();
    void badgeButton_paint();
};

// A failed check in here makes Qt Test skip all the test functions, so missing data shows up once,
// with its cause, and not as a series of unrelated failures.
void TestOem::initTestCase()
{
    // The installed data as built, and this program's own copy, where tests add or hide edition files.
    m_installed = quorix::test::shippedDataDir();
    QVERIFY2(QFileInfo(m_installed + "/res/ui/OEM").isDir(), qPrintable(m_installed));
    m_dataRoot = quorix::test::installedDataDir();
    QVERIFY(QFileInfo(m_dataRoot + "/res/ui/OEM").isDir());
    quorixInitResources();
    // With a handler set, QDesktopServices::openUrl() calls the recorder and starts no browser.
    // Plain http is caught as well, so that such an address is recorded and then fails the scheme
    // check in ruxToolbar_buttonsOpenPages().
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_urls, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_urls, "open");
    // As the application object does at start: the strip is built by the widgets level.
    CRUXObject::setToolbarPartsFactory(&RUX_ToolbarParts::createForEdition);
}

void TestOem::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

void TestOem::factory_data()
{
    QTest::addColumn<QByteArray>("code");
    // A column of its own is needed because constData() of a null QByteArray still points to an
    // empty string; the bytes alone could not tell a null code from an empty one.
    QTest::addColumn<bool>("isNull");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("null") << QByteArray() << true << "null" << QByteArray();
    // An empty code yields no edition either, although the pointer passed is valid.
    QTest::newRow("empty") << QByteArray("") << false << "null" << QByteArray();
    // The brand codes match in upper, lower or mixed case, and the name answered is the upper-case
    // form whatever was asked for: "RuX" gives "RUX".
    QTest::newRow("RUX") << QByteArray("RUX") << false << "RUX" << QByteArray("RUX");
    QTest::newRow("rux") << QByteArray("rux") << false << "RUX" << QByteArray("RUX");
    QTest::newRow("RuX") << QByteArray("RuX") << false << "RUX" << QByteArray("RUX");
    QTest::newRow("pim") << QByteArray("pim") << false << "PIM" << QByteArray("PIM");
    QTest::newRow("YAT") << QByteArray("YAT") << false << "YAT" << QByteArray("YAT");
    QTest::newRow("dOv") << QByteArray("dOv") << false << "DOV" << QByteArray("DOV");
    QTest::newRow("tav") << QByteArray("tav") << false << "TAV" << QByteArray("TAV");
    QTest::newRow("Oska") << QByteArray("Oska") << false << "OSKA" << QByteArray("OSKA");
    QTest::newRow("wen") << QByteArray("wen") << false << "WEN" << QByteArray("WEN");
    QTest::newRow("QORV") << QByteArray("QORV") << false << "generic" << QByteArray("QORV");
    // The generic edition takes its name from the code exactly as written, so unlike the brands it
    // does not turn "qorv" into "QORV".
    QTest::newRow("qorv keeps case") << QByteArray("qorv") << false << "generic" << QByteArray("qorv");
    // This row and the next three ask for a match of the whole code: blanks are not trimmed, and
    // neither a longer code nor a prefix of a brand counts as that brand.
    QTest::newRow("blank before PIM") << QByteArray(" PIM") << false << "generic" << QByteArray(" PIM");
    QTest::newRow("blank after RUX") << QByteArray("RUX ") << false << "generic" << QByteArray("RUX ");
    QTest::newRow("longer") << QByteArray("PIMX") << false << "generic" << QByteArray("PIMX");
    QTest::newRow("shorter") << QByteArray("OSK") << false << "generic" << QByteArray("OSK");
    // Only ASCII letters fold: a dotless i (UTF-8) does not make "PIM".
    QTest::newRow("non-ASCII") << QByteArray("P\xc4\xb1M") << false << "generic" << QByteArray("P\xc4\xb1M");
}

void TestOem::factory()
{
    QFETCH(QByteArray, code);
    QFETCH(bool, isNull);
    QFETCH(QString, kind);
    QFETCH(QByteArray, name);
    Edition edition = create(isNull ? nullptr : code.constData());
    QCOMPARE(editionKind(edition.get()), kind);
    // For the rows that expect no edition the test is complete here; the calls below need an
    // object.
    if (!edition)
        return;
    QCOMPARE(QByteArray(edition->name()), name);
    // The key "Name" answers the same bytes as name(), decoded as UTF-8. The non-ASCII row tells
    // this apart from a Latin-1 decoding, which would turn its two-byte letter into two
    // characters.
    QCOMPARE(edition->value(QStringLiteral("Name")), QVariant(QString::fromUtf8(name)));
}

void TestOem::features_data()
{
    // Switches users meet: which editions offer a tool or mode (codes in kEditionCodes' order).
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("editions"); // the codes where the switch is on
    QTest::newRow("PDF import everywhere") << "ToolSupportPdf"
                                           << "QORV PIM TAV RUX OSKA WEN DOV YAT";
    QTest::newRow("roller everywhere") << "ModeSupportROLLER"
                                       << "QORV PIM TAV RUX OSKA WEN DOV YAT";
    // An empty list says that the switch is off in all eight editions, which features() checks
    // like any other row.
    QTest::newRow("vision nowhere") << "ModeSupportVISION"
                                    << "";
    QTest::newRow("material test") << "ToolSupportMaterialTest"
                                   << "TAV RUX";
    QTest::newRow("AI import") << "ToolSupportAI"
                               << "RUX";
    QTest::newRow("no login") << "HideUserLogin"
                              << "RUX YAT";
    QTest::newRow("3-D mode") << "ModeSupport3D"
                              << "TAV RUX WEN";
    QTest::newRow("rotary moves") << "ModeSupportROTMOVE"
                                  << "DOV";
}

void TestOem::features()
{
    QFETCH(QString, key);
    QFETCH(QString, editions);
    // Split into a list so that contains() compares whole codes and not pieces of the joined text.
    const QStringList on = editions.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const char* code : kEditionCodes) {
        Edition edition = create(code);
        QVERIFY(edition);
        // Checks both directions: with the list "RUX" for ToolSupportAI, RUX has to answer true
        // and the other seven false. An absent switch is an empty string, which toBool() reads as
        // false.
        QCOMPARE(edition->value(key).toBool(), on.contains(QLatin1String(code)));
    }
}

// Every switch is a whole number 0 or 1, or absent (an empty string, read as off); an unknown
// code answers as the generic edition; and the editions do differ.
void TestOem::featureProperties()
{
    // Holds one text per edition with one character for each key. Editions that answer alike give
    // the same text and fall together in the set, so its size is the number of different kinds.
    QSet<QString> answers;
    Edition generic = create("QORV");
    Edition unknown = create("Acme");
    QVERIFY(generic && unknown);
    for (const char* code : kEditionCodes) {
        Edition edition = create(code);
        QVERIFY(edition);
        QString row;
        for (const char* key : kFeatureKeys) {
            const QVariant value = edition->value(QString::fromLatin1(key));
            if (value.userType() == int(QMetaType::Int)) {
                QVERIFY2(value.toInt() == 0 || value.toInt() == 1, key);
                // A stated 0 and an absent key both read as off, but they are written as '0' and
                // '-', so two editions that differ just in that count as different kinds.
                row += QString::number(value.toInt());
            } else {
                QCOMPARE(value, QVariant(QString()));
                QVERIFY(!value.toBool());
                row += QLatin1Char('-');
            }
        }
        answers.insert(row);
    }
    for (const char* key : kFeatureKeys)
        QCOMPARE(unknown->value(QString::fromLatin1(key)), generic->value(QString::fromLatin1(key)));
    // The editions are not all alike (six kinds among the eight).
    QVERIFY(answers.size() > 1);
}

void TestOem::keysOutsideTheTable()
{
    for (const char* code : kEditionCodes) {
        Edition edition = create(code);
        // The lookup is exact: a different case or a trailing blank already makes a key unknown.
        // "name" is in the list because "Name" does answer, and the empty key must behave like any
        // other unknown one.
        for (const char* key : {"3DInToolbar", "HideToolbarParts", "name", "hideuserlogin", "HideUserLogin ", ""}) {
            const QVariant value = edition->value(QString::fromLatin1(key));
            QCOMPARE(value, QVariant(QString()));
            QVERIFY(!value.toBool());
        }
    }
}

void TestOem::longCodeIsCut()
{
    // 80 bytes, so 17 have to go to reach the limit of 63.
    const QByteArray code(80, 'Q');
    // Has to be announced before the edition is created. It hides one matching warning and also
    // fails the test if that warning does not come, so it proves that the cut is reported.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("edition code longer than 63")));
    Edition edition = create(code.constData());
    QCOMPARE(QByteArray(edition->name()), code.left(63));
    QCOMPARE(edition->value(QStringLiteral("Name")).toString(), QString::fromLatin1(code.left(63)));

    // A cut never splits a character: 62 letters and a two-byte letter keep 62 bytes.
    const QByteArray accented = QByteArray(62, 'a') + "\xc3\xa9" + "zz";
    // The code is 62 + 2 + 2 = 66 bytes long. A plain cut at 63 would keep the first byte of the
    // two-byte letter, so the cut has to step back to 62. The announcement above was used up by
    // the first creation, hence a second one.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("edition code longer than 63")));
    Edition cut = create(accented.constData());
    QCOMPARE(QByteArray(cut->name()), QByteArray(62, 'a'));

    // 63 bytes fit as they are.
    const QByteArray fits(63, 'x');
    // No warning is announced, since nothing is cut at exactly 63 bytes. The temporary edition
    // lives until the end of this statement, and QByteArray copies the name before the edition is
    // released.
    QCOMPARE(QByteArray(create(fits.constData())->name()), fits);
}

void TestOem::passwordHash_roundTrip()
{
    // 1000 iterations instead of the default 100000 keep the test quick. The count is written into
    // the hash, so verify() takes it from there and needs no argument for it. The umlaut and the
    // sharp s bring in characters outside ASCII.
    const QString hash = PasswordHash::make(QStringLiteral("Grüße 42"), 1000);
    QVERIFY(hash.startsWith(QLatin1String("pbkdf2-sha256$1000$")));
    QVERIFY(PasswordHash::isHash(hash));
    QVERIFY(PasswordHash::verify(QStringLiteral("Grüße 42"), hash));
    // One letter in another case is another password, and so is the null string below.
    QVERIFY(!PasswordHash::verify(QStringLiteral("grüße 42"), hash));
    QVERIFY(!PasswordHash::verify(QString(), hash));
    // A fresh salt every time.
    QVERIFY(PasswordHash::make(QStringLiteral("Grüße 42"), 1000) != hash);
    // Four fields separated by '$': scheme, iterations, salt, derived key. The last two are Base64
    // and decode to 16 and 32 bytes; 32 is the output length of SHA-256.
    const QStringList parts = hash.split('$');
    QCOMPARE(QByteArray::fromBase64(parts.at(2).toLatin1()).size(), 16);
    QCOMPARE(QByteArray::fromBase64(parts.at(3).toLatin1()).size(), 32);
    // The default strength is the one stored hashes use.
    QVERIFY(PasswordHash::make(QStringLiteral("x")).startsWith(QLatin1String("pbkdf2-sha256$100000$")));
}

// The round trip would also pass if make() and verify() shared the same mistake. A key computed
// elsewhere ties verify() to the standard algorithm.
void TestOem::passwordHash_knownVector()
{
    // PBKDF2-HMAC-SHA256("password", "salt", 4096 iterations), the published test vector.
    const QByteArray key = QByteArray::fromHex("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    // Put together by hand in the stored format, because make() picks its own salt. The salt here
    // has just 4 bytes, so verify() must accept salts shorter than the 16 bytes that make()
    // writes.
    const QString stored
        = QStringLiteral("pbkdf2-sha256$4096$%1$%2")
              .arg(QString::fromLatin1(QByteArray("salt").toBase64()), QString::fromLatin1(key.toBase64()));
    QVERIFY(PasswordHash::verify(QStringLiteral("password"), stored));
    QVERIFY(!PasswordHash::verify(QStringLiteral("passwore"), stored));
}

void TestOem::passwordHash_malformed_data()
{
    QTest::addColumn<QString>("stored");
    // Salt and key have the lengths make() writes, 16 and 32 bytes, so that a row built from them
    // is wrong in the one respect its name gives.
    const QString salt = QString::fromLatin1(QByteArray(16, 's').toBase64());
    const QString hash = QString::fromLatin1(QByteArray(32, 'h').toBase64());
    QTest::newRow("empty") << QString();
    QTest::newRow("plain password") << QStringLiteral("secret");
    QTest::newRow("other scheme") << QStringLiteral("md5$1000$%1$%2").arg(salt, hash);
    QTest::newRow("three parts") << QStringLiteral("pbkdf2-sha256$1000$%1").arg(salt);
    QTest::newRow("five parts") << QStringLiteral("pbkdf2-sha256$1000$%1$%2$x").arg(salt, hash);
    QTest::newRow("iterations not a number") << QStringLiteral("pbkdf2-sha256$many$%1$%2").arg(salt, hash);
    QTest::newRow("iterations 0") << QStringLiteral("pbkdf2-sha256$0$%1$%2").arg(salt, hash);
    QTest::newRow("iterations negative") << QStringLiteral("pbkdf2-sha256$-5$%1$%2").arg(salt, hash);
    // The number still fits a 32-bit int (the largest is 2147483647), so reading it succeeds and
    // an upper limit has to refuse it. Without one, verify() would start two billion rounds.
    QTest::newRow("iterations absurd") << QStringLiteral("pbkdf2-sha256$2000000000$%1$%2").arg(salt, hash);
    QTest::newRow("salt not base64") << QStringLiteral("pbkdf2-sha256$1000$***$%1").arg(hash);
    // The two '$' in a row leave four fields with the third empty, so counting the fields does not
    // catch this row.
    QTest::newRow("empty salt") << QStringLiteral("pbkdf2-sha256$1000$$%1").arg(hash);
    // Eight Base64 characters hold six bytes at most, where a SHA-256 key needs 32.
    QTest::newRow("hash too short") << QStringLiteral("pbkdf2-sha256$1000$%1$%2").arg(salt, QStringLiteral("aGFzaA=="));
}

void TestOem::passwordHash_malformed()
{
    QFETCH(QString, stored);
    QVERIFY(!PasswordHash::isHash(stored));
    // The same text as in the "plain password" row: comparing the password directly with what is
    // stored would let that row sign in.
    QVERIFY(!PasswordHash::verify(QStringLiteral("secret"), stored));
    // Against the "empty" row both texts are empty, and equality must still not count as a match.
    QVERIFY(!PasswordHash::verify(QString(), stored));
}

void TestOem::adminPassword_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<bool>("result");
    // Stops the test when the two lists have different lengths, so an edition added to one of them
    // is not left out silently.
    QCOMPARE(editionAdmins().size(), int(std::size(kEditionCodes)));
    for (const EditionAdmin& row : editionAdmins())
        QTest::newRow(row.code.constData()) << row.code << row.asked;
    // This code is not in kEditionCodes and has no installed oem.ini, so it shows the case where
    // the password file did not exist before.
    QTest::newRow("test-only edition") << testEditionCode() << false;
}

void TestOem::adminPassword()
{
    // The edition answers with the hash in its installed oem.ini, and whatever hash that file holds
    // decides who signs in: the test's own password, hashed now, in place of the shipped one.
    QFETCH(QByteArray, code);
    QFETCH(bool, result);
    const QString ini = m_dataRoot + "/res/ui/OEM/" + code + "/oem.ini";
    // A marker that is not a hash: if adminPassword() left its argument alone, the isHash() check
    // below would fail.
    QString stored = QStringLiteral("untouched");
    // The test-only edition has no file as shipped, so there is nothing to compare yet and the
    // test goes straight to the file it writes itself.
    if (code != testEditionCode()) {
        QVERIFY(QFileInfo::exists(ini));
        Edition edition = create(code.constData());
        QCOMPARE(edition->adminPassword(stored), result);
        QVERIFY2(PasswordHash::isHash(stored), qPrintable(stored));
        QCOMPARE(stored, storedAdminPasswordIn(ini));
    }

    const QString password = testAdminPassword();
    const QString hash = PasswordHash::make(password, 1000);
    {
        // The file holds the test's hash for the length of this block, and its end brings back the
        // earlier state. The edition is created after it, so the new hash is found whether it is
        // read on creation or on the call.
        EditionPasswordFile file(code, hash);
        QCOMPARE(file.path(), ini);
        Edition edition = create(code.constData());
        // The returned flag stays what the table gives for this edition; replacing the password
        // does not change it.
        QCOMPARE(edition->adminPassword(stored), result);
        QCOMPARE(stored, hash);
        QVERIFY(!stored.contains(password));
        QVERIFY(PasswordHash::verify(password, stored));
        QVERIFY(!PasswordHash::verify(password + QLatin1Char('0'), stored));
        // Holds as long as the test password contains a lower-case letter; without one, toUpper()
        // would return the same password and it would verify.
        QVERIFY(!PasswordHash::verify(password.toUpper(), stored));
    }
    // The file as shipped again (or none, for the test-only edition).
    Edition edition = create(code.constData());
    // The flag was compared above. What counts here is the hash, which must no longer accept the
    // test's password.
    edition->adminPassword(stored);
    QVERIFY(PasswordHash::isHash(stored));
    QVERIFY(!PasswordHash::verify(password, stored));
}

void TestOem::adminPassword_shippedInCode()
{
    // Without the edition's oem.ini every edition still has a password: the hash shipped in code,
    // not a hash a test wrote into the edition's file.
    const QString oem = m_dataRoot + QStringLiteral("/res/ui/OEM");
    const QString password = testAdminPassword();
    // Collects the codes that fail instead of stopping at the first, so one run names them all.
    QStringList failures;
    for (const EditionAdmin& row : editionAdmins()) {
        // The test's hash is in place before the folder is hidden. If an edition still got its
        // answer from that file, the test's password would verify below and the edition would be
        // counted as failed.
        EditionPasswordFile file(row.code, PasswordHash::make(password, 1000));
        QVERIFY(QDir().rename(oem, oem + ".hidden"));
        Edition edition = create(row.code.constData());
        QString stored;
        const bool asked = edition->adminPassword(stored);
        // Renamed back before the answer is judged, so a wrong answer cannot leave later tests
        // without their files. It also comes before the end of the round, when the password file
        // is undone at the path it was written to.
        QVERIFY(QDir().rename(oem + ".hidden", oem));
        if (asked != row.asked || !PasswordHash::isHash(stored) || PasswordHash::verify(password, stored))
            failures << QString::fromLatin1(row.code);
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(' ')));
}

void TestOem::adminPassword_fromEditionFile()
{
    // The edition's own oem.ini decides; the shipped default no longer signs in.
    Edition generic = create(testEditionCode().constData());
    QString shipped;
    QVERIFY(!generic->adminPassword(shipped));
    QVERIFY(PasswordHash::isHash(shipped));
    const QString file = m_dataRoot + QStringLiteral("/res/ui/OEM/Acme/oem.ini");
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    {
        // The inner block closes the file, which writes out its buffer, before the edition reads
        // it.
        QFile ini(file);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Security]\nAdminPassword=\"" + PasswordHash::make(QStringLiteral("n3w-Secret"), 1000).toLatin1()
                  + "\"\n");
    }
    Edition edition = create("Acme");
    QString stored;
    QVERIFY(!edition->adminPassword(stored));
    QVERIFY(PasswordHash::verify(QStringLiteral("n3w-Secret"), stored));
    QVERIFY(stored != shipped);
    // Removed again so that this code has no password file of its own in later tests.
    QVERIFY(QFile::remove(file));
}

void TestOem::noPasswordInProgram()
{
    // The program keeps administrator passwords only as salted hashes: every AdminPassword an
    // installed file states is one, and the password a test signs in with is nowhere in the
    // program, in 8-bit or 16-bit text, nor in any installed file.
    QStringList files = quorix::test::shippedProgramFiles();
    // Walks the data as built and not the copy below m_dataRoot, where other tests write password
    // files of their own.
    QDirIterator it(m_installed, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // An empty or nearly empty list would let the search below pass without having looked at
    // anything.
    QVERIFY(files.size() > 2);

    const QString password = testAdminPassword();
    // The password as QString holds it, two bytes per character in the byte order of this machine:
    // 8 characters give 16 bytes. A string literal of that type lies in a binary in this form, and
    // a search for the UTF-8 bytes would miss it.
    const QByteArray wide(reinterpret_cast<const char*>(password.utf16()), password.size() * 2);
    QByteArray library;
    int passwordFiles = 0;
    for (const QString& path : qAsConst(files)) {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QByteArray content = file.readAll();
        // The editions are built into the core level of the program.
        if (QFileInfo(path).fileName().startsWith(QLatin1String("libquorix_app_core.")))
            library = content;
        QVERIFY2(!content.contains(password.toUtf8()) && !content.contains(wide), qPrintable(path));
        // Files without the word are passed over; the total is compared with the number of
        // editions after the loop, so a file that lost its entry is noticed there.
        if (path.endsWith(QLatin1String(".ini")) && content.contains("AdminPassword")) {
            ++passwordFiles;
            const QString stored = storedAdminPasswordIn(path);
            QVERIFY2(PasswordHash::isHash(stored), qPrintable(path + ": " + stored));
        }
    }
    // The scan reads what it should: every edition's file, and the library holds the shipped hashes.
    QCOMPARE(passwordFiles, editionAdmins().size());
    Edition pim = create("PIM");
    const QString oem = m_dataRoot + QStringLiteral("/res/ui/OEM");
    // With the folder hidden, the edition has to answer with the hash from code, which is the one
    // to look for in the library.
    QVERIFY(QDir().rename(oem, oem + ".hidden"));
    QString shipped;
    pim->adminPassword(shipped);
    QVERIFY(QDir().rename(oem + ".hidden", oem));
    // Searched as 8-bit text, the form in which the hash has to lie in the library. If no scanned
    // file had the library's name, the content would be empty and this check would fail too.
    QVERIFY(library.contains(shipped.toLatin1()));
}

void TestOem::toolbarOnlyInRux()
{
    // Declared before the editions, so it is destroyed after them: each edition is released while
    // the parent of its strip still exists.
    QWidget parent;
    for (const char* code : kEditionCodes) {
        Edition edition = create(code);
        edition->retranslateToolbarParts(); // before any strip exists: nothing to do
        QWidget* strip = edition->createToolbarParts(&parent);
        // RUX has to return a strip and the other seven a null pointer, so a caller has to check
        // the result.
        QCOMPARE(strip != nullptr, qstrcmp(code, "RUX") == 0);
        if (strip) {
            QVERIFY(qobject_cast<RUX_ToolbarParts*>(strip));
            QCOMPARE(strip->parentWidget(), &parent);
        }
    }
}

void TestOem::ruxToolbar_withoutFactory()
{
    // The editions without the program's widgets: no strip, and nothing to re-translate or close.
    CRUXObject::setToolbarPartsFactory(nullptr);
    // Stays without children until the factory is back, which the findChildren() check relies on.
    QWidget parent;
    Edition rux = create("RUX");
    QVERIFY(!rux->createToolbarParts(&parent));
    rux->retranslateToolbarParts();
    // Releases an edition that has no strip to close.
    rux.reset();
    QVERIFY(parent.findChildren<QWidget*>().isEmpty());
    // The factory belongs to the class and not to one object, so it is set back here for all the
    // tests that follow. The edition created next shows that it takes effect again.
    CRUXObject::setToolbarPartsFactory(&RUX_ToolbarParts::createForEdition);
    Edition again = create("RUX");
    QVERIFY(qobject_cast<RUX_ToolbarParts*>(again->createToolbarParts(&parent)));
}

void TestOem::ruxToolbar_form()
{
    QWidget parent;
    Edition rux = create("RUX");
    QWidget* strip = rux->createToolbarParts(&parent);
    QCOMPARE(strip->objectName(), QStringLiteral("RUX_ToolbarParts"));
    // The parts are looked up by object name, as in the tests below, so these names must stay even
    // if a button changes its look.
    auto* share = strip->findChild<QToolButton*>(QStringLiteral("buttonShare"));
    auto* projects = strip->findChild<CBadgeButton*>(QStringLiteral("buttonProjects"));
    QVERIFY(share && projects);
    QCOMPARE(share->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // No translator is installed at this point, so the buttons show the texts from the source.
    // ruxToolbar_adjustAndRetranslate() checks the English ones.
    QCOMPARE(share->text(), QStringLiteral("分享到社区"));
    QVERIFY(!projects->text().isEmpty());
    const QHash<QString, QString> texts
        = {{"buttonHelp", "帮助"}, {"buttonNotice", "公告"}, {"buttonShopping", "商城"}};
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        auto* button = strip->findChild<QPushButton*>(it.key());
        QVERIFY2(button, qPrintable(it.key()));
        QCOMPARE(button->text(), it.value());
        QCOMPARE(button->property("class").toString(), QStringLiteral("labelbutton roundborder"));
    }
}

void TestOem::ruxToolbar_buttonsOpenPages()
{
    QWidget parent;
    Edition rux = create("RUX");
    QWidget* strip = rux->createToolbarParts(&parent);
    QMap<QString, QUrl> opened;
    // The five buttons are of three classes, QToolButton, CBadgeButton and QPushButton, so the
    // lookup uses their common base QAbstractButton.
    for (const char* name : {"buttonShare", "buttonProjects", "buttonHelp", "buttonNotice", "buttonShopping"}) {
        auto* button = strip->findChild<QAbstractButton*>(QString::fromLatin1(name));
        QVERIFY(button);
        // Emptied before each click, so a size of 1 afterwards means that this one button opened
        // exactly one page.
        m_urls.urls.clear();
        // click() emits the signal directly and the recorder is called in the same thread, so the
        // address is there when it returns, with no wait.
        button->click();
        QCOMPARE(m_urls.urls.size(), 1);
        QCOMPARE(m_urls.urls.first().scheme(), QStringLiteral("https"));
        opened.insert(QString::fromLatin1(name), m_urls.urls.first());
    }
    // Sharing, the gallery and the announcements live on the community's group page; help is the
    // contact page and the shop the brand's home page.
    QCOMPARE(opened.value("buttonProjects"), opened.value("buttonShare"));
    QCOMPARE(opened.value("buttonNotice"), opened.value("buttonShare"));
    QVERIFY(opened.value("buttonHelp") != opened.value("buttonShare"));
    QVERIFY(opened.value("buttonShopping") != opened.value("buttonHelp"));
    QVERIFY(opened.value("buttonShopping") != opened.value("buttonShare"));
}

void TestOem::ruxToolbar_adjustAndRetranslate()
{
    // The strip stays hidden so that no layout pass moves the buttons: the adjustment 100 ms after
    // construction then sees the share button at the size given here.
    QWidget parent;
    Edition rux = create("RUX");
    QWidget* strip = rux->createToolbarParts(&parent);
    auto* share = strip->findChild<QToolButton*>(QStringLiteral("buttonShare"));
    auto* projects = strip->findChild<CBadgeButton*>(QStringLiteral("buttonProjects"));
    // Done before the event loop runs again, so the delayed adjustment works with this height of
    // 30. The empty style sheet below shows that it has not run yet.
    share->resize(120, 30);
    QVERIFY(projects->styleSheet().isEmpty());
    // Keeps the event loop turning until the adjustment has run; a plain sleep would not let its
    // timer fire.
    QTRY_VERIFY(!projects->styleSheet().isEmpty());

    const int h = 30;
    // Four fifths of the button's height: 30 * 0.8 = 24 pixels for the icon. The corner radius
    // checked below is half the height, 15.
    const int s = int(h * 0.8);
    QCOMPARE(share->iconSize(), QSize(s, s));
    QCOMPARE(share->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QCOMPARE(share->styleSheet(), QStringLiteral("border-radius: 15px"));
    // Measured at run time because it depends on the font. It must be above 0, since an empty
    // caption takes another path, the one in ruxToolbar_emptyGalleryCaption().
    const int w = ostrivane::Style_TextWidth(projects->text());
    QVERIFY(w > 0);
    const double p
        = ostrivane::Display_IsLowDpiLevel(true) ? ostrivane::Style_OneEmSize() : 1.5 * ostrivane::Style_OneEmSize();
    // Two truncations, in this order. With a text width of 60 and a padding of 12.5, int(72.5) is
    // 72, and 29 * 0.3 = 8.7 makes 80.7, so 80. Adding everything first would give 81.2 and a
    // sheet one pixel wider.
    const int b = int((h - 1) * 0.3 + int(w + p));
    // The 48 pixels are 1.6 times the share button's height of 30. The text is compared as a
    // whole, so spacing and the order of the entries count as well.
    const QString sheet
        = QStringLiteral("#buttonProjects {width: %1px;height: 48px; min-height: 48px; max-height: 48px;"
                         "padding: 0;font-weight: bold;color: #626262;background-color: #F9F9F9;}")
              .arg(b);
    QCOMPARE(projects->styleSheet(), sheet);

    // A language change changes the captions, not the sizes of the first adjustment.
    share->resize(200, 50);
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/Resources/lang/tr_en.qm")));
    QVERIFY(QCoreApplication::installTranslator(&english));
    rux->retranslateToolbarParts();
    // The captions are checked after the translator is gone, so the English texts must have been
    // set on the buttons by the call above.
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(share->text(), QStringLiteral("Share to the community"));
    QCOMPARE(strip->findChild<QPushButton*>(QStringLiteral("buttonHelp"))->text(), QStringLiteral("Help"));
    QCOMPARE(strip->findChild<QPushButton*>(QStringLiteral("buttonNotice"))->text(), QStringLiteral("Announcement"));
    QCOMPARE(strip->findChild<QPushButton*>(QStringLiteral("buttonShopping"))->text(), QStringLiteral("Mall"));
    QCOMPARE(projects->styleSheet(), sheet);
    QCOMPARE(share->iconSize(), QSize(s, s));
    QCOMPARE(share->styleSheet(), QStringLiteral("border-radius: 15px"));
}

void TestOem::ruxToolbar_emptyGalleryCaption()
{
    // Without a caption the pill is as wide as the share button plus the padding.
    QWidget parent;
    Edition rux = create("RUX");
    QWidget* strip = rux->createToolbarParts(&parent);
    auto* share = strip->findChild<QToolButton*>(QStringLiteral("buttonShare"));
    auto* projects = strip->findChild<CBadgeButton*>(QStringLiteral("buttonProjects"));
    // Emptied before the adjustment runs, so that it finds no caption to measure.
    projects->setText(QString());
    share->resize(140, 40);
    QTRY_VERIFY(!projects->styleSheet().isEmpty());
    const double p
        = ostrivane::Display_IsLowDpiLevel(true) ? ostrivane::Style_OneEmSize() : 1.5 * ostrivane::Style_OneEmSize();
    // The share button's width of 140 stands in for the text width. With a padding of 12, int(152)
    // is 152, and 39 * 0.3 = 11.7 makes 163.7, so 163. The height checked below is 1.6 * 40 = 64.
    const int b = int(39 * 0.3 + int(140 + p));
    QVERIFY2(projects->styleSheet().startsWith(QStringLiteral("#buttonProjects {width: %1px;height: 64px;").arg(b)),
             qPrintable(projects->styleSheet()));
}

void TestOem::ruxToolbar_release()
{
    // Releasing the edition closes the strip and leaves its deletion to the event loop.
    QWidget parent;
    Edition rux = create("RUX");
    // QPointer turns null when the widget is destroyed, which lets the test tell a closed strip
    // from a deleted one.
    QPointer<QWidget> strip = rux->createToolbarParts(&parent);
    // A child widget counts as visible only when its parent is shown; without this the check after
    // the release would pass for a strip that nobody closed.
    parent.show();
    QVERIFY(strip->isVisible());
    rux.reset();
    QVERIFY(strip);
    QVERIFY(!strip->isVisible());
    // Carries out the pending deletions at once, without running the event loop for other events.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!strip);

    // A strip its parent destroyed first is not touched again.
    auto owner = std::make_unique<QWidget>();
    Edition second = create("RUX");
    QPointer<QWidget> orphan = second->createToolbarParts(owner.get());
    // Destroying the parent deletes the strip immediately while the edition still exists, so the
    // two calls below have to notice that their strip is gone.
    owner.reset();
    QVERIFY(!orphan);
    second->retranslateToolbarParts();
    second.reset();

    // Destroyed before its first adjustment: the adjustment never runs (no crash after 100 ms).
    Edition third = create("RUX");
    auto host = std::make_unique<QWidget>();
    third->createToolbarParts(host.get());
    // No event loop has run since the strip was built, so its 100 ms adjustment is still pending
    // when the strip goes.
    host.reset();
    // Waits beyond the 100 ms so that a timer left over would fire within this test and not in a
    // later one.
    quorix::test::waitPast(150);
}

void TestOem::badgeButton_paint()
{
    const QString folder = quorix::test::tempRoot() + QStringLiteral("/badge");
    QVERIFY(QDir().mkpath(folder));
    QImage pill(80, 40, QImage::Format_ARGB32);
    pill.fill(Qt::transparent);
    // The painter is a temporary and ends with this statement, so the image is finished before it
    // is saved. The rest of the picture stays transparent and lets the button's background show
    // through.
    QPainter(&pill).fillRect(QRect(0, 0, 10, 40), Qt::blue); // a blue cap at the left end only
    QVERIFY(pill.save(folder + "/pill.png"));
    QImage badge(20, 10, QImage::Format_ARGB32);
    badge.fill(Qt::red);
    QVERIFY(badge.save(folder + "/badge.png"));

    CBadgeButton button;
    // The result is the pill's width plus three tenths of its height: 40 * 0.3 + 80 = 92.
    QCOMPARE(button.setIconAndBadge(folder + "/pill.png", folder + "/badge.png", 80, 40), int(40 * 0.3 + 80));
    button.resize(100, 60);
    // Pill: x 0..79, y (60 - 40) / 2 - 1 = 9 .. 48; badge 40 x 20 from x 99 - 40, y 9 - 20 / 2.
    const QPoint inPill(40, 30);
    const QPoint outside(90, 55);
    const QPoint inBadge(70, 3);
    const QPoint inCap(4, 30);

    // grab() paints the button into a pixmap without showing it, so the test needs no visible
    // window.
    QImage idle = button.grab().toImage();
    QCOMPARE(idle.pixelColor(outside), QColor(0xF9, 0xF9, 0xF9));
    QCOMPARE(idle.pixelColor(inPill), QColor(0xF9, 0xF9, 0xF9));
    QCOMPARE(idle.pixelColor(inBadge), QColor(Qt::red));
    QCOMPARE(idle.pixelColor(inCap), QColor(Qt::blue));

    // Pressed: the white pill behind the picture.
    button.setDown(true);
    // Sets the pressed look without a click, so no signal is emitted.
    QImage pressed = button.grab().toImage();
    QCOMPARE(pressed.pixelColor(inPill), QColor(Qt::white));
    QCOMPARE(pressed.pixelColor(outside), QColor(0xF9, 0xF9, 0xF9));
    QCOMPARE(pressed.pixelColor(inCap), QColor(Qt::blue));

    // Pictures that cannot be loaded leave the button its caption and nothing else.
    CBadgeButton plain;
    // The width comes from the sizes passed in and not from the pictures: 20 * 0.3 + 50 = 56, even
    // though neither file exists.
    QCOMPARE(plain.setIconAndBadge(folder + "/missing.png", folder + "/missing.png", 50, 20), int(20 * 0.3 + 50));
    plain.resize(100, 60);
    QCOMPARE(plain.grab().toImage().pixelColor(QPoint(90, 2)), QColor(0xF9, 0xF9, 0xF9));
}

// The include after this line brings in the generated meta-object code, needed because the
// Q_OBJECT classes are declared in a .cpp file and not in a header.
QUORIX_TEST_MAIN(TestOem)
#include "tst_oem.moc"
