// Shapes: logic paths and ranges per kind, transforms, copies and identity, revisions, records and
// the document record of every kind.

#include "Near.h"
#include "TestRun.h"
#include "doc/DocEntity.h"
#include "param/ShapeRecords.h"
#include "shape/ArrayLayout.h"
#include "shape/Canvas2d.h"
#include "shape/Entities.h"
#include "shape/GroupEntity.h"
#include "shape/ShapeMgr.h"
#include "shape/TextEntity.h"
#include "shape/VirtualEntities.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <utility>

// The data tables below carry these functions as columns, and QTest keeps a column's value in a
// QVariant, so each function type is declared a metatype, at global scope and ahead of its first
// use. The aliases further down (Factory, Change, Op) name these same types and so need no
// declaration of their own.
Q_DECLARE_METATYPE(std::function<ShapePtr()>)
Q_DECLARE_METATYPE(std::function<SdkError(ShapeEntity&)>)
Q_DECLARE_METATYPE(std::function<void(ShapeEntity&, ShapeEntity&)>)

namespace {

using quorix::test::near;

using Factory = std::function<ShapePtr()>;

// Adds up the polyline length of the paths in every group, whatever their kind. The closing edge
// of a closed outline counts because its first point is repeated at the end: the triangle (0,0),
// (4,0), (4,3) gives 4 + 3 + 5 = 12. A path of one point adds nothing, so a dot has length 0. The
// shape builds its logic path here if it has none that is current.
double outlineLength(const ShapeEntity& s)
{
    double len = 0.0;
    for (const PathsConcept& g : s.getLogicPath().groups)
        for (const PathF2d& p : g.paths)
            len += polylineLength(p.points);
    return len;
}

// The number depends on the smoothing level in force when the path is built, so a caller that
// compares two levels has to set each level before the call that belongs to it.
size_t pointCount(const ShapeEntity& s)
{
    size_t n = 0;
    for (const PathsConcept& g : s.getLogicPath().groups)
        for (const PathF2d& p : g.paths)
            n += p.points.size();
    return n;
}

// Compares the left and bottom edges and the two sizes, each within eps, so a right or top edge
// may be off by up to twice eps. Several rows pass 0.0, which asks for equal numbers.
bool rectNear(const Rect2dConcept& a, const Rect2dConcept& b, double eps)
{
    return near(a.left(), b.left(), eps) && near(a.bottom(), b.bottom(), eps) && near(a.width(), b.width(), eps)
           && near(a.height(), b.height(), eps);
}

// Gives left, bottom, width and height for a failure message, with 12 significant digits. A double
// holds up to 17, so when one of the bit-for-bit tests fails the two rectangles may print alike
// although they differ in their last bits.
QByteArray describe(const Rect2dConcept& r)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(r.left(), 0, 'g', 12)
        .arg(r.bottom(), 0, 'g', 12)
        .arg(r.width(), 0, 'g', 12)
        .arg(r.height(), 0, 'g', 12)
        .toUtf8();
}

// Drops the ids of a record and of its children.
void stripIds(utils::JsonObject& o)
{
    // Goes down through "children" at every depth, since the members of a copied group have new
    // ids as well as the group itself. The array is edited as a local value and then set again
    // under its key, which is what brings the change into o.
    o.remove("id");
    if (const utils::JsonValue* v = o.value("children")) {
        utils::JsonArray children = v->toArray();
        for (size_t i = 0; i < children.size(); ++i)
            if (utils::JsonObject* child = children.at(i).objectPtr())
                stripIds(*child);
        o.set("children", children);
    }
}

// The record of a shape; without ids, records of copies with new ids compare.
utils::JsonObject recordOf(const ShapeEntity& s, bool withId = false)
{
    // Two ways of comparing: with ids for a copy or a failed load that must leave the identity as
    // it was, and without them for clone(false), where the ids must differ but the rest must not.
    utils::JsonObject o;
    s.save(o);
    if (!withId)
        stripIds(o);
    return o;
}

// The rectangle lies centred on the origin: rect(20, 10) spans (-10, -5) to (10, 5). One radius is
// used in x and y for the four corners. The typed pointer is returned so that callers can reach
// the rectangle's own setters; the factories wrap it in a ShapePtr.
std::shared_ptr<RectangleEntity> rect(double w, double h, double r = 0.0)
{
    auto e = std::make_shared<RectangleEntity>("Rectangle");
    e->changeWidth(w);
    e->changeHeight(h);
    e->changeArcRadius({PointF2d(r, r), PointF2d(r, r), PointF2d(r, r), PointF2d(r, r)});
    return e;
}

// The two radii are narrowed to float by the setters' argument type. 5 times the root of 2 is
// therefore held to about seven digits, which is why the rows built from this helper allow an
// extra 1e-5.
std::shared_ptr<PolygonEntity> polygon(size_t sides, double circumRadius, double cornerRadius)
{
    auto p = std::make_shared<PolygonEntity>();
    p->changeSideCount(sides);
    p->changeCircumCircleRadius(float(circumRadius));
    p->changeArcRadius(float(cornerRadius));
    return p;
}

// The two numbers are semi-axes, unlike the full sides that rect() takes: ellipse(20, 10) has the
// range (-20, -10) with size 40 x 20, and ellipse(1, 1) covers the same box as rect(2, 2).
std::shared_ptr<EllipseEntity> ellipse(double a, double b)
{
    auto e = std::make_shared<EllipseEntity>("Ellipse");
    e->changeWidth(a);
    e->changeHeight(b);
    return e;
}

// A group of polylines, one for each outline, moved off the origin, each counting how often
// the group's range fold reads it.
struct FoldCountedGroup {
    // Counts a call and then hands it on to the base class, so the range stays the one a plain
    // polyline gives. The counter is mutable because the fold is a const read. Member has no
    // clone() of its own, so the copies a test builds for comparison don't add to these counters.
    struct Member : PolylineEntity {
        mutable int folds = 0;
        bool foldLocalRange(RangeFold& fold) const override
        {
            ++folds;
            return PolylineEntity::foldLocalRange(fold);
        }
    };
    // The same objects the group holds, kept here under their own type: the group gives its
    // members back as ShapePtr, through which the counter can't be read.
    std::vector<std::shared_ptr<Member>> counted;
    std::shared_ptr<GroupEntity> group = std::make_shared<GroupEntity>();

    explicit FoldCountedGroup(const std::vector<std::vector<PointF2d>>& outlines)
    {
        ShapeList members;
        for (const std::vector<PointF2d>& outline : outlines) {
            auto e = std::make_shared<Member>();
            PathsConcept paths;
            PathF2d p;
            p.points = outline;
            paths.paths = {p};
            e->changePaths(paths);
            counted.push_back(e);
            members.push_back(e);
        }
        group->changeSubShapeList(members);
        // Both parts of the translation are non-zero, as a zero part is a case the range tests
        // treat apart. The five moves of (0.1, 0.3) in movedGroupRangeReadsNoMember lead from
        // (5.5, -2.25) to (6.0, -0.75), so neither part reaches zero on the way.
        group->translate(5.5, -2.25);
    }
    int folds() const
    {
        int n = 0;
        for (const auto& e : counted)
            n += e->folds;
        return n;
    }
};

// A group of 20 short lines, each counting how often its stamp is read.
struct StampCountedGroup {
    // Works as the fold counter above does, but for localStamp(), the call by which a group takes
    // a member into its own stamp. The result is the base class's, so the group's stamp is the one
    // plain lines would give it.
    struct Member : PolylineEntity {
        mutable int reads = 0;
        uint64_t localStamp() const override
        {
            ++reads;
            return PolylineEntity::localStamp();
        }
    };
    std::vector<std::shared_ptr<Member>> counted;
    // Kept beside the group so that a test can add a member to the list and hand the longer list
    // over again, as groupStampReadsMembersOncePerEdit does with a text.
    ShapeList members;
    std::shared_ptr<GroupEntity> group = std::make_shared<GroupEntity>();

    StampCountedGroup()
    {
        for (int i = 0; i < 20; ++i) {
            auto e = std::make_shared<Member>();
            PathsConcept paths;
            PathF2d p;
            p.points = {{double(i), 0}, {i + 0.5, 1.0}};
            paths.paths = {p};
            e->changePaths(paths);
            counted.push_back(e);
            members.push_back(e);
        }
        group->changeSubShapeList(members);
    }
    int reads() const
    {
        int n = 0;
        for (const auto& e : counted)
            n += e->reads;
        return n;
    }
};

// Every kind populated with non-default values, for record and copy tests.
std::vector<std::pair<const char*, Factory>> populatedShapes()
{
    // Gives factories and not shapes, so that every row starts from a new object with an id of its
    // own. The names are the row tags and also the key by which kindKeysAsWritten finds a kind. A
    // value changed here must be changed in that test's expected text too: changeSideCount(7) is
    // there as "SideCount":7.
    return {
        {"rectangle",
         [] {
             auto e = rect(20, 10);
             // Four unlike corners, one of them zero and two with different x and y radii, so that
             // corners written in another order or with x and y swapped would show in the record.
             e->changeArcRadius({PointF2d(1, 2), PointF2d(0, 0), PointF2d(3, 3), PointF2d(0.5, 0.25)});
             e->changeClockwise(true);
             return ShapePtr(e);
         }},
        {"ellipse",
         [] {
             auto e = ellipse(7, 3);
             e->changeCenter({1, -2});
             e->changeStartAngle(30);
             e->changeSweepAngle(200);
             // Anti-clockwise is set because it is the value that differs from a new ellipse:
             // typeSpecificValuesSurvive finds one that was left alone to be clockwise.
             e->changeClockwise(false);
             return ShapePtr(e);
         }},
        {"polygon",
         [] {
             auto e = std::make_shared<PolygonEntity>("Polygon");
             e->changeSideCount(7);
             e->changeArcRadius(1.5f);
             e->changeCircumCircleRadius(12.5f);
             return ShapePtr(e);
         }},
        {"polyline",
         [] {
             auto e = std::make_shared<PolylineEntity>("Polyline");
             PathsConcept paths;
             // Path a keeps the kind a new path has, which the record writes as 1, while b is set
             // to dots, written as 2. The two together show that the kind is kept for each path
             // and not for the whole shape.
             PathF2d a, b;
             a.points = {{0, 0}, {5, 0}, {5, 5}};
             b.kind = kPathDots;
             b.points = {{1, 1}, {2, 2}};
             paths.paths = {a, b};
             e->changePaths(paths);
             e->changeClosed(true);
             return ShapePtr(e);
         }},
        {"bezier",
         [] {
             auto e = std::make_shared<BezierEntity>("Bezier");
             BezierPath p;
             // The line ends at (3, 4), where the curve after it begins. Of the second segment's
             // points just pts[0] to pts[2] are set, since a segment of degree n has n + 1 points.
             p.segments.push_back(BezierSegment::fromLine({0, 0}, {3, 4}));
             BezierSegment q;
             q.degree = 2;
             q.pts[0] = {3, 4};
             q.pts[1] = {6, 8};
             q.pts[2] = {9, 0};
             p.segments.push_back(q);
             p.currentIndex = 1;
             p.closed = true;
             e->addBezierPath(p);
             return ShapePtr(e);
         }},
        {"spiral",
         [] {
             auto e = std::make_shared<SpiralEntity>("Spiral");
             e->changeDistType(kSpiralDistGrowing);
             e->changeDirType(kSpiralOutward);
             e->changeMinRadius(0.5);
             e->changeMinDistance(0.75);
             e->changeMaxDistance(2.0);
             e->changeDistIncreasement(0.25);
             e->changeOuterRingCount(2);
             e->changeInnerRingCount(3);
             // The outline has to be a rectangle: a record whose OutlineShape has type 3, the
             // ellipse, is among the malformed ones refused below.
             e->changeOutlineShape(rect(30, 20));
             return ShapePtr(e);
         }},
        {"point",
         [] {
             auto e = std::make_shared<PointEntity>("Point");
             PathF2d p;
             p.points = {{3.5, -1.25}};
             e->changePath(p);
             return ShapePtr(e);
         }},
        {"nurbs",
         [] {
             auto e = std::make_shared<NurbsEntity>("Nurbs");
             e->changeDegree(2);
             e->changeControlPoints({{0, 0}, {1, 2}, {3, 2}, {4, 0}});
             e->changeWeights({1, 2, 2, 1});
             // A NURBS needs as many knots as control points plus degree plus one, here 4 + 2 + 1
             // = 7. The end values stand three times, once more than the degree, so the curve
             // starts at the first control point and ends at the last.
             e->changeKnots({0, 0, 0, 0.5, 1, 1, 1});
             return ShapePtr(e);
         }},
        {"group",
         [] {
             auto g = std::make_shared<GroupEntity>("Group");
             // A group within a group, so that copies, ids and records are tried at more than one
             // depth.
             auto inner = std::make_shared<GroupEntity>("Inner");
             inner->changeSubShapeList({ellipse(2, 2)});
             g->changeSubShapeList({rect(4, 4), inner});
             return ShapePtr(g);
         }},
        {"axis",
         [] {
             auto e = std::make_shared<AxisEntity>("Axis");
             AxisEntityParam p;
             p.axisIndex = 2;
             p.relative = false;
             p.unit = 2;
             p.distance = 45.5f;
             e->changeAxisParam(p);
             return ShapePtr(e);
         }},
        {"timer",
         [] {
             auto e = std::make_shared<TimerEntity>("Timer");
             e->changeTime(2500);
             return ShapePtr(e);
         }},
        {"input",
         [] {
             auto e = std::make_shared<InputEntity>("Input");
             InputParam p;
             GpiPar a;
             a.bEnable = true;
             a.index = 4;
             a.bLevel = true;
             a.fliterTime = 20;
             // One condition with every field set and one left at its defaults, so the list's
             // length and the order of its entries are tried along with the values.
             p.conditions = {a, GpiPar()};
             p.msgEnable = true;
             // Text beyond ASCII, so that the record's way through JSON text is tried with
             // characters of several bytes.
             p.message = "等待输入";
             e->changeInputParam(p);
             return ShapePtr(e);
         }},
        {"output",
         [] {
             auto e = std::make_shared<OutputEntity>("Output");
             OutputParam p;
             p.outputIndex = 3;
             p.pulse = true;
             p.timeMs = 40;
             e->changeOutputParam(p);
             return ShapePtr(e);
         }},
    };
}

// Common members set on a shape so every record key is exercised.
void decorate(ShapeEntity& s)
{
    // The tests look for some of these values by number: pen 7 after a round trip and after a
    // partial load, and Power 55 after a copy was changed. fillTurnsCountOnlyOnAndOff relies on
    // layer 0 being enabled here.
    s.changePenNo(7);
    s.getUserData().set("Power", 55);
    // A floating-point value beside the whole number above, so both kinds of number pass through
    // the user data and its record.
    s.getUserData().set("Speed", 1200.0);
    // A quarter turn moved by (10, 20). Its determinant is 0 x 0 - 1 x (-1) = 1; a matrix with
    // determinant 0 would be refused, as badTransformsChangeNothing shows, and the shape would
    // keep its old one.
    s.changeMatrix(Matrix2d(0, 1, -1, 0, 10, 20));
    FillParam fill;
    fill.layers[0].enable = true;
    fill.layers[0].angle = 45.0;
    fill.layers[0].setSpace(0.1);
    fill.outlineEnable = true;
    s.changeFillParam(fill);
    ArrayParam array;
    array.enable = 1;
    array.horCount = 3;
    array.setFlag(ArrayParam::kDual, true);
    s.changeArrayParam(array);
    s.changeDataSources({"{a}", "{b}"});
}

} // namespace

// Qt Test runs each private slot as a test, once for every row its twin ending in _data adds, with
// init() and cleanup() around each row. The order of the << values in a row must follow the order
// of the addColumn calls.
class TestShape : public QObject {
    Q_OBJECT
private slots:
    // The smoothing level is one setting for the whole process, and the expected lengths hold for
    // level 4, whose tolerance is 0.005. The data functions run before this, but they mostly store
    // factories; the shapes are made inside the test and so under this level.
    void init() { Canvas2d::setSmoothLevel(4); }
    // Runs after a failed row as well, so a test that sets another level, or stops halfway, leaves
    // nothing behind for the next one.
    void cleanup() { Canvas2d::setSmoothLevel(Canvas2d::kDefaultSmoothLevel); }

    // ------------------------------------------------------------ geometry per kind

