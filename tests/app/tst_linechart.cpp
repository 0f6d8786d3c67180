// The line chart editor on a real chart view: adding nodes by double click, hovering, dragging
// with clamping and snapping, the context menu, the Delete key, editing turned off, and settings
// that never report an edit.

#include "TestEnvironment.h"
#include "TestRun.h"
#include "widgets/controls/DialogAnswerHook.h"

#include "core/translations/Translate.h"
#include "widgets/controls/CLineChart.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/ScatterView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

using namespace QtCharts;

namespace {

using Points = QList<QPointF>;

// A shown chart of a fixed size, so that value and pixel sizes are known.
struct Fixture {
    CLineChart chart;
    // Kept as a flag so that a test can check it with QVERIFY, which has to return from the test
    // function itself to end the test.
    bool exposed = false;
    Fixture()
    {
        chart.resize(640, 480);
        chart.show();
        exposed = QTest::qWaitForWindowExposed(&chart);
    }

    QWidget* viewport() { return chart.view()->viewport(); }

    // Mouse positions are given in chart values and turned into pixels by positionOf, so the tests
    // don't depend on the margins around the plot. pixelOffset is added after that conversion and
    // stays in pixels, which is how the snapping and hover distances are probed.
    void send(QEvent::Type type, QPointF value, Qt::MouseButton button = Qt::NoButton, QPointF pixelOffset = {})
    {
        const QPointF pos = chart.positionOf(value) + pixelOffset;
        // Qt reports the buttons still held after the event: none after a release, the given one
        // during a press or a drag. A hover passes NoButton and so also ends up with an empty set.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, pos, viewport()->mapToGlobal(pos.toPoint()), button, buttons, Qt::NoModifier);
        // sendEvent delivers synchronously and takes no ownership, so the event can live on the
        // stack and a test can check the result on its next line.
        QApplication::sendEvent(viewport(), &event);
    }
    // Hover and dragTo send the same MouseMove type; only the held left button tells them apart.
    void hover(QPointF value, QPointF offset = {}) { send(QEvent::MouseMove, value, Qt::NoButton, offset); }
    void doubleClick(QPointF value) { send(QEvent::MouseButtonDblClick, value, Qt::LeftButton); }
    void press(QPointF value) { send(QEvent::MouseButtonPress, value, Qt::LeftButton); }
    void dragTo(QPointF value, QPointF offset = {}) { send(QEvent::MouseMove, value, Qt::LeftButton, offset); }
    void release(QPointF value) { send(QEvent::MouseButtonRelease, value, Qt::LeftButton); }

    // Starts from the current setting, so the title and the axes survive and only the nodes are
    // replaced. Coordinates are narrowed to float here.
    void setNodes(const Points& nodes)
    {
        ChartSetting s = chart.chartSetting();
        s.points.clear();
        for (const QPointF& p : nodes)
            s.points.emplace_back(float(p.x()), float(p.y()));
        chart.setChartSetting(s);
    }
};

Points pointsOf(const ChartSetting& s)
{
    Points out;
    for (const auto& p : s.points)
        out << QPointF(p.first, p.second);
    return out;
}

// Order counts: the same nodes in another sequence are not equal, which the insertion and drag
// tests rely on.
bool samePoints(const Points& a, const Points& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        // The tolerance absorbs float rounding but is far below a pixel: an axis from 0 to 100 on
        // less than 640 pixels gives more than 0.15 units per pixel, so a node that is one pixel
        // off still fails.
        if (qAbs(a[i].x() - b[i].x()) > 1e-3 || qAbs(a[i].y() - b[i].y()) > 1e-3)
            return false;
    }
    return true;
}

QString describe(const Points& p)
{
    QStringList parts;
    for (const QPointF& q : p)
        parts << QStringLiteral("(%1, %2)").arg(q.x()).arg(q.y());
    return parts.join(QLatin1Char(' '));
}

// A macro, so that a failure is reported at the calling line and leaves the test function. Both
// arguments are evaluated twice and must have no side effects. A braced list with commas needs
// parentheses around it, because the preprocessor would split it into several arguments.
#define COMPARE_POINTS(actual, expected)                                                                               \
    QVERIFY2(samePoints(actual, expected), qPrintable(describe(actual) + QStringLiteral("  vs  ") + describe(expected)))

