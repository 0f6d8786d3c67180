// Rulers, grid and snapping on a document view, and the rotary preview: ruler marks chosen from the
// step table for the zoom, one-decimal labels, the fixed grid and its sub-grid, snapping of points
// (also of the points a tool sees from mouse events), the grid on the page, the ruler bars'
// painting, and the preview's texts and arcs.
#include "CanvasTestKit.h"
#include "Near.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/scene/AxisBar.h"
#include "canvas/scene/AxisGridPainter.h"
#include "canvas/scene/AxisPerview.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/scene/GeneralAxisRuler.h"
#include "canvas/tools/DrawTool.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "shell/CApp.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using quorix::test::near;

// A view at a fixed zoom centred on the origin, its rulers laid out.
struct RulerView {
    DocView view;
    QGraphicsScene scene;

    explicit RulerView(double pixelsPerMm, QSize size = QSize(600, 400))
    {
        view.resize(size);
        view.setScene(&scene);
        view.show(); // the viewport takes the view's size
        view.setTransform(QTransform::fromScale(pixelsPerMm, -pixelsPerMm));
        view.centerOn(0, 0);
        ruler()->layout();
    }
    ~RulerView() { view.setScene(nullptr); }
    GeneralAxisRuler* ruler() const { return view.ruler(); }
};

std::vector<double> labelValues(const AxisTickList& ticks)
{
    std::vector<double> v;
    for (const AxisTick& t : ticks.marks)
        v.push_back(t.value);
    return v;
}

bool contains(const std::vector<double>& v, double x)
{
    return std::any_of(v.begin(), v.end(), [x](double y) { return near(x, y, 1e-9); });
}

// Records the press points a tool sees.
class PointTool : public DrawTool {
public:
    // Registered next to the real tools as kit::kTestTool.
    PointTool()
        : DrawTool(kit::kTestTool)
    {
    }
    bool mousePressEvent(QGraphicsSceneMouseEvent*, Scene*) override
    {
        pressed << pressPoint();
        return true;
    }
    QList<QPointF> pressed;
};

// A paint device that keeps the texts drawn on it and where their baselines start.
class TextEngine : public QPaintEngine {
public:
    TextEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
    void drawPath(const QPainterPath&) override { }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        texts << item.text();
        origins << m_transform.map(p);
    }
    Type type() const override { return QPaintEngine::User; }

    QStringList texts;
    QList<QPointF> origins;

private:
    QTransform m_transform;
};

class TextDevice : public QPaintDevice {
public:
    explicit TextDevice(QSize size)
        : m_size(size)
    {
    }
    QPaintEngine* paintEngine() const override { return &m_engine; }
    TextEngine& engine() const { return m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(m);
        }
    }

private:
    QSize m_size;
    mutable TextEngine m_engine;
};

QImage renderPreview(AxisPerview& preview)
{
    QImage image(preview.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    preview.render(&p);
    return image;
}

// The colour on the preview's arc at an angle (degrees, counter-clockwise from 3 o'clock).
QColor arcColour(const QImage& image, double degrees)
{
    const QPointF c(image.width() / 2, image.height() / 2);
    const double r = (image.height() - 60) / 2 + 10;
    const double a = degrees * M_PI / 180;
    return image.pixelColor(QPointF(c.x() + r * std::cos(a), c.y() - r * std::sin(a)).toPoint());
}

bool isRed(const QColor& c)
{
    return c.red() > 220 && c.green() < 40 && c.blue() < 40;
}

bool isPurple(const QColor& c)
{
    return std::abs(c.red() - 137) < 25 && std::abs(c.green() - 135) < 25 && std::abs(c.blue() - 253) < 25;
}

} // namespace

class TestRulers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void stepTable();
    void marksForTheZoom_data();
    void marksForTheZoom();
    void verticalMarksCountUp();
    void noMarks();
    void fixedGrid();
    void gridFollowsMarks();
    void snapping_data();
    void snapping();
    void snapLists();
    void degenerateSpacingReturns();
    void toolsSeeSnappedPoints();
    void hiddenRulers();
    void gridOnThePage();
    void colours();
    void barPainting();
    void verticalLabelsInsideTheBar();
    void barDrawsOnlyWhatAStripShows_data();
    void barDrawsOnlyWhatAStripShows();

    void previewTexts();
    void previewArcs();

