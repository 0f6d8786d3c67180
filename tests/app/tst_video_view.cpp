// The video view on a real widget: the fitted work rectangle of a new view, the zoom steps and
// their limits, zoom about the cursor, middle-button panning, drops, and what it paints.
#include "TestRun.h"
#include "canvas/picture_editor/VideoView.h"
#include "canvas/scene/AxisBar.h"
#include "canvas/scene/GeneralAxisRuler.h"

#include <QApplication>
#include <QDropEvent>
#include <QGraphicsScene>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include <cmath>

namespace {

// Drives a VideoView with synthetic wheel, mouse and drop events and reads the outcome back from
// its transform, its signals and a grab of its pixels. The two helpers send each event to the
// viewport, in whose coordinates mapToScene and mapFromScene also work, so a cursor position can
// be compared directly with a mapped scene point. sendEvent returns after delivery, which lets a
// check follow its event at once. Each test builds its own view, so no zoom or pan carries over.
void wheel(VideoView& view, const QPoint& pos, int delta)
{
    QWheelEvent e(QPointF(pos), QPointF(view.viewport()->mapToGlobal(pos)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &e);
}

// `button` is the one that changed and `held` the set still down after the event. A move therefore
// passes NoButton with the dragged button in `held`, and a release passes the button with NoButton
// held.
void mouse(VideoView& view, QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &e);
}

} // namespace

// Qt Test runs the private slots in the order declared and pairs drops_data with drops by name, so
// renaming one of the two without the other loses the rows.
class TestVideoView : public QObject {
    Q_OBJECT

private slots:
    void newViewFitsTheWorkRectangle();
    void anchorModes();
    void zoomInSteps();
    void zoomOutStops();
    void wheelZoomsAboutTheCursor();
    void wheelIgnoredWhilePanning();
    void middleButtonPans();
    void drops_data();
    void drops();
    void paintsWorkRectangleFrameAndShadow();
    void forwarders();
};

