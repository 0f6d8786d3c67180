// Drawn objects on a document view: colours by light source, dots and hidden path kinds, path
// arrows, running object names; the drag preview (a ghost while the mouse moves, one document
// operation at the release) driven by mouse events; the handle drag table; and the rectangle
// object's record.
#include "CanvasTestKit.h"
#include "GroupCounts.h"
#include "Near.h"
#include "Shapes.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/ArrowCollisionItem.h"
#include "canvas/items/CollisionPathItem.h"
#include "canvas/items/ControlPointCollisionItem.h"
#include "canvas/items/DotBatch.h"
#include "canvas/items/DrawSettings.h"
#include "canvas/items/GroupObject.h"
#include "canvas/items/ItemHost.h"
#include "canvas/items/MemberBoundsIndex.h"
#include "canvas/items/PathObject.h"
#include "canvas/items/RectObject.h"
#include "canvas/items/SelectionBoxObjcet.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/scene/ToolType.h"
#include "canvas/tools/DrawTool.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "core/settings/UiParam.h"
#include "shape/Entities.h"
#include "shape/GroupEntity.h"
#include "shell/CApp.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsPathItem>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTest>
#include <QWidget>

#include <malloc.h>

#include <set>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>

namespace {

using quorix::test::centredRect;
using quorix::test::near;
using quorix::test::rangeOf;
using quorix::test::sameBits;
using quorix::test::sameRect;
using quorix::test::sameRectBits;

ShapePtr polylineEntity(std::vector<std::vector<PointF2d>> paths, uint8_t kind = kPathLine)
{
    auto p = std::make_shared<PolylineEntity>("p");
    PathsConcept group;
    for (auto& points : paths) {
        PathConcept<PointF2d> path;
        path.points = std::move(points);
        path.kind = kind;
        group.paths.push_back(std::move(path));
    }
    p->changePaths(group);
    return p;
}

void setLight(const ShapePtr& e, int light)
{
    Variant data = e->getUserData();
    data.set("LightId", light);
    e->changeUserData(data);
}

// Drags as the pick tool does what a press is on: a handle of the selection box or of a selected
// object, else the body of the object under it (selected first, with its box when it has one).
class DragTool : public kit::PreviewDragTool {
    void choose(Scene* scene) override
    {
        const QPointF p = pressPoint();
        if (const auto box = scene->selectionBox()) {
            const int h = box->handleAt(p);
            if (h >= 0) {
                target = box;
                id = h;
            }
        }
        if (!target) {
            for (const auto& o : scene->selectedObjects(false)) {
                const int h = o->handleAt(p);
                if (h >= 0) {
                    target = o;
                    id = h;
                    break;
                }
            }
        }
        if (!target) {
            const QSharedPointer<InteractiveObject> hit = scene->objectAt(p);
            if (!hit) {
                scene->setSelection(ObjectList(), true);
                return;
            }
            if (!hit->sdk_shape()->isSelected())
                scene->selectObject(hit, true);
            const auto box = scene->selectionBox();
            target = box ? QSharedPointer<InteractiveObject>(box) : hit;
            id = InteractiveObject::kBodyId;
        }
    }
};

// Counts the pixels of a grabbed view that are clearly of one primary colour.
struct ColourCount {
    int red = 0;
    int blue = 0;
};

ColourCount countColours(const QImage& image)
{
    ColourCount c;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (p.red() > 200 && p.green() < 80 && p.blue() < 80)
                ++c.red;
            else if (p.blue() > 200 && p.red() < 80 && p.green() < 80)
                ++c.blue;
        }
    }
    return c;
}

template <typename T> int countItems(const DrawObject& object)
{
    int n = 0;
    for (CollisionItem* item : object.pathArrows())
        if (dynamic_cast<T*>(item))
            ++n;
    return n;
}

// Records the transforms a handle drag asks for instead of applying them.
class RecordingObject : public PathObject {
public:
    struct Call {
        QString what;
        QPointF centre;
        double a = 0;
        double b = 0;
    };
    void scale(const QPointF& c, float sx, float sy) override { calls.push_back({"scale", c, sx, sy}); }
    void rotate(const QPointF& c, float degrees) override { calls.push_back({"rotate", c, degrees, 0}); }
    void translate(const QPointF& from, const QPointF& to) override
    {
        calls.push_back({"translate", from, to.x(), to.y()});
    }
    void shear(const QPointF& c, float ax, float ay) override { calls.push_back({"shear", c, ax, ay}); }
    std::vector<Call> calls;
};

} // namespace

class TestDrawnObjects : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void paintsInLightColour_data();
    void paintsInLightColour();
    void dotsAndHiddenKinds();
    void fillLayerIsOnePainterPath();
    void itemCacheFollowsTheDrawing_data();
    void itemCacheFollowsTheDrawing();
    void smallObjectsDrawAsTheirFrame();
    void dotTakesTheLightOfItsFirstDrawnPath_data();
    void dotTakesTheLightOfItsFirstDrawnPath();
    void largeSceneRepaintsOnce();
    void batchedDrawingLooksTheSame_data();
    void batchedDrawingLooksTheSame();
    void dotsWrittenStraightAreQtsPixels_data();
    void dotsWrittenStraightAreQtsPixels();
    void dotOrPathsFollowEachPaintersView_data();
    void dotOrPathsFollowEachPaintersView();
    void objectHoldsItsDrawingOnce();
    void pathsMadeAtFirstReadEqualMadeOnes_data();
    void pathsMadeAtFirstReadEqualMadeOnes();
    void everyReaderTakesThePendingMove_data();
    void everyReaderTakesThePendingMove();
    void largeCanvasLooksAsWithItsPathsMade_data();
    void largeCanvasLooksAsWithItsPathsMade();
    void groupDrawnMemberByMember_data();
    void groupDrawnMemberByMember();
    void groupKeepsPiecesUnlessPlain_data();
    void groupKeepsPiecesUnlessPlain();
    void groupLookVisitsNearMembers_data();
    void groupLookVisitsNearMembers();
    void gestureRepaintsNoMemberOfAGroup_data();
    void gestureRepaintsNoMemberOfAGroup();
    void groupAnswersAsItsWholeOutline_data();
    void groupAnswersAsItsWholeOutline();
    void memberIndexFindsWhatAScanFinds_data();
    void memberIndexFindsWhatAScanFinds();
    void pathArrows();
    void objectNames();
    void pathObjectKeepsItsKind();

    void dragByMouseIsOneOperation();
    void previewRecordsTheLastStep_data();
    void previewRecordsTheLastStep();
    void ghostFollowsSteps();
    void rightAngleShearIsNotPreviewed();
    void dragHandleTable_data();
    void dragHandleTable();

    void rectangleReadsPercent_data();
    void rectangleReadsPercent();
    void rectangleWritesPercent_data();
    void rectangleWritesPercent();
    void rectangleTarget();
    void rectangleTargetDropsRotation();
    void rectangleIgnoresOtherEntities();
    void rectangleEditIsOneUndoStepKeepingTheObject();

private:
    DragTool* m_tool = nullptr;
};

void TestDrawnObjects::initTestCase()
{
    m_tool = new DragTool; // owned by the registry
    DrawToolInteractive::instance()->setTool(kit::kTestTool);
    setAntialiasOff(true); // exact colours in grabbed pictures
}

void TestDrawnObjects::init()
{
    UiParam::update([](UiParam& p) { p.markType = 0; }); // the plane page, whatever a test left
    setShowPathArrows(false);
    setSnapGridEnabled(false);
}

// ---- Painting ------------------------------------------------------------------------------------

void TestDrawnObjects::paintsInLightColour_data()
{
    QTest::addColumn<int>("light"); // -1: no "LightId"
    QTest::addColumn<bool>("red");
    QTest::newRow("light 0 is blue") << 0 << false;
    QTest::newRow("light 1 is red") << 1 << true;
    QTest::newRow("light 7 is red") << 7 << true;
    QTest::newRow("no light id is red") << -1 << true;
}

void TestDrawnObjects::paintsInLightColour()
{
    QFETCH(int, light);
    QFETCH(bool, red);
    kit::CanvasFixture canvas;
    canvas.scene->setOriginVisible(false); // the origin marker is red
    const ShapePtr e = centredRect(0, 0, 30, 20);
    if (light >= 0)
        setLight(e, light);
    QVERIFY(canvas.add(e));
    const ColourCount c = countColours(canvas.view.grab().toImage());
    // The outline is 2 x (30 + 20) mm at 4 px/mm: several hundred pixels, all of one colour.
    QVERIFY2((red ? c.red : c.blue) > 300, qPrintable(QStringLiteral("red %1 blue %2").arg(c.red).arg(c.blue)));
    QCOMPARE(red ? c.blue : c.red, 0);
}

void TestDrawnObjects::dotsAndHiddenKinds()
{
    // Dots of a point path are filled discs of 0.28 mm.
    {
        kit::CanvasFixture canvas(100.0);
        canvas.scene->setOriginVisible(false);
        const QSharedPointer<InteractiveObject> object = canvas.add(polylineEntity({{{0, 0}, {1, 0}}}, kPathDots));
        QVERIFY(object);
        QCOMPARE(object->pathCache().size(), size_t(1));
        const QRectF dots = object->pathCache().front().painterPath.boundingRect();
        QVERIFY(near(dots.height(), 0.28) && near(dots.width(), 1.28));
        const QImage image = canvas.view.grab().toImage();
        const QColor centre = image.pixelColor(canvas.px(QPointF(1, 0)));
        QVERIFY2(centre.red() > 200 && centre.green() < 80, qPrintable(centre.name()));
        // Between the dots nothing is drawn.
        const QColor between = image.pixelColor(canvas.px(QPointF(0.5, 0)));
        QVERIFY(!(between.red() > 200 && between.green() < 80));
    }
    // Positioning moves and construction geometry are not painted.
    for (uint8_t kind : {uint8_t(kPathMove), uint8_t(kPathConstruction)}) {
        kit::CanvasFixture canvas;
        canvas.scene->setOriginVisible(false);
        QVERIFY(canvas.add(polylineEntity({{{-20, -20}, {20, 20}}}, kind)));
        const ColourCount c = countColours(canvas.view.grab().toImage());
        QCOMPARE(c.red + c.blue, 0);
    }
}

void TestDrawnObjects::fillLayerIsOnePainterPath()
{
    // Two hatch layers of 20 and 30 rows: the outline and each layer are one painter path.
    kit::CanvasFixture canvas;
    canvas.scene->setOriginVisible(false);
    auto e = std::static_pointer_cast<RectangleEntity>(centredRect(0, 0, 30, 20));
    FillParam fill;
    fill.outlineEnable = true;
    for (int i : {0, 1}) {
        fill.layers[i].enable = true;
        fill.layers[i].type = 1;
        fill.layers[i].angle = i * 90.0;
        fill.layers[i].setSpace(1.0);
    }
    e->changeFillParam(fill);
    const QSharedPointer<InteractiveObject> object = canvas.add(e);
    QVERIFY(object);
    const std::vector<ObjectPathEntry>& entries = object->pathCache();
    QCOMPARE(entries.size(), size_t(3));
    // The layers come first, each a path of 20 or 30 rows (two ends each); then the outline.
    QList<int> points;
    for (const ObjectPathEntry& entry : entries) {
        QCOMPARE(entry.pathKind, int(kPathLine));
        points << entry.painterPath.elementCount();
    }
    QCOMPARE(points, (QList<int> {40, 60, 5}));
    // The hatch is painted inside the outline: a row of the interior crosses vertical lines.
    const QImage image = canvas.view.grab().toImage();
    int red = 0;
    for (double x = -14; x <= 14; x += 0.125) {
        const QColor c = image.pixelColor(canvas.px(QPointF(x, 0.5)));
        red += c.red() > 200 && c.green() < 80;
    }
    QVERIFY2(red >= 20, qPrintable(QString::number(red)));
}

namespace {

// A w x h rectangle at (cx, cy) hatched in rows `space` mm apart (no hatch for 0).
ShapePtr hatchedRect(double cx, double cy, double w, double h, double space)
{
    auto e = std::static_pointer_cast<RectangleEntity>(centredRect(cx, cy, w, h));
    if (space > 0) {
        FillParam fill;
        fill.outlineEnable = true;
        fill.layers[0].enable = true;
        fill.layers[0].type = 1;
        fill.layers[0].angle = 0.0;
        fill.layers[0].setSpace(space);
        e->changeFillParam(fill);
    }
    return e;
}

} // namespace

void TestDrawnObjects::itemCacheFollowsTheDrawing_data()
{
    QTest::addColumn<double>("space"); // hatch rows apart (mm), 0 for none
    QTest::addColumn<bool>("cached");
    QTest::newRow("outline only draws directly") << 0.0 << false;
    QTest::newRow("a 0.1 mm hatch draws directly") << 0.1 << false;
    QTest::newRow("a 0.01 mm hatch keeps a pixmap") << 0.01 << true;
}

void TestDrawnObjects::itemCacheFollowsTheDrawing()
{
    // A light drawing costs less to redraw than a pixmap per object (with thousands of objects
    // Qt's pixmap budget overflows and every repaint renders every pixmap again); a heavy one
    // keeps its pixmap.
    QFETCH(double, space);
    QFETCH(bool, cached);
    kit::CanvasFixture canvas;
    const ShapePtr e = hatchedRect(0, 0, 30, 20, space);
    const QSharedPointer<InteractiveObject> object = canvas.add(e);
    QVERIFY(object);
    int elements = 0;
    for (const ObjectPathEntry& entry : object->pathCache())
        elements += entry.painterPath.elementCount();
    QCOMPARE(elements > InteractiveObject::kCachedDrawingElements, cached);
    QCOMPARE(object->cacheMode(), cached ? QGraphicsItem::DeviceCoordinateCache : QGraphicsItem::NoCache);
    // The choice follows the drawing when the fill changes.
    canvas.doc->fillShape(ShapeList {e}, FillParam(), false);
    QCOMPARE(object->cacheMode(), QGraphicsItem::NoCache);
}

void TestDrawnObjects::smallObjectsDrawAsTheirFrame()
{
    // At 1 px/mm a 2 x 2 mm hatched square is a few pixels: it still shows, filled in its
    // light's colour, where it is and nowhere else.
    {
        kit::CanvasFixture canvas(1.0);
        canvas.scene->setOriginVisible(false);
        QVERIFY(canvas.add(hatchedRect(100, 50, 2, 2, 0.1)));
        const QImage image = canvas.view.grab().toImage();
        const ColourCount c = countColours(image);
        QVERIFY2(c.red >= 4 && c.red <= 16, qPrintable(QString::number(c.red)));
        const QColor centre = image.pixelColor(canvas.px(QPointF(100, 50)));
        QVERIFY2(centre.red() > 200 && centre.green() < 80, qPrintable(centre.name()));
    }
    // Larger on the screen the rows are drawn themselves: between two rows the page shows.
    {
        kit::CanvasFixture canvas(40.0);
        canvas.scene->setOriginVisible(false);
        QVERIFY(canvas.add(hatchedRect(0, 0, 2, 2, 0.25)));
        const QImage image = canvas.view.grab().toImage();
        int red = 0;
        int other = 0;
        for (double y = -0.9; y <= 0.9; y += 0.025) {
            const QColor c = image.pixelColor(canvas.px(QPointF(0.3, y)));
            (c.red() > 200 && c.green() < 80 ? red : other)++;
        }
        QVERIFY2(red >= 4 && other >= red, qPrintable(QStringLiteral("%1 %2").arg(red).arg(other)));
    }
}

