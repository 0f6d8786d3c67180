// The painted popup menu (size, placement, painting, hover and submenu timing, check and radio
// rows, close results, row operations) and the menu tool buttons with their watcher (menu-bar
// switching, split buttons, hover, deleted buttons), on real widgets under the default theme.

#include "TestEnvironment.h"
#include "TestRun.h"

#include "core/utils/AppPaths.h"
#include "core/utils/Display.h"
#include "core/utils/Theme.h"
#include "widgets/controls/CMenuToolButton.h"
#include "widgets/controls/CPopupMenuUx.h"
#include "widgets/controls/WidgetUtils.h"
#include "zurDI/ZurDirMgr.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidgetItem>

#include <memory>

// Drives painted popup menus and menu tool buttons with simulated mouse, key and cursor input, and
// compares geometry, pixels, row states and signals with values worked out from the theme. Helper
// functions find rows by the object name built from their id or by layout order, and SampleMenu
// gives a test its own menu tree. main() runs two test objects in one application: the first opens
// menus over a host window, the second works on buttons that share one window and one watcher. The
// active menu, the cursor and the watcher outlive a single test, so open popups are closed and the
// cursor is parked between tests.
Q_DECLARE_METATYPE(QMouseEvent*)

using namespace ostrivane;

namespace {

const QPoint kAway(5, 5); // a cursor position outside every window of these tests

// Expected sizes are worked out from the em instead of being written in pixels, so the tests hold
// at other font sizes and screen scales.
double em()
{
    return Style_OneEmSize();
}

// The room that the balloon's pointer takes on the side facing the anchor. With an em of 20 px it
// is 0.3 * 20 + 3 = 9 px. The size checks and the pixel samples both rest on it, so a change to
// the widget's figure has to be made here too.
double pointerDepth()
{
    return 0.3 * em() + 3;
}

// Gives null when no such row exists, which tests use to check for rows not made yet. The search
// goes down through child objects, and submenus are children of their root, so ids must be unique
// in the whole tree for a row to be found without doubt.
QWidget* row(CPopupMenuUx* menu, unsigned id)
{
    return menu->findChild<QWidget*>(QString::asprintf("menu_%u", id));
}

// The row must exist, as the result of row() is used unchecked. The position is worth using once
// popup() has placed the menu and laid out its rows.
QPoint rowCentre(CPopupMenuUx* menu, unsigned id)
{
    QWidget* r = row(menu, id);
    return r->mapToGlobal(r->rect().center());
}

// The row's state is read from its dynamic property, where any value but zero means on. A missing
// property reads as zero and so counts as off.
bool rowOn(CPopupMenuUx* menu, unsigned id)
{
    return row(menu, id)->property("__PMENU_DATA").toULongLong() != 0;
}

// Rows in layout order, with separators and hidden rows included. Callers use the entries without
// a null check, so they rely on each layout item being a widget.
QList<QWidget*> layoutRows(CPopupMenuUx* menu)
{
    QList<QWidget*> list;
    for (int i = 0; i < menu->layout()->count(); ++i)
        list.append(menu->layout()->itemAt(i)->widget());
    return list;
}

// The content size the menu is fitted to: its rows' size hints stacked without spacing.
QSize contentHint(CPopupMenuUx* menu)
{
    int w = 0, h = 0;
    for (QWidget* r : layoutRows(menu)) {
        // isHidden() and not !isVisible(): before the menu is shown no row is visible, but only
        // the ones hidden on purpose report isHidden().
        if (r->isHidden())
            continue;
        // Asked through a QWidgetItem because that applies the row's minimum and maximum sizes as
        // a layout does; the widget's own sizeHint() would leave them out.
        const QSize s = QWidgetItem(r).sizeHint();
        w = qMax(w, s.width());
        h += s.height();
    }
    return QSize(w, h);
}

// Submenus are child objects with timers of their own, but findChild() prefers direct children, so
// a root menu gives its own timer and not that of a submenu.
QTimer* hoverTimer(CPopupMenuUx* menu)
{
    return menu->findChild<QTimer*>();
}

// Moves the cursor and lets the resulting move event arrive.
void moveCursor(const QPoint& global)
{
    QCursor::setPos(global);
    QCoreApplication::processEvents();
}

// The chain is closed and nothing is left active, whatever a test did.
void closeEverything()
{
    if (CPopupMenuUx* m = CPopupMenuUx::activeMenu())
        m->close();
    // Parked so that the next menu, opened at about the same place, does not start with a row
    // already under the cursor.
    moveCursor(kAway);
}

// A menu of the kind the edit tool bar builds: icons, a submenu of radio rows, check rows, a
// separator and a disabled row.
struct SampleMenu {
    std::unique_ptr<CPopupMenuUx> root;
    // Both submenus are children of root and are deleted with it. These are plain pointers for
    // access only, and they dangle once a test deletes a submenu itself.
    CPopupMenuUx* language = nullptr;
    CPopupMenuUx* view = nullptr;

    SampleMenu()
    {
        root.reset(new CPopupMenuUx(nullptr, 0));
        language = new CPopupMenuUx(root.get(), CPopupMenuUx::NarrowIcon);
        // The three rows share group number 1, so turning one on turns the others off. English
        // starts as the one that is on.
        language->addRadioItem(21, QStringLiteral("English"), 1, true);
        language->addRadioItem(22, QStringLiteral("中文"), 1, false);
        language->addRadioItem(23, QStringLiteral("Deutsch"), 1, false);
        view = new CPopupMenuUx(root.get(), CPopupMenuUx::NarrowIcon);
        view->addCheckItem(31, QStringLiteral("Rulers"), true);
        view->addCheckItem(32, QStringLiteral("Grid"), false);

        root->addItem(1, QStringLiteral("Share"), Theme_ImagePath(QStringLiteral("ShareToCommunity.png")));
        root->addItem(2, QStringLiteral("Open..."));
        root->addSeparator();
        root->addItem(3, QStringLiteral("Language"), QString(), language);
        root->addItem(4, QStringLiteral("View"), QString(), view);
        root->addSeparator();
        root->addCheckItem(5, QStringLiteral("Snap to grid"), true);
        root->addCheckItem(6, QStringLiteral("Show hidden objects"), false);
        root->addItem(7, QStringLiteral("Export PDF"));
        // Must come after the row is added: the call finds the row by its id and changes nothing
        // when there is none.
        root->setItemEnabled(7, false);
    }
};

} // namespace

class TestPopupMenu : public QObject {
    Q_OBJECT

    std::unique_ptr<QMainWindow> m_host;
    // Lies under the menus and counts clicks that pass through to the window below. The host
    // window owns it through its central widget.
    QPushButton* m_target = nullptr;

private slots:
    void initTestCase()
    {
        ZurDirMgr::init();
        Settings_ResetRunCaches();
        Display_Init();
        qApp->setStyleSheet(Style_LoadQss(Theme_QssPath(QStringLiteral("main.qss"))));
        // Checked here because a missing style sheet or image would otherwise show up later as
        // wrong sizes and colours, far from the cause.
        QVERIFY(!qApp->styleSheet().isEmpty());
        QVERIFY(QFile::exists(Theme_ImagePath(QStringLiteral("popupitem_arrow_right.png"))));

        m_host.reset(new QMainWindow);
        auto* central = new QWidget;
        auto* layout = new QHBoxLayout(central);
        m_target = new QPushButton(QStringLiteral("Below the menus"));
        layout->addWidget(m_target);
        m_host->setCentralWidget(central);
        // Covers x 100 to 660 and y 100 to 520, so menus opened at about 200,150 lie over the
        // window while the parked cursor at 5,5 stays outside it.
        m_host->setGeometry(100, 100, 560, 420);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    }

