// Frameless windows, tips and tool buttons on real widgets: the title-bar dialog's drag and hit
// test, the self-hiding tip, the translucent XWidget's close request and edge resizing, and the
// mouse-tracking tool button.

#include "TestEnvironment.h"
#include "TestRun.h"

#include "widgets/controls/CMouseTrackingToolButton.h"
#include "widgets/controls/CTipMessageBox.h"
#include "widgets/controls/CTitleBarDialog.h"
#include "widgets/controls/XWidget.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHoverEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

void send(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // The global position is computed from where the widget is at this moment, which matters when
    // earlier events have moved its window. sendEvent() handles the event before it returns, so
    // callers can check the effect on the next line.
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void hover(QWidget* w, QPoint pos)
{
    // A hover event carries no button state; the previous position is one pixel away so that the
    // event describes a real movement.
    QHoverEvent e(QEvent::HoverMove, pos, pos - QPoint(1, 1));
    QApplication::sendEvent(w, &e);
}

} // namespace

// Qt Test stores table columns by metatype, so the enum has to be declared before addColumn() and
// QFETCH can use it in titleBarDrag().
Q_DECLARE_METATYPE(Qt::MouseButton)

class TestFrameless : public QObject {
    Q_OBJECT
private slots:
    void titleBarHitTest_data();
    void titleBarHitTest();
    void titleBarDrag_data();
    void titleBarDrag();
    void titleBarForm();
    void tipRestartsItsCount();
    void xwidgetCloseRequest();
    void xwidgetForm();
    void xwidgetEdgeResize_data();
    void xwidgetEdgeResize();
    void xwidgetInnerPressDoesNothing();
    void mouseTrackingToolButton();
};

void TestFrameless::titleBarHitTest_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("area");
    // A 200 x 100 dialog with 5-pixel bands (strict bounds: x = 0 and y = 0 are caption).
    QTest::newRow("3 inside the right edge") << QPoint(197, 50) << int(CWindow::HitRight);
    // The distance to the right edge is 200 - 194 = 6, just outside the 5-pixel band; the row
    // before it, at distance 3, lies within.
    QTest::newRow("6 inside the right edge") << QPoint(194, 50) << int(CWindow::HitCaption);
    QTest::newRow("left band") << QPoint(2, 50) << int(CWindow::HitLeft);
    QTest::newRow("x = 0") << QPoint(0, 50) << int(CWindow::HitCaption);
    QTest::newRow("top band") << QPoint(100, 4) << int(CWindow::HitTop);
    QTest::newRow("bottom band") << QPoint(100, 96) << int(CWindow::HitBottom);
    QTest::newRow("top left") << QPoint(1, 1) << int(CWindow::HitTopLeft);
    // Two pixels from the right and three from the top: where two bands overlap, the corner wins
    // over either edge.
    QTest::newRow("top right") << QPoint(198, 3) << int(CWindow::HitTopRight);
    QTest::newRow("bottom left") << QPoint(4, 99) << int(CWindow::HitBottomLeft);
    QTest::newRow("bottom right") << QPoint(199, 99) << int(CWindow::HitBottomRight);
    QTest::newRow("middle") << QPoint(100, 50) << int(CWindow::HitCaption);
}

void TestFrameless::titleBarHitTest()
{
    QFETCH(QPoint, point);
    QFETCH(int, area);
    // hitTest() is called without a dialog, from a point and a size alone, so the table needs no
    // window. The casts match the int column.
    QCOMPARE(int(CTitleBarDialog::hitTest(point, QSize(200, 100))), area);
}

void TestFrameless::titleBarDrag_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("travel");
    QTest::newRow("left button moves by the travel") << Qt::LeftButton << QPoint(37, -12);
    // An empty travel means the dialog must stay where it was, though it receives the same
    // sequence of events.
    QTest::newRow("right button moves nothing") << Qt::RightButton << QPoint();
}

