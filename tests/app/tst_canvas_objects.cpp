// The circle, geometric and icon objects on a document view: their records and the apply routines
// the tools share, every edit one undo step that keeps the object, entities of other kinds
// refused; the point's and the icons' own handles, the icons' fixed screen size, and their drags
// and refused transforms driven by the mouse.
#include "CanvasTestKit.h"
#include "Near.h"
#include "Shapes.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/AxisObject.h"
#include "canvas/items/BoundrayCollisionItem.h"
#include "canvas/items/CircleObject.h"
#include "canvas/items/DelayObject.h"
#include "canvas/items/DrawSettings.h"
#include "canvas/items/HelixObject.h"
#include "canvas/items/InportObject.h"
#include "canvas/items/NurbsObject.h"
#include "canvas/items/OutportObject.h"
#include "canvas/items/PictureCollisionItem.h"
#include "canvas/items/PointObject.h"
#include "canvas/items/PolygonObject.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/tools/DrawTool.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/PickTool.h"
#include "shape/Entities.h"
#include "shape/VirtualEntities.h"
#include "shell/CApp.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using quorix::test::near;
using quorix::test::rangeOf;
using quorix::test::sameRect;

// The comparison is exact on purpose: callers expect a placement to have been replaced by a fresh
// matrix, and turning back by the opposite angle would leave rounding errors that fail here.
// Elements 0 to 3 are the linear part, 4 and 5 the translation.
bool isIdentity(const Matrix2dConcept<double>& m)
{
    return m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 1 && m[4] == 0 && m[5] == 0;
}

// A document shown in a view at a given zoom, centred on the origin.
struct DocCanvas : kit::CanvasFixture {
    using CanvasFixture::CanvasFixture;
    // The pick tool's move: a click selects the object, a hover finds its body, then the drag;
    // `during` runs before the release.
    void drag(const QPointF& from, const QPointF& to, const std::function<void()>& during = {})
    {
        // The order matters: the press must land on an object that is already selected and
        // hovered, or the pick tool would be in another state when the held moves arrive.
        click(from);
        hover(from);
        press(from);
        // Two held moves are sent, so the preview is updated along the way and not just at the
        // end. A drag from (10, 20) to (30, 5) passes through (20, 12.5) first.
        moveHeld((from + to) / 2);
        moveHeld(to);
        // The callback sees the state with the button still held, before anything is committed. An
        // empty function is the default and is skipped, since calling one would throw.
        if (during)
            during();
        release(to);
        hover(to);
    }
};

// a and b are half axes, not full sizes: centre (3, 4) with 10 and 5 spans x from -7 to 13 and y
// from -1 to 9 before any rotation.
ShapePtr ellipseEntity(double cx, double cy, double a, double b)
{
    auto e = std::make_shared<EllipseEntity>("e");
    e->changeCenter(PointF2d(cx, cy));
    e->changeWidth(a);
    e->changeHeight(b);
    return e;
}

// translate moves by an offset, so the result is centred on the given point because a new icon
// entity starts out at the origin. T needs a constructor taking a name.
template <typename T> std::shared_ptr<T> iconEntity(const QPointF& centre)
{
    auto e = std::make_shared<T>("icon");
    e->translate(centre.x(), centre.y());
    return e;
}

// The outline polygon the object shows while selected, empty without one.
QPolygonF outlineOf(const InteractiveObject& object)
{
    // The first outline item found wins. Without one the polygon is empty, which callers test with
    // isEmpty() to show that a locked object has no outline.
    for (CollisionItem* item : object.handleItems())
        if (auto* outline = dynamic_cast<BoundrayCollisionItem*>(item))
            return outline->polygon();
    return QPolygonF();
}

// Handles are told apart by id: 0 to 15 count as frame handles, while the outline and the lock
// badge must stay outside that range for the point and icon tests to hold.
bool hasFrameHandles(const InteractiveObject& object)
{
    for (CollisionItem* item : object.handleItems())
        if (item->id() >= 0 && item->id() <= 15)
            return true;
    return false;
}

} // namespace

// Qt Test runs the private slots by name: initTestCase once at the start, init before each test
// and each data row, and a slot ending in _data to fill the table for its namesake. A renamed slot
// has to keep its _data partner in step.
class TestCanvasObjects : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void typesAndNames_data();
    void typesAndNames();
    void otherEntitiesAreRefused();

    void circleArcRoundTrip();
    void circleArcKeepsGeometry();
    void circleArcNeedsADocument();
    void circleFitsRectangle();
    void circleFoundByItemType();

    void helixOutline_data();
    void helixOutline();
    void helixEditIsOneStep();
    void polygonTool();
    void polygonEditKeepsPlace();

    void pointShowsSquare();
    void pointMovesButNeverScales();

    void iconSceneRect_data();
    void iconSceneRect();
    void iconFoundAfterZoom();
    void iconFoundAfterZoomAmongMany();
    void iconOutsideACanvas();
    void iconHandles();
    void iconDragMovesPreviewThenOnce();
    void iconRefusesScaleRotateSkew();
    void iconTranslationWithoutDrag();
    void iconRecords();
    void iconPlacement();
    void iconFollowsUndo();
};

void TestCanvasObjects::initTestCase()
{
    // The program's pick tool drives the drags; its context menu never opens.
    PickTool::setMenuHookForTests([](QMenu&) { return nullptr; });
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
    // A failed check in initTestCase makes Qt Test skip the remaining tests, which is right here:
    // the drags below mean nothing with another tool.
    QVERIFY(dynamic_cast<PickTool*>(DrawToolInteractive::instance()->currentTool()));
}