    void logicPathAndRange_data()
    {
        // Each row holds a way to make a shape, the length and range worked out by hand, and how
        // far each may be off. Straight outlines are held to almost nothing, while curves made of
        // chords are given room in the length. The range has its own tolerance because it can be
        // exact where the length is not.
        QTest::addColumn<Factory>("make");
        QTest::addColumn<double>("length"); // total length of the logic path
        QTest::addColumn<double>("lengthTol"); // allowed difference
        QTest::addColumn<Rect2dConcept>("range");
        QTest::addColumn<double>("rangeTol");

        const double tol = 0.005; // smoothing level 4
        QTest::newRow("rectangle") << Factory([] { return ShapePtr(rect(20, 10)); }) << 60.0 << 1e-12
                                   << Rect2dConcept(-10, -5, 20, 10) << 0.0;
        // Chords of a circle of any radius fall short of the arc by about 2.1 x the tolerance.
        QTest::newRow("rounded rectangle")
            << Factory([] { return ShapePtr(rect(20, 10, 2.5)); }) << 2 * (20 + 10) - 8 * 2.5 + 2 * M_PI * 2.5
            << 2.5 * tol << Rect2dConcept(-10, -5, 20, 10) << 0.0;
        // Radii beyond half the side are reduced: a 10 x 10 square with radius 9 is a circle of 5.
        QTest::newRow("rectangle radius clamped") << Factory([] { return ShapePtr(rect(10, 10, 9)); }) << 2 * M_PI * 5
                                                  << 2.5 * tol << Rect2dConcept(-5, -5, 10, 10) << 0.0;
        // Each radius is reduced to half its own side: in a 20 x 10 rectangle radius 7 gives corners
        // of 7 x 5, which together are the 7 x 5 ellipse, joined by two straight 6 mm runs.
        {
            // Ramanujan's approximation of an ellipse's perimeter. For 7 x 5: h = 4 / 144 =
            // 0.0278, which gives about 37.96. The long sides keep 20 - 2 x 7 = 6 each and the
            // short ones 10 - 2 x 5 = 0, so the whole outline is about 49.96.
            const double a = 7, b = 5, h = std::pow(a - b, 2) / std::pow(a + b, 2);
            const double cornersPerimeter = M_PI * (a + b) * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h)));
            QTest::newRow("wide rectangle radius clamped")
                << Factory([] { return ShapePtr(rect(20, 10, 7)); }) << 2 * 6 + cornersPerimeter << 2.5 * tol
                << Rect2dConcept(-10, -5, 20, 10) << 0.0;
            // The same shape turned on its side: now the x radius is cut to 5 and the y radius
            // stays 7, so the perimeter of the corners is unchanged. A clamp that used one side
            // for both radii would pass the square row above but not these two.
            QTest::newRow("tall rectangle radius clamped")
                << Factory([] { return ShapePtr(rect(10, 20, 7)); }) << 2 * 6 + cornersPerimeter << 2.5 * tol
                << Rect2dConcept(-5, -10, 10, 20) << 0.0;
        }
        // Ramanujan's perimeter of the 20 x 10 semi-axis ellipse.
        const double a = 20, b = 10, h = std::pow(a - b, 2) / std::pow(a + b, 2);
        // For semi-axes 20 and 10, h = 100 / 900 = 0.111 and the perimeter comes to about 96.88.
        const double ellipsePerimeter = M_PI * (a + b) * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h)));
        QTest::newRow("ellipse") << Factory([] { return ShapePtr(ellipse(20, 10)); }) << ellipsePerimeter << 2.5 * tol
                                 << Rect2dConcept(-20, -10, 40, 20) << 0.0;
        // Starting at 0 degrees and going anti-clockwise through 180 gives the upper half: x from
        // -10 to 10 and y from 0 to 10. The range is that of the arc alone, with neither the full
        // ellipse nor the centre added to it.
        QTest::newRow("half circle arc") << Factory([] {
            auto e = ellipse(10, 10);
            e->changeStartAngle(0);
            e->changeSweepAngle(180);
            e->changeClockwise(false);
            return ShapePtr(e);
        }) << M_PI * 10 << 2.5 * tol << Rect2dConcept(-10, 0, 20, 10)
                                         << 0.0;
        // The direction decides the quarter: clockwise from 90 degrees the arc runs down to 0 and
        // lies where x and y are positive. Anti-clockwise it would lie at x from -10 to 0, with
        // the same length, so it is the range that tells the two apart.
        QTest::newRow("clockwise quarter arc") << Factory([] {
            auto e = ellipse(10, 10);
            e->changeStartAngle(90);
            e->changeSweepAngle(90);
            e->changeClockwise(true);
            return ShapePtr(e);
        }) << M_PI * 5 << 2.5 * tol << Rect2dConcept(0, 0, 10, 10)
                                               << 0.0;
        // Regular hexagon of circumradius 10: side 10, first vertex on top.
        QTest::newRow("hexagon") << Factory([] {
            auto p = std::make_shared<PolygonEntity>();
            p->changeSideCount(6);
            p->changeCircumCircleRadius(10);
            return ShapePtr(p);
        }) << 60.0 << 1e-9 << Rect2dConcept(-10 * std::sqrt(3.0) / 2, -10, 10 * std::sqrt(3.0), 20)
                                 << 1e-9;
        // A diamond (4 sides, circumradius 5 sqrt 2, side 10) with corners rounded by 1: 4 x (10 - 2) + 2 pi;
        // each arc centre lies sqrt 2 inside its vertex, so the extent is 5 sqrt 2 - sqrt 2 + 1.
        const double d = 4 * std::sqrt(2.0) + 1;
        QTest::newRow("rounded square polygon")
            << Factory([] { return ShapePtr(polygon(4, 5 * std::sqrt(2.0), 1)); }) << 4 * 8 + 2 * M_PI
            << 2.5 * tol + 1e-5 << Rect2dConcept(-d, -d, 2 * d, 2 * d) << 1e-5;
        // A corner radius beyond what half a side allows is reduced to it: the square of side 10
        // with radius 8 is the circle of radius 5 inscribed in it.
        QTest::newRow("square polygon radius clamped")
            << Factory([] { return ShapePtr(polygon(4, 5 * std::sqrt(2.0), 8)); }) << 2 * M_PI * 5 << 2.5 * tol + 1e-5
            << Rect2dConcept(-5, -5, 10, 10) << 1e-5;
        // The same on a hexagon of side 10: the clamped corners make its inscribed circle.
        QTest::newRow("hexagon radius clamped")
            << Factory([] { return ShapePtr(polygon(6, 10, 20)); }) << 2 * M_PI * 5 * std::sqrt(3.0) << 2.5 * tol + 1e-5
            << Rect2dConcept(-5 * std::sqrt(3.0), -5 * std::sqrt(3.0), 10 * std::sqrt(3.0), 10 * std::sqrt(3.0))
            << 1e-5;
        // The points give two edges, 4 and 3; closing the shape adds the third, of length 5. The
        // range is the same open or closed, so the length is what shows that the closing edge is
        // there.
        QTest::newRow("closed polyline") << Factory([] {
            auto e = std::make_shared<PolylineEntity>();
            PathsConcept paths;
            PathF2d p;
            p.points = {{0, 0}, {4, 0}, {4, 3}};
            paths.paths = {p};
            e->changePaths(paths);
            e->changeClosed(true);
            return ShapePtr(e);
        }) << 12.0 << 1e-12 << Rect2dConcept(0, 0, 4, 3)
                                         << 0.0;
        QTest::newRow("bezier line and parabola") << Factory([] {
            auto e = std::make_shared<BezierEntity>();
            BezierPath p;
            p.segments.push_back(BezierSegment::fromLine({-3, -4}, {0, 0}));
            // With the control point at (0.5, 0) this curve is x = t, y = t squared, a piece of
            // the parabola y = x squared. Its length from 0 to 1 is (2 sqrt 5 + asinh 2) / 4,
            // about 1.479, and the line before it from (-3, -4) adds 5.
            BezierSegment q;
            q.degree = 2;
            q.pts[0] = {0, 0};
            q.pts[1] = {0.5, 0};
            q.pts[2] = {1, 1};
            p.segments.push_back(q);
            e->addBezierPath(p);
            return ShapePtr(e);
        }) << 5.0 + (2 * std::sqrt(5.0) + std::asinh(2.0)) / 4
                                                  << 1e-3 << Rect2dConcept(-3, -4, 4, 5) << 0.0;
        // Degree 1 NURBS is the control polygon.
        QTest::newRow("linear nurbs") << Factory([] {
            // Neither weights nor knots are given, so this row also tries what the shape uses in
            // their place. The control polygon has sides of 5 and 4, hence the length of 9.
            auto e = std::make_shared<NurbsEntity>();
            e->changeDegree(1);
            e->changeControlPoints({{0, 0}, {3, 4}, {3, 0}});
            return ShapePtr(e);
        }) << 9.0 << 1e-9 << Rect2dConcept(0, 0, 3, 4)
                                      << 1e-12;
        // Quadratic clamped NURBS with unit weights is the quadratic Bezier.
        QTest::newRow("quadratic nurbs") << Factory([] {
            // The control points of the parabola in the Bezier row, so the same closed formula for
            // the length holds; without weights and knots the curve must come out as that
            // parabola.
            auto e = std::make_shared<NurbsEntity>();
            e->changeDegree(2);
            e->changeControlPoints({{0, 0}, {0.5, 0}, {1, 1}});
            return ShapePtr(e);
        }) << (2 * std::sqrt(5.0) + std::asinh(2.0)) / 4
                                         << 2.5 * tol << Rect2dConcept(0, 0, 1, 1) << 1e-9;
        // A dot's range has size 0 x 0 and is still valid. That is not the same as having no
        // range, which the row of the unknown kind expects.
        QTest::newRow("point") << Factory([] {
            auto e = std::make_shared<PointEntity>();
            PathF2d p;
            p.points = {{2, 3}};
            e->changePath(p);
            return ShapePtr(e);
        }) << 0.0 << 0.0 << Rect2dConcept(2, 3, 0, 0)
                               << 0.0;
        // The small square is moved by 10 and spans 9 to 11 in x, so the union runs from -2 to 11,
        // a width of 13. The lengths of the two outlines, 16 and 8, add up.
        QTest::newRow("group") << Factory([] {
            auto g = std::make_shared<GroupEntity>();
            auto r = rect(2, 2);
            r->translate(10, 0);
            g->changeSubShapeList({rect(4, 4), r});
            return ShapePtr(g);
        }) << 16.0 + 8.0 << 1e-12
                               << Rect2dConcept(-2, -2, 13, 4) << 0.0;
        // Icons are a 5 mm frame (drawn, never marked).
        QTest::newRow("timer icon") << Factory([] { return ShapePtr(std::make_shared<TimerEntity>()); }) << 20.0 << 0.0
                                    << Rect2dConcept(-2.5, -2.5, 5, 5) << 0.0;
        // A kind without a class of its own has no geometry: length 0 and the default rectangle,
        // which is invalid. The test below then checks that the size is (-1, -1).
        QTest::newRow("unknown kind") << Factory(
            [] { return ShapePtr(std::make_shared<UnknownEntity>(ShapeType(17))); })
                                      << 0.0 << 0.0 << Rect2dConcept() << 0.0;
    }
    void logicPathAndRange()
    {
        QFETCH(Factory, make);
        QFETCH(double, length);
        QFETCH(double, lengthTol);
        QFETCH(Rect2dConcept, range);
        QFETCH(double, rangeTol);
        ShapePtr s = make();
        // The path is built by an explicit call so that its result code can be checked; the reads
        // that follow then use what it made.
        QCOMPARE(s->generateLogicPath(), kErrSuccess);
        QVERIFY2(
            near(outlineLength(*s), length, lengthTol),
            qPrintable(
                QStringLiteral("length %1, expected %2").arg(outlineLength(*s), 0, 'g', 12).arg(length, 0, 'g', 12)));
        QVERIFY2(rectNear(s->getRange(), range, rangeTol), describe(s->getRange()));
        if (!range.isValid())
            QCOMPARE(s->getRange().size, PointF2d(-1, -1));
    }

    // Level 0 draws the ellipse with far fewer chords than level 4, yet the range must be exactly
    // 40 x 20 at each of them. Setting a level makes the cached path stale, so every pass through
    // the loop asks for the range anew.
    void ellipseRangeIsExact()
    {
        auto e = ellipse(20, 10);
        for (int level = 0; level <= 4; ++level) {
            Canvas2d::setSmoothLevel(level);
            QCOMPARE(e->getRange(), Rect2dConcept(-20, -10, 40, 20));
        }
    }

    void closedOutlinesAreClosedAndOriented()
    {
        auto r = rect(20, 10, 2.5);
        // This reference points into the shape's cached path. It must not be used once
        // changeClockwise() below has made that path stale, which is why the path is asked for
        // again in the last check of the area.
        const std::vector<PointF2d>& pts = r->getLogicPath().groups.at(0).paths.at(0).points;
        QCOMPARE(pts.front(), pts.back());
        QVERIFY(polygonSignedArea(pts) > 0); // counter-clockwise by default
        // The enclosed area of a rounded rectangle: w h - (4 - pi) r^2.
        QVERIFY(near(polygonSignedArea(pts), 200 - (4 - M_PI) * 2.5 * 2.5, 0.05));
        r->changeClockwise(true);
        QVERIFY(polygonSignedArea(r->getLogicPath().groups.at(0).paths.at(0).points) < 0);
        // Sharp rectangles start at the bottom-left corner.
        QCOMPARE(rect(4, 2)->getLogicPath().groups.at(0).paths.at(0).points.front(), PointF2d(-2, -1));
    }

    void polygonFirstVertexOnTop()
    {
        // A pentagon has six points in its path because the first one is repeated to close it.
        // Side counts of 2 and 1001 are refused, and a refused count leaves the 5 as it was.
        auto p = std::make_shared<PolygonEntity>();
        p->changeSideCount(5);
        p->changeCircumCircleRadius(10);
        const std::vector<PointF2d>& pts = p->getLogicPath().groups.at(0).paths.at(0).points;
        QCOMPARE(pts.size(), size_t(6));
        QCOMPARE(pts.front(), PointF2d(0, 10));
        QCOMPARE(p->changeSideCount(2), kErrIllegalParam);
        QCOMPARE(p->changeSideCount(1001), kErrIllegalParam);
        QCOMPARE(p->getSideCount(), size_t(5));
    }

    void spiralConstantPitch()
    {
        auto s = std::make_shared<SpiralEntity>();
        // A square of side 40 holds a circle of radius 20. One outer ring at a pitch of 1 puts the
        // start of the spiral at 19, and one inner ring adds a full circle at the minimum radius
        // of 2.
        s->changeOutlineShape(rect(40, 40));
        s->changeOuterRingCount(1);
        s->changeInnerRingCount(1);
        s->changeMinRadius(2);
        s->changeMinDistance(1);
        s->changeDistType(kSpiralDistConstant);
        s->changeDirType(kSpiralInward);
        const std::vector<PathF2d>& paths = s->getLogicPath().groups.at(0).paths;
        QCOMPARE(paths.size(), size_t(2)); // the outline ring, then the spiral
        QVERIFY(near(polylineLength(paths[0].points), 160, 1e-9));
        // Copied, while paths is a reference: the later change of direction rebuilds the path, and
        // this copy is what the outward spiral is then compared with.
        const std::vector<PointF2d> sp = paths[1].points;
        // Inward: from radius 20 - 1 (one ring) down to the minimum radius, then one circle there.
        QVERIFY(near(pointDistance2d(sp.front(), PointF2d(0, 0)), 19, 1e-9));
        QVERIFY(near(pointDistance2d(sp.back(), PointF2d(0, 0)), 2, 1e-9));
        // Archimedean length ~ pi (R^2 - r^2) / pitch, plus the inner circle.
        const double expected = M_PI * (19 * 19 - 2 * 2) / 1.0 + 2 * M_PI * 2;
        // With these numbers, pi x (361 - 4) / 1 is about 1121.5 and the inner circle adds 12.6,
        // so about 1134 is expected. The 0.2 percent allowed, some 2.3, covers the approximation
        // in the formula and the chords.
        QVERIFY2(near(polylineLength(sp), expected, expected * 0.002), qPrintable(QString::number(polylineLength(sp))));
        // The radius never grows along an inward spiral.
        double last = 1e9;
        // The closing circle has a constant radius, so the check is for a radius that does not
        // grow, with 1e-9 for rounding. A strictly shrinking radius would fail there.
        for (const PointF2d& p : sp) {
            const double r = pointDistance2d(p, PointF2d(0, 0));
            QVERIFY(r <= last + 1e-9);
            last = r;
        }
        QCOMPARE(s->getRange(), Rect2dConcept(-20, -20, 40, 40));

        // Outward reverses the whole path.
        s->changeDirType(kSpiralOutward);
        // Asked for again after the change. The reversal covers the order of the paths too: the
        // spiral is now out[0] and runs from where it used to end to where it used to start, and
        // the outline ring comes last.
        const std::vector<PathF2d>& out = s->getLogicPath().groups.at(0).paths;
        QCOMPARE(out.size(), size_t(2));
        QCOMPARE(out[0].points.front(), sp.back());
        QCOMPARE(out[0].points.back(), sp.front());
    }

    // Each full turn outward from (r, 0) meets the positive x axis again; the pitch of a turn
    // follows the distance type between MinDistance 1 and MaxDistance 3, step 1.
    void spiralPitchByType_data()
    {
        // The crossings add up the pitches from the start radius 1. Growing: pitches 1, 2, 3 and
        // then 3 again at the maximum give 2, 4, 7, 10. Shrinking: 3, 2, 1 and then 1 again at the
        // minimum give 4, 6, 7, 8.
        QTest::addColumn<int>("type");
        QTest::addColumn<QVector<double>>("crossings");
        QTest::newRow("growing") << int(kSpiralDistGrowing) << QVector<double> {2, 4, 7, 10};
        QTest::newRow("shrinking") << int(kSpiralDistShrinking) << QVector<double> {4, 6, 7, 8};
    }

    void spiralPitchByType()
    {
        QFETCH(int, type);
        QFETCH(QVector<double>, crossings);
        auto s = std::make_shared<SpiralEntity>();
        s->changeOutlineShape(rect(40, 40));
        // Without outer or inner rings there is just the spiral, so it is the first path, and its
        // last point lies on the full radius of 20.
        s->changeOuterRingCount(0);
        s->changeInnerRingCount(0);
        s->changeMinRadius(1);
        s->changeMinDistance(1);
        s->changeMaxDistance(3);
        s->changeDistIncreasement(1);
        QCOMPARE(s->changeDistType(SpiralDistType(type)), kErrSuccess);
        s->changeDirType(kSpiralOutward);
        const std::vector<PointF2d>& sp = s->getLogicPath().groups.at(0).paths.at(0).points;
        std::vector<double> got;
        // A crossing is a step from below the x axis to on or above it on the positive side. The
        // start at (1, 0) has no point before it and so isn't counted. The x of the first point
        // past the axis is taken without interpolation, which the tolerance of 0.05 allows for.
        // There may be more crossings than the row lists.
        for (size_t i = 1; i < sp.size(); ++i)
            if (sp[i - 1].y() < 0 && sp[i].y() >= 0 && sp[i].x() > 0)
                got.push_back(sp[i].x());
        QVERIFY(got.size() >= size_t(crossings.size()));
        for (int k = 0; k < crossings.size(); ++k)
            QVERIFY2(near(got[k], crossings[k], 0.05), qPrintable(QString("turn %1: %2").arg(k).arg(got[k])));
        QVERIFY(near(pointDistance2d(sp.back(), PointF2d(0, 0)), 20, 1e-9));
        // An unknown type is refused and leaves the spiral as it was.
        QCOMPARE(s->changeDistType(SpiralDistType(3)), kErrIllegalParam);
        QCOMPARE(int(s->getDistType()), type);
    }

    void smoothLevelRegeneratesCachedPaths()
    {
        auto e = ellipse(20, 10);
        // The level is a setting outside the shape, so nothing is called on e itself; the cached
        // path must still be seen as stale once the level changes. The two counts come from the
        // same object for that reason.
        Canvas2d::setSmoothLevel(0);
        const size_t coarse = pointCount(*e);
        QVERIFY(!e->isLogicPathDirty());
        Canvas2d::setSmoothLevel(4);
        QVERIFY(e->isLogicPathDirty());
        const size_t fine = pointCount(*e);
        QVERIFY2(fine > coarse * 3, qPrintable(QStringLiteral("%1 vs %2").arg(fine).arg(coarse)));
        QCOMPARE(Canvas2d::smoothTolerance(), 0.005);
        // A level above the range is held to the highest, 4, and not refused: setSmoothLevel(9)
        // leaves smoothLevel() at 4.
        Canvas2d::setSmoothLevel(9);
        QCOMPARE(Canvas2d::smoothLevel(), 4);
    }

    // The marked size kept with the logic path is the path's own after any change, read before
    // the change and again after it.
    void markedSizeFollowsTheLogicPath_data()
    {
        // A row pairs a factory with a change that can be applied to any shape the factory makes,
        // since the test applies it twice: to a shape whose size was read before, and to a new
        // one.
        QTest::addColumn<Factory>("make");
        QTest::addColumn<std::function<SdkError(ShapeEntity&)>>("change");
        QTest::addColumn<bool>("alters"); // the change alters the size
        using Change = std::function<SdkError(ShapeEntity&)>;
        const auto hatch = [](double space, bool outline) {
            FillParam f;
            f.layers[0].enable = true;
            f.layers[0].type = 2;
            f.layers[0].setSpace(space);
            f.outlineEnable = outline;
            return f;
        };
        // Makes the hatched square at a chosen x. With 0 the shape stays at the origin and with 7
        // it lies away from it, so that a change of the hatch is tried in both places.
        const auto hatched = [hatch](double x) {
            return Factory([hatch, x] {
                auto r = rect(10, 10);
                r->changeFillParam(hatch(1.0, true));
                r->translate(x, 0);
                return ShapePtr(r);
            });
        };
        const auto fill = [](FillParam f) {
            return Change([f](ShapeEntity& s) {
                s.changeFillParam(f);
                return kErrSuccess;
            });
        };
        const Factory plain = [] { return ShapePtr(rect(10, 10)); };
        const Change move = [](ShapeEntity& s) { return s.translate(3.5, -1.0); };
        QTest::newRow("hatch turned on") << plain << fill(hatch(1.0, true)) << true;
        QTest::newRow("hatch spacing halved") << hatched(0) << fill(hatch(0.5, true)) << true;
        QTest::newRow("hatch spacing halved, moved") << hatched(7) << fill(hatch(0.5, true)) << true;
        QTest::newRow("outline left out of the hatch") << hatched(0) << fill(hatch(1.0, false)) << true;
        QTest::newRow("hatch turned off") << hatched(7) << fill(FillParam()) << true;
        QTest::newRow("hatched, moved from the origin") << hatched(0) << move << false;
        QTest::newRow("hatched, moved") << hatched(7) << move << false;
        QTest::newRow("array of 3 x 2") << plain << Change([](ShapeEntity& s) {
            ArrayParam a;
            a.enable = 1;
            a.horCount = 3;
            a.verCount = 2;
            s.changeArrayParam(a);
            return kErrSuccess;
        }) << true;
        // The size counts lines, points and dots and not millimetres: a wider rectangle is still
        // one closed outline with as many points, so the size must stay the same although the
        // geometry changes.
        QTest::newRow("resized") << plain << Change([](ShapeEntity& s) {
            return static_cast<RectangleEntity&>(s).changeWidth(30);
        }) << false;
        QTest::newRow("polyline gains points and an empty path") << Factory([] {
            auto p = std::make_shared<PolylineEntity>();
            PathsConcept g;
            g.paths.resize(1);
            g.paths[0].points = {PointF2d(0, 0), PointF2d(1, 0)};
            p->changePaths(g);
            return ShapePtr(p);
        }) << Change([](ShapeEntity& s) {
            // After the change there are three paths, of 3, 0 and 2 points. The one in the middle
            // has none, which tests that the kept size and a newly built one treat an empty path
            // alike.
            PathsConcept g;
            g.paths.resize(3);
            g.paths[0].points = {PointF2d(0, 0), PointF2d(1, 0), PointF2d(1, 1)};
            g.paths[2].points = {PointF2d(5, 5), PointF2d(6, 5)};
            return static_cast<PolylineEntity&>(s).changePaths(g);
        }) << true;
        QTest::newRow("dot moved") << Factory([] {
            auto p = std::make_shared<PointEntity>();
            PathF2d at;
            at.points = {PointF2d(1, 2)};
            p->changePath(at);
            return ShapePtr(p);
        }) << move << false;
        QTest::newRow("coarser smoothing")
            << Factory([] { return ShapePtr(ellipse(20, 10)); }) << Change([](ShapeEntity&) {
                   Canvas2d::setSmoothLevel(0);
                   return kErrSuccess;
               })
            << true;
        const Factory group = [] {
            auto g = std::make_shared<GroupEntity>();
            g->changeSubShapeList({rect(2, 2), ellipse(3, 3)});
            g->translate(10, 0);
            return ShapePtr(g);
        };
        // The member is edited directly and the group is not told by the caller. The group's kept
        // size has to follow all the same.
        QTest::newRow("a group's member hatched") << group << Change([hatch](ShapeEntity& g) {
            g.getSubShapeList().front()->changeFillParam(hatch(0.2, true));
            return kErrSuccess;
        }) << true;
        QTest::newRow("a group moved") << group << move << false;
    }
    void markedSizeFollowsTheLogicPath()
    {
        QFETCH(Factory, make);
        QFETCH(std::function<SdkError(ShapeEntity&)>, change);
        QFETCH(bool, alters);
        const auto same = [](const ShapeEntity::MarkedSize& a, const ShapeEntity::MarkedSize& b) {
            return a.lines == b.lines && a.linePoints == b.linePoints && a.dots == b.dots;
        };
        const auto sizeOf = [](const ShapeEntity& shape) {
            ShapeEntity::MarkedSize size;
            shape.getLogicPath(size);
            return size;
        };
        const ShapePtr s = make();
        // Read before the change on purpose: without a cached size from before, a stale one could
        // not show up. The next check makes sure that the shape had something to count.
        const ShapeEntity::MarkedSize before = sizeOf(*s);
        QVERIFY(before.linePoints + before.dots > 0);
        QCOMPARE(change(*s), kErrSuccess);
        const ShapeEntity::MarkedSize after = sizeOf(*s);
        // The same shape built afresh, with nothing cached before the change.
        const ShapePtr fresh = make();
        QCOMPARE(change(*fresh), kErrSuccess);
        const ShapeEntity::MarkedSize expected = sizeOf(*fresh);
        QVERIFY2(same(after, expected),
                 qPrintable(QStringLiteral("kept %1 lines, %2 points, %3 dots; afresh %4, %5, %6")
                                .arg(after.lines)
                                .arg(after.linePoints)
                                .arg(after.dots)
                                .arg(expected.lines)
                                .arg(expected.linePoints)
                                .arg(expected.dots)));
        QCOMPARE(!same(before, after), alters);
        ShapeEntity::MarkedSize withPath;
        // Compares addresses, not contents: both ways of asking must hand out the one cached path,
        // so that asking for the size as well does not build or copy anything.
        QCOMPARE(&s->getLogicPath(withPath), &s->getLogicPath());
        QVERIFY(same(withPath, expected));
        // A copy shares the cache until it changes.
        const ShapePtr copy = s->clone(false);
        QVERIFY(same(sizeOf(*copy), expected));
    }

    void setterInvalidatesCache()
    {
        // Each range is read between the changes so that a cache exists which the setter can make
        // stale. The refused widths, -1 and NaN, must leave the 30 set before them.
        auto r = rect(10, 10);
        QCOMPARE(r->getRange().width(), 10.0);
        r->changeWidth(30);
        QVERIFY(r->isLogicPathDirty());
        QCOMPARE(r->getRange().width(), 30.0);
        QCOMPARE(r->changeWidth(-1), kErrIllegalParam);
        QCOMPARE(r->changeWidth(std::nan("")), kErrIllegalParam);
        QCOMPARE(r->getWidth(), 30.0);
    }

    void innerArrayRepeatsTheOutline()
    {
        auto r = rect(10, 10);
        // Spacing counts from edge to edge here: 10 + 5 = 15 and 10 + 2 = 12. Three columns then
        // span 2 x 15 + 10 = 40 and two rows 12 + 10 = 22, reaching down from 5 to -17. Six copies
        // of a 40 mm outline make 240.
        ArrayParam a;
        a.enable = 1;
        a.horCount = 3;
        a.verCount = 2;
        a.horSpace = 5;
        a.verSpace = 2;
        r->changeArrayParam(a);
        // Copies grow right and down from the shape: pitch 15 and 12.
        QCOMPARE(r->getRange(), Rect2dConcept(-5, -17, 40, 22));
        QCOMPARE(outlineLength(*r), 6 * 40.0);
        // Now the spacing is from centre to centre, so the pitch is 5 and 2 and the copies
        // overlap: 2 x 5 + 10 = 20 wide and 2 + 10 = 12 high. Starting right and at the bottom
        // turns the growth round: to the left down to x = -15, and up from y = -5.
        a.setFlag(ArrayParam::kSpaceByCenter, true);
        a.setFlag(ArrayParam::kStartRight, true);
        a.setFlag(ArrayParam::kStartBottom, true);
        r->changeArrayParam(a);
        QCOMPARE(r->getRange(), Rect2dConcept(-15, -5, 20, 12));
        a.enable = 0;
        r->changeArrayParam(a);
        QCOMPARE(r->getRange(), Rect2dConcept(-5, -5, 10, 10));
    }

    void arrayLayoutOrder()
    {
        ArrayParam a;
        a.enable = 1;
        a.horCount = 3;
        a.verCount = 2;
        a.horSpace = 10;
        a.verSpace = 10;
        a.setFlag(ArrayParam::kSpaceByCenter, true);
        a.setFlag(ArrayParam::kDual, true);
        // One transform per copy, in marking order. With spacing by centre, the size of the
        // rectangle passed in does not enter the pitch, so the origin maps to plain multiples of
        // 10.
        const auto t = arrayTransforms(a, Rect2dConcept(0, 0, 1, 1));
        QCOMPARE(t.size(), size_t(6));
        const PointF2d o(0, 0);
        // Row by row, the second row reversed.
        const PointF2d expected[6] = {{0, 0}, {10, 0}, {20, 0}, {20, -10}, {10, -10}, {0, -10}};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(t[size_t(i)].map(o), expected[i]);

        ArrayParam c;
        c.enable = 1;
        c.type = 1;
        c.circleCount = 4;
        c.radius = 10;
        c.angleSpace = 90;
        c.startAngle = 0;
        // Copy 0 stays at the start angle of 0 and copy 1 is turned by 90 degrees, which takes the
        // centre (10, 0) to (0, 10). The 1e-12 allows for the sine and cosine.
        const auto ct = arrayTransforms(c, Rect2dConcept(9, -1, 2, 2)); // shape centred on (10, 0)
        QCOMPARE(ct.size(), size_t(4));
        const PointF2d p = ct[1].map(PointF2d(10, 0));
        QVERIFY(near(p.x(), 0, 1e-12) && near(p.y(), 10, 1e-12));
        // Even with the array switched off the list has one entry, so code that walks the
        // transforms still handles the shape itself once.
        QVERIFY(arrayTransforms(ArrayParam(), Rect2dConcept(0, 0, 1, 1)).size() == 1);
    }

    // ------------------------------------------------------------ transforms

    void transforms_data()
    {
        QTest::addColumn<std::function<SdkError(ShapeEntity&)>>("op");
        QTest::addColumn<Rect2dConcept>("range");
        using Op = std::function<SdkError(ShapeEntity&)>;
        // The shape is a 20 x 10 rectangle centred on (0, 0).
        QTest::newRow("translate") << Op([](ShapeEntity& s) { return s.translate(5, -2); })
                                   << Rect2dConcept(-5, -7, 20, 10);
        QTest::newRow("rotate 90 about origin") << Op([](ShapeEntity& s) {
            return s.rotate(90, {0, 0});
        }) << Rect2dConcept(-5, -10, 10, 20);
        // The first two arguments act as sine and cosine, so (1, 0) is a quarter turn
        // anti-clockwise. About the corner (10, 5) the shape lies at x from -20 to 0 and y from
        // -10 to 0; turned, it is at 0 to 10 and -20 to 0, hence (10, -15) with size 10 x 20.
        QTest::newRow("rotateEx about corner") << Op([](ShapeEntity& s) {
            return s.rotateEx(1, 0, {10, 5});
        }) << Rect2dConcept(10, -15, 10, 20);
        // The point given stays where it is: the left edge remains at -10, the width doubles to
        // 40, and the height halves to 5 about y = 0.
        QTest::newRow("scale about left edge") << Op([](ShapeEntity& s) {
            return s.scaleEx(2, 0.5, {-10, 0});
        }) << Rect2dConcept(-10, -2.5, 40, 5);
        // The second flag mirrors x: x becomes 40 - x, so -10 to 10 turns into 30 to 50, while y
        // is left alone.
        QTest::newRow("mirror x about 20") << Op([](ShapeEntity& s) {
            return s.mirror(false, true, {20, 0});
        }) << Rect2dConcept(30, -5, 20, 10);
        // A shear of 1 in x adds y to x. The corners at y = 5 and y = -5 move 5 to the right and
        // to the left, so the width grows from 20 to 30.
        QTest::newRow("shear x") << Op([](ShapeEntity& s) {
            return s.shearEx(1, 0, {0, 0});
        }) << Rect2dConcept(-15, -5, 30, 10);
    }
    void transforms()
    {
        QFETCH(std::function<SdkError(ShapeEntity&)>, op);
        QFETCH(Rect2dConcept, range);
        auto r = rect(20, 10);
        // Reading the range first gives the shape a cached path, so the range after the operation
        // also shows that the cache was brought up to date.
        QCOMPARE(r->getRange(), Rect2dConcept(-10, -5, 20, 10));
        QCOMPARE(op(*r), kErrSuccess);
        QVERIFY2(rectNear(r->getRange(), range, 1e-12), describe(r->getRange()));
        // The local geometry is untouched; only the matrix moved it.
        QCOMPARE(r->getLocalPath().bounds(), Rect2dConcept(-10, -5, 20, 10));
    }

    void rotatedAngleAndAnchor()
    {
        auto r = rect(20, 10);
        // The turn is about the rectangle's own centre, so the anchor is still at the origin
        // before the move and at (3, 4) after it. A point's anchor is its single point, placed:
        // (1, 1) moved by (2, 0) is (3, 1).
        r->rotate(30, {0, 0});
        QVERIFY(near(r->getRotatedAngle(), 30, 1e-12));
        r->translate(3, 4);
        QVERIFY(near(r->getAnchorPoint().x(), 3, 1e-12) && near(r->getAnchorPoint().y(), 4, 1e-12));
        auto p = std::make_shared<PointEntity>();
        PathF2d path;
        path.points = {{1, 1}};
        p->changePath(path);
        p->translate(2, 0);
        QCOMPARE(p->getAnchorPoint(), PointF2d(3, 1));
    }

    void badTransformsChangeNothing_data()
    {
        QTest::addColumn<std::function<SdkError(ShapeEntity&)>>("op");
        using Op = std::function<SdkError(ShapeEntity&)>;
        const double nan = std::nan("");
        QTest::newRow("translate nan") << Op([=](ShapeEntity& s) { return s.translate(nan, 0); });
        QTest::newRow("scale zero") << Op([](ShapeEntity& s) { return s.scaleEx(0, 1, {0, 0}); });
        QTest::newRow("scale inf") << Op([](ShapeEntity& s) { return s.scaleEx(INFINITY, 1, {0, 0}); });
        QTest::newRow("rotate no angle") << Op([](ShapeEntity& s) { return s.rotateEx(0, 0, {0, 0}); });
        // A factor this large is refused on its own account: the matrix would be finite and have
        // determinant 1.
        QTest::newRow("shear beyond 1e6") << Op([](ShapeEntity& s) { return s.shearEx(1e7, 0, {0, 0}); });
        // Shearing by 1 both ways gives a linear part with four ones: determinant 1 - 1 = 0, which
        // would flatten the shape onto a line. Either factor alone is acceptable, so the two must
        // be judged together.
        QTest::newRow("shear singular") << Op([](ShapeEntity& s) { return s.shearEx(1, 1, {0, 0}); });
        QTest::newRow("matrix nan") << Op([=](ShapeEntity& s) { return s.changeMatrix(Matrix2d(1, 0, 0, nan, 0, 0)); });
        // A collapsed matrix could not be read back from a file.
        QTest::newRow("matrix singular") << Op(
            [](ShapeEntity& s) { return s.changeMatrix(Matrix2d(1, 2, 2, 4, 0, 0)); });
        // 1e308 is a finite double, so checking the arguments alone would let this pass. The
        // results overflow: 10 x 1e308 for a corner and 1e308 x 1e308 for the determinant are both
        // beyond the largest double, about 1.8e308.
        QTest::newRow("scale to overflow") << Op([](ShapeEntity& s) { return s.scaleEx(1e308, 1e308, {0, 0}); });
    }
    void badTransformsChangeNothing()
    {
        QFETCH(std::function<SdkError(ShapeEntity&)>, op);
        auto r = rect(20, 10);
        // Moved first, so that the matrix to be kept isn't the identity and a reset would be
        // noticed. The revision must stay as well: a refused change must not look like an edit to
        // those who watch the number.
        r->translate(1, 1);
        const Matrix2d before = r->getMatrix();
        const uint64_t revision = r->revision();
        QCOMPARE(op(*r), kErrIllegalParam);
        QCOMPARE(r->getMatrix(), before);
        QCOMPARE(r->revision(), revision);
    }

    // The keys of a kind, in their written order and form, for kinds whose keys are plain values.
    void kindKeysAsWritten_data()
    {
        // The strings are compared character by character, so the order of the keys and the form
        // of the numbers count: a floating-point 20 is written 20.0, a whole number 7 without a
        // point. Values such as 1.5 and 12.5 are exact in a float too, so no stray digits appear.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rectangle")
            << "rectangle"
            << R"({"Width":20.0,"Height":10.0,"ArcRadius":[[1.0,2.0],[0.0,0.0],[3.0,3.0],[0.5,0.25]],"Clockwise":true})";
        QTest::newRow("ellipse")
            << "ellipse"
            << R"({"Center":[1.0,-2.0],"Width":7.0,"Height":3.0,"StartAngle":30.0,"SweepAngle":200.0,"Clockwise":false})";
        QTest::newRow("polygon") << "polygon"
                                 << R"({"SideCount":7,"ArcRadius":1.5,"CircumCircleRadius":12.5})";
        QTest::newRow("polyline")
            << "polyline"
            << R"({"Paths":[{"kind":1,"points":[[0.0,0.0],[5.0,0.0],[5.0,5.0]]},{"kind":2,"points":[[1.0,1.0],[2.0,2.0]]}],"Closed":true})";
        QTest::newRow("point") << "point"
                               << R"({"Point":[3.5,-1.25]})";
        QTest::newRow("nurbs")
            << "nurbs"
            << R"({"Degree":2,"ControlPoints":[[0.0,0.0],[1.0,2.0],[3.0,2.0],[4.0,0.0]],"Weights":[1.0,2.0,2.0,1.0],"Knots":[0.0,0.0,0.0,0.5,1.0,1.0,1.0]})";
        QTest::newRow("timer") << "timer"
                               << R"({"Time":2500})";
    }
    void kindKeysAsWritten()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        ShapePtr s;
        for (const auto& entry : populatedShapes())
            if (kind == QLatin1String(entry.first))
                s = entry.second();
        // A kind missing from populatedShapes(), or spelt otherwise there, leaves s null, and the
        // test stops here before using it.
        QVERIFY(s);
        utils::JsonObject record;
        s->save(record);
        // What every shape writes is taken out, and what is left, in the order the record has it,
        // is the kind's own part. A new common key has to be added here, or it turns up in each
        // expected string.
        const std::vector<std::string> common
            = {"type", "id", "name", "pen", "matrix", "user", "fill", "array", "dataSources"};
        utils::JsonObject own;
        for (const auto& item : record.items())
            if (std::find(common.begin(), common.end(), item.first) == common.end())
                own.setValue(item.first.c_str(), item.second);
        QCOMPARE(QString::fromStdString(own.toJson(true)), expected);
    }

    // ------------------------------------------------------------ copies and identity

    void cloneEveryKind_data()
    {
        QTest::addColumn<Factory>("make");
        for (const auto& entry : populatedShapes())
            QTest::newRow(entry.first) << entry.second;
    }
    void cloneEveryKind()
    {
        QFETCH(Factory, make);
        ShapePtr s = make();
        decorate(*s);
        s->setSelected(true);
        // There is no document at this address. It gives s an owner that the copies must not take
        // over; the pointer is cleared again at the end of the test.
        s->setOwner(reinterpret_cast<DocEntity*>(0x1), nullptr);

        ShapePtr same = s->clone(true);
        ShapePtr fresh = s->clone(false);
        // Compares the classes and not the type numbers, so a copy cut down to a base class would
        // be found out.
        QVERIFY(typeid(*same) == typeid(*s));
        QCOMPARE(same->uuid(), s->uuid());
        QVERIFY(fresh->uuid() != s->uuid());
        QVERIFY(same->isSelected());
        QVERIFY(same->owner() == nullptr);
        QVERIFY(fresh->owner() == nullptr);
        QVERIFY(recordOf(*same, true) == recordOf(*s, true));
        QVERIFY(recordOf(*fresh) == recordOf(*s));
        QCOMPARE(same->getLogicPath(), s->getLogicPath());
        QCOMPARE(same->getRange(), s->getRange());

        // The copy is independent.
        fresh->translate(100, 0);
        fresh->getUserData().set("Power", 1);
        QVERIFY(s->getRange().left() < 50);
        int power = 0;
        QCOMPARE(s->getUserData().get("Power", power), kErrSuccess);
        QCOMPARE(power, 55);
        s->setOwner(nullptr, nullptr);
    }

    void cloneRenewsIdsOfGroupMembers()
    {
        // Two levels of groups around one leaf, since the choice to keep or renew ids must reach
        // the leaf and not stop at the direct members.
        auto inner = std::make_shared<GroupEntity>();
        auto leaf = rect(1, 1);
        inner->changeSubShapeList({leaf});
        auto g = std::make_shared<GroupEntity>();
        g->changeSubShapeList({inner});

        ShapePtr same = g->clone(true);
        ShapePtr innerSame = same->getSubShapeList().at(0);
        QCOMPARE(innerSame->uuid(), inner->uuid());
        QVERIFY(innerSame.get() != inner.get()); // deep copy
        QCOMPARE(innerSame->getSubShapeList().at(0)->uuid(), leaf->uuid());

        ShapePtr fresh = g->clone(false);
        ShapePtr innerFresh = fresh->getSubShapeList().at(0);
        QVERIFY(innerFresh->uuid() != inner->uuid());
        QVERIFY(innerFresh->getSubShapeList().at(0)->uuid() != leaf->uuid());
    }

    void assignmentKeepsIdentity()
    {
        auto live = rect(10, 10, 1);
        live->setSelected(true);
        // An address used as a mark: the assignment must leave it in place, and it is set to null
        // before the shape ends.
        live->setOwner(reinterpret_cast<DocEntity*>(0x2), nullptr);
        const std::string id = live->uuid();
        ShapeEntity* const address = live.get();

        // The edited copy differs from the live shape in width, name, selection and place, so the
        // checks can tell what an assignment takes over (width, name, matrix) from what it leaves
        // (id, owner, selection).
        ShapePtr edited = live->clone(false);
        std::static_pointer_cast<RectangleEntity>(edited)->changeWidth(40);
        edited->changeName("Edited");
        edited->setSelected(false);
        edited->translate(5, 5);

        // Through base references, as a document holding ShapePtr does it.
        ShapeEntity& target = *live;
        const uint64_t before = live->revision();
        // Assigning through base references must still copy the rectangle's own fields. The range
        // shows this: width 40 moved by 5 runs from -15 to 25, and height 10 from 0 to 10.
        target = *edited;
        QCOMPARE(static_cast<ShapeEntity*>(live.get()), address);
        QCOMPARE(live->uuid(), id);
        QVERIFY(live->owner() == reinterpret_cast<DocEntity*>(0x2));
        QVERIFY(live->isSelected());
        QCOMPARE(live->getWidth(), 40.0);
        QCOMPARE(live->getName(), std::string("Edited"));
        QCOMPARE(live->getRange(), Rect2dConcept(-15, 0, 40, 10));
        QVERIFY(recordOf(*live) == recordOf(*edited));
        QVERIFY(live->revision() != before);
        live->setOwner(nullptr, nullptr);

        // Typed assignment works as well.
        RectangleEntity plain;
        plain = *live;
        QCOMPARE(plain.getWidth(), 40.0);
    }

    void assignmentAcrossClassesIsRefused()
    {
        auto r = rect(10, 10);
        auto e = ellipse(3, 3);
        const utils::JsonObject before = recordOf(*r, true);
        // assign() reports the mismatch. The operator below it can't return an error code, so
        // there the proof is that the record, ids included, is unchanged.
        QCOMPARE(r->assign(*e), kErrTypeMismatch);
        ShapeEntity& base = *r;
        base = *e;
        QVERIFY(recordOf(*r, true) == before);
        QCOMPARE(r->type(), kShapeRectangle);
    }

    // The fill and array settings are shared between a shape and its copies until one of them
    // changes its own: the others keep theirs, whichever way the copy was made.
    // The canvas counts its unfilled shapes once and reads them all again only when some shape's
    // fill was turned on or off: a change of a fill's pens or lines alone (every shape's, after
    // each marking run) must not make it read them all.
    void fillTurnsCountOnlyOnAndOff_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("inDocument");
        QTest::addColumn<bool>("turns");
        // The position in this list is the number the test switches on, so entries and case labels
        // must be kept in the same order. The flag says whether the change counts for a shape that
        // is in a document; for one in none the row expects no count at all.
        const std::pair<const char*, bool> changes[] = {{"turned on", true},
                                                        {"turned off", true},
                                                        {"another pen in an enabled layer", false},
                                                        {"another line distance", false},
                                                        {"a second layer on beside the first", false},
                                                        {"an unfilled shape assigned over a filled one", true},
                                                        {"a filled shape with other pens assigned over", false},
                                                        {"the same fill again", false}};
        // A shape of no document (an undo record's copy) is on no canvas: its turns count for none.
        for (const bool inDocument : {true, false})
            for (int i = 0; i < int(std::size(changes)); ++i)
                QTest::newRow(qPrintable(QStringLiteral("%1%2").arg(
                    QLatin1String(changes[i].first), inDocument ? QString() : QStringLiteral(", in no document"))))
                    << i << inDocument << (inDocument && changes[i].second);
    }
    void fillTurnsCountOnlyOnAndOff()
    {
        QFETCH(int, change);
        QFETCH(bool, inDocument);
        QFETCH(bool, turns);
        auto shape = rect(4, 2);
        decorate(*shape); // layer 0 enabled
        const auto doc = std::make_shared<DocEntity>();
        // Another document's shapes count for it alone.
        const auto elsewhere = std::make_shared<DocEntity>();
        QCOMPARE(elsewhere->addShape(ShapeList {rect(1, 1)}), kErrSuccess);
        const uint64_t elsewhereBefore = elsewhere->fillTurns();
        // The shape is decorated before it is added, and the count is read after that, so neither
        // the first fill nor the adding enters the difference.
        if (inDocument)
            QCOMPARE(doc->addShape(ShapeList {shape}), kErrSuccess);
        FillParam fill = shape->getFillParam();
        QVERIFY(fill.isFillEnabled());
        const uint64_t before = doc->fillTurns();
        switch (change) {
        // The row "turned on" needs an unfilled shape first, so it turns the fill off and on again
        // and expects one count for each. It returns early, because the common check at the end
        // expects a difference of 1 and here it is 2.
        case 0: {
            FillParam off = fill;
            off.layers[0].enable = false;
            shape->changeFillParam(off);
            const uint64_t between = doc->fillTurns();
            QCOMPARE(between, before + (turns ? 1 : 0));
            shape->changeFillParam(fill);
            QCOMPARE(doc->fillTurns(), between + (turns ? 1 : 0));
            QVERIFY(shape->getFillParam() == fill);
            QCOMPARE(elsewhere->fillTurns(), elsewhereBefore);
            return;
        }
        case 1:
            fill.layers[0].enable = false;
            shape->changeFillParam(fill);
            break;
        case 2:
            fill.layers[0].penId = 9;
            shape->changeFillParam(fill);
            break;
        case 3:
            fill.layers[0].setSpace(0.5);
            shape->changeFillParam(fill);
            break;
        // The shape was filled before and still is, so a second layer does not count: what matters
        // is whether the shape has a fill at all, not how many layers it has.
        case 4:
            fill.layers[1].enable = true;
            shape->changeFillParam(fill);
            break;
        case 5:
            *shape = *rect(4, 2);
            break;
        // The other shape is filled while it is in no document, so that leaves the count alone;
        // the count is read after it. Filled over filled must not count, yet the new pen 3 must
        // arrive.
        case 6: {
            auto other = rect(4, 2);
            fill.layers[0].penId = 3;
            other->changeFillParam(fill);
            const uint64_t between = doc->fillTurns();
            *shape = *other;
            QCOMPARE(doc->fillTurns(), between);
            QCOMPARE(shape->getFillParam().layers[0].penId, uint8_t(3));
            return;
        }
        default:
            shape->changeFillParam(fill);
            break;
        }
        // Unless the case returned early, this is the whole difference: one for a turn in a
        // document and none otherwise. The second document, which holds a shape of its own, must
        // not move.
        QCOMPARE(doc->fillTurns(), before + (turns ? 1 : 0));
        QCOMPARE(elsewhere->fillTurns(), elsewhereBefore);
        // The change itself took, counted or not.
        if (change == 5)
            QVERIFY(!shape->getFillParam().isFillEnabled());
        else
            QVERIFY(shape->getFillParam() == fill);
    }

    void settingsSharedUntilChanged_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("clone") << 0;
        QTest::newRow("copy construction") << 1;
        QTest::newRow("assignment") << 2;
        QTest::newRow("record") << 3;
    }
    void settingsSharedUntilChanged()
    {
        QFETCH(int, how);
        auto original = rect(4, 2);
        decorate(*original);
        const FillParam fill = original->getFillParam();
        const ArrayParam array = original->getArrayParam();
        std::shared_ptr<RectangleEntity> copy;
        // Four ways for a shape to come by another's settings. The last two start from an unlike
        // shape, rect(1, 1), so that its own settings have to be replaced and not just be absent.
        if (how == 0) {
            copy = std::static_pointer_cast<RectangleEntity>(original->clone(false));
        } else if (how == 1) {
            copy = std::make_shared<RectangleEntity>(*original);
        } else {
            copy = rect(1, 1);
            if (how == 2) {
                *copy = *original;
            } else {
                utils::JsonObject record;
                original->save(record);
                QCOMPARE(copy->load(record), kErrSuccess);
            }
        }
        QVERIFY(copy->getFillParam() == fill);
        QVERIFY(copy->getArrayParam() == array);

        // The copy changes first and the original after it, so sharing is tried from both sides: a
        // change written into a shared object would show in the other shape at one of the two
        // steps.
        FillParam other = fill;
        other.layers[0].angle = 10.0;
        copy->changeFillParam(other);
        copy->changeArrayParam(ArrayParam());
        QVERIFY(original->getFillParam() == fill);
        QVERIFY(original->getArrayParam() == array);
        QVERIFY(copy->getFillParam() == other);
        QVERIFY(copy->getArrayParam() == ArrayParam());

        original->changeFillParam(FillParam());
        QVERIFY(copy->getFillParam() == other);
        // The copy must hold its settings itself and not point into the shape they came from.
        original.reset(); // the copy's settings outlive the original
        QVERIFY(copy->getFillParam() == other);
        QCOMPARE(copy->getFillParam().layers[0].angle, 10.0);
    }

    void groupAssignmentKeepsMemberAddresses()
    {
        auto a = rect(2, 2);
        auto b = ellipse(1, 1);
        auto g = std::make_shared<GroupEntity>();
        g->changeSubShapeList({a, b});
        // The snapshot keeps the ids, as a copy meant for going back to does, and holds members of
        // its own, so the edits below don't reach it.
        ShapePtr snapshot = g->clone(true);

        a->changeWidth(8);
        b->translate(3, 0);
        // The wide rectangle runs from -4 to 4 and the circle, moved to x = 3, from 2 to 4, which
        // lies inside it: the union is 8 wide.
        QCOMPARE(g->getRange().width(), 8.0);

        ShapeEntity& target = *g;
        target = *snapshot; // an undo into the same objects
        QVERIFY(g->getSubShapeList().at(0) == a);
        QVERIFY(g->getSubShapeList().at(1) == b);
        QCOMPARE(a->getWidth(), 2.0);
        QCOMPARE(g->getRange(), Rect2dConcept(-1, -1, 2, 2));

        // Another layout: members are replaced by copies.
        auto other = std::make_shared<GroupEntity>();
        // A list of one member can't be laid over the two there are, so the members are replaced.
        // They must be new objects: the same member held by two groups would let an edit in one
        // change the other.
        other->changeSubShapeList({rect(1, 1)});
        target = *other;
        QCOMPARE(g->getSubShapeList().size(), size_t(1));
        QVERIFY(g->getSubShapeList().at(0) != other->getSubShapeList().at(0));
    }

    void groupFollowsMemberChanges()
    {
        auto a = rect(2, 2);
        auto g = std::make_shared<GroupEntity>();
        g->changeSubShapeList({a});
        g->translate(10, 0);
        QCOMPARE(g->getRange(), Rect2dConcept(9, -1, 2, 2));
        const uint64_t revision = g->revision();
        // The member knows its own change; the group's range is read again and must show it:
        // height 6 about y = 0 gives -3 to 3, still at x = 9 because of the group's own move.
        a->changeHeight(6); // edited in place, as the group page does
        QCOMPARE(g->getRange(), Rect2dConcept(9, -3, 2, 6));
        QVERIFY(g->revision() != revision);
        // A group may not contain itself, directly or through another group, since each walk down
        // the members would then never end. A refusal leaves the member list as it was.
        QCOMPARE(g->changeSubShapeList({a, g}), kErrIllegalParam);
        auto outer = std::make_shared<GroupEntity>();
        outer->changeSubShapeList({g});
        QCOMPARE(g->changeSubShapeList({outer}), kErrIllegalParam);
        QCOMPARE(g->getSubShapeList().size(), size_t(1));
    }

    // A list handed over and a list copied give the same members, the same refusals, and a refused
    // list leaves both the group and the list as they were.
    void groupMembersTakenOver_data()
    {
        QTest::addColumn<bool>("takeOver");
        QTest::newRow("copied") << false;
        QTest::newRow("taken over") << true;
    }
    void groupMembersTakenOver()
    {
        QFETCH(bool, takeOver);
        // Calls one overload or the other: std::move hands the list over, the plain call has it
        // copied. Which one is used must make no difference to the group.
        const auto change = [takeOver](GroupEntity& g, ShapeList& list) {
            return takeOver ? g.changeSubShapeList(std::move(list)) : g.changeSubShapeList(list);
        };
        const ShapePtr a = rect(2, 2), b = ellipse(1, 1);
        auto g = std::make_shared<GroupEntity>();
        // Null entries at the start, in the middle and at the end are dropped, so five entries
        // leave two members, in their order.
        ShapeList list {nullptr, a, nullptr, b, nullptr};
        QCOMPARE(change(*g, list), kErrSuccess);
        QCOMPARE(g->getSubShapeList(), (ShapeList {a, b}));
        QCOMPARE(g->getRange(), Rect2dConcept(-1, -1, 2, 2));

        auto outer = std::make_shared<GroupEntity>();
        QCOMPARE(outer->changeSubShapeList(ShapeList {g}), kErrSuccess);
        // The first list contains the group itself, the second a group that holds it. In both a
        // good member stands first, so a group that took members over before finding the cycle
        // would be left changed. The loop variable is a copy of its own, because the call may move
        // from it.
        for (ShapeList cycle : {ShapeList {a, g}, ShapeList {rect(1, 1), outer}}) {
            const ShapeList given = cycle;
            const uint64_t revision = g->revision();
            QCOMPARE(change(*g, cycle), kErrIllegalParam);
            QCOMPARE(cycle, given);
            QCOMPARE(g->getSubShapeList(), (ShapeList {a, b}));
            QCOMPARE(g->revision(), revision);
        }
    }

    // A group's range before anything is built (from its members' own paths) is the very number
    // its built geometry gives, whatever the members and the placements.
    void groupRangeWithoutBuilding_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<bool>("membersStayUnbuilt");
        // The controls lie 0.2 below the end points, but the curve itself sinks to three quarters
        // of that, 0.15. A range taken from the control points would be too large and one from the
        // end points too small, so the curve has to be worked out.
        const auto curve = [](double x, double y, bool closed) {
            auto e = std::make_shared<BezierEntity>();
            BezierPath p;
            BezierSegment c;
            c.degree = 3;
            c.pts[0] = {x, y};
            c.pts[1] = {x + 0.1, y - 0.2};
            c.pts[2] = {x + 0.3, y - 0.2};
            c.pts[3] = {x + 0.4, y};
            p.segments.push_back(c);
            p.segments.push_back(BezierSegment::fromLine({x + 0.4, y}, {x + 0.2, y + 0.3}));
            p.closed = closed;
            e->addBezierPath(p);
            return e;
        };
        // The dot at x - 0.3 sets the left edge and the corner at y + 2.9 the top, so the range
        // needs both kinds of path; the far-off move path would show at once if it were counted.
        const auto lines = [](double x, double y) {
            auto e = std::make_shared<PolylineEntity>();
            PathsConcept paths;
            PathF2d a, move, dots;
            a.points = {{x, y}, {x + 1.3, y - 0.7}, {x + 0.1, y + 2.9}};
            move.kind = kPathMove;
            move.points = {{x - 50, y + 50}}; // not in the range
            dots.kind = kPathDots;
            dots.points = {{x - 0.3, y + 0.1}};
            paths.paths = {a, move, dots};
            e->changePaths(paths);
            e->changeClosed(true);
            return e;
        };
        QTest::newRow("drawing moved off round numbers") << Factory([=] {
            auto g = std::make_shared<GroupEntity>();
            ShapeList members;
            for (int i = 0; i < 40; ++i)
                members.push_back(i % 3 ? ShapePtr(curve(i * 0.37, i * -0.11, i % 2))
                                        : ShapePtr(lines(i * 0.1, 1.0 / (i + 3))));
            g->changeSubShapeList(members);
            g->translate(-3.1415926, 2.7182818);
            return ShapePtr(g);
        }) << true;
        QTest::newRow("turned members in a turned, scaled group") << Factory([=] {
            auto g = std::make_shared<GroupEntity>();
            ShapeList members;
            for (int i = 0; i < 12; ++i) {
                ShapePtr m = i % 2 ? ShapePtr(curve(i, -i * 0.5, true)) : ShapePtr(lines(-i * 0.3, i));
                m->rotate(17.0 * i, PointF2d(0.3, -0.2));
                members.push_back(m);
            }
            g->changeSubShapeList(members);
            g->rotate(33.3, PointF2d(1, 1));
            g->scaleEx(1.7, -0.6, PointF2d(-2, 0.5));
            return ShapePtr(g);
        }) << true;
        // Turned members, an array, a nested group and a rounded polygon in one turned group. The
        // flag is false, which lifts the demand that every member stay unbuilt; the range must be
        // exact all the same.
        QTest::newRow("hatched member, array member, nested group, other kinds") << Factory([=] {
            auto hatched = rect(3.3, 2.2);
            FillParam fill;
            fill.layers[0].enable = true;
            fill.layers[0].angle = 30.0;
            fill.layers[0].setSpace(0.3);
            hatched->changeFillParam(fill);
            hatched->rotate(10, PointF2d(0, 0));
            auto arrayed = lines(2, 2);
            ArrayParam array;
            array.enable = 1;
            array.horCount = 3;
            arrayed->changeArrayParam(array);
            auto inner = std::make_shared<GroupEntity>();
            inner->changeSubShapeList({curve(-4, 3, false), ellipse(2, 1)});
            inner->translate(0.25, -7.125);
            auto g = std::make_shared<GroupEntity>();
            g->changeSubShapeList({hatched, arrayed, inner, polygon(5, 3, 0.5), curve(9, 9, true)});
            g->rotate(-71, PointF2d(3, 2));
            return ShapePtr(g);
        }) << false;
        // One member has a current path and the other a path that was built and then moved, so the
        // group must take the second one's new place and not the points that were cached.
        QTest::newRow("members built before, then one moved") << Factory([=] {
            auto a = curve(1, 2, true);
            auto b = lines(-1, 0.5);
            (void)a->getLogicPath();
            (void)b->getLogicPath();
            b->translate(0.3, 0.7);
            auto g = std::make_shared<GroupEntity>();
            g->changeSubShapeList({a, b});
            g->translate(0.1, 0.2);
            return ShapePtr(g);
        }) << false;
        QTest::newRow("empty group") << Factory([] { return ShapePtr(std::make_shared<GroupEntity>()); }) << true;
        // A grid of members, each moved off its place at random: a scaled or turned one has few
        // members near its extremes.
        QTest::newRow("grid of curves, jittered") << Factory([=] {
            // The generator is made inside the factory with a fixed seed. The test calls the
            // factory several times and compares the shapes bit for bit, so each call must draw
            // the same numbers again.
            std::mt19937 random(5);
            std::uniform_real_distribution<double> jitter(-0.3, 0.3);
            ShapeList members;
            for (int row = 0; row < 24; ++row)
                for (int column = 0; column < 24; ++column)
                    members.push_back(curve(column + jitter(random), row + jitter(random), true));
            auto g = std::make_shared<GroupEntity>();
            g->changeSubShapeList(members);
            g->translate(-1.0 / 3.0, 2.0 / 7.0);
            return ShapePtr(g);
        }) << true;
        // Curves whose controls lie inside, on and outside the box of their end points (the range
        // skips flattening only the first two), awkward numbers, members scaled and mirrored
        // along the axes (the order of points is kept) or turned (it is not), in a group so placed.
        const auto randomCurves = [](unsigned seed, bool turned, bool inPlace = false) {
            // A new generator for every call, so that one seed stands for one group: the quick,
            // the built and the edited shapes of a row must start out equal.
            std::mt19937 random(seed);
            std::uniform_real_distribution<double> coordinate(-3.0, 3.0);
            const auto pick = [&](int n) { return int(random() % unsigned(n)); };
            ShapeList members;
            for (int i = 0; i < 300; ++i) {
                auto e = std::make_shared<BezierEntity>();
                for (int k = 1 + pick(3); k > 0; --k) {
                    BezierPath path;
                    PointF2d at(coordinate(random) / 3.0 + i * 0.1, coordinate(random) / 7.0);
                    const PointF2d start = at;
                    for (int n = 1 + pick(8); n > 0; --n) {
                        BezierSegment seg;
                        // Four segments in five are cubic, the others of degree 1 or 2, so that
                        // paths mix the degrees.
                        seg.degree = uint64_t(pick(5) == 0 ? 1 + pick(2) : 3);
                        seg.pts[0] = at;
                        for (uint64_t j = 1; j <= seg.degree; ++j) {
                            // Besides free points, a control may take the x of the path's start,
                            // the y of the segment's start, or repeat the control before it. These
                            // put it exactly on an edge of a box, where a comparison with "less
                            // than" and one with "less or equal" part ways.
                            const int how = pick(4); // free, on a corner's x or y, the start
                            PointF2d p(at.x() + coordinate(random), at.y() + coordinate(random));
                            if (how == 1)
                                p = PointF2d(start.x(), p.y());
                            else if (how == 2)
                                p = PointF2d(p.x(), at.y());
                            else if (how == 3 && j > 1)
                                p = seg.pts[j - 1];
                            seg.pts[j] = p;
                        }
                        // The next segment begins where this one ended, so a path has no gaps.
                        at = seg.endPoint();
                        path.segments.push_back(seg);
                    }
                    path.closed = pick(2) == 0;
                    e->addBezierPath(path);
                }
                // In place: members and group as made, as an import makes them.
                if (!inPlace && turned && i % 3 == 0)
                    e->rotate(11.0 * i, PointF2d(0.3, -0.2));
                else if (!inPlace && i % 4 == 1)
                    e->scaleEx(-1.3, 0.7, PointF2d(0.1, 0.2));
                else if (!inPlace && i % 4 == 2)
                    e->translate(1.0 / 3.0, -2.0 / 7.0);
                members.push_back(e);
            }
            auto g = std::make_shared<GroupEntity>();
            g->changeSubShapeList(members);
            if (inPlace)
                return ShapePtr(g);
            if (turned)
                g->rotate(-23.0, PointF2d(1, 1));
            else
                g->scaleEx(0.77, -1.9, PointF2d(-0.4, 0.3));
            g->translate(-3.1415926, 2.7182818);
            return ShapePtr(g);
        };
        // Three seeds with three ways of placing give nine rows. The tag carries the seed, so a
        // failing group can be made again.
        for (unsigned seed : {1u, 2u, 3u}) {
            QTest::addRow("random curves %u, members scaled and mirrored", seed)
                << Factory([=] { return randomCurves(seed, false); }) << true;
            QTest::addRow("random curves %u, members and group turned", seed)
                << Factory([=] { return randomCurves(seed, true); }) << true;
            QTest::addRow("random curves %u, all in place", seed)
                << Factory([=] { return randomCurves(seed, false, true); }) << true;
        }
    }
    void groupRangeWithoutBuilding()
    {
        QFETCH(Factory, make);
        QFETCH(bool, membersStayUnbuilt);
        // Compares the bytes, so even the last bit of a number counts, and 0.0 and -0.0 are told
        // apart, which == would not do. That is the point of the test: the short way must give the
        // built path's number and not one close to it.
        const auto same
            = [](const Rect2dConcept& a, const Rect2dConcept& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        // Two equal shapes: quick is asked for its range with nothing built, built gets its path
        // first. After the range is read, the path of quick must still be missing, or the short
        // way was not taken.
        const ShapePtr quick = make();
        const ShapePtr built = make();
        QCOMPARE(built->generateLogicPath(), kErrSuccess);
        const Rect2dConcept expected = built->getRange();
        QVERIFY2(same(quick->getRange(), expected), describe(quick->getRange()) + " against " + describe(expected));
        QVERIFY(quick->isLogicPathDirty());
        if (membersStayUnbuilt)
            for (const ShapePtr& m : quick->getSubShapeList())
                QVERIFY(m->isLogicPathDirty());
        QVERIFY(same(quick->getRange(), expected)); // asked again
        QVERIFY(same(quick->getLogicPath().bounds(), expected));
        QVERIFY(same(quick->getRange(), expected));
        // Folded member by member, as an import does while it makes them: the same number.
        const ShapePtr folded = make();
        if (std::dynamic_pointer_cast<GroupEntity>(folded)) {
            // Starts from the group's matrix and adds the members one by one in list order. The
            // order matters for the last bits, so it is the same as in the group.
            ShapeEntity::MemberRange range(folded->getMatrix());
            for (const ShapePtr& m : folded->getSubShapeList())
                range.add(*m);
            QVERIFY2(same(range.range(), expected), describe(range.range()) + " against " + describe(expected));
        }

        // A change of a member or of the group's placement after the range was read shows.
        const ShapePtr edited = make();
        (void)edited->getRange();
        const ShapeList members = edited->getSubShapeList();
        if (members.empty())
            return;
        // The edited shape had its range read before the change, while memberMoved was never
        // asked. Comparing the two shows whether something kept from the first reading is still
        // used.
        const ShapePtr memberMoved = make();
        memberMoved->getSubShapeList().front()->translate(50.5, -40.25); // out beyond the rest
        edited->getSubShapeList().front()->translate(50.5, -40.25);
        QVERIFY(same(edited->getRange(), memberMoved->getLogicPath().bounds()));
        QVERIFY(!same(edited->getRange(), expected));
        // Repeats both changes on a new shape, the member's and then the group's scaling, so that
        // the expected range again comes from a shape with nothing kept.
        const ShapePtr groupScaled = make();
        groupScaled->getSubShapeList().front()->translate(50.5, -40.25);
        for (const ShapePtr& g : {edited, groupScaled})
            g->scaleEx(1.25, 1.25, PointF2d(0.5, 0));
        QVERIFY(same(edited->getRange(), groupScaled->getLogicPath().bounds()));
    }

    // A group's stamp, read again and again between edits of any member at any depth, of the group
    // itself or of the smoothing, is the one a fresh copy of it (which never read it) gives, and
    // an edit of a member always changes it.
    void groupStampThroughEdits_data() { groupRangeWithoutBuilding_data(); }
    void groupStampThroughEdits()
    {
        QFETCH(Factory, make);
        const ShapePtr g = make();
        // The members are gathered once and edited later through these pointers, so an edit may
        // hit a member deep inside a nested group, and the outermost stamp has to follow.
        std::vector<ShapePtr> all; // every member at any depth
        const std::function<void(const ShapeList&)> collect = [&](const ShapeList& list) {
            for (const ShapePtr& m : list) {
                all.push_back(m);
                collect(m->getSubShapeList());
            }
        };
        collect(g->getSubShapeList());
        if (all.empty())
            QSKIP("no member to edit");
        const int level = Canvas2d::smoothLevel();
        std::mt19937 random(11);
        for (int i = 0; i < 60; ++i) {
            // Reading the stamp in every round makes the group keep what it can. The copy it is
            // compared with at the end of the round never read one, so a value kept too long shows
            // as a difference.
            const uint64_t before = g->geometryStamp();
            QCOMPARE(g->geometryStamp(), before); // read twice, nothing changed
            const ShapePtr& m = all[random() % all.size()];
            const int kind = int(random() % 8);
            if (kind == 0)
                m->translate(0.25, -0.5);
            else if (kind == 1)
                m->scaleEx(1.5, 0.5, PointF2d(0.1, 0.2));
            else if (kind == 2) {
                // Changes the member by taking over the content of a moved copy, a way that goes
                // through assign() and not through the member's own transforms.
                const ShapePtr moved = m->clone(false);
                moved->translate(0.5, 0.0);
                m->assign(*moved); // content copied into the member
            } else if (kind == 6) {
                m->translate(0.5, 0.25); // a member edited, then the group moved before any look
                g->translate(1.0, -1.0);
            } else if (kind == 3)
                g->rotate(10.0, PointF2d(1, 2));
            else if (kind == 7)
                g->translate(-0.75, 0.5);
            else if (kind == 4)
                Canvas2d::setSmoothLevel(int(random() % 5));
            else
                m->changePenNo(uint8_t((m->getPenNo() + 1) % 8));
            const uint64_t after = g->geometryStamp();
            QCOMPARE(after, g->clone(true)->geometryStamp());
            // Just these kinds move, scale or replace a member's content, and for them a new stamp
            // is required. After the rest, such as a pen change or a smoothing level that may come
            // out the same, it is enough to agree with the copy.
            if (kind <= 2 || kind == 6)
                QVERIFY2(after != before, QByteArray::number(i));
        }
        // The level found at the start is put back, as some of the rounds above change it.
        Canvas2d::setSmoothLevel(level);
    }

    // A group's stamp read again with nothing changed reads no member; an edit of one member
    // reads them again. A member whose geometry follows outside values (a text of data sources)
    // is read at every look, so the group's stamp follows the values too.
    void groupStampReadsMembersOncePerEdit()
    {
        StampCountedGroup fixture;
        const std::shared_ptr<GroupEntity>& g = fixture.group;
        ShapeList members = fixture.members;
        // The first look has to read the 20 members. The looks after it, at either stamp, must
        // leave the counter alone.
        const uint64_t first = g->geometryStamp();
        const int afterFirst = fixture.reads();
        QCOMPARE(afterFirst, 20);
        QCOMPARE(g->geometryStamp(), first);
        QCOMPARE(g->formStamp(), g->formStamp());
        QCOMPARE(fixture.reads(), afterFirst);
        // One edit makes the group read all 20 again and not just the member that changed, so the
        // counter goes from 20 to 40.
        fixture.counted[7]->translate(1, 0);
        QVERIFY(g->geometryStamp() != first);
        QCOMPARE(fixture.reads(), afterFirst + 20);
        // The group's own moves, scales and turns read no member.
        g->translate(2, 3);
        g->scaleEx(1.5, 0.5, PointF2d(1, 1));
        g->rotate(30, PointF2d(0, 0));
        QCOMPARE(g->geometryStamp(), g->clone(true)->geometryStamp());
        QCOMPARE(fixture.reads(), afterFirst + 20); // the copy is of plain lines, not counted

        // A source whose value the test can change without touching a shape, which is how a serial
        // number or a clock behaves.
        struct Holder : DataSourceResolver {
            std::wstring value = L"1";
            std::wstring resolve(const std::vector<std::string>&) const override { return value; }
        };
        auto holder = std::make_shared<Holder>();
        auto text = std::make_shared<TextEntity>("t", L"typed");
        text->setDataSourceResolver(holder);
        text->changeEnableDataSource(true);
        text->changeDataSources({"{one}"});
        QVERIFY(!text->stampsFollowEdits());
        members.push_back(text);
        QCOMPARE(g->changeSubShapeList(members), kErrSuccess);
        // The text sits two levels down, so the outer group has to learn from the inner one that
        // its stamp can't be kept between looks.
        auto outer = std::make_shared<GroupEntity>();
        QCOMPARE(outer->changeSubShapeList(ShapeList {g}), kErrSuccess);
        QVERIFY(!outer->stampsFollowEdits());
        const uint64_t withOne = outer->geometryStamp();
        QCOMPARE(outer->geometryStamp(), withOne);
        holder->value = L"2"; // no edit of any shape
        QVERIFY(outer->geometryStamp() != withOne);
        // Once the text no longer uses its sources its geometry is settled by edits again, and
        // both groups above it must notice this and may keep their stamps.
        text->changeEnableDataSource(false);
        QVERIFY(outer->stampsFollowEdits());
    }

    // A group moved again and again (nudges, moves to a zero part, a scale between) keeps the
    // range its build gives, bit for bit, at every step, whether it was read before the move or not.
    void groupRangeThroughMoves_data() { groupRangeWithoutBuilding_data(); }
    void groupRangeThroughMoves()
    {
        QFETCH(Factory, make);
        const auto same
            = [](const Rect2dConcept& a, const Rect2dConcept& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        // Both groups make the same moves, but moved is asked for its range at every step and
        // unread at every fourth. What the first carries on from step to step, the second must
        // find after several moves at once.
        const ShapePtr moved = make();
        const ShapePtr unread = make();
        std::mt19937 random(7);
        std::uniform_real_distribution<double> step(-3.0, 3.0);
        for (int i = 0; i < 40; ++i) {
            const int kind = i % 10;
            for (const ShapePtr& g : {moved, unread}) {
                const Matrix2dConcept<double> m = g->getMatrix();
                if (kind == 3) // to a translation with a zero part
                    g->translate(-m.m[4], 0.0);
                else if (kind == 7)
                    g->scaleEx(1.1, 0.9, PointF2d(0.25, -0.5));
                else if (kind == 8) // back by the very numbers of the last step
                    g->translate(0.1, -0.1);
            }
            // In every tenth step, at kind 5, the move goes along x alone.
            const double dx = step(random), dy = kind == 5 ? 0.0 : step(random);
            moved->translate(dx, dy);
            unread->translate(dx, dy);
            // The copy shares the cached path of the original, so it is marked dirty and built
            // anew: the expected range then owes nothing to what moved had kept.
            const ShapePtr built = moved->clone(true);
            built->setLogicPathDirty();
            QCOMPARE(built->generateLogicPath(), kErrSuccess);
            const Rect2dConcept expected = built->getLogicPath().bounds();
            QVERIFY2(same(moved->getRange(), expected),
                     QByteArray::number(i) + ": " + describe(moved->getRange()) + " against " + describe(expected));
            if (i % 4 == 0)
                QVERIFY2(same(unread->getRange(), expected), QByteArray::number(i));
        }
    }

    // A group moved by its translation reads none of its members for its range: a nudge of an
    // imported drawing of many thousand members costs what the move costs.
    void movedGroupRangeReadsNoMember()
    {
        std::vector<std::vector<PointF2d>> outlines;
        for (int i = 0; i < 50; ++i)
            outlines.push_back({{double(i), 0}, {i + 0.5, 1.0 + i % 3}});
        const FoldCountedGroup counted(outlines);
        const std::shared_ptr<GroupEntity>& g = counted.group;
        const auto folds = [&] { return counted.folds(); };
        (void)g->getRange();
        // Each of the 50 members is folded once for the first range. Five moves must leave the
        // number there, and a scaling, which alters more than the translation, reads them all once
        // more: 100.
        QCOMPARE(folds(), 50);
        for (int i = 0; i < 5; ++i) {
            g->translate(0.1, 0.3);
            (void)g->getRange();
        }
        QCOMPARE(folds(), 50);
        g->scaleEx(2.0, 2.0, PointF2d(0, 0)); // a new form: read again
        (void)g->getRange();
        QCOMPARE(folds(), 100);
    }

    // A group scaled, turned, mirrored, sheared, moved (to a zero part too), put back to an
    // earlier matrix as an undo does, its members edited between, keeps the range its build gives,
    // bit for bit, at every step: a scaled or turned group folds only the members that can change
    // its range, and those must be the right ones.
    void groupRangeThroughForms_data()
    {
        groupRangeWithoutBuilding_data();
        // Every member the same box: every one a candidate for every side.
        QTest::newRow("concentric circles") << Factory([] {
            // Sixty circles turned by 6 degrees each, a full turn in all. Their exact boxes are
            // alike while the rounding of the turned points differs, so none can be left out as
            // plainly smaller than the others.
            ShapeList members;
            for (int i = 0; i < 60; ++i) {
                auto e = ellipse(4.0, 4.0);
                e->rotate(6.0 * i, PointF2d(0, 0));
                members.push_back(e);
            }
            auto g = std::make_shared<GroupEntity>();
            g->changeSubShapeList(members);
            g->translate(1.25, -0.5);
            return ShapePtr(g);
        }) << true;
        // Rows that reach lower one after another, their members' low ends some ulps apart: the
        // order of the unions sets the last bits, and the members that lower the range on the
        // way are told from those that cannot only by the last digits.
        QTest::newRow("rows of near ties, each lower") << Factory([] {
            std::mt19937 random(3);
            ShapeList members;
            for (int row = 0; row < 30; ++row)
                for (int column = 0; column < 10; ++column) {
                    // ldexp(k, -48) with k from 0 to 4 is at most about 1.4e-14. That is a few
                    // steps between neighbouring doubles at the size of these coordinates, so
                    // members of a row differ in their last digits while the rows lie 0.7 apart.
                    const double y = -row * 0.7 - 0.1 * std::ldexp(double(random() % 5), -48);
                    const double x = 0.3 * column + std::ldexp(double(random() % 5), -48);
                    auto e = std::make_shared<PolylineEntity>();
                    PathsConcept paths;
                    PathF2d p;
                    p.points = {{x, y}, {x + 0.25, y + 0.5}, {x + 0.5 - row * 1e-3, y + 0.1}};
                    paths.paths = {p};
                    e->changePaths(paths);
                    members.push_back(e);
                }
            auto g = std::make_shared<GroupEntity>();
            g->changeSubShapeList(members);
            g->translate(1.0 / 3.0, -2.0 / 7.0);
            return ShapePtr(g);
        }) << true;
        QTest::newRow("grid of equal members") << Factory([] {
            ShapeList members;
            for (int row = 0; row < 15; ++row)
                for (int column = 0; column < 15; ++column) {
                    auto e = rect(0.6, 0.4);
                    e->translate(column * 0.9, row * 0.7);
                    members.push_back(e);
                }
            auto g = std::make_shared<GroupEntity>();
            g->changeSubShapeList(members);
            g->translate(-0.1, 0.3);
            return ShapePtr(g);
        }) << true;
    }
    void groupRangeThroughForms()
    {
        QFETCH(Factory, make);
        const auto same
            = [](const Rect2dConcept& a, const Rect2dConcept& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        const ShapePtr g = make();
        const ShapeList members = g->getSubShapeList();
        std::mt19937 random(29);
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        // Starts with the group's first matrix and gains one in each round. The undo kinds pick
        // from it, so a matrix whose range was read before can come back after members have been
        // edited.
        std::vector<Matrix2dConcept<double>> earlier {g->getMatrix()};
        for (int i = 0; i < 80; ++i) {
            const int kind = int(random() % 10);
            const PointF2d at(unit(random) * 4.0, unit(random) * 4.0);
            const Matrix2dConcept<double> m = g->getMatrix();
            // The factors lie between 0.4 and 1.6 and so can't be zero. The shear below uses at
            // most 0.5 each way, which leaves a determinant of at least 1 - 0.25 = 0.75. None of
            // these calls may therefore be refused.
            if (kind == 0)
                QCOMPARE(g->scaleEx(1.0 + 0.6 * unit(random), 1.0 + 0.6 * unit(random), at), kErrSuccess);
            else if (kind == 1)
                QCOMPARE(g->rotate(180.0 * unit(random), at), kErrSuccess);
            else if (kind == 2)
                QCOMPARE(g->mirror(random() % 2 == 0, true, at), kErrSuccess);
            else if (kind == 3)
                QCOMPARE(g->shearEx(0.5 * unit(random), 0.5 * unit(random), at), kErrSuccess);
            else if (kind == 4)
                QCOMPARE(g->translate(3.0 * unit(random), 3.0 * unit(random)), kErrSuccess);
            else if (kind == 5) // to a translation with a zero part, or two
                QCOMPARE(g->translate(-m.m[4], random() % 2 ? -m.m[5] : 0.0), kErrSuccess);
            else if (kind == 6 || kind == 7) // an undo: an earlier matrix back
                QCOMPARE(g->changeMatrix(earlier[random() % earlier.size()]), kErrSuccess);
            else if (kind == 8 && !members.empty())
                QCOMPARE(members[random() % members.size()]->translate(0.25, -0.5), kErrSuccess);
            else if (kind == 9) // read between two changes, or not
                QCOMPARE(g->scaleEx(-1.0, 2.0, at), kErrSuccess);
            earlier.push_back(g->getMatrix());
            // About every fifth round goes on without reading the range, so that two or more
            // changes come between two readings.
            if (random() % 5 == 0)
                continue;
            const ShapePtr built = g->clone(true);
            built->setLogicPathDirty();
            QCOMPARE(built->generateLogicPath(), kErrSuccess);
            const Rect2dConcept expected = built->getLogicPath().bounds();
            QVERIFY2(same(g->getRange(), expected), QByteArray::number(i) + " (" + QByteArray::number(kind) + "): "
                                                        + describe(g->getRange()) + " against " + describe(expected));
        }
    }

    // A large group scaled, turned and turned back folds again only the members near its new
    // extremes (and those that change the unions on the way), not every member; a nudge after
    // reads hardly any; the range stays the one its build gives. (A mirror that reverses the
    // order in which the members reach further folds more: each member that lowers the range's
    // low end after its high end was reached sets the last bits of the width.)
    void formedGroupRangeReadsFewMembers()
    {
        std::vector<std::vector<PointF2d>> outlines;
        std::mt19937 random(5);
        std::uniform_real_distribution<double> jitter(-0.3, 0.3);
        // 400 small closed outlines on a grid of 20 x 20, each up to 0.3 off its place. After a
        // turn just a few of them lie near the new edges, which is what makes a low count
        // possible.
        for (int row = 0; row < 20; ++row)
            for (int column = 0; column < 20; ++column) {
                const double x = column + jitter(random), y = row + jitter(random);
                outlines.push_back({{x, y}, {x + 0.4, y + 0.1}, {x + 0.3, y + 0.45}, {x, y}});
            }
        const FoldCountedGroup counted(outlines);
        const std::shared_ptr<GroupEntity>& g = counted.group;
        const auto folds = [&] { return counted.folds(); };
        // Builds the range from a copy whose members are not counted, and is called after the
        // folds of a step have been taken, so checking the range does not spoil the count.
        const auto expected = [&] {
            const ShapePtr built = g->clone(true);
            built->setLogicPathDirty();
            return built->getLogicPath().bounds();
        };
        const auto same
            = [](const Rect2dConcept& a, const Rect2dConcept& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        QVERIFY(same(g->getRange(), expected()));
        QCOMPARE(folds(), 400);
        // The last two steps turn by 30 degrees and back. Turning back doesn't restore the earlier
        // numbers exactly, so the range has to be found anew there as well.
        const std::vector<std::function<void()>> steps {
            [&] { g->scaleEx(1.5, 0.75, PointF2d(2, 3)); },
            [&] { g->translate(0.1, 0.3); },
            [&] { g->rotate(30.0, PointF2d(10, 10)); },
            [&] { g->rotate(-30.0, PointF2d(10, 10)); },
        };
        for (size_t i = 0; i < steps.size(); ++i) {
            steps[i]();
            const int before = folds();
            const Rect2dConcept range = g->getRange();
            const int read = folds() - before;
            // Fewer than 40 of the 400 members, a tenth, may be folded in a step. The limit is
            // loose on purpose: the exact number depends on the jitter.
            QVERIFY2(read < 40, QByteArray::number(int(i)) + ": " + QByteArray::number(read) + " members read");
            QVERIFY2(same(range, expected()), QByteArray::number(int(i)));
        }
    }

    // Both stamps of a group read each member once, and are those geometryStamp() and
    // formStamp() give: a moved drawing's object asks for both after every move.
    void groupStampsReadEachMemberOnce()
    {
        StampCountedGroup fixture;
        const std::shared_ptr<GroupEntity>& g = fixture.group;
        g->translate(1.5, 2.5);
        // One call gives both stamps. Asking for them one after the other could read the members
        // twice, so the counters are checked before the single calls are made.
        const ShapeEntity::Stamps stamps = g->stamps();
        for (const auto& e : fixture.counted)
            QCOMPARE(e->reads, 1);
        QCOMPARE(stamps.geometry, g->geometryStamp());
        QCOMPARE(stamps.form, g->formStamp());
        // A move changes where the group is but not its form: the geometry stamp must change and
        // the form stamp must not.
        g->translate(1.0, 0.0);
        QVERIFY(g->stamps().geometry != stamps.geometry);
        QCOMPARE(g->stamps().form, stamps.form);
    }

    // A group's logic path given a member at a time is the very path its build makes, bit for bit,
    // and neither the group's path is made nor a plain member's kept; a false from the reader stops
    // the walk. Shapes other than a group without a fill or an array of its own give nothing.
    void groupPathMemberByMember_data() { groupRangeWithoutBuilding_data(); }
    void groupPathMemberByMember()
    {
        QFETCH(Factory, make);
        QFETCH(bool, membersStayUnbuilt);
        const ShapePtr quick = make();
        const ShapePtr built = make();
        const MultiPathsConcept& expected = built->getLogicPath();
        MultiPathsConcept parts;
        std::vector<MultiPathsConcept> perMember;
        // Makes a path of its own from the view: group(i) gives the points as the member holds
        // them and point(i, q) puts one in its place. The view is used inside the call and just
        // the copy is kept.
        const auto take = [](const ShapeEntity::LogicView& member) {
            MultiPathsConcept own;
            for (size_t i = 0; i < member.size(); ++i) {
                PathsConcept g = member.group(i);
                for (PathF2d& p : g.paths)
                    for (PointF2d& q : p.points)
                        q = member.point(i, q);
                own.groups.push_back(std::move(g));
            }
            return own;
        };
        size_t calls = 0;
        const bool given = quick->forEachMemberPath([&](const ShapeEntity::LogicView& member) {
            ++calls;
            perMember.push_back(take(member));
            for (const PathsConcept& g : perMember.back().groups)
                parts.groups.push_back(g);
            return true;
        });
        // The walk is offered for a group with neither an array nor a fill of its own, since
        // either adds paths that belong to no single member. For other shapes it must answer false
        // without calling the reader once.
        const bool plainGroup = std::dynamic_pointer_cast<GroupEntity>(quick) && !quick->getArrayParam().enable
                                && !quick->getFillParam().isFillEnabled();
        QCOMPARE(given, plainGroup);
        if (!given) {
            QCOMPARE(calls, size_t(0));
            return;
        }
        const ShapeList members = quick->getSubShapeList();
        QCOMPARE(calls, members.size());
        QVERIFY(parts == expected);
        QVERIFY(quick->isLogicPathDirty());
        if (membersStayUnbuilt)
            for (const ShapePtr& m : members)
                QVERIFY(m->isLogicPathDirty());
        size_t seen = 0;
        // The reader stops at the second member, yet the call still answers true: the answer says
        // that the walk is possible and not that it went to the end. With fewer than two members
        // it simply ends earlier.
        QVERIFY(quick->forEachMemberPath([&](const ShapeEntity::LogicView&) { return ++seen < 2; }));
        QCOMPARE(seen, std::min<size_t>(2, members.size()));

        // Some members alone, asked by position: each the very part the whole walk gave it, and
        // a position beyond the members ends the walk.
        std::vector<uint32_t> which;
        // Takes the positions 1, 3, 5 and so on, which are half the members, rounded down: 40
        // members give 20. The two positions added after them lie beyond the end and must give no
        // call.
        for (uint32_t i = 1; i < members.size(); i += 2)
            which.push_back(i);
        which.push_back(uint32_t(members.size()));
        which.push_back(uint32_t(members.size()) + 7);
        std::vector<MultiPathsConcept> some;
        QVERIFY(quick->forEachMemberPath(which, [&](const ShapeEntity::LogicView& member) {
            some.push_back(take(member));
            return true;
        }));
        QCOMPARE(some.size(), members.size() / 2);
        for (size_t k = 0; k < some.size(); ++k)
            QVERIFY2(some[k] == perMember[which[k]], qPrintable(QString::number(which[k])));
        QVERIFY(quick->isLogicPathDirty());
        if (membersStayUnbuilt)
            for (const ShapePtr& m : members)
                QVERIFY(m->isLogicPathDirty());
    }

    // A moved shape tells its range without placing its points: the range must be the very one
    // its placed points give, bit for bit, for awkward numbers too, and must follow any change
    // of what it was kept from.
    void movedRangeIsThePlacedRange_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("angle"); // of the linear part, degrees
        QTest::addColumn<QPointF>("start"); // the translation before the moves
        QTest::addColumn<QVector<QPointF>>("moves");
        QTest::addColumn<QString>("change"); // made after the first move
        // True where the last range came from the move alone, so the path is still stale at the
        // end; false where the points had to be placed for it.
        QTest::addColumn<bool>("unplaced"); // the last range came without placing the points
        using V = QVector<QPointF>;
        QTest::newRow("rect, decimals") << "rect" << 0.0 << QPointF(0.1, 0.7) << V {{0.3, -0.2}, {0.1, 0.1}} << ""
                                        << true;
        QTest::newRow("rect, crossing zero") << "rect" << 0.0 << QPointF(0.3, -0.45) << V {{-0.6, 0.9}} << "" << true;
        // At 1e15 neighbouring doubles are 0.125 apart, so adding 0.1 to 1e15 + 0.5 lands on 1e15
        // + 0.625. The range must go through the same rounding as the placed points do.
        QTest::newRow("rect, large") << "rect" << 0.0 << QPointF(1e15 + 0.5, -3e14) << V {{0.1, 0.7}} << "" << true;
        // Numbers at the bottom of what a double can hold; 4.9e-324 is the smallest there is above
        // zero. Adding them to the coordinates of the shape leaves those unchanged.
        QTest::newRow("rect, tiny") << "rect" << 0.0 << QPointF(1e-300, 4.9e-324) << V {{1e-310, -1e-320}} << ""
                                    << true;
        QTest::newRow("rect, large off a small one")
            << "rect" << 0.0 << QPointF(1e-9, 1e-9) << V {{1e12 + 0.3, -7e11}} << "" << true;
        // The move brings the x part to exactly 0, and for such a place the range is taken from
        // placed points, hence false.
        QTest::newRow("rect, back to zero") << "rect" << 0.0 << QPointF(0.5, 0.25) << V {{-0.5, 1}} << "" << false;
        QTest::newRow("rotated rounded rect")
            << "rounded" << 33.3 << QPointF(-12.7, 4.1) << V {{0.13, -9.9}} << "" << true;
        QTest::newRow("ellipse at the origin, moved")
            << "ellipse" << 0.0 << QPointF(0, 0) << V {{2.2, -1.1}, {0.05, 0.05}} << "" << true;
        QTest::newRow("hatched, hatch first")
            << "hatched" << 0.0 << QPointF(0, 0) << V {{0.37, 0.91}, {-0.74, 0.01}} << "" << true;
        QTest::newRow("hatched, outline first, rotated")
            << "hatched outline first" << 15.0 << QPointF(3.3, 3.3) << V {{-6.6, 0.3}} << "" << true;
        QTest::newRow("group") << "group" << 10.0 << QPointF(1.1, 2.2) << V {{-0.3, 0.7}} << "" << true;
        // The change comes after the first move and the range is read again at once. The second
        // move then starts from the changed shape, so a range kept from before the change would
        // show in the result.
        QTest::newRow("stale: resized") << "rect" << 0.0 << QPointF(0.1, 0.1) << V {{1, 1}, {0.3, 0.3}} << "resize"
                                        << true;
        QTest::newRow("stale: rotated") << "rect" << 0.0 << QPointF(0.1, 0.1) << V {{1, 1}, {0.3, 0.3}} << "rotate"
                                        << true;
        QTest::newRow("stale: filled") << "rect" << 0.0 << QPointF(0.1, 0.1) << V {{1, 1}, {0.3, 0.3}} << "fill"
                                       << true;
        QTest::newRow("stale: fill dropped")
            << "hatched" << 0.0 << QPointF(0.1, 0.1) << V {{1, 1}, {0.3, 0.3}} << "unfill" << true;
        QTest::newRow("stale: outline order")
            << "hatched" << 0.0 << QPointF(0.1, 0.1) << V {{1, 1}, {0.3, 0.3}} << "order" << true;
        // With an array the shape must place its points for the range even after a plain move, so
        // the last column is false.
        QTest::newRow("stale: arrayed") << "rect" << 0.0 << QPointF(0.1, 0.1) << V {{1, 1}, {0.3, 0.3}} << "array"
                                        << false;
    }
    void movedRangeIsThePlacedRange()
    {
        QFETCH(QString, kind);
        QFETCH(double, angle);
        QFETCH(QPointF, start);
        QFETCH(QVector<QPointF>, moves);
        QFETCH(QString, change);
        QFETCH(bool, unplaced);
        FillParam hatch;
        hatch.layers[0].enable = true;
        hatch.layers[0].angle = 30.0;
        hatch.layers[0].setSpace(0.7);
        hatch.outlineEnable = true;
        // Called twice, for the shape that is moved and for the one placed in a single step, so
        // both start from the same kind and fill. The kind is a text whose beginning asks for the
        // hatch and whose end for the order of the outline.
        const auto make = [&]() -> ShapePtr {
            ShapePtr s;
            if (kind == "ellipse") {
                s = ellipse(7.3, 2.9);
            } else if (kind == "group") {
                auto g = std::make_shared<GroupEntity>();
                auto member = ellipse(3, 5);
                member->translate(4.4, -1.3);
                g->changeSubShapeList({rect(2.5, 1.5), member});
                s = g;
            } else {
                s = rect(4.1, 3.3, kind == "rounded" ? 0.4 : 0.0);
            }
            if (kind.startsWith("hatched")) {
                FillParam f = hatch;
                f.outlineFirst = kind.endsWith("outline first");
                s->changeFillParam(f);
            }
            return s;
        };
        const auto apply = [&](ShapeEntity& s) {
            if (change == "resize")
                static_cast<RectangleEntity&>(s).changeWidth(9.7);
            else if (change == "rotate")
                s.rotate(12.5, PointF2d(0.3, 0.4));
            else if (change == "fill")
                s.changeFillParam(hatch);
            else if (change == "unfill")
                s.changeFillParam(FillParam());
            else if (change == "order") {
                FillParam f = s.getFillParam();
                f.outlineFirst = !f.outlineFirst;
                s.changeFillParam(f);
            } else if (change == "array") {
                ArrayParam array;
                array.enable = 1;
                array.horCount = 2;
                s.changeArrayParam(array);
            }
        };
        // Turns the four numbers into their bytes, so that QCOMPARE demands equal bits and not
        // just equal values.
        const auto bits = [](const Rect2dConcept& r) {
            const double v[4] = {r.left(), r.bottom(), r.width(), r.height()};
            return QByteArray(reinterpret_cast<const char*>(v), sizeof v);
        };
        const ShapePtr moved = make();
        moved->rotate(angle, PointF2d(0, 0));
        moved->translate(start.x(), start.y());
        (void)moved->getRange(); // placed here
        // The span of a one-path range, kept from here for as long as the form stays.
        ShapeEntity::RangeSpan span;
        const bool spanned = moved->rangeSpan(span);
        QCOMPARE(spanned, kind != "group" && !kind.startsWith("hatched"));
        const uint64_t form = moved->formStamp();
        Rect2dConcept range;
        for (int i = 0; i < moves.size(); ++i) {
            moved->translate(moves[i].x(), moves[i].y());
            range = moved->getRange();
            if (i == 0 && !change.isEmpty()) {
                apply(*moved);
                (void)moved->getRange(); // placed again with the change
            }
        }
        QCOMPARE(moved->isLogicPathDirty(), unplaced);
        // A shape of its own placed where the moved one is now, built from nothing.
        const ShapePtr fresh = make();
        // The change is applied first and the matrix set after it, because the change "rotate"
        // works on the matrix: setting the whole matrix last puts this shape exactly where the
        // moved one is.
        apply(*fresh);
        fresh->changeMatrix(moved->getMatrix());
        QCOMPARE(bits(range), bits(fresh->getRange()));
        QCOMPARE(bits(range), bits(moved->getLogicPath().bounds()));
        QCOMPARE(bits(moved->getRange()), bits(range));
        // Every change of what the span was taken from changes the form.
        QCOMPARE(moved->formStamp() == form, change.isEmpty());
        // A span is placed just where both parts of the translation are non-zero; the row that
        // comes back to zero is left out of these checks.
        const double tx = moved->getMatrix().m[4], ty = moved->getMatrix().m[5];
        if (spanned && change.isEmpty() && tx != 0.0 && ty != 0.0)
            QCOMPARE(bits(ShapeEntity::rangeAt(span, tx, ty)), bits(range));
        // A span asked now, after the points were placed, places alike.
        ShapeEntity::RangeSpan now;
        if (moved->rangeSpan(now) && tx != 0.0 && ty != 0.0)
            QCOMPARE(bits(ShapeEntity::rangeAt(now, tx, ty)), bits(range));
    }

    void revisionCountsEffectiveChanges()
    {
        auto r = rect(10, 10);
        // The selection is no part of the content and a setter given the value already there
        // changes nothing, so both leave the revision alone. The same holds for user data written
        // again with an equal value.
        uint64_t rev = r->revision();
        r->setSelected(true);
        QCOMPARE(r->revision(), rev);
        r->changeWidth(10); // same value
        QCOMPARE(r->revision(), rev);
        r->getUserData().set("Power", 30);
        QVERIFY(r->revision() != rev);
        rev = r->revision();
        r->getUserData().set("Power", 30); // rewrite of an equal value
        QCOMPARE(r->revision(), rev);
        r->changePenNo(3);
        QVERIFY(r->revision() != rev);
        rev = r->revision();
        r->translate(1, 0);
        QVERIFY(r->revision() != rev);
    }

    // A shape's own part of its revision: what user data and members add stays out of it, and a
    // new matrix changes the revision by exactly as much as the own part (what a document keeps
    // follows a move by that difference); every real change of user data still shows in the
    // revision.
    void ownRevisionLeavesUserDataAndMembersOut_data()
    {
        using Change = std::function<void(ShapeEntity & shape, ShapeEntity & member)>;
        // "own" is about the shape's own part; "byOwnAlone" says that the whole revision moved by
        // just that much; "any" says that it moved at all. With user data or a member involved,
        // the whole changes by something the own part does not show.
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("own"); // the own part changes
        QTest::addColumn<bool>("byOwnAlone"); // the revision changes by the own part's difference
        QTest::addColumn<bool>("any"); // the revision changes
        const auto row = [](const char* name, Change c, bool own, bool byOwn, bool any) {
            QTest::newRow(name) << c << own << byOwn << any;
        };
        row(
            "move", [](ShapeEntity& s, ShapeEntity&) { s.translate(2.5, -0.1); }, true, true, true);
        row(
            "rotate", [](ShapeEntity& s, ShapeEntity&) { s.rotate(30, PointF2d(1, 1)); }, true, true, true);
        row(
            "new matrix", [](ShapeEntity& s, ShapeEntity&) { s.changeMatrix(Matrix2d(2, 0, 0, 2, 1, 1)); }, true, true,
            true);
        row(
            "user data in place", [](ShapeEntity& s, ShapeEntity&) { s.getUserData().set("Power", 31); }, false, false,
            true);
        row(
            "user data set",
            [](ShapeEntity& s, ShapeEntity&) {
                Variant data = s.getUserData();
                data.set("Speed", 100.0);
                s.changeUserData(data);
            },
            false, false, true);
        row(
            "user data removed in place", [](ShapeEntity& s, ShapeEntity&) { s.getUserData().remove("Power"); }, false,
            false, true);
        row(
            "member's user data in place", [](ShapeEntity&, ShapeEntity& m) { m.getUserData().set("Power", 31); },
            false, false, true);
        row(
            "member moved", [](ShapeEntity&, ShapeEntity& m) { m.translate(1, 0); }, false, false, true);
        row(
            "moved and user data in place",
            [](ShapeEntity& s, ShapeEntity&) {
                s.translate(1, 0);
                s.getUserData().set("Power", 31);
            },
            true, false, true);
        // Nothing changes here, so the own part differs by 0 and the whole by 0: "byOwnAlone" is
        // true because 0 equals 0.
        row(
            "selected", [](ShapeEntity& s, ShapeEntity&) { s.setSelected(true); }, false, true, false);
    }
    void ownRevisionLeavesUserDataAndMembersOut()
    {
        using Change = std::function<void(ShapeEntity & shape, ShapeEntity & member)>;
        QFETCH(Change, change);
        QFETCH(bool, own);
        QFETCH(bool, byOwnAlone);
        QFETCH(bool, any);
        auto member = rect(2, 2);
        member->getUserData().set("Power", 30);
        auto g = std::make_shared<GroupEntity>();
        g->changeSubShapeList({member});
        g->getUserData().set("Power", 30);
        const uint64_t revision = g->revision();
        const uint64_t ownBefore = g->ownRevision();
        change(*g, *member);
        QCOMPARE(g->ownRevision() != ownBefore, own);
        // The numbers are unsigned, so the difference may wrap round; adding it to the old
        // revision wraps back and the comparison still holds.
        QCOMPARE(revision + (g->ownRevision() - ownBefore) == g->revision(), byOwnAlone);
        QCOMPARE(g->revision() != revision, any);
    }

    // The user-data stamp: whoever kept it knows the user data unchanged while it stays. It
    // changes with every write (set, in place, content taken from another shape, read from a
    // record) and every writable look; reads and other changes leave it.
    void userDataStampFollowsEveryWrite_data()
    {
        using Change = std::function<void(ShapeEntity & shape, ShapeEntity & other)>;
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("stampChanges");
        const auto row = [](const char* name, Change c, bool changes) { QTest::newRow(name) << c << changes; };
        row(
            "nothing", [](ShapeEntity&, ShapeEntity&) {}, false);
        row(
            "read", [](ShapeEntity& s, ShapeEntity&) { (void)std::as_const(s).getUserData().contains("Power"); },
            false);
        row(
            "moved, pen and name changed",
            [](ShapeEntity& s, ShapeEntity&) {
                s.translate(1, 2);
                s.changePenNo(4);
                s.changeName("n");
            },
            false);
        row(
            "written in place", [](ShapeEntity& s, ShapeEntity&) { s.getUserData().set("Power", 31); }, true);
        // Whoever gets the writable reference could write through it later without the shape being
        // asked, so handing it out must already change the stamp. Code that just reads has to ask
        // through a const shape, as the "read" row does.
        row(
            "handed out writable", [](ShapeEntity& s, ShapeEntity&) { (void)s.getUserData(); }, true);
        row(
            "set", [](ShapeEntity& s, ShapeEntity& o) { s.changeUserData(std::as_const(o).getUserData()); }, true);
        row(
            "content taken from another shape",
            [](ShapeEntity& s, ShapeEntity& o) { QCOMPARE(s.assign(o), kErrSuccess); }, true);
        row(
            "content taken back from a copy written since",
            [](ShapeEntity& s, ShapeEntity&) {
                // The copy begins with the stamp of the original and gets another when it is
                // written to. Taking its content back must bring a new stamp with it, or the
                // changed data would pass for the old.
                const ShapePtr copy = s.clone(true);
                copy->getUserData().set("Power", 31);
                QCOMPARE(s.assign(*copy), kErrSuccess);
            },
            true);
    }
    void userDataStampFollowsEveryWrite()
    {
        using Change = std::function<void(ShapeEntity & shape, ShapeEntity & other)>;
        QFETCH(Change, change);
        QFETCH(bool, stampChanges);
        auto shape = rect(4, 3);
        shape->getUserData().set("Power", 30);
        auto other = rect(4, 3);
        other->getUserData().set("Power", 50);
        const uint64_t stamp = shape->userDataStamp();
        // Read through std::as_const: the plain call would hand out a writable reference and
        // change the stamp that was taken in the line before.
        const Variant data = std::as_const(*shape).getUserData();
        change(*shape, *other);
        QCOMPARE(shape->userDataStamp() != stamp, stampChanges);
        // The promise itself: the same stamp, the same data.
        if (shape->userDataStamp() == stamp)
            QVERIFY(std::as_const(*shape).getUserData() == data);
        // A copy holds the same data under the same stamp; a shape read from its record, written
        // by it, under a new one.
        const ShapePtr copy = shape->clone(true);
        QCOMPARE(copy->userDataStamp(), shape->userDataStamp());
        utils::JsonObject record;
        shape->save(record);
        SdkError err = kErrSuccess;
        // A shape read from a record can't know that its data equals another's, so it gets a stamp
        // of its own even though it keeps the id.
        const ShapePtr read = ShapeMgr::createFromJson(record, err);
        QCOMPARE(err, kErrSuccess);
        QVERIFY(read);
        QVERIFY(read->userDataStamp() != shape->userDataStamp());
    }

    // ------------------------------------------------------------ records

    void recordRoundTripEveryKind_data() { cloneEveryKind_data(); }
    void recordRoundTripEveryKind()
    {
        QFETCH(Factory, make);
        ShapePtr s = make();
        decorate(*s);
        utils::JsonObject record;
        s->save(record);
        // The common keys come first, in the documented order.
        const std::vector<std::string> keys = record.keys();
        const std::vector<std::string> head {"type", "id",   "name",  "pen",        "matrix",
                                             "user", "fill", "array", "dataSources"};
        QVERIFY(keys.size() > head.size());
        QVERIFY(std::equal(head.begin(), head.end(), keys.begin()));

        // Through text, as a file would carry it.
        utils::JsonObject parsed;
        // The record is written as text and parsed again, so numbers and strings must survive the
        // text form too; comparing the records in memory alone would not show a loss there.
        QCOMPARE(utils::JsonObject::fromJson(record.toJson(false), parsed), kErrSuccess);
        SdkError err = kErrFailed;
        ShapePtr back = ShapeMgr::createFromJson(parsed, err);
        QCOMPARE(err, kErrSuccess);
        QVERIFY(back);
        QVERIFY(typeid(*back) == typeid(*s));
        QCOMPARE(back->uuid(), s->uuid());
        QCOMPARE(back->getName(), s->getName());
        QCOMPARE(back->getPenNo(), uint8_t(7));
        QCOMPARE(back->getMatrix(), s->getMatrix());
        QVERIFY(back->getUserData() == s->getUserData());
        QVERIFY(back->getFillParam() == s->getFillParam());
        QVERIFY(back->getArrayParam() == s->getArrayParam());
        QCOMPARE(back->getDataSources(), s->getDataSources());
        QVERIFY(recordOf(*back, true) == record);
        QCOMPARE(back->getLogicPath(), s->getLogicPath());

        // keepId false gives a new id and the same content.
        ShapePtr fresh = ShapeMgr::createFromJson(parsed, err, false);
        // The same parsed record is read a second time, now without its id. A record must
        // therefore not be used up by reading it.
        QVERIFY(fresh && fresh->uuid() != s->uuid());
        QVERIFY(recordOf(*fresh) == recordOf(*s));
    }

    void typeSpecificValuesSurvive()
    {
        auto e = std::make_shared<EllipseEntity>();
        e->changeCenter({1.25, -3});
        // Nine digits, more than a float can hold, so a width that went through a float on its way
        // would come back different.
        e->changeWidth(12.3456789);
        e->changeSweepAngle(123);
        utils::JsonObject o;
        e->save(o);
        SdkError err = kErrFailed;
        auto back = std::dynamic_pointer_cast<EllipseEntity>(ShapeMgr::createFromJson(o, err));
        QVERIFY(back);
        QCOMPARE(back->getCenter(), PointF2d(1.25, -3));
        QCOMPARE(back->getWidth(), 12.3456789);
        QCOMPARE(back->getSweepAngle(), 123.0);
        QVERIFY(back->getClockwise());
    }

    void unknownKeysAreKept()
    {
        auto g = std::make_shared<GroupEntity>("G");
        g->changeSubShapeList({rect(1, 1)});
        utils::JsonObject record;
        g->save(record);
        utils::JsonObject future;
        future.set("x", 1);
        record.set("futureKey", future);
        // A nested unknown key inside a child and inside a record of a child.
        utils::JsonArray children;
        // The extra keys are placed at three depths: in the group's record, in the child's and in
        // the child's array settings. Each reader must keep what it doesn't know, since the one
        // above it sees just its own keys.
        QCOMPARE(record.get("children", children), kErrSuccess);
        utils::JsonObject child = children.at(0).toObject();
        child.set("childExtra", std::string("keep me"));
        utils::JsonObject array;
        ArrayParam().save(array);
        array.set("arrayExtra", true);
        child.set("array", array);
        // The child was changed as a value of its own, so it has to be put back into the array,
        // and the array into the record.
        children.at(0) = utils::JsonValue(child);
        record.set("children", children);

        SdkError err = kErrFailed;
        ShapePtr back = ShapeMgr::createFromJson(record, err);
        QCOMPARE(err, kErrSuccess);
        utils::JsonObject written;
        back->save(written);
        QVERIFY(written.contains("futureKey"));
        QVERIFY(*written.value("futureKey") == *record.value("futureKey"));
        const utils::JsonObject writtenChild = written.value("children")->toArray().at(0).toObject();
        QCOMPARE(writtenChild.value("childExtra")->toString(), std::string("keep me"));
        QVERIFY(writtenChild.value("array")->toObject().value("arrayExtra")->toBool());
        // Unknown keys survive a copy too.
        utils::JsonObject copied;
        back->clone(true)->save(copied);
        QVERIFY(copied == written);
    }

    void unknownKindIsKeptVerbatim()
    {
        utils::JsonObject record;
        // Type 17 has no class here. Its record is kept whole and written back as it came, nested
        // objects included, while the common keys are still read: the name is there to ask for.
        record.set("type", 17);
        record.set("id", std::string("{00000000-0000-0000-0000-000000000017}"));
        record.set("name", std::string("Helix3"));
        record.set("pen", 2);
        utils::JsonArray m;
        for (double v : {1.0, 0.0, 0.0, 1.0, 5.0, 6.0})
            m.append(utils::JsonValue(v));
        record.set("matrix", m);
        record.set("user", utils::JsonObject());
        record.set("secret", std::string("geometry we cannot read"));
        utils::JsonObject nested;
        nested.set("a", 1.5);
        record.set("Params", nested);

        SdkError err = kErrFailed;
        ShapePtr s = ShapeMgr::createFromJson(record, err);
        QCOMPARE(err, kErrSuccess);
        QVERIFY(std::dynamic_pointer_cast<UnknownEntity>(s));
        QCOMPARE(int(s->type()), 17);
        QCOMPARE(s->getName(), std::string("Helix3"));
        QVERIFY(recordOf(*s, true) == record);
        // Making such a shape without a record is another matter: there would be nothing to keep,
        // so create() gives null for it.
        QVERIFY(!ShapeMgr::create(ShapeType(17)));
        QVERIFY(!ShapeMgr::create(kShapeCircle));
        QVERIFY(ShapeMgr::create(kShapeRectangle));
    }

    void malformedRecordsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("json");
        // A head with good common keys, so that a row built on it has one fault, the one its tag
        // names. Otherwise a row could be refused for some other reason and still pass.
        const QByteArray head = R"("id":"{x}","name":"n","pen":0,"matrix":[1.0,0.0,0.0,1.0,0.0,0.0],"user":{})";
        auto rec = [&](const char* type, const char* rest) {
            return "{\"type\":" + QByteArray(type) + "," + head + rest + "}";
        };
        QTest::newRow("no type") << QByteArray(R"({"name":"n"})");
        QTest::newRow("type text") << rec("\"5\"", "");
        QTest::newRow("type too big") << rec("300", "");
        QTest::newRow("type negative") << rec("-1", "");
        // A type has to be written as a whole number: 5.0 is refused although its value would be a
        // valid type. The row with the pen 1.5 tries the same rule on another key.
        QTest::newRow("type float") << rec("5.0", "");
        QTest::newRow("matrix short") << QByteArray(R"({"type":5,"matrix":[1.0,0.0,0.0,1.0,0.0]})");
        QTest::newRow("matrix text") << QByteArray(R"({"type":5,"matrix":[1.0,0.0,0.0,1.0,0.0,"x"]})");
        QTest::newRow("matrix singular") << QByteArray(R"({"type":5,"matrix":[1.0,2.0,2.0,4.0,0.0,0.0]})");
        QTest::newRow("name number") << QByteArray(R"({"type":5,"name":3})");
        QTest::newRow("pen 300") << QByteArray(R"({"type":5,"pen":300})");
        QTest::newRow("pen float") << QByteArray(R"({"type":5,"pen":1.5})");
        QTest::newRow("user array") << QByteArray(R"({"type":5,"user":[]})");
        QTest::newRow("id number") << QByteArray(R"({"type":5,"id":7})");
        QTest::newRow("fill text") << rec("5", R"(,"fill":"x")");
        QTest::newRow("fill layer space text") << rec("5", R"(,"fill":{"layers":[{"space":"wide"}]})");
        QTest::newRow("fill four layers") << rec("5", R"(,"fill":{"layers":[{},{},{},{}]})");
        QTest::newRow("array count negative") << rec("5", R"(,"array":{"horCount":-2})");
        QTest::newRow("data source number") << rec("5", R"(,"dataSources":[1])");
        QTest::newRow("rectangle width negative") << rec("5", R"(,"Width":-1.0)");
        QTest::newRow("rectangle width text") << rec("5", R"(,"Width":"10")");
        QTest::newRow("rectangle three radii") << rec("5", R"(,"ArcRadius":[[0.0,0.0],[0.0,0.0],[0.0,0.0]])");
        QTest::newRow("ellipse sweep 400") << rec("3", R"(,"SweepAngle":400.0)");
        QTest::newRow("polygon two sides") << rec("6", R"(,"SideCount":2)");
        QTest::newRow("polyline path not object") << rec("4", R"(,"Paths":[[0.0,0.0]])");
        QTest::newRow("polyline point of three") << rec("4", R"(,"Paths":[{"kind":1,"points":[[0.0,0.0,0.0]]}])");
        QTest::newRow("bezier degree 4") << rec(
            "2",
            R"(,"BezierPaths":[{"segments":[{"degree":4,"points":[[0.0,0.0],[1.0,1.0],[2.0,2.0],[3.0,3.0],[4.0,4.0]]}]}])");
        QTest::newRow("bezier too few points")
            << rec("2", R"(,"BezierPaths":[{"segments":[{"degree":3,"points":[[0.0,0.0],[1.0,1.0]]}]}])");
        QTest::newRow("spiral no distance") << rec("16", R"(,"MinDistance":0.0)");
        QTest::newRow("spiral unknown pitch type") << rec("16", R"(,"DistType":3)");
        QTest::newRow("spiral outline not rectangle") << rec("16", R"(,"OutlineShape":{"type":3})");
        QTest::newRow("nurbs weight zero") << rec("19", R"(,"Weights":[1.0,0.0])");
        QTest::newRow("group children object") << rec("22", R"(,"children":{})");
        // One bad child refuses the whole group; it is not read as a group with a member fewer.
        QTest::newRow("group child malformed") << rec("22", R"(,"children":[{"type":5,"Width":"x"}])");
        QTest::newRow("group child without type") << rec("22", R"(,"children":[{"name":"x"}])");
        QTest::newRow("timer negative") << rec("14", R"(,"Time":-5)");
        QTest::newRow("axis param text") << rec("15", R"(,"AxisParam":"x")");
        QTest::newRow("input condition text") << rec("12", R"(,"InputParam":{"conditions":["IN1"]})");
        QTest::newRow("input index float") << rec("12", R"(,"InputParam":{"conditions":[{"index":1.5}]})");
        QTest::newRow("output index text") << rec("13", R"(,"OutputParam":{"outputIndex":"1"})");
    }
    void malformedRecordsAreRefused()
    {
        QFETCH(QByteArray, json);
        utils::JsonObject record;
        // The text itself must be valid JSON, so that the refusal below comes from reading the
        // shape and not from the parser.
        QCOMPARE(utils::JsonObject::fromJson(json.toStdString(), record), kErrSuccess);
        SdkError err = kErrSuccess;
        QVERIFY(!ShapeMgr::createFromJson(record, err));
        QCOMPARE(err, kErrIllegalShape);
    }

    void failedLoadChangesNothing()
    {
        auto r = rect(10, 10);
        decorate(*r);
        const utils::JsonObject before = recordOf(*r, true);
        utils::JsonObject bad = before;
        // A good name together with a bad height. If the reader set the fields while it went
        // along, the name would have changed before the height was refused.
        bad.set("name", std::string("changed"));
        bad.set("Height", std::string("tall"));
        QCOMPARE(r->load(bad), kErrIllegalShape);
        QVERIFY(recordOf(*r, true) == before);
        utils::JsonObject other = before;
        other.set("type", int(kShapeEllipse));
        QCOMPARE(r->load(other), kErrIllegalShapeType);
        QVERIFY(recordOf(*r, true) == before);
        // A good record loads into the same object and keeps missing keys.
        utils::JsonObject good;
        good.set("type", int(kShapeRectangle));
        good.set("Width", 3.0);
        QCOMPARE(r->load(good), kErrSuccess);
        QCOMPARE(r->getWidth(), 3.0);
        QCOMPARE(r->getPenNo(), uint8_t(7));
    }

    void fillAndArrayRecords()
    {
        FillParam f;
        QVERIFY(!f.isFillEnabled());
        f.layers[1].enable = true;
        f.layers[1].type = 3;
        f.layers[1].penId = 4;
        f.layers[1].crossFill = true;
        f.layers[1].setSpace(0.25);
        f.layers[2].margin = 0.5;
        f.outlineFirst = true;
        QVERIFY(f.isFillEnabled());
        utils::JsonObject o;
        f.save(o);
        o.set("later", 3);
        FillParam back;
        QCOMPARE(back.load(o), kErrSuccess);
        QVERIFY(back.layers[1] == f.layers[1]);
        QCOMPARE(back.layers[2].margin, 0.5);
        QVERIFY(back.outlineFirst);
        utils::JsonObject again;
        back.save(again);
        QVERIFY(again == o); // the unknown key is written back

        // A wrong type is refused and nothing changes.
        utils::JsonObject bad = o;
        // A number is not taken for true or false. The error is kErrTypeMismatch, and the earlier
        // fill is compared as a whole to see that no field was taken over.
        bad.set("outlineFirst", 1);
        FillParam keep = back;
        QCOMPARE(keep.load(bad), kErrTypeMismatch);
        QVERIFY(keep == back);

        // The line distance is kept within its range.
        FillLayerParam l;
        l.setSpace(0.0);
        QCOMPARE(l.space, FillLayerParam::kMinSpace);
        l.setSpace(1e9);
        QCOMPARE(l.space, FillLayerParam::kMaxSpace);
        utils::JsonObject lo;
        lo.set("space", 0.0);
        QCOMPARE(l.load(lo), kErrSuccess);
        QCOMPARE(l.space, FillLayerParam::kMinSpace);

        ArrayParam a;
        a.enable = 1;
        a.type = 1;
        a.circleCount = 12;
        a.radius = 33.5;
        a.setFlag(ArrayParam::kVertical, true);
        utils::JsonObject ao;
        a.save(ao);
        ArrayParam ab;
        QCOMPARE(ab.load(ao), kErrSuccess);
        QVERIFY(ab == a);
        QVERIFY(ab.vertical() && !ab.dual());
        // The right type but too large a number, which gives kErrOutOfRange; the array that had
        // been loaded before must stay as it was.
        ao.set("horCount", 70000);
        QCOMPARE(ab.load(ao), kErrOutOfRange);
        QVERIFY(ab == a);
    }

    void smallRecords()
    {
        // The map runs over the indexes 0 to 255 and starts with 1 at the bottom and 100 at the
        // top. A record with one entry more than the map wrote is refused.
        PointPowerMap map;
        QCOMPARE(map[0], 1.0f);
        QCOMPARE(map[255], 100.0f);
        map[128] = 42.0f;
        utils::JsonArray arr;
        map.save(arr);
        PointPowerMap back;
        QCOMPARE(back.load(arr), kErrSuccess);
        QVERIFY(back == map);
        arr.append(utils::JsonValue(1.0));
        QCOMPARE(back.load(arr), kErrOutOfRange);

        DyLoad d;
        d.autoFit = true;
        d.size = {20, 10};
        // 9 is the highest anchor accepted here, and the 10 set in the record further down is one
        // too many.
        d.anchor = 9;
        d.center = {1, 2};
        utils::JsonObject o;
        d.save(o);
        DyLoad db;
        QCOMPARE(db.load(o), kErrSuccess);
        QVERIFY(db == d);
        o.set("anchor", 10);
        QCOMPARE(db.load(o), kErrOutOfRange);

        DataRecordParam r;
        r.enable = true;
        r.timerClear = true;
        // One-digit minutes and seconds, so that the written form shows its leading zeros:
        // 23:05:09.
        r.clearTime.setTime(23, 5, 9);
        r.filePath = "/tmp/记录.txt";
        utils::JsonObject ro;
        r.save(ro);
        QCOMPARE(ro.value("clearTime")->toString(), std::string("23:05:09"));
        DataRecordParam rb;
        QCOMPARE(rb.load(ro), kErrSuccess);
        QVERIFY(rb == r);
        // This has the form of a time but an hour that doesn't exist, so it is out of range,
        // whereas "noon" below is no time at all and counts as a wrong type. Neither may change
        // the record read before.
        ro.set("clearTime", std::string("24:00:00"));
        QCOMPARE(rb.load(ro), kErrOutOfRange);
        ro.set("clearTime", std::string("noon"));
        QCOMPARE(rb.load(ro), kErrTypeMismatch);
        QVERIFY(rb == r);

        SegmentParam s;
        s.method = 7;
        // A negative number, since the value is signed; the 200 tried below is beyond what the
        // field takes.
        s.localC = -3;
        s.reserved[1] = 9;
        utils::JsonObject so;
        s.save(so);
        SegmentParam sb;
        QCOMPARE(sb.load(so), kErrSuccess);
        QVERIFY(sb == s);
        so.set("localC", 200);
        QCOMPARE(sb.load(so), kErrOutOfRange);
    }

    void shapeListHelpers()
    {
        ShapeList list;
        // A list without shapes has no range, which is told by an invalid rectangle and not by one
        // of size zero at the origin.
        QVERIFY(!list.getRange().isValid());
        auto a = rect(2, 2);
        auto b = rect(2, 2);
        b->translate(10, 10);
        list.push_back(a);
        list.appendShapes(ShapeList {b});
        // The squares span -1 to 1 and 9 to 11 in both directions, so the union starts at -1 and
        // is 12 wide and high.
        QCOMPARE(list.getRange(), Rect2dConcept(-1, -1, 12, 12));
        // An index past the end gives null here, where a std::vector's at() would throw.
        QVERIFY(list.at(5) == nullptr);
        QVERIFY(list.contains(a.get()));
        const ShapeList copies = list.clone(false);
        QCOMPARE(copies.size(), size_t(2));
        QVERIFY(copies.at(0) != a && copies.at(0)->uuid() != a->uuid());
        QCOMPARE(copies.getRange(), list.getRange());
        QVERIFY(s_emptyShapeList.empty());
    }

    void nonReadableKindsRefuseContent()
    {
        auto r = rect(1, 1);
        // A shape without text refuses a content, reads as empty, and has no members: callers can
        // ask these questions of any shape without knowing its kind first.
        QCOMPARE(r->changeContent(L"x"), kErrIllegalShapeType);
        QVERIFY(r->getContent().empty());
        QVERIFY(r->getSubShapeList().empty());
        QVERIFY(r->isRealShape());
        QVERIFY(!TimerEntity().isRealShape());
        QVERIFY(r->supportFill());
        QVERIFY(!std::make_shared<PolylineEntity>()->supportFill());
    }
};

QUORIX_TEST_GUILESS_MAIN(TestShape)
#include "tst_shape.moc"
