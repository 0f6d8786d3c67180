// The text tables: every result code, command and shortcut name, the smaller lookup tables with
// their fallbacks, the bar-code names, pictures and descriptions checked against the types the
// program offers and the theme's pictures, and the English translation.
#include "core/context/MainActionId.h"
#include "core/translations/Translate.h"

#include "LanguageCheck.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "core/utils/ResourceInit.h"
#include "shape/BarcodeProperty.h"
#include "shape/CodeEntities.h"
#include "utils/SdkError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

#include <functional>

using A = MainActionId;

namespace {

// Names both the edition's folder and the OEM value written into app.ini; the two must agree for
// the edition's settings to be found.
const QString kEdition = QStringLiteral("TRTEST");

// The bar-code types that have a description. barcodeDescriptions() compares in both directions,
// so adding or removing a description in the program means changing this list too.
const int kDescribedTypes[] = {3,  7,  8,  9,  13, 16, 18, 20,  23,  24,  25,  34,  37,  55,  57,  58,
                               60, 71, 72, 84, 89, 92, 97, 115, 116, 131, 142, 150, 151, 152, 153, 154};

using Lookup = std::function<QString(int)>;

// The lookup tables by name, so that one data table can hold rows of all of them.
const QHash<QString, Lookup>& lookups()
{
    // Built on the first call and shared afterwards, so iterators from separate calls belong to
    // the same table. Where a lambda casts to quint8 the key wraps: 256 asks for 0 and -2 for 254.
    // The direction takes each key but 0 as true.
    static const QHash<QString, Lookup> table = {
        {"action", [](int k) { return Translate::actionName(k); }},
        {"shortcut", [](int k) { return Translate::shortcutName(k); }},
        {"markState", [](int k) { return Translate::markStateText(k); }},
        {"shapeType", [](int k) { return Translate::shapeTypeName(quint8(k)); }},
        {"fpga", [](int k) { return Translate::fpgaUpgradeErrorText(quint8(k)); }},
        {"dataSource", [](int k) { return Translate::dataSourceTypeName(quint8(k)); }},
        {"nodeEdit", [](int k) { return Translate::nodeEditName(k); }},
        {"ctrlAction", [](int k) { return Translate::ctrlActionName(k); }},
        {"mbarMode", [](int k) { return Translate::mbarModeName(quint8(k)); }},
        {"fontType", [](int k) { return Translate::fontTypeName(quint8(k)); }},
        {"inputPort", [](int k) { return Translate::inputPortName(k); }},
        {"outputPort", [](int k) { return Translate::outputPortName(k); }},
        {"inputConflict", [](int k) { return Translate::inputPortConflictText(k); }},
        {"outputConflict", [](int k) { return Translate::outputPortConflictText(k); }},
        {"axis", [](int k) { return Translate::axisName(k); }},
        {"direction", [](int k) { return Translate::directionName(k != 0); }},
        {"galvoGoto", [](int k) { return Translate::galvoGotoName(k); }},
        {"laserLeak", [](int k) { return Translate::laserLeakName(k); }},
        {"laserType", [](int k) { return Translate::laserTypeName(k); }},
        {"toolBar", [](int k) { return Translate::toolBarName(k); }},
        {"wobble", [](int k) { return Translate::wobbleTypeName(k); }},
        {"sdkError", [](int k) { return Translate::sdkErrorText(k); }},
    };
    return table;
}

// One message of a translation source. The type decides whether translationFiles() skips the entry
// or reports it as lacking a text.
struct TsEntry {
    QString context;
    QString source;
    QString translation;
    QString type; // "unfinished", "vanished", "obsolete" or empty
};

// The entries of a translation source under resources/lang.
QList<TsEntry> readTs(const QString& language)
{
    // A file that cannot be opened gives an empty list rather than a failure here;
    // translationFiles() catches that by asking for more than 1000 entries.
    QList<TsEntry> entries;
    QFile file(QString::fromLocal8Bit(qgetenv("QUORIX_TEST_SOURCE_DIR")) + "/../resources/lang/" + language + ".ts");
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QXmlStreamReader xml(&file);
    QString context;
    TsEntry entry;
    while (!xml.atEnd()) {
        // readNextStartElement() also returns false on an end tag. Going on until atEnd() walks
        // the whole tree as a flat run of start tags, so the nesting needs no handling.
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            // The name stands ahead of the messages of its context, so the value holds for each of
            // them until the next name is read.
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Starts from empty fields, so that a message lacking a source cannot keep the one of
            // the message before it.
            entry = TsEntry {context, {}, {}, {}};
        } else if (xml.name() == QLatin1String("source")) {
            entry.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // The attributes belong to the current start tag and must be read before
            // readElementText() moves on to the end tag. The entry is stored here too, so a
            // message counts only once its translation is met. The text has to be plain, as
            // readElementText() treats a child element as an error, which ends the loop.
            entry.type = xml.attributes().value(QLatin1String("type")).toString();
            entry.translation = xml.readElementText();
            entries << entry;
        }
    }
    return entries;
}