private:
    PointTool* m_tool = nullptr;
};

void TestRulers::initTestCase()
{
    m_tool = new PointTool; // owned by the registry
    DrawToolInteractive::instance()->setTool(kit::kTestTool);
}

void TestRulers::init()
{
    setSnapGridEnabled(false);
    m_tool->pressed.clear();
}

void TestRulers::stepTable()
{
    RulerView v(4);
    std::vector<double> steps;
    std::vector<int> subdivisions;
    v.ruler()->stepTable(&steps, &subdivisions);
    QCOMPARE(steps, (std::vector<double> {0.1, 0.2, 0.5, 1, 2, 5, 10, 25, 50, 100, 250, 500, 1000, 2500, 5000, 10000,
                                          25000, 50000, 100000}));
    QCOMPARE(subdivisions, (std::vector<int> {1, 2, 5}));
}

void TestRulers::marksForTheZoom_data()
{
    QTest::addColumn<double>("ppm"); // pixels per millimetre
    QTest::addColumn<double>("labelStep");
    QTest::addColumn<double>("minorStep");
    // The labelled step is the first whose pixels exceed 2 x digits x font height + 2; these rows
    // hold for any font height from 10 to 15 pixels.
    QTest::newRow("5 px/mm, 3 digits") << 5.0 << 25.0 << 5.0;
    QTest::newRow("20 px/mm, 2 digits") << 20.0 << 5.0 << 1.0;
    QTest::newRow("0.5 px/mm, 4 digits") << 0.5 << 250.0 << 50.0;
}

void TestRulers::marksForTheZoom()
{
    QFETCH(double, ppm);
    QFETCH(double, labelStep);
    QFETCH(double, minorStep);
    RulerView v(ppm);
    const int h = QFontMetrics(v.ruler()->horizontalBar()->font()).height();
    QVERIFY2(h >= 10 && h <= 15, qPrintable(QString::number(h)));
    QCOMPARE(v.ruler()->horizontalBar()->font().pixelSize(), 10);

    const AxisTickList& marks = v.ruler()->horizontalMarks();
    const std::vector<double> labels = labelValues(marks);
    QVERIFY(labels.size() >= 2);
    for (size_t i = 1; i < labels.size(); ++i)
        QVERIFY(near(labels[i] - labels[i - 1], labelStep, 1e-6));
    for (const AxisTick& t : marks.marks)
        QCOMPARE(t.label, QString::asprintf("%0.1f", t.value));
    // Minor marks fill the labelled intervals at the minor step.
    std::vector<double> all = labels;
    all.insert(all.end(), marks.minor.begin(), marks.minor.end());
    std::sort(all.begin(), all.end());
    for (size_t i = 1; i < all.size(); ++i)
        QVERIFY(near(all[i] - all[i - 1], minorStep, 1e-6));
    // One step beyond each end of the visible range.
    const double s = v.ruler()->visibleXStart();
    const double e = v.ruler()->visibleXEnd();
    QVERIFY(all.front() <= s && all.front() > s - minorStep - 1e-9);
    QVERIFY(all.back() >= e && all.back() < e + minorStep + 1e-9);
}

void TestRulers::verticalMarksCountUp()
{
    RulerView v(5);
    const AxisTickList& marks = v.ruler()->verticalMarks();
    const std::vector<double> labels = labelValues(marks);
    QVERIFY(contains(labels, 0.0) && contains(labels, 25.0) && contains(labels, -25.0));
    // y up: the bottom of the view is the start of the vertical range.
    QVERIFY(v.ruler()->visibleYStart() < v.ruler()->visibleYEnd());
    AxisBar* bar = v.ruler()->verticalBar();
    QVERIFY(bar->valueToPixel(25) < bar->valueToPixel(0));
    QCOMPARE(bar->valueToPixel(bar->rangeStart()), bar->height());
    // The labels carry one decimal, also for negative values.
    QStringList texts;
    for (const AxisTick& t : v.ruler()->horizontalMarks().marks)
        texts << t.label;
    QVERIFY(texts.contains(QStringLiteral("0.0")));
    QVERIFY(texts.contains(QStringLiteral("25.0")));
    QVERIFY(texts.contains(QStringLiteral("-50.0")));
}