// These settings outlive a single test. iconDragMovesPreviewThenOnce switches the preview off and
// does not restore it, and a failing check leaves its test early, so the defaults are set again
// here. Snapping is off so that a drag ends where the mouse is released.
void TestCanvasObjects::init()
{
    setDragPreviewEnabled(true);
    setSnapGridEnabled(false);
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
}

// ---- All objects ---------------------------------------------------------------------------------

void TestCanvasObjects::typesAndNames_data()
{
    // Every row holds an object made without a document, so the slot also shows that a default
    // object already owns an entity of its own kind.
    QTest::addColumn<QSharedPointer<InteractiveObject>>("object");
    QTest::addColumn<int>("itemType");
    QTest::addColumn<int>("shapeType");
    // Item types are QGraphicsItem::UserType (65536) plus the shape type, as in 65552 = 65536 + 16
    // for the spiral. The circle breaks the rule: its item type is 65537 while its entity type is
    // 3, so neither number can be derived from the other there.
    QTest::addColumn<QString>("name");

    using Ptr = QSharedPointer<InteractiveObject>;
    QTest::newRow("circle") << Ptr(new CircleObject) << 65537 << 3 << "Ellipse"; // English of the source "Ellispe"
    QTest::newRow("helix") << Ptr(new HelixObject) << 65552 << 16 << "Spiral";
    QTest::newRow("nurbs") << Ptr(new NurbsObject) << 65555 << 19 << "[ShapeType] 19";
    QTest::newRow("point") << Ptr(new PointObject) << 65556 << 20 << "Point";
    QTest::newRow("polygon") << Ptr(new PolygonObject) << 65542 << 6 << "Polygon";
    QTest::newRow("axis") << Ptr(new AxisObject) << 65551 << 15 << "Axis";
    QTest::newRow("delay") << Ptr(new DelayObject) << 65550 << 14 << "Timer";
    QTest::newRow("input") << Ptr(new InportObject) << 65548 << 12 << "Input";
    QTest::newRow("output") << Ptr(new OutportObject) << 65549 << 13 << "Output";
}

void TestCanvasObjects::typesAndNames()
{
    QFETCH(QSharedPointer<InteractiveObject>, object);
    QFETCH(int, itemType);
    QFETCH(int, shapeType);
    QFETCH(QString, name);
    QCOMPARE(object->type(), itemType);
    const ShapePtr entity = object->sdk_shape();
    QVERIFY(entity);
    QCOMPARE(int(entity->type()), shapeType);
    QCOMPARE(QString::fromStdString(entity->getName()), name);
}

void TestCanvasObjects::otherEntitiesAreRefused()
{
    const auto rect = std::make_shared<RectangleEntity>("r");
    const auto input = std::make_shared<InputEntity>("in");
    // The input object is left out because it would accept the input entity; it is checked
    // separately at the end.
    const QList<QSharedPointer<InteractiveObject>> objects {
        QSharedPointer<InteractiveObject>(new CircleObject),  QSharedPointer<InteractiveObject>(new HelixObject),
        QSharedPointer<InteractiveObject>(new NurbsObject),   QSharedPointer<InteractiveObject>(new PointObject),
        QSharedPointer<InteractiveObject>(new PolygonObject), QSharedPointer<InteractiveObject>(new AxisObject),
        QSharedPointer<InteractiveObject>(new DelayObject),   QSharedPointer<InteractiveObject>(new OutportObject)};
    for (const auto& object : objects) {
        // Holding the original pointer keeps the entity alive, so a replacement could not turn up
        // at the same address and pass the comparison by chance.
        const ShapePtr own = object->sdk_shape();
        object->sdk_setShape(rect);
        object->sdk_setShape(input);
        object->sdk_setShape(nullptr);
        // sdk_setShape reports nothing, so a refusal shows just in the entity being unchanged. One
        // check after three attempts is enough: had a wrong one been taken, the object would no
        // longer hold its own.
        QCOMPARE(object->sdk_shape(), own);
    }
    // The input object does take input entities.
    InportObject inport;
    inport.sdk_setShape(input);
    QCOMPARE(inport.sdk_shape(), ShapePtr(input));
}

// ---- Circle --------------------------------------------------------------------------------------

void TestCanvasObjects::circleArcRoundTrip()
{
    DocCanvas canvas;
    const ShapePtr entity = ellipseEntity(0, 0, 10, 5);
    auto e = std::static_pointer_cast<EllipseEntity>(entity);
    // The starting angles and direction all differ from the default record (0, 360, clockwise), so
    // the edit below has to change every field to pass.
    e->changeStartAngle(30);
    e->changeSweepAngle(90);
    e->changeClockwise(false);
    const auto object = canvas.add(entity).dynamicCast<CircleObject>();
    QVERIFY(object);
    // Counted after the entity was added, so a step made by adding does not count towards the
    // edit.
    const int steps = canvas.undoSteps();

    object->setArcParam(DS_Circle());
    QCOMPARE(canvas.undoSteps(), steps + 1);
    // The edit must keep the same canvas object for the entity; replacing it would break a
    // selection or any pointer held to it.
    QCOMPARE(canvas.scene->objectOf(entity.get()), object.staticCast<InteractiveObject>());
    DS_Circle d = object->arcParam();
    QCOMPARE(d.startAngle, 0.0f);
    QCOMPARE(d.sweepAngle, 360.0f);
    QCOMPARE(d.clockwise, true);

    // The entity keeps doubles; the record reads the nearest float.
    e->changeStartAngle(12.3456789);
    d = object->arcParam();
    // The stored 12.3456789 and the float read back differ by about 4e-7. The fuzzy comparison of
    // doubles works at a relative 1e-12, so it does tell the two apart.
    QCOMPARE(double(d.startAngle), 12.34567928314209);

    // The start angle is not checked after this, because it was changed directly on the entity,
    // outside the undo history.
    canvas.doc->undo();
    d = object->arcParam();
    QCOMPARE(d.sweepAngle, 90.0f);
    QCOMPARE(d.clockwise, false);
}