void TestFrameless::titleBarDrag()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, travel);
    CTitleBarDialog dialog;
    dialog.setGeometry(300, 200, 300, 150);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QWidget* title = dialog.findChild<QWidget*>(QStringLiteral("widget_dialog_title"));
    QVERIFY(title);
    const QPoint start = dialog.pos();
    const QPoint grip(20, 10);
    send(title, QEvent::MouseButtonPress, grip, button, button);
    send(title, QEvent::MouseMove, grip + QPoint(20, -5), Qt::NoButton, button);
    // The title bar moves along with the dialog, so the distance already moved is taken off to
    // keep the pointer at +(37, -12) on screen. After the first move by (20, -5) the local point
    // is (20 + 37 - 20, 10 - 12 + 5) = (37, 3).
    send(title, QEvent::MouseMove, grip + QPoint(37, -12) - (dialog.pos() - start), Qt::NoButton, button);
    send(title, QEvent::MouseButtonRelease, grip + QPoint(37, -12) - (dialog.pos() - start), button, Qt::NoButton);
    QCOMPARE(dialog.pos(), start + travel);
    // After the release moves do not drag.
    send(title, QEvent::MouseMove, grip, Qt::NoButton, Qt::LeftButton);
    // The last move still reports the left button as held, so it is the release that has to end
    // the drag, not the button state.
    QCOMPARE(dialog.pos(), start + travel);
}

void TestFrameless::titleBarForm()
{
    CTitleBarDialog dialog;
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    // The parts are looked up by object name; renaming one in the form makes the lookup return
    // null and the test fail.
    auto* close = dialog.findChild<QPushButton*>(QStringLiteral("btn_dialog_close"));
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("label_dialog_title"));
    QVERIFY(close && label);
    QCOMPARE(dialog.centerWidget(), dialog.findChild<QWidget*>(QStringLiteral("widget_center")));
    dialog.setTitle(QStringLiteral("Settings"));
    QCOMPARE(label->text(), QStringLiteral("Settings"));
    dialog.show();
    // The close button is hidden by default and appears only after setCloseButtonVisible(true).
    QVERIFY(!close->isVisible());
    dialog.setCloseButtonVisible(true);
    QVERIFY(close->isVisible());
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    QTest::mouseClick(close, Qt::LeftButton);
    // The close button takes the reject path of QDialog, so a caller waiting for a result sees a
    // cancel.
    QCOMPARE(rejected.count(), 1);
    QVERIFY(!dialog.isVisible());
    // A point over a child widget is no hit of the dialog's own.
    CWindow::HitArea area = CWindow::HitLeft;
    // geometry() is relative to the parent widget, so the parent's position is added to the point
    // before hitArea() gets it.
    QVERIFY(!dialog.hitArea(dialog.centerWidget()->geometry().center() + dialog.centerWidget()->parentWidget()->pos(),
                            &area));
    QVERIFY(dialog.hitArea(QPoint(1, 20), &area));
    QCOMPARE(area, CWindow::HitLeft);
}

