/*
 * Exercises the loading, saving and locked updating of UiParam against real files in the
 * configuration directory. The file tests write a uiparam.cfg, either by saving a record or by
 * editing one key in a document of defaults, then load it and compare fields, raw bytes and the
 * codes the error handler received. The account token takes a separate path through token.secret,
 * so several tests check both files. Expected warnings are registered before the load that logs
 * them. Both files are deleted before each test row, and the shared error policy is reset after
 * it.
 */
#include "core/settings/UiParam.h"
#include "param/Seri.h"
#include "utils/ErrorHandle.h"
#include "utils/Json.h"
#include "zurDI/ZurDirMgr.h"

#include "ExpectMessage.h"
#include "ScriptedErrorHandler.h"
#include "TestEnvironment.h"
#include "TestRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

namespace {

using quorix::test::readBytes;
using quorix::test::writeAll;

using ScriptedHandler = quorix::test::ScriptedErrorHandler;

QString configFile(const char* name)
{
    return ZurDirMgr::configPath().join(std::string(name)).toQString();
}

// A read error only logs a warning and the document is returned anyway, so it is the caller's own
// comparisons that fail the test.
SeriDocument readDoc(const QString& path)
{
    SeriDocument doc(utils::JsonLoad, ".cfg");
    const SdkError err = doc.readFromFile(utils::path(path));
    if (err)
        qWarning("cannot read %s: 0x%x", qPrintable(path), err);
    return doc;
}

// QCOMPARE returns from this helper only: a failed write is recorded as a test failure, yet the
// calling test carries on with its next line.
void writeDoc(const SeriDocument& doc, const QString& path)
{
    QCOMPARE(doc.writeToFile(utils::path(path)), kErrSuccess);
}

// A uiparam.cfg written from the defaults, for tests that change one key of it.
SeriDocument defaultDoc()
{
    SeriDocument doc(utils::JsonSave, ".cfg");
    // qFatal ends the whole run, because tests that change one key rely on all the others being
    // present and valid.
    if (UiParam().toJson(doc))
        qFatal("defaults do not serialise");
    return doc;
}

// Consecutive integers from first: intArray(3, 100) gives [100, 101, 102], and a count of 0 gives
// an empty array.
utils::JsonArray intArray(int n, int first)
{
    utils::JsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(utils::JsonValue(first + i));
    return a;
}

// Every field set to something other than its default.
UiParam changedRecord()
{
    UiParam p;
    // Invented paths would be pruned from the history on load and make the round trip differ, so
    // this list stays empty.
    p.historyDocuments = {};
    // These files need not exist, since load() does not prune this list. The second path carries
    // non-ASCII text through the file.
    p.lastDocuments = {"/jobs/a.orzr", "/jobs/测试.orzr"};
    p.mainViewValue = 7;
    p.isSnapGrid = true;
    p.showGrid = false;
    p.showRuler = false;
    p.anchorType = 255;
    p.appStartOpenFile = 1;
    // The work area differs from the field size below, so a test can tell which of the two pairs
    // was stored.
    p.workAreaWidth = 80.0f;
    p.workAreaHeight = 70.0f;
    p.fieldWidth = 150.5f;
    p.fieldHeight = 160.25f;
    p.workAreaFactor = 3;
    p.workAreaColor = 0x102030;
    p.freeAreaColor = 0x405060;
    p.gridStyle = 1;
    p.fixGridInterval = 25;
    p.pasteOffsetX = -1.5f;
    p.pasteOffsetY = 2.75f;
    p.autoSaveEnable = true;
    p.autoSaveInterval = 3;
    p.keyboardSmallMoveStep = 0.125f;
    p.keyboardLargeMoveStep = 12.0f;
    p.keyboardRotate = 45.0f;
    p.keyboardScale = 5.0f;
    p.currentLang = "tr_chs";
    p.bEnableJM = true;
    p.painterRenderHint = 1;
    // The reversed order differs from the default i % 16 in every slot: slot 0 holds 31 instead of
    // 0, slot 23 holds 8 instead of 7, and slot 24 holds 7 instead of 8.
    for (size_t i = 0; i < p.penColor.size(); ++i)
        p.penColor[i] = static_cast<int>(31 - i);
    p.markType = 2;
    p.borderWidth = 4;
    p.borderWidth_show = true;
    p.token = "tok&en=1";
    p.shopUrl = "https://shop.test/";
    p.serverUrl = "https://account.test/";
    p.lastConnectedBoard = 2000;
    p.storeLocation = "/materials";
    p.leClamp = 33.5f;
    p.IsTips = 2;
    p.IsDisclaimerStatus = true;
    p.fBestFocalDistance = 300.5f;
    p.fBestFocalDistance_B = 400.25f;
    p.fAdjustHeightModuleValue = -3.5f;
    p.debugStatus = true;
    p.fpgaAppVer = "2.1.0";
    p.fpgaAppVerUrl = "https://fw.test/2.1.0.bin";
    p.redSignal_checkbox = true;
    return p;
}

// A file that cannot be read is kept aside before a save could replace it; the log says where.
void expectKeptAside()
{
    // The path is escaped because its dots would otherwise match any character. The suffix after
    // ".bad-" is left open as any run of non-blank characters.
    quorix::test::expectWarning(QRegularExpression(QStringLiteral("unusable file kept as ")
                                                   + QRegularExpression::escape(configFile("uiparam.cfg"))
                                                   + QStringLiteral("\\.bad-\\S+")));
}

// A file refused whole is named with the reader's error.
void expectUnreadable()
{
    // Any hexadecimal code matches here, so a test that cares about the exact error has to check
    // what load() returns.
    quorix::test::expectWarning(QRegularExpression(QStringLiteral("uiparam\\.cfg cannot be read: error 0x[0-9a-f]+")));
}

} // namespace