// ---- Batched drawing -----------------------------------------------------------------------------

namespace {

// Lowers the object count from which a scene draws its dots in batches, for one scope.
struct BatchedFrom {
    explicit BatchedFrom(size_t objects) { Scene::setBatchedDrawingFrom(objects); }
    ~BatchedFrom() { Scene::setBatchedDrawingFrom(Scene::kBatchedDrawingObjects); }
    BatchedFrom(const BatchedFrom&) = delete;
    BatchedFrom& operator=(const BatchedFrom&) = delete;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// A design of 4 x 3 mm rectangles on a 5 mm grid (a few pixels at 0.6 px/mm): a block of 1,200 of
// one colour (a run long enough to keep its picture), then runs of both colours, every fourth
// with a twin of the other colour overlapping it; and three large rectangles crossing the grid:
// one under every dot, one in the middle of the stack, one on top.
ShapeList dotDesign(const std::function<void(Variant&, int)>& userData = {})
{
    ShapeList shapes;
    const auto add = [&](const ShapePtr& e, int light) {
        Variant data = e->getUserData();
        data.set("LightId", light);
        if (userData)
            userData(data, static_cast<int>(shapes.size()));
        e->changeUserData(data);
        shapes.push_back(e);
    };
    add(centredRect(-10, 0, 70, 44), 0);
    const int columns = 40;
    const int count = columns * 40;
    const int block = 1200;
    for (int i = 0; i < count; ++i) {
        const double x = (i % columns) * 5.0 - 60;
        const double y = (i / columns) * 5.0 - 40;
        const int light = i < block ? 1 : (i / 3) % 2;
        add(centredRect(x, y, 4, 3), light);
        if (i >= block && i % 4 == 0)
            add(centredRect(x + 2.5, y + 1.5, 4, 3), 1 - light);
        if (i == block + 100)
            add(centredRect(5, -5, 50, 30), 0);
    }
    add(centredRect(10, 10, 40, 50), 0);
    return shapes;
}

// `count` rectangles of 4 x 3 mm on a 5 mm grid 200 wide, in runs of 700 of one colour.
ShapeList manyDots(int count)
{
    ShapeList shapes;
    for (int i = 0; i < count; ++i) {
        const ShapePtr e = centredRect((i % 200) * 5.0 - 500, (i / 200) * 5.0 - 250, 4, 3);
        setLight(e, (i / 700) % 2);
        shapes.push_back(e);
    }
    return shapes;
}

// The scene's objects whose position in the list is a multiple of `step`.
ObjectList everyNth(const Scene& scene, size_t step)
{
    ObjectList some;
    const ObjectList all = scene.objects();
    for (size_t i = 0; i < all.size(); i += step)
        some.push_back(all[i]);
    return some;
}

// How many pixels of two pictures of one size differ.
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace

void TestDrawnObjects::dotTakesTheLightOfItsFirstDrawnPath_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("before"); // the colour shown: red, blue or none
    QTest::addColumn<QString>("after");
    QTest::addColumn<size_t>("batchedFrom");
    const size_t never = std::numeric_limits<size_t>::max();
    for (const size_t from : {never, size_t(1)}) {
        const char* way = from == never ? "one by one" : "in a batch";
        QTest::addRow("light changed, %s", way) << 0 << "red"
                                                << "blue" << from;
        QTest::addRow("path turned construction, %s", way) << 1 << "red"
                                                           << "none" << from;
        QTest::addRow("construction turned path, %s", way) << 2 << "none"
                                                           << "red" << from;
    }
}

void TestDrawnObjects::dotTakesTheLightOfItsFirstDrawnPath()
{
    // An object of a few pixels keeps the light it is filled with between repaints: every change
    // of its paths shows at the next one.
    QFETCH(int, change);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(size_t, batchedFrom);
    const BatchedFrom batched(batchedFrom);
    kit::CanvasFixture canvas(0.6);
    canvas.scene->setOriginVisible(false);
    const auto paths = [](uint8_t kind) {
        PathsConcept group;
        PathConcept<PointF2d> path;
        path.points = {{0, 0}, {3, 0}, {3, 2}, {0, 2}, {0, 0}};
        path.kind = kind;
        group.paths.push_back(path);
        return group;
    };
    auto e = std::make_shared<PolylineEntity>("p");
    e->changePaths(paths(change == 2 ? kPathConstruction : kPathLine));
    setLight(e, 1);
    const QSharedPointer<InteractiveObject> object = canvas.add(e);
    QVERIFY(object);
    const auto shown = [&] {
        const QColor c = canvas.view.grab().toImage().pixelColor(canvas.px(QPointF(1.5, 1)));
        if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
            return QStringLiteral("red");
        if (c.blue() > 200 && c.red() < 80 && c.green() < 80)
            return QStringLiteral("blue");
        return QStringLiteral("none");
    };
    QCOMPARE(shown(), before);
    if (change == 0) {
        object->setIntUserData("LightId", 0, true);
        object->rebuild(true);
    } else {
        e->changePaths(paths(change == 1 ? kPathConstruction : kPathLine));
        object->markDirtyAndRebuild(true);
    }
    QCOMPARE(shown(), after);
}

void TestDrawnObjects::largeSceneRepaintsOnce()
{
    // A repaint of a large scene leaves nothing behind that asks for another: no item marked
    // dirty, no change of the scene announced.
    const BatchedFrom batched(50);
    kit::CanvasFixture canvas(0.6);
    canvas.scene->setOriginVisible(false);
    PaintCounter counter;
    canvas.view.viewport()->installEventFilter(&counter);
    int changes = 0;
    QObject::connect(canvas.scene.data(), &QGraphicsScene::changed, &counter,
                     [&](const QList<QRectF>& rects) { changes += !rects.isEmpty(); });
    canvas.doc->addShape(dotDesign());
    QVERIFY(canvas.scene->drawsInBatches());
    QTRY_VERIFY_WITH_TIMEOUT(counter.paints > 0, 30000); // the load's own repaint
    QVERIFY(canvas.scene->batchedLastTime() > 1000);
    const auto settles = [&] {
        changes = 0;
        const int paints = counter.paints;
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(20);
        }
        return counter.paints == paints && changes == 0;
    };
    QVERIFY(settles());
    canvas.view.viewport()->repaint();
    QVERIFY(settles());
    // The count sees the repaints that are asked for.
    const int before = counter.paints;
    canvas.scene->update();
    QTRY_VERIFY_WITH_TIMEOUT(counter.paints > before, 30000);
    QVERIFY(settles());
}

namespace {

enum DotSetup {
    Plain,
    SomeSelected,
    OneSelected,
    Hovered,
    Locked,
    Hidden,
    PathMarks,
    Moved,
    Undone,
    Zoomed,
    Rezoomed,
    Resized,
    CachedOnTop,
    InAWindow,
    Rendered,
    MovedAll,
    ZoomedIn
};

} // namespace

void TestDrawnObjects::batchedDrawingLooksTheSame_data()
{
    QTest::addColumn<int>("setup");
    QTest::addColumn<bool>("batches"); // false: no object is a plain dot
    QTest::newRow("plain") << int(Plain) << true;
    QTest::newRow("some selected") << int(SomeSelected) << true;
    QTest::newRow("one selected") << int(OneSelected) << true;
    QTest::newRow("hovered") << int(Hovered) << true;
    QTest::newRow("locked and selected") << int(Locked) << true;
    QTest::newRow("some hidden") << int(Hidden) << true;
    QTest::newRow("path marks shown") << int(PathMarks) << true;
    QTest::newRow("after a move") << int(Moved) << true;
    QTest::newRow("after undo") << int(Undone) << true;
    QTest::newRow("zoomed in: no dots") << int(Zoomed) << false;
    QTest::newRow("zoomed out a little") << int(Rezoomed) << true;
    QTest::newRow("zoomed in after dots: none now") << int(ZoomedIn) << false;
    QTest::newRow("view resized") << int(Resized) << true;
    // Qt draws a kept pixmap of a heavy drawing without asking the item to paint.
    QTest::newRow("a heavy drawing over dots") << int(CachedOnTop) << false;
    // The viewport painted into a buffer where it does not start at the corner, as in a window;
    // dots up to its far edges.
    QTest::newRow("view placed in a larger picture") << int(InAWindow) << true;
    QTest::newRow("rendered into a picture") << int(Rendered) << true;
    // 20,000 dots, all moved: every run is new, drawn straight into its kept picture.
    QTest::newRow("after a move of everything, 20,000") << int(MovedAll) << true;
}

void TestDrawnObjects::batchedDrawingLooksTheSame()
{
    // Drawn one by one or in batches, a large scene's picture is the same to the pixel.
    QFETCH(int, setup);
    QFETCH(bool, batches);
    const BatchedFrom batched(1);
    setShowPathArrows(setup == PathMarks);
    kit::CanvasFixture canvas(setup == Zoomed ? 4.0 : 0.6);
    canvas.doc->addShape(setup == MovedAll ? manyDots(20000) : dotDesign([&](Variant& data, int i) {
        if (setup == Locked && i % 6 == 1)
            data.set("Lock", true);
        if (setup == Hidden && i % 5 == 2)
            data.set("Visible", false);
    }));
    Scene& scene = *canvas.scene;
    const ObjectList all = scene.objects();
    QVERIFY(all.size() > 1600);
    const auto picture = [&](size_t batchedFrom) {
        Scene::setBatchedDrawingFrom(batchedFrom);
        if (setup == InAWindow) {
            QImage image(canvas.view.size() + QSize(37, 23), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            static_cast<QWidget&>(canvas.view).render(&image, QPoint(37, 23));
            return image;
        }
        if (setup != Rendered)
            return canvas.view.grab().toImage();
        // 0.6 px/mm, y down: what an export of the scene draws.
        QImage image(150, 150, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter, QRectF(image.rect()), QRectF(-85, -60, 250, 250), Qt::IgnoreAspectRatio);
        return image;
    };
    // A picture of the design as it was is kept: the change must not show it again.
    (void)picture(1);
    switch (setup) {
    case SomeSelected:
        scene.setSelection(everyNth(scene, 7), true);
        break;
    case OneSelected:
        scene.setSelection(ObjectList {all[40]}, true);
        break;
    case Hovered:
        canvas.hover(all[40]->sceneRect().center());
        break;
    case Locked:
        scene.setSelection(all, true);
        break;
    case MovedAll: {
        const QRectF before = all[3]->sceneRect();
        scene.setSelection(all, true);
        canvas.scene->moveSelectedBy(1.3f, -0.7f);
        scene.setSelection(ObjectList(), true);
        QVERIFY(sameRect(all[3]->sceneRect(), before.translated(1.3, -0.7)));
        break;
    }
    case Moved:
    case Undone: {
        const QRectF before = all[3]->sceneRect();
        scene.setSelection(everyNth(scene, 3), true);
        canvas.scene->moveSelectedBy(1.5f, -2.0f);
        scene.setSelection(ObjectList(), true);
        QVERIFY(sameRect(all[3]->sceneRect(), before.translated(1.5, -2.0)));
        if (setup == Undone) {
            canvas.scene->undo();
            QVERIFY(sameRect(all[3]->sceneRect(), before));
        }
        break;
    }
    case Rezoomed:
        canvas.view.setTransform(QTransform::fromScale(0.5, -0.5));
        break;
    case ZoomedIn:
        canvas.view.setTransform(QTransform::fromScale(4.0, -4.0));
        break;
    case Resized:
        canvas.view.resize(600, 560);
        break;
    case InAWindow:
        canvas.view.resize(110, 100);
        canvas.view.centerOn(40, 60);
        break;
    case CachedOnTop: {
        const QSharedPointer<InteractiveObject> heavy = canvas.add(hatchedRect(0, 20, 30, 20, 0.01));
        QVERIFY(heavy);
        QCOMPARE(heavy->cacheMode(), QGraphicsItem::DeviceCoordinateCache);
        break;
    }
    case Rendered: // the view's picture is no render's
        (void)canvas.view.grab();
        break;
    default:
        break;
    }
    QCoreApplication::processEvents();
    const QImage each = picture(std::numeric_limits<size_t>::max());
    QCOMPARE(scene.batchedLastTime(), size_t(0));
    const QImage together = picture(1);
    QCOMPARE(scene.batchedLastTime() > 100, batches);
    QCOMPARE(differingPixels(each, together), 0);
    // The dots are there at all: both colours show.
    const ColourCount c = countColours(together);
    QVERIFY2(c.red > 100 && c.blue > 100, qPrintable(QStringLiteral("red %1 blue %2").arg(c.red).arg(c.blue)));
    setShowPathArrows(false);
}

namespace {

enum DotPaint { LightPaint, Translucent, WidePen, Dashed, OtherBrush };

// Rectangles for a picture of `size` seen through `view`, placed and sized in the picture's
// pixels: none to a few pixels wide and high, edges on whole, half and 1/64 pixels or anywhere,
// some reaching over the picture's edges or far outside it, some of negative width or height.
// A widget that paints with a function given it, over white.
class DotWidget : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void(QPainter&)> paint;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing, false);
        if (paint)
            paint(painter);
    }
};

std::vector<QRectF> dotCases(const QTransform& view, QSize size, unsigned seed, int count)
{
    std::mt19937 random(seed);
    const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    const auto chance = [&](double p) { return uniform(0, 1) < p; };
    const auto extent = [&] {
        const double pick = uniform(0, 1);
        if (pick < 0.08)
            return 0.0;
        if (pick < 0.2)
            return uniform(0, 0.1);
        if (pick < 0.4)
            return uniform(0.1, 1.3);
        if (pick < 0.55)
            return std::floor(uniform(2, 10)) / 2; // 1, 1.5, 2, ... 4.5
        return uniform(1.3, 6);
    };
    const auto place = [&](double span) {
        const double v = uniform(-4, span + 4);
        const double pick = uniform(0, 1);
        if (pick < 0.25)
            return std::round(v * 2) / 2; // on a whole or half pixel
        if (pick < 0.35)
            return std::round(v * 64) / 64;
        return v;
    };
    const QTransform back = view.inverted();
    std::vector<QRectF> rects;
    for (int i = 0; i < count; ++i) {
        const double x = place(size.width());
        const double y = place(size.height());
        QRectF r(back.map(QPointF(x, y)), back.map(QPointF(x + extent(), y + extent())));
        if (chance(0.85))
            r = r.normalized();
        if (chance(0.02))
            r.translate(uniform(-1e7, 1e7), uniform(-1e7, 1e7));
        rects.push_back(r);
    }
    return rects;
}

} // namespace