void TestCanvasObjects::circleArcKeepsGeometry()
{
    DocCanvas canvas;
    const ShapePtr entity = ellipseEntity(3, 4, 10, 5);
    // The rotation goes into the matrix and leaves the centre as it was, which is why the centre
    // is still expected at (3, 4) below, although the ellipse appears elsewhere on the canvas.
    entity->rotate(30, PointF2d(0, 0));
    const auto object = canvas.add(entity).dynamicCast<CircleObject>();
    // Kept as a copy, so the edit cannot change the values it is compared with.
    const Matrix2dConcept<double> before = entity->getMatrix();
    DS_Circle d;
    d.startAngle = 45;
    d.sweepAngle = 180;
    d.clockwise = false;
    object->setArcParam(d);
    auto e = std::static_pointer_cast<EllipseEntity>(entity);
    QCOMPARE(e->getStartAngle(), 45.0);
    QCOMPARE(e->getSweepAngle(), 180.0);
    QCOMPARE(e->getClockwise(), false);
    QCOMPARE(e->getCenter().x(), 3.0);
    QCOMPARE(e->getCenter().y(), 4.0);
    QCOMPARE(e->getWidth(), 10.0);
    QCOMPARE(e->getHeight(), 5.0);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(e->getMatrix()[i], before[i]);
}

// An object outside a document ignores the setter: the sweep stays at the full 360 degrees and the
// entity is not exchanged either.
void TestCanvasObjects::circleArcNeedsADocument()
{
    CircleObject object;
    const auto e = std::static_pointer_cast<EllipseEntity>(object.sdk_shape());
    DS_Circle d;
    d.sweepAngle = 90;
    object.setArcParam(d);
    QCOMPARE(e->getSweepAngle(), 360.0);
    QCOMPARE(object.sdk_shape(), ShapePtr(e));
}

void TestCanvasObjects::circleFitsRectangle()
{
    auto e = std::make_shared<EllipseEntity>("e");
    // The earlier rotation and scaling must vanish: fitting to a rectangle resets the matrix and
    // writes the place and size into the centre and half axes. For 20 x 10 at the origin that
    // gives centre (10, 5) and half axes 10 and 5.
    e->rotate(30, PointF2d(1, 1));
    e->scaleEx(2, 3, PointF2d(0, 0));
    DS_Circle d;
    d.sweepAngle = 270;
    applyArcParam(e, d, QRectF(0, 0, 20, 10));
    QVERIFY(isIdentity(e->getMatrix()));
    QCOMPARE(e->getCenter().x(), 10.0);
    QCOMPARE(e->getCenter().y(), 5.0);
    QCOMPARE(e->getWidth(), 10.0);
    QCOMPARE(e->getHeight(), 5.0);
    QCOMPARE(e->getSweepAngle(), 270.0);
    // The full ellipse fills the rectangle exactly.
    applyArcParam(e, DS_Circle(), QRectF(0, 0, 20, 10));
    // The default record restores the full sweep first, since an arc need not reach all four sides
    // of its rectangle. The tolerance is 0.01 units.
    QVERIFY(sameRect(rangeOf(e), QRectF(0, 0, 20, 10), 1e-2));
}

void TestCanvasObjects::circleFoundByItemType()
{
    DocCanvas canvas;
    canvas.add(ellipseEntity(0, 0, 5, 5));
    canvas.add(ellipseEntity(20, 0, 5, 3));
    auto rect = std::make_shared<RectangleEntity>("r");
    canvas.add(rect);
    int circles = 0;
    int ellipseTyped = 0;
    for (QGraphicsItem* item : canvas.scene->items()) {
        // The circle object is found by 65537, not by 65536 plus its shape type 3, which is 65539.
        // The rectangle in the scene shows that the count does not pick up other kinds. Each
        // comparison adds 0 or 1.
        circles += item->type() == 65537;
        ellipseTyped += item->type() == 65539;
    }
    QCOMPARE(circles, 2);
    QCOMPARE(ellipseTyped, 0);
}

// ---- Helix, polygon ------------------------------------------------------------------------------

