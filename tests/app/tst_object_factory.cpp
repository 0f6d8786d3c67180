// The object factory's table by shape type, and the two conversions to Bezier entities.
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/ObjectFactory.h"
#include "canvas/items/PathGeometry.h"
#include "canvas/items/PathObject.h"
#include "canvas/items/RectObject.h"
#include "mark3d/Mark3D.h"
#include "mark3d/Section3DEntity.h"
#include "shape/Entities.h"
#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "shape/ShapeMgr.h"
#include "shape/TextEntity.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Compares each axis with an absolute tolerance of 1e-9, because points at thirds of a chord are
// not exact in double. That suits the small coordinates used here, while an exact comparison could
// fail on the last bit.
bool samePoint(const PointF2d& a, const PointF2d& b)
{
    return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9;
}

// Drops the result of getBezierPoint, so ask only for a role that the segment's degree has. Tests
// that expect a role to be absent call getBezierPoint directly and check what it returns.
PointF2d role(const BezierSegment& seg, int r)
{
    PointF2d p;
    getBezierPoint(seg, r, p);
    return p;
}

} // namespace

// Qt Test runs each private slot as a test function, and a slot ending in _data supplies the rows
// for the slot of the same name. The class is declared in a .cpp file, so its moc output has to be
// included at the end of that file.
class TestObjectFactory : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test function, so the 3-D marking setup is done by the time row
    // 68 asks for its object and entity.
    void initTestCase() { mark3d::initialize(); }
    void factoryTable_data();
    void factoryTable();
    void objectOnEntity_data();
    void objectOnEntity();
    void entityToBezier();
    void entityToBezierDropsSinglePoints();
    void polylineToBezier_data();
    void polylineToBezier();
    void polylineToBezierEdges();
    void polylineToBezierParts_data();
    void polylineToBezierParts();
};

// The item types follow one rule: 65536 (QGraphicsItem::UserType) plus the shape type, so the
// rectangle, type 5, expects 65541. The ellipse is the exception, with 65536 + 1 instead of 65536
// + 3.
void TestObjectFactory::factoryTable_data()
{
    QTest::addColumn<int>("shapeType");
    QTest::addColumn<QString>("className"); // empty: no object
    QTest::addColumn<int>("itemType");

    // In the rows without a class name the item type 0 is only a filler, since factoryTable()
    // returns before reading it. 255 is the largest type the factory's uint8_t argument can hold.
    QTest::newRow("1 circle: none") << 1 << QString() << 0;
    QTest::newRow("10 lemniscate: none") << 10 << QString() << 0;
    QTest::newRow("0: none") << 0 << QString() << 0;
    QTest::newRow("17: none") << 17 << QString() << 0;
    QTest::newRow("255: none") << 255 << QString() << 0;
    QTest::newRow("5 rectangle") << 5 << "RectObject" << 65541;
    // Ellipses are circle objects, of the circle's item type.
    QTest::newRow("3 ellipse") << 3 << "CircleObject" << 65537;
    QTest::newRow("6 polygon") << 6 << "PolygonObject" << 65542;
    QTest::newRow("12 input") << 12 << "InportObject" << 65548;
    QTest::newRow("13 output") << 13 << "OutportObject" << 65549;
    QTest::newRow("14 timer") << 14 << "DelayObject" << 65550;
    QTest::newRow("15 axis") << 15 << "AxisObject" << 65551;
    QTest::newRow("16 spiral") << 16 << "HelixObject" << 65552;
    QTest::newRow("19 NURBS") << 19 << "NurbsObject" << 65555;
    QTest::newRow("20 point") << 20 << "PointObject" << 65556;
    QTest::newRow("7 text") << 7 << "TextObject" << 65543;
    QTest::newRow("8 bar code") << 8 << "BarCodeObject" << 65544;
    QTest::newRow("9 2-D code") << 9 << "QrCodeObject" << 65545;
    QTest::newRow("2 Bezier") << 2 << "BezierObject" << 65538;
    QTest::newRow("4 polyline") << 4 << "PolylineObject" << 65540;
    QTest::newRow("22 group") << 22 << "GroupObject" << 65558;
    QTest::newRow("11 picture") << 11 << "PictureObject" << 65547;
    QTest::newRow("68 3-D section") << 68 << "Section3DObject" << 65604;
}