// Qt Test pairs each slot with the "_data" slot of the same name and runs it once per table row,
// with init() before and cleanup() after every row. A new test must be a private slot to be found.
class TstUiParam : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void defaultsInFileOrder_data();
    void defaultsInFileOrder();
    void roundTripKeepsEveryField();
    void fieldSizeIsStoredAsWorkArea();
    void penColorReadsUpToItsSize_data();
    void penColorReadsUpToItsSize();
    void listReplacedOnlyWhenEveryElementReads_data();
    void listReplacedOnlyWhenEveryElementReads();
    void handlerAnswerStopsOrSkipsOnLoad_data();
    void handlerAnswerStopsOrSkipsOnLoad();
    void handlerAnswerStopsOrSkipsOnSave_data();
    void handlerAnswerStopsOrSkipsOnSave();
    void unreadableFileChangesNothing();
    void damagedFileIsKeptAside_data();
    void damagedFileIsKeptAside();
    void missingHistoryFilesArePruned();
    void tokenLivesInPrivateFile();
    void tokenOfOldFileMovesOnce();
    void damagedTokenFileIsKeptAside();
    void containsPathIsExact_data();
    void containsPathIsExact();
    void concurrentUpdatesLoseNothing();
};

// Both files have to go: a token.secret left by an earlier row would hand its token to a load that
// expects none. Copies named ".bad-*" are not removed here, so tests that count them clear them
// first.
void TstUiParam::init()
{
    QFile::remove(configFile("uiparam.cfg"));
    QFile::remove(configFile("token.secret"));
}

// Qt Test calls this after a failed row too, so a policy set for one row cannot answer errors in
// the next.
void TstUiParam::cleanup()
{
    utils::ErrorHandle::instance()->setPolicy({});
}

// The row order is part of the expectation: position counts up from 0 as rows are added, so a key
// added to the saved file needs a row at the same place in this table.
void TstUiParam::defaultsInFileOrder_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QByteArray>("json"); // the value as written

    const char* const rows[][2] = {
        {"historyDocuments", "[]"},
        {"lastDocuments", "[]"},
        {"mainViewValue", "16777215"},
        {"isSnapGrid", "false"},
        {"showGrid", "true"},
        {"showRuler", "true"},
        {"anchorType", "4"},
        {"appStartOpenFile", "0"},
        {"workAreaWidth", "100.0"},
        {"workAreaFactor", "1"},
        {"workAreaHeight", "100.0"},
        {"pasteOffsetX", "5.0"},
        {"pasteOffsetY", "5.0"},
        {"autoSaveEnable", "false"},
        {"autoSaveInterval", "10"},
        {"keyboardSmallMoveStep", "0.5"},
        {"keyboardLargeMoveStep", "10.0"},
        {"keyboardRotate", "30.0"},
        {"keyboardScale", "15.0"},
        {"currentLang", "\"tr_en\""},
        {"bEnableJM", "false"},
        {"workAreaColor", "16777215"},
        {"freeAreaColor", "16777215"},
        {"gridStyle", "0"},
        {"fixGridInterval", "10"},
        {"painterRenderHint", "0"},
        {"serverUrl", "\"https://account.quorix.example/\""},
        {"shopUrl", "\"https://shop.quorix.example/\""},
        {"lastConnectedBoard", "1000"},
        {"storeLocation", "\"\""},
        {"penColor", "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]"},
        {"markType", "0"},
        {"borderWidth", "0"},
        {"borderWidth_show", "false"},
        {"token", "\"\""},
        {"leClamp", "20.0"},
        {"IsTips", "0"},
        {"IsDisclaimerStatus", "false"},
        {"fBestFocalDistance", "277.0"},
        {"fBestFocalDistance_B", "381.0"},
        {"fAdjustHeightModuleValue", "0.0"},
        {"debugStatus", "false"},
        {"fpgaAppVer", "\"\""},
        {"fpgaAppVerUrl", "\"\""},
        {"redSignal_checkbox", "false"},
    };
    int position = 0;
    for (const auto& row : rows)
        QTest::newRow(row[0]) << position++ << QByteArray(row[1]);
}