void TestRulers::noMarks()
{
    // A range shorter than 2e-6.
    RulerView v(4);
    AxisBar* bar = v.ruler()->horizontalBar();
    bar->setRange(10, 10 + 1e-6);
    AxisTickList out;
    out.marks.push_back(AxisTick {1, QStringLiteral("x")});
    bar->computeTicks(out);
    QVERIFY(out.marks.empty() && out.minor.empty());

    // Even the largest step crowds the labels: no marks, and without the fixed grid no grid and
    // nothing to snap to.
    RulerView far(1e-5);
    QVERIFY(far.ruler()->horizontalMarks().marks.empty());
    far.ruler()->setFixedGrid(false);
    far.ruler()->layout();
    QVERIFY(far.ruler()->gridXLines().marks.empty());
    QPointF out2(-1, -1);
    QVERIFY(!far.view.snapPoint(QPointF(3, 3), &out2));
    QCOMPARE(out2, QPointF(-1, -1));
}

void TestRulers::fixedGrid()
{
    RulerView v(4);
    QVERIFY(v.ruler()->fixedGrid());
    QCOMPARE(v.ruler()->gridSpacing(), 10);
    const AxisTickList& x = v.ruler()->gridXLines();
    const std::vector<double> lines = labelValues(x);
    QVERIFY(!lines.empty());
    for (size_t i = 0; i < lines.size(); ++i) {
        QVERIFY(near(std::fmod(lines[i], 10.0), 0, 1e-9));
        QVERIFY(x.marks[i].label.isEmpty());
        QVERIFY(near(x.minor[i], lines[i] + 5, 1e-9));
    }
    // x lines reach one spacing beyond the right edge; y lines stop at the top edge.
    QVERIFY(lines.front() <= v.ruler()->visibleXStart() && lines.back() >= v.ruler()->visibleXEnd());
    QVERIFY(lines.back() < v.ruler()->visibleXEnd() + 10);
    const std::vector<double> ys = labelValues(v.ruler()->gridYLines());
    QVERIFY(ys.back() <= v.ruler()->visibleYEnd());
    QVERIFY(ys.front() <= v.ruler()->visibleYStart());

    // Spacing 5: the sub-grid lies 2 after each line (whole units).
    v.view.setGridSpacing(5);
    v.ruler()->layout();
    const AxisTickList& five = v.ruler()->gridXLines();
    QVERIFY(contains(five.minor, 2) && contains(five.minor, 7) && contains(five.minor, 12) && contains(five.minor, -3));
    QVERIFY(!contains(five.minor, 2.5));
}

void TestRulers::gridFollowsMarks()
{
    RulerView v(5);
    v.view.setFixedGrid(false);
    QCOMPARE(labelValues(v.ruler()->gridXLines()), labelValues(v.ruler()->horizontalMarks()));
    QCOMPARE(v.ruler()->gridXLines().minor, v.ruler()->horizontalMarks().minor);
    QCOMPARE(v.ruler()->gridXLines().marks.front().label, v.ruler()->horizontalMarks().marks.front().label);
}

void TestRulers::snapping_data()
{
    QTest::addColumn<int>("spacing");
    QTest::addColumn<bool>("grid");
    QTest::addColumn<bool>("subGrid");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPointF>("snapped");

    QTest::newRow("nearest half spacing") << 10 << true << true << QPointF(13.4, 26.0) << QPointF(15, 25);
    QTest::newRow("ties go up") << 10 << true << true << QPointF(12.5, 7.5) << QPointF(15, 10);
    QTest::newRow("negative") << 10 << true << true << QPointF(-13.4, -26.0) << QPointF(-15, -25);
    QTest::newRow("grid only") << 10 << true << false << QPointF(13.4, 26.0) << QPointF(10, 30);
    QTest::newRow("sub-grid only") << 10 << false << true << QPointF(13.4, 26.0) << QPointF(15, 25);
    QTest::newRow("spacing 5, sub-grid at 2") << 5 << true << true << QPointF(2.4, 8.9) << QPointF(2, 10);
}

