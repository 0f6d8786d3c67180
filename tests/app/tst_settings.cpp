// Ini settings, resource paths, the theme name and the pixmap and icon caches, on temporary
// installed-data and data folders; and the shipped app.ini and oem.ini against the key table.

#include "TestEnvironment.h"
#include "TestRun.h"

#include "core/utils/AppPaths.h"
#include "core/utils/Display.h"
#include "core/utils/Files.h"
#include "core/utils/ImageCache.h"
#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "widgets/controls/WidgetUtils.h"
#include "zurDI/ZurDirMgr.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

using namespace ostrivane;

namespace {

using quorix::test::readBytes;
using quorix::test::writeStamped;

// The language that currentLanguage() reports to the settings code. Tests assign it directly, and
// init() puts "tr_en" back so that a test run in German cannot colour the next one.
QString s_language;
// Reads the variable at the moment of the call, so a test switches language by assignment alone,
// with no second registration.
QString currentLanguage()
{
    return s_language;
}

// Gives 0 when the file cannot be examined. A caller that compares two results must first check
// that the earlier one is not 0, or a file that was missing before would pass for one that was
// replaced.
ino_t inodeOf(const QString& path)
{
    struct stat st { };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Hidden entries are listed too, so a dot-named temporary or lock file left behind shows up. The
// order by name lets two listings be compared directly.
QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

// Each test writes the ini files it needs under the temporary folders, calls the settings
// functions and compares what they return, and often the bytes or the folder listing left on disk.
// Qt Test runs initTestCase() once and init() before every test function and every data row, so a
// row begins with no ini files, English as the language and fresh run caches. The last group of
// tests leaves the temporary folders and reads the files that ship with the program.
class TestSettings : public QObject {
    Q_OBJECT

    QString m_installed; // the installed-data folder of this test
    QString m_data; // the per-user data folder

    // These paths are put together by hand, not with the Path_ functions, so that paths() compares
    // two independent derivations and a wrong Path_ result cannot hide in the other tests.
    QString appIni() const { return m_installed + "/res/ui/app.ini"; }
    QString commonOem() const { return m_installed + "/res/ui/OEM/oem.ini"; }
    // The default code is the edition the program falls back to without an app.ini, so a test can
    // write this file and have it used without naming an edition first.
    QString editionOem(const QString& code = "QORV") const { return m_installed + "/res/ui/OEM/" + code + "/oem.ini"; }
    QString uiCache() const { return m_data + "/uicache.ini"; }

    // Files that do not exist are no error here, since the result of the removal is ignored. Only
    // the default edition's file is covered: a test that writes another edition's folder has to
    // remove it itself.
    void removeIniFiles()
    {
        for (const QString& f : {appIni(), commonOem(), editionOem(), uiCache()})
            QFile::remove(f);
    }

private slots:
    void initTestCase()
    {
        m_installed = quorix::test::tempRoot() + "/installed";
        QDir().mkpath(m_installed);
        // Set before the directory manager is reset and initialised below, so that its init runs
        // with the temporary folder already named.
        qputenv("QUORIX_DEFAULT_DATA_DIR", m_installed.toLocal8Bit());
        ZurDirMgr::resetForTests();
        ZurDirMgr::init();
        m_data = quorix::test::dataDir();
        // Registered once for all tests; from here on, the "LANG" group follows s_language.
        Ini_SetLanguageProvider(&currentLanguage);
    }

    // Everything a test may have changed is undone here and not at the test's end, because a
    // failed check returns from the test at once and would skip a clean-up there.
    void init()
    {
        removeIniFiles();
        s_language = "tr_en";
        // The edition code and the theme name are read once and then kept. Without this reset a
        // row would see the values of the row before it, whatever its own files say.
        Settings_ResetRunCaches();
    }

    // ---- integers -----------------------------------------------------------------------------

    void intReading_data()
    {
        // The reader is called with the fallback 10. A key that is present never falls back to it:
        // a text without a number gives 0, as does an empty one.
        QTest::addColumn<QByteArray>("appIni");
        QTest::addColumn<int>("expected");
        QTest::newRow("key missing") << QByteArray("[UI]\nOEM=QORV\n") << 10;
        QTest::newRow("no number") << QByteArray("[UI]\nMaxDocNum=abc\n") << 0;
        // 0x1A is 1 * 16 + 10 = 26.
        QTest::newRow("hexadecimal") << QByteArray("[UI]\nMaxDocNum=0x1A\n") << 26;
        QTest::newRow("upper-case prefix") << QByteArray("[UI]\nMaxDocNum=0X1a\n") << 26;
        QTest::newRow("negative") << QByteArray("[UI]\nMaxDocNum=-5\n") << -5;
        QTest::newRow("stops at letters") << QByteArray("[UI]\nMaxDocNum=12abc\n") << 12;
        QTest::newRow("empty value") << QByteArray("[UI]\nMaxDocNum=\n") << 0;
        // 4294967295 is 2^32 - 1, a pattern of 32 set bits, which is -1 as a signed int.
        QTest::newRow("all 32 bits") << QByteArray("[UI]\nMaxDocNum=4294967295\n") << -1;
        // The value is held at 2^32 - 1 and so reads as -1, like the row above. Plain wrapping at
        // 32 bits would give 1215752191 instead.
        QTest::newRow("too large saturates") << QByteArray("[UI]\nMaxDocNum=99999999999\n") << -1;
        // An octal reading would give 8.
        QTest::newRow("octal-looking is decimal") << QByteArray("[UI]\nMaxDocNum=010\n") << 10;
        // "g" is no hexadecimal digit, so nothing follows the prefix and the result is 0.
        QTest::newRow("prefix without digits") << QByteArray("[UI]\nMaxDocNum=0xg\n") << 0;
    }
    void intReading()
    {
        QFETCH(QByteArray, appIni);
        QFETCH(int, expected);
        // The fetched column is a local variable named appIni, which hides the method of that
        // name; hence the explicit this.
        writeStamped(this->appIni(), appIni);
        QCOMPARE(AppCfg_GetInt("UI", "MaxDocNum", 10), expected);
    }

    // ---- strings ------------------------------------------------------------------------------

    void stringReading_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing key gives fallback") << QByteArray("[UI]\nOther=1\n") << "fallback";
        QTest::newRow("empty value is not the fallback") << QByteArray("[UI]\nText=\n") << "";
        QTest::newRow("comma list stays one text") << QByteArray("[UI]\nText=0,10000\n") << "0,10000";
        QTest::newRow("quoted text") << QByteArray("[UI]\nText=\"a,b\"\n") << "a,b";
        QTest::newRow("utf-8") << QByteArray("[UI]\nText=\xe6\x9c\xaa\xe5\x91\xbd\xe5\x90\x8d\n")
                               << QString::fromUtf8("\xe6\x9c\xaa\xe5\x91\xbd\xe5\x90\x8d");
        // The forms QSettings writes and hand-edited files use: an unquoted comma is part of the
        // text with the blanks beside it; quotes and escapes are undone as for any value.
        QTest::newRow("comma and blank") << QByteArray("[UI]\nText=Laser Studio, Pro\n") << "Laser Studio, Pro";
        QTest::newRow("quoted comma and blank")
            << QByteArray("[UI]\nText=\"Laser Studio, Pro\"\n") << "Laser Studio, Pro";
        QTest::newRow("blanks before and after commas") << QByteArray("[UI]\nText=a ,  b,c\n") << "a ,  b,c";
        QTest::newRow("empty parts") << QByteArray("[UI]\nText=a, , b,\n") << "a, , b,";
        QTest::newRow("outer blanks dropped") << QByteArray("[UI]\nText=   a, b   \n") << "a, b";
        // Quotes protect only the part they enclose: the blanks around the a survive, the quotes
        // go, and the rest is joined on as it stands.
        QTest::newRow("quoted part keeps its blanks") << QByteArray("[UI]\nText=\" a \", b\n") << " a , b";
        QTest::newRow("escaped quotes") << QByteArray("[UI]\nText=say \\\"hi\\\", ok\n") << "say \"hi\", ok";
        QTest::newRow("escaped backslashes") << QByteArray("[UI]\nText=C:\\\\jobs\\\\, D:\\\\\n") << "C:\\jobs\\, D:\\";
        // Inside quotes a semicolon is text. In the next row it stands outside them, so it starts
        // a comment, and the blank before it is dropped as well.
        QTest::newRow("quoted semicolon") << QByteArray("[UI]\nText=\"x;y\", z\n") << "x;y, z";
        QTest::newRow("comment after the value") << QByteArray("[UI]\nText=a, b ; note\n") << "a, b";
        QTest::newRow("equals signs") << QByteArray("[UI]\nText=k=v, w=x\n") << "k=v, w=x";
        // QSettings marks typed values with a leading @ and doubles it for a text that really
        // begins with one, so @@ has to come back as a single @.
        QTest::newRow("escaped at sign") << QByteArray("[UI]\nText=@@at, b\n") << "@at, b";
        QTest::newRow("utf-8 with comma")
            << QByteArray("[UI]\nText=\xe2\x82\xac 5, 6\n") << QString::fromUtf8("\xe2\x82\xac 5, 6");
        QTest::newRow("windows line ends") << QByteArray("[UI]\r\nText=a, b\r\nNext=c\r\n") << "a, b";
        // The second [UI] continues the first, so its Text replaces the earlier one. The [Other]
        // line in between shows that a key of the same name in another group does not take part.
        const QByteArray twice("[UI]\nText=first, one\n[Other]\nText=x, y\n[UI]\nText=second, two\n");
        QTest::newRow("later line wins") << twice << "second, two";
    }
    void stringReading()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        writeStamped(uiCache(), content);
        QCOMPARE(UiCache_GetString("UI", "Text", "fallback"), expected);
    }