void TestObjectFactory::factoryTable()
{
    QFETCH(int, shapeType);
    QFETCH(QString, className);
    QFETCH(int, itemType);
    const QSharedPointer<InteractiveObject> object = createObjectForShapeType(static_cast<uint8_t>(shapeType));
    // A null result is the whole expectation for these rows, and returning here keeps the checks
    // below from dereferencing it.
    if (className.isEmpty()) {
        QVERIFY(!object);
        return;
    }
    QVERIFY(object);
    QCOMPARE(QString::fromLatin1(object->metaObject()->className()), className);
    QCOMPARE(object->type(), itemType);
    // A parent item or a scene would delete the object itself, which would clash with the shared
    // pointer that owns it here.
    QVERIFY(!object->parentItem());
    QVERIFY(!object->scene());
    // The document holds the selection: no object is selectable in Qt's sense.
    QVERIFY(!(object->flags() & QGraphicsItem::ItemIsSelectable));

    // The caller binds the document's entity; the object then shows it.
    auto polyline = std::make_shared<PolylineEntity>("p");
    // This one diagonal serves several purposes: as the entity of a foreign kind, as content for
    // the polyline and section rows, and as the group's only child. Its box runs from (-3, -2) to
    // (3, 2), so it is 6 wide and 4 high.
    PathsConcept paths;
    PathConcept<PointF2d> path;
    path.points = {PointF2d(-3, -2), PointF2d(3, 2)};
    paths.paths.push_back(path);
    polyline->changePaths(paths);
    if (className == QLatin1String("PathObject")) {
        QVERIFY(!object->sdk_shape());
        object->sdk_setShape(polyline);
        QCOMPARE(object->sdk_shape(), ShapePtr(polyline));
        QCOMPARE(object->boundingRect(), QRectF(-3, -2, 6, 4));
    } else {
        // A typed object starts with an entity of its kind and refuses entities of other kinds.
        QVERIFY(object->sdk_shape());
        QCOMPARE(int(object->sdk_shape()->type()), shapeType);
        // Kept so that the check after the refused call can show that the object still holds the
        // very same entity, not merely one of the same type.
        const ShapePtr own = object->sdk_shape();
        // The polyline object is left out because a polyline is its own kind and would be no test
        // of refusal.
        if (shapeType != kShapePolyline) {
            object->sdk_setShape(polyline);
            QCOMPARE(object->sdk_shape(), own);
        }
        // The kinds that need content get some here, so that their range has an area for the
        // checks below. Kinds without a branch, such as the ellipse and the point, stay as
        // ShapeMgr::create() makes them.
        ShapePtr entity = ShapeMgr::create(static_cast<ShapeType>(shapeType));
        if (shapeType == kShapeRectangle) {
            auto r = std::static_pointer_cast<RectangleEntity>(entity);
            r->changeWidth(6);
            r->changeHeight(4);
        } else if (auto readable = std::dynamic_pointer_cast<VeriableEntity>(entity)) {
            readable->changeContent(L"AB12");
        } else if (shapeType == kShapePolyline) {
            std::static_pointer_cast<PolylineEntity>(entity)->changePaths(paths);
        } else if (shapeType == kShapeBezier) {
            BezierPath curve;
            curve.segments.push_back(BezierSegment::fromLine(PointF2d(-3, -2), PointF2d(3, 2)));
            std::static_pointer_cast<BezierEntity>(entity)->changeBezierPaths(BezierPaths {curve});
        } else if (shapeType == kShapeNurbs) {
            std::static_pointer_cast<NurbsEntity>(entity)->changeControlPoints(
                {PointF2d(0, 0), PointF2d(5, 5), PointF2d(10, 0), PointF2d(15, 5)});
        } else if (shapeType == kShapeGroup) {
            std::static_pointer_cast<GroupEntity>(entity)->changeSubShapeList(ShapeList {polyline});
        } else if (shapeType == kShapeSection3D) {
            Section3DLayer layer;
            layer.paths = paths;
            // Replaces the two-point diagonal with the four corners of the same 6 by 4 box, so the
            // section gets an outline that encloses an area.
            layer.paths.paths[0].points = {PointF2d(-3, -2), PointF2d(3, -2), PointF2d(3, 2), PointF2d(-3, 2)};
            std::static_pointer_cast<Section3DEntity>(entity)->changeLayers({layer});
        } else if (shapeType == kShapeImage) {
            QImage picture(60, 40, QImage::Format_RGB32);
            // A new QImage has uninitialised pixels, so it is filled before use.
            picture.fill(Qt::gray);
            std::static_pointer_cast<ImageEntity>(entity)->changeOriginalImage(utils::Image::fromQImage(picture));
        }
        // Moves the entity off the position it was made at, so an object that ignored the move
        // would report a different rectangle. The polyline's box, for instance, goes from x -3..3
        // and y -2..2 to x -2..4 and y -1..3.
        entity->translate(1, 1);
        object->sdk_setShape(entity);
        QCOMPARE(object->sdk_shape(), entity);
        const Rect2dConcept r = entity->getRange();
        // QRectF takes the smallest y as its top, and here that is the range's bottom(). Passing
        // top() with a positive height would shift the rectangle up by its own height.
        const QRectF range(r.left(), r.bottom(), r.width(), r.height());
        // QRectF counts as empty when either side is zero, which a single point may well give, so
        // that row is exempt.
        QVERIFY(!range.isEmpty() || shapeType == kShapePoint);
        // Outside a scene every object reports its entity's range; the icons draw no path.
        QCOMPARE(object->sceneRect(), object->type() == 65556 ? object->boundingRect() : range);
        if (entity->isRealShape())
            QVERIFY(object->boundingRect().contains(range.center()));
        else
            QVERIFY(object->boundingRect().isEmpty());
    }

    // Each call makes a new object.
    QVERIFY(createObjectForShapeType(static_cast<uint8_t>(shapeType)) != object);
}

