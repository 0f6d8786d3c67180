// Frameless windows and tool buttons on real widgets: the translucent XWidget's close request and
// edge resizing, and the mouse-tracking tool button.

#include "TestEnvironment.h"

#include "customUi/CMouseTrackingToolButton.h"
#include "customUi/XWidget.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHoverEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

void send(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void hover(QWidget* w, QPoint pos)
{
    QHoverEvent e(QEvent::HoverMove, pos, pos - QPoint(1, 1));
    QApplication::sendEvent(w, &e);
}

} // namespace

class TestFrameless : public QObject {
    Q_OBJECT
private slots:
    void xwidgetCloseRequest();
    void xwidgetForm();
    void xwidgetEdgeResize_data();
    void xwidgetEdgeResize();
    void xwidgetInnerPressDoesNothing();
    void mouseTrackingToolButton();
};

void TestFrameless::xwidgetCloseRequest()
{
    XWidget w;
    QVERIFY(w.isVisible());   // it shows itself
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(w.testAttribute(Qt::WA_TranslucentBackground));
    QSignalSpy exit(&w, &XWidget::signal_exit_app);
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QCOMPARE(exit.count(), 1);
    w.closeApp();
    QVERIFY(!w.isVisible());
    QCOMPARE(exit.count(), 1);
}

void TestFrameless::xwidgetForm()
{
    XWidget w;
    auto* content = new QLabel(QStringLiteral("content"));
    content->setGeometry(40, 50, 320, 240);
    w.setContent(content);
    QCOMPARE(content->parentWidget(), w.findChild<QWidget*>(QStringLiteral("centralWidget")));
    QCOMPARE(w.geometry(), QRect(40, 50, 320, 240));
    QWidget* contentWidget = w.findChild<QWidget*>(QStringLiteral("contentWidget"));
    QVERIFY(contentWidget);
    QCOMPARE(contentWidget->property("class").toString(), QStringLiteral("border"));
    QVERIFY(!contentWidget->graphicsEffect());
    w.setShadow(Qt::red, QPointF(3, 3), 9);   // no shadow yet: nothing
    QVERIFY(!contentWidget->graphicsEffect());
    w.enableShadow();
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(contentWidget->graphicsEffect());
    QVERIFY(shadow);
    QCOMPARE(shadow->color(), QColor(Qt::black));
    QCOMPARE(shadow->blurRadius(), 2.0);
    w.setShadow(Qt::red, QPointF(3, 3), 9);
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
    const QPoint edge = bottom ? QPoint(200, 300 - 3) : QPoint(400 - 3, 150);
    const QPoint away(200, 150);

    hover(&w, edge);
    QCOMPARE(w.cursor().shape(), bottom ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    hover(&w, QPoint(200, 10));
    QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(w.size(), QSize(400, 300));   // hovering resizes nothing

    // The first move, still in the band, picks the edge; the next ones resize by the travel.
    const QPoint step = bottom ? QPoint(0, 10) : QPoint(10, 0);
    send(&w, QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
    send(&w, QEvent::MouseMove, edge + step / 10, Qt::NoButton, Qt::LeftButton);
    send(&w, QEvent::MouseMove, edge + step, Qt::NoButton, Qt::LeftButton);
    send(&w, QEvent::MouseMove, edge + 3 * step, Qt::NoButton, Qt::LeftButton);
    send(&w, QEvent::MouseButtonRelease, edge + 3 * step, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(w.size(), bottom ? QSize(400, 330) : QSize(430, 300));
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
    QApplication::sendEvent(&button, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    QCOMPARE(tracking.count(), 2);
    QCOMPARE(tracking.at(0).at(0).toBool(), true);
    QCOMPARE(tracking.at(1).at(0).toBool(), false);
}

QTEST_MAIN(TestFrameless)
#include "tst_frameless.moc"