// The place markers (%1, %2, ...) of a text, in order of their numbers.
QStringList placeMarkers(const QString& text)
{
    // Matches the markers QString::arg() replaces, the localised form %L1 included. At most two
    // digits belong to a marker, so %10 is one marker and not %1 followed by a zero.
    static const QRegularExpression marker(QStringLiteral("%L?\\d{1,2}"));
    QStringList found;
    for (auto it = marker.globalMatch(text); it.hasNext();)
        found << it.next().captured(0);
    // Sorting lets a translation change the word order: "%2 of %1" and "%1: %2" both give %1, %2.
    // Repeated markers stay in the list, so their number must match as well. The order is that of
    // strings, which is enough for comparing two lists sorted alike.
    found.sort();
    return found;
}

bool containsChinese(const QString& text)
{
    // Looks for Han characters only. Full-width punctuation such as the Chinese comma belongs to
    // no single script and does not count.
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return text.contains(han);
}

void writeText(const QString& path, const QByteArray& text)
{
    // Opening a file for writing does not create its folders, so they are made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // In a helper these macros record the failure but return only from the helper; the test that
    // called it carries on. The file is flushed and closed when the helper returns, so the text is
    // on disk before the caller asks the program to read it.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), qint64(text.size()));
}

} // namespace

class TestTranslate : public QObject {
    Q_OBJECT

private:
    // Set once in initTestCase(). The paths below are built from it on each call, so they are of
    // use only after that.
    QString m_dataRoot;
    QString editionIni() const { return m_dataRoot + "/res/ui/OEM/" + kEdition + "/oem.ini"; }
    void setEditionIni(const QByteArray& text) { writeText(editionIni(), text); }

private slots:
    // Qt Test runs initTestCase() once before the tests, and cleanup() after each test function
    // and each data row, failed ones included.
    void initTestCase();
    void cleanup();

    void sdkErrorText_data();
    void sdkErrorText();
    void sdkErrorText_everyCodeHasText();
    void sdkErrorText_doorWarningFromEdition();
    void lookupTables_data();
    void lookupTables();
    void actionNames_data();
    void actionNames();
    void actionNames_everyCommandNamed();
    void singleTexts_data();
    void singleTexts();
    void builtTexts();
    void barcodeNames_data();
    void barcodeNames();
    void barcodeNames_everyOfferedTypeNamed();
    void barcodePictures_data();
    void barcodePictures();
    void barcodePictures_everyNamedPictureInTheTheme();
    void barcodeDescriptions();
    void english_data();
    void english();
    void english_noChineseLeft();
    void englishOfOtherTexts_data();
    void englishOfOtherTexts();
    void translationFiles_data();
    void translationFiles();
};

void TestTranslate::initTestCase()
{
    // A default data folder of our own, so that tests may change the edition's oem.ini, sharing the
    // theme (with the bar-code pictures) that the build installs.
    const QString installed = quorix::test::installedDataDir();
    // Stops the run early, with the folder in the message, when the build has not installed the
    // theme the picture tests depend on.
    QVERIFY2(QFileInfo(installed + "/res/ui/theme").isDir(), qPrintable(installed));
    m_dataRoot = quorix::test::tempRoot() + QStringLiteral("/defaultdata");
    // Also creates res/ui, which must exist before the theme can be linked into it.
    QVERIFY(QDir().mkpath(m_dataRoot + "/res/ui/OEM/" + kEdition));
    // Linking does not replace an existing name, so the temporary root has to be free of an
    // earlier run's link.
    QVERIFY(QFile::link(installed + "/res/ui/theme", m_dataRoot + "/res/ui/theme"));
    writeText(m_dataRoot + "/res/ui/app.ini", "[UI]\nOEM=" + kEdition.toLatin1() + "\n");
    // Set before any test asks for a text, so that the edition's settings and the pictures are
    // looked up under this root from the start.
    qputenv("QUORIX_DEFAULT_DATA_DIR", m_dataRoot.toLocal8Bit());
    quorixInitResources();
}

void TestTranslate::cleanup()
{
    // Brings back the edition without settings, so that a door text or file extension set by one
    // test does not reach the next. The result is ignored, because after a test that wrote no file
    // there is nothing to remove.
    QFile::remove(editionIni());
}

void TestTranslate::sdkErrorText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expected");
    // A few messages users rely on; sdkErrorText_everyCodeHasText covers every code.
    QTest::newRow("parameter") << 0x210001 << "Illegal parameter[Error 0x210001]";
    QTest::newRow("not found") << 0x230003 << "Not found[Error 0x230003]";
    QTest::newRow("already opened") << 0x240000 << "Already opened[Error 0x240000]";
    QTest::newRow("too few") << 0x250000 << "Too few items[Error 0x250000]";
    // No translator is installed in this test, so a message whose source text is Chinese comes out
    // in Chinese. english_data() expects the same code in English.
    QTest::newRow("Chinese source") << 0x300016 << QStringLiteral("正在加工中，请稍后再试！[Error 0x300016]");
    QTest::newRow("no shape") << 0x10000031 << "Can not mark without any shape[Error 0x10000031]";
    // Codes without a message keep only the suffix; a negative code shows its sign.
    QTest::newRow("success") << 0 << "[Error 0x0]";
    QTest::newRow("unknown 4") << 4 << "[Error 0x4]";
    QTest::newRow("unknown 0x300013") << 0x300013 << "[Error 0x300013]";
    // The sign is written in front of the magnitude; the code is not shown as the two's complement
    // 0xfffffffc.
    QTest::newRow("negative") << -4 << "[Error 0x-4]";
    // The smallest int has no positive counterpart of its type, so its magnitude cannot be had by
    // negating it as an int.
    QTest::newRow("most negative") << int(0x80000000u) << "[Error 0x-80000000]";
}

