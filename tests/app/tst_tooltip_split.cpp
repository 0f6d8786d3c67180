// The rich tooltip balloon (placement, arrow, closing, links, owner going away) and the panel split
// handle (drag and click signals, geometry, hover tracking, painting), on real widgets.

#include "TestEnvironment.h"
#include "TestRun.h"

#include "core/utils/Theme.h"
#include "widgets/controls/CLabelTooltip.h"
#include "widgets/controls/SplitWidget.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include <memory>

namespace {

// Strong green with little red and blue, so that isFill() can tell it from other colours in a
// grabbed image.
const QColor kFill(10, 200, 30);

// Sends a mouse move with the given global position through the application, as the window
// system would deliver it to `receiver`.
void moveMouse(QWidget* receiver, QPoint global)
{
    QMouseEvent move(QEvent::MouseMove, receiver->mapFromGlobal(global), global, Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent() delivers before it returns and passes through the application's event filters,
    // so callers can check the balloon on the next line.
    QApplication::sendEvent(receiver, &move);
}

// A mouse move delivered straight to `widget` at `pos` (its own coordinates).
void moveTo(QWidget* widget, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton)
{
    // The position may lie outside the widget, as it does for a real drag that has left the handle
    // while the button is held.
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Accepts a range rather than the exact colour, which leaves room for smoothed edges: kFill passes
// with green 200 over 150, red 10 and blue 30 under 80. The alpha test rejects clear and
// half-clear pixels.
bool isFill(QRgb c)
{
    return qAlpha(c) > 200 && qGreen(c) > 150 && qRed(c) < 80 && qBlue(c) < 80;
}

// The owner of the balloons: a button in a shown window.
struct OwnerWindow {
    // The button is a child of the window and is deleted with it, so the raw pointer needs no
    // delete and must not be used once this struct is gone.
    QWidget window;
    QPushButton* button;
    bool exposed = false;
    OwnerWindow()
    {
        window.setGeometry(100, 100, 300, 200);
        button = new QPushButton(QStringLiteral("Help"), &window);
        button->setGeometry(20, 20, 100, 30);
        window.show();
        // The result is stored because QVERIFY only returns from the function it stands in; inside
        // this constructor the test would carry on. Each test checks exposed itself.
        exposed = QTest::qWaitForWindowExposed(&window);
    }
};

} // namespace

class TestTooltipSplit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    // CLabelTooltip
    void belowPointWithArrowAtTopLeft();
    void aboveWithWidth();
    void centredWithinRange_data();
    void centredWithinRange();
    void naturalWidthWithoutArrow();
    void staysOpenOverOwnerAndBalloon();
    void linkClickEmitsAndCloses();
    void ownerDestroyedWhileOpen();

    // SplitWidget
    void dragWithoutIcon();
    void releaseAfterCancelDragIsIgnored();
    void collapsedReleasesClickTheDock();
    void rightButtonDoesNothing();
    void geometryWithIcon_data();
    void geometryWithIcon();
    void tabClickAndHover();
    void collapsedIconIsTurned();
};

// Runs once before the tests. The colours are set on the class, so they apply to all balloons made
// afterwards, and the border gets the fill colour so that pixels sampled near an edge pass
// isFill() too.
void TestTooltipSplit::initTestCase()
{
    CLabelTooltip::setBackgroundColor(kFill);
    CLabelTooltip::setBorderColor(kFill);
}

void TestTooltipSplit::belowPointWithArrowAtTopLeft()
{
    OwnerWindow owner;
    QVERIFY(owner.exposed);
    const QPoint point = owner.button->mapToGlobal(QPoint(10, 25));
    // QPointer turns null when the balloon is deleted, which lets the test wait for a deletion it
    // does not perform itself.
    QPointer<CLabelTooltip> tip = CLabelTooltip::showTipAt(owner.button, point, QStringLiteral("<b>Hello</b> world"));
    QVERIFY(tip && tip->isVisible());
    QCOMPARE(tip->pos(), point);
    QCOMPARE(tip->flags() & 0x41, 0x41); // below, natural width (width 0)

    // Expected arrow height, three tenths of an em cut to whole pixels. With an em of 13 that
    // gives a = 3, and half = int(4.5) / 2 = 2.
    const int a = int(0.3 * ostrivane::Style_OneEmSize());
    // The samples below look at row 1, which lies inside the arrow band only if the band is at
    // least two rows high.
    QVERIFY(a >= 2);
    const int half = int(a * 1.5) / 2;
    // Widget coordinates are used as image pixels from here on, which holds at a device pixel
    // ratio of 1.
    const QImage shot = tip->grab().toImage();
    // The arrow tip sits on the top edge at x = half; the rest of the arrow band stays clear.
    QVERIFY(isFill(shot.pixel(half, 1)));
    QVERIFY(qAlpha(shot.pixel(shot.width() - 3, 0)) == 0);
    QVERIFY(isFill(shot.pixel(shot.width() / 2, a + 2))); // the body under the arrow band
    CLabelTooltip::closeTip(tip);
    // The balloon is read after closeTip(), so closing has to hide it at once and leave the
    // deletion for later.
    QVERIFY(!tip->isVisible());
    QTRY_VERIFY(tip.isNull()); // deleted shortly after closing
}

void TestTooltipSplit::aboveWithWidth()
{
    OwnerWindow owner;
    QVERIFY(owner.exposed);
    const QPoint point(400, 500);
    const QString text = QStringLiteral("A long help text that certainly needs more than one line at this width.");
    // The checks below show how the arguments act: 350 is the left edge and 200 the width, while
    // the point supplies the bottom edge and the place of the arrow.
    QPointer<CLabelTooltip> tip = CLabelTooltip::showTip(owner.button, point, 0x02, 350, 200, text);
    QVERIFY(tip);
    QCOMPARE(tip->width(), 200);
    QCOMPARE(tip->x(), 350);
    QCOMPARE(tip->y() + tip->height(), point.y()); // the balloon ends at the point

    // The text wraps at 200 minus the side margins.
    const QMargins m = tip->layout()->contentsMargins();
    QCOMPARE(tip->textBrowser()->document()->textWidth(), qreal(200 - m.left() - m.right()));
    // Either sign of wrapping is enough: more than one reported line, or a document higher than
    // two lines of the font.
    QVERIFY(tip->textBrowser()->document()->lineCount() > 1
            || tip->textBrowser()->document()->size().height() > 2 * QFontMetrics(tip->textBrowser()->font()).height());

    // The arrow points down at the point: its tip is on the bottom row, clamped into the balloon.
    const QImage shot = tip->grab().toImage();
    const int a = tip->arrowHeight();
    // The arrow tip is 400 - 350 = 50 pixels from the balloon's left edge. Two arrow heights to
    // the right the bottom row must be clear, while the body, just above the arrow band, must be
    // filled.
    const int tipX = point.x() - tip->x();
    QVERIFY(isFill(shot.pixel(tipX, shot.height() - 2)));
    QCOMPARE(qAlpha(shot.pixel(tipX + a * 2, shot.height() - 1)), 0);
    QVERIFY(isFill(shot.pixel(tipX + a * 2, shot.height() - a - 2)));
    CLabelTooltip::closeTip(tip);
}

void TestTooltipSplit::centredWithinRange_data()
{
    QTest::addColumn<bool>("withRange");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("rightOffset"); // range right = point.x + rightOffset
    QTest::addColumn<QString>("expect"); // "centred", "pushed", "left edge"

    // With the point at x = 400 and a width of 120, a centred balloon starts at 340 and ends at
    // 460. No range is passed here, so the two zeros go unused.
    QTest::newRow("no range") << false << 0 << 0 << "centred";
    QTest::newRow("range wide enough") << true << 0 << 2000 << "centred";
    // The range ends at 410, short of 460, so the balloon moves left until its right edge meets
    // the end: 410 - 120 = 290.
    QTest::newRow("right end cuts the balloon") << true << 0 << 10 << "pushed";
    // The push to 290 would pass the left end at 395. The left end wins, and the balloon then runs
    // to 515, beyond the right end at 410.
    QTest::newRow("pushed past the left end") << true << 395 << 10 << "left edge";
}

void TestTooltipSplit::centredWithinRange()
{
    QFETCH(bool, withRange);
    QFETCH(int, left);
    QFETCH(int, rightOffset);
    QFETCH(QString, expect);

    OwnerWindow owner;
    QVERIFY(owner.exposed);
    const QPoint point(400, 300);
    const int range[2] = {left, point.x() + rightOffset};
    // The left edge is passed as 0, yet 340 is expected without a range: with these flags the
    // position comes from the point.
    QPointer<CLabelTooltip> tip = CLabelTooltip::showTip(owner.button, point, 0x05, 0, 120,
                                                         QStringLiteral("Centred text"), withRange ? range : nullptr);
    QVERIFY(tip);
    const int w = tip->width();
    QCOMPARE(w, 120);
    if (expect == QLatin1String("centred"))
        QCOMPARE(tip->x(), point.x() - w / 2);
    else if (expect == QLatin1String("pushed"))
        QCOMPARE(tip->x(), range[1] - w);
    else
        QCOMPARE(tip->x(), left);
    QCOMPARE(tip->y(), point.y());
    CLabelTooltip::closeTip(tip);
}

// A width of 0 asks for the text's natural width. Without an arrow the balloon has no clear band,
// so even its top rows are filled and the margins are the plain ones.
void TestTooltipSplit::naturalWidthWithoutArrow()
{
    OwnerWindow owner;
    QVERIFY(owner.exposed);
    const QString name = QStringLiteral("Recent job.orzr");
    QPointer<CLabelTooltip> tip = CLabelTooltip::showTip(owner.button, QPoint(300, 300), 0xE1, 300, 0, name);
    QVERIFY(tip);
    const int em = ostrivane::Style_OneEmSize();
    const QMargins m = tip->layout()->contentsMargins();
    QCOMPARE(m.left(), int(0.5 * em));
    QCOMPARE(m.top(), int(0.3 * em)); // no arrow: nothing added for it
    const int textWidth = QFontMetrics(tip->textBrowser()->font()).horizontalAdvance(name);
    // Expected width is the text plus one side margin on each side; with an em of 13 that is the
    // text plus 12. One pixel of difference is allowed because the document's width can be
    // fractional.
    QVERIFY2(qAbs(tip->width() - (textWidth + 2 * int(0.5 * em))) <= 1,
             qPrintable(QStringLiteral("%1 vs %2").arg(tip->width()).arg(textWidth)));
    QCOMPARE(tip->arrowHeight(), 0);
    // One line: the height is the text's plus the two vertical margins, with no arrow band.
    QCOMPARE(tip->height(), int(m.top() + tip->textBrowser()->document()->size().height() + m.bottom()));
    const QImage shot = tip->grab().toImage();
    // Row 1 at the middle is already body here; in a balloon with an arrow on top, that row
    // belongs to the arrow band.
    QVERIFY(isFill(shot.pixel(shot.width() / 2, 1)));
    QVERIFY(isFill(shot.pixel(2, shot.height() / 2)));
    CLabelTooltip::closeTip(tip);
}

void TestTooltipSplit::staysOpenOverOwnerAndBalloon()
{
    OwnerWindow owner;
    QVERIFY(owner.exposed);
    const QPoint point = owner.button->mapToGlobal(QPoint(10, 30));
    QPointer<CLabelTooltip> tip = CLabelTooltip::showTipAt(owner.button, point, QStringLiteral("Balloon"));
    QVERIFY(tip);

    // The owner and the balloon both count as places to stay, so the pointer can travel from one
    // to the other, for instance to reach a link.
    moveMouse(owner.button, owner.button->mapToGlobal(QPoint(50, 15))); // over the owner
    QVERIFY(tip->isVisible());
    moveMouse(tip, tip->geometry().center()); // over the balloon
    QVERIFY(tip->isVisible());

    // Away from both: closed by this one move, and the move is consumed.
    QMouseEvent away(QEvent::MouseMove, QPoint(5, 150), owner.window.mapToGlobal(QPoint(290, 190)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    const bool consumed = QApplication::sendEvent(&owner.window, &away);
    QVERIFY(consumed);
    // Checked without running the event loop, so the balloon must hide during the delivery of the
    // move and not through a later timer.
    QVERIFY(!tip->isVisible());
    QTRY_VERIFY(tip.isNull());
}

void TestTooltipSplit::linkClickEmitsAndCloses()
{
    OwnerWindow owner;
    QVERIFY(owner.exposed);
    QPointer<CLabelTooltip> tip
        = CLabelTooltip::showTipAt(owner.button, owner.button->mapToGlobal(QPoint(0, 30)),
                                   QStringLiteral("<a href=\"AutoFocus_Help\">Help on focus</a>"));
    QVERIFY(tip);
    QSignalSpy clicked(tip.data(), &CLabelTooltip::signalHlinkClick);
    QTextBrowser* browser = tip->textBrowser();
    // A point inside the link's text.
    QTextCursor cursor(browser->document());
    // Position 3 is inside the word Help, away from the ends of the link. cursorRect() answers in
    // viewport coordinates, the same ones anchorAt() and the click use.
    cursor.setPosition(3);
    const QPoint onLink = browser->cursorRect(cursor).center();
    // Proves that the point hits the link, so a missing signal further down cannot come from a
    // click beside it.
    QCOMPARE(browser->anchorAt(onLink), QStringLiteral("AutoFocus_Help"));

    // A text browser is a scroll area and receives its mouse events on the viewport, so the click
    // goes there and not to the browser itself.
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, onLink);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("AutoFocus_Help"));
    QVERIFY(!tip->isVisible());
    QTRY_VERIFY(tip.isNull());
}

void TestTooltipSplit::ownerDestroyedWhileOpen()
{
    // Held by pointer so that the window and its button can be destroyed in the middle of the
    // test.
    auto owner = std::make_unique<OwnerWindow>();
    QVERIFY(owner->exposed);
    QPointer<CLabelTooltip> tip = CLabelTooltip::showTipAt(owner->button, QPoint(200, 200), QStringLiteral("Going"));
    QVERIFY(tip && tip->isVisible());
    owner.reset();
    // The balloon may be deleted together with its owner or merely hidden for now; both are
    // accepted, but it may not stay on screen.
    QVERIFY(!tip || !tip->isVisible());
    QWidget other;
    other.show();
    // The position is one pixel from the balloon's own point, and the move goes to an unrelated
    // window. Whatever still watches the mouse for this balloon now runs with the owner gone.
    moveMouse(&other, QPoint(201, 201)); // the balloon must not read the owner any more
    QTRY_VERIFY(tip.isNull());
}

// ---- SplitWidget ----------------------------------------------------------------------------

void TestTooltipSplit::dragWithoutIcon()
{
    // Declared before the handle so that it is destroyed after it. The other way round the window
    // would delete its child, a stack object, and the handle would be destroyed twice.
    QWidget window;
    window.setGeometry(50, 50, 200, 300);
    SplitWidget split(&window);
    split.setGeometry(100, 0, 8, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Without an icon there is no tab: the whole handle is the drag strip, and the rectangles of
    // the tab and the icon are empty.
    QCOMPARE(split.dragRect(), split.rect());
    QVERIFY(split.tabRect().isEmpty());
    QVERIFY(split.iconRect().isEmpty());
    // Passing true asks for the same rectangle in global coordinates.
    QCOMPARE(split.dragRect(true), QRect(split.mapToGlobal(QPoint(0, 0)), split.size()));
    QCOMPARE(split.cursor().shape(), Qt::SplitHCursor);

    QSignalSpy moves(&split, &SplitWidget::signal_mousemove);
    QSignalSpy clicks(&split, &SplitWidget::signal_dockclick);
    QTest::mousePress(&split, Qt::LeftButton, Qt::NoModifier, QPoint(2, 150));
    moveTo(&split, QPoint(5, 140), Qt::LeftButton);
    moveTo(&split, QPoint(-30, 120), Qt::LeftButton);
    QTest::mouseRelease(&split, Qt::LeftButton, Qt::NoModifier, QPoint(-40, 120));

    QCOMPARE(moves.count(), 4);
    const QList<int> flags {moves.at(0).at(0).toInt(), moves.at(1).at(0).toInt(), moves.at(2).at(0).toInt(),
                            moves.at(3).at(0).toInt()};
    // The first argument tells the phase of the drag: 1 for the press, 2 for each move, 0 for the
    // release. The second is the global position, reported even at x = -30, outside the handle.
    QCOMPARE(flags, (QList<int> {1, 2, 2, 0}));
    QCOMPARE(moves.at(0).at(1).toPoint(), split.mapToGlobal(QPoint(2, 150)));
    QCOMPARE(moves.at(2).at(1).toPoint(), split.mapToGlobal(QPoint(-30, 120)));
    QCOMPARE(moves.at(3).at(1).toPoint(), split.mapToGlobal(QPoint(-40, 120)));
    // While the handle is expanded, a drag ends in a release only and does not count as a click on
    // the dock.
    QCOMPARE(clicks.count(), 0);

    // A later plain move is no drag.
    moveTo(&split, QPoint(3, 100));
    QCOMPARE(moves.count(), 4);
}

void TestTooltipSplit::releaseAfterCancelDragIsIgnored()
{
    SplitWidget split;
    split.resize(8, 200);
    split.show();
    QVERIFY(QTest::qWaitForWindowExposed(&split));
    QSignalSpy moves(&split, &SplitWidget::signal_mousemove);
    QTest::mousePress(&split, Qt::LeftButton, Qt::NoModifier, QPoint(3, 50));
    // The button is still down at this point, so the move and the release that follow belong to a
    // cancelled drag and must not be reported.
    split.cancelDrag();
    moveTo(&split, QPoint(3, 60), Qt::LeftButton);
    QTest::mouseRelease(&split, Qt::LeftButton, Qt::NoModifier, QPoint(3, 60));
    QCOMPARE(moves.count(), 1); // only the press
    QVERIFY(!split.hasMouseTracking());

    // The next press clears the ignore mark: a full drag reports again.
    QTest::mousePress(&split, Qt::LeftButton, Qt::NoModifier, QPoint(3, 50));
    QTest::mouseRelease(&split, Qt::LeftButton, Qt::NoModifier, QPoint(3, 55));
    // One signal from the cancelled press, plus the press and the release of the new drag.
    QCOMPARE(moves.count(), 3);
    QCOMPARE(moves.last().at(0).toInt(), 0);
}

// In the collapsed state the handle acts as a button. The first release comes from a plain click,
// the second after a move to x = -20, outside the handle, and both count as clicks on the dock
// carrying 0.
void TestTooltipSplit::collapsedReleasesClickTheDock()
{
    SplitWidget split;
    split.resize(8, 200);
    split.show();
    QVERIFY(QTest::qWaitForWindowExposed(&split));
    split.setExpanded(0);
    QCOMPARE(split.isExpanded(), 0);
    QSignalSpy moves(&split, &SplitWidget::signal_mousemove);
    QSignalSpy clicks(&split, &SplitWidget::signal_dockclick);
    QTest::mouseClick(&split, Qt::LeftButton, Qt::NoModifier, QPoint(3, 20));
    QTest::mousePress(&split, Qt::LeftButton, Qt::NoModifier, QPoint(3, 150));
    moveTo(&split, QPoint(-20, 150), Qt::LeftButton);
    QTest::mouseRelease(&split, Qt::LeftButton, Qt::NoModifier, QPoint(-20, 150));
    QCOMPARE(moves.count(), 0); // no drag while collapsed
    QCOMPARE(clicks.count(), 2);
    QCOMPARE(clicks.at(0).at(0).toInt(), 0);
    QCOMPARE(clicks.at(1).at(0).toInt(), 0);
}

void TestTooltipSplit::rightButtonDoesNothing()
{
    SplitWidget split;
    split.resize(8, 200);
    split.show();
    QVERIFY(QTest::qWaitForWindowExposed(&split));
    QSignalSpy moves(&split, &SplitWidget::signal_mousemove);
    QSignalSpy clicks(&split, &SplitWidget::signal_dockclick);
    QTest::mousePress(&split, Qt::RightButton, Qt::NoModifier, QPoint(3, 50));
    moveTo(&split, QPoint(-10, 50), Qt::RightButton);
    QTest::mouseRelease(&split, Qt::RightButton, Qt::NoModifier, QPoint(-10, 50));
    QCOMPARE(moves.count(), 0);
    QCOMPARE(clicks.count(), 0);
    // Repeated while collapsed because a left release would click the dock in that state.
    split.setExpanded(0);
    QTest::mouseClick(&split, Qt::RightButton, Qt::NoModifier, QPoint(3, 50));
    QCOMPARE(clicks.count(), 0);
}

// The expected numbers share a pattern. The tab takes seven tenths of the width, cut to whole
// pixels, and the strip the rest: 31 gives 21 and 10. The tab is twice the handle's width high and
// centred: 62 of 101 starts at 19. The icon square is 6 smaller than the tab's width, 21 to 15,
// and centred on the tab; a tab of 5 leaves nothing, hence the empty square.
void TestTooltipSplit::geometryWithIcon_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("strip");
    QTest::addColumn<QRect>("tab");
    QTest::addColumn<QRect>("icon");

    QTest::newRow("20 x 200") << QSize(20, 200) << QRect(14, 0, 6, 200) << QRect(0, 80, 14, 40) << QRect(2, 95, 8, 8);
    QTest::newRow("31 x 101") << QSize(31, 101) << QRect(21, 0, 10, 101) << QRect(0, 19, 21, 62)
                              << QRect(3, 42, 15, 15);
    QTest::newRow("tab of 5: no icon square")
        << QSize(8, 100) << QRect(5, 0, 3, 100) << QRect(0, 42, 5, 16) << QRect(2, 49, 0, 0);
}

void TestTooltipSplit::geometryWithIcon()
{
    QFETCH(QSize, size);
    QFETCH(QRect, strip);
    QFETCH(QRect, tab);
    QFETCH(QRect, icon);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("arrow.png"));
    // Only the geometry is checked, so the file just has to load as an image; its pixels do not
    // matter.
    QImage(16, 16, QImage::Format_ARGB32).save(path);
    SplitWidget split;
    split.resize(size);
    split.setIcon(path);
    // The widget as a whole shows the plain arrow once it has an icon, where the handle without
    // one shows the split cursor.
    QCOMPARE(split.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(split.dragRect(), strip);
    QCOMPARE(split.tabRect(), tab);
    QCOMPARE(split.buttonRect(), tab);
    QCOMPARE(split.iconRect(), icon);
    QCOMPARE(split.iconRect().isEmpty(), icon.isEmpty());
    // Moved away from the origin so that global and local coordinates differ; otherwise the check
    // below could pass with an untranslated rectangle.
    split.move(300, 400);
    QCOMPARE(split.tabRect(true), tab.translated(split.mapToGlobal(QPoint(0, 0))));
}

void TestTooltipSplit::tabClickAndHover()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("arrow.png"));
    QImage(16, 16, QImage::Format_ARGB32).save(path);

    QWidget window;
    window.setGeometry(200, 200, 200, 300);
    SplitWidget split(&window);
    split.setGeometry(100, 0, 20, 300);
    split.setIcon(path);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Hover tracking: the timer's tick reads the cursor.
    QCursor::setPos(split.mapToGlobal(QPoint(5, 150)));
    // The tick is called directly instead of waiting for the timer, right after the cursor has
    // been placed, which keeps the outcome independent of timing.
    split.OnTimeout();
    QVERIFY(split.hasMouseTracking());
    QCursor::setPos(window.mapToGlobal(QPoint(10, 10)));
    split.OnTimeout();
    QVERIFY(!split.hasMouseTracking());

    QSignalSpy moves(&split, &SplitWidget::signal_mousemove);
    QSignalSpy clicks(&split, &SplitWidget::signal_dockclick);
    // A press on the tab starts no drag; hovering onto it and releasing there clicks the dock.
    // (Moves without a button reach the handle only while hovering has turned tracking on.)
    const QPoint onTab = split.tabRect().center();
    // Order matters: the cursor goes onto the tab, the tick turns tracking on, and the move then
    // marks the tab as hovered. Only after that does a click count.
    QCursor::setPos(split.mapToGlobal(onTab));
    split.OnTimeout();
    moveTo(&split, onTab);
    QTest::mouseClick(&split, Qt::LeftButton, Qt::NoModifier, onTab);
    QCOMPARE(moves.count(), 0);
    QCOMPARE(clicks.count(), 1);
    // A release on the tab without a move onto it first (not over the tab any more) does nothing.
    QTest::mouseClick(&split, Qt::LeftButton, Qt::NoModifier, onTab);
    // The first click used up the hover, so the count stays at 1 until another move reaches the
    // tab.
    QCOMPARE(clicks.count(), 1);
    // The strip beside the tab still drags.
    QTest::mousePress(&split, Qt::LeftButton, Qt::NoModifier, QPoint(17, 150));
    // At a width of 20 the strip starts at x = 14, so the press at 17 begins a drag. The release
    // at (10, 150) lies over the tab, yet it ends that drag and does not click the dock.
    QTest::mouseRelease(&split, Qt::LeftButton, Qt::NoModifier, QPoint(10, 150));
    QCOMPARE(moves.count(), 2);
    QCOMPARE(clicks.count(), 1);
}