void TstUiParam::defaultsInFileOrder()
{
    QFETCH(int, position);
    QFETCH(QByteArray, json);
    // The row's tag doubles as the key name, so it must be spelled exactly as in the file.
    const std::string key = QTest::currentDataTag();

    UiParam p;
    QCOMPARE(p.save(), kErrSuccess);
    const SeriDocument doc = readDoc(configFile("uiparam.cfg"));
    const std::vector<std::string> keys = doc.keys();
    // The table has 45 rows with distinct positions, so this size check is what catches an extra
    // key that no row names.
    QCOMPARE(keys.size(), size_t(45));
    QCOMPARE(keys.at(size_t(position)), key);

    utils::JsonValue expected;
    QCOMPARE(utils::parseJson(json.toStdString(), expected), kErrSuccess);
    const utils::JsonValue* written = doc.value(key.c_str());
    QVERIFY(written);
    // Integers and floating numbers are told apart: 100.0 is not 100.
    QCOMPARE(int(written->type()), int(expected.type()));
    // Comparing the written text covers arrays such as penColor in one step, elements and order
    // included.
    QCOMPARE(utils::writeJson(*written, true), utils::writeJson(expected, true));
}

void TstUiParam::roundTripKeepsEveryField()
{
    const UiParam saved = changedRecord();
    // Saving through a copy keeps the reference record const, so nothing save() does can alter
    // what the loaded record is compared with.
    UiParam copy = saved;
    QCOMPARE(copy.save(), kErrSuccess);

    UiParam loaded;
    QCOMPARE(loaded.load(), kErrSuccess);

    // Only the field size is stored, and it comes back as the work area.
    QCOMPARE(loaded.workAreaWidth, saved.fieldWidth);
    QCOMPARE(loaded.workAreaHeight, saved.fieldHeight);
    QCOMPARE(loaded.fieldWidth, 100.0f);
    QCOMPARE(loaded.fieldHeight, 100.0f);
    // The token travels through token.secret and not through uiparam.cfg, so it gets a comparison
    // of its own.
    QCOMPARE(loaded.token, saved.token);

    // Every other key: the two records serialise alike once the sizes are lined up.
    loaded.fieldWidth = saved.fieldWidth;
    loaded.fieldHeight = saved.fieldHeight;
    SeriDocument a(utils::JsonSave, ".cfg");
    SeriDocument b(utils::JsonSave, ".cfg");
    // toJson() writes the field size under the work area keys. Had loaded kept its own 100.0, the
    // two texts would differ there, with 150.5 against 100.0 for the width.
    QCOMPARE(saved.toJson(a), kErrSuccess);
    QCOMPARE(loaded.toJson(b), kErrSuccess);
    QCOMPARE(QString::fromStdString(b.toJson()), QString::fromStdString(a.toJson()));
}

// Distinct sizes make the mapping visible: save() writes the 123.0 of fieldWidth under
// workAreaWidth and drops the 60.0, and load() then puts 123.0 into workAreaWidth while fieldWidth
// keeps what it had.
void TstUiParam::fieldSizeIsStoredAsWorkArea()
{
    UiParam p;
    p.fieldWidth = 123.0f;
    p.fieldHeight = 45.5f;
    p.workAreaWidth = 60.0f;
    p.workAreaHeight = 61.0f;
    QCOMPARE(p.save(), kErrSuccess);

    const SeriDocument doc = readDoc(configFile("uiparam.cfg"));
    float w = 0, h = 0;
    QCOMPARE(doc.get("workAreaWidth", w), kErrSuccess);
    QCOMPARE(doc.get("workAreaHeight", h), kErrSuccess);
    QCOMPARE(w, 123.0f);
    QCOMPARE(h, 45.5f);
    QVERIFY(!doc.contains("fieldWidth"));

    UiParam loaded;
    loaded.fieldWidth = 1.0f; // a load does not touch the field size
    QCOMPARE(loaded.load(), kErrSuccess);
    QCOMPARE(loaded.workAreaWidth, 123.0f);
    QCOMPARE(loaded.workAreaHeight, 45.5f);
    QCOMPARE(loaded.fieldWidth, 1.0f);
}