void TestCanvasObjects::helixOutline_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("minRadius");
    // The rectangle expected back from the call, which equals the input except when both sides are
    // zero. The radius in the next column is the requested one, limited to half the shorter side
    // of this rectangle.
    QTest::addColumn<QRectF>("outline");
    QTest::addColumn<double>("expectedRadius");

    // A click: 10 x 10, growing from the click point.
    QTest::newRow("click") << QRectF(3, 4, 0, 0) << 1.0 << QRectF(3, 4, 10, 10) << 1.0;
    // Only a rectangle of no size at all is enlarged.
    QTest::newRow("no width") << QRectF(0, 0, 0, 8) << 1.0 << QRectF(0, 0, 0, 8) << 0.0;
    // Half the shorter side is 6 / 2 = 3, so the requested radius of 5 is cut to 3. In the next
    // row 1 fits and is kept.
    QTest::newRow("20 x 6, radius 5") << QRectF(-10, -3, 20, 6) << 5.0 << QRectF(-10, -3, 20, 6) << 3.0;
    QTest::newRow("20 x 6, radius 1") << QRectF(-10, -3, 20, 6) << 1.0 << QRectF(-10, -3, 20, 6) << 1.0;
    QTest::newRow("30 x 30 off centre") << QRectF(5, 10, 30, 30) << 2.5 << QRectF(5, 10, 30, 30) << 2.5;
}

void TestCanvasObjects::helixOutline()
{
    QFETCH(QRectF, rect);
    QFETCH(double, minRadius);
    QFETCH(QRectF, outline);
    QFETCH(double, expectedRadius);
    auto spiral = std::make_shared<SpiralEntity>("s");
    spiral->rotate(20, PointF2d(0, 0)); // an earlier placement does not survive
    DS_Helix d;
    d.minRadius = minRadius;
    d.minDistance = 0.5;
    d.maxDistance = 2;
    d.distIncreasement = 0.25;
    d.distType = kSpiralDistGrowing;
    d.dirType = kSpiralOutward;
    d.outerRingCount = 2;
    d.innerRingCount = 3;
    // The call takes a pointer and writes the rectangle it really used back through it, so it gets
    // a copy and the test row stays intact.
    QRectF r = rect;
    HelixObject::applyHelixParams(spiral, d, &r);
    QCOMPARE(r, outline);
    QVERIFY(isIdentity(spiral->getMatrix()));
    QVERIFY(sameRect(rangeOf(spiral->getOutlineShape()), outline));
    QCOMPARE(spiral->getMinRadius(), expectedRadius);
    QCOMPARE(spiral->getMinDistance(), 0.5);
    QCOMPARE(spiral->getMaxDistance(), 2.0);
    QCOMPARE(spiral->getDistIncreasement(), 0.25);
    QCOMPARE(spiral->getDistType(), kSpiralDistGrowing);
    QCOMPARE(spiral->getDirType(), kSpiralOutward);
    QCOMPARE(int(spiral->getOuterRingCount()), 2);
    QCOMPARE(int(spiral->getInnerRingCount()), 3);
    // The row without width has an empty outline with nothing to lie inside, so containment is
    // checked for the other rows. The 1e-3 margin absorbs rounding at the edge.
    if (!outline.isEmpty()) {
        // The spiral lies inside its outline.
        QVERIFY(outline.adjusted(-1e-3, -1e-3, 1e-3, 1e-3).contains(rangeOf(spiral)));
    }
}

void TestCanvasObjects::helixEditIsOneStep()
{
    // The same record is first tried on an object without a document, where it must have no
    // effect, and is then extended and used on the canvas.
    HelixObject loose;
    DS_Helix changed;
    changed.minRadius = 0.5;
    loose.setHelixParam(changed);
    QCOMPARE(loose.helixParam().minRadius, 1.0); // no document, no change

    DocCanvas canvas;
    auto spiral = std::make_shared<SpiralEntity>("s");
    // Applying the defaults to a 20 x 20 square gives the spiral a known place and size before it
    // enters the document, so that the edit has something to preserve.
    QRectF square(0, 0, 20, 20);
    HelixObject::applyHelixParams(spiral, DS_Helix(), &square);
    const auto object = canvas.add(spiral).dynamicCast<HelixObject>();
    QVERIFY(object);
    const QRectF range = rangeOf(spiral);
    const int steps = canvas.undoSteps();
    changed.innerRingCount = 4;
    object->setHelixParam(changed);
    QCOMPARE(canvas.undoSteps(), steps + 1);
    QCOMPARE(object->helixParam().minRadius, 0.5);
    QCOMPARE(int(object->helixParam().innerRingCount), 4);
    QCOMPARE(canvas.scene->objectOf(spiral.get()), object.staticCast<InteractiveObject>());
    // The curve itself changes with the smaller radius and the extra inner ring, so its extent may
    // shift a little. The tolerance of 0.6 allows that but not a spiral that has moved or been
    // resized.
    QVERIFY(sameRect(rangeOf(spiral), range, 0.6));
    canvas.doc->undo();
    QCOMPARE(object->helixParam().minRadius, 1.0);
}

void TestCanvasObjects::polygonTool()
{
    // The tool's square of side 2a: circumradius a, centre on the square's centre.
    auto polygon = std::make_shared<PolygonEntity>("p");
    // An earlier offset that must not carry over: added to the new place it would put the centre
    // at x = -22 instead of 18.
    polygon->translate(-40, 7);
    DS_Polygon d;
    d.sideCount = 4;
    PolygonObject::applyPolygonParams(polygon, d, QRectF(10, 20, 16, 16));
    // The 16 x 16 square gives a radius of 8 and a centre of (10 + 8, 20 + 8) = (18, 28). With
    // four sides the vertices fall at the middles of the square's edges, so the extent equals the
    // square; a level square on the same circle would be about 11.3 wide.
    QCOMPARE(polygon->getCircumCircleRadius(), 8.0f);
    QCOMPARE(int(polygon->getSideCount()), 4);
    const PointF2d c = polygon->getAnchorPoint();
    QVERIFY(near(c.x(), 18) && near(c.y(), 28));
    // A square standing on its corner: its vertices lie on the circle.
    QVERIFY(sameRect(rangeOf(polygon), QRectF(10, 20, 16, 16)));
}