    void cleanup() { closeEverything(); }

    // ---- Size and placement ------------------------------------------------------------------

    void size_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("placement");
        QTest::newRow("one short row below") << QStringList {"A"} << int(CPopupMenuUx::Below);
        QTest::newRow("one short row above") << QStringList {"A"} << int(CPopupMenuUx::Above);
        QTest::newRow("placement 0 sizes as below") << QStringList {"A"} << 0;
        QTest::newRow("three rows below, centred") << QStringList {"Open", "Save as a copy with another name", "Close"}
                                                   << int(CPopupMenuUx::Below | CPopupMenuUx::Centered);
        QTest::newRow("two rows right") << QStringList {"Align left", "Align right"} << int(CPopupMenuUx::Right);
        QTest::newRow("one row left") << QStringList {"A"} << int(CPopupMenuUx::Left);
    }

    // Rebuilds the expected size from the rows' hints. Example with an em of 20, a pointer depth
    // of 9 and one row of 40 x 24: the width is 40 + 20 = 60, raised to 100, and the height is 24
    // + 12 = 36. Below or above, the menu is then 112 x 53; to the left or right it is 117 x 48.
    void size()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, placement);
        CPopupMenuUx menu;
        unsigned id = 1;
        for (const QString& t : texts)
            menu.addItem(id++, t);
        menu.popup(QPoint(300, 250), placement);
        QVERIFY(menu.isVisible());

        const double E = em();
        const double A = pointerDepth();
        const QSize h0 = contentHint(&menu);
        const int w = int(qMax(h0.width() + E, 5 * E));
        // A single row gets 0.6 em of extra height; two or more rows are stacked with no addition.
        const int h = texts.size() == 1 ? int(h0.height() + 0.6 * E) : h0.height();
        const bool vertical = placement == 0 || (placement & (CPopupMenuUx::Below | CPopupMenuUx::Above));
        // Across the pointer's direction the menu adds a fixed 12 px. Along it come the pointer's
        // depth and 8 px, so the two sums swap when the pointer moves from a horizontal edge to a
        // vertical one.
        const QSize expected = vertical ? QSize(w + 12, int(h + A + 8)) : QSize(int(w + A + 8), h + 12);
        QCOMPARE(menu.size(), expected);
        if (texts.size() == 1 && vertical)
            QCOMPARE(menu.width(), int(5 * E) + 12); // a short row is widened to 5 em
    }

    void placement_data()
    {
        QTest::addColumn<int>("placement");
        QTest::addColumn<int>("dx"); // the menu's top-left corner relative to the anchor,
        QTest::addColumn<int>("dy"); // in units: 1 = full width/height, 2 = half
        QTest::addColumn<int>("paintedAs");
        using M = CPopupMenuUx;
        QTest::newRow("0: top-left at the anchor, painted below") << 0 << 0 << 0 << int(M::Below);
        QTest::newRow("below") << int(M::Below) << 0 << 0 << int(M::Below);
        QTest::newRow("below centred") << int(M::Below | M::Centered) << -2 << 0 << int(M::Below);
        QTest::newRow("above") << int(M::Above) << 0 << -1 << int(M::Above);
        QTest::newRow("above centred") << int(M::Above | M::Centered) << -2 << -1 << int(M::Above);
        QTest::newRow("right") << int(M::Right) << 0 << 0 << int(M::Right);
        QTest::newRow("left centred") << int(M::Left | M::Centered) << -1 << -2 << int(M::Left);
        // Centered without a side still moves the menu up by half its height, but there is no side
        // to draw a pointer on, so the balloon is left out.
        QTest::newRow("centred only: no balloon") << int(M::Centered) << 0 << -2 << 0;
    }

    // Checks the same placement three ways: the window's position relative to the anchor, the
    // flags the menu reports, and pixels sampled on both sides of the balloon's edge.
    void placement()
    {
        QFETCH(int, placement);
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(int, paintedAs);
        CPopupMenuUx menu;
        menu.addItem(1, QStringLiteral("Align left"));
        menu.addItem(2, QStringLiteral("Align right"));
        const QPoint anchor(320, 260);
        menu.popup(anchor, placement);
        // Turns a table unit into pixels. For a width of 121, -1 gives -121, -2 gives -60 because
        // the halving is an integer division, and 0 leaves the corner on the anchor.
        const auto offset = [](int unit, int size) { return unit == -1 ? -size : unit == -2 ? -(size / 2) : 0; };
        QCOMPARE(menu.pos(), anchor + QPoint(offset(dx, menu.width()), offset(dy, menu.height())));
        // The low byte of the flags holds the placement. A placement of 0 is reported as Below,
        // while a bare Centered comes back unchanged.
        QCOMPARE(menu.flags() & 0xFF, placement == 0 ? int(CPopupMenuUx::Below) : placement);

        // The balloon: its body starts where the pointer's depth says, on the pointer's side.
        menu.graphicsEffect()->setEnabled(false);
        // Grabbed with the graphics effect off, since an effect can paint outside the balloon and
        // the samples below need exact alpha values in the margins.
        const QImage image = menu.grab().toImage();
        const int W = menu.width(), H = menu.height();
        const int A = int(pointerDepth());
        const QColor fill = Style_ParseColor(Theme_GetVar(QStringLiteral("$MenuBgColor")));
        const auto alpha = [&](int x, int y) { return qAlpha(image.pixel(x, y)); };
        if (paintedAs == 0) {
            // Nothing outside the rows: the margins where a balloon's edges would lie stay clear.
            QRect content;
            // The union of the rows' rectangles. Each pixel outside it has to be fully
            // transparent, so a balloon edge drawn by mistake on any side would be caught.
            for (QWidget* r : layoutRows(&menu))
                content |= r->geometry();
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    if (!content.contains(x, y))
                        QCOMPARE(alpha(x, y), 0);
            return;
        }
        const QRgb centre = image.pixel(W / 2, H / 2);
        // name() gives the colour as #rrggbb without alpha; the opacity is tested by the samples
        // that follow.
        QCOMPARE(QColor(centre).name(), fill.name());
        // Just inside the body on the pointer's side, and the free band beyond it (away from
        // the pointer, which sits near the anchor).
        switch (paintedAs) {
        // The pointer is on top and the body starts at its depth. With a depth of 9, y = 11 must
        // be opaque and y = 7 clear. The third sample lies in the bottom margin. x = W - 20 keeps
        // clear of both the pointer and the rounded end.
        case CPopupMenuUx::Below:
            QCOMPARE(alpha(W - 20, A + 2), 255);
            QCOMPARE(alpha(W - 20, A - 2), 0);
            QCOMPARE(alpha(W - 20, H - 3), 0);
            break;
        // The same as below, mirrored. With a height of 60 and a depth of 9, y = 48 is inside the
        // body and y = 52 is in the band beside the pointer.
        case CPopupMenuUx::Above:
            QCOMPARE(alpha(W - 20, H - A - 3), 255);
            QCOMPARE(alpha(W - 20, H - A + 1), 0);
            QCOMPARE(alpha(W - 20, 3), 0);
            break;
        // The anchor is at the top-left corner, so the pointer is near the top and the samples are
        // taken near the bottom.
        case CPopupMenuUx::Right:
            QCOMPARE(alpha(A + 2, H - 20), 255);
            QCOMPARE(alpha(A - 2, H - 20), 0);
            break;
        // This row of the table is centred, which puts the pointer at half the height, so samples
        // near the top keep clear of it.
        case CPopupMenuUx::Left:
            QCOMPARE(alpha(W - A - 3, 20), 255);
            QCOMPARE(alpha(W - A + 1, 20), 0);
            break;
        }
    }

    void pointerAimsAtTheAnchor()
    {
        CPopupMenuUx menu;
        menu.addItem(1, QStringLiteral("A fairly long row of text"));
        const QPoint anchor(300, 200);
        menu.popup(anchor, CPopupMenuUx::Below | CPopupMenuUx::Centered);
        menu.graphicsEffect()->setEnabled(false);
        const QImage image = menu.grab().toImage();
        // The anchor in the menu's own coordinates. For a centred menu below it, that is half the
        // width across and y = 0, which is where the tip has to be.
        const QPoint tip = menu.mapFromGlobal(anchor);
        // Below the tip the pointer is filled; beside it, outside the pointer, it is not.
        QCOMPARE(qAlpha(image.pixel(tip.x(), tip.y() + 5)), 255);
        // Four pixels down is still above the body, so a filled pixel here would mean a pointer
        // that is too wide or in the wrong place.
        QCOMPARE(qAlpha(image.pixel(tip.x() + int(pointerDepth()) + 4, tip.y() + 4)), 0);
    }

    // ---- Hover and submenus -------------------------------------------------------------------

    void hoverHighlightsEnabledRowsOnly()
    {
        SampleMenu s;
        s.root->popup(QPoint(200, 150), CPopupMenuUx::Below);
        quorix::test::waitPast(40); // the highlights are cleared 10 ms after showing
        // The highlight is looked for as text: a hovered row carries the hover colour in its own
        // style sheet, in the #rrggbb form that name() gives.
        const QString hover = Style_ParseColor(Theme_GetVar(QStringLiteral("$MenuItemBgHoverColor"))).name();
        moveCursor(rowCentre(s.root.get(), 2));
        QVERIFY(row(s.root.get(), 2)->styleSheet().contains(hover));
        moveCursor(rowCentre(s.root.get(), 7)); // disabled
        QVERIFY(!row(s.root.get(), 7)->styleSheet().contains(hover));
        // Entering a disabled row must also take the highlight off the row left behind, although
        // no other row lights up instead.
        QVERIFY(!row(s.root.get(), 2)->styleSheet().contains(hover));
    }

    void submenuOpensOnTheThirdTick()
    {
        SampleMenu s;
        // Done before the popup appears, so no tick during the wait below can count towards a stay
        // on a row.
        moveCursor(kAway);
        s.root->popup(QPoint(200, 150), CPopupMenuUx::Below);
        quorix::test::waitPast(40);
        hoverTimer(s.root.get())->stop(); // the test drives the ticks

        moveCursor(rowCentre(s.root.get(), 3));
        // Each call stands for one tick with the cursor on the same row. Two are not enough, which
        // keeps submenus shut while the cursor only passes over.
        s.root->OnTimer();
        s.root->OnTimer();
        QVERIFY(!s.language->isVisible());
        s.root->OnTimer();
        QVERIFY(s.language->isVisible());
        QCOMPARE(s.root->openChild(), s.language);
        QCOMPARE(s.language->flags() & 0xFF, int(CPopupMenuUx::Right));
        QWidget* r = row(s.root.get(), 3);
        // The submenu hangs on the top-right pixel of its row; width() - 1 is the row's last
        // column.
        QCOMPARE(s.language->anchor(), r->mapToGlobal(QPoint(r->width() - 1, 0)));
        // Opening a submenu changes neither the active menu nor the result.
        QCOMPARE(CPopupMenuUx::activeMenu(), s.root.get());
        QCOMPARE(CPopupMenuUx::lastResult(), int(CPopupMenuUx::ResultNone));

        // Only once per stay: more ticks change nothing.
        s.root->OnTimer();
        QCOMPARE(s.root->openChild(), s.language);

        // A normal row leaves the open submenu open.
        moveCursor(rowCentre(s.root.get(), 2));
        // Four ticks are one more than a submenu needs to open, so a rule that closed the open
        // submenu after the same stay would show here.
        for (int i = 0; i < 4; ++i)
            s.root->OnTimer();
        QVERIFY(s.language->isVisible());

        // Another submenu row: the first submenu closes when the second opens.
        moveCursor(rowCentre(s.root.get(), 4));
        s.root->OnTimer();
        s.root->OnTimer();
        QVERIFY(s.language->isVisible());
        s.root->OnTimer();
        QVERIFY(!s.language->isVisible());
        QVERIFY(s.view->isVisible());
    }

    void submenuTimingOnTheRealTimer()
    {
        SampleMenu s;
        moveCursor(kAway);
        s.root->popup(QPoint(200, 150), CPopupMenuUx::Below);
        quorix::test::waitPast(40);
        QElapsedTimer clock;
        // The cursor is moved before the clock starts, so the measured time comes out slightly
        // shorter than the real stay, not longer.
        moveCursor(rowCentre(s.root.get(), 4));
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(s.view->isVisible(), 3000);
        // Only a lower bound is checked closely, since a busy machine may open the submenu late
        // but must not make it open early.
        QVERIFY2(clock.elapsed() >= 180, qPrintable(QString::number(clock.elapsed())));
    }

    void timersRunOnlyWhileShown()
    {
        SampleMenu s;
        QVERIFY(!hoverTimer(s.root.get())->isActive());
        s.root->popup(QPoint(200, 150), CPopupMenuUx::Below);
        QVERIFY(hoverTimer(s.root.get())->isActive());
        // Showing the root does not start the timer of a submenu that is still closed; each menu
        // polls for itself while it is shown.
        QVERIFY(!hoverTimer(s.language)->isActive());
        s.root->close();
        QVERIFY(!hoverTimer(s.root.get())->isActive());
    }

    // ---- Clicks, check and radio rows ---------------------------------------------------------

    void radioRows()
    {
        SampleMenu s;
        QSignalSpy rootSpy(s.root.get(), &CPopupMenuUx::signalItemClick);
        QSignalSpy spy(s.language, &CPopupMenuUx::signalItemClick);
        s.root->popup(QPoint(200, 150), CPopupMenuUx::Below);
        quorix::test::waitPast(40);
        moveCursor(rowCentre(s.root.get(), 3));
        // Opened by the real hover timer, so the wait is a retry loop and not a fixed pause.
        QTRY_VERIFY(s.language->isVisible());

        // The row that is on: nothing changes and the menus stay open.
        QTest::mouseClick(row(s.language, 21), Qt::LeftButton);
        QCOMPARE(spy.count(), 0);
        QVERIFY(s.language->isVisible());
        QVERIFY(s.root->isVisible());
        QVERIFY(rowOn(s.language, 21));

        // Another row of the group: it turns on, the first off, every menu closes.
        QTest::mouseClick(row(s.language, 23), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        // The signal carries the row's id and then its new state: 23 and 1 for the row that was
        // just turned on.
        QCOMPARE(spy.at(0).at(0).value<uint32_t>(), 23u);
        QCOMPARE(spy.at(0).at(1).toInt(), 1);
        QCOMPARE(rootSpy.count(), 0); // the submenu that holds the row emits
        QVERIFY(rowOn(s.language, 23));
        QVERIFY(!rowOn(s.language, 21));
        QVERIFY(!rowOn(s.language, 22));
        QVERIFY(!s.language->isVisible());
        QVERIFY(!s.root->isVisible());
        QCOMPARE(CPopupMenuUx::lastResult(), int(CPopupMenuUx::ResultClicked));
        QCOMPARE(CPopupMenuUx::activeMenu(), nullptr);

        // A radio row cannot be switched off directly.
        QVERIFY(!s.language->setItemChecked(23, false));
        QVERIFY(s.language->setItemChecked(22, true));
        QVERIFY(!rowOn(s.language, 23));
    }

    void checkRowsToggle_data()
    {
        QTest::addColumn<unsigned>("id");
        QTest::addColumn<int>("newState");
        QTest::newRow("on row turns off") << 5u << 0;
        QTest::newRow("off row turns on") << 6u << 1;
    }

    // Rows 5 and 6 start on and off in SampleMenu, so the two data rows cover both directions. The
    // signal must report the state after the toggle, and the click closes the menu.
    void checkRowsToggle()
    {
        QFETCH(unsigned, id);
        QFETCH(int, newState);
        SampleMenu s;
        QSignalSpy spy(s.root.get(), &CPopupMenuUx::signalItemClick);
        s.root->popup(QPoint(200, 150), CPopupMenuUx::Below);
        QTest::mouseClick(row(s.root.get(), id), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<uint32_t>(), id);
        QCOMPARE(spy.at(0).at(1).toInt(), newState);
        QCOMPARE(rowOn(s.root.get(), id), newState == 1);
        QVERIFY(!s.root->isVisible());
        // The state is kept for the next showing.
        s.root->popup(QPoint(200, 150), CPopupMenuUx::Below);
        QCOMPARE(rowOn(s.root.get(), id), newState == 1);
    }

    void disabledRowIgnoresClicks()
    {
        SampleMenu s;
        QSignalSpy spy(s.root.get(), &CPopupMenuUx::signalItemClick);
        s.root->popup(QPoint(200, 150), CPopupMenuUx::Below);
        QTest::mouseClick(row(s.root.get(), 7), Qt::LeftButton);
        QCOMPARE(spy.count(), 0);
        // A click on a disabled row is swallowed: it neither emits nor counts as a click outside,
        // which would have closed the menu.
        QVERIFY(s.root->isVisible());
    }

    void closeResults_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("rootClosed");
        QTest::newRow("normal row") << "row" << int(CPopupMenuUx::ResultClicked) << true;
        // A click outside gives the same result as a chosen row, so a caller has to go by the item
        // signal to tell them apart.
        QTest::newRow("click outside") << "outside" << int(CPopupMenuUx::ResultClicked) << true;
        QTest::newRow("escape") << "escape" << int(CPopupMenuUx::ResultNone) << true;
        QTest::newRow("close on the active menu") << "close" << int(CPopupMenuUx::ResultClosed) << true;
        // Closing a submenu does not end the chain: the root stays open and active. The data row
        // before this one leaves ResultClosed behind, so ResultNone here also shows that each new
        // popup starts with a fresh result.
        QTest::newRow("close on the submenu") << "closeSub" << int(CPopupMenuUx::ResultNone) << false;
    }

    // Each way of closing starts with the root and one submenu open, so that the checks at the end
    // can tell a closed chain from a single closed menu.
    void closeResults()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        QFETCH(bool, rootClosed);
        SampleMenu s;
        QSignalSpy itemSpy(s.root.get(), &CPopupMenuUx::signalItemClick);
        QSignalSpy targetSpy(m_target, &QPushButton::clicked);
        s.root->popup(QPoint(220, 130), CPopupMenuUx::Below);
        quorix::test::waitPast(40);
        moveCursor(rowCentre(s.root.get(), 3));
        QTRY_VERIFY(s.language->isVisible());

        if (how == "row") {
            QTest::mouseClick(row(s.root.get(), 2), Qt::LeftButton);
            QCOMPARE(itemSpy.count(), 1);
            QCOMPARE(itemSpy.at(0).at(0).value<uint32_t>(), 2u);
            QCOMPARE(itemSpy.at(0).at(1).toInt(), 0);
        } else if (how == "outside") {
            const QPoint outside(6, 6);
            // A precondition of the test: if the menu covered this point, the click would not be
            // one outside it.
            QVERIFY(!s.root->geometry().contains(m_target->mapToGlobal(outside)));
            QTest::mouseClick(m_target, Qt::LeftButton, {}, outside);
            QCOMPARE(targetSpy.count(), 1); // the click still reaches the widget below
        } else if (how == "escape") {
            // The key goes to the host window, not to the menu, so the menu has to notice keys
            // that are sent to other widgets.
            QTest::keyClick(m_host.get(), Qt::Key_Escape);
        } else if (how == "close") {
            s.root->close();
        } else if (how == "closeSub") {
            s.language->close();
        }
        QCOMPARE(CPopupMenuUx::lastResult(), result);
        QVERIFY(!s.language->isVisible());
        QCOMPARE(!s.root->isVisible(), rootClosed);
        QCOMPARE(CPopupMenuUx::activeMenu() == nullptr, rootClosed);
    }

    void deleteOnClose()
    {
        // Created on the heap because the menu deletes itself when it closes. The QPointers turn
        // null on deletion and make that visible.
        QPointer<CPopupMenuUx> menu = new CPopupMenuUx(nullptr, 0);
        QPointer<CPopupMenuUx> sub = new CPopupMenuUx(menu, 0);
        sub->addItem(11, QStringLiteral("Inner"));
        menu->addItem(1, QStringLiteral("Open"));
        menu->addItem(2, QStringLiteral("More"), QString(), sub);
        menu->popup(QPoint(200, 150), CPopupMenuUx::DeleteOnClose | CPopupMenuUx::Below);
        QTest::mouseClick(row(menu, 1), Qt::LeftButton);
        // The deletion is deferred, and there is no running event loop here that would carry it
        // out, so the waiting delete events are delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(menu.isNull());
        // The submenu was never opened; it goes because it is a child of the deleted menu.
        QVERIFY(sub.isNull());
    }

    void deletingAnOpenSubmenuIsSafe()
    {
        SampleMenu s;
        s.root->popup(QPoint(200, 150), CPopupMenuUx::Below);
        quorix::test::waitPast(40);
        moveCursor(rowCentre(s.root.get(), 3));
        QTRY_VERIFY(s.language->isVisible());
        // Deleting a child takes it out of its parent's list, so root does not delete it again
        // later. From here on s.language must not be used.
        delete s.language;
        QCOMPARE(s.root->openChild(), nullptr);
        // Its row no longer opens anything, and the root still closes cleanly.
        moveCursor(rowCentre(s.root.get(), 4));
        QTRY_VERIFY(s.view->isVisible());
        s.root->close();
        QVERIFY(!s.view->isVisible());
    }

    // ---- Row operations -----------------------------------------------------------------------

    void removeItem_data()
    {
        // Rows: a letter is a row with that id (A = 1 ...), "-" a separator.
        QTest::addColumn<QString>("rows");
        QTest::addColumn<unsigned>("remove");
        QTest::addColumn<QString>("after");
        // One separator leaves together with the row, so the menu does not end in two.
        QTest::newRow("row before a trailing separator") << "A-B-" << 2u << "A-";
        QTest::newRow("first row before a separator") << "A-B" << 1u << "B";
        // Both separators stay when another row follows the second one. In the next case the
        // removed row is followed by two separators, and there one of them goes.
        QTest::newRow("row between two separators") << "A-B-C" << 2u << "A--C";
        QTest::newRow("row before a doubled separator") << "AB--C" << 2u << "A-C";
        QTest::newRow("row in the middle") << "ABC" << 2u << "AC";
    }

    void removeItem()
    {
        QFETCH(QString, rows);
        QFETCH(unsigned, remove);
        QFETCH(QString, after);
        CPopupMenuUx menu;
        for (QChar c : rows) {
            if (c == '-')
                menu.addSeparator();
            else
                menu.addItem(unsigned(c.unicode() - 'A' + 1), QString(c));
        }
        QVERIFY(menu.removeItem(remove));
        QString actual;
        // Reads the layout and not the child objects, so the check is about what the menu would
        // show, in its order.
        for (QWidget* r : layoutRows(&menu)) {
            const unsigned id = r->property("__PMENU_ID").toUInt();
            actual += id == 0 ? QChar('-') : QChar(char('A' + id - 1));
        }
        QCOMPARE(actual, after);
        QVERIFY(!menu.removeItem(remove)); // gone for the id operations
        QVERIFY(!menu.setItemVisible(remove, true));
    }

    void idOperations_data()
    {
        QTest::addColumn<unsigned>("id");
        QTest::addColumn<bool>("reachable");
        // Id 0 means that a row has no id. Such a row is shown, but the id operations answer false
        // for it just as they do for a missing id.
        QTest::newRow("row with id 0") << 0u << false;
        QTest::newRow("missing id") << 99u << false;
        QTest::newRow("check row with an id") << 5u << true;
    }

    void idOperations()
    {
        QFETCH(unsigned, id);
        QFETCH(bool, reachable);
        CPopupMenuUx menu;
        menu.addCheckItem(0, QStringLiteral("zero"), false);
        menu.addCheckItem(5, QStringLiteral("five"), false);
        QCOMPARE(menu.setItemChecked(id, true), reachable);
        QCOMPARE(menu.setItemEnabled(id, false), reachable);
        QCOMPARE(menu.setItemVisible(id, false), reachable);
        // Removal comes last, because after it the id can no longer be reached and the other three
        // calls would answer false.
        QCOMPARE(menu.removeItem(id), reachable);
        if (reachable) {
            QVERIFY(!row(&menu, id));
        }
        // The id-0 row kept its state whatever happened to the others.
        QWidget* zero = layoutRows(&menu).value(0);
        QVERIFY(zero->isEnabled());
        QCOMPARE(zero->property("__PMENU_DATA").toULongLong(), 0ull);
    }

    // Rows left to a builder are made once, by whatever first needs them, and then behave as rows
    // added at once: the same size shown, the same answers to the id operations.
    void builderMakesRowsOnFirstNeed_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("shown");
        QTest::newRow("shown") << "popup" << true;
        QTest::newRow("asked for") << "ensure" << false;
        QTest::newRow("row checked") << "check" << false;
        QTest::newRow("row disabled") << "enable" << false;
        QTest::newRow("row hidden") << "visible" << false;
        QTest::newRow("row removed") << "remove" << false;
    }

    // Fills one menu at once and leaves its twin to a builder, then applies the same call to both.
    // The twin must end up with the same answer, row count, states and, when shown, size.
    void builderMakesRowsOnFirstNeed()
    {
        QFETCH(QString, trigger);
        QFETCH(bool, shown);
        const auto fill = [](CPopupMenuUx& m) {
            m.addItem(1, QStringLiteral("Open"));
            m.addCheckItem(2, QStringLiteral("Ruler"), false);
            m.addSeparator();
            m.addItem(3, QStringLiteral("Save as a copy with another name"));
        };
        CPopupMenuUx eager;
        fill(eager);
        CPopupMenuUx lazy;
        int runs = 0;
        lazy.setContentBuilder([&](CPopupMenuUx& m) {
            // Counts the runs, which must stay at 1 through the trigger and the further calls at
            // the end of the test.
            ++runs;
            fill(m);
            // The builder's own calls find nothing waiting.
            QVERIFY(!m.hasPendingContent());
            // An id operation makes waiting rows first. It may be called from inside the builder
            // only because the builder stops counting as waiting before it runs; otherwise this
            // call would start it again without end.
            QVERIFY(m.setItemEnabled(1, true));
        });
        QVERIFY(lazy.hasPendingContent());
        QVERIFY(!row(&lazy, 1));
        QCOMPARE(runs, 0);

        // Both start as true, so the two triggers that give no answer pass the comparison below.
        bool answer = true;
        bool eagerAnswer = true;
        if (trigger == QLatin1String("popup")) {
            lazy.popup(QPoint(300, 250), CPopupMenuUx::Below);
            eager.popup(QPoint(300, 250), CPopupMenuUx::Below);
        } else if (trigger == QLatin1String("ensure")) {
            lazy.ensureContent();
        } else if (trigger == QLatin1String("check")) {
            answer = lazy.setItemChecked(2, true);
            eagerAnswer = eager.setItemChecked(2, true);
        } else if (trigger == QLatin1String("enable")) {
            answer = lazy.setItemEnabled(3, false);
            eagerAnswer = eager.setItemEnabled(3, false);
        } else if (trigger == QLatin1String("visible")) {
            answer = lazy.setItemVisible(3, false);
            eagerAnswer = eager.setItemVisible(3, false);
        } else {
            answer = lazy.removeItem(1);
            eagerAnswer = eager.removeItem(1);
        }
        QCOMPARE(runs, 1);
        QVERIFY(!lazy.hasPendingContent());
        QCOMPARE(answer, eagerAnswer);
        QCOMPARE(layoutRows(&lazy).size(), layoutRows(&eager).size());
        for (unsigned id : {1u, 2u, 3u}) {
            // Existence is compared first, because after the "remove" trigger row 1 is missing
            // from both menus and has no state to read.
            QCOMPARE(bool(row(&lazy, id)), bool(row(&eager, id)));
            if (QWidget* r = row(&lazy, id)) {
                QCOMPARE(r->isEnabled(), row(&eager, id)->isEnabled());
                QCOMPARE(r->isHidden(), row(&eager, id)->isHidden());
                QCOMPARE(r->property("__PMENU_DATA"), row(&eager, id)->property("__PMENU_DATA"));
            }
        }
        if (shown) {
            QVERIFY(lazy.isVisible());
            QCOMPARE(lazy.size(), eager.size());
            QCOMPARE(contentHint(&lazy), contentHint(&eager));
        }
        // Made once: later needs run nothing again.
        lazy.ensureContent();
        lazy.popup(QPoint(300, 250), CPopupMenuUx::Below);
        QCOMPARE(runs, 1);
    }

    void laterBuilderReplacesOneNotRun()
    {
        CPopupMenuUx menu;
        int first = 0;
        int second = 0;
        menu.setContentBuilder([&](CPopupMenuUx& m) {
            ++first;
            m.addItem(1, QStringLiteral("Old"));
        });
        menu.setContentBuilder([&](CPopupMenuUx& m) {
            ++second;
            m.addItem(2, QStringLiteral("New"));
        });
        menu.ensureContent();
        // The second builder takes the place of the first instead of being added to it, so the row
        // "Old" is never made.
        QCOMPARE(first, 0);
        QCOMPARE(second, 1);
        QVERIFY(!row(&menu, 1));
        QVERIFY(row(&menu, 2));
    }

    void setItemVisibleReportsChanges()
    {
        CPopupMenuUx menu;
        menu.addItem(1, QStringLiteral("One"));
        menu.addItem(2, QStringLiteral("Two"));
        QVERIFY(!menu.setItemVisible(1, true)); // already visible
        // The answer tells whether anything changed, not whether the row was found. This also
        // works before the first showing, when isVisible() is false for every row.
        QVERIFY(menu.setItemVisible(1, false));
        QVERIFY(!menu.setItemVisible(1, false));
        menu.popup(QPoint(200, 150), CPopupMenuUx::Below);
        QVERIFY(row(&menu, 1)->isHidden());
        QVERIFY(row(&menu, 2)->isVisible());
    }

    void setItemEnabledDisablesTheParts()
    {
        CPopupMenuUx menu;
        menu.addCheckItem(4, QStringLiteral("Four"), true);
        QVERIFY(menu.setItemEnabled(4, false));
        // A check row is made of labels named after its id. Each is tested on its own, so a part
        // left with its enabled look would be caught.
        for (const char* part : {"icon", "text", "indicator"})
            QVERIFY(!menu.findChild<QLabel*>(QString("menu_4_") + part)->isEnabled());
        QVERIFY(menu.setItemEnabled(4, true));
        QVERIFY(menu.findChild<QLabel*>("menu_4_text")->isEnabled());
    }

    void widgetRowTakesThePress()
    {
        CPopupMenuUx menu;
        auto* box = new QWidget;
        auto* layout = new QHBoxLayout(box);
        auto* button = new QPushButton(QStringLiteral("Inside"), box);
        layout->addWidget(button);
        menu.addWidgetItem(0, box);
        menu.addItem(2, QStringLiteral("Row"));
        QCOMPARE(box->objectName(), QString("menu_0"));
        // 0.1 em cut to whole pixels, so 2 px with an em of 20. The menu sets these margins on the
        // layout of the widget it was given, replacing the ones it had.
        const int m = int(0.1 * em());
        QCOMPARE(layout->contentsMargins(), QMargins(m, m, m, m));
        QSignalSpy clicked(button, &QPushButton::clicked);
        menu.popup(QPoint(200, 150), CPopupMenuUx::Below);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        // A press on a widget inside the row belongs to that widget and does not count as choosing
        // a row, so the menu stays open.
        QVERIFY(menu.isVisible());
    }

    // ---- Screenshot ---------------------------------------------------------------------------

    void screenshot()
    {
        SampleMenu s;
        moveCursor(kAway);
        const QPoint anchor = m_target->mapToGlobal(QPoint(m_target->width() / 2 - 120, 12));
        s.root->popup(anchor, CPopupMenuUx::Below | CPopupMenuUx::Centered);
        quorix::test::waitPast(40);
        moveCursor(rowCentre(s.root.get(), 3));
        QTRY_VERIFY(s.language->isVisible());
        moveCursor(rowCentre(s.language, 22));
        // Leaves time for the hover of the submenu row to be painted before the picture is taken.
        quorix::test::waitPast(150);

        // The host window, the menu and its submenu, composed at their screen positions.
        const QRect area = m_host->frameGeometry().united(s.root->geometry()).united(s.language->geometry());
        QImage shot(area.size(), QImage::Format_ARGB32);
        // A plain backdrop for the parts of the joined rectangle that none of the three windows
        // covers.
        shot.fill(QColor(0xee, 0xf1, 0xf4));
        QPainter painter(&shot);
        // Each popup is a window of its own and would be missing from a grab of the host, so all
        // three are grabbed and drawn in stacking order, with the submenu on top.
        for (QWidget* w : {static_cast<QWidget*>(m_host.get()), static_cast<QWidget*>(s.root.get()),
                           static_cast<QWidget*>(s.language)})
            painter.drawPixmap(w->geometry().topLeft() - area.topLeft(), w->grab());
        painter.end();
        const QString path = quorix::test::picturePath(QStringLiteral("popupmenu.png"));
        QVERIFY(shot.save(path));
        qInfo("screenshot: %s", qPrintable(QFileInfo(path).absoluteFilePath()));

        // The hovered row of the submenu carries the hover colour, the body the menu colour.
        const QColor hover = Style_ParseColor(Theme_GetVar(QStringLiteral("$MenuItemBgHoverColor")));
        const QColor fill = Style_ParseColor(Theme_GetVar(QStringLiteral("$MenuBgColor")));
        QWidget* hovered = row(s.language, 22);
        // Sampled three pixels from the right edge at half height, clear of the row's text. Taking
        // off the corner of the joined area turns screen coordinates into picture coordinates.
        const QPoint inRow = hovered->mapToGlobal(QPoint(hovered->width() - 3, hovered->height() / 2)) - area.topLeft();
        QCOMPARE(QColor(shot.pixel(inRow)).name(), hover.name());
        QWidget* plain = row(s.root.get(), 2);
        const QPoint inPlain = plain->mapToGlobal(QPoint(plain->width() - 3, plain->height() / 2)) - area.topLeft();
        QCOMPARE(QColor(shot.pixel(inPlain)).name(), fill.name());
    }
};