void TestTranslate::sdkErrorText()
{
    QFETCH(int, code);
    QFETCH(QString, expected);
    QCOMPARE(Translate::sdkErrorText(code), expected);
}

void TestTranslate::sdkErrorText_everyCodeHasText()
{
    // Every code the libraries may return has a message of its own, and no two codes share one.
    QSet<QString> seen;
    for (SdkError code : kAllSdkErrors) {
        const QString text = Translate::sdkErrorText(int(code));
        // The same form the program uses: lower-case hexadecimal without padding.
        const QString suffix = QStringLiteral("[Error 0x%1]").arg(code, 0, 16);
        QVERIFY2(text.endsWith(suffix) && text.size() > suffix.size(), qPrintable(text));
        // The suffix differs for each code, so it has to go before comparing; with it left on, two
        // codes sharing a message would pass unnoticed.
        const QString message = text.left(text.size() - suffix.size());
        QVERIFY2(!seen.contains(message), qPrintable(message));
        seen.insert(message);
    }
    // ... and a code the libraries never return has none: the table names no stray code.
    const QSet<int> known = [] {
        QSet<int> k;
        for (SdkError c : kAllSdkErrors)
            k.insert(int(c));
        return k;
    }();
    for (int code : qAsConst(known)) {
        // Tries the direct neighbours and the code one step up in the second hexadecimal digit.
        // For 0x210001 these are 0x210000, 0x210002 and 0x210011; those that are codes themselves
        // are passed over.
        for (int near : {code - 1, code + 1, code + 0x10}) {
            if (known.contains(near) || near == 0)
                continue;
            QCOMPARE(Translate::sdkErrorText(near), QStringLiteral("[Error 0x%1]").arg(near, 0, 16));
        }
    }
}

void TestTranslate::sdkErrorText_doorWarningFromEdition()
{
    // With no oem.ini in place the built-in text is shown. The same call after writing the file
    // must give the new text, so the setting may not be kept from the first call.
    QCOMPARE(Translate::sdkErrorText(0x10000041), QStringLiteral("The safety door is opened[Error 0x10000041]"));
    setEditionIni("[UI]\nEDoorPortWarn=Door!\n");
    QCOMPARE(Translate::sdkErrorText(0x10000041), QStringLiteral("Door![Error 0x10000041]"));
    // The other codes do not read the setting.
    QCOMPARE(Translate::sdkErrorText(0x10000042), QStringLiteral("Stop marking signal triggered[Error 0x10000042]"));

    // The edition's text is translated when the translator knows it.
    setEditionIni("[UI]\nEDoorPortWarn=正在加工中，请稍后再试！\n");
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/Resources/lang/tr_en.qm")));
    QVERIFY(QCoreApplication::installTranslator(&english));
    // Fetched while the translator is installed and compared after its removal. A failing QCOMPARE
    // returns at once and would otherwise skip the removal.
    const QString translated = Translate::sdkErrorText(0x10000041);
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(translated, QStringLiteral("Processing in progress, please try again later![Error 0x10000041]"));
}