void TstUiParam::penColorReadsUpToItsSize_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("badIndex"); // -1: every element is a number
    QTest::addColumn<QVector<int>>("expected");
    QTest::addColumn<int>("handlerCalls");

    // The default palette repeats 0 to 15 twice. The test arrays start at 100, so a slot that was
    // read cannot be mistaken for one that kept its default.
    QVector<int> defaults(32);
    for (int i = 0; i < 32; ++i)
        defaults[i] = i % 16;
    QVector<int> first32(32);
    for (int i = 0; i < 32; ++i)
        first32[i] = 100 + i;
    QVector<int> first10 = defaults;
    for (int i = 0; i < 10; ++i)
        first10[i] = 100 + i;

    QTest::newRow("40 numbers: the first 32") << 40 << -1 << first32 << 0;
    QTest::newRow("10 numbers: the rest stay") << 10 << -1 << first10 << 0;
    QTest::newRow("empty array") << 0 << -1 << defaults << 0;
    // Element 4 is bad, yet slots 0 to 3 must keep their defaults as well: the array is applied as
    // a whole or not at all.
    QTest::newRow("a text inside: unchanged") << 10 << 4 << defaults << 1;
    // Element 35 lies beyond the 32 slots, so it is never looked at and the handler is not called.
    QTest::newRow("a text past 32: not read") << 40 << 35 << first32 << 0;
}

void TstUiParam::penColorReadsUpToItsSize()
{
    QFETCH(int, count);
    QFETCH(int, badIndex);
    QFETCH(QVector<int>, expected);
    QFETCH(int, handlerCalls);

    SeriDocument doc = defaultDoc();
    utils::JsonArray colors = intArray(count, 100);
    // The index must lie below count, as in the rows with 4 of 10 and 35 of 40.
    if (badIndex >= 0)
        colors.at(size_t(badIndex)) = utils::JsonValue("red");
    QCOMPARE(doc.set("penColor", colors), kErrSuccess);
    writeDoc(doc, configFile("uiparam.cfg"));

    ScriptedHandler handler;
    UiParam p;
    // One mistyped key is enough to have the file set aside, even though load() still returns
    // success with the handler's default answer.
    if (handlerCalls > 0)
        expectKeptAside();
    QCOMPARE(p.load(), kErrSuccess);
    QCOMPARE(QVector<int>(p.penColor.begin(), p.penColor.end()), expected);
    QCOMPARE(int(handler.codes.size()), handlerCalls);
}

void TstUiParam::listReplacedOnlyWhenEveryElementReads_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("json"); // the stored value, "%1" an existing file; null: key removed
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<uint>("code"); // 0: the handler is not asked

    // Both lists obey the same rule, so each case runs once for either key.
    for (const char* key : {"lastDocuments", "historyDocuments"}) {
        const QByteArray k(key);
        QTest::newRow(k + " read") << key << QByteArray(R"(["%1","%1"])") << true << 0u;
        QTest::newRow(k + " empty") << key << QByteArray("[]") << true << 0u;
        QTest::newRow(k + " with a number") << key << QByteArray(R"(["%1",7,"%1"])") << false << uint(kErrTypeMismatch);
        QTest::newRow(k + " with null") << key << QByteArray(R"(["%1",null])") << false << uint(kErrTypeMismatch);
        QTest::newRow(k + " not an array") << key << QByteArray(R"("%1")") << false << uint(kErrTypeMismatch);
        // A default-constructed QByteArray is null, which the test takes as the order to remove
        // the key. It differs from "[]", which stores an empty list.
        QTest::newRow(k + " missing") << key << QByteArray() << false << uint(kErrNotFound);
    }
}

