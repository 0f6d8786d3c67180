// The style engine: built-in variables, screen blocks, calc(), the em size, theme variables,
// colour parsing, style classes and logs/ui.log.

#include "TestEnvironment.h"
#include "TestRun.h"

#include "core/utils/AppPaths.h"
#include "core/utils/Display.h"
#include "core/utils/Theme.h"
#include "widgets/controls/WidgetUtils.h"
#include "zurDI/ZurDirMgr.h"

#include <QApplication>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace ostrivane;

using quorix::test::readText;
using quorix::test::writeStamped;

// Feeds short style texts and small settings files to the style functions and compares the
// resulting text, sizes, colours and log with exact expectations. initTestCase() points the
// resource root at a temporary tree, and init() runs before each test and each data row, removing
// the settings files and dropping the run caches so that fonts and theme values don't carry over.
// Qt Test pairs a slot ending in _data with the slot of the same name and runs the latter once per
// row. Files have to be written before the first query that depends on them, because several
// values are held until Settings_ResetRunCaches().
class TestStyleSheet : public QObject {
    Q_OBJECT

    QString m_installed;

    // These paths are built on m_installed, which is empty until initTestCase() has run.
    QString appIni() const { return m_installed + "/res/ui/app.ini"; }
    QString mainQss() const { return m_installed + "/res/ui/theme/default/qss/main.qss"; }
    // Unlike the two files above, this one belongs to the user's data folder, not to the installed
    // tree.
    QString uiCache() const { return quorix::test::dataDir() + "/uicache.ini"; }

    // A display table whose every screen size gives `defaultFont`, and a font-size level.
    void setFonts(int defaultFont, int step, int level)
    {
        // Both files are in place before Display_Init() is called below, so the table it sets up
        // for is the new one.
        writeStamped(
            appIni(),
            QStringLiteral("[DISPLAY_WIN]\nDPI=100000\nFSIZE=%1\nFSIZESTEP=%2\n").arg(defaultFont).arg(step).toUtf8());
        writeStamped(uiCache(), QStringLiteral("[UI]\nFontSize=%1\nFontName=Noto Sans\n").arg(level).toUtf8());
        Display_Init();
    }

private slots:
    void initTestCase()
    {
        m_installed = quorix::test::tempRoot() + "/installed";
        QDir().mkpath(m_installed);
        // The variable has to be set before ZurDirMgr::init(), and the reset comes between them so
        // that init() starts afresh rather than from folders found earlier. resourceVariables()
        // confirms that resources then resolve under m_installed.
        qputenv("QUORIX_DEFAULT_DATA_DIR", m_installed.toLocal8Bit());
        ZurDirMgr::resetForTests();
        ZurDirMgr::init();
        Settings_ResetRunCaches();
    }

    void init()
    {
        // The files go first and the caches after them. In the other order, a read between the two
        // steps could fill a cache from a file of the previous test.
        QFile::remove(mainQss());
        QFile::remove(uiCache());
        QFile::remove(appIni());
        Settings_ResetRunCaches();
        Display_Init();
    }

    // ---- built-in variables -------------------------------------------------------------------

    void fontVariables_data()
    {
        QTest::addColumn<int>("defaultFont");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("expected");
        // In these rows level 2 is the neutral level: with a step of 0 the font size is simply the
        // default, 12 here. The expected text lists the normal, small and large size, in that
        // order.
        QTest::newRow("b=12") << 12 << 0 << 2 << "12 10 14";
        QTest::newRow("b=11") << 11 << 0 << 2 << "11 10 13";
        QTest::newRow("b=9") << 9 << 0 << 2 << "9 8 10";
        QTest::newRow("b=10") << 10 << 0 << 2 << "10 9 12";
        // A level moves the size by its distance from 2 times the step: 10 + (4 - 2) * 2 = 14. The
        // small and large sizes, 12 and 16, follow from that 14 and not from the default of 10.
        QTest::newRow("level 4, 2 points a level") << 10 << 2 << 4 << "14 12 16";
        // Below level 2 the size shrinks by the same rule: 10 + (0 - 2) * 1 = 8.
        QTest::newRow("level 0") << 10 << 1 << 0 << "8 7 9";
    }
    void fontVariables()
    {
        QFETCH(int, defaultFont);
        QFETCH(int, step);
        QFETCH(int, level);
        QFETCH(QString, expected);
        setFonts(defaultFont, step, level);
        QString text = "$(FontSize) $(SmallFontSize) $(LargeFontSize)";
        Style_ApplyVariables(text, true);
        QCOMPARE(text, expected);
        // The first word of the expected text is the normal size, so the three size functions have
        // to agree with what $(FontSize) was replaced by.
        QCOMPARE(Style_FontSize(), expected.section(' ', 0, 0).toInt());
        QCOMPARE(Style_UserFontSize(), Style_FontSize());
        QCOMPARE(Style_CurrentFontSize(), Style_FontSize());
    }