// ---- Menu tool buttons ---------------------------------------------------------------------------

class TestMenuToolButton : public QObject {
    Q_OBJECT

    std::unique_ptr<QMainWindow> m_window;
    CMenuToolButton* m_file = nullptr; // QMenu
    CMenuToolButton* m_edit = nullptr; // QMenu
    CMenuToolButton* m_locked = nullptr; // QMenu, disabled
    CMenuToolButton* m_plain = nullptr; // no popup
    CMenuToolButton* m_align = nullptr; // CPopupMenuUx, mode 0
    QMenu* m_fileMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_lockedMenu = nullptr;
    CPopupMenuUx* m_alignMenu = nullptr;
    // The window's central widget. Clicks on its bare corner stand for a press beside all buttons.
    QWidget* m_background = nullptr;

    // One watcher serves all buttons and outlives them, which is why its state has to be brought
    // back to rest between tests.
    CMenuToolButtonWatcher* watcher() { return CMenuToolButtonWatcher::instance(); }

    QPoint centre(QWidget* w) { return w->mapToGlobal(w->rect().center()); }

    // Moves the cursor to a widget and runs one poll.
    void hoverTo(QWidget* w)
    {
        moveCursor(centre(w));
        // Called directly so that a test need not wait for the watcher's own timer; the result can
        // be checked on the next line.
        watcher()->OnTimer();
    }