void TstUiParam::listReplacedOnlyWhenEveryElementReads()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, json);
    QFETCH(bool, replaced);
    QFETCH(uint, code);

    // Real files, so that the history keeps them after its clean-up.
    const QString dir = quorix::test::tempRoot() + QStringLiteral("/lists");
    QVERIFY(QDir().mkpath(dir));
    const QString stored = dir + QStringLiteral("/stored.orzr");
    const std::vector<std::string> previous {(dir + "/keep1.orzr").toStdString(), (dir + "/keep2.orzr").toStdString()};
    for (const QString& f : {stored, dir + "/keep1.orzr", dir + "/keep2.orzr"})
        writeAll(f, "x");

    SeriDocument doc = defaultDoc();
    const QByteArray k = key.toLatin1();
    if (json.isNull()) {
        QVERIFY(doc.remove(k.constData()));
    } else {
        utils::JsonValue v;
        QString text = QString::fromLatin1(json);
        // QString::arg() warns when the text has no place marker, hence the check. One call
        // replaces every "%1", so the two-element row gets the same path twice.
        if (text.contains(QLatin1String("%1")))
            text = text.arg(stored);
        QCOMPARE(utils::parseJson(text.toStdString(), v), kErrSuccess);
        QCOMPARE(doc.setValue(k.constData(), v), kErrSuccess);
    }
    writeDoc(doc, configFile("uiparam.cfg"));

    ScriptedHandler handler;
    UiParam p;
    // Both lists start with two existing files, so an untouched list can be told from a cleared
    // one, and the history clean-up has nothing to drop from it.
    p.lastDocuments = previous;
    p.historyDocuments = previous;
    if (code != 0 && code != kErrNotFound) // a key left out is no damage
        expectKeptAside();
    QCOMPARE(p.load(), kErrSuccess);

    const std::vector<std::string>& list = key == QLatin1String("lastDocuments") ? p.lastDocuments : p.historyDocuments;
    const std::vector<std::string>& other
        = key == QLatin1String("lastDocuments") ? p.historyDocuments : p.lastDocuments;
    if (replaced) {
        // For the "empty" row the loop below runs zero times, so this line is the one that proves
        // the old entries were replaced.
        QVERIFY(list != previous);
        for (const std::string& s : list)
            QCOMPARE(QString::fromStdString(s), stored);
    } else {
        QCOMPARE(list, previous);
    }
    QCOMPARE(other, std::vector<std::string>()); // the default file's other list was read
    if (code == 0) {
        QVERIFY(handler.codes.empty());
    } else {
        // A missing key reaches the handler too, although the file is not set aside for it. One
        // entry is expected per failing key, not per element.
        QCOMPARE(handler.codes, std::vector<SdkError> {SdkError(code)});
        QCOMPARE(handler.flagList, std::vector<int> {3});
    }
}

// A key that fails to read leaves the record's value alone, so mainViewValue is 99 in both rows.
// The answers differ in what follows: currentLang comes later in the file and changes only if
// loading goes on.
void TstUiParam::handlerAnswerStopsOrSkipsOnLoad_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<uint>("result");
    QTest::addColumn<int>("mainViewValue");
    QTest::addColumn<QString>("currentLang");

    // Key 3 is mistyped; key 2 before it and key 20 after it hold new values.
    QTest::newRow("stop") << int(utils::ErrorHandle::RespStop) << uint(kErrTypeMismatch) << 99 << "before";
    QTest::newRow("continue") << int(utils::ErrorHandle::RespContinue) << 0u << 99 << "tr_chs";
}

void TstUiParam::handlerAnswerStopsOrSkipsOnLoad()
{
    QFETCH(int, answer);
    QFETCH(uint, result);
    QFETCH(int, mainViewValue);
    QFETCH(QString, currentLang);

    SeriDocument doc = defaultDoc();
    utils::JsonArray docs;
    docs.append(utils::JsonValue("/new/1.orzr"));
    QCOMPARE(doc.set("lastDocuments", docs), kErrSuccess);
    QCOMPARE(doc.set("mainViewValue", "not a number"), kErrSuccess);
    QCOMPARE(doc.set("currentLang", "tr_chs"), kErrSuccess);
    writeDoc(doc, configFile("uiparam.cfg"));

    ScriptedHandler handler(answer);
    UiParam p;
    p.mainViewValue = 99;
    p.currentLang = "before";
    // The file is set aside under either answer, so this expectation has no condition.
    expectKeptAside();
    QCOMPARE(p.load(), SdkError(result));
    // This key comes before the mistyped one and keeps its new value even when loading stops:
    // load() does not roll the record back.
    QCOMPARE(p.lastDocuments, std::vector<std::string> {"/new/1.orzr"});
    QCOMPARE(p.mainViewValue, mainViewValue);
    QCOMPARE(QString::fromStdString(p.currentLang), currentLang);
    QCOMPARE(handler.codes, std::vector<SdkError> {kErrTypeMismatch});
    QCOMPARE(handler.flagList, std::vector<int> {3});
}

void TstUiParam::handlerAnswerStopsOrSkipsOnSave_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<uint>("result");
    QTest::addColumn<bool>("written");

    QTest::newRow("stop") << int(utils::ErrorHandle::RespStop) << uint(kErrIllegalParam) << false;
    QTest::newRow("continue") << int(utils::ErrorHandle::RespContinue) << 0u << true;
}