void TestCanvasObjects::polygonEditKeepsPlace()
{
    DocCanvas canvas;
    auto polygon = std::make_shared<PolygonEntity>("p");
    PolygonObject::applyPolygonParams(polygon, DS_Polygon(), QRectF(10, 20, 16, 16));
    const auto object = canvas.add(polygon).dynamicCast<PolygonObject>();
    QVERIFY(object);
    const int steps = canvas.undoSteps();
    // The record carries the number of sides and the arc radius but no rectangle, so the setter
    // has to take the place and the circle's radius from the entity as it stands.
    DS_Polygon d;
    d.sideCount = 5;
    d.arcRadius = 1.5f;
    object->setPolygonParam(d);
    QCOMPARE(canvas.undoSteps(), steps + 1);
    QCOMPARE(object->polygonParam().sideCount, 5);
    QCOMPARE(object->polygonParam().arcRadius, 1.5f);
    QCOMPARE(polygon->getCircumCircleRadius(), 8.0f);
    // A polygon's centre is held in the translation part of its matrix, elements 4 and 5, unlike
    // the point, whose matrix stays the identity when placed.
    QVERIFY(near(polygon->getMatrix()[4], 18) && near(polygon->getMatrix()[5], 28));

    PolygonObject loose;
    loose.setPolygonParam(d);
    // Six sides is the default; without a document the requested five are not taken over.
    QCOMPARE(loose.polygonParam().sideCount, 6);
}

// ---- Point ---------------------------------------------------------------------------------------

void TestCanvasObjects::pointShowsSquare()
{
    DocCanvas canvas(4);
    auto point = std::make_shared<PointEntity>("pt");
    // A rotation to be discarded. Placing a point resets its matrix and stores the position in the
    // entity itself, so the identity matrix and the anchor at (5, 6) hold together.
    point->rotate(30, PointF2d(0, 0));
    PointObject::applyPointPosition(point, QPointF(5, 6));
    QVERIFY(isIdentity(point->getMatrix()));
    QCOMPARE(point->getAnchorPoint().x(), 5.0);
    const auto object = canvas.add(point);
    // The dot reaches 0.3 to each side of its position: 5 - 0.3 = 4.7 and 6 - 0.3 = 5.7, with a
    // side of 0.6.
    QVERIFY(sameRect(object->sceneRect(), QRectF(4.7, 5.7, 0.6, 0.6)));

    canvas.scene->selectObject(object, true);
    QCOMPARE(object->handleState(), 1);
    QVERIFY(!hasFrameHandles(*object));
    // 4 view pixels (1 mm at zoom 4) outside the dot.
    QVERIFY(sameRect(outlineOf(*object).boundingRect(), QRectF(3.7, 4.7, 2.6, 2.6)));

    // At another zoom the square keeps its pixel distance.
    canvas.view.setTransform(QTransform::fromScale(8, -8));
    // The test sets the view's transform directly, so it has to ask for the new sizes itself. At
    // zoom 8 the 4 pixels are 0.5 units, so the square reaches 0.3 + 0.5 = 0.8 from (5, 6) and has
    // a side of 1.6.
    canvas.scene->updateHandleSizes();
    QVERIFY(sameRect(outlineOf(*object).boundingRect(), QRectF(4.2, 5.2, 1.6, 1.6)));

    // Locked: only the badge, on the dot.
    object->setLocked(true);
    // The state is requested again so that the handles are built for the locked object and not
    // left from the selection above.
    object->setHandleState(1);
    QVERIFY(outlineOf(*object).isEmpty());
    CollisionItem* badge = object->handleItem(InteractiveObject::kLockBadgeId);
    QVERIFY(badge);
    QVERIFY(near(badge->graphicsItem()->pos().x(), 5) && near(badge->graphicsItem()->pos().y(), 6));
}

void TestCanvasObjects::pointMovesButNeverScales()
{
    DocCanvas canvas(4);
    auto point = std::make_shared<PointEntity>("pt");
    PointObject::applyPointPosition(point, QPointF(5, 6));
    const auto object = canvas.add(point);
    const int steps = canvas.undoSteps();

    // The move is the one transform a point accepts; it counts one step, which the refused ones
    // below must not add to.
    canvas.drag(QPointF(5, 6), QPointF(15, 1));
    QCOMPARE(canvas.undoSteps(), steps + 1);
    QVERIFY(near(point->getAnchorPoint().x(), 15) && near(point->getAnchorPoint().y(), 1));

    const Matrix2dConcept<double> before = point->getMatrix();
    // Opens a drag by hand, without the mouse. The refused transforms leave nothing to commit, so
    // commitPreview must not add an empty undo step.
    object->resetPreview();
    object->scale(QPointF(0, 0), 2, 2);
    object->rotate(QPointF(0, 0), 45);
    object->shear(QPointF(0, 0), 10, 0);
    object->commitPreview();
    object->scale(QPointF(0, 0), 3, 3); // outside a drag too
    QCOMPARE(canvas.undoSteps(), steps + 1);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(point->getMatrix()[i], before[i]);
}