void TestDrawnObjects::dotsWrittenStraightAreQtsPixels_data()
{
    QTest::addColumn<QTransform>("view");
    QTest::addColumn<int>("paint");
    QTest::addColumn<bool>("straight"); // whether any are written straight
    QTransform turned;
    turned.translate(30, 20).rotate(30);
    const struct {
        const char* name;
        QTransform view;
    } views[] = {
        {"far out, y up", QTransform(0.013, 0, 0, -0.013, 31.3, 22.7)},
        {"as the canvas", QTransform(0.56, 0, 0, -0.56, 30, 23)},
        {"0.6 px a unit, shifted by fractions", QTransform(0.6, 0, 0, -0.6, 30.37, 22.81)},
        {"one to one, y down", QTransform(1, 0, 0, 1, 0.3, -0.7)},
        {"one to one, whole pixels", QTransform::fromTranslate(2, 3)},
        {"half a pixel shifted, 2 px a unit", QTransform(2, 0, 0, 2, 0.5, -0.5)},
        {"4 px a unit, x turned over", QTransform(-4, 0, 0, 4, 60.015625, 1.25)},
        {"7.3 px a unit", QTransform(7.3, 0, 0, -7.3, 12.9, 40.1)},
    };
    for (const auto& v : views)
        QTest::newRow(v.name) << v.view << int(LightPaint) << true;
    // Where the pixels are not certain, the painter draws them all.
    QTest::newRow("turned view") << turned << int(LightPaint) << false;
    QTest::newRow("scaled unevenly") << QTransform(0.6, 0, 0, -0.5, 30, 23) << int(LightPaint) << false;
    QTest::newRow("translucent colour") << QTransform(0.6, 0, 0, -0.6, 30, 23) << int(Translucent) << false;
    QTest::newRow("wide pen") << QTransform(0.6, 0, 0, -0.6, 30, 23) << int(WidePen) << false;
    QTest::newRow("dashed pen") << QTransform(0.6, 0, 0, -0.6, 30, 23) << int(Dashed) << false;
    QTest::newRow("brush of another colour") << QTransform(0.6, 0, 0, -0.6, 30, 23) << int(OtherBrush) << false;
}