void TestObjectFactory::objectOnEntity_data()
{
    QTest::addColumn<int>("shapeType");
    // True where createObjectForShape() returns an object that already holds the given entity.
    // False where the object starts with another entity and takes the given one only through
    // sdk_setShape().
    QTest::addColumn<bool>("heldAtOnce"); // no placeholder entity made first
    QTest::newRow("rectangle") << int(kShapeRectangle) << true;
    QTest::newRow("ellipse") << int(kShapeEllipse) << true;
    QTest::newRow("polygon") << int(kShapePolygon) << true;
    QTest::newRow("text (made by type)") << int(kShapeText) << false;
}

void TestObjectFactory::objectOnEntity()
{
    QFETCH(int, shapeType);
    QFETCH(bool, heldAtOnce);
    QVERIFY(!createObjectForShape(nullptr));
    ShapePtr entity = ShapeMgr::create(static_cast<ShapeType>(shapeType));
    if (auto rect = std::dynamic_pointer_cast<RectangleEntity>(entity)) {
        rect->changeWidth(6);
        rect->changeHeight(4);
    } else if (auto readable = std::dynamic_pointer_cast<VeriableEntity>(entity)) {
        readable->changeContent(L"AB12");
    }
    // The two offsets differ, so a mix-up of x and y would show in the rectangles.
    entity->translate(2, 3);

    // Made on the entity, bound as the canvas binds it: the same object as one made by type.
    const QSharedPointer<InteractiveObject> onEntity = createObjectForShape(entity);
    const QSharedPointer<InteractiveObject> byType = createObjectForShapeType(static_cast<uint8_t>(shapeType));
    QVERIFY(onEntity && byType);
    QCOMPARE(QString::fromLatin1(onEntity->metaObject()->className()),
             QString::fromLatin1(byType->metaObject()->className()));
    QCOMPARE(onEntity->objectName(), byType->objectName());
    // Has to come before the sdk_setShape() call below, after which the object holds the entity in
    // every row and the two cases can no longer be told apart.
    QCOMPARE(onEntity->sdk_shape() == entity, heldAtOnce);
    onEntity->sdk_setShape(entity);
    // Both objects now show one and the same entity, so any difference between their rectangles
    // comes from how the objects were made.
    byType->sdk_setShape(entity);
    QCOMPARE(onEntity->sdk_shape(), entity);
    QCOMPARE(onEntity->sceneRect(), byType->sceneRect());
    QCOMPARE(onEntity->boundingRect(), byType->boundingRect());
    // Two empty rectangles would also compare equal, so this makes sure the comparisons above had
    // something to compare.
    QVERIFY(!onEntity->boundingRect().isEmpty());
}