// ---- Icons ---------------------------------------------------------------------------------------

void TestCanvasObjects::iconSceneRect_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QRectF>("rect");
    // The side is 24 view pixels divided by the zoom, centred on (10, 20). At zoom 2 it is 12, so
    // the corner is at (10 - 6, 20 - 6) = (4, 14); at zoom 10 it is 2.4, with the corner at (8.8,
    // 18.8).
    QTest::newRow("m11 = 1") << 1.0 << QRectF(-2, 8, 24, 24);
    QTest::newRow("m11 = 2") << 2.0 << QRectF(4, 14, 12, 12);
    QTest::newRow("m11 = 10") << 10.0 << QRectF(8.8, 18.8, 2.4, 2.4);
}

void TestCanvasObjects::iconSceneRect()
{
    QFETCH(double, zoom);
    QFETCH(QRectF, rect);
    DocCanvas canvas(zoom);
    canvas.view.centerOn(10, 20);
    const auto object = canvas.add(iconEntity<TimerEntity>(QPointF(10, 20))).dynamicCast<DelayObject>();
    QVERIFY(object);
    QCOMPARE(object->iconPosition(), QPointF(10, 20));
    QVERIFY(sameRect(object->sceneRect(), rect));
    // The icon covers 24 x 24 view pixels wherever the zoom stands.
    const QGraphicsItem* icon = object->iconItem();
    // deviceTransform yields the mapping to view pixels even for an item that ignores the view's
    // scaling, so the size is measured as it appears on screen. One pixel of rounding is allowed.
    const QRectF onScreen = icon->deviceTransform(canvas.view.viewportTransform()).mapRect(icon->boundingRect());
    QVERIFY(std::abs(onScreen.width() - 24) <= 1 && std::abs(onScreen.height() - 24) <= 1);
    QVERIFY(!object->iconItem()->pixmap().isNull());
    // The scene finds it by that square, at its edge too.
    QCOMPARE(canvas.scene->objectAt(rect.topLeft() + QPointF(0.01, 0.01)), object.staticCast<InteractiveObject>());
    // Half a view pixel outside the corner, turned into scene units: 0.05 at zoom 10. A fixed
    // scene distance would mean a different number of pixels in each row.
    QVERIFY(!canvas.scene->objectAt(rect.topLeft() - QPointF(0.5, 0.5) / zoom));
}

void TestCanvasObjects::iconFoundAfterZoom()
{
    DocCanvas canvas(4);
    const auto object = canvas.add(iconEntity<InputEntity>(QPointF(0, 0)));
    // At zoom 4 the icon reaches 12 / 4 = 3 units from its centre, so (2, 2) hits and (10, 0)
    // misses. At zoom 1 it reaches 12 units, which takes in both points tried below.
    QCOMPARE(canvas.scene->objectAt(QPointF(2, 2)), object);
    QVERIFY(!canvas.scene->objectAt(QPointF(10, 0)));
    // Zoomed out the icon covers more of the scene, and is found there.
    canvas.view.setTransform(QTransform::fromScale(1, -1));
    canvas.scene->updateHandleSizes();
    QCOMPARE(canvas.scene->objectAt(QPointF(10, 0)), object);
    QCOMPARE(canvas.scene->objectAt(QPointF(-11, 11)), object);
}

// Among many objects the scene looks for a click near it only: after a zoom the icon's larger
// rectangle is where the scene looks, not the one it had before.
void TestCanvasObjects::iconFoundAfterZoomAmongMany()
{
    DocCanvas canvas(4);
    const auto object = canvas.add(iconEntity<InputEntity>(QPointF(0, 0)));
    // A grid of small rectangles with a hole around the origin: centres within 30 in both
    // directions are skipped. That leaves 51 x 51 - 15 x 15 = 2376 shapes, none near enough to be
    // hit in place of the icon, even at zoom 1.
    ShapeList around;
    for (int x = -100; x <= 100; x += 4)
        for (int y = -100; y <= 100; y += 4)
            if (std::abs(x) > 30 || std::abs(y) > 30)
                around.push_back(quorix::test::centredRect(x, y, 2, 2));
    // Added in one call, after the icon, so the icon is already known to the scene with its small
    // rectangle when the crowd arrives.
    canvas.doc->addShape(around);
    QCOMPARE(canvas.scene->objectAt(QPointF(2, 2)), object);
    QVERIFY(!canvas.scene->objectAt(QPointF(10, 0)));
    canvas.view.setTransform(QTransform::fromScale(1, -1));
    canvas.scene->updateHandleSizes();
    QCOMPARE(canvas.scene->objectAt(QPointF(10, 0)), object);
    QCOMPARE(canvas.scene->objectAt(QPointF(-11, 11)), object);
}

void TestCanvasObjects::iconOutsideACanvas()
{
    const auto timer = iconEntity<TimerEntity>(QPointF(10, 20));
    DelayObject loose;
    loose.sdk_setShape(timer);
    // With no document scene there is no zoom to derive 24 pixels from, so the object falls back
    // on the entity's own range. The plain scene below must give the same answer.
    QVERIFY(sameRect(loose.sceneRect(), rangeOf(timer)));
    QGraphicsScene plain;
    DelayObject inPlain;
    plain.addItem(&inPlain);
    inPlain.sdk_setShape(timer);
    QVERIFY(sameRect(inPlain.sceneRect(), rangeOf(timer)));
    // addItem hands ownership to the scene, but this object lives on the stack, so it is taken out
    // before the scene could delete it.
    plain.removeItem(&inPlain);
}