void TestDrawnObjects::dotsWrittenStraightAreQtsPixels()
{
    // A dot written straight into a kept picture has exactly the pixels Qt's drawRects gives it.
    QFETCH(QTransform, view);
    QFETCH(int, paint);
    QFETCH(bool, straight);
    const QSize size(61, 47); // small: each dot alone is compared, none hidden under another
    const auto fresh = [&] {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    };
    for (const int colour : {0, 1}) {
        QPen pen = DrawObject::dotPen(colour);
        QBrush brush = DrawObject::dotBrush(colour);
        if (paint == Translucent) {
            pen.setColor(QColor(255, 0, 0, 128));
            brush.setColor(QColor(255, 0, 0, 128));
        } else if (paint == WidePen) {
            pen.setWidthF(2.5);
        } else if (paint == Dashed) {
            pen.setStyle(Qt::DashLine);
        } else if (paint == OtherBrush) {
            brush.setColor(Qt::green);
        }
        const auto byQt = [&](QImage* image, const QRectF* rects, int count) {
            QPainter painter(image);
            painter.setWorldTransform(view);
            painter.setPen(pen);
            painter.setBrush(brush);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.drawRects(rects, count);
        };
        const std::vector<QRectF> rects = dotCases(view, size, 17u + static_cast<unsigned>(colour), 6000);
        size_t written = 0;
        for (const QRectF& r : rects) {
            QImage expected = fresh();
            byQt(&expected, &r, 1);
            QImage drawn = fresh();
            written += DotBatch::drawInto(&drawn, view, pen, brush, &r, 1);
            if (drawn != expected) {
                const QRectF mapped = view.mapRect(r);
                QFAIL(qPrintable(QStringLiteral("colour %1, %2 %3 %4 %5 (%6 %7 %8 %9 in pixels): %10 pixels differ")
                                     .arg(colour)
                                     .arg(r.x(), 0, 'g', 17)
                                     .arg(r.y(), 0, 'g', 17)
                                     .arg(r.width(), 0, 'g', 17)
                                     .arg(r.height(), 0, 'g', 17)
                                     .arg(mapped.x(), 0, 'g', 9)
                                     .arg(mapped.y(), 0, 'g', 9)
                                     .arg(mapped.width(), 0, 'g', 9)
                                     .arg(mapped.height(), 0, 'g', 9)
                                     .arg(differingPixels(drawn, expected))));
            }
        }
        // A run drawn at once, spread over a picture of a screen's size: Qt outlines each
        // rectangle after the one before it, and how a tiny one is outlined can depend on it.
        const QSize wide(1280, 1000);
        const std::vector<QRectF> run = dotCases(view, wide, 99u + static_cast<unsigned>(colour), 6000);
        QImage expected(wide, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        byQt(&expected, run.data(), static_cast<int>(run.size()));
        QImage drawn(wide, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        const size_t together = DotBatch::drawInto(&drawn, view, pen, brush, run.data(), run.size());
        QCOMPARE(differingPixels(drawn, expected), 0);
        if (straight) {
            QVERIFY2(written > rects.size() / 5, qPrintable(QString::number(written)));
            QVERIFY2(together > run.size() / 5, qPrintable(QString::number(together)));
        } else {
            QCOMPARE(written, size_t(0));
            QCOMPARE(together, size_t(0));
        }

        // Drawn by a painter that fills the certain ones: on a picture, and on a widget that
        // paints into its parent's picture some whole pixels in (the painter shifts by them).
        size_t filled = 0;
        for (const QRectF& r : rects) {
            QImage expected = fresh();
            byQt(&expected, &r, 1);
            QImage drawn = fresh();
            {
                QPainter painter(&drawn);
                painter.setWorldTransform(view);
                filled += DotBatch::drawRects(&painter, pen, brush, &r, 1);
            }
            if (drawn != expected)
                QFAIL(qPrintable(QStringLiteral("colour %1, painter: %2 pixels differ for %3 %4 %5 %6")
                                     .arg(colour)
                                     .arg(differingPixels(drawn, expected))
                                     .arg(r.x(), 0, 'g', 17)
                                     .arg(r.y(), 0, 'g', 17)
                                     .arg(r.width(), 0, 'g', 17)
                                     .arg(r.height(), 0, 'g', 17)));
        }
        QCOMPARE(filled, written);
        DotWidget parent;
        parent.resize(wide + QSize(40, 30));
        DotWidget child(&parent);
        child.setGeometry(QRect(QPoint(17, 11), wide));
        size_t filledOnWidget = 0;
        const auto grabbed = [&](bool byPainter) {
            child.paint = [&](QPainter& painter) {
                painter.setWorldTransform(view);
                if (byPainter) {
                    filledOnWidget = DotBatch::drawRects(&painter, pen, brush, run.data(), run.size());
                } else {
                    painter.setPen(pen);
                    painter.setBrush(brush);
                    painter.drawRects(run.data(), static_cast<int>(run.size()));
                }
            };
            return parent.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        QCOMPARE(differingPixels(grabbed(true), grabbed(false)), 0);
        // About as many filled there as written straight into a picture of the widget's size (a
        // corner a rounding away from a 1/64 of a pixel may fall the other way, 17 px further on).
        QVERIFY2(filledOnWidget * 10 >= together * 9 && filledOnWidget <= together + together / 10,
                 qPrintable(QStringLiteral("%1 against %2").arg(filledOnWidget).arg(together)));
    }
}

void TestDrawnObjects::dotOrPathsFollowEachPaintersView_data()
{
    QTest::addColumn<QTransform>("before"); // the view painted with just before
    QTest::addColumn<QTransform>("view");
    QTest::addColumn<bool>("dot");
    QTransform turned;
    turned.rotate(30).scale(4, -4);
    QTest::newRow("close up after far out")
        << QTransform::fromScale(0.1, -0.1) << QTransform::fromScale(4, -4) << false;
    QTest::newRow("far out after close up") << QTransform::fromScale(4, -4) << QTransform::fromScale(0.1, -0.1) << true;
    QTest::newRow("shift only after far out") << QTransform::fromScale(0.1, 0.1) << QTransform() << false;
    QTest::newRow("far out after shift only")
        << QTransform::fromTranslate(3, 2) << QTransform::fromScale(0.2, 0.2) << true;
    QTest::newRow("turned close up after far out") << QTransform::fromScale(0.1, -0.1) << turned << false;
    QTest::newRow("far out after the same, shifted")
        << QTransform(0.2, 0, 0, -0.2, 7, 3) << QTransform::fromScale(0.2, -0.2) << true;
}

void TestDrawnObjects::dotOrPathsFollowEachPaintersView()
{
    // An object of a few pixels in a view fills its frame, a larger one draws its outline,
    // whatever view it was painted in before.
    QFETCH(QTransform, before);
    QFETCH(QTransform, view);
    QFETCH(bool, dot);
    kit::CanvasFixture canvas;
    const QSharedPointer<InteractiveObject> object = canvas.add(centredRect(0, 0, 10, 10));
    QVERIFY(object);
    const QStyleOptionGraphicsItem option;
    const auto paintIn = [&](const QTransform& t) {
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setWorldTransform(t * QTransform::fromTranslate(32, 32));
        object->paint(&painter, &option, nullptr);
        return image;
    };
    (void)paintIn(before);
    const QImage image = paintIn(view);
    // The centre is filled only when the object is drawn as a dot; something is drawn either way.
    QCOMPARE(image.pixel(32, 32) != qRgb(255, 255, 255), dot);
    QVERIFY(countColours(image).red > 0);
}

void TestDrawnObjects::objectHoldsItsDrawingOnce()
{
    // A canvas object keeps its drawing as painter paths and little else: no second copy of
    // them as its shape, no copy of the entity's user data, no pixmap of a light drawing, and
    // painting adds no converted copy of the paths.
    const int count = 400;
    kit::CanvasFixture canvas; // 4 px/mm: every object is drawn path by path
    ShapeList shapes;
    for (int i = 0; i < count; ++i)
        shapes.push_back(hatchedRect((i % 20) * 5.0 - 50, (i / 20) * 5.0 - 50, 4, 3, 0.02));
    for (const ShapePtr& e : shapes) // the entities' own caches are not the canvas's
        ZurDoc::getShapeLogicPath(e);
    {
        const size_t before = mallinfo2().uordblks;
        canvas.doc->addShape(shapes);
        const int red = countColours(canvas.view.grab().toImage()).red; // the picture is gone again
        const size_t after = mallinfo2().uordblks;
        QVERIFY(red > count * 20);
        QCOMPARE(canvas.scene->objects().size(), size_t(count));
        size_t drawing = 0;
        for (const QSharedPointer<InteractiveObject>& object : canvas.scene->objects())
            for (const ObjectPathEntry& entry : object->pathCache())
                drawing += size_t(entry.painterPath.elementCount()) * sizeof(QPainterPath::Element);
        const double perObject = double(after - std::min(before, after)) / count;
        const double drawingPerObject = double(drawing) / count;
        // About 7 KB of drawing each (150 hatch rows); the rest, about 2.5 KB, is the item, the
        // object and the document's own records of the added shapes. A second copy of the
        // drawing, or a path grown beyond its size, would add several KB.
        QVERIFY2(perObject < drawingPerObject + 4500,
                 qPrintable(QStringLiteral("%1 bytes an object, %2 of drawing").arg(perObject).arg(drawingPerObject)));
    }
    // The shape is still the union of the drawn paths.
    const QSharedPointer<InteractiveObject> first = canvas.scene->objects().front();
    QPainterPath all;
    for (const ObjectPathEntry& entry : first->pathCache())
        all.addPath(entry.painterPath);
    QCOMPARE(first->shape(), all);
    QCOMPARE(first->boundingRect(), all.boundingRect());
}

// ---- Paths made at their first read --------------------------------------------------------------

namespace {

QString numbers(double x, double y)
{
    return QStringLiteral("(%1, %2)").arg(x, 0, 'g', 17).arg(y, 0, 'g', 17);
}

// Where two objects' painted pieces differ, to the bit in every element; empty when they do not.
QString pathDifference(const InteractiveObject& a, const InteractiveObject& b)
{
    const std::vector<ObjectPathEntry>& x = a.pathCache();
    const std::vector<ObjectPathEntry>& y = b.pathCache();
    if (x.size() != y.size())
        return QStringLiteral("%1 pieces against %2").arg(x.size()).arg(y.size());
    for (size_t i = 0; i < x.size(); ++i) {
        const QPainterPath& p = x[i].painterPath;
        const QPainterPath& q = y[i].painterPath;
        if (x[i].lightId != y[i].lightId || x[i].pathKind != y[i].pathKind || p.elementCount() != q.elementCount()
            || p.fillRule() != q.fillRule())
            return QStringLiteral("piece %1: light %2 kind %3, %4 elements against light %5 kind %6, %7 elements")
                .arg(i)
                .arg(x[i].lightId)
                .arg(x[i].pathKind)
                .arg(p.elementCount())
                .arg(y[i].lightId)
                .arg(y[i].pathKind)
                .arg(q.elementCount());
        for (int k = 0; k < p.elementCount(); ++k) {
            const QPainterPath::Element e = p.elementAt(k);
            const QPainterPath::Element f = q.elementAt(k);
            if (e.type != f.type || !sameBits(e.x, f.x) || !sameBits(e.y, f.y))
                return QStringLiteral("piece %1 element %2: %3 against %4")
                    .arg(i)
                    .arg(k)
                    .arg(numbers(e.x, e.y), numbers(f.x, f.y));
        }
    }
    return QString();
}

QString pathDifference(const QPainterPath& p, const QPainterPath& q)
{
    if (p.elementCount() != q.elementCount())
        return QStringLiteral("%1 elements against %2").arg(p.elementCount()).arg(q.elementCount());
    for (int k = 0; k < p.elementCount(); ++k)
        if (!sameBits(p.elementAt(k).x, q.elementAt(k).x) || !sameBits(p.elementAt(k).y, q.elementAt(k).y))
            return QStringLiteral("element %1: %2 against %3")
                .arg(k)
                .arg(numbers(p.elementAt(k).x, p.elementAt(k).y), numbers(q.elementAt(k).x, q.elementAt(k).y));
    return QString();
}

// Reads the paths of every object of the scene: made, and moved, at once.
void readEveryPath(const Scene& scene)
{
    for (const QSharedPointer<InteractiveObject>& object : scene.objects())
        (void)object->pathCache();
}

enum PathStep {
    Loaded,
    MovedOnce,
    MovedTwice,
    MovedUndone,
    MovedResized,
    MovedTurned,
    MovedFilled,
    MovedUnfilled,
    MovedRelit,
    MovedHit,
    MovedZoomedIn
};

// A rectangle at non-dyadic places (a move rounds), a hatched one, one turned, a group of two and
// a polyline of dots (made with the object: its discs' bounds come from curves).
struct PathDesign {
    ShapePtr plain = centredRect(10.1, 7.3, 4.7, 3.3);
    ShapePtr hatched = hatchedRect(-20.3, 5.7, 6.1, 4.9, 0.3);
    ShapePtr turned = centredRect(3.3, -12.9, 5.1, 2.3);
    ShapePtr dots = polylineEntity({{{0.3, 20.1}, {1.7, 20.2}, {2.9, 21.3}}}, kPathDots);
    ShapePtr group;
    ShapeList all;

    explicit PathDesign(const ZurDocPtr& doc)
    {
        turned->rotate(31.0, PointF2d(3.3, -12.9));
        const ShapePtr a = centredRect(-7.7, -3.1, 2.9, 1.3);
        const ShapePtr b = centredRect(-4.1, -6.7, 1.9, 3.7);
        doc->addShape(ShapeList {plain, hatched, turned, dots, a, b});
        if (doc->createShapeGroup(ShapeList {a, b}, group) != 0)
            group.reset();
        all = doc->getShapeList();
    }
};

} // namespace

void TestDrawnObjects::pathsMadeAtFirstReadEqualMadeOnes_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("readBefore"); // the canvas read its paths after the load
    const QList<QPair<int, const char*>> steps {{Loaded, "loaded"},
                                                {MovedOnce, "moved once"},
                                                {MovedTwice, "moved twice"},
                                                {MovedUndone, "moved, undone"},
                                                {MovedResized, "moved, resized"},
                                                {MovedTurned, "moved, turned"},
                                                {MovedFilled, "moved, fill on"},
                                                {MovedUnfilled, "moved, fill off"},
                                                {MovedRelit, "moved, light changed"},
                                                {MovedHit, "moved, hit tested"},
                                                {MovedZoomedIn, "moved, zoomed in to draw it"}};
    for (const auto& step : steps)
        for (const bool read : {false, true})
            QTest::addRow("%s, %s", step.second, read ? "read after the load" : "never read before")
                << step.first << read;
}

void TestDrawnObjects::pathsMadeAtFirstReadEqualMadeOnes()
{
    // The canvas makes an object's painter paths at their first read, and a move of made paths
    // reaches them there. Whatever was read when, they are the paths an object reading them at
    // every step holds (every element to the bit), or, never read before a move, those of the
    // moved shape; the bounds never wait for them.
    QFETCH(int, step);
    QFETCH(bool, readBefore);
    kit::CanvasFixture canvas(0.6); // every object a few pixels: drawn without its paths
    kit::DocumentTab made(false, canvas.doc); // the same document, its paths read after every step
    const PathDesign design(canvas.doc);
    QVERIFY(design.group);
    QCOMPARE(canvas.scene->objects().size(), size_t(5));
    QCoreApplication::processEvents();
    (void)canvas.view.grab();
    readEveryPath(*made.scene);
    const auto plain = canvas.object(design.plain);
    QVERIFY(plain);
    QVERIFY(plain->pathsUnmade()); // nothing read them yet, not even the repaint
    QVERIFY(!canvas.object(design.dots)->pathsUnmade());
    if (readBefore)
        readEveryPath(*canvas.scene);
    // Objects whose paths were made before the move take it as the made paths did.
    std::set<const ShapeEntity*> madeBefore;
    for (const QSharedPointer<InteractiveObject>& object : canvas.scene->objects())
        if (!object->pathsUnmade())
            madeBefore.insert(object->builtEntity());

    const auto move = [&](float dx, float dy) {
        canvas.scene->setSelection(canvas.scene->objects(), true);
        canvas.scene->moveSelectedBy(dx, dy);
        readEveryPath(*made.scene);
    };
    const PointF2d centre(1.7, -2.3);
    const QPointF corner = plain->sceneRect().topLeft();
    if (step != Loaded) {
        move(12.1f, -7.3f);
        QCOMPARE(plain->movePending(), readBefore); // followed, not rebuilt
    }
    switch (step) {
    case MovedTwice:
        move(-3.37f, 9.1f);
        break;
    case MovedUndone:
        canvas.scene->undo();
        break;
    case MovedResized:
        canvas.doc->scale(design.all, 1.3f, 0.8f, centre);
        break;
    case MovedTurned:
        canvas.doc->rotate(design.all, 17.0f, centre);
        break;
    case MovedFilled:
    case MovedUnfilled: {
        FillParam fill;
        if (step == MovedFilled) {
            fill.outlineEnable = true;
            fill.layers[0].enable = true;
            fill.layers[0].type = 1;
            fill.layers[0].setSpace(0.4);
        }
        QCOMPARE(canvas.doc->fillShape(ShapeList {step == MovedFilled ? design.plain : design.hatched}, fill, false),
                 0);
        break;
    }
    case MovedRelit:
        for (const Scene* scene :
             {static_cast<const Scene*>(canvas.scene.data()), static_cast<const Scene*>(made.scene.data())})
            for (const QSharedPointer<InteractiveObject>& object : scene->objects()) {
                object->setIntUserData("LightId", 0, true);
                object->rebuild(false);
            }
        break;
    case MovedHit: {
        const QPointF moved = corner + QPointF(12.1, -7.3);
        QVERIFY(plain->hitTest(moved, 3));
        QVERIFY(!plain->hitTest(corner, 3));
        break;
    }
    case MovedZoomedIn:
        canvas.view.setTransform(QTransform::fromScale(40, -40));
        canvas.view.centerOn(plain->sceneRect().center());
        (void)canvas.view.grab();
        QVERIFY(!plain->pathsUnmade()); // drawn in full: made
        break;
    default:
        break;
    }
    readEveryPath(*made.scene);
    // Never made before a move, paths are made from the moved shape: a canvas reading the
    // document now makes the very same ones.
    kit::DocumentTab fresh(false, canvas.doc);
    fresh.scene->syncFromDoc(ObjectList());
    QCOMPARE(canvas.scene->objects().size(), fresh.scene->objects().size());
    for (const ShapePtr& e : canvas.doc->getShapeList()) {
        const auto object = canvas.object(e);
        const bool asMade = step == Loaded || madeBefore.count(e.get()) != 0;
        const auto other = (asMade ? made : fresh).object(e);
        QVERIFY(object && other);
        // The bounds are kept without the paths, always as a canvas reading them has them.
        QVERIFY(sameRectBits(object->boundingRect(), made.object(e)->boundingRect()));
        const bool unmade = object->pathsUnmade();
        const QString difference = pathDifference(*object, *other);
        QVERIFY2(difference.isEmpty(), qPrintable(QString::fromStdString(e->getName()) + ": " + difference));
        if (unmade && step == Loaded) // first made now: the bounds are the made paths' own
            QVERIFY(sameRectBits(object->boundingRect(), measureObjectPaths(object->pathCache()).bounds));
    }
}

void TestDrawnObjects::everyReaderTakesThePendingMove_data()
{
    QTest::addColumn<QString>("reader");
    for (const char* reader : {"paths", "shape", "hit test", "scene items", "paint", "drag ghost"})
        QTest::newRow(reader) << QString::fromLatin1(reader);
}

void TestDrawnObjects::everyReaderTakesThePendingMove()
{
    // Made paths take a move at their next read, whoever reads first.
    QFETCH(QString, reader);
    kit::CanvasFixture canvas; // 4 px/mm: drawn in full
    canvas.scene->setOriginVisible(false);
    kit::DocumentTab made(false, canvas.doc);
    const ShapePtr e = centredRect(-30.3, 20.7, 14.1, 9.3);
    const QSharedPointer<InteractiveObject> object = canvas.add(e);
    QVERIFY(object);
    (void)canvas.view.grab();
    QVERIFY(!object->pathsUnmade());
    readEveryPath(*made.scene); // made before the move as well
    const QPointF corner = object->sceneRect().topLeft();
    const QPointF centre = object->sceneRect().center();
    const QPointF offset(37.1, -29.3);
    canvas.doc->translate(ShapeList {e}, offset.x(), offset.y());
    QVERIFY(object->movePending()); // made paths, the move waiting for their read
    const QPointF moved = corner + offset;
    const QSharedPointer<InteractiveObject> other = made.object(e);
    if (reader == "paths") {
        (void)object->pathCache();
    } else if (reader == "shape") {
        const QString difference = pathDifference(object->shape(), other->shape());
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    } else if (reader == "hit test") {
        QVERIFY(object->hitTest(moved, 3));
        QVERIFY(!object->hitTest(corner, 3));
    } else if (reader == "scene items") {
        // Qt's look-up by the items' shapes.
        QVERIFY(canvas.scene->items(centre + offset).contains(object.data()));
        QVERIFY(!canvas.scene->items(centre).contains(object.data()));
    } else if (reader == "paint") {
        const QImage image = canvas.view.grab().toImage();
        const QColor at = image.pixelColor(canvas.px(moved));
        const QColor before = image.pixelColor(canvas.px(corner));
        QVERIFY2(at.red() > 200 && at.green() < 80, qPrintable(at.name()));
        QVERIFY2(!(before.red() > 200 && before.green() < 80), qPrintable(before.name()));
    } else if (reader == "drag ghost") {
        object->resetPreview();
        const auto* draw = dynamic_cast<const DrawObject*>(object.data());
        QVERIFY(draw && draw->ghost());
        const QString difference = pathDifference(draw->ghost()->path(), other->shape());
        object->finishPreview();
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
    QVERIFY(!object->movePending());
    const QString difference = pathDifference(*object, *other);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestDrawnObjects::largeCanvasLooksAsWithItsPathsMade_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("batches"); // the dots drawn in batches
    for (const bool batches : {true, false}) {
        const char* way = batches ? "in batches" : "one by one";
        QTest::addRow("loaded, %s", way) << int(Loaded) << batches;
        QTest::addRow("some moved, %s", way) << int(MovedOnce) << batches;
        QTest::addRow("some moved, zoomed in, %s", way) << int(MovedZoomedIn) << batches;
    }
}

void TestDrawnObjects::largeCanvasLooksAsWithItsPathsMade()
{
    // A canvas of 20,000 objects, most drawn as dots without their paths, looks to the pixel as one
    // whose objects all made their paths at once, before and after a move, seen whole or in part.
    QFETCH(int, step);
    QFETCH(bool, batches);
    const BatchedFrom batched(batches ? Scene::kBatchedDrawingObjects : std::numeric_limits<size_t>::max());
    kit::CanvasFixture canvas(0.6);
    canvas.scene->setOriginVisible(false);
    kit::DocumentTab made(false, canvas.doc);
    made.scene->setOriginVisible(false);
    ShapeList shapes;
    for (int i = 0; i < 20000; ++i) {
        const double x = (i % 200) * 5.1 - 500.3;
        const double y = (i / 200) * 4.3 - 200.7;
        const ShapePtr e = i % 97 == 0 ? hatchedRect(x, y, 14.2, 9.1, 0.5) : centredRect(x, y, 4.1, 3.3);
        setLight(e, i % 3 == 0 ? 0 : 1);
        shapes.push_back(e);
    }
    canvas.doc->addShape(shapes);
    QCOMPARE(canvas.scene->objects().size(), size_t(20000));
    readEveryPath(*made.scene);
    QRectF source(-520, -220, 1040, 460);
    if (step != Loaded) {
        canvas.scene->setSelection(everyNth(*canvas.scene, 3), true);
        canvas.scene->moveSelectedBy(2.35f, -1.15f);
        canvas.scene->setSelection(ObjectList(), true);
        readEveryPath(*made.scene);
    }
    if (step == MovedZoomedIn)
        source = QRectF(-40.3, -30.1, 60, 45); // a few pixels a millimetre: drawn in full
    const auto picture = [&](Scene& scene) {
        QImage image(step == MovedZoomedIn ? 480 : 520, step == MovedZoomedIn ? 360 : 230,
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter, QRectF(image.rect()), source, Qt::IgnoreAspectRatio);
        return image;
    };
    const QImage lazy = picture(*canvas.scene);
    QCOMPARE(canvas.scene->batchedLastTime() > 1000, batches && step != MovedZoomedIn);
    if (step != MovedZoomedIn) { // seen whole, the dots needed no paths
        size_t unmade = 0;
        for (const QSharedPointer<InteractiveObject>& object : canvas.scene->objects())
            unmade += object->pathsUnmade() || object->movePending();
        QVERIFY2(unmade > 19000, qPrintable(QString::number(unmade)));
    }
    const QImage all = picture(*made.scene);
    QCOMPARE(differingPixels(lazy, all), 0);
    const ColourCount c = countColours(lazy);
    QVERIFY2(c.red > 500 && c.blue > 200, qPrintable(QStringLiteral("red %1 blue %2").arg(c.red).arg(c.blue)));
}

namespace {

// Members of a drawing at seeded places: rectangles, open and closed polylines and ellipses, some
// turned or stretched by their own matrices; with `mixed`, also a hatched rectangle, a sub-group
// and a member whose path was built before (each read whole, as the group's own build reads it).
ShapeList seededMembers(std::mt19937& random, int count, bool mixed)
{
    std::uniform_real_distribution<double> place(-45.0, 45.0), size(0.3, 6.0), angle(-180.0, 180.0);
    ShapeList members;
    for (int i = 0; i < count; ++i) {
        const double x = place(random), y = place(random);
        ShapePtr m;
        switch (i % 3) {
        case 0:
            m = centredRect(x, y, size(random), size(random));
            break;
        case 1: {
            std::vector<PointF2d> points;
            for (int k = 0; k < 2 + i % 5; ++k)
                points.emplace_back(x + size(random), y - size(random));
            if (i % 2 == 0)
                points.push_back(points.front());
            m = polylineEntity({points});
            break;
        }
        default: {
            auto ellipse = std::make_shared<EllipseEntity>("e");
            ellipse->changeWidth(size(random));
            ellipse->changeHeight(size(random));
            ellipse->translate(x, y);
            m = ellipse;
            break;
        }
        }
        if (i % 4 == 1)
            m->rotate(angle(random), PointF2d(x, y));
        if (i % 7 == 2)
            m->scaleEx(1.7, 0.6, PointF2d(x, y));
        members.push_back(m);
    }
    if (mixed) {
        members.push_back(hatchedRect(place(random), place(random), 8.3, 5.1, 0.7));
        auto inner = std::make_shared<GroupEntity>("inner");
        inner->changeSubShapeList(ShapeList {centredRect(3.1, -4.7, 2.2, 1.9), centredRect(-5.3, 6.1, 1.3, 2.9)});
        members.push_back(inner);
        (void)members[5]->getLogicPath();
    }
    return members;
}

// The pieces the object keeps on its plain road: those of the group's whole logic path.
std::vector<ObjectPathEntry> wholePieces(const ShapeEntity& group, int light)
{
    std::vector<ObjectPathEntry> pieces;
    buildObjectPaths(pieces, group.logicView(), light);
    return pieces;
}

// The group as a 4 px/mm view shows `exposed` of it: painted by the object, or its pieces drawn as
// the object's paint draws kept pieces.
QImage pictureOf(DrawObject& object, const QRectF& exposed, const std::vector<ObjectPathEntry>* pieces)
{
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setTransform(QTransform::fromScale(4, -4) * QTransform::fromTranslate(200, 200));
    painter.setClipRect(exposed);
    if (pieces) {
        painter.setRenderHint(QPainter::Antialiasing, !isAntialiasOff());
        DrawObject::drawPieces(&painter, *pieces);
    } else {
        QStyleOptionGraphicsItem option;
        option.exposedRect = exposed;
        object.paint(&painter, &option, nullptr);
    }
    return image;
}

// Pixels of `a` unlike white with no pixel of their colour within two pixels of them in `b`, and
// the same the other way: a group paints its curves flattened for the scale shown (a quarter
// pixel) and its members of a few pixels as their filled frames (which reach a pixel or two past
// what their paths ink), as whole objects of that size draw (-1 for pictures of other sizes). Both painted as pictureOf
// paints, clipped to `clip`: pixels at the clip's edge, whose neighbours may lie beyond it, are not compared.
int pixelsFarFromOthers(const QImage& a, const QImage& b, const QRectF& clip)
{
    if (a.size() != b.size())
        return -1;
    const QRgb white = qRgb(255, 255, 255);
    const QRectF edge = (QTransform::fromScale(4, -4) * QTransform::fromTranslate(200, 200)).mapRect(clip);
    const QRectF inner = edge.adjusted(2.5, 2.5, -2.5, -2.5);
    const auto alone = [&](const QImage& one, const QImage& other) {
        int n = 0;
        for (int y = 0; y < one.height(); ++y)
            for (int x = 0; x < one.width(); ++x) {
                const QRgb c = one.pixel(x, y);
                if (c == white || !inner.contains(QPointF(x + 0.5, y + 0.5)))
                    continue;
                bool found = false;
                for (int v = std::max(0, y - 2); v <= std::min(other.height() - 1, y + 2) && !found; ++v)
                    for (int u = std::max(0, x - 2); u <= std::min(other.width() - 1, x + 2) && !found; ++u)
                        found = other.pixel(u, v) == c;
                n += !found;
            }
        return n;
    };
    return alone(a, b) + alone(b, a);
}

} // namespace

void TestDrawnObjects::groupDrawnMemberByMember_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<bool>("mixed");
    for (const unsigned seed : {7u, 1234u, 99001u}) {
        QTest::addRow("plain members, seed %u", seed) << seed << false;
        QTest::addRow("some built, hatched or grouped, seed %u", seed) << seed << true;
    }
}

void TestDrawnObjects::groupDrawnMemberByMember()
{
    // A group without a fill or an array of its own is painted, measured, picked and outlined a
    // member at a time, keeping none of the members' paths: to the pixel and to the bit what the
    // pieces of its whole logic path give, through moves, resizes and turns of the group and of a
    // member, and their undo. Its plain members and the group itself stay unbuilt.
    QFETCH(unsigned, seed);
    QFETCH(bool, mixed);
    std::mt19937 random(seed);
    kit::CanvasFixture canvas;
    canvas.scene->setOriginVisible(false);
    auto group = std::make_shared<GroupEntity>("drawing");
    group->changeSubShapeList(seededMembers(random, 240, mixed));
    setLight(group, 0);
    QCOMPARE(canvas.doc->addShape(ShapeList {group}), kErrSuccess);
    const auto object = qSharedPointerDynamicCast<GroupObject>(canvas.object(group));
    QVERIFY(object);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double width = viewSceneLength(&canvas.view, 3);
    const QStringList steps {"loaded",        "group moved",  "group resized", "group turned",
                             "member turned", "member moved", "undone",        "undone twice"};
    for (const QString& step : steps) {
        if (step == "group moved") {
            canvas.doc->translate(ShapeList {group}, 3.7, -2.9);
        } else if (step == "group resized") {
            canvas.doc->scale(ShapeList {group}, 0.8f, 1.3f, PointF2d(1.1, -0.7));
        } else if (step == "group turned") {
            canvas.doc->rotate(ShapeList {group}, 23.0f, PointF2d(-2.3, 4.1));
        } else if (step == "member turned" || step == "member moved") {
            auto copy = std::static_pointer_cast<GroupEntity>(group->clone(false));
            const ShapePtr& member = copy->members()[size_t(random() % 200)];
            if (step == "member turned")
                member->rotate(41.0, member->getRange().center());
            else
                member->translate(-6.1, 4.3);
            QCOMPARE(canvas.doc->editShape(ShapeList {group}, copy, DataSourceEntityList()), kErrSuccess);
        } else if (step.startsWith("undone")) {
            canvas.scene->undo();
        }
        QCoreApplication::processEvents();
        QVERIFY2(object->drawsMemberByMember(), qPrintable(step));
        const auto builtMembers = [&] {
            size_t built = 0;
            for (const ShapePtr& m : group->members())
                built += !m->isLogicPathDirty();
            return built;
        };
        const size_t builtBefore = builtMembers();
        // Painted whole and in part (members away from the exposed part are left out).
        const QRectF bounds = object->boundingRect();
        const QRectF part(bounds.center() - QPointF(bounds.width() / 5, bounds.height() / 3),
                          QSizeF(bounds.width() / 3, bounds.height() / 4));
        const QImage wholePainted = pictureOf(*object, bounds.adjusted(-1, -1, 1, 1), nullptr);
        const QImage partPainted = pictureOf(*object, part, nullptr);
        std::vector<QPointF> probes;
        for (int i = 0; i < 300; ++i)
            probes.emplace_back(bounds.left() + unit(random) * bounds.width(),
                                bounds.top() + unit(random) * bounds.height());
        for (const ShapePtr& m : group->members()) // on a member's outline, or near it
            if (m->type() == kShapeRectangle) {
                const Rect2dConcept r = m->getRange();
                probes.emplace_back(r.left(), r.center().y());
            }
        std::vector<bool> hits;
        for (const QPointF& p : probes)
            hits.push_back(object->hitTest(p, 3));
        const QPainterPath outline = object->shape();
        // Nothing kept: the group's path unmade, its plain members as unbuilt as before.
        QVERIFY2(group->isLogicPathDirty(), qPrintable(step));
        QCOMPARE(builtMembers(), builtBefore);
        QVERIFY(object->pathsUnmade());

        // Built on a copy: the group stays as the canvas left it for the next step.
        const std::vector<ObjectPathEntry> pieces = wholePieces(*group->clone(true), 0);
        const ObjectPathsMeasure measure = measureObjectPaths(pieces);
        QVERIFY2(sameRectBits(object->boundingRect(), measure.bounds), qPrintable(step));
        QCOMPARE(object->wantsItemCache(), measure.elements > InteractiveObject::kCachedDrawingElements);
        QCOMPARE(object->hasEmptyShape(), !measure.anyPath);
        QCOMPARE(pixelsFarFromOthers(wholePainted, pictureOf(*object, bounds.adjusted(-1, -1, 1, 1), &pieces),
                                     bounds.adjusted(-1, -1, 1, 1)),
                 0);
        QCOMPARE(pixelsFarFromOthers(partPainted, pictureOf(*object, part, &pieces), part), 0);
        QPainterPathStroker stroker;
        stroker.setWidth(width);
        int hitCount = 0;
        for (size_t i = 0; i < probes.size(); ++i) {
            const bool expected = std::any_of(pieces.begin(), pieces.end(), [&](const ObjectPathEntry& piece) {
                return stroker.createStroke(piece.painterPath).contains(probes[i]);
            });
            QVERIFY2(hits[i] == expected, qPrintable(QStringLiteral("%1: probe %2").arg(step).arg(i)));
            hitCount += expected;
        }
        QVERIFY(hitCount > 20 && hitCount < int(probes.size()));
        QPainterPath union_;
        for (const ObjectPathEntry& piece : pieces)
            union_.addPath(piece.painterPath);
        const QString difference = pathDifference(outline, union_);
        QVERIFY2(difference.isEmpty(), qPrintable(step + ": " + difference));
    }
}

void TestDrawnObjects::groupKeepsPiecesUnlessPlain_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("plain") << "plain";
    QTest::newRow("filled") << "filled";
    QTest::newRow("arrayed") << "arrayed";
    QTest::newRow("a member of dots") << "dots";
}

void TestDrawnObjects::groupKeepsPiecesUnlessPlain()
{
    // Only a plain group is drawn a member at a time; a filled or arrayed one, or one with dots
    // (discs, measured built), keeps the pieces of its whole path, drawn as before.
    QFETCH(QString, kind);
    kit::CanvasFixture canvas;
    auto group = std::make_shared<GroupEntity>("drawing");
    ShapeList members {centredRect(-10.3, 4.1, 8.2, 5.3), centredRect(7.7, -3.9, 4.4, 9.1)};
    if (kind == "dots")
        members.push_back(polylineEntity({{{0.3, 2.1}, {1.7, 2.2}}}, kPathDots));
    group->changeSubShapeList(members);
    if (kind == "filled") {
        FillParam fill;
        fill.outlineEnable = true;
        fill.layers[0].enable = true;
        fill.layers[0].type = 1;
        fill.layers[0].setSpace(0.5);
        group->changeFillParam(fill);
    } else if (kind == "arrayed") {
        ArrayParam array = group->getArrayParam();
        array.enable = true;
        array.horCount = 2;
        array.verCount = 2;
        group->changeArrayParam(array);
    }
    QCOMPARE(canvas.doc->addShape(ShapeList {group}), kErrSuccess);
    const auto object = qSharedPointerDynamicCast<GroupObject>(canvas.object(group));
    QVERIFY(object);
    QCOMPARE(object->drawsMemberByMember(), kind == "plain");
    const QRectF bounds = object->boundingRect();
    const QImage painted = pictureOf(*object, bounds, nullptr);
    const std::vector<ObjectPathEntry> pieces = wholePieces(*group, 1);
    if (kind != "dots") // discs: the kept pieces are the dots made discs
        QCOMPARE(differingPixels(painted, pictureOf(*object, bounds, &pieces)), 0);
    QVERIFY(sameRectBits(bounds, measureObjectPaths(object->pathCache()).bounds));
    QVERIFY(countColours(painted).red > 100);
}

namespace {

// Small members on a grid of 1 mm cells about the origin, as an imported CAD drawing: rectangles,
// open polylines and ellipses in turn, each within its cell.
ShapeList gridMembers(int columns, int rows)
{
    ShapeList members;
    for (int i = 0; i < columns * rows; ++i) {
        const double x = (i % columns) + 0.5 - columns / 2, y = (i / columns) + 0.5 - rows / 2;
        switch (i % 3) {
        case 0:
            members.push_back(centredRect(x, y, 0.6, 0.4));
            break;
        case 1:
            members.push_back(polylineEntity({{{x - 0.3, y - 0.2}, {x + 0.1, y + 0.3}, {x + 0.3, y - 0.1}}}));
            break;
        default: {
            auto ellipse = std::make_shared<EllipseEntity>("e");
            ellipse->changeWidth(0.5);
            ellipse->changeHeight(0.7);
            ellipse->translate(x, y);
            members.push_back(ellipse);
            break;
        }
        }
    }
    return members;
}

// How many of the members' ranges meet the rectangle, edges included.
size_t membersMeeting(const GroupEntity& group, const QRectF& rect)
{
    size_t n = 0;
    for (const ShapePtr& m : group.members()) {
        const QRectF r = rangeOf(*m);
        n += r.left() <= rect.right() && rect.left() <= r.right() && r.top() <= rect.bottom()
             && rect.top() <= r.bottom();
    }
    return n;
}

// An item whose outline is a given path, asked by Qt's own hit tests (QGraphicsItem's contains
// and collidesWithPath): what the group's object answered when it made its whole outline for
// every question.
class WholeOutline : public QGraphicsItem {
public:
    WholeOutline(QPainterPath outline, const QRectF& bounds)
        : m_outline(std::move(outline))
        , m_bounds(bounds)
    {
    }
    QRectF boundingRect() const override { return m_bounds; }
    QPainterPath shape() const override { return m_outline; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override { }

private:
    QPainterPath m_outline;
    QRectF m_bounds;
};

// Drawings that try the index: members nested about one point (every rectangle holds it), a frame
// around many small ones, lines without width or height, members alike, a lone upright rectangle
// (an outline Qt takes for its rectangle) and one last after others far away.
ShapeList hostileMembers(const QString& kind, std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    ShapeList members;
    if (kind == "nested") {
        for (int i = 1; i <= 60; ++i) {
            const double r = 0.7 * i;
            if (i % 3 == 0) {
                members.push_back(centredRect(0.1, -0.2, 2 * r, 1.4 * r));
            } else if (i % 3 == 1) {
                auto ellipse = std::make_shared<EllipseEntity>("e");
                ellipse->changeWidth(2 * r);
                ellipse->changeHeight(2.2 * r);
                ellipse->translate(0.1, -0.2);
                members.push_back(ellipse);
            } else { // an open arc of a polyline about the same point
                std::vector<PointF2d> points;
                for (int k = 0; k <= 12; ++k)
                    points.emplace_back(0.1 + r * std::cos(k * 0.4), -0.2 + r * std::sin(k * 0.4));
                members.push_back(polylineEntity({points}));
            }
        }
    } else if (kind == "frame") {
        members.push_back(centredRect(0, 0, 80, 60));
        for (int i = 0; i < 200; ++i)
            members.push_back(
                centredRect(-38 + 76 * unit(random), -28 + 56 * unit(random), 0.3 + unit(random), 0.3 + unit(random)));
    } else if (kind == "lines") {
        for (int i = 0; i < 120; ++i) {
            const double x = -30 + 60 * unit(random), y = -30 + 60 * unit(random), l = 1 + 9 * unit(random);
            if (i % 4 == 0)
                members.push_back(polylineEntity({{{x, y}, {x + l, y}}}));
            else if (i % 4 == 1)
                members.push_back(polylineEntity({{{x, y}, {x, y + l}}}));
            else if (i % 4 == 2)
                members.push_back(polylineEntity({{{x, y}, {x, y}}})); // a line of no length
            else // two paths of one line, and an open corner (its fill a triangle)
                members.push_back(polylineEntity({{{x, y}, {x + l, y}}, {{x - l, y}, {x - l, y - l}, {x, y - l}}}));
        }
    } else if (kind == "alike") {
        for (int i = 0; i < 41; ++i)
            members.push_back(centredRect(1.5, 2.5, 20, 14));
        members.push_back(centredRect(-3, 4, 9, 21));
    } else if (kind == "rectangle") {
        members.push_back(centredRect(2.5, -1.5, 30, 20));
    } else if (kind == "rectangle last") {
        for (int i = 0; i < 30; ++i)
            members.push_back(centredRect(-40 + unit(random) * 10, -40 + unit(random) * 10, 2, 1));
        members.push_back(centredRect(20, 15, 12, 8));
    }
    return members;
}

} // namespace

void TestDrawnObjects::groupLookVisitsNearMembers_data()
{
    QTest::addColumn<QString>("look");
    QTest::newRow("pointer moves") << "hover";
    QTest::newRow("clicks of the pick tool") << "pick click";
    QTest::newRow("clicks of the edit tool") << "edit click";
    QTest::newRow("rubber bands") << "band";
    QTest::newRow("paints of a small part") << "paint";
}

void TestDrawnObjects::groupLookVisitsNearMembers()
{
    // A look at a point or a small part of a drawing of thousands of members (the pointer moving
    // over it, where Qt asks the items under it; a click of the pick or the edit tool; a rubber
    // band; a repaint of a small exposed part) makes the pieces of the members near the look
    // alone, never the whole outline: for each question Qt or a tool asks (a press may ask twice),
    // the members whose range meets the looked-at rectangle and the four that hold the outline's
    // extreme points, however many the drawing holds.
    QFETCH(QString, look);
    kit::CanvasFixture canvas; // 4 px a mm
    canvas.scene->setOriginVisible(false);
    constexpr int kColumns = 100, kRows = 60;
    auto group = std::make_shared<GroupEntity>("drawing");
    group->changeSubShapeList(gridMembers(kColumns, kRows));
    QCOMPARE(canvas.doc->addShape(ShapeList {group}), kErrSuccess);
    const auto object = qSharedPointerDynamicCast<GroupObject>(canvas.object(group));
    QVERIFY(object);
    QVERIFY(object->drawsMemberByMember());
    if (look == "pick click" || look == "band")
        DrawToolInteractive::instance()->setTool(ToolType::Pick);
    else if (look == "edit click")
        DrawToolInteractive::instance()->setTool(ToolType::Edit);
    const double pixel = viewSceneLength(&canvas.view, 1);
    std::mt19937 random(11);
    kit::GroupCounts counts(object.data());
    size_t allowed = 0;
    constexpr int kLooks = 12;
    for (int i = 0; i < kLooks; ++i) {
        canvas.scene->setSelection(ObjectList(), true); // a press on the selected group would move it
        // On a member: its range's centre.
        const ShapePtr& member = group->members()[random() % group->members().size()];
        const QPointF p = rangeOf(*member).center();
        // The rectangle of the look, a pixel wider all round than what it asks.
        QRectF asked(p - QPointF(pixel, pixel), QSizeF(2 * pixel, 2 * pixel));
        if (look == "hover") {
            canvas.hover(p);
        } else if (look == "pick click" || look == "edit click") {
            canvas.click(p);
            asked.adjust(-3 * pixel, -3 * pixel, 3 * pixel, 3 * pixel); // the edit tool's hit width
        } else if (look == "band") {
            const QPointF to = p + QPointF(5.3, 3.1);
            canvas.drag(p, to);
            allowed
                += 2 * (membersMeeting(*group, QRectF(to - QPointF(pixel, pixel), QSizeF(2 * pixel, 2 * pixel))) + 4);
        } else {
            const QRectF exposed(p, QSizeF(2.0, 1.2)); // a 2,500th of the drawing
            QImage image(canvas.view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setWorldTransform(object->deviceTransform(canvas.view.viewportTransform()));
            QStyleOptionGraphicsItem option;
            option.exposedRect = exposed;
            object->paint(&painter, &option, nullptr);
            asked = exposed.adjusted(-3 * pixel, -3 * pixel, 3 * pixel, 3 * pixel);
        }
        allowed += 2 * (membersMeeting(*group, asked) + 4);
    }
    const size_t visits = counts.visits;
    DrawToolInteractive::instance()->setTool(kit::kTestTool);
    QVERIFY2(visits > 0 && visits <= allowed, qPrintable(QStringLiteral("%1 members visited, %2 near the looks, of %3")
                                                             .arg(visits)
                                                             .arg(allowed)
                                                             .arg(group->members().size())));
}

void TestDrawnObjects::gestureRepaintsNoMemberOfAGroup_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("markType"); // the marking mode whose page the view shows
    QTest::newRow("pointer crossing the outline") << "cross" << 0;
    QTest::newRow("clicks selecting and deselecting") << "click" << 0;
    QTest::newRow("pointer crossing the outline, roller page") << "cross" << 1;
    QTest::newRow("clicks selecting and deselecting, roller page") << "click" << 1;
}

void TestDrawnObjects::gestureRepaintsNoMemberOfAGroup()
{
    // The pointer entering and leaving the outline of a drawing of thousands of members, and clicks
    // of the pick tool that select and deselect it, change nothing of its members: the frames the
    // event loop paints after each gesture (and the hit tests of the gesture) visit a tenth of
    // them at most for a move, a quarter for a click, never all of them; the selection still
    // follows the clicks and shows its frame.
    QFETCH(QString, gesture);
    QFETCH(int, markType);
    UiParam::update([markType](UiParam& p) { p.markType = markType; });
    kit::CanvasFixture canvas; // 4 px a mm
    canvas.runEventsBetween = true; // each event's frame painted before the next event
    canvas.scene->setOriginVisible(false);
    if (markType != 0) {
        canvas.view.applyWorkArea(UiParam::get());
        canvas.view.setTransform(QTransform::fromScale(4, -4));
        canvas.view.centerOn(0, 0);
    }
    constexpr int kColumns = 100, kRows = 60;
    auto group = std::make_shared<GroupEntity>("drawing");
    group->changeSubShapeList(gridMembers(kColumns, kRows));
    QCOMPARE(canvas.doc->addShape(ShapeList {group}), kErrSuccess);
    const auto object = qSharedPointerDynamicCast<GroupObject>(canvas.object(group));
    QVERIFY(object && object->drawsMemberByMember());
    const size_t members = group->members().size();
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
    // The frame a gesture asks for is painted once the event loop has run twice (the scene's
    // notice, then the view's repaint).
    // Members whose pieces were made, and members of a few pixels drawn as their frames.
    kit::GroupCounts counts(object.data());
    const auto touched = [&] { return counts.visits + counts.dots; };
    const auto visitsOf = [&](const std::function<void()>& steps) {
        const size_t before = touched();
        steps();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return touched() - before;
    };
    // Shown whole once; what the view asks for after that comes from the event loop.
    canvas.view.viewport()->repaint();
    QCoreApplication::processEvents();
    QVERIFY(visitsOf([] {}) == 0);

    if (gesture == "cross") {
        // Along the diagonal from beyond one corner to beyond the other: on members and between.
        const QPointF from(-kColumns / 2 - 2.0, -kRows / 2 - 2.0), to(kColumns / 2 + 2.0, kRows / 2 + 2.0);
        constexpr int kMoves = 60;
        int onOutline = 0;
        for (int i = 0; i <= kMoves; ++i) {
            const QPointF p = from + (to - from) * i / kMoves;
            const size_t visits = visitsOf([&] { canvas.hover(p); });
            onOutline += canvas.view.items(canvas.px(p)).contains(object.data()) ? 1 : 0;
            QVERIFY2(visits <= members / 10,
                     qPrintable(QStringLiteral("move %1: %2 of %3 members visited").arg(i).arg(visits).arg(members)));
        }
        QVERIFY2(onOutline > 4 && onOutline < kMoves - 4, qPrintable(QString::number(onOutline)));
    } else {
        // On a rectangle member's right edge: the drawing selected, its frame shown; there again:
        // a click on the selected drawing (a drag that moves nothing); beside it: deselected.
        const QPointF on(1.8, 0.5), beside(-kColumns / 2 - 10.0, 0);
        QVERIFY(canvas.view.items(canvas.px(on)).contains(object.data()));
        const int undoSteps = canvas.undoSteps();
        for (int i = 0; i < 3; ++i) {
            for (const char* step : {"select", "again", "deselect"}) {
                const size_t visits = visitsOf([&] { canvas.click(QLatin1String(step) == "deselect" ? beside : on); });
                QVERIFY2(visits <= members / 4,
                         qPrintable(QStringLiteral("%1: %2 of %3 members visited").arg(step).arg(visits).arg(members)));
                const bool selected = QLatin1String(step) != "deselect";
                QCOMPARE(group->isSelected(), selected);
                QCOMPARE(object->handleState() == 1 || canvas.scene->selectionBox(), selected);
            }
        }
        QCOMPARE(canvas.undoSteps(), undoSteps);
    }
    // The event loop does paint what is asked for: a change of the drawing repaints its members.
    QVERIFY(visitsOf([&] { object->update(); }) >= members);
    DrawToolInteractive::instance()->setTool(kit::kTestTool);
}

void TestDrawnObjects::groupAnswersAsItsWholeOutline_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<unsigned>("seed");
    QTest::newRow("seeded, some built, hatched or grouped") << "seeded" << 17u;
    QTest::newRow("seeded again") << "seeded" << 4242u;
    QTest::newRow("nested about one point") << "nested" << 3u;
    QTest::newRow("a frame around many small") << "frame" << 5u;
    QTest::newRow("lines without width or height") << "lines" << 8u;
    QTest::newRow("members alike") << "alike" << 1u;
    QTest::newRow("one upright rectangle") << "rectangle" << 1u;
    QTest::newRow("an upright rectangle last") << "rectangle last" << 2u;
}

void TestDrawnObjects::groupAnswersAsItsWholeOutline()
{
    // The index of a group's member rectangles is kept with the group: it must be the one its
    // members give where the group is shown, through moves (followed at once, or later), resizes,
    // turns, member edits and undo; and what it answers must be what the whole outline answers.
    // Qt's hit tests (contains, collidesWithPath with a pointer's pixel, a line, a turned square;
    // the scene's items at the pointer), the edit tool's hit test and a paint of a part are asked
    // of the object and of the pieces of the group's whole logic path.
    QFETCH(QString, kind);
    QFETCH(unsigned, seed);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    kit::CanvasFixture canvas;
    canvas.scene->setOriginVisible(false);
    auto group = std::make_shared<GroupEntity>("drawing");
    group->changeSubShapeList(kind == "seeded" ? seededMembers(random, 300, true) : hostileMembers(kind, random));
    setLight(group, 0);
    QCOMPARE(canvas.doc->addShape(ShapeList {group}), kErrSuccess);
    const auto object = qSharedPointerDynamicCast<GroupObject>(canvas.object(group));
    QVERIFY(object);
    const double pixel = viewSceneLength(&canvas.view, 1);
    const QStringList steps {"loaded",        "group moved",  "moved, followed at once", "moved, not yet followed",
                             "group resized", "group turned", "member edited",           "undone"};
    for (const QString& step : steps) {
        if (step == "group moved") {
            canvas.doc->translate(ShapeList {group}, 3.7, -2.9);
        } else if (step == "moved, followed at once") {
            group->translate(-1.35, 0.55);
            QVERIFY(object->followMove());
        } else if (step == "moved, not yet followed") {
            group->translate(0.85, 2.15); // a batch re-reads later: shown where it was
        } else if (step == "group resized") {
            canvas.doc->scale(ShapeList {group}, 0.8f, 1.3f, PointF2d(1.1, -0.7));
        } else if (step == "group turned") {
            canvas.doc->rotate(ShapeList {group}, 23.0f, PointF2d(-2.3, 4.1));
        } else if (step == "member edited") {
            auto copy = std::static_pointer_cast<GroupEntity>(group->clone(false));
            const ShapePtr& member = copy->members()[size_t(random() % copy->members().size())];
            member->rotate(41.0, member->getRange().center());
            member->translate(-6.1, 4.3);
            QCOMPARE(canvas.doc->editShape(ShapeList {group}, copy, DataSourceEntityList()), kErrSuccess);
        } else if (step == "undone") {
            canvas.scene->undo();
        }
        if (step != "moved, not yet followed")
            QCoreApplication::processEvents();
        QVERIFY2(object->drawsMemberByMember(), qPrintable(step));
        const QString index = object->checkMemberIndex();
        QVERIFY2(index.isEmpty(), qPrintable(step + ": " + index));

        // The whole outline where the object shows the group: the entity's own (moved back by a
        // move the object has not followed yet, which the object's pieces take in their last
        // bits otherwise: its own outline is what it answered by before).
        const bool followed = step != "moved, not yet followed";
        auto shown = group->clone(true);
        if (!followed)
            shown->translate(-0.85, -2.15);
        const std::vector<ObjectPathEntry> pieces = wholePieces(*shown, 0);
        QPainterPath outline;
        for (const ObjectPathEntry& piece : pieces)
            outline.addPath(piece.painterPath);
        const QPainterPath ownOutline = object->shape();
        if (followed) {
            const QString difference = pathDifference(ownOutline, outline);
            QVERIFY2(difference.isEmpty(), qPrintable(step + ": " + difference));
        }
        const QRectF bounds = object->boundingRect();
        const WholeOutline whole(ownOutline, bounds);

        std::vector<QPointF> probes;
        for (int i = 0; i < 250; ++i)
            probes.emplace_back(bounds.left() + (unit(random) * 1.2 - 0.1) * bounds.width(),
                                bounds.top() + (unit(random) * 1.2 - 0.1) * bounds.height());
        for (const ObjectPathEntry& piece : pieces) // on the corners of the pieces, and beside them
            for (int k = 0; k < piece.painterPath.elementCount() && probes.size() < 600; k += 3) {
                const QPointF at = piece.painterPath.elementAt(k);
                probes.push_back(at);
                probes.push_back(at + QPointF(0.3 * pixel, -0.6 * pixel));
            }
        int inside = 0, touched = 0;
        for (size_t i = 0; i < probes.size(); ++i) {
            const QPointF& p = probes[i];
            const QString at = QStringLiteral("%1: probe %2 (%3, %4)").arg(step).arg(i).arg(p.x()).arg(p.y());
            QVERIFY2(object->contains(p) == whole.contains(p), qPrintable(at + " contains"));
            inside += whole.contains(p);
            QPainterPath square; // a pointer's pixel, as a hover asks
            square.addRect(QRectF(p, QSizeF(pixel, pixel)));
            QPainterPath line; // a path that is no rectangle
            line.moveTo(p);
            line.lineTo(p + QPointF(2.5, 0.7));
            QPainterPath turned;
            turned.addPolygon(QPolygonF({p, p + QPointF(0.6, 0.6), p + QPointF(0, 1.2), p + QPointF(-0.6, 0.6), p}));
            for (const QPainterPath& path : {square, line, turned}) {
                const bool expected = whole.collidesWithPath(path, Qt::IntersectsItemShape);
                QVERIFY2(
                    object->collidesWithPath(path, Qt::IntersectsItemShape) == expected,
                    qPrintable(at + QStringLiteral(" collides with a path of %1 elements").arg(path.elementCount())));
                touched += expected;
            }
            if (i % 10 == 0) {
                const QRectF pointer = object->mapRectToScene(QRectF(p, QSizeF(pixel, pixel)));
                const bool under = canvas.scene->items(pointer, Qt::IntersectsItemShape).contains(object.data());
                QVERIFY2(under == whole.collidesWithPath(square, Qt::IntersectsItemShape), qPrintable(at + " scene"));
            }
        }
        // Both answers come up: the probes tried the outline, not only the empty space around it.
        QVERIFY2(inside > 0 && touched > 0 && touched < 3 * int(probes.size()),
                 qPrintable(QStringLiteral("%1: %2 inside, %3 touched").arg(step).arg(inside).arg(touched)));

        // A part painted, and hit tests at the probes, as the pieces of the whole path give them.
        const QRectF part(bounds.left() + unit(random) * bounds.width() * 0.8,
                          bounds.top() + unit(random) * bounds.height() * 0.8, bounds.width() / 5, bounds.height() / 6);
        QCOMPARE(pixelsFarFromOthers(pictureOf(*object, part, nullptr), pictureOf(*object, part, &pieces), part), 0);
        QPainterPathStroker stroker;
        stroker.setWidth(3 * pixel);
        for (size_t i = 0; i < (followed ? probes.size() : 250); i += 4) {
            const bool expected = std::any_of(pieces.begin(), pieces.end(), [&](const ObjectPathEntry& piece) {
                return stroker.createStroke(piece.painterPath).contains(probes[i]);
            });
            QVERIFY2(object->hitTest(probes[i], 3) == expected,
                     qPrintable(QStringLiteral("%1: hit %2").arg(step).arg(i)));
        }
    }
}

void TestDrawnObjects::memberIndexFindsWhatAScanFinds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("scattered") << "scattered";
    QTest::newRow("nested") << "nested";
    QTest::newRow("alike") << "alike";
    QTest::newRow("no width or height") << "flat";
    QTest::newRow("beyond the floats") << "huge";
    QTest::newRow("some drawing nothing") << "gaps";
    QTest::newRow("one") << "one";
    QTest::newRow("none drawn") << "none";
}