void TstUiParam::handlerAnswerStopsOrSkipsOnSave()
{
    QFETCH(int, answer);
    QFETCH(uint, result);
    QFETCH(bool, written);

    // A first, valid save gives the stopped save an older file that it must leave standing.
    UiParam before;
    QCOMPARE(before.save(), kErrSuccess);
    const QByteArray oldBytes = readBytes(configFile("uiparam.cfg"));

    // JSON has no text for NaN: that key fails.
    UiParam p = changedRecord();
    p.keyboardRotate = std::numeric_limits<float>::quiet_NaN();
    ScriptedHandler handler(answer);
    QCOMPARE(p.save(), SdkError(result));
    QCOMPARE(handler.codes, std::vector<SdkError> {kErrIllegalParam});
    QCOMPARE(handler.flagList, std::vector<int> {3});

    const QByteArray newBytes = readBytes(configFile("uiparam.cfg"));
    if (!written) {
        // Comparing bytes also catches a partly written file, not just one that was replaced.
        QCOMPARE(newBytes, oldBytes);
        return;
    }
    const SeriDocument doc = readDoc(configFile("uiparam.cfg"));
    // One key fewer than the usual 45: the failing key is left out instead of being written with a
    // substitute value.
    QCOMPARE(doc.size(), size_t(44));
    QVERIFY(!doc.contains("keyboardRotate"));
    // lastConnectedBoard stands after keyboardRotate in the file, so finding its new value shows
    // that saving went on past the failure.
    int board = 0;
    QCOMPARE(doc.get("lastConnectedBoard", board), kErrSuccess);
    QCOMPARE(board, 2000);
}

void TstUiParam::unreadableFileChangesNothing()
{
    UiParam p = changedRecord();
    QCOMPARE(p.save(), kErrSuccess);
    const QByteArray bytes = readBytes(configFile("uiparam.cfg"));
    // Half of the text is an object without its end, which the parser refuses as a whole.
    writeAll(configFile("uiparam.cfg"), bytes.left(bytes.size() / 2));

    ScriptedHandler handler;
    UiParam loaded;
    expectUnreadable();
    expectKeptAside();
    QCOMPARE(loaded.load(), kErrParser);
    // The saved record had 7 here, in the third key of the file. Finding the default shows that
    // the part before the cut was not applied either.
    QCOMPARE(loaded.mainViewValue, 16777215);
    QCOMPARE(loaded.currentLang, std::string("tr_en"));

    // No file at all: success, nothing changes.
    QFile::remove(configFile("uiparam.cfg"));
    UiParam fresh;
    // 4 is neither the default 0 nor the 2 of the changed record, so both a reset and a leftover
    // value would show.
    fresh.markType = 4;
    QCOMPARE(fresh.load(), kErrSuccess);
    QCOMPARE(fresh.markType, 4);
}

void TstUiParam::damagedFileIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("wholeFile"); // refused whole, through the error handler

    QTest::newRow("truncated") << QByteArray("{\"lastDocuments\": [\"/jobs/a.orzr\"") << true;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("garbage") << QByteArray("\x89PNG\r\n\x1a\n\x00\xff") << true;
    QTest::newRow("wrong shape") << QByteArray("[1, 2, 3]") << true;
    // This is a well-formed object, so load() goes through it key by key and succeeds. The handler
    // hears of the bad keys, and the file is still set aside.
    QTest::newRow("wrong types") << QByteArray("{\"lastDocuments\": {\"a\": 1}, \"mainViewValue\": \"x\"}") << false;
}

// What cannot be read is kept aside before a save can replace it, and the token file stays.
void TstUiParam::damagedFileIsKeptAside()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, wholeFile);

    UiParam before;
    before.token = "kept-token";
    QCOMPARE(before.save(), kErrSuccess);
    const QString cfg = configFile("uiparam.cfg");
    writeAll(cfg, bytes);
    QDir dir = QFileInfo(cfg).dir();
    // Copies from earlier rows would spoil the count of exactly one expected below.
    for (const QString& old : dir.entryList({QStringLiteral("uiparam.cfg.bad-*")}))
        QVERIFY(dir.remove(old));

    ScriptedHandler handler;
    UiParam loaded;
    if (wholeFile)
        expectUnreadable();
    expectKeptAside();
    const SdkError err = loaded.load();
    QCOMPARE(err != kErrSuccess, wholeFile);
    QVERIFY(!handler.codes.empty());
    // The token is loaded even when uiparam.cfg is refused whole, because it comes from the other
    // file.
    QCOMPARE(loaded.token, std::string("kept-token"));

    const QStringList aside = dir.entryList({QStringLiteral("uiparam.cfg.bad-*")});
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readBytes(dir.filePath(aside.first())), bytes);
    // The damaged file was moved, not copied, so the next save starts without a uiparam.cfg.
    QVERIFY(!QFileInfo::exists(cfg));

    // The save that follows writes defaults and keeps the token.
    QCOMPARE(loaded.save(), kErrSuccess);
    QVERIFY(readBytes(configFile("token.secret")).contains("kept-token"));
    // The second byte check shows that the new save did not write over the kept copy.
    QCOMPARE(readBytes(dir.filePath(aside.first())), bytes);
}