void TestRulers::snapping()
{
    QFETCH(int, spacing);
    QFETCH(bool, grid);
    QFETCH(bool, subGrid);
    QFETCH(QPointF, point);
    QFETCH(QPointF, snapped);
    RulerView v(4);
    v.view.setGridSpacing(spacing);
    v.view.setRulerOption(1, grid);
    v.view.setRulerOption(2, subGrid);
    v.ruler()->layout(); // the flags take effect at the next layout
    QPointF out;
    QVERIFY(v.view.snapPoint(point, &out));
    QVERIFY2(near(out.x(), snapped.x(), 1e-6) && near(out.y(), snapped.y(), 1e-6),
             qPrintable(QStringLiteral("%1, %2").arg(out.x()).arg(out.y())));
}

void TestRulers::snapLists()
{
    RulerView v(4);
    AxisGridPainter* painter = v.ruler()->gridPainter();
    QList<double> xs = painter->xSnapList();
    QVERIFY(std::is_sorted(xs.begin(), xs.end()));
    // Points beyond the visible lines take the outermost line.
    QPointF out;
    QVERIFY(v.view.snapPoint(QPointF(1e6, -1e6), &out));
    QCOMPARE(out, QPointF(painter->xSnapList().last(), painter->ySnapList().first()));
    // Nothing shown, nothing to snap to.
    v.view.setRulerOption(1, false);
    v.view.setRulerOption(2, false);
    v.ruler()->layout();
    out = QPointF(-7, -7);
    QVERIFY(!v.view.snapPoint(QPointF(3, 3), &out));
    QCOMPARE(out, QPointF(-7, -7));
}

void TestRulers::degenerateSpacingReturns()
{
    // A spacing from a hand-edited settings file: the layout returns, without grid lines.
    for (int spacing : {0, -5}) {
        RulerView v(4);
        v.view.setGridSpacing(spacing);
        v.ruler()->layout(); // a layout stepping by the spacing would never end
        QVERIFY(v.ruler()->gridXLines().marks.empty());
        QPointF out;
        QVERIFY(!v.view.snapPoint(QPointF(1, 1), &out));
        v.view.grab(); // painting returns too
    }
}

void TestRulers::toolsSeeSnappedPoints()
{
    auto doc = std::make_shared<ZurDoc>();
    DocView view;
    view.resize(600, 400);
    DocScene scene(doc, &view);
    view.setScene(&scene);
    view.show();
    view.setTransform(QTransform::fromScale(4, -4));
    view.centerOn(0, 0);
    view.refresh();
    const QPoint pos = view.mapFromScene(QPointF(13.4, 26.0));
    const auto click = [&] {
        QMouseEvent press(QEvent::MouseButtonPress, pos, view.viewport()->mapToGlobal(pos), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, pos, view.viewport()->mapToGlobal(pos), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &release);
    };
    click();
    setSnapGridEnabled(true);
    click();
    QCOMPARE(m_tool->pressed.size(), 2);
    const QPointF raw = view.mapToScene(pos);
    QVERIFY(near(m_tool->pressed[0].x(), raw.x(), 1e-6) && near(m_tool->pressed[0].y(), raw.y(), 1e-6));
    QCOMPARE(m_tool->pressed[1], QPointF(15, 25));
    view.setScene(nullptr);
}

void TestRulers::hiddenRulers()
{
    RulerView v(4);
    const int t = v.ruler()->thickness();
    QVERIFY(t > 0);
    QCOMPARE(v.ruler()->gridPainter()->rect(), QRect(t, t, 600 - t, 400 - t));
    QVERIFY(near(v.ruler()->visibleXStart(), v.view.mapToScene(QPoint(t, t)).x(), 1e-6));
    QCOMPARE(v.ruler()->horizontalBar()->size(), QSize(600 - t, t));
    QCOMPARE(v.ruler()->verticalBar()->size(), QSize(t, 400 - t));
    QCOMPARE(v.ruler()->horizontalBar()->pos(), QPoint(t, 0));

    v.view.setRulerOption(0, false);
    QCOMPARE(v.ruler()->thickness(), 0);
    QVERIFY(v.ruler()->horizontalBar()->isHidden() && v.ruler()->cornerBox()->isHidden());
    v.ruler()->layout();
    QCOMPARE(v.ruler()->gridPainter()->rect(), QRect(0, 0, 600, 400));
    QVERIFY(near(v.ruler()->visibleXStart(), v.view.mapToScene(QPoint(0, 0)).x(), 1e-6));
}