void TestDrawnObjects::memberIndexFindsWhatAScanFinds()
{
    // The index against a scan of every rectangle: it finds each member whose rectangle meets the
    // asked one (edges included), in order, and beyond them only members within a float step of
    // it; its check finds nothing wrong with it, and finds a rectangle it was not built from.
    QFETCH(QString, kind);
    std::mt19937 random(77);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int count = kind == "one" ? 1 : 3000;
    std::vector<QRectF> rects;
    std::vector<bool> drawn;
    for (int i = 0; i < count; ++i) {
        const double x = -500 + 1000 * unit(random), y = -500 + 1000 * unit(random);
        QRectF r(x, y, 0.1 + 20 * unit(random), 0.1 + 20 * unit(random));
        if (kind == "nested")
            r = QRectF(-0.5 * i - 0.013, -0.3 * i - 0.007, i + 0.026, 0.6 * i + 0.014);
        else if (kind == "alike")
            r = QRectF(1.1, -2.3, 4.7, 5.9);
        else if (kind == "flat")
            r = i % 3 == 0 ? QRectF(x, y, 0, 5) : i % 3 == 1 ? QRectF(x, y, 5, 0) : QRectF(x, y, 0, 0);
        else if (kind == "huge" && i % 10 != 0)
            r = QRectF(x * 1e37, y * 1e37, 1e38 * unit(random), 1e38 * unit(random));
        rects.push_back(r);
        drawn.push_back(kind == "none" ? false : kind == "gaps" ? i % 5 != 2 : true);
    }
    MemberBoundsIndex index;
    index.reserve(rects.size());
    for (size_t i = 0; i < rects.size(); ++i)
        index.add(rects[i], drawn[i]);
    index.finish();
    QCOMPARE(index.memberCount(), rects.size());
    QCOMPARE(index.check(rects, drawn, QPointF(), 0.0), QString());
    const double spread = kind == "huge" ? 1e39 : 520;
    const auto meets = [](const QRectF& a, const QRectF& b) {
        return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
    };
    size_t found = 0;
    for (int q = 0; q < 400; ++q) {
        QRectF asked(-spread + 2 * spread * unit(random), -spread + 2 * spread * unit(random),
                     spread * 0.05 * unit(random), spread * 0.05 * unit(random));
        if (q % 4 == 0)
            asked.setSize(QSizeF(0, 0)); // a point
        else if (q % 4 == 1 && kind != "none")
            asked = QRectF(rects[size_t(q) % rects.size()].bottomRight(), QSizeF(0, 0)); // a corner exactly
        std::vector<uint32_t> got;
        index.membersMeeting(asked, got);
        QVERIFY(std::is_sorted(got.begin(), got.end()));
        QVERIFY(std::adjacent_find(got.begin(), got.end()) == got.end());
        for (size_t i = 0; i < rects.size(); ++i) {
            const bool wanted = drawn[i] && meets(rects[i], asked);
            const bool given = std::binary_search(got.begin(), got.end(), uint32_t(i));
            QVERIFY2(given || !wanted, qPrintable(QStringLiteral("query %1 missed member %2").arg(q).arg(i)));
            if (given && !wanted) { // the box is the rectangle rounded outwards to floats
                QVERIFY(drawn[i]);
                const double far = std::max({std::fabs(rects[i].left()), std::fabs(rects[i].right()),
                                             std::fabs(rects[i].top()), std::fabs(rects[i].bottom())});
                const double step = far * 1.2e-7;
                QVERIFY2(far >= double(std::numeric_limits<float>::max())
                             || meets(rects[i].adjusted(-step, -step, step, step), asked),
                         qPrintable(QStringLiteral("query %1 gave member %2 far away").arg(q).arg(i)));
            }
            found += given;
        }
    }
    if (kind != "none")
        QVERIFY(found > 0);
    if (kind == "none" || kind == "one")
        return;
    // The check is no formality: a rectangle moved, or a member left out, is found.
    size_t m = 1;
    while (m + 1 < rects.size() && (!drawn[m] || std::fabs(rects[m].left()) > 1e30))
        ++m;
    std::vector<QRectF> moved = rects;
    moved[m].translate(moved[m].width() + 1.0, 0);
    QVERIFY(!index.check(moved, drawn, QPointF(), 0.0).isEmpty());
    QVERIFY(!index.check(rects, drawn, QPointF(rects[m].width() + 1.0, 0), 0.0).isEmpty());
    std::vector<bool> fewer = drawn;
    fewer[m] = false;
    QVERIFY(!index.check(rects, fewer, QPointF(), 0.0).isEmpty());
}