    void fontNameAndFontsOnly()
    {
        // No uicache.ini exists at this point, since init() removed it, so the font name comes out
        // as the fallback Arial.
        QString text = "font-family: \"$(FontName)\"; x: $(EmSize); $(THEMERES)/a.svg";
        QString fontsOnly = text;
        // With true as the second argument only the font variables are replaced; $(EmSize) and
        // $(THEMERES) have to survive untouched for a later full pass.
        Style_ApplyVariables(fontsOnly, true);
        QCOMPARE(fontsOnly, QString("font-family: \"Arial\"; x: $(EmSize); $(THEMERES)/a.svg"));
        setFonts(10, 0, 2);
        Style_ApplyVariables(text, false);
        QCOMPARE(text,
                 QString("font-family: \"Noto Sans\"; x: %1; %2").arg(Style_OneEmSize()).arg(Theme_ImagePath("a.svg")));
    }

    void resourceVariables()
    {
        // The last two items are near misses: $(THEMERES) with no path after it is left alone, and
        // so is $(fontsize), because variable names are case sensitive.
        QString text = "url($(THEMERES)/check.svg) url($(OEMRES)/splash.png) $(THEMERES) $(fontsize)";
        Style_ApplyVariables(text, false);
        QCOMPARE(text, QString("url(%1) url(%2) $(THEMERES) $(fontsize)")
                           .arg(Theme_ImagePath("check.svg"), OEMRes_FilePath("splash.png")));
        // The comparison above takes its paths from the same helpers the engine may use, so these
        // two checks tie the result to real locations under the installed tree.
        QVERIFY(text.contains(m_installed + "/res/ui/theme/default/images/check.svg"));
        QVERIFY(text.contains(m_installed + "/res/ui/OEM/QORV/splash.png"));
    }

    void emSizeIsMeasuredOncePerRun()
    {
        setFonts(10, 2, 2);
        const int em = Style_OneEmSize();
        // 10 pt at 96 dpi is about 13 px; the line height is somewhat more.
        QVERIFY2(em >= 12 && em <= 30, qPrintable(QString::number(em)));
        writeStamped(uiCache(), "[UI]\nFontSize=4\n"); // a bigger font level
        // The font size follows the changed file at once, 10 + (4 - 2) * 2 = 14, with neither a
        // cache reset nor a new Display_Init(). The em size checked next does not, so within one
        // run the two can disagree.
        QCOMPARE(Style_FontSize(), 14);
        QCOMPARE(Style_OneEmSize(), em); // kept for the run
        Settings_ResetRunCaches();
        QVERIFY(Style_OneEmSize() > em);
    }

    void textSize()
    {
        setFonts(10, 0, 2);
        // An empty text has no height either, not the height of one blank line.
        QCOMPARE(Style_TextSize(QString()), QSize(0, 0));
        const QSize one = Style_TextSize("W");
        const QSize four = Style_TextSize("WWWW");
        QVERIFY(one.width() > 0 && one.height() > 0);
        // Only more than three times the width is asked for, as the exact width of a run of
        // letters depends on the font and its spacing.
        QVERIFY(four.width() > 3 * one.width());
        QCOMPARE(four.height(), one.height());
        QCOMPARE(Style_TextWidth("WWWW"), four.width());
    }

    // ---- screen blocks ------------------------------------------------------------------------