void TstUiParam::missingHistoryFilesArePruned()
{
    const QString dir = quorix::test::tempRoot() + QStringLiteral("/history");
    QVERIFY(QDir().mkpath(dir));
    const QString a = dir + QStringLiteral("/a.orzr");
    const QString c = dir + QStringLiteral("/c.orzr");
    writeAll(a, "a");
    writeAll(c, "c");

    UiParam p;
    // The missing files stand between and after the existing ones, so the expected result {a, c}
    // also shows that pruning keeps the order.
    p.historyDocuments
        = {a.toStdString(), (dir + "/gone.orzr").toStdString(), c.toStdString(), (dir + "/gone2.orzr").toStdString()};
    QCOMPARE(p.save(), kErrSuccess);

    UiParam loaded;
    QCOMPARE(loaded.load(), kErrSuccess);
    QCOMPARE(loaded.historyDocuments, (std::vector<std::string> {a.toStdString(), c.toStdString()}));
}

void TstUiParam::tokenLivesInPrivateFile()
{
    UiParam p;
    p.token = "secret-token-123";
    QCOMPARE(p.save(), kErrSuccess);

    const QByteArray cfg = readBytes(configFile("uiparam.cfg"));
    QVERIFY(!cfg.contains("secret-token-123"));
    // The key itself stays in uiparam.cfg with an empty text, which is why the default file still
    // counts 45 keys.
    QCOMPARE(readDoc(configFile("uiparam.cfg")).value("token")->toString(), std::string());

    const QString secret = configFile("token.secret");
    QVERIFY(readBytes(secret).contains("secret-token-123"));
    // Qt reports the current user's rights as ReadUser and WriteUser beside the owner's. Masking
    // them off leaves owner read and write, and any group or other bit makes the comparison fail.
    QCOMPARE(QFile::permissions(secret) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);

    UiParam loaded;
    QCOMPARE(loaded.load(), kErrSuccess);
    QCOMPARE(loaded.token, std::string("secret-token-123"));

    // Signing out leaves no token anywhere.
    loaded.token.clear();
    // Saving an empty token has to delete the private file, not just write an empty one.
    QCOMPARE(loaded.save(), kErrSuccess);
    QVERIFY(!QFileInfo::exists(secret));
    UiParam again;
    // Starting from a non-empty token shows that load() clears it when neither file holds one.
    again.token = "stale";
    QCOMPARE(again.load(), kErrSuccess);
    QCOMPARE(again.token, std::string());
}

void TstUiParam::tokenOfOldFileMovesOnce()
{
    SeriDocument doc = defaultDoc();
    QCOMPARE(doc.set("token", "old-token"), kErrSuccess);
    writeDoc(doc, configFile("uiparam.cfg"));

    UiParam p;
    QCOMPARE(p.load(), kErrSuccess);
    QCOMPARE(p.token, std::string("old-token"));
    // load() does the move by itself: with no save() in between, uiparam.cfg has already lost the
    // token and token.secret has gained it.
    QVERIFY(!readBytes(configFile("uiparam.cfg")).contains("old-token"));
    QVERIFY(readBytes(configFile("token.secret")).contains("old-token"));

    UiParam again;
    // uiparam.cfg no longer holds the token, so this second load can only have taken it from
    // token.secret.
    QCOMPARE(again.load(), kErrSuccess);
    QCOMPARE(again.token, std::string("old-token"));
}