void TestDrawnObjects::pathArrows()
{
    setShowPathArrows(true);
    kit::CanvasFixture canvas;
    // A closed rectangle: one direction arrow, no start mark.
    auto rect = qSharedPointerDynamicCast<DrawObject>(canvas.add(centredRect(0, 0, 10, 10)));
    QVERIFY(rect);
    QCOMPARE(countItems<ArrowCollisionItem>(*rect), 1);
    QCOMPARE(countItems<ControlPointCollisionItem>(*rect), 0);

    // An open polyline: a direction arrow at its end and a start mark at its first point.
    auto open = qSharedPointerDynamicCast<DrawObject>(canvas.add(polylineEntity({{{0, 0}, {10, 0}, {10, 5}}})));
    QVERIFY(open);
    QCOMPARE(countItems<ArrowCollisionItem>(*open), 1);
    QCOMPARE(countItems<ControlPointCollisionItem>(*open), 1);
    for (CollisionItem* item : open->pathArrows()) {
        if (auto* head = dynamic_cast<ArrowCollisionItem*>(item))
            QCOMPARE(head->headPoint(), QPointF(10, 5));
        if (auto* mark = dynamic_cast<ControlPointCollisionItem*>(item)) {
            QCOMPARE(mark->point(), QPointF(0, 0));
            QCOMPARE(mark->rect(), QRectF(-2, -2, 4, 4));
        }
    }

    // Two separate paths: a dotted link from the end of the first to the start of the second,
    // with its head at that start.
    auto two = qSharedPointerDynamicCast<DrawObject>(canvas.add(polylineEntity({{{0, 0}, {5, 0}}, {{8, 3}, {12, 3}}})));
    QVERIFY(two);
    int links = 0;
    for (CollisionItem* item : two->pathArrows()) {
        if (auto* link = dynamic_cast<CollisionPathItem*>(item)) {
            ++links;
            QCOMPARE(link->penStyle(), int(Qt::DotLine));
            const QPainterPath path = link->path();
            QCOMPARE(path.elementAt(0).x, 5.0);
            QCOMPARE(path.elementAt(1).x, 8.0);
            QCOMPARE(path.elementAt(1).y, 3.0);
        }
    }
    QCOMPARE(links, 1);
    QCOMPARE(countItems<ArrowCollisionItem>(*two), 3); // the link's head and one per path
    QCOMPARE(countItems<ControlPointCollisionItem>(*two), 2);

    // The display switched off: a rebuild leaves no arrows.
    setShowPathArrows(false);
    two->markDirtyAndRebuild(true);
    QVERIFY(two->pathArrows().empty());
}