    // The watcher finds buttons only while their window is active, and showing a popup can take
    // the activation away. Tests that hover after a popup has closed call this first, or they
    // would see no button at all.
    void activateMain()
    {
        QCoreApplication::processEvents(); // activation changes still queued come first
        QApplication::setActiveWindow(m_window.get());
        QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
    }

    // Leaves menu-bar mode and closes every popup between tests.
    void reset()
    {
        // The order matters. Popups go first, so that the click after them reaches the background;
        // the click ends menu-bar mode; the poll with the cursor away clears the hover; the window
        // is activated last.
        for (QMenu* m : {m_fileMenu, m_editMenu, m_lockedMenu})
            m->hide();
        if (m_alignMenu->isVisible())
            m_alignMenu->close();
        QTest::mouseClick(m_background, Qt::LeftButton, {}, QPoint(2, 2));
        moveCursor(kAway);
        watcher()->OnTimer();
        activateMain();
    }

    CMenuToolButton* addButton(QHBoxLayout* layout, const QString& title)
    {
        // Created without a parent; adding it to the layout hands it to the layout's widget. The
        // order of the calls is the order from left to right.
        auto* b = new CMenuToolButton;
        b->setTitleText(title);
        b->setMinimumSize(50, 60);
        layout->addWidget(b);
        return b;
    }

