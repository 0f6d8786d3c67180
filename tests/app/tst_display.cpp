// Display scaling: the app.ini display table, levels, margins and spacings, point conversions,
// and the small UI guards.

#include "TestEnvironment.h"
#include "TestRun.h"

#include "core/utils/AppPaths.h"
#include "core/utils/Display.h"
#include "core/utils/Theme.h"
#include "core/utils/WaitCursor.h"
#include "widgets/controls/WidgetUtils.h"
#include "zurDI/ZurDirMgr.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

using namespace ostrivane;

// Tests the display functions from outside: a test writes its own app.ini below a temporary
// directory, has Display_Init read it, sets a window size with Display_SetRealSize and compares
// the margins, spacings, levels or font sizes that result. The recorded messages, the settings
// caches and app.ini are shared between tests, so init() resets them before each data row, and a
// test that reads the table has to write it first through initWith(). The later tests use real
// widgets, the ui.log file and small shell scripts to check the helpers around the table.
Q_DECLARE_METATYPE(QMargins)

namespace {

using quorix::test::readText;
using quorix::test::writeStamped;

// Filled by recordMessages and emptied by init(); elapsedTimer also empties it just before a
// report, so that only that report's line is left to look at.
QStringList s_messages;
QtMessageHandler s_previousHandler = nullptr;
// Keeps the text whatever its type and then hands the message on, so the handler installed before
// this one still receives it.
void recordMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    s_messages << message;
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

// QWidget::close() returns false and leaves the window shown when its close event is ignored. That
// gives App_RunExe a main window it cannot close.
class StubbornWindow : public QMainWindow {
protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

} // namespace

class TestDisplay : public QObject {
    Q_OBJECT

    QString m_installed;

    // Valid only once initTestCase has filled m_installed.
    QString appIni() const { return m_installed + "/res/ui/app.ini"; }

    // May be called several times within one test: Display_Init has to pick up the rewritten file
    // without a Settings_ResetRunCaches in between, as defaultFontSizeFromTheScreen and
    // linuxGroupIsPreferred rely on.
    void initWith(const QByteArray& appIniText)
    {
        writeStamped(appIni(), appIniText);
        Display_Init();
    }

private slots:
    void initTestCase()
    {
        m_installed = quorix::test::tempRoot() + "/installed";
        // The variable is set before ZurDirMgr is reset and initialised again, so that the
        // directories it works out lead to the app.ini the tests write.
        qputenv("QUORIX_DEFAULT_DATA_DIR", m_installed.toLocal8Bit());
        ZurDirMgr::resetForTests();
        ZurDirMgr::init();
        Settings_ResetRunCaches();
        s_previousHandler = qInstallMessageHandler(recordMessages);
    }

    void cleanupTestCase() { qInstallMessageHandler(s_previousHandler); }

    // Qt Test runs this before each test function and each data row. Display_Init is not called
    // here, so removing the file alone does not change the margins or levels in force; that takes
    // the test's own initWith().
    void init()
    {
        QFile::remove(appIni());
        Settings_ResetRunCaches();
        s_messages.clear();
    }

    // ---- the table ----------------------------------------------------------------------------

    void horizontalMargin_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("margin");
        QTest::newRow("below the first threshold") << 1000 << 4;
        QTest::newRow("at the first threshold") << 1366 << 4;
        // The first threshold that is not below the width picks the column: 1600 is above 1366 but
        // within 1920, so the second margin, 6, applies.
        QTest::newRow("between") << 1600 << 6;
        QTest::newRow("threshold is inclusive") << 1920 << 6;
        QTest::newRow("last threshold") << 2560 << 8;
        // 3000 is above 2560, so no column applies and the result is 0, not the last margin, 8.
        QTest::newRow("beyond every threshold") << 3000 << 0;
    }
    void horizontalMargin()
    {
        QFETCH(int, width);
        QFETCH(int, margin);
        initWith("[DISPLAY_WIN]\nDPI=1366,1920,2560\nMARGIN_H=4,6,8\nSPACING_H=1,2,3\n");
        Display_SetRealSize(QSize(width, 900));
        QCOMPARE(Display_Margin(true), margin);
        // Each spacing in the table is half its margin less one (4 gives 1, 6 gives 2, 8 gives 3),
        // so one data column checks both lists. Beyond the last threshold both are 0, which the
        // formula would turn into -1.
        QCOMPARE(Display_Spacing(true), margin == 0 ? 0 : margin / 2 - 1);
        QCOMPARE(Display_RealSize(), QSize(width, 900));
    }