void TestTranslate::lookupTables_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");
    // Names each row after its table and key, which keeps the rows of the many tables apart in the
    // output.
    const auto row = [](const char* table, int key, const QString& expected) {
        QTest::addRow("%s %d", table, key) << QString::fromLatin1(table) << key << expected;
    };
    // These names have Chinese source texts, and without a translator the source text itself is
    // shown.
    row("shortcut", idOf(A::KeyMark), "标刻");
    row("shortcut", idOf(A::KeyPreview), "预览");
    row("shortcut", idOf(A::KeyFocus), "对焦");
    row("shortcut", idOf(A::KeyNewFile), "New file");
    // A shortcut of a command shows the command's name; the others name their own.
    row("shortcut", idOf(A::KeyRemoveSelection), "Remove selection");
    row("shortcut", idOf(A::KeyMoveDown), "Shape Move down");
    row("shortcut", idOf(A::KeyRotateAnticlockwise), "Shape rotate anticlockwise");
    row("shortcut", idOf(A::KeyGroup), "Group");
    row("shortcut", idOf(A::KeyTransform), "Transform");
    row("shortcut", idOf(A::KeyConvertToBezier), "Convert to Bezier");
    row("shortcut", idOf(A::KeyDeviceParameters), "Config setting");
    // The fallback shows the id in decimal: 0x3020 is 12320, and 0x1004 below is 4100.
    row("shortcut", 0x3020, "Shortkey12320");
    row("shortcut", 0x1004, "Shortkey4100");
    row("shortcut", 0, "Shortkey0");
    row("markState", -1, "Invalid status");
    row("markState", 0, "Ready status");
    row("markState", 5, "Marking in progress...");
    row("markState", 6, "preview in progress...");
    // States outside the table give an empty text, unlike the other tables here, whose fallback
    // shows the key or a general text. The value -1 is a named state, and -2 is the first below it
    // without a name.
    row("markState", 7, "");
    row("markState", -2, "");
    row("shapeType", 1, "Circle");
    row("shapeType", 3, "Ellipse");
    row("shapeType", 9, "QRcode");
    row("shapeType", 16, "Spiral");
    row("shapeType", 20, "Point");
    row("shapeType", 22, "Group");
    // A gap between two named types falls back just like a number beyond the end.
    row("shapeType", 17, "[ShapeType] 17");
    row("shapeType", 0, "[ShapeType] 0");
    row("fpga", 0, "Operation succeeded");
    row("fpga", 1, "Uninitialized read write function");
    row("fpga", 16, "User watchdog timer timeout, application does not include update module");
    // This text is an entry of the table for 18, not the fallback, which starts at 19 and shows
    // the number.
    row("fpga", 18, "Undefined error");
    row("fpga", 19, "[upgrade fpga err] 19");
    row("dataSource", 1, "Fixed Text");
    row("dataSource", 8, "File");
    row("dataSource", 11, "Keyboard");
    row("dataSource", 9, "Variant-9");
    row("nodeEdit", 1, "Add");
    row("nodeEdit", 68, "section 3D");
    row("nodeEdit", 4096, "Align");
    // Keys are matched whole: 3 falls back although 1 has a name, so a value is not taken apart
    // into bits.
    row("nodeEdit", 3, "NodeEdit-3");
    row("ctrlAction", 0, "Cancel");
    row("ctrlAction", 4, "Move Here");
    row("ctrlAction", 32, "Synchronize Z");
    row("ctrlAction", 64, "[Ctrl Act] 64");
    row("mbarMode", 0, "Rectangle");
    row("mbarMode", 5, "Arcuate");
    row("mbarMode", 8, "Fill");
    row("mbarMode", 9, "Mbar mode9");
    row("fontType", 0, "TrueType Font");
    row("fontType", 3, "Custom Font");
    row("fontType", 4, "Font-4");
    // A negative port means that none is in use. The output ports are tried with -5 to show that
    // this holds below -1 as well.
    row("inputPort", -1, "Close");
    row("inputPort", 0, "IN0");
    row("inputPort", 3, "IN3");
    row("outputPort", -5, "Close");
    row("outputPort", 12, "OUT12");
    row("inputConflict", 0, "Conflicting with door input port");
    row("inputConflict", 3, "与红光指示端输入端口冲突");
    row("inputConflict", 4, "与开始标刻输入端口冲突");
    row("inputConflict", 5, "与其他输入端口冲突");
    // Below zero the answer is the same general text as for 5, so a caller cannot tell the two
    // apart by it.
    row("inputConflict", -1, "与其他输入端口冲突");
    row("outputConflict", 0, "Conflict with stop marking output port");
    row("outputConflict", 3, "与红光指示端口冲突");
    row("outputConflict", 8, "Conflict with focus output port");
    row("outputConflict", 9, "与其他输出端口冲突");
    row("axis", 0, "X");
    row("axis", 7, "V");
    row("axis", 8, "8");
    row("axis", -1, "-1");
    // The key is turned into a bool by the lookup, so these two rows cover both directions.
    row("direction", 1, "Forward");
    row("direction", 0, "Reverse");
    row("galvoGoto", 0, "No move");
    row("galvoGoto", 6, "Specify location");
    row("galvoGoto", 7, "[Galvo goto] 7");
    row("laserLeak", 2, "Once Leak");
    row("laserLeak", 3, "Undefined:3");
    row("laserType", 1, "YAG Laser");
    row("laserType", 3, "Mopa Laser");
    row("laserType", 6, "QCW Laser");
    // Number 2 has no name although 1 and 3 do.
    row("laserType", 2, "[Laser]2");
    row("toolBar", 1, "File tool");
    row("toolBar", 256, "Control tool");
    row("toolBar", 512, "View512");
    row("wobble", 2, "Ellipse");
    row("wobble", 3, "[WobbleType] 3");
}

void TestTranslate::lookupTables()
{
    QFETCH(QString, table);
    QFETCH(int, key);
    QFETCH(QString, expected);
    // An unknown table name would make value() return an empty function, and calling that throws.
    // The check turns a typing error in a row into a plain failure.
    QVERIFY(lookups().contains(table));
    QCOMPARE(lookups().value(table)(key), expected);
}

void TestTranslate::actionNames_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("expected");
    // Names users meet in the menus; actionNames_everyCommandNamed covers the rest.
    QTest::newRow("new") << idOf(A::NewFile) << "New file";
    QTest::newRow("bezier") << idOf(A::ConvertToBezier) << "Convert to Bezier";
    QTest::newRow("dashed") << idOf(A::ConvertToDashedLine) << "Convert to dotline";
    QTest::newRow("transform") << idOf(A::Transform) << "Transform";
    QTest::newRow("intersections") << idOf(A::RemoveIntersections) << "Remove intersections";
    QTest::newRow("io state") << idOf(A::IoState) << "IO state";
    // Ids without a name show the id.
    QTest::newRow("30") << 30 << "Act30";
    QTest::newRow("74") << 74 << "Act74";
    // One past the last command, 84, so this row fails when a command is added at the end and the
    // bounds in actionNames_everyCommandNamed() need to follow.
    QTest::newRow("85") << 85 << "Act85";
    QTest::newRow("0") << 0 << "Act0";
    QTest::newRow("-1") << -1 << "Act-1";
}

void TestTranslate::actionNames()
{
    QFETCH(int, id);
    QFETCH(QString, expected);
    QCOMPARE(Translate::actionName(id), expected);
}