    QMenu* newMenu(const QString& text)
    {
        auto* menu = new QMenu(m_window.get());
        menu->addAction(text + " 1");
        menu->addAction(text + " 2");
        return menu;
    }

private slots:
    void initTestCase()
    {
        // Registered before any spy is made: QSignalSpy can only record arguments whose types the
        // meta-type system knows.
        qRegisterMetaType<QMouseEvent*>();
        ZurDirMgr::init();
        Settings_ResetRunCaches();
        Display_Init();
        m_window.reset(new QMainWindow);
        m_background = new QWidget;
        auto* layout = new QHBoxLayout(m_background);
        m_file = addButton(layout, QStringLiteral("File"));
        m_edit = addButton(layout, QStringLiteral("Edit"));
        m_locked = addButton(layout, QStringLiteral("Locked"));
        m_plain = addButton(layout, QStringLiteral("Undo"));
        m_align = addButton(layout, QStringLiteral("Align"));
        layout->addStretch();
        m_window->setCentralWidget(m_background);
        m_fileMenu = newMenu("File");
        m_editMenu = newMenu("Edit");
        m_lockedMenu = newMenu("Locked");
        m_file->setMenu(m_fileMenu);
        m_edit->setMenu(m_editMenu);
        m_locked->setMenu(m_lockedMenu);
        m_locked->setEnabled(false);
        m_alignMenu = new CPopupMenuUx(m_align, 0);
        m_alignMenu->addItem(1, QStringLiteral("Align left"));
        m_alignMenu->addItem(2, QStringLiteral("Align right"));
        // The last argument hands the popup to the button, so replacing it by another popup would
        // delete it. Setting the same one again, as a later test does to change the mode, leaves
        // it alive.
        m_align->setMenu(m_alignMenu, 0, true);
        m_window->setGeometry(60, 60, 600, 200);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        activateMain();
    }