void TestObjectFactory::entityToBezier()
{
    QVERIFY(!convertEntityToBezier(nullptr));
    auto rect = std::make_shared<RectangleEntity>("frame");
    rect->changeWidth(30);
    rect->changeHeight(12);
    const std::shared_ptr<BezierEntity> bezier = convertEntityToBezier(rect);
    QVERIFY(bezier);
    QCOMPARE(bezier->getName(), std::string("frame"));
    QVERIFY(!bezier->getClosed());
    // The expected curve is derived from the rectangle's own outline points, not from fixed
    // corners. Each pair of neighbouring points gives one segment, so an outline of five points,
    // say, would give four.
    const std::vector<PointF2d>& points = rect->getLogicPath().groups.front().paths.front().points;
    QCOMPARE(bezier->getBezierPaths().size(), size_t(1));
    const BezierPath& path = bezier->getBezierPaths().front();
    QCOMPARE(path.segments.size(), points.size() - 1);
    for (size_t i = 0; i < path.segments.size(); ++i) {
        const BezierSegment& seg = path.segments[i];
        const PointF2d a = points[i];
        const PointF2d b = points[i + 1];
        QCOMPARE(seg.degree, uint64_t(3));
        QVERIFY(samePoint(role(seg, kBezierStart), a));
        QVERIFY(samePoint(role(seg, kBezierEnd), b));
        // Straight chords: the controls at one and two thirds.
        QVERIFY(samePoint(role(seg, kBezierControl1), (2.0 * a + b) * (1.0 / 3)));
        // From (0, 0) to (30, 0) the controls lie at (10, 0) and (20, 0), in order along the
        // chord. polylineToBezier() places its cubic controls the other way round.
        QVERIFY(samePoint(role(seg, kBezierControl2), (a + 2.0 * b) * (1.0 / 3)));
    }
    // The outline is the same shape: the same range.
    QCOMPARE(bezier->getRange().width(), 30.0);
    QCOMPARE(bezier->getRange().height(), 12.0);
}

void TestObjectFactory::entityToBezierDropsSinglePoints()
{
    auto poly = std::make_shared<PolylineEntity>("two");
    PathsConcept paths;
    PathConcept<PointF2d> single;
    // One point makes no segment. This path comes first on purpose: if it were kept as an empty
    // path, both the path count and the front() check would fail.
    single.points = {PointF2d(1, 1)};
    PathConcept<PointF2d> line;
    line.points = {PointF2d(0, 0), PointF2d(4, 0), PointF2d(4, 4)};
    paths.paths = {single, line};
    poly->changePaths(paths);
    const auto bezier = convertEntityToBezier(poly);
    QVERIFY(bezier);
    QCOMPARE(bezier->getBezierPaths().size(), size_t(1));
    QCOMPARE(bezier->getBezierPaths().front().segments.size(), size_t(2));
}

// n is the degree given to the segment at index, while the others stay straight lines of degree 1.
// With -1 the test passes no index, and every segment gets degree n.
void TestObjectFactory::polylineToBezier_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("index"); // -1: no index
    QTest::addColumn<QList<int>>("degrees");
    QTest::newRow("cubic at segment 1") << 3 << 1 << QList<int> {1, 3};
    QTest::newRow("quadratic at segment 0") << 2 << 0 << QList<int> {2, 1};
    QTest::newRow("cubic everywhere") << 3 << -1 << QList<int> {3, 3};
    QTest::newRow("quadratic everywhere") << 2 << -1 << QList<int> {2, 2};
}