void TestVideoView::newViewFitsTheWorkRectangle()
{
    VideoView view;
    view.resize(view.size()); // the size the constructor fitted with
    const int t = view.ruler()->thickness();
    QVERIFY(t > 0); // the rulers are shown
    // The work rectangle is 100 units wide and high, so the shorter free side divided by 100 gives
    // the scale. The free side leaves out 40 pixels of margin and the ruler thickness twice: with
    // a thickness of 20, a 640 x 480 view would give min(560, 400) / 100 = 4.
    const double s = std::min(view.width() - 40 - 2 * t, view.height() - 40 - 2 * t) / 100.0;
    QVERIFY2(std::abs(view.transform().m11() - s) < 1e-4, qPrintable(QString::number(view.transform().m11())));
    // y points up.
    QVERIFY(std::abs(view.transform().m22() + s) < 1e-4);
    QCOMPARE(view.workRect(), QRectF(-50, -50, 100, 100));
    QCOMPARE(view.sceneRect(), QRectF(-1000, -1000, 2000, 2000));
    // The fitted scale counts as 100 percent, whatever m11 came out as; zoom is relative to the
    // fit and not to one pixel per unit.
    QCOMPARE(view.zoomPercent(), 100.0f);
    QCOMPARE(view.zoomFactor(), 1.0f);
    QCOMPARE(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(view.frameShape(), QFrame::NoFrame);
    QVERIFY(view.hasMouseTracking());
    QVERIFY(view.acceptDrops());
    QCOMPARE(view.color(0), QColor(235, 235, 241));
    QCOMPARE(view.color(1), QColor(255, 255, 255));
    QCOMPARE(view.color(9), QColor(128, 128, 128));
    QCOMPARE(view.color(10), QColor(128, 128, 128));
    QVERIFY(!view.docScene());
    // fitRect leaves the zoom as it was.
    view.setZoom(2.0f);
    // Fitting another rectangle replaces the transform but must not touch the stored percent,
    // which is why 200 is still expected here.
    view.fitRect(QRectF(0, 0, 10, 10), 0);
    QCOMPARE(view.zoomPercent(), 200.0f);
}

void TestVideoView::anchorModes()
{
    // The second constructor argument picks the anchors: 0 keeps the view centre on a transform
    // change and nothing on a resize, 1 keeps the point under the mouse for both.
    VideoView centre(nullptr, 0);
    QCOMPARE(centre.transformationAnchor(), QGraphicsView::AnchorViewCenter);
    QCOMPARE(centre.resizeAnchor(), QGraphicsView::NoAnchor);
    VideoView mouse(nullptr, 1);
    QCOMPARE(mouse.transformationAnchor(), QGraphicsView::AnchorUnderMouse);
    QCOMPARE(mouse.resizeAnchor(), QGraphicsView::AnchorUnderMouse);
}

void TestVideoView::zoomInSteps()
{
    VideoView view;
    // A starting scale of 1 at factor 1 makes m11 equal to the zoom factor, so the transform can
    // be checked against the factor directly further down.
    view.setTransform(QTransform::fromScale(1, -1));
    QSignalSpy scale(&view, &VideoView::signal_scale);
    for (int i = 0; i < 25; ++i)
        view.zoomIn();
    // 1.1^25 = 10.83: its whole part is 10, so it stands.
    QVERIFY2(std::abs(view.zoomFactor() - 10.8347f) < 1e-3, qPrintable(QString::number(view.zoomFactor())));
    // The signal carries the percent as a whole number with the fraction cut off: 1083.47 is
    // reported as 1083.
    QCOMPARE(scale.last().at(0).toInt(), 1083);
    // Step 26 would give 1.1^26 = 11.92, whose whole part is above 10, so the factor is set back
    // to exactly 10. Step 27 would give 11 and ends at 10 again.
    view.zoomIn();
    QCOMPARE(view.zoomFactor(), 10.0f);
    QCOMPARE(scale.last().at(0).toInt(), 1000);
    view.zoomIn();
    QCOMPARE(view.zoomFactor(), 10.0f);
    // 25 + 1 + 1 calls gave 27 signals: the last one was sent although the factor stayed at 10, so
    // receivers must cope with a repeated value.
    QCOMPARE(scale.count(), 27);
    // The transform follows the percent: 10 times the starting scale.
    QVERIFY(std::abs(view.transform().m11() - 10.0) < 1e-3);
    // Back to factor 1 about the work centre.
    view.resetZoom();
    QCOMPARE(view.zoomFactor(), 1.0f);
    QVERIFY(std::abs(view.transform().m11() - 1.0) < 1e-3);
    QVERIFY(std::abs(view.transform().m22() + 1.0) < 1e-3);
}

void TestVideoView::zoomOutStops()
{
    VideoView view;
    view.setTransform(QTransform::fromScale(50, -50));
    int changes = 0;
    for (int i = 0; i < 100; ++i) {
        const float before = view.zoomFactor();
        view.zoomOut();
        if (view.zoomFactor() != before)
            ++changes;
    }
    // The percent falls below 2 after 42 steps; then nothing changes.
    QCOMPARE(changes, 42);
    QVERIFY(int(view.zoomFactor() * 100) < 2);
}

void TestVideoView::wheelZoomsAboutTheCursor()
{
    VideoView view;
    view.resize(500, 400);
    view.setScene(new QGraphicsScene(&view));
    view.show();
    for (const QPoint& cursor : {QPoint(60, 70), QPoint(420, 300)}) {
        // Two steps in and one out at each cursor. The second cursor starts from the zoom the
        // first one left, so the anchor is also tried away from the fitted state.
        for (int delta : {120, 120, -120}) {
            const QPointF under = view.mapToScene(cursor);
            const double m11 = view.transform().m11();
            wheel(view, cursor, delta);
            QVERIFY(delta > 0 ? view.transform().m11() > m11 : view.transform().m11() < m11);
            const QPoint now = view.mapFromScene(under);
            // Scroll bars hold whole pixels, so the scene point can only return to the cursor
            // approximately; two pixels, horizontal and vertical error added, are allowed.
            QVERIFY2((now - cursor).manhattanLength() <= 2,
                     qPrintable(QStringLiteral("%1 %2").arg(now.x()).arg(now.y())));
        }
    }
}

void TestVideoView::wheelIgnoredWhilePanning()
{
    VideoView view;
    view.resize(400, 400);
    view.show();
    mouse(view, QEvent::MouseButtonPress, QPoint(100, 100), Qt::MiddleButton, Qt::MiddleButton);
    QVERIFY(view.isPanning());
    // The spy starts after the press, so it counts only what the wheel causes: nothing while the
    // middle button is down, one signal once it is released.
    QSignalSpy scale(&view, &VideoView::signal_scale);
    wheel(view, QPoint(100, 100), 120);
    QCOMPARE(scale.count(), 0);
    mouse(view, QEvent::MouseButtonRelease, QPoint(100, 100), Qt::MiddleButton, Qt::NoButton);
    QVERIFY(!view.isPanning());
    wheel(view, QPoint(100, 100), 120);
    QCOMPARE(scale.count(), 1);
}

void TestVideoView::middleButtonPans()
{
    VideoView view;
    view.resize(400, 400);
    view.show();
    const QPointF under = view.mapToScene(QPoint(150, 150));
    mouse(view, QEvent::MouseButtonPress, QPoint(150, 150), Qt::MiddleButton, Qt::MiddleButton);
    // Two moves, because a single one could not tell steps from totals. The steps (20, -10) and
    // (20, -20) add up to (40, -30), the release point; adding the distance from the press at each
    // move would give (60, -40).
    mouse(view, QEvent::MouseMove, QPoint(170, 140), Qt::NoButton, Qt::MiddleButton);
    mouse(view, QEvent::MouseMove, QPoint(190, 120), Qt::NoButton, Qt::MiddleButton);
    mouse(view, QEvent::MouseButtonRelease, QPoint(190, 120), Qt::MiddleButton, Qt::NoButton);
    QVERIFY((view.mapFromScene(under) - QPoint(190, 120)).manhattanLength() <= 1);
    // A left drag does not pan.
    const QPointF still = view.mapToScene(QPoint(150, 150));
    mouse(view, QEvent::MouseButtonPress, QPoint(150, 150), Qt::LeftButton, Qt::LeftButton);
    mouse(view, QEvent::MouseMove, QPoint(200, 200), Qt::NoButton, Qt::LeftButton);
    mouse(view, QEvent::MouseButtonRelease, QPoint(200, 200), Qt::LeftButton, Qt::NoButton);
    QVERIFY((view.mapFromScene(still) - QPoint(150, 150)).manhattanLength() <= 1);
}

void TestVideoView::drops_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("reported"); // empty: refused
    // The expected text is the decoded local path, so %20 becomes a blank and several files are
    // joined by line feeds. A web address has no local path and is refused.
    QTest::newRow("one file") << QList<QUrl> {QUrl(QStringLiteral("file:///srv/pics/a.png"))}
                              << QStringLiteral("/srv/pics/a.png");
    QTest::newRow("several, one a line") << QList<QUrl> {QUrl(QStringLiteral("file:///srv/a.png")),
                                                         QUrl(QStringLiteral("file:///srv/b%20c.png"))}
                                         << QStringLiteral("/srv/a.png\n/srv/b c.png");
    QTest::newRow("web link") << QList<QUrl> {QUrl(QStringLiteral("http://example.com/a.png"))} << QString();
}