void TestTranslate::actionNames_everyCommandNamed()
{
    // Commands 1 to 84 but the two retired ones (30, 74) have a name of their own; no two share one.
    QHash<QString, int> seen;
    for (int id = 1; id <= 84; ++id) {
        if (id == 30 || id == 74)
            continue;
        const QString name = Translate::actionName(id);
        // The fallback is never empty, so a missing name shows only by being equal to "Act" and
        // the id. A name of blanks is refused too.
        QVERIFY2(name != QStringLiteral("Act%1").arg(id) && !name.trimmed().isEmpty(), qPrintable(name));
        QVERIFY2(!seen.contains(name),
                 qPrintable(QStringLiteral("%1 and %2: %3").arg(seen.value(name)).arg(id).arg(name)));
        // Keeps the id with the name, so that the message for a shared name can give both
        // commands.
        seen.insert(name, id);
    }
}

void TestTranslate::singleTexts_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // The calls run while the rows are being laid down, not in singleTexts(). No translator is
    // installed then, so the texts are the source texts.
    QTest::newRow("Ask") << Translate::textAsk() << "Ask";
    QTest::newRow("Cancel") << Translate::textCancel() << "Cancel";
    QTest::newRow("Close") << Translate::textClose() << "Close";
    QTest::newRow("Confirm") << Translate::textConfirm() << "Confirm";
    QTest::newRow("Continue") << Translate::textContinue() << "Continue";
    QTest::newRow("Hint") << Translate::textHint() << "Hint";
    QTest::newRow("Invalid") << Translate::textInvalid() << "Invalid";
    QTest::newRow("Next") << Translate::textNext() << "Next";
    QTest::newRow("No") << Translate::textNo() << "No";
    QTest::newRow("Open") << Translate::textOpen() << "Open";
    QTest::newRow("OperationFailed") << Translate::textOperationFailed() << "Operation failed";
    QTest::newRow("OperationSucceeded") << Translate::textOperationSucceeded() << "Operation succeeded";
    QTest::newRow("Previous") << Translate::textPrevious() << "Previous";
    QTest::newRow("ProcessingSuspended") << Translate::textProcessingSuspended()
                                         << "Processing is suspended, Do you want to continue processing?";
    QTest::newRow("Question") << Translate::textQuestion() << "Question";
    QTest::newRow("Remove") << Translate::textRemove() << "Remove";
    QTest::newRow("Tip") << Translate::textTip() << "Tip";
    QTest::newRow("VectorFileTooLarge") << Translate::textVectorFileTooLarge()
                                        << "The vector image file is larger than 30M and does not support import";
    QTest::newRow("Warning") << Translate::textWarning() << "Warning";
    QTest::newRow("Yes") << Translate::textYes() << "Yes";
}

void TestTranslate::singleTexts()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestTranslate::builtTexts()
{
    QCOMPARE(Translate::userRoleName("Admin"), QStringLiteral("Administrator"));
    QCOMPARE(Translate::userRoleName("Operator"), QStringLiteral("Operator"));
    QCOMPARE(Translate::userRoleName("Default"), QStringLiteral("Not Logged In"));
    // The role is matched with its case: "Admin" has a text, while "admin" comes back unchanged,
    // as does a user's own role name.
    QCOMPARE(Translate::userRoleName("admin"), QStringLiteral("admin"));
    QCOMPARE(Translate::userRoleName("Maria"), QStringLiteral("Maria"));
    QCOMPARE(Translate::languageName("tr_german"), QStringLiteral("tr_german"));

    // The extension is read from the edition on each call: the default comes first, and the same
    // call gives the new one once the file is written.
    QCOMPARE(Translate::documentFileFilter(), QStringLiteral("File(*.orzr)"));
    setEditionIni("[UI]\nDocExtensionName=qjob\n");
    QCOMPARE(Translate::documentFileFilter(), QStringLiteral("File(*.qjob)"));
}

namespace {

// The bar-code types the program offers: those of the bar-code and of the 2-D code page.
QList<int> offeredBarcodeTypes()
{
    QList<int> types;
    // Joins both lists in order, without looking for types that occur in both.
    for (const auto& list : {BarCodeEntity::supportTypeList(), QRcodeEntity::supportTypeList()})
        for (const BarcodeProperty& type : list)
            types << type.type;
    return types;
}

// Every type named through its number, -1 to 256, with a fallback no name equals.
QHash<int, QString> namedBarcodeTypes()
{
    // Starts with a control character, so a real name cannot equal it and getting it back means
    // that the type has no name. The escape ends before the n, which is not a hexadecimal digit.
    const QString none = QStringLiteral("\x01none");
    QHash<int, QString> names;
    // Goes one step beyond a byte at both ends, so that a name given to -1 or 256 by wrapping
    // would be found.
    for (int type = -1; type <= 256; ++type) {
        const QString name = Translate::barcodeTypeName(type, none);
        if (name != none)
            names.insert(type, name);
    }
    return names;
}

} // namespace