    void bracketedThresholdsOnTheOtherDimension_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("other");
        QTest::addColumn<int>("expected");
        QTest::newRow("1920 x 1080") << 1920 << 1080 << 10;
        // 1200 exceeds the bracketed 1080, so the plain value 9 is taken instead of the bracketed
        // 10.
        QTest::newRow("1920 x 1200") << 1920 << 1200 << 9;
        QTest::newRow("1600 x 900") << 1600 << 900 << 10;
        // 1440 is within the bracketed 1600, but the second value, 11, has no bracket of its own,
        // so the plain value is used.
        QTest::newRow("2560 x 1440") << 2560 << 1440 << 11;
        QTest::newRow("beyond") << 4000 << 1000 << 42;
    }
    // The number before the bracket picks the column by the main dimension. The bracket then
    // limits the other dimension: up to it the value's own bracket is used, above it the plain
    // value.
    void bracketedThresholdsOnTheOtherDimension()
    {
        QFETCH(int, size);
        QFETCH(int, other);
        QFETCH(int, expected);
        initWith("[DISPLAY_WIN]\nDPI=1920[1080], 2560 [ 1600 ]\nFSIZE=9[10],11\n");
        // Only the thresholds come from the file; the values and the fallback are arguments. 42
        // occurs in neither list, so a fallback cannot be mistaken for a table value.
        QCOMPARE(Display_Lookup(size, other, Display_ParseList("9[10],11"), 42), expected);
    }

    void parseList()
    {
        // An entry that is no number, or is empty, becomes 0 instead of being dropped; otherwise
        // later values would move to the column of another threshold. Blanks around numbers and
        // inside brackets are removed.
        const DisplayList list = Display_ParseList(" 1366 , abc, 1920[1080] ,,7[ x ]");
        QCOMPARE(list.values, QVector<int>({1366, 0, 1920, 0, 7}));
        QCOMPARE(list.brackets, QStringList({"", "", "1080", "", "x"}));
        // Blank text gives no entries at all, not a single 0.
        QVERIFY(Display_ParseList("").values.isEmpty());
        QVERIFY(Display_ParseList("  ").values.isEmpty());
    }

    void shorterValueListGivesFallback()
    {
        initWith("[DISPLAY_WIN]\nDPI=1366,1920,2560\nFSIZE=9\n");
        QCOMPARE(Display_Lookup(1000, 0, Display_ParseList("9"), 10), 9);
        // 1600 selects the second column and 2000 the third, but the list has only one value, so
        // the fallback 10 is returned rather than the last value present.
        QCOMPARE(Display_Lookup(1600, 0, Display_ParseList("9"), 10), 10);
        QCOMPARE(Display_Lookup(2000, 0, Display_ParseList("9"), 10), 10);
    }

    void defaultFontSizeFromTheScreen()
    {
        initWith("");
        const QSize screen = Display_ScreenSize();
        QVERIFY(!screen.isEmpty());
        // The real screen width serves as the first threshold, so the test holds on any screen:
        // equal to it gives 13, and with the threshold one pixel lower the screen falls into the
        // next column, 8.
        initWith(
            QStringLiteral("[DISPLAY_WIN]\nDPI=%1,100000\nFSIZE=13,8\nFSIZESTEP=3\n").arg(screen.width()).toUtf8());
        QCOMPARE(Display_ScreenSize(), screen);
        QCOMPARE(Style_DefaultFontSize(), 13);
        QCOMPARE(Display_FontSizeStep(), 3);
        initWith(QStringLiteral("[DISPLAY_WIN]\nDPI=%1,100000\nFSIZE=13,8\n").arg(screen.width() - 1).toUtf8());
        QCOMPARE(Style_DefaultFontSize(), 8);
        QCOMPARE(Display_FontSizeStep(), 0);
    }

    void logicalScreenSize()
    {
        initWith("");
        const QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        // Scales the pixel size to 96 dpi: at 192 dpi the factor is 200 and the scale 0.5, so 3840
        // pixels become 1920. The casts to float matter because int() cuts off the fraction, and a
        // slightly different product could lose a pixel.
        const double factor = screen->logicalDotsPerInch() / 96.0 * 100.0;
        const float scale = 100.0f / float(factor);
        QCOMPARE(Display_ScreenSize(),
                 QSize(int(screen->size().width() * scale), int(screen->size().height() * scale)));
        // A size unlike the screen's is set first, so that the return to the screen size is
        // visible.
        Display_SetRealSize(QSize(100, 100));
        Display_SetRealSize(QSize()); // back to the screen
        QCOMPARE(Display_RealSize(), Display_ScreenSize());
    }

    void withoutTable()
    {
        initWith("[UI]\nOEM=QORV\n");
        QCOMPARE(Style_DefaultFontSize(), 10);
        for (const QSize& size : {QSize(800, 600), QSize(1920, 1080), QSize(9000, 9000)}) {
            Display_SetRealSize(size);
            for (bool horizontal : {true, false}) {
                QCOMPARE(Display_Margin(horizontal), 0);
                QCOMPARE(Display_Spacing(horizontal), 0);
                QCOMPARE(Display_DpiLevel(horizontal), 0);
            }
        }
    }

    void linuxGroupIsPreferred()
    {
        // FSIZESTEP stands only in this group; if keys were merged, the last check would still
        // find 2. The threshold 100000 lies above any size used here, so the first column applies.
        const QByteArray win = "[DISPLAY_WIN]\nDPI=100000\nFSIZE=11\nMARGIN_H=5\nFSIZESTEP=2\n";
        initWith(win);
        QCOMPARE(Style_DefaultFontSize(), 11);
        QCOMPARE(Display_FontSizeStep(), 2);
        initWith(win + "[DISPLAY_LINUX]\nDPI=100000\nFSIZE=12\nMARGIN_H=7\n");
        QCOMPARE(Style_DefaultFontSize(), 12);
        QCOMPARE(Display_Margin(true), 7);
        QCOMPARE(Display_FontSizeStep(), 0); // the whole group is read, not key by key
    }

    // ---- levels -------------------------------------------------------------------------------

    void levels_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("level");
        QTest::newRow("1300") << 1300 << 0;
        QTest::newRow("1600") << 1600 << 1;
        QTest::newRow("2400") << 2400 << 2;
    }
    void levels()
    {
        QFETCH(int, width);
        QFETCH(int, level);
        initWith(
            "[DISPLAY_DpiLevel]\nH_0=0,1400\nH_1=1401,2000\nH_2=2001,10000\nV_0=0,700\nV_1=701,1000\nV_2=1001,10000\n");
        Display_SetRealSize(QSize(width, 900));
        QCOMPARE(Display_DpiLevel(true), level);
        QCOMPARE(Display_IsLowDpiLevel(true), level == 0);
        // The height 900 lies in V_1 (701 to 1000) for each row, which shows that the two
        // directions are ranked separately.
        QCOMPARE(Display_DpiLevel(false), 1);
    }

    void sizeOutsideEveryRangeKeepsTheLevel()
    {
        initWith("[DISPLAY_DpiLevel]\nH_0=0,1400\nH_1=1401,2000\nH_2=2001,3000\n");
        // Starting from level 1 tells a kept level apart from both a reset to 0 and a jump to the
        // highest, 2.
        Display_SetRealSize(QSize(1600, 900));
        QCOMPARE(Display_DpiLevel(true), 1);
        Display_SetRealSize(QSize(5000, 900));
        QCOMPARE(Display_DpiLevel(true), 1);
    }

    void windowSizeChangesWhatLaterWindowsRead()
    {
        initWith("[DISPLAY_WIN]\nDPI=1366,1920,2560\nMARGIN_H=4,6,8\n");
        Display_SetRealSize(QSize(1920, 1000));
        QWidget early;
        auto* earlyLayout = new QHBoxLayout(&early);
        // -1 asks for the table's value, which is copied into the layout as a plain number. A
        // later change of size therefore does not reach this layout: it keeps 6 while the next one
        // gets 4.
        Layout_SetScaledMargins(earlyLayout, -1, SideLeft);
        QCOMPARE(earlyLayout->contentsMargins().left(), 6);

        Display_SetRealSize(QSize(1200, 700)); // the main window became small
        QWidget late;
        auto* lateLayout = new QHBoxLayout(&late);
        Layout_SetScaledMargins(lateLayout, -1, SideLeft);
        QCOMPARE(lateLayout->contentsMargins().left(), 4);
        QCOMPARE(earlyLayout->contentsMargins().left(), 6);
    }

    // ---- margins and spacings -----------------------------------------------------------------

    void scaledMargins_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("sides");
        QTest::addColumn<QMargins>("expected"); // left, top, right, bottom
        QTest::newRow("left and right from the table") << -1 << int(SideLeft | SideRight) << QMargins(8, 1, 8, 1);
        QTest::newRow("top and bottom from the table") << -1 << int(SideTop | SideBottom) << QMargins(1, 5, 1, 5);
        QTest::newRow("all from the table") << -1 << 15 << QMargins(8, 5, 8, 5);
        QTest::newRow("explicit top") << 3 << int(SideTop) << QMargins(1, 3, 1, 1);
        // With no side selected even an explicit value changes nothing; the 1s are the margins set
        // before the call.
        QTest::newRow("none") << 9 << 0 << QMargins(1, 1, 1, 1);
    }
    void scaledMargins()
    {
        QFETCH(int, value);
        QFETCH(int, sides);
        QFETCH(QMargins, expected);
        initWith("[DISPLAY_WIN]\nDPI=100000\nMARGIN_H=8\nMARGIN_V=5\n");
        QWidget widget;
        auto* layout = new QVBoxLayout(&widget);
        layout->setContentsMargins(1, 1, 1, 1);
        Widget_SetScaledMargins(&widget, value, sides);
        QCOMPARE(layout->contentsMargins(), expected);
        // A null layout and a widget without a layout must both be accepted; there is nothing to
        // compare, the calls just have to return.
        Layout_SetScaledMargins(nullptr, -1, 15);
        QWidget bare;
        Widget_SetScaledMargins(&bare, -1, 15);
    }

    void scaledSpacing()
    {
        initWith("[DISPLAY_WIN]\nDPI=100000\nSPACING_H=7\nSPACING_V=3\n");
        QWidget w;
        auto* grid = new QGridLayout;
        Layout_SetScaledSpacing(grid, -1, Qt::Horizontal);
        QCOMPARE(grid->horizontalSpacing(), 7);
        Layout_SetScaledSpacing(grid, -1, Qt::Vertical);
        QCOMPARE(grid->verticalSpacing(), 3);
        Layout_SetScaledSpacing(grid, -1, 15); // any other orientation value: vertical
        QCOMPARE(grid->verticalSpacing(), 3);

        auto* vbox = new QVBoxLayout;
        // A box layout has one spacing, along its own direction, so the orientation passed is
        // ignored: the vertical box gets SPACING_V, 3, and the horizontal one below SPACING_H, 7.
        Layout_SetScaledSpacing(vbox, -1, Qt::Horizontal);
        QCOMPARE(vbox->spacing(), 3);
        auto* hbox = new QHBoxLayout;
        Layout_SetScaledSpacing(hbox, -1, Qt::Vertical);
        QCOMPARE(hbox->spacing(), 7);
        Layout_SetScaledSpacing(hbox, 11, 0);
        QCOMPARE(hbox->spacing(), 11);

        auto* form = new QFormLayout(&w);
        form->setSpacing(2);
        Widget_SetScaledSpacing(&w, 9, Qt::Horizontal); // form layouts keep theirs
        QCOMPARE(form->horizontalSpacing(), 2);
        QCOMPARE(form->verticalSpacing(), 2);
        // These three were created without a parent and belong to the test; the form layout
        // belongs to w and goes with it.
        delete grid;
        delete vbox;
        delete hbox;
    }

    // ---- conversions --------------------------------------------------------------------------

    void pointsAndPixels()
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const qreal dpiX = screen->logicalDotsPerInchX();
        const qreal dpiY = screen->logicalDotsPerInchY();
        // Pixels are cut to whole numbers: at 96 dpi 12 points give 16, and 10 points give 13 from
        // 13.33. The way back stays fractional, and one inch of pixels is 72 points.
        QCOMPARE(Display_PointsToPixels(12), int(12 / 72.0 * dpiX));
        QCOMPARE(Display_PointsToPixelsY(9), int(9 / 72.0 * dpiY));
        QCOMPARE(Display_PointsToPixelsAvg(10), int(10 / 72.0 * screen->logicalDotsPerInch()));
        QCOMPARE(Display_PixelsToPoints(dpiX, DpiHorizontal), 72.0);
        QCOMPARE(Display_PixelsToPoints(dpiY, DpiVertical), 72.0);
        QCOMPARE(Display_PixelsToPoints(screen->logicalDotsPerInch() / 2, DpiOverall), 36.0);
    }

    // ---- ui.log -------------------------------------------------------------------------------

    void displayLinesGoToUiLog()
    {
        writeStamped(Path_UiLog(), "an earlier run\n");
        Settings_ResetRunCaches(); // a new run: the first write empties the file
        initWith("[DISPLAY_WIN]\nDPI=100000\nFSIZE=12\nMARGIN_H=3\n");
        const QString log = readText(Path_UiLog());
        QVERIFY2(log.startsWith("factor: "), qPrintable(log));
        QVERIFY(!log.contains("an earlier run"));
        // The margin is MARGIN_H from the file; the spacing and the level are 0 because the file
        // has no entries for them.
        QVERIFY(log.contains("Horz: DpiLevel=0, Margin=3, Spacing=0;"));
        QVERIFY(log.contains("DefaultFontSize: 12; m_nScreeSize: "));
        QVERIFY(s_messages.join('\n').contains("DefaultFontSize: 12;"));

        // No cache reset comes before this, so it counts as the same run and the line is appended
        // to the existing text.
        Display_SetRealSize(QSize(1000, 500));
        const QString appended = readText(Path_UiLog());
        QVERIFY(appended.startsWith(log));
        QVERIFY(appended.endsWith("RealDisplaySize: 1000,500, Horz: DpiLevel=0, Margin=3, Spacing=0; Vert: DpiLevel=0, "
                                  "Margin=0, Spacing=0;\n"));
    }

    // ---- guards and helpers -------------------------------------------------------------------

    void waitCursorGuard()
    {
        QVERIFY(!QApplication::overrideCursor());
        QElapsedTimer timer;
        {
            // The timer lives outside the block and starts inside it, so the check afterwards
            // measures the guard's destructor, which has to hold for the 30 ms.
            WaitCursorGuard guard(30, true);
            QVERIFY(QApplication::overrideCursor());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            timer.start();
        }
        QVERIFY(timer.elapsed() >= 30); // the busy cursor stays for the delay
        QVERIFY(!QApplication::overrideCursor());
        {
            WaitCursorGuard guard(0, false);
            QVERIFY(!QApplication::overrideCursor());
        }
        QVERIFY(!QApplication::overrideCursor());
    }

    void mainWindowWidget()
    {
        // Needs a program without any main window, so earlier tests must not leave one behind. The
        // plain widget made next must not be taken for one either.
        QVERIFY(!App_MainWindowWidget());
        QWidget other;
        {
            QMainWindow window;
            QCOMPARE(App_MainWindowWidget(), &window);
            QCOMPARE(App_MainWindowWidget(), &window);
        }
        // The window found last is gone: none, then the next one made.
        QVERIFY(!App_MainWindowWidget());
        // Made with new because outer becomes its parent below and deletes it; an object on the
        // stack would be destroyed twice.
        auto* next = new QMainWindow;
        QCOMPARE(App_MainWindowWidget(), next);
        // Put into another window, it is no main window of the program any more.
        QMainWindow outer;
        next->setParent(&outer);
        QCOMPARE(App_MainWindowWidget(), &outer);
    }

    void runExeStartsAnArgumentListWithoutShell()
    {
        const QString dir = quorix::test::tempRoot() + "/runexe";
        QDir().mkpath(dir);
        const QString stub = dir + "/stub.sh";
        const QString out = dir + "/args.txt";
        // The script writes to a .part file and renames it at the end, so once args.txt exists it
        // is complete and the waiting test cannot read half of it.
        writeStamped(stub, QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.part'\n"
                                          "mv '%1.part' '%1'\n")
                               .arg(out)
                               .toUtf8());
        QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QMainWindow window;
        window.show();
        QVERIFY(App_RunExe(stub, "one \"two words\" x;rm -rf y $HOME"));
        // App_RunExe closes the main window before it returns, but does not wait for the started
        // program, hence the polling that follows.
        QVERIFY(!window.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 10000);
        // Split like a command line but never given to a shell: no ";" command, no variable.
        QCOMPARE(readText(out), QString("one\ntwo words\nx;rm\n-rf\ny\n$HOME\n"));

        QVERIFY(!App_RunExe(dir + "/missing", ""));
    }

    void runExeGivesUpWhenTheWindowStaysOpen()
    {
        const QString dir = quorix::test::tempRoot() + "/runexe2";
        QDir().mkpath(dir);
        const QString stub = dir + "/stub.sh";
        writeStamped(stub, QStringLiteral("#!/bin/sh\ntouch '%1/ran'\n").arg(dir).toUtf8());
        QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        StubbornWindow window;
        window.show();
        QVERIFY(!App_RunExe(stub, ""));
        QVERIFY(window.isVisible());
        // Gives a script started by mistake time to create its file; checked at once, the missing
        // file would prove little.
        quorix::test::waitPast(200);
        QVERIFY(!QFile::exists(dir + "/ran"));
    }

    void elapsedTimer()
    {
        MSecsElapseTimer timer("load");
        QTest::qWait(5);
        QVERIFY(timer.elapsed() >= 5);
        s_messages.clear();
        timer.report();
        QCOMPARE(s_messages.size(), 1);
        QVERIFY(QRegularExpression("^load>>MSecsElapse: \\d+ms$").match(s_messages.first()).hasMatch());

        const QByteArray longName(100, 'n');
        MSecsElapseTimer longTimer(longName.constData());
        s_messages.clear();
        longTimer.report();
        // The name is cut to 63 characters: the ">>" has to follow the 63rd n directly, although
        // 100 were passed.
        QVERIFY(s_messages.first().startsWith(QString(63, 'n') + ">>"));
    }
};

QUORIX_TEST_MAIN(TestDisplay)
#include "tst_display.moc"