void TestDrawnObjects::objectNames()
{
    // Types of their own: the counters live as long as the process.
    QCOMPARE(nextObjectNumber(201), 1);
    QCOMPARE(nextObjectNumber(201), 2);
    QCOMPARE(nextObjectNumber(202), 1);
    QCOMPARE(nextObjectNumber(201), 3);
    QCOMPARE(nextObjectNumber(202), 2);
    QVERIFY(near(degToRad(180), 3.14159, 1e-4));
    QVERIFY(isDragPreviewEnabled());
}

void TestDrawnObjects::pathObjectKeepsItsKind()
{
    PathObject object;
    QCOMPARE(object.type(), int(QGraphicsItem::UserType));
    const ShapePtr rect = centredRect(0, 0, 4, 4);
    object.sdk_setShape(rect);
    object.sdk_setShape(polylineEntity({{{0, 0}, {1, 1}}}));
    QCOMPARE(object.sdk_shape(), rect);
    const ShapePtr other = centredRect(5, 5, 2, 2);
    object.sdk_setShape(other);
    QCOMPARE(object.sdk_shape(), other);
    QVERIFY(sameRect(object.boundingRect(), QRectF(4, 4, 2, 2)));
}

// ---- Drag preview --------------------------------------------------------------------------------

void TestDrawnObjects::dragByMouseIsOneOperation()
{
    kit::CanvasFixture canvas;
    const ShapePtr e = centredRect(0, 0, 10, 10);
    const QSharedPointer<InteractiveObject> object = canvas.add(e);
    QVERIFY(object);
    canvas.click(QPointF(1, 1));
    QVERIFY(e->isSelected());
    QVERIFY(object->handleItem(4));
    const int steps = canvas.undoSteps();

    // Corner 4 is at (5, 5); its drag keeps corner 0 at (-5, -5).
    const QPoint start = canvas.handlePixel(*object, 4);
    canvas.hoverPx(start);
    QCOMPARE(object->handleAt(QPointF()), 4);
    canvas.pressPx(start);
    auto* drawn = dynamic_cast<DrawObject*>(object.data());
    QVERIFY(drawn && drawn->ghost());
    canvas.moveHeldPx(start + QPoint(8, -8));
    const QPoint end = start + QPoint(20, -20); // 5 mm further on both axes, y up
    canvas.moveHeldPx(end);
    // The corner follows the mouse along the diagonal; corner 0 stays.
    const QPointF to = canvas.view.mapToScene(end);
    const QRectF scaled(-5, -5, to.x() + 5, to.y() + 5);
    QVERIFY(drawn->ghost());
    QVERIFY2(sameRect(drawn->ghost()->path().boundingRect(), scaled, 0.01),
             qPrintable(QStringLiteral("%1").arg(drawn->ghost()->path().boundingRect().width())));
    // Nothing reached the document yet.
    QCOMPARE(canvas.undoSteps(), steps);
    QVERIFY(sameRect(rangeOf(e), QRectF(-5, -5, 10, 10)));

    canvas.releasePx(end);
    QVERIFY(!drawn->ghost());
    QCOMPARE(canvas.undoSteps(), steps + 1);
    QVERIFY(sameRect(rangeOf(e), scaled, 0.01));
    QCOMPARE(canvas.scene->objectOf(e.get()), object);
    QVERIFY(sameRect(object->sceneRect(), scaled, 0.01));

    // The body moves the same way: one step.
    const QPoint grab = canvas.px(QPointF(0, 0));
    const QPoint drop = canvas.px(QPointF(10, -5));
    canvas.hoverPx(grab);
    canvas.pressPx(grab);
    canvas.moveHeld(QPointF(4, 0));
    canvas.moveHeldPx(drop);
    QCOMPARE(canvas.undoSteps(), steps + 1);
    canvas.releasePx(drop);
    QCOMPARE(canvas.undoSteps(), steps + 2);
    const QPointF moved = canvas.view.mapToScene(drop) - canvas.view.mapToScene(grab);
    QVERIFY(sameRect(rangeOf(e), scaled.translated(moved), 0.01));

    canvas.scene->undo();
    canvas.scene->undo();
    QVERIFY(sameRect(rangeOf(e), QRectF(-5, -5, 10, 10)));
    QCOMPARE(canvas.scene->objectOf(e.get()), object);
}

void TestDrawnObjects::previewRecordsTheLastStep_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("armed");
    QTest::addColumn<QRectF>("expected"); // the range after the commit
    QTest::newRow("scale") << "scale" << true << QRectF(-5, -5, 20, 20);
    QTest::newRow("scale then rotate") << "scale,rotate" << true << QRectF(-15, -5, 10, 10);
    QTest::newRow("translate") << "translate" << true << QRectF(-2, -1, 10, 10);
    QTest::newRow("commit without reset") << "scale" << false << QRectF(-5, -5, 10, 10);
}