void TestVideoView::drops()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, reported);
    VideoView view;
    view.resize(400, 400);
    view.show();
    QSignalSpy dropped(&view, &VideoView::signal_dropFile);
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = view.mapFromScene(QPointF(20, 10));
    // The enter event and the drop are judged separately: the drop is sent even after a refused
    // enter, so the view has to refuse it by itself as well.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &enter);
    QCOMPARE(enter.isAccepted(), !reported.isEmpty());
    QDropEvent e(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &e);
    QCOMPARE(e.isAccepted(), !reported.isEmpty());
    if (reported.isEmpty()) {
        QCOMPARE(dropped.count(), 0);
        return;
    }
    QCOMPARE(dropped.count(), 1);
    QCOMPARE(dropped.at(0).at(0).toString(), reported);
    const auto p = dropped.at(0).at(1).value<PointF2d>();
    // The drop position went through whole pixels on its way from (20, 10), so the reported scene
    // point may be off by the length of one pixel.
    const double tolerance = view.sceneLength(1);
    QVERIFY(std::abs(p.x() - 20) <= tolerance && std::abs(p.y() - 10) <= tolerance);
}

void TestVideoView::paintsWorkRectangleFrameAndShadow()
{
    VideoView view;
    view.resize(400, 400);
    view.setScene(new QGraphicsScene(&view));
    // Colours 9 and 10 both start as the same grey. A red of its own for 10 lets the samples below
    // tell the shadow from anything else drawn at the edge.
    view.setColor(10, QColor(200, 0, 0));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The margin of 40 leaves background around the rectangle, so the samples 3 pixels outside its
    // edges still fall within the picture.
    view.fitRect(view.workRect(), 40);
    const QImage shot = view.viewport()->grab().toImage();
    const auto at = [&](const QPointF& scenePoint) { return shot.pixelColor(view.mapFromScene(scenePoint)); };
    // Outside: the background; inside: the work fill (away from the grid lines).
    QCOMPARE(at(QPointF(-43, -43)), QColor(255, 255, 255));
    // The shadow: below the rectangle as seen and to its right, shifted by 5 pixels.
    const QPoint corner = view.mapFromScene(QPointF(50, -50)); // lower right as seen
    QCOMPARE(shot.pixelColor(corner + QPoint(3, 3)), QColor(200, 0, 0));
    QCOMPARE(shot.pixelColor(view.mapFromScene(QPointF(0, -50)) + QPoint(0, 3)), QColor(200, 0, 0));
    QCOMPARE(shot.pixelColor(view.mapFromScene(QPointF(50, 0)) + QPoint(3, 0)), QColor(200, 0, 0));
    // Not above it nor left of it.
    QCOMPARE(shot.pixelColor(view.mapFromScene(QPointF(0, 50)) + QPoint(0, -3)), QColor(235, 235, 241));
    QCOMPARE(shot.pixelColor(view.mapFromScene(QPointF(-50, 0)) + QPoint(-3, 0)), QColor(235, 235, 241));
}