    void init() { reset(); }

    void constructionAndForm()
    {
        CMenuToolButton b;
        QCOMPARE(b.objectName(), QString("CMenuToolButton"));
        QCOMPARE(b.focusPolicy(), Qt::NoFocus);
        QVERIFY(b.findChild<QLabel*>("label_Icon")->text().isEmpty());
        QVERIFY(b.findChild<QLabel*>("label_Indicator")->isHidden());
        // 0.12 em, but not less than 5 px: an em of 20 gives 2.4 and so 5, an em of 50 gives 6.
        const int m = int(qMax(0.12 * em(), 5.0));
        QCOMPARE(b.findChild<QWidget*>("widget_Content")->layout()->contentsMargins(), QMargins(0, m, 0, m));
        QVERIFY(!b.hasMenu());
        QMenu menu;
        b.setMenu(&menu);
        // The button is not shown in this test, so isVisible() would be false for all its parts;
        // isHidden() tells whether the indicator itself was switched off.
        QVERIFY(!b.findChild<QLabel*>("label_Indicator")->isHidden());
        b.setMenu(nullptr);
        QVERIFY(b.findChild<QLabel*>("label_Indicator")->isHidden());
    }

    void pressOpensTheMenuBelow()
    {
        // A press without a release: the menu has to open on the way down, as in a menu bar.
        QTest::mousePress(m_file, Qt::LeftButton);
        QVERIFY(m_fileMenu->isVisible());
        // Two pixels in from the left, on the button's last pixel row: for a button 60 px high
        // that is y = 59, so no gap is left between them.
        QCOMPARE(m_fileMenu->pos(), m_file->mapToGlobal(QPoint(2, m_file->height() - 1)));
        QCOMPARE(watcher()->openCount(), 1);
        QCOMPARE(watcher()->openButton(), m_file);
    }