// An unreadable token file is moved aside (still the user's alone), not deleted by the next save;
// the next sign-in writes a new one.
void TstUiParam::damagedTokenFileIsKeptAside()
{
    const QString secret = configFile("token.secret");
    const QDir dir = QFileInfo(secret).dir();
    // init() does not remove these copies, and one left by an earlier run would break the count of
    // one below.
    for (const QString& old : dir.entryList({QStringLiteral("token.secret.bad-*")}))
        QVERIFY(QFile::remove(dir.filePath(old)));
    // The raw string ends inside the value, with neither a closing quote nor a closing brace.
    const QByteArray damaged = R"({"token": "half-writ)";
    writeAll(secret, damaged);
    // Owner-only rights are set beforehand because the test later expects the moved file to carry
    // the same rights.
    QVERIFY(QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner));

    quorix::test::expectWarning(QStringLiteral("the token file cannot be read; the account stays signed out"));
    quorix::test::expectWarning(QRegularExpression(
        QStringLiteral("unusable file kept as ") + QRegularExpression::escape(secret) + QStringLiteral("\\.bad-\\S+")));
    UiParam p;
    // A damaged token file does not fail the load, and neither does the absence of uiparam.cfg,
    // which init() removed.
    QCOMPARE(p.load(), kErrSuccess);
    QCOMPARE(p.token, std::string());
    QCOMPARE(p.save(), kErrSuccess); // signed out: writes no token file, deletes nothing

    const QStringList aside = dir.entryList({QStringLiteral("token.secret.bad-*")});
    QCOMPARE(aside.size(), 1);
    const QString kept = dir.filePath(aside.first());
    QCOMPARE(readBytes(kept), damaged);
    QCOMPARE(QFile::permissions(kept) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(!QFileInfo::exists(secret));

    p.token = "fresh-token";
    QCOMPARE(p.save(), kErrSuccess);
    QVERIFY(readBytes(secret).contains("fresh-token"));
    // Writing the new token file must leave the earlier copy as it was.
    QCOMPARE(readBytes(kept), damaged);
    QVERIFY(QFile::remove(kept));
}

// Each false row differs from the first entry in one respect, namely letter case, a missing ending
// or a trailing blank, so case folding, prefix matching and trimming would each be caught.
void TstUiParam::containsPathIsExact_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("found");
    QTest::newRow("same") << "/a/Job.orzr" << true;
    QTest::newRow("other case") << "/a/job.orzr" << false;
    QTest::newRow("prefix") << "/a/Job" << false;
    QTest::newRow("trailing blank") << "/a/Job.orzr " << false;
    QTest::newRow("second entry") << "/b/测试.orzr" << true;
}

void TstUiParam::containsPathIsExact()
{
    QFETCH(QString, path);
    QFETCH(bool, found);
    const std::vector<std::string> list {"/a/Job.orzr", "/b/测试.orzr"};
    QCOMPARE(containsPath(path.toStdString(), list), found);
}

// Two threads change different fields of the same shared record. If update() let them overlap, one
// could write back a stale copy and lose the other's change, leaving fewer than 10000 documents or
// a counter below 11000.
void TstUiParam::concurrentUpdatesLoseNothing()
{
    constexpr int kRounds = 10000;
    // The shared instance outlives single tests, so it is reset first. The final counter check
    // relies on the default of 1000.
    UiParam::instance()->set(UiParam());

    std::atomic<bool> go {false};
    std::thread worker([&] {
        // The worker waits for the flag so that both loops run at the same time and not one after
        // the other.
        while (!go.load())
            std::this_thread::yield();
        for (int i = 0; i < kRounds; ++i) {
            UiParam::update([i](UiParam& p) {
                p.fpgaAppVer = std::to_string(i);
                ++p.lastConnectedBoard;
            });
        }
    });
    go = true;
    for (int i = 0; i < kRounds; ++i) {
        UiParam::update([i](UiParam& p) { p.historyDocuments.push_back("/doc/" + std::to_string(i)); });
        if (i % 1000 == 0) {
            // Readers and savers meanwhile see whole records.
            const UiParam copy = UiParam::get();
            // Only this thread appends, so after round i the list holds i + 1 entries, for example
            // 1001 after round 1000, whatever the worker is doing.
            QVERIFY(copy.historyDocuments.size() == size_t(i + 1));
            // The "/doc/" paths are invented. The final count of 10000 therefore also requires
            // that save() does not prune the shared record.
            QCOMPARE(UiParam::instance()->save(), kErrSuccess);
        }
    }
    // The result may be read only after the join, since the worker can still have updates to make
    // when this loop ends.
    worker.join();

    const UiParam result = UiParam::get(UiParam::instance());
    QCOMPARE(result.historyDocuments.size(), size_t(kRounds));
    QCOMPARE(result.historyDocuments.back(), "/doc/" + std::to_string(kRounds - 1));
    QCOMPARE(result.lastConnectedBoard, 1000 + kRounds);
    QCOMPARE(result.fpgaAppVer, std::to_string(kRounds - 1));
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated meta-object code has to be
// included after the definition, as the last line does.
QUORIX_TEST_GUILESS_MAIN(TstUiParam)
#include "tst_uiparam.moc"