// Chooses the menu entry with the given "Act" value (or dismisses the menu with -1) as soon as
// the context menu is open, and records what it offered.
struct MenuAnswer {
    // Filled in menu order, in step with acts. Both stay empty if no menu was open when the timer
    // fired.
    QStringList offered;
    QList<int> acts;
    // Must be called before the click that opens the menu. The zero timer can only fire once an
    // event loop runs, which is the menu's own loop while the click is still being handled. The
    // lambda holds this, so the object has to outlive the timer.
    void arm(int act)
    {
        QTimer::singleShot(0, [this, act] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction* pick = nullptr;
            // Runs through all entries without stopping at a match, since the tests also check the
            // complete offer. An entry without the "Act" property would be recorded as 0.
            for (QAction* a : menu->actions()) {
                offered << a->text();
                acts << a->property("Act").toInt();
                if (a->property("Act").toInt() == act)
                    pick = a;
            }
            if (pick) {
                menu->setActiveAction(pick);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                // An act that matches no entry, such as -1, ends here. The menu has to be closed
                // one way or the other, or the click that opened it would not return.
                QTest::keyClick(menu, Qt::Key_Escape);
            }
        });
    }
};

// Sends the press alone; the tests expect the menu to open on it without a release.
void rightClick(Fixture& f, QPointF value)
{
    f.send(QEvent::MouseButtonPress, value, Qt::RightButton);
}

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which supply the rows
// for the slot of the same name. Every test builds its own chart, so no nodes or marking carry
// over from one to the next.
class TestLineChart : public QObject {
    Q_OBJECT
private slots:
    void defaultsAndFirstDoubleClick();
    void doubleClickInsertsInXOrder_data();
    void doubleClickInsertsInXOrder();
    void dragSnapsAndClamps_data();
    void dragSnapsAndClamps();
    void dragKeepsListOrder();
    void hoverMarksLowestIndex();
    void contextMenu();
    void deleteKeyAsks();
    void editingOff();
    void settingIsAppliedSilently();
    void currentIndexAndMarker();
};

void TestLineChart::defaultsAndFirstDoubleClick()
{
    Fixture f;
    QVERIFY(f.exposed);
    // value(0) gives null for an empty list instead of asserting, so a missing axis fails in the
    // QVERIFY below and doesn't crash.
    auto* x = qobject_cast<QValueAxis*>(f.chart.chart()->axes(Qt::Horizontal).value(0));
    auto* y = qobject_cast<QValueAxis*>(f.chart.chart()->axes(Qt::Vertical).value(0));
    QVERIFY(x && y);
    QCOMPARE(x->min(), 0.0);
    QCOMPARE(x->max(), 100.0);
    // 11 ticks over 0 to 100 put one at every 10 units; the snapping rows further down count on
    // that grid.
    QCOMPARE(x->tickCount(), 11);
    QCOMPARE(y->max(), 100.0);
    QVERIFY(f.chart.chartSetting().points.empty());
    QVERIFY(!f.chart.chart()->legend()->isVisible());

    QSignalSpy changed(&f.chart, &CLineChart::pointChanged);
    f.doubleClick(QPointF(37.2, 61.9));
    QCOMPARE(changed.count(), 1);
    // On an empty chart the first double click also adds the two corners of the axis ranges, so
    // one click yields three nodes but a single signal.
    const Points expected {{0, 0}, {37.2, 61.9}, {100, 100}};
    COMPARE_POINTS(pointsOf(changed.at(0).at(0).value<ChartSetting>()), expected);
    COMPARE_POINTS(pointsOf(f.chart.chartSetting()), expected);
    // The second signal argument is a node index; -1 here means that no node is marked.
    QCOMPARE(changed.at(0).at(1).toInt(), -1);
    // The curve shows the nodes.
    auto* curve = qobject_cast<QLineSeries*>(f.chart.chart()->series().value(0));
    QVERIFY(curve);
    COMPARE_POINTS(curve->points(), expected);
}

// The index is the place in the list after insertion into nodes at x = 10, 40, 60 and 90. A click
// at x = 50 has two nodes to its left and lands at 2; x = 60 passes three, counting the equal one,
// and lands at 3; x = 97 passes all four.
void TestLineChart::doubleClickInsertsInXOrder_data()
{
    QTest::addColumn<QPointF>("click");
    QTest::addColumn<int>("index");
    QTest::addColumn<QPointF>("stored");
    QTest::newRow("between 40 and 60") << QPointF(50, 50) << 2 << QPointF(50, 50);
    QTest::newRow("equal x goes after the node") << QPointF(60, 10) << 3 << QPointF(60, 10);
    QTest::newRow("beyond the last is appended") << QPointF(97, 20) << 4 << QPointF(97, 20);
    QTest::newRow("left of all at index 0") << QPointF(3, 70) << 0 << QPointF(3, 70);
}