void TestTranslate::barcodeNames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    // Names users know that differ from the library's, and the subsets that swap on purpose.
    QTest::newRow("QR") << 58 << "QR";
    QTest::newRow("Code 128") << 20 << "Code128";
    // Type 60 is shown as subset B and 150 as subset A. barcodePictures_data() swaps the picture
    // files of these two, so names and pictures have to be changed together.
    QTest::newRow("Code 128 B") << 60 << "Code128B";
    QTest::newRow("Code 128 A") << 150 << "Code128A";
    QTest::newRow("Micro QR") << 97 << "Micro QR";
    QTest::newRow("EAN-8") << 13 << "EAN8/15";
    // A type without a name of the program's shows the name it is given.
    QTest::newRow("no name") << 5 << "lib name";
    // Lies beyond the range that namedBarcodeTypes() walks, and falls back to the given name as
    // well.
    QTest::newRow("outside") << 300 << "lib name";
}

void TestTranslate::barcodeNames()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QCOMPARE(Translate::barcodeTypeName(type, QStringLiteral("lib name")), name);
}

// Every type the program offers has a name of its own, under English and under Chinese alike (the
// names are the program's own and stay the same in every language); no two types share one; and
// every named type is one the library knows. A type's description, where it has one, is English
// under English and Chinese under Chinese.
void TestTranslate::barcodeNames_everyOfferedTypeNamed()
{
    const QList<int> offered = offeredBarcodeTypes();
    // Guards the loops below, which would pass without checking anything if the lists came back
    // empty.
    QVERIFY(offered.size() > 80);
    const QHash<int, QString> named = namedBarcodeTypes();
    // An exact count, so naming another type or dropping a name has to be followed here.
    QCOMPARE(named.size(), 100);
    // Faults are gathered and reported together at the end, so one run shows the whole list
    // instead of only the first.
    QStringList faults;
    QHash<QString, int> owner;
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        if (!BarcodeProperty::find(it.key()))
            faults << QStringLiteral("named, unknown to the library: %1").arg(it.key());
        if (it.value().trimmed().isEmpty() || containsChinese(it.value()))
            faults << QStringLiteral("no plain name: %1 \"%2\"").arg(it.key()).arg(it.value());
        if (owner.contains(it.value()))
            faults
                << QStringLiteral("%1 and %2 both named %3").arg(owner.value(it.value())).arg(it.key()).arg(it.value());
        // Inserted after the check, and replacing the earlier owner: a third type with the same
        // name is reported against the second.
        owner.insert(it.value(), it.key());
    }
    for (const QString& language : {QStringLiteral("tr_en"), QStringLiteral("tr_chs")}) {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/Resources/lang/%1.qm").arg(language)));
        QVERIFY(QCoreApplication::installTranslator(&translator));
        for (int type : offered) {
            if (Translate::barcodeTypeName(type, QString()) != named.value(type))
                faults << QStringLiteral("%1: offered without its name under %2").arg(type).arg(language);
            const QString about = Translate::barcodeDescription(type);
            // Having no description is no fault here; barcodeDescriptions() settles which types
            // must have one.
            if (about.isEmpty())
                continue;
            // The two languages are judged differently. A single Han character is a fault under
            // English, while under Chinese the text fails only if it has none at all, so Latin
            // names may stand within a Chinese sentence.
            if (language == QLatin1String("tr_en") ? containsChinese(about) : !containsChinese(about))
                faults << QStringLiteral("%1: description not in %2: %3").arg(type).arg(language, about.left(40));
        }
        // Removed at the end of each round, so that the second language is not looked up with the
        // first still installed.
        QCoreApplication::removeTranslator(&translator);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestTranslate::barcodePictures_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("file");
    QTest::newRow("QR") << 58 << "QR_Code.bmp";
    QTest::newRow("UPC-A") << 34 << "UPCA.png";
    // Two types may share one file, which matters for the counts in
    // barcodePictures_everyNamedPictureInTheTheme().
    QTest::newRow("UPC-A with check") << 35 << "UPCA.png";
    // The two Code 128 subsets swap their pictures on purpose, as their names do.
    QTest::newRow("Code 128 B") << 60 << "Code128A.bmp";
    QTest::newRow("Code 128 A") << 150 << "Code128B.bmp";
    QTest::newRow("no picture") << 1 << "";
    QTest::newRow("unnamed type") << 5 << "";
}

void TestTranslate::barcodePictures()
{
    QFETCH(int, type);
    QFETCH(QString, file);
    const QString path = Translate::barcodeImagePath(type);
    // Only the file name is compared, since the folder depends on the temporary data root.
    QCOMPARE(path.isEmpty() ? QString() : QFileInfo(path).fileName(), file);
}