void TestFrameless::tipRestartsItsCount()
{
    // The shared box exists only after the first showTip(), so no earlier test in this program may
    // show a tip.
    QCOMPARE(CTipMessageBox::sharedTip(), nullptr);
    // The call returns while the tip is still visible; the hiding is left to the timer checked
    // below. The second argument is in seconds, so 1 becomes an interval of 1000 ms.
    QCOMPARE(CTipMessageBox::showTip(QStringLiteral("Saved"), 1), 0);
    CTipMessageBox* tip = CTipMessageBox::sharedTip();
    QVERIFY(tip);
    QVERIFY(tip->isVisible());
    QVERIFY(tip->isShowing());
    QVERIFY(tip->windowFlags() & Qt::WindowStaysOnTopHint);
    QLabel* text = tip->findChild<QLabel*>(QStringLiteral("label_tip"));
    QVERIFY(text);
    QCOMPARE(text->text(), QStringLiteral("Saved"));

    auto* count = tip->findChild<QTimer*>(QStringLiteral("tipCount"));
    QVERIFY(count);
    QVERIFY(count->isActive());
    QCOMPARE(count->interval(), 1000);
    QVERIFY(tip->remainingMs() > 0);

    // A second call while it shows: new text, the count starts again for its own seconds, the same
    // box. More than the first call's second is left, so the first count no longer hides it.
    CTipMessageBox::showTip(QStringLiteral("Exported"), 5);
    QCOMPARE(CTipMessageBox::sharedTip(), tip);
    QCOMPARE(text->text(), QStringLiteral("Exported"));
    QVERIFY(tip->isVisible());
    QCOMPARE(count->interval(), 5000);
    // More than 1000 ms left cannot come from the first count, which was one second long in total;
    // the 5-second count must have replaced it.
    QVERIFY2(tip->remainingMs() > 1000, qPrintable(QString::number(tip->remainingMs())));

    // The end of the count (brought forward) hides it.
    QSignalSpy ended(count, &QTimer::timeout);
    // An interval of 0 fires on the next pass of the event loop, which spares the test the five
    // seconds.
    count->start(0);
    QVERIFY(ended.wait());
    QVERIFY(!tip->isVisible());
    QVERIFY(!tip->isShowing());
    // Without a running count there is no time left to report, and -1 tells this apart from a
    // count about to end at 0.
    QCOMPARE(tip->remainingMs(), -1);
}

void TestFrameless::xwidgetCloseRequest()
{
    XWidget w;
    QVERIFY(w.isVisible()); // it shows itself
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(w.testAttribute(Qt::WA_TranslucentBackground));
    QSignalSpy exit(&w, &XWidget::signal_exit_app);
    // close() returning false means the window refused the close event. It emits signal_exit_app
    // instead and stays visible, leaving the decision to the receiver.
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QCOMPARE(exit.count(), 1);
    // closeApp() is the way to really close the window. It must not send the request again, so the
    // signal count stays at 1.
    w.closeApp();
    QVERIFY(!w.isVisible());
    QCOMPARE(exit.count(), 1);
}

void TestFrameless::xwidgetForm()
{
    XWidget w;
    auto* content = new QLabel(QStringLiteral("content"));
    // The geometry is set before setContent() because the window takes over position and size from
    // its content.
    content->setGeometry(40, 50, 320, 240);
    w.setContent(content);
    // The content is reparented, so it now belongs to the window and is deleted with it; the test
    // must not delete it.
    QCOMPARE(content->parentWidget(), w.findChild<QWidget*>(QStringLiteral("centralWidget")));
    QCOMPARE(w.geometry(), QRect(40, 50, 320, 240));
    QWidget* contentWidget = w.findChild<QWidget*>(QStringLiteral("contentWidget"));
    QVERIFY(contentWidget);
    QCOMPARE(contentWidget->property("class").toString(), QStringLiteral("border"));
    QVERIFY(!contentWidget->graphicsEffect());
    w.setShadow(Qt::red, QPointF(3, 3), 9); // no shadow yet: nothing
    QVERIFY(!contentWidget->graphicsEffect());
    w.enableShadow();
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(contentWidget->graphicsEffect());
    QVERIFY(shadow);
    QCOMPARE(shadow->color(), QColor(Qt::black));
    QCOMPARE(shadow->blurRadius(), 2.0);
    w.setShadow(Qt::red, QPointF(3, 3), 9);
    // The pointer taken after enableShadow() still shows the new offset, so setShadow() changes
    // the existing effect and does not install another.
    QCOMPARE(shadow->offset(), QPointF(3, 3));
    w.closeApp();
}

void TestFrameless::xwidgetEdgeResize_data()
{
    QTest::addColumn<bool>("bottom");
    QTest::newRow("bottom edge") << true;
    QTest::newRow("right edge") << false;
}