void TestRulers::gridOnThePage()
{
    RulerView v(4);
    v.view.setWorkArea(QRectF(-50, -50, 100, 100));
    v.view.setTransform(QTransform::fromScale(4, -4));
    v.view.centerOn(0, 0);
    v.ruler()->layout();
    GeneralAxisRuler* ruler = v.ruler();
    ruler->setColor(2, QColor(0, 200, 0));
    ruler->setColor(3, QColor(200, 0, 200));

    const auto render = [&](int flags) {
        QImage image(v.view.viewport()->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setTransform(v.view.viewportTransform());
        ruler->drawGrid(&p, v.view.workArea(), flags);
        return image;
    };
    const auto at
        = [&](const QImage& image, double x, double y) { return image.pixelColor(v.view.mapFromScene(QPointF(x, y))); };

    // Flag 1: only on the page; flag 2: the axes dashed in black.
    QImage image = render(3);
    QCOMPARE(at(image, 10, 7), QColor(0, 200, 0));
    QCOMPARE(at(image, 70, 7), QColor(Qt::white)); // right of the page
    QCOMPARE(at(image, 7, 10), QColor(0, 200, 0));
    int black = 0, white = 0;
    for (double y = -40; y <= 40; y += 0.25) {
        const QColor c = at(image, 0, y);
        black += c == QColor(Qt::black);
        white += c == QColor(Qt::white);
    }
    QVERIFY(black > 20 && white > 20); // dashed
    QCOMPARE(at(image, 5, 7), QColor(Qt::white)); // no sub-grid without flag 4

    // Without flag 1 the grid covers the whole drawing area; with flag 4 the sub-grid is drawn.
    image = render(4);
    QCOMPARE(at(image, 70, 7), QColor(0, 200, 0));
    QCOMPARE(at(image, 0, 7), QColor(0, 200, 0)); // the axis in the grid's pen without flag 2
    int sub = 0;
    for (double y = -40; y <= 40; y += 0.25)
        sub += at(image, 5, y) == QColor(200, 0, 200);
    QVERIFY(sub > 20);

    // Hidden grid lines draw nothing.
    ruler->setOption(1, 0);
    ruler->setOption(2, 0);
    image = render(7);
    QCOMPARE(at(image, 10, 7), QColor(Qt::white));
    QCOMPARE(at(image, 0, 7), QColor(Qt::white));
}

void TestRulers::colours()
{
    RulerView v(4);
    GeneralAxisRuler* r = v.ruler();
    r->setColor(2, QColor(10, 20, 30));
    QCOMPARE(r->gridPainter()->gridColor(), QColor(10, 20, 30));
    QColor sub(10, 20, 30);
    sub.setAlphaF(0.4);
    QCOMPARE(r->gridPainter()->subGridColor(), sub);
    r->setColor(4, Qt::red);
    r->setColor(5, Qt::green);
    r->setColor(6, Qt::blue);
    r->setColor(7, Qt::yellow);
    r->setColor(8, Qt::cyan);
    r->setColor(9, Qt::magenta); // no such kind
    for (AxisBar* bar : {r->horizontalBar(), r->verticalBar()}) {
        QCOMPARE(bar->backgroundColor(), QColor(Qt::red));
        QCOMPARE(bar->lineColor(), QColor(Qt::green));
        QCOMPARE(bar->textColor(), QColor(Qt::blue));
        QCOMPARE(bar->shadeColor(), QColor(Qt::yellow));
        QCOMPARE(bar->cursorColor(), QColor(Qt::cyan));
    }
    // A fresh bar has the built-in colours.
    RulerView fresh(4);
    Q_UNUSED(fresh);
    AxisBar plain(fresh.ruler(), AxisBar::Horizontal, nullptr);
    QCOMPARE(plain.backgroundColor(), QColor(254, 254, 255));
    QCOMPARE(plain.cursorColor(), QColor(1, 126, 255));
}

void TestRulers::barPainting()
{
    RulerView v(5);
    GeneralAxisRuler* r = v.ruler();
    r->setColor(4, Qt::white);
    r->setColor(6, Qt::black);
    r->setColor(7, QColor(255, 200, 0));
    r->setColor(8, QColor(1, 126, 255));
    AxisBar* bar = r->horizontalBar();
    r->setSelectionRange(QRectF(-20, -5, 30, 10));
    QCOMPARE(r->verticalBar()->selectionRange(), QRectF(-20, -5, 30, 10));
    const QPoint cursor = v.view.mapFromScene(QPointF(12, 0));
    r->updateBars(cursor);
    QCOMPARE(bar->cursorPos(), cursor);
    const QImage image = bar->grab().toImage();
    const int h = image.height();
    // The shaded selection, the cursor marker and a labelled mark across the whole bar.
    QCOMPARE(image.pixelColor((bar->valueToPixel(-20) + bar->valueToPixel(10)) / 2 + 3, h / 2 + 2),
             QColor(255, 200, 0));
    QCOMPARE(bar->cursorPixel(cursor), bar->valueToPixel(v.view.mapToScene(cursor).x()));
    QCOMPARE(image.pixelColor(bar->cursorPixel(cursor), 1), QColor(1, 126, 255));
    QCOMPARE(image.pixelColor(bar->valueToPixel(50), 1), QColor(Qt::black));
    QCOMPARE(image.pixelColor(bar->valueToPixel(50), h - 2), QColor(Qt::black));
    // A minor mark is 40 % of the thickness long, at the inner edge.
    const int minorX = bar->valueToPixel(55);
    QVERIFY(image.pixelColor(minorX, h - 2) != QColor(Qt::white));
    QCOMPARE(image.pixelColor(minorX, 1), QColor(Qt::white));
}

// A strip of a bar drawn again (where the property panel uncovers it) draws the labels that reach
// the strip, not every label of the bar, and the same pixels as the whole bar drawn.
void TestRulers::barDrawsOnlyWhatAStripShows_data()
{
    QTest::addColumn<bool>("horizontal");
    QTest::newRow("horizontal") << true;
    QTest::newRow("vertical") << false;
}

void TestRulers::barDrawsOnlyWhatAStripShows()
{
    QFETCH(bool, horizontal);
    RulerView v(5);
    GeneralAxisRuler* r = v.ruler();
    AxisBar* bar = horizontal ? r->horizontalBar() : r->verticalBar();
    const AxisTickList& marks = horizontal ? r->horizontalMarks() : r->verticalMarks();
    QVERIFY(marks.marks.size() >= 3);
    // A strip across the bar over the label of a middle mark.
    const QRect label = bar->labelRect(marks.marks[marks.marks.size() / 2]);
    const int at = (horizontal ? label.left() : label.top()) + 2;
    const QRect strip = horizontal ? QRect(at, 0, 12, bar->height()) : QRect(0, at, bar->width(), 12);

    TextDevice device(bar->size());
    bar->render(&device, QPoint(), QRegion(strip));
    QStringList reaching;
    for (const AxisTick& mark : marks.marks) {
        const int p = bar->valueToPixel(mark.value);
        const QRect line = horizontal ? QRect(p, 0, 1, bar->height()) : QRect(0, p, bar->width(), 1);
        if (bar->labelRect(mark).intersects(strip) || line.intersects(strip))
            reaching << mark.label;
    }
    QVERIFY(!reaching.isEmpty());
    for (const QString& text : qAsConst(reaching))
        QVERIFY2(device.engine().texts.contains(text), qPrintable(text));
    QVERIFY2(device.engine().texts.size() < static_cast<int>(marks.marks.size()),
             qPrintable(device.engine().texts.join(QLatin1Char(' '))));

    const QImage whole = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage part = bar->grab(strip).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(part, whole.copy(strip));
}

// The vertical bar's labels read downwards; their whole height stays inside the bar, with a margin
// from its outer edge.
void TestRulers::verticalLabelsInsideTheBar()
{
    RulerView v(5);
    GeneralAxisRuler* r = v.ruler();
    for (int kind : {4, 5, 7, 8})
        r->setColor(kind, Qt::white);
    r->setColor(6, Qt::black); // the labels and the labelled marks
    AxisBar* bar = r->verticalBar();
    const QImage image = bar->grab().toImage();
    const QFontMetrics fm(bar->font());
    int labelled = 0;
    for (const AxisTick& mark : r->verticalMarks().marks) {
        const int p = bar->valueToPixel(mark.value);
        const int end = p + 2 + fm.horizontalAdvance(mark.label);
        if (p < 0 || end >= image.height())
            continue; // runs past an end of the bar
        int ink = 0;
        int left = image.width();
        int right = -1;
        for (int y = p + 3; y < end; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == QColor(Qt::white))
                    continue;
                ++ink;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        QVERIFY2(ink > 0, qPrintable(mark.label));
        // Clear of both edges: not flush against the outer one, not over the inner line.
        QVERIFY2(left >= 4 && right <= image.width() - 2,
                 qPrintable(
                     QStringLiteral("%1 from %2 to %3 of %4").arg(mark.label).arg(left).arg(right).arg(image.width())));
        ++labelled;
    }
    QVERIFY(labelled >= 2);
}

// ---- Rotary preview ------------------------------------------------------------------------------

void TestRulers::previewTexts()
{
    AxisPerview preview;
    QCOMPARE(preview.objectName(), QStringLiteral("AxisPerview"));
    QCOMPARE(preview.size(), QSize(249, 204));
    QCOMPARE(preview.diameter(), 30.0f);
    QCOMPARE(preview.styleSheet(), QStringLiteral("background: transparent;"));
    TextDevice device(preview.size());
    {
        QPainter p(&device);
        preview.render(&p);
    }
    const QStringList texts = device.engine().texts;
    QCOMPARE(texts, (QStringList {QStringLiteral("30.0mm"), QStringLiteral("94.2mm")}));
    // The diameter above the centre line, the circumference below.
    QVERIFY(device.engine().origins[0].y() < preview.height() / 2);
    QVERIFY(device.engine().origins[1].y() > preview.height() / 2);

    preview.setDiameter(50);
    TextDevice again(preview.size());
    {
        QPainter p(&again);
        preview.render(&p);
    }
    QCOMPARE(again.engine().texts, (QStringList {QStringLiteral("50.0mm"), QStringLiteral("157.1mm")}));
}

void TestRulers::previewArcs()
{
    AxisPerview preview;
    int start = -1, span = -1;
    QVERIFY(!preview.arcAngles(&start, &span));
    QImage image = renderPreview(preview);
    QVERIFY(!isPurple(arcColour(image, 180)));

    const float c = float(30 * 3.1415926);
    // A design as wide as the circumference: a full purple ring, no red.
    preview.setSpan(0, c);
    QVERIFY(preview.arcAngles(&start, &span));
    QCOMPARE(start, 90);
    image = renderPreview(preview);
    for (double a : {0.0, 90.0, 108.0, 200.0, 300.0}) {
        QVERIFY2(isPurple(arcColour(image, a)), qPrintable(QString::number(a)));
        QVERIFY(!isRed(arcColour(image, a)));
    }

    // 10 % longer: the overlap of 36 degrees from 12 o'clock on is red.
    preview.setSpan(0, c * 1.1f);
    QVERIFY(preview.arcAngles(&start, &span));
    QCOMPARE(start, 90);
    QCOMPARE(span, 396);
    image = renderPreview(preview);
    QVERIFY(isRed(arcColour(image, 108)));
    QVERIFY(isRed(arcColour(image, 100)));
    QVERIFY(isPurple(arcColour(image, 140)));
    QVERIFY(isPurple(arcColour(image, 270)));

    // A quarter of the circumference starting a quarter turn on: from 9 o'clock to 6 o'clock.
    preview.setSpan(c / 4, c / 4);
    QVERIFY(preview.arcAngles(&start, &span));
    QCOMPARE(start, 180);
    image = renderPreview(preview);
    QVERIFY(isPurple(arcColour(image, 225)));
    QVERIFY(!isPurple(arcColour(image, 300)));
    QVERIFY(!isPurple(arcColour(image, 45)));
}

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestRulers test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_rulers.moc"