void TestVideoView::forwarders()
{
    VideoView view;
    view.resize(400, 400);
    view.show();
    view.setRulerOption(0, 0);
    QCOMPARE(view.ruler()->thickness(), 0);
    view.setRulerOption(0, 1);
    QVERIFY(view.ruler()->thickness() > 0);
    view.setFixedGrid(true);
    view.setGridSpacing(7);
    view.refresh();
    QCOMPARE(view.ruler()->gridSpacing(), 7);
    QPointF snapped;
    QVERIFY(view.snapPoint(QPointF(6, 15), &snapped));
    // Each coordinate goes to the nearest multiple of 7: 6 / 7 = 0.86 rounds to 1 and gives 7, 15
    // / 7 = 2.14 rounds to 2 and gives 14.
    QCOMPARE(snapped, QPointF(7, 14));
    view.setToolCursor(ToolType::Drag);
    QCOMPARE(view.cursor().shape(), Qt::OpenHandCursor);
    view.setWorkRect(QRectF(0, 0, 10, 20));
    QCOMPARE(view.workRect(), QRectF(0, 0, 10, 20));
    view.setColor(11, Qt::red); // no such colour: ignored
    view.setColor(-1, Qt::red);
    // Reading an index outside the table gives an invalid colour, so neither setColor call above
    // may have stored the red.
    QCOMPARE(view.color(11), QColor());
    const double s = view.transform().m11();
    // Pixels divided by the scale give scene units: at 4 pixels per unit, 10 pixels are 2.5 units
    // long.
    QVERIFY(std::abs(view.sceneLength(10) - 10 / s) < 1e-6);
}

QUORIX_TEST_MAIN(TestVideoView)
#include "tst_video_view.moc"