void TestObjectFactory::polylineToBezier()
{
    QFETCH(int, n);
    QFETCH(int, index);
    QFETCH(QList<int>, degrees);
    const std::vector<PointF2d> points {PointF2d(0, 0), PointF2d(6, 0), PointF2d(6, 9)};
    // The leading :: is needed because the test slot of the same name hides the free function
    // inside this class.
    const auto bezier
        = ::polylineToBezier(points, true, "curve", n, index >= 0 ? std::optional<int>(index) : std::nullopt);
    QVERIFY(bezier);
    QCOMPARE(bezier->getName(), std::string("curve"));
    QVERIFY(bezier->getClosed());
    QCOMPARE(bezier->getBezierPaths().size(), size_t(1));
    const BezierPath& path = bezier->getBezierPaths().front();
    // Also guards the loop, which indexes the segments by the number of expected degrees; a failed
    // QCOMPARE returns from the function.
    QCOMPARE(int(path.segments.size()), degrees.size());
    for (int j = 0; j < degrees.size(); ++j) {
        const BezierSegment& seg = path.segments[size_t(j)];
        const PointF2d a = points[size_t(j)];
        const PointF2d b = points[size_t(j) + 1];
        QCOMPARE(int(seg.degree), degrees[j]);
        QVERIFY(samePoint(role(seg, kBezierStart), a));
        QVERIFY(samePoint(role(seg, kBezierEnd), b));
        PointF2d c;
        // From (6, 0) to (6, 9) a cubic has its first control at (6, 6) and its second at (6, 3).
        // A quadratic from (0, 0) to (6, 0) has its single control at the midpoint (3, 0).
        if (seg.degree == 2) {
            QVERIFY(samePoint(role(seg, kBezierControl1), (a + b) * 0.5));
            // getBezierPoint() returns false for a role the degree does not have, and c only
            // receives the unused output.
            QVERIFY(!getBezierPoint(seg, kBezierControl2, c));
        } else if (seg.degree == 3) {
            // The first control two thirds of the way, the second one third.
            QVERIFY(samePoint(role(seg, kBezierControl1), a * (1.0 / 3) + b * (2.0 / 3)));
            QVERIFY(samePoint(role(seg, kBezierControl2), a * (2.0 / 3) + b * (1.0 / 3)));
        } else {
            QVERIFY(!getBezierPoint(seg, kBezierControl1, c));
        }
    }
}

// Empty input gives a null pointer, but a single point gives an entity without paths, so callers
// have to handle both cases.
void TestObjectFactory::polylineToBezierEdges()
{
    QVERIFY(!::polylineToBezier({}, false, "none", 3));
    const auto one = ::polylineToBezier({PointF2d(2, 2)}, false, "one", 3);
    QVERIFY(one);
    QVERIFY(one->getBezierPaths().empty());
    QVERIFY(!one->getClosed());
}

// Part sizes that add up to the points make one path each; others leave one path.
void TestObjectFactory::polylineToBezierParts_data()
{
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<QList<int>>("segments"); // segments per path
    // The sizes are for the six points that polylineToBezierParts() builds. No segment bridges two
    // parts: {2, 4} gives 1 + 3 segments, where one undivided path has 5. {2, 2} covers only four
    // points, so it is not applied at all.
    QTest::newRow("three dashes") << QList<int> {2, 2, 2} << QList<int> {1, 1, 1};
    QTest::newRow("two and four") << QList<int> {2, 4} << QList<int> {1, 3};
    QTest::newRow("sizes short of the points") << QList<int> {2, 2} << QList<int> {5};
    QTest::newRow("no sizes") << QList<int> {} << QList<int> {5};
}

void TestObjectFactory::polylineToBezierParts()
{
    QFETCH(QList<int>, sizes);
    QFETCH(QList<int>, segments);
    std::vector<PointF2d> points;
    // x grows by 3 with each point, so all six points differ and a segment can be identified by
    // its start point alone.
    for (int i = 0; i < 6; ++i)
        points.emplace_back(3.0 * i, i % 2);
    // Index 2 counts segments over the whole point list, not within a part. With {2, 4} it is the
    // first segment of the second path, and in an undivided path it is the third.
    const auto bezier = ::polylineToBezier(points, false, "dashes", 3, 2, std::vector<int>(sizes.begin(), sizes.end()));
    QVERIFY(bezier);
    QList<int> got;
    int cubic = 0;
    for (const BezierPath& path : bezier->getBezierPaths()) {
        got << int(path.segments.size());
        for (const BezierSegment& s : path.segments) {
            cubic += s.degree == 3 ? 1 : 0;
            if (s.degree == 3)
                QVERIFY(samePoint(role(s, kBezierStart), points[2]));
        }
    }
    // The list holds one entry per path, in order, so this checks the number of paths and the
    // length of each.
    QCOMPARE(got, segments);
    QCOMPARE(cubic, 1); // segment 2, from point 2 to point 3, wherever the paths divide
}

QUORIX_TEST_MAIN(TestObjectFactory)
#include "tst_object_factory.moc"