    void hoverSwitchesBetweenNeighbours()
    {
        // The press starts menu-bar mode. Without an open menu, moving over the neighbours would
        // open nothing.
        QTest::mousePress(m_file, Qt::LeftButton);
        QVERIFY(m_fileMenu->isVisible());
        hoverTo(m_edit);
        QVERIFY(!m_fileMenu->isVisible());
        QVERIFY(m_editMenu->isVisible());
        QCOMPARE(watcher()->openButton(), m_edit);

        // A disabled neighbour keeps the open menu.
        hoverTo(m_locked);
        QVERIFY(m_editMenu->isVisible());
        QVERIFY(!m_lockedMenu->isVisible());

        // The watcher's own timer moves it back within its 50 ms poll.
        moveCursor(centre(m_file));
        // Here the real timer does the work, so the wait is far longer than one poll to allow for
        // a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(m_fileMenu->isVisible(), 2000);
        QVERIFY(!m_editMenu->isVisible());

        // An enabled button without popup closes it.
        hoverTo(m_plain);
        QVERIFY(!m_fileMenu->isVisible());
        QCOMPARE(watcher()->openButton(), nullptr);
    }

    void aPressLeavesMenuBarMode()
    {
        QTest::mousePress(m_file, Qt::LeftButton);
        // Hidden directly, so that the click that follows goes to the background and is not used
        // up by closing the popup.
        m_fileMenu->hide();
        QTest::mouseClick(m_background, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(watcher()->openCount(), 0);
        hoverTo(m_edit);
        QVERIFY(!m_editMenu->isVisible());
    }

    void escapeLeavesMenuBarMode()
    {
        QTest::mousePress(m_file, Qt::LeftButton);
        // One key both closes the menu and ends menu-bar mode; no further press on the background
        // is needed before hovering becomes harmless.
        QTest::keyClick(m_fileMenu, Qt::Key_Escape);
        QCOMPARE(watcher()->openCount(), 0);
        hoverTo(m_edit);
        QVERIFY(!m_editMenu->isVisible());
    }

    void paintedPopupPlacement_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("centredX");
        QTest::addColumn<int>("flags");
        using M = CPopupMenuUx;
        // For a button, mode 0 means below and centred, unlike popup(), where a placement of 0
        // means plain Below.
        QTest::newRow("mode 0: centred below") << 0 << true << int(M::Below | M::Centered);
        QTest::newRow("0x12: above the bottom centre")
            << int(M::Above | M::Centered) << true << int(M::Above | M::Centered);
        QTest::newRow("0x01: below the bottom-left corner") << int(M::Below) << false << int(M::Below);
    }

    void paintedPopupPlacement()
    {
        QFETCH(int, mode);
        QFETCH(bool, centredX);
        QFETCH(int, flags);
        // The popup is the one already set; only the mode changes.
        m_align->setMenu(m_alignMenu, mode, true);
        QTest::mousePress(m_align, Qt::LeftButton);
        QVERIFY(m_alignMenu->isVisible());
        const QPoint expected
            = m_align->mapToGlobal(QPoint(centredX ? m_align->width() / 2 : 0, m_align->height() - 1));
        QCOMPARE(m_alignMenu->anchor(), expected);
        QCOMPARE(m_alignMenu->flags() & 0xFF, flags);
        // bottom() is the last pixel row inside the window, so one is added to get its edge: a
        // menu at y = 100 with a height of 50 has its bottom at 149 and must meet an anchor at
        // 150.
        if (flags & CPopupMenuUx::Above)
            QCOMPARE(m_alignMenu->geometry().bottom() + 1, expected.y());
        else
            QCOMPARE(m_alignMenu->y(), expected.y());
        // Mode 0 is put back because later tests open this same popup and expect it.
        m_align->setMenu(m_alignMenu, 0, true);
    }