void TestCanvasObjects::iconHandles()
{
    DocCanvas canvas(2);
    const auto object = canvas.add(iconEntity<OutputEntity>(QPointF(10, 20)));
    canvas.scene->selectObject(object, true);
    QVERIFY(!hasFrameHandles(*object));
    // The outline is the icon's own square without a margin, unlike the point's: 24 / 2 = 12 units
    // here and 24 / 4 = 6 after the zoom.
    QVERIFY(sameRect(outlineOf(*object).boundingRect(), QRectF(4, 14, 12, 12)));
    // A zoom renews the square.
    canvas.view.setTransform(QTransform::fromScale(4, -4));
    canvas.scene->updateHandleSizes();
    QVERIFY(sameRect(outlineOf(*object).boundingRect(), QRectF(7, 17, 6, 6)));

    object->setLocked(true);
    object->setHandleState(1);
    QVERIFY(object->handleItems().empty()); // neither outline nor badge
}

void TestCanvasObjects::iconDragMovesPreviewThenOnce()
{
    DocCanvas canvas(2);
    const auto entity = iconEntity<AxisEntity>(QPointF(10, 20));
    const auto object = canvas.add(entity).dynamicCast<AxisObject>();
    const int steps = canvas.undoSteps();

    // A failed check inside the callback leaves just the callback: the failure is recorded, but
    // the drag is still completed and the checks after it still run.
    canvas.drag(QPointF(10, 20), QPointF(30, 5), [&] {
        // Only the tinted copy moved.
        QVERIFY(object->previewItem());
        QCOMPARE(object->previewItem()->scene(), canvas.scene.get());
        // At zoom 2 one view pixel is 0.5 scene units, so 0.6 allows an error of about one pixel
        // in the mouse position.
        QVERIFY(near(object->previewItem()->pos().x(), 30, 0.6) && near(object->previewItem()->pos().y(), 5, 0.6));
        QVERIFY(object->previewItem()->pixmap().toImage() != object->iconItem()->pixmap().toImage());
        // The object and the undo history must stay untouched while the button is held; the
        // document learns of the move at the release.
        QCOMPARE(object->iconPosition(), QPointF(10, 20));
        QCOMPARE(canvas.undoSteps(), steps);
    });
    QCOMPARE(canvas.undoSteps(), steps + 1);
    QVERIFY(!object->previewItem());
    QVERIFY(near(object->iconPosition().x(), 30, 0.6) && near(object->iconPosition().y(), 5, 0.6));
    QCOMPARE(canvas.scene->objectOf(entity.get()), object.staticCast<InteractiveObject>());

    // Without the drag preview no copy is shown; the move still reaches the document once, by
    // the distance dragged.
    setDragPreviewEnabled(false);
    // Read back instead of assuming (30, 5), because the first drag may have ended up to a pixel
    // away and this one has to start on the icon.
    const QPointF from = object->iconPosition();
    canvas.drag(from, QPointF(0, 0), [&] {
        QVERIFY(!object->previewItem());
        QCOMPARE(object->iconPosition(), from);
    });
    QCOMPARE(canvas.undoSteps(), steps + 2);
    QVERIFY(near(object->iconPosition().x(), 0, 0.6) && near(object->iconPosition().y(), 0, 0.6));
}

void TestCanvasObjects::iconRefusesScaleRotateSkew()
{
    DocCanvas canvas(2);
    const auto entity = iconEntity<InputEntity>(QPointF(10, 20));
    const auto object = canvas.add(entity).dynamicCast<InportObject>();
    canvas.scene->selectObject(object, true);
    const int steps = canvas.undoSteps();
    const Matrix2dConcept<double> before = entity->getMatrix();

    // Starting the preview creates the tinted copy at once, before any movement. The commit must
    // remove it even though every transform in between was refused.
    object->resetPreview();
    QVERIFY(object->previewItem());
    object->scale(QPointF(0, 0), 2, 2);
    object->rotate(QPointF(0, 0), 30);
    object->shear(QPointF(0, 0), 10, 10);
    object->commitPreview();
    QVERIFY(!object->previewItem());
    object->scale(QPointF(0, 0), 2, 2);
    object->rotate(QPointF(0, 0), 30);
    QCOMPARE(canvas.undoSteps(), steps);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(entity->getMatrix()[i], before[i]);
    int previews = 0;
    // A preview copy sits in the scene without a parent, so this count finds one that the object
    // has let go of but left in the scene, which previewItem() alone would not reveal.
    for (QGraphicsItem* item : canvas.scene->items())
        previews += dynamic_cast<PictureCollisionItem*>(item) && !item->parentItem();
    QCOMPARE(previews, 0);
}

void TestCanvasObjects::iconTranslationWithoutDrag()
{
    DocCanvas canvas(2);
    const auto entity = iconEntity<TimerEntity>(QPointF(10, 20));
    const auto object = canvas.add(entity).dynamicCast<DelayObject>();
    const int steps = canvas.undoSteps();
    // A move command: no preview recorded, committed at once.
    QCOMPARE(object->previewTranslate(QPointF(0, 0), QPointF(5, 5)), 1);
    // The move is applied once, from the committed place: (10 + 5, 20 - 5) = (15, 15). The offset
    // passed to previewTranslate just before must not be added as well.
    object->moveBy(5, -5);
    QCOMPARE(canvas.undoSteps(), steps + 1);
    QCOMPARE(object->iconPosition(), QPointF(15, 15));
}