void TestFrameless::xwidgetEdgeResize()
{
    QFETCH(bool, bottom);
    XWidget w;
    w.setGeometry(100, 100, 400, 300);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Three pixels inside the chosen edge, (200, 297) or (397, 150), and midway along it, clear of
    // the corners.
    const QPoint edge = bottom ? QPoint(200, 300 - 3) : QPoint(400 - 3, 150);
    const QPoint away(200, 150);

    hover(&w, edge);
    QCOMPARE(w.cursor().shape(), bottom ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    // This point is far from the right and bottom edges, so the cursor has to return to the arrow.
    hover(&w, QPoint(200, 10));
    QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(w.size(), QSize(400, 300)); // hovering resizes nothing

    // The first move, still in the band, picks the edge; the next ones resize by the travel.
    const QPoint step = bottom ? QPoint(0, 10) : QPoint(10, 0);
    send(&w, QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
    // step / 10 is a single pixel, which keeps the pointer in the band: y goes from 297 to 298 for
    // the bottom edge.
    send(&w, QEvent::MouseMove, edge + step / 10, Qt::NoButton, Qt::LeftButton);
    send(&w, QEvent::MouseMove, edge + step, Qt::NoButton, Qt::LeftButton);
    send(&w, QEvent::MouseMove, edge + 3 * step, Qt::NoButton, Qt::LeftButton);
    send(&w, QEvent::MouseButtonRelease, edge + 3 * step, Qt::LeftButton, Qt::NoButton);
    // The last move is 3 * 10 = 30 pixels from the press, so 300 becomes 330 in height or 400
    // becomes 430 in width. The steps must not add up to more, and the other dimension stays.
    QCOMPARE(w.size(), bottom ? QSize(400, 330) : QSize(430, 300));
    // Dragging the right or bottom edge leaves the top-left corner in place.
    QCOMPARE(w.pos(), QPoint(100, 100));

    // After the release a move resizes nothing.
    send(&w, QEvent::MouseMove, away, Qt::NoButton, Qt::NoButton);
    QCOMPARE(w.size(), bottom ? QSize(400, 330) : QSize(430, 300));
    w.closeApp();
}

void TestFrameless::xwidgetInnerPressDoesNothing()
{
    XWidget w;
    w.setGeometry(100, 100, 400, 300);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A press inside the bands, then a drag across the bottom edge: no resize.
    send(&w, QEvent::MouseButtonPress, QPoint(200, 150), Qt::LeftButton, Qt::LeftButton);
    // The pointer passes (200, 297), where xwidgetEdgeResize() starts its drag, with the button
    // held. Only the place of the press differs, so that is what decides whether a resize begins.
    send(&w, QEvent::MouseMove, QPoint(200, 297), Qt::NoButton, Qt::LeftButton);
    send(&w, QEvent::MouseMove, QPoint(200, 340), Qt::NoButton, Qt::LeftButton);
    send(&w, QEvent::MouseButtonRelease, QPoint(200, 340), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(w.size(), QSize(400, 300));
    w.closeApp();
}

void TestFrameless::mouseTrackingToolButton()
{
    CMouseTrackingToolButton button;
    button.show();
    QSignalSpy tracking(&button, &CMouseTrackingToolButton::signal_mouseTracking);
    QEvent enter(QEvent::Enter);
    // Enter and leave are sent directly to the button, so the test does not have to move the real
    // pointer.
    QApplication::sendEvent(&button, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    QCOMPARE(tracking.count(), 2);
    // The signal's argument tells the two apart: true on entering, false on leaving, in the order
    // they were sent.
    QCOMPARE(tracking.at(0).at(0).toBool(), true);
    QCOMPARE(tracking.at(1).at(0).toBool(), false);
}

QUORIX_TEST_MAIN(TestFrameless)
#include "tst_frameless.moc"