    // An empty group or key is refused by the readers and the writers alike; both halves are
    // tried, one at a time.
    void emptyGroupOrKeyReadsFallbackAndWritesNothing_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::newRow("empty group") << ""
                                     << "MaxDocNum";
        QTest::newRow("empty key") << "UI"
                                   << "";
    }
    void emptyGroupOrKeyReadsFallbackAndWritesNothing()
    {
        QFETCH(QString, group);
        QFETCH(QString, key);
        // The file really holds MaxDocNum, with the value 3. A reader that ignored the empty group
        // and searched by key alone would return 3 and not the fallback 42.
        writeStamped(uiCache(), "[UI]\nMaxDocNum=3\n");
        const QByteArray before = readBytes(uiCache());
        QCOMPARE(UiCache_GetInt(group, key, 42), 42);
        QCOMPARE(UiCache_GetString(group, key, "fb"), QString("fb"));
        QCOMPARE(OEMCfg_GetString(group, key, "fb"), QString("fb"));
        UiCache_SetInt(group, key, 7);
        UiCache_SetString(group, key, "x");
        QCOMPARE(readBytes(uiCache()), before);
        // init() has removed app.ini, so its absence afterwards shows that the refused write did
        // not even create an empty file.
        AppCfg_SetString(group, key, "x");
        QVERIFY(!QFile::exists(appIni()));
    }

    // ---- missing and malformed files ----------------------------------------------------------

    void missingOrMalformedFileFallsBackWithoutWriting_data()
    {
        // The column tells a missing file from one that is there; the content is written only when
        // it is true.
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << false << QByteArray();
        QTest::newRow("unclosed group") << true << QByteArray("[UI\nMaxDocNum=3\nOEM=PIM\n");
        // MaxDocNum=3 stands in a well-formed group here, and the test still expects the fallback
        // 10: one broken line makes the whole file unreadable, and no values are taken from the
        // part before it.
        QTest::newRow("unclosed group after good lines")
            << true << QByteArray("[UI]\nMaxDocNum=3\n[DISPLAY\nOEM=PIM\n");
        // The length 3 is passed because the bytes begin with a zero, at which a plain C string
        // would end, leaving nothing to append.
        QTest::newRow("binary") << true << (QByteArray("[UI]\nMaxDocNum=3\nOEM=PIM\n") + QByteArray("\0\x01\x02", 3));
    }
    void missingOrMalformedFileFallsBackWithoutWriting()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, content);
        if (exists)
            writeStamped(appIni(), content);
        // The whole folder is listed before and after the reads, so a temporary, lock or backup
        // file made beside app.ini would be noticed, and not only a change to app.ini itself.
        const QString folder = QFileInfo(appIni()).absolutePath();
        const QStringList before = folderEntries(folder);

        QCOMPARE(AppCfg_GetInt("UI", "MaxDocNum", 10), 10);
        QCOMPARE(AppCfg_GetString("UI", "OEM", "QORV"), QString("QORV"));
        // The malformed rows name the edition PIM. Getting the default code shows that the edition
        // lookup refuses the file as the plain readers do.
        QCOMPARE(App_EditionCode(), QString("QORV"));

        QCOMPARE(folderEntries(folder), before);
        if (exists)
            QCOMPARE(readBytes(appIni()), content);
    }

    // A write needs the old content to carry the other keys over. When that cannot be parsed, the
    // write is dropped with a warning, since going on would replace the user's file with one
    // holding only the new value.
    void writeToMalformedFileLeavesItUntouched()
    {
        const QByteArray content("[UI\nFontSize=4\n");
        writeStamped(uiCache(), content);
        // Announced before the call that logs it. Qt Test fails the test if the message does not
        // come, so this also proves that the dropped write is reported with its group and key.
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("^ini file .*/uicache.ini is not readable; value UI / FontSize not written$"));
        UiCache_SetInt("UI", "FontSize", 1);
        QCOMPARE(readBytes(uiCache()), content);
    }

    // A fallback is returned to the caller and not stored. This relies on init() having removed
    // the files, as the last two checks would otherwise fail for files left over.
    void readingNeverCreatesFiles()
    {
        const QStringList dataBefore = folderEntries(m_data);
        UiCache_GetString("UI", "FontName", "Arial");
        OEMCfg_GetString("LANG", "NewTextString", "Hello");
        AppCfg_GetInt("DISPLAY_WIN", "FSIZESTEP", 0);
        QCOMPARE(folderEntries(m_data), dataBefore);
        QVERIFY(!QFile::exists(uiCache()));
        QVERIFY(!QFile::exists(appIni()));
    }

    // ---- writes -------------------------------------------------------------------------------

    void writeReplacesTheWholeFileAtomically()
    {
        // The keys besides FontSize are there to be carried over: the reads at the end check that
        // a write of one value keeps its group's other keys and the other groups.
        writeStamped(uiCache(), "[UI]\nFontName=Arial\nSnapGrid=1\n[MainWindow]\nRightPanel_size=300\n");
        // Taken before the write, as the old file is gone from this name afterwards.
        const ino_t before = inodeOf(uiCache());
        QVERIFY(before != 0);

        UiCache_SetInt("UI", "FontSize", -5);

        // A new inode: the file was written beside and renamed over the old one, never truncated
        // in place, so a crash mid-write leaves the previous file whole.
        QVERIFY(inodeOf(uiCache()) != before);
        // Nothing else with this name part may remain, such as the file that was written beside.
        // The listing is filtered because the data folder can hold unrelated entries.
        QCOMPARE(folderEntries(m_data).filter("uicache"), QStringList {"uicache.ini"});
        QVERIFY(readBytes(uiCache()).contains("FontSize=-5"));
        QCOMPARE(UiCache_GetInt("UI", "FontSize", 2), -5);
        QCOMPARE(UiCache_GetString("UI", "FontName"), QString("Arial"));
        QCOMPARE(UiCache_GetInt("UI", "SnapGrid", 0), 1);
        QCOMPARE(UiCache_GetString("MainWindow", "RightPanel_size"), QString("300"));
    }

    // Each text goes through the writer and back through the reader. Most rows hold something the
    // ini syntax gives a meaning, so they pass only if the writer quotes or escapes what the
    // reader undoes.
    void writtenTextsReadBackUnchanged_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "value";
        QTest::newRow("comma separated") << "10,20,30,40";
        // Blanks at the ends of an unquoted value are dropped on reading, so this text survives
        // only if it is written in a protected form.
        QTest::newRow("leading blank") << " x";
        QTest::newRow("chinese") << QString::fromUtf8("\xe6\x9c\xaa\xe5\x91\xbd\xe5\x90\x8d");
        // The text looks like QSettings' own form for a typed value; unescaped, it would be taken
        // for one and not come back as text.
        QTest::newRow("at sign") << "@Variant(x)";
        // Must come back as an empty text and not as "fallback": a key stored with nothing after
        // the equals sign still counts as present.
        QTest::newRow("empty") << "";
        QTest::newRow("comma and blank") << "Laser Studio, Pro";
        QTest::newRow("blanks at both ends") << "  a, b  ";
        QTest::newRow("quotes") << "say \"hi\", \"ok\"";
        QTest::newRow("backslashes") << "C:\\jobs\\, D:\\";
        // Written without protection, everything from the semicolon on would be read as a comment
        // and only "a" would come back.
        QTest::newRow("semicolon") << "a; b, c";
        QTest::newRow("equals signs") << "k=v, w=x";
        QTest::newRow("only a comma") << ",";
        QTest::newRow("at sign and comma") << "@x, y";
    }
    void writtenTextsReadBackUnchanged()
    {
        QFETCH(QString, value);
        // There is no uicache.ini at this point, so each row also goes through the creation of the
        // file.
        UiCache_SetString("CDialogX", "size", value);
        QCOMPARE(UiCache_GetString("CDialogX", "size", "fallback"), value);
    }

    void writeCreatesMissingFile()
    {
        QVERIFY(!QFile::exists(uiCache()));
        UiCache_SetString("UI", "CurrentTheme", "dark");
        QCOMPARE(UiCache_GetString("UI", "CurrentTheme"), QString("dark"));
    }

    // ---- the "LANG" group ---------------------------------------------------------------------

    void langGroupReadsCurrentLanguageThenEnglish()
    {
        // The group "LANG" stands for L_ plus the current language, here L_tr_german. The file
        // below has no such group, so the lookup turns to L_tr_en and finds "Hi".
        s_language = "tr_german";
        writeStamped(commonOem(), "[L_tr_en]\nNewTextString=Hi\n");
        QCOMPARE(OEMCfg_GetString("LANG", "NewTextString", "Hello"), QString("Hi"));

        // With both groups present the current language wins.
        writeStamped(commonOem(), "[L_tr_en]\nNewTextString=Hi\n[L_tr_german]\nNewTextString=Hallo\n");
        QCOMPARE(OEMCfg_GetString("LANG", "NewTextString", "Hello"), QString("Hallo"));

        // The language group exists but lacks the key: no second look in L_tr_en.
        writeStamped(commonOem(), "[L_tr_en]\nNewTextString=Hi\n[L_tr_german]\nOther=1\n");
        QCOMPARE(OEMCfg_GetString("LANG", "NewTextString", "Hello"), QString("Hello"));
    }

    void langGroupWritesCurrentLanguageOnly()
    {
        s_language = "tr_german";
        writeStamped(uiCache(), "[L_tr_en]\nX=old\n");
        // The file has no group for German yet. The write has to add it, although a read of "LANG"
        // would at this point be answered from L_tr_en.
        UiCache_SetString("LANG", "X", "neu");
        // The raw bytes are examined because a read through "LANG" could not tell the groups
        // apart: a value wrongly written to L_tr_en would come back by the fallback to English.
        const QByteArray text = readBytes(uiCache());
        QVERIFY2(text.contains("[L_tr_german]\nX=neu"), text.constData());
        QVERIFY(text.contains("[L_tr_en]\nX=old"));
        // The group is named outright here, which reads the English entry while the current
        // language is still German.
        QCOMPARE(Ini_GetString(uiCache(), "L_tr_en", "X"), QString("old"));
    }

    // ---- oem.ini: edition first, then common --------------------------------------------------

    void editionOemHidesCommon_data()
    {
        // A null byte array stands for "do not write an edition file", which differs from a file
        // that lacks the key. The reader goes key by key: a key the edition has is final, and one
        // it lacks is looked up in the common file.
        QTest::addColumn<QByteArray>("edition");
        QTest::addColumn<QByteArray>("common");
        QTest::addColumn<QString>("expected");
        QTest::newRow("edition value") << QByteArray("[UI]\nAppTitle=Edition\n")
                                       << QByteArray("[UI]\nAppTitle=Common\n") << "Edition";
        // The presence of the key decides, not its content, so an edition can blank out a common
        // text.
        QTest::newRow("empty edition value hides common")
            << QByteArray("[UI]\nAppTitle=\n") << QByteArray("[UI]\nAppTitle=Common\n") << "";
        QTest::newRow("key only in common")
            << QByteArray("[UI]\nOther=1\n") << QByteArray("[UI]\nAppTitle=Common\n") << "Common";
        QTest::newRow("no edition file") << QByteArray() << QByteArray("[UI]\nAppTitle=Common\n") << "Common";
        QTest::newRow("neither") << QByteArray("[UI]\nOther=1\n") << QByteArray("[UI]\nOther=2\n") << "fallback";
    }
    void editionOemHidesCommon()
    {
        QFETCH(QByteArray, edition);
        QFETCH(QByteArray, common);
        QFETCH(QString, expected);
        if (!edition.isNull())
            writeStamped(editionOem(), edition);
        writeStamped(commonOem(), common);
        QCOMPARE(OEMCfg_GetString("UI", "AppTitle", "fallback"), expected);
    }

    // Integers from oem.ini follow the same lookup and number rules as the other readers. The last
    // two checks are for keys the file lacks: the caller's number comes back as it is, a negative
    // one included.
    void oemIntegerUsesTheStringPath()
    {
        writeStamped(commonOem(), "[UI]\nSafeMark=abc\nThemeNum=0x3\n");
        QCOMPARE(OEMCfg_GetInt("UI", "SafeMark", 1), 0); // present without a number: 0, not the fallback
        QCOMPARE(OEMCfg_GetInt("UI", "ThemeNum", 1), 3);
        QCOMPARE(OEMCfg_GetInt("UI", "ForumRefreshInterval", 10), 10);
        QCOMPARE(OEMCfg_GetInt("UI", "Negative", -7), -7);
    }

    void editionFolderFollowsAppIni()
    {
        // Both editions get a file with a title of its own, so a lookup in the wrong folder gives
        // a wrong title and not just the fallback.
        writeStamped(appIni(), "[UI]\nOEM=PIM\n");
        writeStamped(editionOem("PIM"), "[UI]\nAppTitle=Pim\n");
        writeStamped(editionOem("QORV"), "[UI]\nAppTitle=Qorv\n");
        QCOMPARE(App_EditionCode(), QString("PIM"));
        QCOMPARE(Path_OemIni(false), editionOem("PIM"));
        QCOMPARE(OEMCfg_GetString("UI", "AppTitle"), QString("Pim"));

        // Read once per run.
        writeStamped(appIni(), "[UI]\nOEM=QORV\n");
        // app.ini now names the other edition, yet the code from the first read stays until the
        // run caches are reset. The folder and the oem.ini lookups depend on that code, so they
        // stay with one edition for a whole run.
        QCOMPARE(App_EditionCode(), QString("PIM"));
        Settings_ResetRunCaches();
        QCOMPARE(App_EditionCode(), QString("QORV"));
        QCOMPARE(OEMCfg_GetString("UI", "AppTitle"), QString("Qorv"));
        // removeIniFiles() knows only the default edition's file, so this folder is cleared here.
        QDir(m_installed + "/res/ui/OEM/PIM").removeRecursively();
    }

    // The title is sought in three steps: AppTitle in [UI], then in the language's group, then a
    // built-in text. Unlike in the plain oem.ini lookup, an empty value does not end the search
    // but passes it on.
    void appTitle_data()
    {
        QTest::addColumn<QByteArray>("common");
        QTest::addColumn<QString>("expected");
        QTest::newRow("own title") << QByteArray("[UI]\nAppTitle=Mine\n[L_tr_en]\nAppTitle=Lang\n") << "Mine";
        QTest::newRow("empty title uses language")
            << QByteArray("[UI]\nAppTitle=\n[L_tr_en]\nAppTitle=Lang\n") << "Lang";
        QTest::newRow("nothing") << QByteArray("[UI]\nOther=1\n") << "Morvanta";
    }
    void appTitle()
    {
        QFETCH(QByteArray, common);
        QFETCH(QString, expected);
        writeStamped(commonOem(), common);
        QCOMPARE(App_Title(), expected);
    }

    // ---- paths --------------------------------------------------------------------------------

    void paths()
    {
        // No ini file exists here, so the edition and the theme in the expected paths are the
        // default ones. The installed folder holds what ships with the program; the data folder
        // holds the caches, the log and the user's materials.
        const QString ui = m_installed + "/res/ui";
        QCOMPARE(Path_UiResDir(), ui);
        QCOMPARE(Path_AppIni(), ui + "/app.ini");
        QCOMPARE(Path_OemIni(true), ui + "/OEM/oem.ini");
        QCOMPARE(Path_OemIni(false), ui + "/OEM/QORV/oem.ini");
        QCOMPARE(Path_UiCacheIni(), m_data + "/uicache.ini");
        QCOMPARE(Path_CacheDir(), m_data + "/res/cache");
        QCOMPARE(Path_MaterialDir(), m_data + "/res/Material");
        QCOMPARE(Path_DefaultMaterialDir(), m_installed + "/res/Material");
        QCOMPARE(Path_UiLog(), m_data + "/logs/ui.log");
        QCOMPARE(OEMRes_FilePath("splash.png"), ui + "/OEM/QORV/splash.png");
        // An empty name gives the folder with its closing slash, so a file name can be appended
        // directly. Theme_ImagePath keeps the same rule.
        QCOMPARE(OEMRes_FilePath(""), ui + "/OEM/QORV/");
        QCOMPARE(Theme_ImagePath("up.png"), ui + "/theme/default/images/up.png");
        QCOMPARE(Theme_ImagePath(""), ui + "/theme/default/images/");
        QCOMPARE(Theme_QssPath("main.qss"), ui + "/theme/default/qss/main.qss");
    }

    // The user's choice in uicache.ini comes first, then the edition's theme, then "default". A
    // name that is refused counts as absent, so the search goes on to the next source instead of
    // ending with an error.
    void themeName_data()
    {
        QTest::addColumn<QByteArray>("uicache");
        QTest::addColumn<QByteArray>("oem");
        QTest::addColumn<QString>("expected");
        QTest::newRow("user's choice") << QByteArray("[UI]\nCurrentTheme=dark\n")
                                       << QByteArray("[UI]\nCurrentTheme=blue\n") << "dark";
        QTest::newRow("edition's theme") << QByteArray("[UI]\nFontSize=2\n") << QByteArray("[UI]\nCurrentTheme=blue\n")
                                         << "blue";
        QTest::newRow("default") << QByteArray() << QByteArray() << "default";
        // The name must stay a folder of the themes folder.
        QTest::newRow("user's choice leaves the folder")
            << QByteArray("[UI]\nCurrentTheme=../../../etc\n") << QByteArray("[UI]\nCurrentTheme=blue\n") << "blue";
        QTest::newRow("user's choice is a path")
            << QByteArray("[UI]\nCurrentTheme=/tmp/x\n") << QByteArray() << "default";
        // Two layers of escaping again: the file holds ..\\x, which is read as ..\x and refused
        // for its backslash.
        QTest::newRow("backslash path") << QByteArray("[UI]\nCurrentTheme=..\\\\x\n") << QByteArray() << "default";
        QTest::newRow("dot-dot alone") << QByteArray("[UI]\nCurrentTheme=..\n") << QByteArray() << "default";
        QTest::newRow("edition's theme leaves the folder")
            << QByteArray() << QByteArray("[UI]\nCurrentTheme=../x\n") << "default";
    }
    void themeName()
    {
        QFETCH(QByteArray, uicache);
        QFETCH(QByteArray, oem);
        QFETCH(QString, expected);
        if (!uicache.isNull())
            writeStamped(uiCache(), uicache);
        if (!oem.isNull())
            writeStamped(commonOem(), oem);
        // A refused name is said once: the first name that is not a plain folder name.
        for (const QByteArray& ini : {uicache, oem}) {
            // The files are searched in the order the theme lookup uses, the user's first, so that
            // the name found first is also the one the program warns about first.
            const int at = ini.indexOf("CurrentTheme=");
            if (at < 0)
                continue;
            // 13 is the length of "CurrentTheme=". For "[UI]\nCurrentTheme=dark\n" the key starts
            // at 5 and the line ends at 22, which leaves 22 - 5 - 13 = 4 characters, "dark". The
            // replacement undoes the ini escaping, as the warning shows the name as read.
            const QString name
                = QString::fromUtf8(ini.mid(at + 13, ini.indexOf('\n', at) - at - 13)).replace("\\\\", "\\");
            if (name.contains('/') || name.contains('\\') || name == QLatin1String("..")) {
                QTest::ignoreMessage(QtWarningMsg, qPrintable("theme name refused: " + name));
                // Only one message may be announced: an expected warning that never comes would
                // fail the test.
                break;
            }
        }
        // The first call in this run, so this is where the name is looked up and the warning
        // given; the message had to be announced before it.
        QCOMPARE(Theme_GetName(), expected);
    }

    void themeChangeTakesEffectAtNextStart()
    {
        // This call fixes the name for the run. Without it, the change below would be seen at
        // once, as nothing would have been read yet.
        QCOMPARE(Theme_GetName(), QString("default"));
        UiCache_SetString("UI", "CurrentTheme", "dark"); // what the settings dialog does
        QCOMPARE(Theme_GetName(), QString("default"));
        QVERIFY(Theme_ImagePath("a.png").contains("/theme/default/"));
        Settings_ResetRunCaches(); // a new run
        QCOMPARE(Theme_GetName(), QString("dark"));
        QVERIFY(Theme_QssPath("main.qss").contains("/theme/dark/qss/"));
    }

    // ---- pixmap and icon caches ---------------------------------------------------------------

    void pixmapCacheKeepsFirstScaling()
    {
        const QString path = quorix::test::tempRoot() + "/pix/wide.png";
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Twice as wide as high, so that a scaling that keeps the proportions and one that ignores
        // them give different sizes.
        QImage image(64, 32, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(path));

        // 64 x 32 fitted into 32 x 32 with its proportions kept gives 32 x 16.
        const QPixmap& keep = Pixmap_Cached(path, 32, 32, Qt::KeepAspectRatio);
        QCOMPARE(keep.size(), QSize(32, 16));
        // A fresh scaling in this mode would give 32 x 32. The path and size are already in the
        // cache, so the earlier picture is returned and the mode has no effect.
        const QPixmap& ignore = Pixmap_Cached(path, 32, 32, Qt::IgnoreAspectRatio);
        // Addresses are compared, which proves that both calls return the same cache entry and not
        // two equal pictures.
        QCOMPARE(&ignore, &keep); // the mode is not part of the key
        QCOMPARE(ignore.size(), QSize(32, 16));

        const QPixmap& bare = Pixmap_Cached(path);
        QCOMPARE(bare.size(), QSize(64, 32));
        // A width or height of zero or less means "unscaled", and both calls lead to the entry
        // made without a size. One usable dimension, 16 here, is not enough to scale by.
        QCOMPARE(&Pixmap_Cached(path, 0, 16, Qt::KeepAspectRatio), &bare);
        QCOMPARE(&Pixmap_Cached(path, 16, -1, Qt::KeepAspectRatio), &bare);

        const QIcon& icon = Icon_CacheEntry(path, 32, 32);
        QCOMPARE(&Icon_CacheEntry(path, 32, 32), &icon);
        QVERIFY(!icon.isNull());
        // Copies of a QIcon share its cache key, so equal keys show that the functions returning
        // by value hand out the stored icon and do not build another.
        QCOMPARE(Icon_Cached(path, 32, 32).cacheKey(), icon.cacheKey());
        QCOMPARE(Icon_FromCache(path, 32, 32).cacheKey(), icon.cacheKey());
    }

    void missingImageIsCachedAsNull()
    {
        // The file must not exist yet: the first load has to fail so that the failure is what gets
        // cached.
        const QString path = quorix::test::tempRoot() + "/pix/later.png";
        QVERIFY(Pixmap_Cached(path, 8, 8).isNull());
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(path));
        QVERIFY(Pixmap_Cached(path, 8, 8).isNull()); // the failed load is cached for the run
        QVERIFY(Icon_Cached(path, 8, 8).isNull());
        // The unscaled picture is a different entry that has not been asked for before, so this
        // call goes to the disk and finds the file saved meanwhile.
        QVERIFY(!Pixmap_Cached(path).isNull()); // another key loads anew
    }

    void widgetImages()
    {
        // The source is square and larger than the widgets below, so each expected size comes from
        // the widget's shape alone.
        const QString path = quorix::test::tempRoot() + "/pix/square.png";
        QImage image(50, 50, QImage::Format_ARGB32);
        image.fill(Qt::green);
        QVERIFY(image.save(path));

        QLabel label;
        label.setFixedSize(40, 30);
        Widget_SetImage(&label, path);
        // The label is 40 x 30 and the picture takes the shorter side, 30, both ways.
        // Qt::ReturnByValue picks the overload that returns a pixmap and not a pointer.
        QCOMPARE(label.pixmap(Qt::ReturnByValue).size(), QSize(30, 30));
        // Equal keys show that the label uses the shared cache's entry for 30 x 30 and no private
        // scaling.
        QCOMPARE(label.pixmap(Qt::ReturnByValue).cacheKey(), Pixmap_Cached(path, 30, 30).cacheKey());

        QPushButton button;
        button.setFixedSize(24, 20);
        button.setContentsMargins(0, 0, 0, 0);
        Widget_SetImage(&button, path);
        // The same rule for a button: of 24 x 20 the shorter side is 20, and it sets the icon size
        // as well as the icon.
        QCOMPARE(button.iconSize(), QSize(20, 20));
        QVERIFY(!button.icon().isNull());

        QLineEdit edit;
        edit.setFixedSize(30, 30);
        Widget_SetImage(&edit, path); // any other widget is left alone
        QCOMPARE(edit.text(), QString());

        QLabel stretched;
        stretched.setFixedSize(40, 10);
        Label_SetStretchedImage(&stretched, path);
        // Here the picture fills the label both ways, so the square becomes 40 x 10 and its
        // proportions are given up.
        QCOMPARE(stretched.pixmap(Qt::ReturnByValue).size(), QSize(40, 10));
    }

    void twoStateIcons()
    {
        const QString dir = quorix::test::tempRoot() + "/pix/";
        // Each picture has one solid colour, so a single pixel from the middle tells which file an
        // icon state came from.
        QImage off(16, 16, QImage::Format_ARGB32);
        off.fill(Qt::red);
        QVERIFY(off.save(dir + "off.png"));
        QImage on(16, 16, QImage::Format_ARGB32);
        on.fill(Qt::blue);
        QVERIFY(on.save(dir + "on.png"));

        const QIcon pair = Icon_CachedPair(dir + "off.png", dir + "on.png", 16, 16);
        // Qt can tint a picture it has to derive for the Selected mode. Asking for the exact
        // colour therefore shows that the pair holds its own picture for that mode, in both the
        // off and the on state.
        QCOMPARE(pair.pixmap(16, QIcon::Selected, QIcon::Off).toImage().pixel(8, 8), qRgb(255, 0, 0));
        QCOMPARE(pair.pixmap(16, QIcon::Selected, QIcon::On).toImage().pixel(8, 8), qRgb(0, 0, 255));
        QCOMPARE(Icon_CachedPair(dir + "off.png", dir + "on.png", 16, 16).cacheKey(), pair.cacheKey());
        // Kept apart from the single-image entry of the same path.
        QVERIFY(Icon_Cached(dir + "off.png", 16, 16).cacheKey() != pair.cacheKey());

        QToolButton button;
        button.setFixedSize(16, 16);
        Widget_SetImagePair(&button, dir + "off.png", dir + "on.png");
        // The button is 16 x 16, the size the pair was first asked for, so the helper must arrive
        // at the same cached icon.
        QCOMPARE(button.icon().cacheKey(), pair.cacheKey());
        QCOMPARE(button.iconSize(), QSize(16, 16));
    }

    // ---- the shipped files ----------------------------------------------------------------------

    void shippedFilesHoldEveryKeyWithItsDefault_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected"); // "*" = present, any value; "-" = absent
        const QString app = "res/ui/app.ini";
        const QString oem = "res/ui/OEM/oem.ini";
        const QString qorv = "res/ui/OEM/QORV/oem.ini";
        // The row's name is made of the file, group and key, so that a failure names the setting
        // concerned.
        auto row = [](const QString& file, const QString& group, const QString& key, const QString& expected) {
            QTest::newRow(qPrintable(file + " " + group + "/" + key)) << file << group << key << expected;
        };
        row(app, "UI", "OEM", "QORV");
        row(app, "UI", "DebugMode", "0");
        row(app, "UI", "MaxDocNum", "10");
        row(app, "UI", "TitleBar", "1");
        row(app, "UI", "WarnArrayShapeNum", "2000");
        row(app, "UI", "FlashDeviceConnectState", "1");
        row(app, "Screen", "SerialPort", ""); // no local port: the screen goes through the controller
        // Only the presence of the display lists is checked here; that their lengths agree is the
        // matter of shippedDisplayTableIsConsistent().
        for (const char* k : {"DPI", "FSIZE", "SPACING_H", "MARGIN_H", "SPACING_V", "MARGIN_V", "FSIZESTEP"})
            row(app, "DISPLAY_WIN", k, "*");
        for (const char* k : {"H_0", "H_1", "H_2", "V_0", "V_1", "V_2"})
            row(app, "DISPLAY_DpiLevel", k, "*");
        row(app, "Security", "ScrambleKey", "*");
        row(app, "Security", "DefaultUserPassword", "*");
        row(oem, "UI", "DocExtensionName", "orzr");
        row(oem, "L_tr_en", "UnnamedDocName", "Untitle");
        // The empty title is deliberate data: it sends App_Title() on to the language group, whose
        // text the next row checks.
        row(oem, "UI", "AppTitle", "");
        row(oem, "L_tr_en", "AppTitle", "Morvanta");
        row(oem, "UI", "CurrentTheme", "default");
        row(oem, "UI", "ThemeNum", "1");
        row(oem, "Theme", "Theme0", "*");
        row(oem, "UI", "HomePageClass", "");
        row(oem, "UI", "RightViewInitSize", "20");
        row(oem, "UI", "ComponentViewInitSize", "12");
        row(oem, "UI", "MaterialViewInitSize", "15");
        row(oem, "UI", "SealViewInitSize", "12");
        row(oem, "UI", "3DInToolbar", "1");
        row(oem, "UI", "HideTopToolButtonInHomePage", "0");
        row(oem, "UI", "HideToolbarParts", "0");
        row(oem, "UI", "SafeMark", "0");
        row(oem, "UI", "FocusingCompletedCloseDelayed", "0");
        row(oem, "UI", "FocusDistanceRange", "-"); // its default depends on the caller
        row(oem, "UI", "EDoorPortTitle", "");
        row(oem, "UI", "EDoorPortWarn", "The safety door is opened");
        row(oem, "ImageProperty", "DpiRange", "100,1500");
        row(oem, "L_tr_en", "NewTextString", "Hello");
        row(oem, "About", "Label", "");
        row(oem, "L_tr_en", "AboutLabel", "Morvanta");
        row(oem, "About", "Comment", "");
        row(oem, "L_tr_en", "AboutComment", "");
        row(oem, "UI", "ForumRefreshInterval", "10");
        row(oem, "UI", "Url_Video", "-"); // built-in addresses of the online services
        row(qorv, "Security", "AdminPassword", "*");
    }
    void shippedFilesHoldEveryKeyWithItsDefault()
    {
        QFETCH(QString, file);
        QFETCH(QString, group);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const QString path = quorix::test::shippedDataDir() + "/" + file;
        QVERIFY2(QFile::exists(path), qPrintable(path));
        // Used as the fallback so that an absent key can be told from an empty one, as several
        // rows expect an empty value. A "*" row asks for more than presence: its value must not be
        // empty either.
        const QString missing = "<missing>";
        // Reads the one file named, without the step from edition to common, so a key missing from
        // a file cannot be covered by the other.
        const QString value = Ini_GetString(path, group, key, missing);
        if (expected == "-")
            QCOMPARE(value, missing);
        else if (expected == "*")
            QVERIFY(value != missing && !value.isEmpty());
        else
            QCOMPARE(value, expected);
    }

    void shippedDisplayTableIsConsistent()
    {
        const QString path = quorix::test::shippedDataDir() + "/res/ui/app.ini";
        // The lists are columns of one table, with an entry in each for every DPI value, so the
        // length of the DPI list is the length the others must have.
        const int n = Display_ParseList(Ini_GetString(path, "DISPLAY_WIN", "DPI")).values.size();
        // Needed because empty or missing lists would all have length 0 and agree with each other.
        QVERIFY(n > 0);
        for (const char* k : {"FSIZE", "SPACING_H", "MARGIN_H", "SPACING_V", "MARGIN_V"})
            QCOMPARE(Display_ParseList(Ini_GetString(path, "DISPLAY_WIN", k)).values.size(), n);
    }

    void shippedEditionResourcesExist()
    {
        const QString folder = quorix::test::shippedDataDir() + "/res/ui/OEM/QORV/";
        for (const char* name : {"app.ico", "splash.png", "logomark_gray.png"}) {
            // Loading the picture, and not just looking for the file, also fails for one that is
            // damaged or in a format Qt cannot read; the .ico needs Qt's plugin for that format.
            QImage image(folder + name);
            QVERIFY2(!image.isNull(), name);
        }
        for (const char* name : {"disclaimers_chs.txt", "disclaimers_en.txt"}) {
            QString text;
            QVERIFY(File_ReadText(folder + name, text));
            // The length guards against a file that is readable but empty or cut down to a few
            // words.
            QVERIFY(text.size() > 200);
        }
    }
};

// The class is declared in a .cpp file, so its moc output has to be included here, after the class
// is complete.
QUORIX_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