// Every picture the program names for a type lies in the installed theme's bar-code folder and is
// a readable image; only types it names and offers have one; and every picture of that folder is
// shown for some type.
void TestTranslate::barcodePictures_everyNamedPictureInTheTheme()
{
    // The trailing slash is needed, because the folder of each path is compared with one added.
    const QString folder = m_dataRoot + QStringLiteral("/res/ui/theme/default/images/bars/");
    const QList<int> offered = offeredBarcodeTypes();
    const QHash<int, QString> named = namedBarcodeTypes();
    QSet<QString> used;
    int pictured = 0;
    QStringList faults;
    for (int type = -1; type <= 256; ++type) {
        const QString path = Translate::barcodeImagePath(type);
        if (path.isEmpty())
            continue;
        ++pictured;
        // A picture needs both: a name from the program and a place in one of the two offered
        // lists.
        if (!named.contains(type) || !offered.contains(type))
            faults << QStringLiteral("%1 has a picture but is not offered by name").arg(type);
        // absolutePath() does not resolve links. The theme is a link into the installed data, so a
        // canonical path would name the installed folder and never match.
        if (QFileInfo(path).absolutePath() + QLatin1Char('/') != folder)
            faults << QStringLiteral("%1: %2 is not in %3").arg(type).arg(path, folder);
        // Loading the image checks its content as well as its presence: the result is null for a
        // missing, damaged or unsupported file.
        const QImage picture(path);
        if (picture.isNull() || picture.width() < 32 || picture.height() < 32)
            faults << QStringLiteral("%1: %2 is not a readable picture").arg(type).arg(path);
        used.insert(QFileInfo(path).fileName());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    // Counts types, not files. Types 34 and 35 both count although they show the same file, so
    // this may be larger than the number of files used.
    QCOMPARE(pictured, 32);
    const QStringList present = QDir(folder).entryList(QDir::Files);
    // Comparing sets catches a picture left in the folder that no type shows. Subfolders are not
    // looked at.
    QCOMPARE(QSet<QString>(present.begin(), present.end()), used);
}

void TestTranslate::barcodeDescriptions()
{
    const QSet<int> described(std::begin(kDescribedTypes), std::end(kDescribedTypes));
    for (int type = -1; type <= 256; ++type) {
        const QString text = Translate::barcodeDescription(type);
        // Fails both for a listed type without a text and for a text whose type is not listed.
        QCOMPARE(!text.isEmpty(), described.contains(type));
    }
    QVERIFY(Translate::barcodeDescription(34).startsWith(QLatin1String("UPC-A barcode consists of 12 digits")));
    // The variant with a check digit shares the picture of type 34 but has no description of its
    // own.
    QVERIFY(Translate::barcodeDescription(35).isEmpty());
    QVERIFY(Translate::barcodeDescription(142).startsWith(QLatin1String("Grid Matrix is")));
    // The subsets of Code 128 show the description of type 20, and 152 to 154 below show that of
    // type 16.
    for (int type : {60, 150, 151})
        QCOMPARE(Translate::barcodeDescription(type), Translate::barcodeDescription(20));
    for (int type : {152, 153, 154})
        QCOMPARE(Translate::barcodeDescription(type), Translate::barcodeDescription(16));
    // Keeps the groups above from passing merely because the program returns one text for all
    // types.
    QVERIFY(Translate::barcodeDescription(16) != Translate::barcodeDescription(131));
}

void TestTranslate::english_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");
    // Decodes the expected text as UTF-8, since one row below expects Chinese even under English.
    const auto row = [](const char* table, int key, const char* expected) {
        QTest::addRow("%s %d", table, key) << QString::fromLatin1(table) << key << QString::fromUtf8(expected);
    };
    row("sdkError", 0x300016, "Processing in progress, please try again later![Error 0x300016]");
    row("sdkError", 0x210001, "Illegal parameter[Error 0x210001]");
    row("sdkError", 0, "[Error 0x0]");
    row("shortcut", idOf(A::KeyMark), "Marking");
    row("shortcut", idOf(A::KeyPreview), "Preview");
    row("shortcut", idOf(A::KeyFocus), "Focus");
    row("shortcut", idOf(A::KeyMoveUp), "Shape Move up");
    row("shortcut", idOf(A::KeyMoveUpCoarsely), "Shape Move up coarsely");
    row("shortcut", idOf(A::KeyMoveDown), "Shape Move down");
    row("action", 48, "Move shape to origin");
    row("action", 1, "New file");
    // The fallback with the id is the same under English as without a translator.
    row("action", 30, "Act30");
    // The source text is "Move Here", as lookupTables_data() has it. The different case shows that
    // the translation was used and not the source.
    row("ctrlAction", 4, "Move here");
    row("ctrlAction", 8, "Move XY here");
    row("ctrlAction", 16, "Synchronize position");
    row("ctrlAction", 0, "Cancel");
    row("inputConflict", 3, "Conflict with the input port of the red light indicator terminal");
    row("inputConflict", 4, "Conflict with the start marking input port");
    row("inputConflict", 5, "Conflict with other input ports");
    row("outputConflict", 3, "Conflict with the red light indicating port");
    // The output ports' fallback is never translated.
    row("outputConflict", 9, "与其他输出端口冲突");
    row("fpga", 0, "Operation succeeded");
    row("markState", 4, "Marking pause status");
    row("shapeType", 3, "Ellipse");
}

void TestTranslate::english()
{
    QFETCH(QString, table);
    QFETCH(int, key);
    QFETCH(QString, expected);
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/Resources/lang/tr_en.qm")));
    QVERIFY(QCoreApplication::installTranslator(&english));
    // The table name is not checked first as in lookupTables(), so a row must use a name that
    // lookups() holds.
    const QString actual = lookups().value(table)(key);
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(actual, expected);
}