void TestDrawnObjects::previewRecordsTheLastStep()
{
    QFETCH(QString, steps);
    QFETCH(bool, armed);
    QFETCH(QRectF, expected);
    kit::CanvasFixture canvas;
    const ShapePtr e = centredRect(0, 0, 10, 10);
    const QSharedPointer<InteractiveObject> object = canvas.add(e);
    const int before = canvas.undoSteps();
    if (armed)
        object->resetPreview();
    const QPointF corner(-5, -5);
    for (const QString& step : steps.split(QLatin1Char(','))) {
        if (step == QLatin1String("scale"))
            object->scale(corner, 2, 2);
        else if (step == QLatin1String("rotate"))
            object->rotate(corner, 90);
        else
            object->translate(QPointF(0, 0), QPointF(3, 4));
        if (armed) {
            // Recorded and shown, not applied.
            QCOMPARE(canvas.undoSteps(), before);
            QVERIFY(sameRect(rangeOf(e), QRectF(-5, -5, 10, 10)));
        }
    }
    if (!armed) {
        // Without a preview every step is applied at once; the commit adds nothing.
        const int applied = canvas.undoSteps();
        QCOMPARE(applied, before + 1);
        object->commitPreview();
        QCOMPARE(canvas.undoSteps(), applied);
        return;
    }
    object->commitPreview();
    QCOMPARE(canvas.undoSteps(), before + 1);
    QVERIFY2(sameRect(rangeOf(e), expected), qPrintable(QStringLiteral("%1 %2 %3 %4")
                                                            .arg(rangeOf(e).left())
                                                            .arg(rangeOf(e).top())
                                                            .arg(rangeOf(e).width())
                                                            .arg(rangeOf(e).height())));
    QCOMPARE(object->previewRecord().kind, 0);
    QVERIFY(!object->previewRecord().armed);
    // A second commit has nothing left to apply.
    object->commitPreview();
    QCOMPARE(canvas.undoSteps(), before + 1);
}

void TestDrawnObjects::ghostFollowsSteps()
{
    kit::CanvasFixture canvas;
    const QSharedPointer<InteractiveObject> object = canvas.add(centredRect(0, 0, 10, 10));
    auto* drawn = dynamic_cast<DrawObject*>(object.data());
    QVERIFY(drawn);
    // No ghost without an armed record.
    QCOMPARE(drawn->beginPreview(), 1);
    QVERIFY(!drawn->ghost());
    QCOMPARE(drawn->previewScale(QPointF(), 2, 2), 1);

    object->resetPreview();
    QGraphicsPathItem* ghost = drawn->ghost();
    QVERIFY(ghost);
    QCOMPARE(ghost->scene(), canvas.scene.get());
    QVERIFY(!ghost->parentItem());
    QCOMPARE(ghost->zValue(), 9999.0);
    QCOMPARE(ghost->pen().color(), QColor(155, 155, 255, 255));

    QCOMPARE(drawn->previewScale(QPointF(-5, -5), 2, 3), 0);
    QVERIFY(sameRect(ghost->path().boundingRect(), QRectF(-5, -5, 20, 30)));
    QCOMPARE(drawn->previewRotate(QPointF(0, 0), 90), 0);
    QVERIFY(sameRect(ghost->path().boundingRect(), QRectF(-5, -5, 10, 10)));
    QCOMPARE(drawn->previewTranslate(QPointF(1, 1), QPointF(4, -1)), 0);
    QVERIFY(sameRect(ghost->path().boundingRect(), QRectF(-2, -7, 10, 10)));
    QCOMPARE(drawn->previewShear(QPointF(0, 0), 45, 0), 0);
    QVERIFY(sameRect(ghost->path().boundingRect(), QRectF(-10, -5, 20, 10)));

    object->commitPreview();
    QVERIFY(!drawn->ghost());
    QCOMPARE(canvas.scene->items().contains(ghost), false);
}

void TestDrawnObjects::rightAngleShearIsNotPreviewed()
{
    kit::CanvasFixture canvas;
    const ShapePtr e = centredRect(0, 0, 10, 10);
    const QSharedPointer<InteractiveObject> object = canvas.add(e);
    auto* drawn = dynamic_cast<DrawObject*>(object.data());
    object->resetPreview();
    QCOMPARE(drawn->previewShear(QPointF(0, 0), 30, 0), 0);
    const QPainterPath shown = drawn->ghost()->path();
    for (const QPointF angles : {QPointF(90, 0), QPointF(-90, 0), QPointF(0, 95), QPointF(0, -120)}) {
        QCOMPARE(drawn->previewShear(QPointF(0, 0), float(angles.x()), float(angles.y())), 0);
        QCOMPARE(drawn->ghost()->path(), shown);
    }
    // Through the object: recorded, nothing applied until the release.
    const int before = static_cast<int>(canvas.doc->getUndoList().size());
    object->shear(QPointF(0, 0), 90, 0);
    QCOMPARE(object->previewRecord().kind, 3);
    QCOMPARE(static_cast<int>(canvas.doc->getUndoList().size()), before);
    object->finishPreview();
}

void TestDrawnObjects::dragHandleTable_data()
{
    QTest::addColumn<QRectF>("rect"); // the entity's range
    QTest::addColumn<bool>("alt"); // rotate and skew handles shown
    QTest::addColumn<int>("id");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<bool>("withPivot");
    QTest::addColumn<QString>("what"); // empty: no transform
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");

    const QRectF frame(0, 0, 10, 20);
    QTest::newRow("corner 4 to (20, 40)")
        << frame << false << 4 << QPointF(10, 20) << QPointF(20, 40) << true << "scale" << QPointF(0, 0) << 2.0 << 2.0;
    QTest::newRow("edge 3 to width 15") << frame << false << 3 << QPointF(10, 10) << QPointF(15, 10) << true << "scale"
                                        << QPointF(0, 10) << 1.5 << 1.0;
    QTest::newRow("zero width, corner") << QRectF(0, 0, 0, 20) << false << 4 << QPointF(0, 20) << QPointF(5, 40) << true
                                        << "scale" << QPointF(0, 0) << 1.0 << 2.0;
    QTest::newRow("rotate 90") << frame << true << 8 << QPointF(10, 0) << QPointF(0, 10) << true << "rotate"
                               << QPointF(0, 0) << 90.0 << 0.0;
    QTest::newRow("rotate without pivot")
        << frame << true << 10 << QPointF(10, 0) << QPointF(0, 10) << false << "" << QPointF() << 0.0 << 0.0;
    QTest::newRow("skew 13") << frame << true << 13 << QPointF(10, 0) << QPointF(10, 1) << true << "shear"
                             << QPointF(0, 0) << -5.7106 << 0.0;
    QTest::newRow("skew 15") << frame << true << 15 << QPointF(10, 0) << QPointF(10, 1) << true << "shear"
                             << QPointF(0, 0) << -5.7106 << 0.0;
    QTest::newRow("skew 12") << frame << true << 12 << QPointF(10, 0) << QPointF(10, 1) << true << "shear"
                             << QPointF(0, 0) << 0.0 << 5.7106;
    QTest::newRow("skew without pivot") << frame << true << 14 << QPointF(10, 0) << QPointF(10, 1) << false << ""
                                        << QPointF() << 0.0 << 0.0;
    QTest::newRow("body") << frame << false << 100 << QPointF(1, 2) << QPointF(4, 6) << false << "translate"
                          << QPointF(1, 2) << 4.0 << 6.0;
    QTest::newRow("id 50") << frame << false << 50 << QPointF(1, 2) << QPointF(4, 6) << true << "" << QPointF() << 0.0
                           << 0.0;
    QTest::newRow("masked corner") << frame << false << 6 << QPointF(0, 20) << QPointF(5, 40) << true << "" << QPointF()
                                   << 0.0 << 0.0;
}

void TestDrawnObjects::dragHandleTable()
{
    QFETCH(QRectF, rect);
    QFETCH(bool, alt);
    QFETCH(int, id);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(bool, withPivot);
    QFETCH(QString, what);
    QFETCH(QPointF, centre);
    QFETCH(double, a);
    QFETCH(double, b);

    RecordingObject object;
    object.sdk_setShape(centredRect(rect.center().x(), rect.center().y(), rect.width(), rect.height()));
    QCOMPARE(object.frame().point(0), rect.topLeft());
    object.setHandleEnabled(6, false); // a masked handle is never made
    object.setAltHandles(alt);
    object.setHandleState(1);
    const QPointF pivot(0, 0);
    object.dragHandle(id, from, to, withPivot ? &pivot : nullptr);
    if (what.isEmpty()) {
        QVERIFY(object.calls.empty());
        return;
    }
    QCOMPARE(object.calls.size(), size_t(1));
    const RecordingObject::Call& call = object.calls.front();
    QCOMPARE(call.what, what);
    QVERIFY(near(call.centre.x(), centre.x()) && near(call.centre.y(), centre.y()));
    QVERIFY2(near(call.a, a) && near(call.b, b), qPrintable(QStringLiteral("%1 %2").arg(call.a).arg(call.b)));
}

// ---- Rectangle record ----------------------------------------------------------------------------

void TestDrawnObjects::rectangleReadsPercent_data()
{
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("radius");
    QTest::addColumn<double>("percent");
    QTest::newRow("20 x 10, 2.5") << 20.0 << 10.0 << 2.5 << 50.0;
    QTest::newRow("10 x 40, 1") << 10.0 << 40.0 << 1.0 << 20.0;
    QTest::newRow("zero side") << 0.0 << 10.0 << 2.0 << 0.0;
}

void TestDrawnObjects::rectangleReadsPercent()
{
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(double, radius);
    QFETCH(double, percent);
    auto e = std::make_shared<RectangleEntity>();
    e->changeWidth(w);
    e->changeHeight(h);
    e->changeArcRadius(
        {PointF2d(radius, radius), PointF2d(radius, radius), PointF2d(radius, radius), PointF2d(radius, radius)});
    e->changeClockwise(false);
    RectObject object;
    object.sdk_setShape(e);
    const DS_Rect d = object.rectParam();
    for (const auto& r : d.radii) {
        QVERIFY(std::isfinite(r.x()) && std::isfinite(r.y()));
        QVERIFY2(near(r.x(), percent) && near(r.y(), percent), qPrintable(QString::number(r.x())));
    }
    QCOMPARE(d.clockwise, false);
    QCOMPARE(d.sizeLock, false);
}

void TestDrawnObjects::rectangleWritesPercent_data()
{
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("radius");
    QTest::newRow("40 x 10") << 40.0 << 10.0 << 2.5;
    QTest::newRow("40 x 40") << 40.0 << 40.0 << 10.0;
    QTest::newRow("0 x 10") << 0.0 << 10.0 << 0.0;
}

void TestDrawnObjects::rectangleWritesPercent()
{
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(double, radius);
    auto e = std::make_shared<RectangleEntity>();
    e->changeWidth(w);
    e->changeHeight(h);
    DS_Rect d;
    d.radii = {Point2dConcept<double>(50, 50), Point2dConcept<double>(50, 50), Point2dConcept<double>(50, 50),
               Point2dConcept<double>(50, 50)};
    d.clockwise = false;
    applyRectParam(e, d);
    for (const auto& r : e->getArcRadius())
        QVERIFY(near(r.x(), radius) && near(r.y(), radius));
    QCOMPARE(e->getClockwise(), false);
    bool locked = true;
    QCOMPARE(e->getUserData().get("WHLock", locked), SdkError(0));
    QCOMPARE(locked, false);
    QCOMPARE(e->getWidth(), w); // no target: size and place stay
}

void TestDrawnObjects::rectangleTarget()
{
    auto e = std::make_shared<RectangleEntity>();
    DS_Rect d;
    d.sizeLock = true;
    applyRectParam(e, d, QRectF(10, 20, 30, 10));
    QCOMPARE(e->getWidth(), 30.0);
    QCOMPARE(e->getHeight(), 30.0);
    QVERIFY(sameRect(rangeOf(e), QRectF(10, 10, 30, 30)));
    bool locked = false;
    QCOMPARE(e->getUserData().get("WHLock", locked), SdkError(0));
    QVERIFY(locked);
    RectObject object;
    object.sdk_setShape(e);
    QVERIFY(object.isSizeLocked());
    QVERIFY(object.rectParam().sizeLock);
}

void TestDrawnObjects::rectangleTargetDropsRotation()
{
    auto e = std::make_shared<RectangleEntity>();
    e->changeWidth(20);
    e->changeHeight(10);
    e->rotate(30, PointF2d(0, 0));
    DS_Rect d;
    applyRectParam(e, d);
    QVERIFY(near(e->getRotatedAngle(), 30));
    applyRectParam(e, d, QRectF(0, 0, 20, 10));
    QVERIFY(near(e->getRotatedAngle(), 0));
    QVERIFY(sameRect(rangeOf(e), QRectF(0, 0, 20, 10)));
}

void TestDrawnObjects::rectangleIgnoresOtherEntities()
{
    RectObject object;
    QCOMPARE(object.type(), QGraphicsItem::UserType + 5);
    const ShapePtr own = object.sdk_shape();
    QVERIFY(own);
    QCOMPARE(QString::fromStdString(own->getName()), QStringLiteral("Rectangle"));
    QCOMPARE(object.objectName(), QStringLiteral("Rectangle"));
    object.sdk_setShape(std::make_shared<EllipseEntity>());
    QCOMPARE(object.sdk_shape(), own);
    // Outside a document scene a record changes nothing.
    DS_Rect d;
    d.clockwise = false;
    object.setRectParam(d, QRectF(0, 0, 5, 5));
    QCOMPARE(std::static_pointer_cast<RectangleEntity>(own)->getWidth(), 10.0);
}

void TestDrawnObjects::rectangleEditIsOneUndoStepKeepingTheObject()
{
    kit::CanvasFixture canvas;
    auto e = std::make_shared<RectangleEntity>();
    e->changeWidth(20);
    e->changeHeight(10);
    const QSharedPointer<InteractiveObject> shown = canvas.add(e);
    auto rect = qSharedPointerDynamicCast<RectObject>(shown);
    QVERIFY(rect);
    const int before = canvas.undoSteps();
    DS_Rect d = rect->rectParam();
    rect->setRectParam(d); // nothing changed: still one step
    QCOMPARE(canvas.undoSteps(), before + 1);
    d.radii[0] = Point2dConcept<double>(100, 100);
    rect->setRectParam(d);
    QCOMPARE(canvas.undoSteps(), before + 2);
    // The same entity and object show the new record.
    QCOMPARE(canvas.scene->objectOf(e.get()), shown);
    QCOMPARE(rect->sdk_shape(), ShapePtr(e));
    QVERIFY(near(e->getArcRadius()[0].x(), 5));
    QVERIFY(near(rect->rectParam().radii[0].x(), 100));
    canvas.scene->undo();
    QVERIFY(near(e->getArcRadius()[0].x(), 0));
    QVERIFY(near(rect->rectParam().radii[0].x(), 0));
    QCOMPARE(canvas.scene->objectOf(e.get()), shown);
}

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestDrawnObjects test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_drawn_objects.moc"