    void afterAPaintedMenuChoiceHoverOpensNothing()
    {
        QSignalSpy spy(m_alignMenu, &CPopupMenuUx::signalItemClick);
        QTest::mousePress(m_align, Qt::LeftButton);
        QVERIFY(m_alignMenu->isVisible());
        QCOMPARE(watcher()->openCount(), 1);
        QTest::mouseClick(row(m_alignMenu, 2), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(CPopupMenuUx::lastResult(), int(CPopupMenuUx::ResultClicked));
        // Needed for the checks below to mean anything: with the window inactive the poll would
        // find no button, and nothing would open for the wrong reason.
        activateMain();
        QCOMPARE(watcher()->buttonAt(centre(m_file)), m_file); // the poll does see the button
        hoverTo(m_file);
        QVERIFY(!m_fileMenu->isVisible());
        hoverTo(m_edit);
        QVERIFY(!m_editMenu->isVisible());
    }

    void paintedMenusSwitchLikeMenus()
    {
        QTest::mousePress(m_align, Qt::LeftButton);
        QVERIFY(m_alignMenu->isVisible());
        hoverTo(m_edit);
        QVERIFY(!m_alignMenu->isVisible());
        QVERIFY(m_editMenu->isVisible());
        // Being switched away by hovering counts as closed, not as clicked, so it can be told from
        // a choice made by the user.
        QCOMPARE(CPopupMenuUx::lastResult(), int(CPopupMenuUx::ResultClosed));
    }

    void noHoverWhileTheMainWindowIsInactive()
    {
        QWidget other;
        // Placed clear of the main window, so the buttons stay uncovered and the lost activation
        // is the one thing that can hide them from the poll.
        other.setGeometry(700, 400, 80, 60);
        other.show();
        QApplication::setActiveWindow(&other);
        QTRY_COMPARE(QApplication::activeWindow(), &other);
        QCOMPARE(watcher()->buttonAt(centre(m_edit)), nullptr);
        hoverTo(m_edit);
        QVERIFY(!Style_HasClass(m_edit->findChild<QWidget*>("widget_Content"), "hover"));
        activateMain();
        hoverTo(m_edit);
        QVERIFY(Style_HasClass(m_edit->findChild<QWidget*>("widget_Content"), "hover"));
        hoverTo(m_plain);
        QVERIFY(!Style_HasClass(m_edit->findChild<QWidget*>("widget_Content"), "hover"));
        // A disabled button gets no hover look.
        hoverTo(m_locked);
        QVERIFY(!Style_HasClass(m_locked->findChild<QWidget*>("widget_Content"), "hover"));
    }

    void buttonWithoutPopupEmitsClicked()
    {
        QSignalSpy spy(m_plain, &CMenuToolButton::clicked);
        QTest::mousePress(m_plain, Qt::LeftButton);
        QTest::mousePress(m_plain, Qt::RightButton);
        // The signal comes on the press, without waiting for a release, and for the right button
        // as well as the left.
        QCOMPARE(spy.count(), 2);
    }

    void splitButton()
    {
        CMenuToolButton b;
        b.setTitleText(QStringLiteral("Fill"));
        QMenu menu;
        b.setMenu(&menu);
        b.setSplitMenu(true);
        b.showCheckBox();
        b.resize(80, 90);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QVERIFY(Style_HasClass(&b, "splitmenu"));
        QSignalSpy label(&b, &CMenuToolButton::labelClicked);
        QSignalSpy checkClicks(b.checkBox(), &QCheckBox::clicked);

        // In split mode the title is a target of its own: a press on it emits labelClicked and
        // leaves the menu shut, although the button has one.
        QTest::mousePress(b.titleLabel(), Qt::LeftButton);
        QCOMPARE(label.count(), 1);
        QCOMPARE(label.at(0).at(0).toBool(), true);
        QVERIFY(!menu.isVisible());

        QTest::mouseClick(b.checkBox(), Qt::LeftButton);
        QCOMPARE(checkClicks.count(), 1);
        QVERIFY(b.checkBox()->isChecked());

        QWidget* upper = b.findChild<QWidget*>("horizontalWidget");
        // The strip beside the check box in the upper half does neither: no label signal and no
        // menu. The unchanged count also shows that the click on the check box emitted none.
        QTest::mousePress(upper, Qt::LeftButton, {}, QPoint(1, upper->height() / 2));
        QCOMPARE(label.count(), 1);
        QVERIFY(!menu.isVisible());

        b.setEnabled(false);
        QVERIFY(Style_HasClass(b.checkBox(), "disabled"));
        QVERIFY(!b.titleLabel()->isEnabled());
        QTest::mousePress(b.titleLabel(), Qt::LeftButton);
        // Still 1: after disabling, a press on the title is ignored.
        QCOMPARE(label.count(), 1);
        b.setEnabled(true);
        QVERIFY(!Style_HasClass(b.checkBox(), "disabled"));
    }

    void iconNames()
    {
        CMenuToolButton b;
        b.resize(60, 80);
        auto* icon = b.findChild<QLabel*>("label_Icon");
        b.setIcon(QStringLiteral("popupitem_arrow_right.png"), true);
        QVERIFY(!icon->pixmap(Qt::ReturnByValue).isNull());
        // The cache key identifies a pixmap's content, so an equal key later means that the same
        // picture was kept and not loaded or scaled anew.
        const qint64 key = icon->pixmap(Qt::ReturnByValue).cacheKey();
        b.showCheckBox();
        QVERIFY(icon->isHidden());
        // A dash clears the icon name and ends the check box display, but the label gets its
        // earlier picture back.
        b.setIcon(QStringLiteral("-"), true);
        QVERIFY(b.iconName().isEmpty());
        QVERIFY(!icon->isHidden());
        QVERIFY(b.checkBox()->isHidden());
        QCOMPARE(icon->pixmap(Qt::ReturnByValue).cacheKey(), key);
        // With an empty name there is nothing to load, so a refresh must leave the picture alone
        // instead of clearing it.
        b.updateIcon();
        QCOMPARE(icon->pixmap(Qt::ReturnByValue).cacheKey(), key);
    }

    void ownedPopupIsDeletedWithItsButton()
    {
        QPointer<QMenu> owned = new QMenu;
        QPointer<QMenu> kept = new QMenu;
        {
            CMenuToolButton b;
            b.setMenu(owned, 0, true);
            b.setMenu(owned, 0, true); // the same popup again is not deleted
            // Delivers waiting deletions now, so one posted by mistake for the repeated popup
            // would show up at once.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(owned);
            // Replacing an owned popup deletes it, again deferred. The new one is set without
            // ownership, so it outlives the button and the test has to delete it.
            b.setMenu(kept, 0, false);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(owned.isNull());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(kept);
        delete kept;
    }

    void deletedButtonsAreSafe()
    {
        auto* extra = new CMenuToolButton;
        auto* menu = new QMenu(extra);
        menu->addAction(QStringLiteral("x"));
        extra->setMenu(menu);
        m_background->layout()->addWidget(extra);
        extra->show();
        // Lets the layout place the new button; before that its centre would not be where the
        // cursor is sent.
        QCoreApplication::processEvents();
        hoverTo(extra);
        QTest::mousePress(extra, Qt::LeftButton);
        QCOMPARE(watcher()->openButton(), extra);
        QCOMPARE(watcher()->hoverButton(), extra);
        menu->hide();
        delete extra; // still the watcher's open and hover button
        // Polls after the deletion, over where it was and over the others.
        watcher()->OnTimer();
        // Both pointers must have been dropped when the button went, and the poll over its old
        // place must not bring them back.
        QCOMPARE(watcher()->hoverButton(), nullptr);
        QCOMPARE(watcher()->openButton(), nullptr);
        // The offscreen platform activates every window it shows, popups included, once its
        // queued activation arrives; give the main window its activation back.
        activateMain();
        hoverTo(m_plain);
        QTest::mousePress(m_file, Qt::LeftButton);
        hoverTo(m_edit);
        QVERIFY(m_editMenu->isVisible());
    }

    void pollRunsOnlyWhileButtonsAreShown()
    {
        QVERIFY(watcher()->isPolling());
        m_window->hide();
        // The poll itself notices that no button is shown and stops its timer, so one call by hand
        // is enough to see it. Showing the window again restarts it.
        watcher()->OnTimer();
        QVERIFY(!watcher()->isPolling());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(watcher()->isPolling());
        activateMain();
    }
};

// Both test objects run in one application, each in a block of its own, so the windows of the
// first are gone before the second starts and all widgets are destroyed before the application.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TestPopupMenu t;
        // Joined with |= so that a failure in the first set is not overwritten when the second one
        // passes; both run in either case.
        status |= quorix::test::exec(&t, argc, argv);
    }
    {
        TestMenuToolButton t;
        status |= quorix::test::exec(&t, argc, argv);
    }
    return status;
}

#include "tst_popupmenu.moc"