void TestCanvasObjects::iconRecords()
{
    DocCanvas canvas(2);
    const auto timer = iconEntity<TimerEntity>(QPointF(10, 20));
    timer->changeTime(250);
    const auto delay = canvas.add(timer).dynamicCast<DelayObject>();
    DS_Delay d = delay->delayTime();
    QCOMPARE(d.time, 250u);
    // The record does not report the icon's place: it reads (0, 0) although the icon stands at
    // (10, 20). Setting a position through it is ignored in the same way below.
    QCOMPARE(d.position, QPointF(0, 0));

    int steps = canvas.undoSteps();
    d.time = 40;
    d.position = QPointF(5, 5);
    delay->setDelayTime(d);
    QCOMPARE(canvas.undoSteps(), steps + 1);
    QCOMPARE(timer->getTime(), 40u);
    QCOMPARE(delay->iconPosition(), QPointF(10, 20)); // the record's position is not a placement
    QCOMPARE(canvas.scene->objectOf(timer.get()), delay.staticCast<InteractiveObject>());

    const auto axisEntity = iconEntity<AxisEntity>(QPointF(-10, 0));
    const auto axis = canvas.add(axisEntity).dynamicCast<AxisObject>();
    DS_Axis a = axis->axisParam();
    QCOMPARE(a.param, AxisEntityParam());
    a.param.axisIndex = 1;
    a.param.distance = 12.5f;
    a.param.relative = false;
    // Counted anew because the axis entity has been added since the last count.
    steps = canvas.undoSteps();
    axis->setAxisParam(a);
    QCOMPARE(canvas.undoSteps(), steps + 1);
    QCOMPARE(axis->axisParam().param, a.param);

    const auto inEntity = iconEntity<InputEntity>(QPointF(0, -10));
    const auto inport = canvas.add(inEntity).dynamicCast<InportObject>();
    DS_Input in = inport->inputParam();
    in.param.msgEnable = true;
    in.param.message = "wait";
    inport->setInputParam(in);
    QCOMPARE(inport->inputParam().param, in.param);

    const auto outEntity = iconEntity<OutputEntity>(QPointF(0, 10));
    const auto outport = canvas.add(outEntity).dynamicCast<OutportObject>();
    DS_Output out = outport->outputParam();
    out.param.outputIndex = 3;
    out.param.pulse = true;
    outport->setOutputParam(out);
    QCOMPARE(outport->outputParam().param, out.param);

    // Takes back the latest step, which is the output edit, so this check depends on nothing else
    // being changed in the document after setOutputParam.
    canvas.doc->undo();
    QCOMPARE(outport->outputParam().param, OutputParam());

    // Outside a document the setters change nothing.
    DelayObject loose;
    const uint32_t time = loose.delayTime().time;
    loose.setDelayTime(d);
    QCOMPARE(loose.delayTime().time, time);
}

// applyOutputParam works on a bare entity, without an object, document or undo step. The optional
// point decides whether it also places the entity or changes the parameters alone.
void TestCanvasObjects::iconPlacement()
{
    const auto entity = std::make_shared<OutputEntity>("o");
    entity->rotate(30, PointF2d(0, 0));
    entity->scaleEx(2, 2, PointF2d(0, 0));
    OutputParam p;
    p.outputIndex = 2;
    applyOutputParam(entity, p, QPointF(-7, 3));
    const Matrix2dConcept<double>& m = entity->getMatrix();
    // The translation elements are left out of the check since they may carry the placement; the
    // centre of the range is compared instead.
    QVERIFY(m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 1); // placed, neither turned nor scaled
    QVERIFY(near(rangeOf(entity).center().x(), -7) && near(rangeOf(entity).center().y(), 3));
    QCOMPARE(entity->getOutputParam().outputIndex, 2);

    // Without a point the entity stays where it is.
    const QRectF before = rangeOf(entity);
    p.outputIndex = 5;
    applyOutputParam(entity, p);
    QCOMPARE(rangeOf(entity), before);
    QCOMPARE(entity->getOutputParam().outputIndex, 5);
}

void TestCanvasObjects::iconFollowsUndo()
{
    DocCanvas canvas(2);
    const auto entity = iconEntity<TimerEntity>(QPointF(10, 20));
    const auto object = canvas.add(entity).dynamicCast<DelayObject>();
    // The move is made through the document and not the object, so the object has to pick up its
    // entity's new place by itself: (10 - 10, 20 + 5) = (0, 25). The undo must reach it by the
    // same way.
    canvas.doc->translate(ShapeList {entity}, -10, 5);
    QCOMPARE(object->iconPosition(), QPointF(0, 25));
    canvas.doc->undo();
    QCOMPARE(object->iconPosition(), QPointF(10, 20));
}

int main(int argc, char** argv)
{
    // The application has to exist before the test object and any graphics item or pixmap is made,
    // so these two calls stay first and in this order.
    createApplication(argc, argv);
    initApplication();
    TestCanvasObjects test;
    const int result = quorix::test::exec(&test, argc, argv);
    // Runs after the tests have finished but before main returns, while the application is still
    // set up. The test result is kept aside so that it remains the exit code.
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_canvas_objects.moc"