void TestLineChart::doubleClickInsertsInXOrder()
{
    QFETCH(QPointF, click);
    QFETCH(int, index);
    QFETCH(QPointF, stored);
    Fixture f;
    QVERIFY(f.exposed);
    f.setNodes({{10, 10}, {40, 20}, {60, 30}, {90, 40}});
    QSignalSpy changed(&f.chart, &CLineChart::pointChanged);
    f.doubleClick(click);
    QCOMPARE(changed.count(), 1);
    const Points nodes = pointsOf(f.chart.chartSetting());
    // Four nodes plus the new one: no corner nodes are added once the chart has nodes.
    QCOMPARE(nodes.size(), 5);
    COMPARE_POINTS(Points {nodes.at(index)}, Points {stored});
}

// Each axis is handled on its own: pinning x at 100 leaves y at 55, and pinning y at 0 leaves x at
// 43.
void TestLineChart::dragSnapsAndClamps_data()
{
    QTest::addColumn<QPointF>("target");
    QTest::addColumn<QPointF>("pixelOffset");
    QTest::addColumn<QPointF>("expected");
    // The offset of 1.5 pixels per axis is more than 0.2 units, well above the comparison
    // tolerance, so this row passes only if the node really jumps to the crossing of the ticks at
    // 40 and 60.
    QTest::newRow("2 pixels off a tick crossing snaps onto it")
        << QPointF(40, 60) << QPointF(1.5, -1.5) << QPointF(40, 60);
    QTest::newRow("free position stays") << QPointF(43, 55) << QPointF() << QPointF(43, 55);
    QTest::newRow("beyond the right end is pinned") << QPointF(150, 55) << QPointF() << QPointF(100, 55);
    QTest::newRow("below the bottom is pinned") << QPointF(43, -30) << QPointF() << QPointF(43, 0);
}

void TestLineChart::dragSnapsAndClamps()
{
    QFETCH(QPointF, target);
    QFETCH(QPointF, pixelOffset);
    QFETCH(QPointF, expected);
    Fixture f;
    QVERIFY(f.exposed);
    f.setNodes({{5, 5}, {33, 33}, {95, 95}});
    QSignalSpy selection(&f.chart, &CLineChart::pointSelectionChanged);
    QSignalSpy changed(&f.chart, &CLineChart::pointChanged);
    // The hover has to come before the press, because a drag takes hold of the node that is
    // marked. The offset of one pixel shows that the pointer need not hit the node exactly.
    f.hover(QPointF(33, 33), QPointF(1, 1));
    QCOMPARE(selection.count(), 1);
    QCOMPARE(selection.at(0).at(0).toInt(), 1);
    f.press(QPointF(33, 33));
    f.dragTo(target, pixelOffset);
    f.release(target);
    // The whole gesture of press, move and release reports one change, not one per event.
    QCOMPARE(changed.count(), 1);
    COMPARE_POINTS(Points {pointsOf(f.chart.chartSetting()).at(1)}, Points {expected});
    QCOMPARE(changed.at(0).at(1).toInt(), 1);

    // After the release a move only hovers again.
    f.hover(QPointF(70, 20));
    QCOMPARE(changed.count(), 1);
}

// A double click inserts by x, but a drag doesn't re-sort: node 0 moves from x = 10 past its
// neighbour at 30 to 43 and keeps index 0. The target lies off the tick grid, so snapping doesn't
// alter it.
void TestLineChart::dragKeepsListOrder()
{
    Fixture f;
    QVERIFY(f.exposed);
    f.setNodes({{10, 10}, {30, 30}, {50, 50}});
    f.hover(QPointF(10, 10));
    f.press(QPointF(10, 10));
    f.dragTo(QPointF(43, 17));
    f.release(QPointF(43, 17));
    COMPARE_POINTS(pointsOf(f.chart.chartSetting()), (Points {{43, 17}, {30, 30}, {50, 50}}));
}

void TestLineChart::hoverMarksLowestIndex()
{
    Fixture f;
    QVERIFY(f.exposed);
    // Nodes 1 and 2 lie on the same spot, so only the tie rule decides which one is marked.
    f.setNodes({{20, 20}, {50, 50}, {50, 50}});
    QSignalSpy selection(&f.chart, &CLineChart::pointSelectionChanged);
    f.hover(QPointF(50, 50), QPointF(-1, 1));
    QCOMPARE(f.chart.currentIndex(), 1);
    f.hover(QPointF(50, 50), QPointF(1, 0)); // still on the same node: no new signal
    f.hover(QPointF(70, 70));
    f.hover(QPointF(80, 75));
    // Four moves give two signals: 1 on entering the node and -1 on leaving it. Moving within the
    // node or over empty space adds none.
    QCOMPARE(selection.count(), 2);
    QCOMPARE(selection.at(0).at(0).toInt(), 1);
    QCOMPARE(selection.at(1).at(0).toInt(), -1);
    QCOMPARE(f.chart.currentIndex(), -1);
    // A press without a marked node starts no drag.
    QSignalSpy changed(&f.chart, &CLineChart::pointChanged);
    f.press(QPointF(80, 75));
    f.dragTo(QPointF(20, 20));
    f.release(QPointF(20, 20));
    QCOMPARE(changed.count(), 0);
}