void TestTranslate::english_noChineseLeft()
{
    // Under English, no text of any table is left in Chinese, except the one shown untranslated.
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/Resources/lang/tr_en.qm")));
    QVERIFY(QCoreApplication::installTranslator(&english));
    QStringList chinese;
    // Collects the texts with their table and key instead of failing at once, so the translator is
    // removed before anything is compared.
    const auto check = [&](const QString& where, const QString& text) {
        if (containsChinese(text))
            chinese << where + ": " + text;
    };
    for (auto it = lookups().cbegin(); it != lookups().cend(); ++it) {
        // Result codes lie too far apart to walk through, so the known ones are used. The other
        // tables are asked for -2 to 0x1100, which takes in their fallbacks, and for two larger
        // keys. Both lambdas are called on the spot, so the choice is between two lists.
        const QList<int> keys = it.key() == QLatin1String("sdkError")
            ? [] { QList<int> k; for (SdkError c : kAllSdkErrors) k << int(c); return k; }()
            : [] { QList<int> k; for (int i = -2; i <= 0x1100; ++i) k << i; k << 0x3001 << 0x40001; return k; }();
        for (int key : keys) {
            // Outside 0 to 8 this table gives its fallback, which stays Chinese under English as
            // well. The entries within that range are still checked.
            if (it.key() == QLatin1String("outputConflict") && (key < 0 || key > 8))
                continue;
            check(it.key() + QString::number(key), it.value()(key));
        }
    }
    // Walks the ids 4096 to 262145 without gaps, about 258000 calls, so that no shortcut is missed
    // because its number was not listed.
    for (int id = 0x1000; id <= 0x40001; ++id)
        check(QStringLiteral("shortcut%1").arg(id), Translate::shortcutName(id));
    // The descriptions are not part of lookups() and need a loop of their own.
    for (int type = 0; type <= 255; ++type)
        check(QStringLiteral("barcode%1").arg(type), Translate::barcodeDescription(type));
    QCoreApplication::removeTranslator(&english);
    QVERIFY2(chinese.isEmpty(), qPrintable(chinese.join('\n')));
    // Pins the text left out above, so the exception cannot outlive the fallback it was made for.
    QCOMPARE(Translate::outputPortConflictText(9), QStringLiteral("与其他输出端口冲突"));
}

// Texts of forms and menus whose English was wrong: a unit shown as a word, a source typo kept.
void TestTranslate::englishOfOtherTexts_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    QTest::newRow("marking times unit") << "MarkSet_RUX"
                                        << "次"
                                        << "times";
    // The source spelling is the key of the lookup and has to stay as the program's sources have
    // it; only the English text is spelled differently.
    QTest::newRow("canvas menu paste") << "PickTool"
                                       << "Paster"
                                       << "Paste";
}

void TestTranslate::englishOfOtherTexts()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/Resources/lang/tr_en.qm")));
    // Asks the translator directly, without installing it, so the context has to be given by hand.
    // When context and source do not match an entry the result is empty and the comparison fails.
    QCOMPARE(english.translate(context.toLatin1().constData(), source.toUtf8().constData()), expected);
}

void TestTranslate::translationFiles_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "tr_en";
    QTest::newRow("Chinese") << "tr_chs";
}

// Every text of the sources has its text in each language, written in that language, with the
// source's place markers.
void TestTranslate::translationFiles()
{
    QFETCH(QString, language);
    const QList<TsEntry> entries = readTs(language);
    // An unreadable file gives no entries, and the loop below would then find no fault. The count
    // makes that case fail.
    QVERIFY2(entries.size() > 1000, qPrintable(QStringLiteral("%1 entries").arg(entries.size())));
    // A time field's display format, which the forms mark for translation but which reads alike.
    static const QRegularExpression timeFormat(QStringLiteral("^[Hhms:]+$"));
    QStringList faults;
    for (const TsEntry& e : entries) {
        // Entries of these two types belong to texts the sources no longer hold, so their state
        // does not matter.
        if (e.type == QLatin1String("vanished") || e.type == QLatin1String("obsolete"))
            continue;
        const QString where
            = e.context + QStringLiteral(": \"") + e.source + QStringLiteral("\" -> \"") + e.translation + '"';
        // An unfinished entry may already carry a text, so the type is checked as well as the
        // emptiness. The entry then ends here, since the checks below would only report the same
        // gap again.
        if (e.type == QLatin1String("unfinished") || e.translation.isEmpty()) {
            faults << QStringLiteral("no text: ") + where;
            continue;
        }
        if (placeMarkers(e.source) != placeMarkers(e.translation))
            faults << QStringLiteral("place markers differ: ") + where;
        // For English, whatever foreignPart() finds is a fault. For Chinese four things must come
        // together: the translation equals the source, the source has no Han character,
        // foreignPart() finds something in it, and it is not a time format. A format such as
        // "hh:mm:ss" may therefore stay as it is, while an ordinary English word left unchanged is
        // reported.
        if (language == QLatin1String("tr_en")) {
            // No English text is left Chinese.
            const QString foreign = quorix::test::foreignPart(e.translation, language);
            if (!foreign.isEmpty())
                faults << QStringLiteral("\"%1\" is not English: ").arg(foreign) + where;
        } else if (e.translation == e.source && !containsChinese(e.source)
                   && !quorix::test::foreignPart(e.source, language).isEmpty()
                   && !timeFormat.match(e.source).hasMatch()) {
            // No Chinese text is left English; names of codes and lasers may stay within a
            // Chinese sentence, which the walk over the windows checks for what is shown.
            faults << QStringLiteral("left English: ") + where;
        }
    }
    // Lists the faults of the whole file for this language, one to a line.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

QUORIX_TEST_MAIN(TestTranslate)
#include "tst_translate.moc"