    void screenBlocks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Only the frame goes, meaning the condition and the two braces. The blanks inside the
        // block stay next to those outside it, which gives the double spaces in the result. The
        // conditions are evaluated for the 1920 x 1080 screen set in screenBlocks().
        QTest::newRow("true block kept without its frame") << "A .SCREEN(width > 1600){ keep } B"
                                                           << "A  keep  B";
        // 1080 > 1200 is false, so frame and content both go, leaving the two outer blanks.
        QTest::newRow("false block removed") << "A .SCREEN(height > 1200){ gone } B"
                                             << "A  B";
        QTest::newRow("blanks before the condition") << "A .SCREEN \t(width==1920) {x} B"
                                                     << "A x B";
        QTest::newRow("false inner in true outer") << ".SCREEN(width > 1000){o1 .SCREEN(height > 2000){inner} o2}"
                                                   << "o1  o2";
        QTest::newRow("true inner in true outer") << ".SCREEN(width > 1000){o1 .SCREEN(height >= 1080){in} o2}"
                                                  << "o1 in o2";
        // A true inner block can't save itself: when the outer condition fails, 1920 < 1000, the
        // whole outer range is removed with it.
        QTest::newRow("true inner in false outer") << "a.SCREEN(width < 1000){.SCREEN(1){in}}b"
                                                   << "ab";
        // The condition runs to the matching parenthesis, not to the first one: (1920 + 80) / 2 is
        // 1000, which satisfies >= 1000. calc() differs here, as its rows show.
        QTest::newRow("parentheses in the condition") << ".SCREEN((width+80)/2 >= 1000){x}"
                                                      << "x";
        // Braces are counted as well, so the block of the inner rule doesn't end the screen block
        // early.
        QTest::newRow("braces in the block") << ".SCREEN(1){ Q { a: b; } }"
                                             << " Q { a: b; } ";
        QTest::newRow("false block with braces") << "[.SCREEN(0){ Q { a: b; } }]"
                                                 << "[]";
        // An expression that can't be evaluated counts as false, so its block is removed rather
        // than left in the style sheet.
        QTest::newRow("bad condition is false") << "a .SCREEN(width >){x} b"
                                                << "a  b";
        // Text between the condition and the opening brace belongs to the frame and is dropped.
        QTest::newRow("text between condition and brace") << ".SCREEN(1) junk {x}"
                                                          << "x";
        QTest::newRow("two blocks") << ".SCREEN(1){a}.SCREEN(0){b}.SCREEN(1){c}"
                                    << "ac";
        // From here on the input is malformed. The pass ends at the first block it can't parse and
        // leaves the remaining text as it is, so even the well-formed .SCREEN(1){b} further on is
        // not processed.
        QTest::newRow("no ( stops the pass") << ".SCREEN x{a} .SCREEN(1){b}"
                                             << ".SCREEN x{a} .SCREEN(1){b}";
        QTest::newRow("unclosed condition") << ".SCREEN(1{a}"
                                            << ".SCREEN(1{a}";
        QTest::newRow("no block") << "a .SCREEN(1) b"
                                  << "a .SCREEN(1) b";
        QTest::newRow("unclosed block") << "a .SCREEN(1){ b"
                                        << "a .SCREEN(1){ b";
        // What was replaced before the malformed block stays replaced; the pass does not roll
        // back.
        QTest::newRow("earlier blocks still done") << ".SCREEN(1){a} .SCREEN(1){ b"
                                                   << "a .SCREEN(1){ b";
    }
    void screenBlocks()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        Display_SetRealSize(QSize(1920, 1080));
        Style_ApplyScreenBlocks(text);
        QCOMPARE(text, expected);
    }

    void parseScreenBlock()
    {
        Display_SetRealSize(QSize(1920, 1080));
        const QString text = "ab .SCREEN (height < 1200){x}";
        ScreenBlock block;
        // The return value only tells whether a block was found; whether its condition holds is in
        // block.value. Here 1080 < 1200 is true.
        QVERIFY(Style_ParseScreenBlock(text, 0, &block));
        // The start is the index of the dot, after "ab" and a blank, and conditionEnd is the index
        // of the closing parenthesis itself, not the one after it.
        QCOMPARE(block.start, 3);
        QCOMPARE(block.conditionEnd, text.indexOf(')'));
        QVERIFY(block.value);
        // Searching from 4 begins just past the dot at 3, so the block is no longer found.
        QVERIFY(!Style_ParseScreenBlock(text, 4, &block));
        QVERIFY(!Style_ParseScreenBlock("no block", 0, &block));
        // With a height of 1300 the same text still parses, but 1300 < 1200 makes the value false.
        Display_SetRealSize(QSize(1024, 1300));
        QVERIFY(Style_ParseScreenBlock(text, 0, &block));
        QVERIFY(!block.value);
    }

    // ---- calc() -------------------------------------------------------------------------------

    void calc_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Division is not integer division: 10/4 gives 2.5, and the px suffix then cuts it to 2.
        // The pt row below keeps the 2.5.
        QTest::newRow("px is whole") << "w: calc(10/4)px;"
                                     << "w: 2px;";
        QTest::newRow("pt keeps decimals") << "w: calc(10/4)pt;"
                                           << "w: 2.5pt;";
        // calc( directly after the colon is not recognised and stays in the text, so style sheets
        // need the blank.
        QTest::newRow("no space after colon") << "w:calc(10/4)px;"
                                              << "w:calc(10/4)px;";
        // The expression ends at the first closing parenthesis. That leaves "(1+2", which is
        // invalid and yields nothing, while the rest, "*3)px;", remains as plain text.
        QTest::newRow("inner parentheses fail") << "w: calc((1+2)*3)px;"
                                                << "w: *3)px;";
        // A failed expression is replaced by nothing, but the unit after it stays.
        QTest::newRow("bad expression is empty") << "w: calc(1+)px;"
                                                 << "w: px;";
        QTest::newRow("below one pixel") << "w: calc(1/2)px;"
                                         << "w: 0px;";
        // Pixels are cut towards zero, not rounded down: -3.5 becomes -3, not -4.
        QTest::newRow("negative") << "w: calc(0-7/2)px;"
                                  << "w: -3px;";
        QTest::newRow("two calls") << "w: calc(2*3)px; h: calc(7/2)em;"
                                   << "w: 6px; h: 3.5em;";
        // Without a closing parenthesis everything to the end of the text is taken as the
        // expression. "5; h: 1px;" is not valid, so the following declaration is lost too.
        QTest::newRow("unclosed swallows the rest") << "w: calc(5; h: 1px;"
                                                    << "w: ";
        // The same rule with a valid rest: the expression is just 5, so the value comes through.
        QTest::newRow("unclosed number") << "w: calc(5"
                                         << "w: 5";
        // The cut to whole pixels applies only when px follows the parenthesis directly; a blank
        // between them leaves 3.5.
        QTest::newRow("px only right after") << "w: calc(7/2) px;"
                                             << "w: 3.5 px;";
        QTest::newRow("end of text") << "w: calc(7/2)"
                                     << "w: 3.5";
    }
    void calc()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        Style_ApplyCalc(text);
        QCOMPARE(text, expected);
    }

    void applyVariablesRunsScreenBlocksThenCalc()
    {
        setFonts(10, 0, 2);
        // The size is set after setFonts(), as that calls Display_Init(), which could replace it.
        Display_SetRealSize(QSize(1920, 1080));
        // $(FontSize) has to become 10 before calc() sees it, giving 10 * 2 = 20. The second block
        // is false at a width of 1920 and disappears.
        QString text = ".SCREEN(width >= 1920){ a: calc($(FontSize)*2)px; } .SCREEN(width < 1920){ b: 1px; }";
        Style_ApplyVariables(text, false);
        QCOMPARE(text.trimmed(), QString("a: 20px;"));
    }

    // ---- theme variables ----------------------------------------------------------------------

    void themeVariables_data()
    {
        QTest::addColumn<QByteArray>("qss");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Blanks before the value are skipped, but those before the semicolon belong to it, so the
        // result ends in a blank.
        QTest::newRow("spaces around the value") << QByteArray("$MenuBgColor:    #123456 ;\n") << "$MenuBgColor"
                                                 << "#123456 ";
        QTest::newRow("tab after colon") << QByteArray("$A:\tred;") << "$A"
                                         << "red";
        // A semicolon is not required: the line break ends the value too, so $B does not leak into
        // $A. The blank inside the value is kept.
        QTest::newRow("ends at line break") << QByteArray("$A: 1px solid\n$B: x;") << "$A"
                                            << "1px solid";
        QTest::newRow("ends at carriage return") << QByteArray("$A: 3\r\n") << "$A"
                                                 << "3";
        QTest::newRow("ends at end of text") << QByteArray("$A: 3") << "$A"
                                             << "3";
        QTest::newRow("first definition wins") << QByteArray("$A: 1;\n$A: 2;") << "$A"
                                               << "1";
        // The name must be followed by the colon at once; otherwise the variable counts as missing
        // and the caller's default is returned.
        QTest::newRow("space before colon is no definition") << QByteArray("$A : 1;") << "$A"
                                                             << "fallback";
        QTest::newRow("case matters") << QByteArray("$a: 1;") << "$A"
                                      << "fallback";
        QTest::newRow("absent") << QByteArray("$B: 1;") << "$A"
                                << "fallback";
        // Commas, parentheses and blanks don't end a value, so a whole colour function can be
        // stored.
        QTest::newRow("rgba value") << QByteArray("$MainViewPageColor: rgba(255,255,255, 200);") << "$MainViewPageColor"
                                    << "rgba(255,255,255, 200)";
    }
    void themeVariables()
    {
        QFETCH(QByteArray, qss);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        writeStamped(mainQss(), qss);
        QCOMPARE(Theme_GetVar(name, "fallback"), expected);
        // The lookup also logs a name=value line, even when the value is only the default. The log
        // restarts with the first write after the reset in init(), so a line from an earlier row
        // can't satisfy this check.
        QVERIFY2(readText(Path_UiLog()).contains(name + "=" + expected + "\n"), qPrintable(readText(Path_UiLog())));
    }

    void themeVariableIntegers()
    {
        writeStamped(mainQss(), "$Radius: 4;\n$Hex: 0x84;\n$Word: abc;\n");
        QCOMPARE(Theme_GetVarInt("$Radius", 2), 4);
        // The 0x prefix is understood, so this reads as 132.
        QCOMPARE(Theme_GetVarInt("$Hex", 0), 0x84);
        // The default of 7 is for a missing variable only. One that is present but not a number
        // gives 0.
        QCOMPARE(Theme_GetVarInt("$Word", 7), 0);
        QCOMPARE(Theme_GetVarInt("$Missing", 3), 3);
        QCOMPARE(Theme_GetVarInt("$Missing", -3), -3);
    }

    void themeVariablesWithoutMainQssTakeDefaults()
    {
        QVERIFY(!QFile::exists(mainQss()));
        QCOMPARE(Theme_GetVar("$MenuBgColor", "#ffffff"), QString("#ffffff"));
        QCOMPARE(Theme_GetVarInt("$MainViewPageRadius", 2), 2);
    }

    void themeVariablesAreReadOncePerRun()
    {
        writeStamped(mainQss(), "$AxisLineColor: #111111;\n");
        QCOMPARE(Theme_GetVar("$AxisLineColor", "#e4e6e9"), QString("#111111"));
        const QString log = readText(Path_UiLog());

        // The canvas asks on every paint: no file is read and nothing is logged again.
        writeStamped(mainQss(), "$AxisLineColor: #222222;\n$MainViewBgColor: #333333;\n");
        for (int i = 0; i < 1000; ++i)
            QCOMPARE(Theme_GetVar("$AxisLineColor", "#e4e6e9"), QString("#111111"));
        QCOMPARE(readText(Path_UiLog()), log);
        // This name had not been asked for before, yet the new file is not consulted: it is the
        // content of main.qss that is held, not just the values already looked up.
        QCOMPARE(Theme_GetVar("$MainViewBgColor", "#f3f3f3"), QString("#f3f3f3")); // main.qss as first read

        Settings_ResetRunCaches(); // the next run sees the new file
        QCOMPARE(Theme_GetVar("$AxisLineColor", "#e4e6e9"), QString("#222222"));
        QCOMPARE(Theme_GetVar("$MainViewBgColor", "#f3f3f3"), QString("#333333"));
    }

    // ---- colours ------------------------------------------------------------------------------

    void parseColor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("expected");
        // An empty text is opaque black, not an invalid colour.
        QTest::newRow("empty") << "" << QColor(0, 0, 0, 255);
        QTest::newRow("#rrggbb") << "#336699" << QColor(51, 102, 153);
        // The digits are read as one number and not doubled as in CSS: 0xfff is 0x000fff, so red
        // is 0, green 0x0f and blue 0xff.
        QTest::newRow("#rgb is a number") << "#fff" << QColor(0, 0x0f, 0xff);
        // The leading 80 is dropped and the colour is fully opaque.
        QTest::newRow("#aarrggbb ignores alpha") << "#80336699" << QColor(51, 102, 153);
        // With four plain numbers alpha runs from 0 to 255. The form with a # colour takes a
        // fraction instead, see parseColorWithFractionAlpha().
        QTest::newRow("rgba four numbers") << "rgba(10, 20, 30, 40)" << QColor(10, 20, 30, 40);
        QTest::newRow("rgba hexadecimal numbers") << "rgba(0x10,0x20,0x30,0xff)" << QColor(16, 32, 48, 255);
        QTest::newRow("canvas page colour") << "rgba(255,255,255, 200)" << QColor(255, 255, 255, 200);
        // Each channel is clamped on its own: 300 and 999 become 255, and -5 becomes 0.
        QTest::newRow("rgba out of range") << "rgba( 300, -5, 20, 999)" << QColor(255, 0, 20, 255);
        QTest::newRow("rgb numbers") << "rgb(1, 2, 3)" << QColor(1, 2, 3);
        QTest::newRow("rgb hex") << "rgb(#010203)" << QColor(1, 2, 3);
        QTest::newRow("named") << "red" << QColor(255, 0, 0);
        QTest::newRow("transparent") << "transparent" << QColor(0, 0, 0, 0);
    }
    void parseColor()
    {
        QFETCH(QString, text);
        QFETCH(QColor, expected);
        // Comparing the packed 8-bit values leaves out how QColor stores the colour internally.
        QCOMPARE(Style_ParseColor(text).rgba(), expected.rgba());
    }

    void parseColorWithFractionAlpha()
    {
        const QColor c = Style_ParseColor("rgba(#ff0000, 0.5)");
        QCOMPARE(c.red(), 255);
        QCOMPARE(c.green(), 0);
        QCOMPARE(c.blue(), 0);
        // 0.5 * 255 is 127.5, so either way of rounding is accepted.
        QVERIFY(c.alpha() == 127 || c.alpha() == 128);
        // A fraction above 1 is clamped to opaque: here 2 means more than full, not 2 out of 255.
        QCOMPARE(Style_ParseColor("rgba(#00ff00,2)").alpha(), 255);
        QCOMPARE(Style_ParseColor("rgba(#00ff00,\t0)").alpha(), 0);
        QCOMPARE(Style_ParseColor(QString(200, 'x')).isValid(), false); // held to 127 characters
    }

    // ---- style classes ------------------------------------------------------------------------

    void styleClasses()
    {
        QWidget parent;
        // The ~= selector matches one whole word in a list separated by blanks, which is the form
        // the class property is kept in.
        parent.setStyleSheet("QLabel { color: #000000; } QLabel[class~=\"hover\"] { color: #ff0000; }");
        auto* label = new QLabel("x", &parent);
        // The label is never shown, so polishing has to be forced before the sheet's colour
        // reaches its palette.
        label->ensurePolished();
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor("#000000"));

        Style_AddClass(label, "hover");
        QCOMPARE(label->property("class").toString(), QString("hover"));
        // Re-polished at once: the sheet's class selector applies.
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor("#ff0000"));

        Style_AddClass(label, "disabled");
        QCOMPARE(label->property("class").toString(), QString("hover disabled"));
        // Adding a class that is already there neither repeats nor moves it.
        Style_AddClass(label, "hover");
        QCOMPARE(label->property("class").toString(), QString("hover disabled"));
        // Because of this, a class whose name is contained in another one's is reported as present
        // whenever the longer one is set.
        QVERIFY(Style_HasClass(label, "dis")); // a substring counts
        QVERIFY(!Style_HasClass(label, "selected"));

        Style_RemoveClass(label, "hover");
        QCOMPARE(label->property("class").toString(), QString("disabled"));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor("#000000"));
        Style_RemoveClass(label, "selected");
        QCOMPARE(label->property("class").toString(), QString("disabled"));

        // The list goes from "disabled" to "disabled x1", then "disabled x1 y2". Taking out x1
        // leaves the blanks on both sides of it, hence the two in the middle below; trimming only
        // affects the ends.
        Style_SetClassFlag(label, "x1", true);
        Style_SetClassFlag(label, "y2", true);
        Style_SetClassFlag(label, "x1", false);
        QCOMPARE(label->property("class").toString(), QString("disabled  y2")); // removed text, then trimmed

        // Setting replaces the whole list, including the double blank, and re-polishes as adding
        // does.
        Style_SetClass(label, "hover");
        QCOMPARE(label->property("class").toString(), QString("hover"));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor("#ff0000"));
        // A null widget has to be accepted quietly; the test passes by getting past these calls.
        Style_SetClass(nullptr, "x");
        Style_AddClass(nullptr, "x");
    }

    void widgetHelpers()
    {
        QWidget w;
        w.resize(100, 30);
        Widget_SetRoundCorners(&w);
        // For a height of 30 the radius is 14, just under half. The helper uses the size at the
        // time of the call, so the resize has to come first.
        QCOMPARE(w.styleSheet(), QString("border-radius: 14px"));
        // A fixed size sets both the minimum and the maximum, so the helper has to undo both as
        // well as the size policy.
        w.setFixedSize(10, 10);
        w.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        Widget_ResetSizeConstraints(&w);
        QCOMPARE(w.minimumSize(), QSize(0, 0));
        QCOMPARE(w.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        QCOMPARE(w.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        QCOMPARE(w.sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    }

    // ---- logs/ui.log --------------------------------------------------------------------------

    void uiLogIsEmptiedByTheFirstWriteOfARun()
    {
        writeStamped(Path_UiLog(), "left over from an earlier run\n");
        Settings_ResetRunCaches(); // a new run
        // The flag decides whether a line break follows the text: "two" is written without one and
        // "three" continues on its line. Only the first call after the reset empties the file; the
        // later ones append.
        UiLog_Append("one", true);
        UiLog_Append("two", false);
        UiLog_Append("three", true);
        QCOMPARE(readText(Path_UiLog()), QString("one\ntwothree\n"));
    }

    void uiLogIsPrivate_data()
    {
        QTest::addColumn<bool>("earlierFile");
        QTest::newRow("made by the run") << false;
        QTest::newRow("an earlier run's, readable by all") << true;
    }
    // Read and written by the user alone, like the rest of the private data.
    void uiLogIsPrivate()
    {
        QFETCH(bool, earlierFile);
        // Earlier tests may have left a log, so it is removed to make the first row really start
        // without one.
        QFile::remove(Path_UiLog());
        if (earlierFile) {
            writeStamped(Path_UiLog(), "left over\n");
            // Group and others may read the old file, so the append has to narrow the rights of an
            // existing file, not just create new ones correctly.
            QVERIFY(QFile::setPermissions(Path_UiLog(),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        // The reset makes the next append the first write of a run.
        Settings_ResetRunCaches();
        UiLog_Append("one", true);
        // On Unix, Qt also reports the current user's own rights in the User bits, so these are
        // masked out. A group, other or execute right left over would still fail the comparison.
        QCOMPARE(QFile::permissions(Path_UiLog()) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
    }
};

// The moc output is included below because a class with Q_OBJECT is defined in this source file
// itself; without it the meta-object code would be missing at link time.
QUORIX_TEST_MAIN(TestStyleSheet)
#include "tst_stylesheet.moc"