void TestLineChart::contextMenu()
{
    Fixture f;
    QVERIFY(f.exposed);
    f.setNodes({{10, 10}, {40, 40}, {70, 70}});
    QSignalSpy changed(&f.chart, &CLineChart::pointChanged);

    // On a marked node only "Remove"; choosing it removes that node.
    MenuAnswer one;
    // The marked node decides what the menu offers, so the hover must come before the right click.
    f.hover(QPointF(40, 40));
    one.arm(0);
    rightClick(f, QPointF(40, 40));
    QCOMPARE(one.offered, QStringList {Translate::textRemove()});
    QCOMPARE(one.acts, QList<int> {0});
    QCOMPARE(changed.count(), 1);
    COMPARE_POINTS(pointsOf(f.chart.chartSetting()), (Points {{10, 10}, {70, 70}}));
    // Removal also ends the marking, which is why the next right click gets the other menu without
    // a hover in between.
    QCOMPARE(f.chart.currentIndex(), -1);

    // Elsewhere only "Remove all"; dismissing the menu changes nothing.
    MenuAnswer dismissed;
    dismissed.arm(-1);
    rightClick(f, QPointF(50, 20));
    QCOMPARE(dismissed.offered, QStringList {QStringLiteral("Remove all")});
    QCOMPARE(dismissed.acts, QList<int> {1});
    QCOMPARE(changed.count(), 1);

    // A fresh object for each menu, because the recorded lists are only appended to.
    MenuAnswer all;
    all.arm(1);
    rightClick(f, QPointF(50, 20));
    QCOMPARE(changed.count(), 2);
    QVERIFY(f.chart.chartSetting().points.empty());
}

void TestLineChart::deleteKeyAsks()
{
    Fixture f;
    QVERIFY(f.exposed);
    QList<BoxRequest> asked;
    int answer = CMessageBox::No;
    // Replaces the real message box, which would wait for a user. The lambda captures by
    // reference, so assigning answer later changes the next reply without setting the hook again.
    DialogAnswerHook::setForTests([&](const BoxRequest& r) {
        asked << r;
        return answer;
    });
    QSignalSpy changed(&f.chart, &CLineChart::pointChanged);

    // No nodes: no question.
    QTest::keyClick(f.chart.view(), Qt::Key_Delete);
    QCOMPARE(asked.size(), 0);

    f.setNodes({{10, 10}, {40, 40}});
    QTest::keyClick(f.chart.view(), Qt::Key_Delete);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).text, QStringLiteral("Sure to delete all nodes?"));
    QCOMPARE(asked.at(0).title, CMessageBox::titleTip()); // no chart title
    QCOMPARE(asked.at(0).buttons, int(CMessageBox::Yes | CMessageBox::No));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(f.chart.chartSetting().points.size(), size_t(2));

    // Built from the current setting so that both nodes are still there for the second question.
    ChartSetting titled = f.chart.chartSetting();
    titled.title = QStringLiteral("Curve");
    f.chart.setChartSetting(titled);
    answer = CMessageBox::Yes;
    QTest::keyClick(f.chart.view(), Qt::Key_Delete);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(1).title, QStringLiteral("Curve"));
    QCOMPARE(changed.count(), 1);
    QVERIFY(f.chart.chartSetting().points.empty());
    QCOMPARE(changed.at(0).at(1).toInt(), -1);

    // Other keys do nothing.
    f.setNodes({{10, 10}});
    QTest::keyClick(f.chart.view(), Qt::Key_Backspace);
    QCOMPARE(asked.size(), 2);
    // The hook outlives this test and refers to its local variables, so it is cleared before they
    // go out of scope.
    DialogAnswerHook::setForTests({});
}