void TestTooltipSplit::collapsedIconIsTurned()
{
    // An icon red in its top half and blue in its bottom half.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("two.png"));
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    // The temporary painter is destroyed at the end of this statement, so painting is finished
    // before the image is saved.
    QPainter(&icon).fillRect(0, 0, 16, 8, Qt::red);
    icon.save(path);

    SplitWidget split;
    split.resize(40, 200);
    split.setIcon(path);
    const QRect square = split.iconRect();
    // The square has to be large enough for the sample a quarter of its height above the centre to
    // fall well inside the upper half.
    QVERIFY(square.width() >= 16);
    const QPoint upper = square.center() - QPoint(0, square.height() / 4);
    // Grabs a fresh picture on every call, so each result reflects the current state. Comparing
    // red with blue instead of testing exact colours tolerates the blending that scaling the icon
    // brings.
    const auto redOverBlue = [&] {
        const QImage shot = split.grab().toImage();
        const QRgb c = shot.pixel(upper);
        return qRed(c) > qBlue(c);
    };
    QVERIFY(redOverBlue());
    split.setExpanded(0);
    QVERIFY(!redOverBlue());
    // Expanding again must bring the original picture back, so the turn may not pile up from one
    // change to the next.
    split.setExpanded(1);
    QVERIFY(redOverBlue());
}

QUORIX_TEST_MAIN(TestTooltipSplit)
#include "tst_tooltip_split.moc"