void TestLineChart::editingOff()
{
    Fixture f;
    QVERIFY(f.exposed);
    f.setNodes({{10, 10}, {40, 40}});
    f.chart.setPointEditable(false);
    QVERIFY(!f.chart.isEditable());
    QSignalSpy changed(&f.chart, &CLineChart::pointChanged);
    QSignalSpy selection(&f.chart, &CLineChart::pointSelectionChanged);
    // Armed before any event is sent. As no menu opens, the timer fires only during the wait
    // below, which must therefore come before this object is destroyed.
    MenuAnswer menu;
    menu.arm(1);

    f.hover(QPointF(40, 40));
    f.press(QPointF(40, 40));
    f.dragTo(QPointF(60, 60));
    f.release(QPointF(60, 60));
    f.doubleClick(QPointF(25, 25));
    rightClick(f, QPointF(40, 40));
    QTest::keyClick(f.chart.view(), Qt::Key_Delete);
    quorix::test::waitPast(20); // the armed menu answer runs and finds no menu

    QCOMPARE(changed.count(), 0);
    QCOMPARE(selection.count(), 0);
    QVERIFY(menu.offered.isEmpty()); // no menu opened
    COMPARE_POINTS(pointsOf(f.chart.chartSetting()), (Points {{10, 10}, {40, 40}}));
}

void TestLineChart::settingIsAppliedSilently()
{
    // Never shown: applying and reading a setting needs no window or pixel positions.
    CLineChart chart;
    QSignalSpy changed(&chart, &CLineChart::pointChanged);
    ChartSetting s;
    s.title = QStringLiteral("Power map");
    s.xAxis = {QStringLiteral("Gray"), 2, 0.0f, 255.0f, false};
    s.yAxis = {QStringLiteral("Power"), 2, 0.0f, 100.0f, true};
    // These values have an exact float form, so the round trip can be compared with == at the end.
    s.points = {{0.0f, 0.0f}, {128.0f, 40.5f}, {255.0f, 100.0f}};
    chart.setChartSetting(s);
    chart.setPointLabelsFormat(QString());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(chart.chart()->title(), QStringLiteral("Power map"));
    auto* x = qobject_cast<QValueAxis*>(chart.chart()->axes(Qt::Horizontal).value(0));
    auto* y = qobject_cast<QValueAxis*>(chart.chart()->axes(Qt::Vertical).value(0));
    QCOMPARE(x->titleText(), QStringLiteral("Gray"));
    QCOMPARE(x->max(), 255.0);
    QCOMPARE(x->tickCount(), 2);
    QVERIFY(y->isReverse());
    const ChartSetting back = chart.chartSetting();
    QCOMPARE(back.title, s.title);
    QCOMPARE(back.yAxis.axisTitle, QStringLiteral("Power"));
    QVERIFY(back.points == s.points);
}

void TestLineChart::currentIndexAndMarker()
{
    CLineChart chart;
    // The nodes must be set first, as an index is accepted only if such a node exists.
    chart.setChartSetting([] {
        ChartSetting s;
        s.points = {{10.0f, 10.0f}, {20.0f, 30.0f}, {60.0f, 20.0f}};
        return s;
    }());
    // Looks only at the first scatter series and gives null if it is hidden, so a null result
    // means that no marker can be seen, not that the series is missing.
    auto markerShown = [&]() -> QScatterSeries* {
        for (QAbstractSeries* s : chart.chart()->series())
            if (auto* m = qobject_cast<QScatterSeries*>(s))
                return m->isVisible() ? m : nullptr;
        return nullptr;
    };
    QVERIFY(!markerShown());
    chart.setCurrentIndex(5); // out of range: nothing
    QCOMPARE(chart.currentIndex(), -1);
    chart.setCurrentIndex(1);
    QCOMPARE(chart.currentIndex(), 1);
    QScatterSeries* marker = markerShown();
    QVERIFY(marker);
    QCOMPARE(marker->points().value(0), QPointF(20, 30));
    // Moves the marker alone; node 1 stays at (20, 30), as the check on the setting shows.
    chart.moveMarker(QPointF(25, 35));
    QCOMPARE(marker->points().value(0), QPointF(25, 35));
    COMPARE_POINTS(pointsOf(chart.chartSetting()), (Points {{10, 10}, {20, 30}, {60, 20}})); // nodes untouched

    // A new setting with too few nodes ends the marking.
    ChartSetting fewer = chart.chartSetting();
    // Index 1 was marked, and with a single node left it no longer exists, so the chart has to
    // drop the index and hide the marker.
    fewer.points = {{5.0f, 5.0f}};
    chart.setChartSetting(fewer);
    QCOMPARE(chart.currentIndex(), -1);
    QVERIFY(!markerShown());
    QVERIFY(chart.lineColor().isValid());
}

QUORIX_TEST_MAIN(TestLineChart)
#include "tst_linechart.moc"
