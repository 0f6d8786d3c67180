// The canvas geometry kernel: Bezier segment roles and segment lists, polyline records, logic paths
// to painter paths, plane geometry, the smoothed spline path and the image/matrix conversions.
#include "Near.h"
#include "TestRun.h"
#include "canvas/items/PathGeometry.h"
#include "canvas/items/SmoothPath.h"
#include "canvas/records/DS_Polyline.h"
#include "core/utils/ImageConvert.h"
#include "shape/Entities.h"

#include <QImage>
#include <QTest>

#include <opencv2/core.hpp>

#include <cmath>
#include <cstring>
#include <limits>

// Checks the canvas geometry kernel against values worked out by hand, and in places against a
// second route to the same result. Qt Test runs a slot once for each row its _data slot adds, and
// QFETCH reads that row's columns by name. The helpers in the unnamed namespace build small inputs
// whose points or flags make a wrong index, order or reset visible. The tests keep no state in the
// class, so they can run in any order. Where the canvas must not drift at all, between measured
// and built paths or between a shape's view and its whole path, results are compared bit by bit
// rather than with a tolerance.
Q_DECLARE_METATYPE(QImage::Format)

namespace {

using quorix::test::near;
using quorix::test::sameRectBits;

// A segment whose points are all different, so that a wrong index shows.
BezierSegment distinctSegment(uint64_t degree)
{
    // The points come out as (1, 2), (11, 12), (21, 22) and (31, 32). All four are filled whatever
    // the degree, so tests can also see that the points a low degree does not use are left alone.
    BezierSegment s;
    s.degree = degree;
    for (size_t i = 0; i < 4; ++i)
        s.pts[i] = PointF2d(10.0 * i + 1, 10.0 * i + 2);
    return s;
}

// Builds a zigzag of straight cubic segments that share their nodes: pathOf(2) runs (0, 0), (1,
// 1), (2, 0). The current index of 2 and the closed flag are set so that a test can tell whether a
// function resets, keeps or copies them.
BezierPath pathOf(int count)
{
    BezierPath p;
    for (int i = 0; i < count; ++i)
        p.segments.push_back(BezierSegment::fromLine(PointF2d(i, i % 2), PointF2d(i + 1, (i + 1) % 2)));
    p.currentIndex = 2;
    p.closed = true;
    return p;
}

// The initializer list lets the data rows write points as bare braces, as in path({{0, 1}, {5,
// 1}}). Without a second argument the path is a plain line.
PathConcept<PointF2d> path(std::initializer_list<PointF2d> pts, uint8_t kind = kPathLine)
{
    PathConcept<PointF2d> p;
    p.points = pts;
    p.kind = kind;
    return p;
}

// Drops the element types, so a test that cares whether an element is a move or a line has to ask
// the painter path itself.
QList<QPointF> elementPoints(const QPainterPath& p)
{
    QList<QPointF> out;
    for (int i = 0; i < p.elementCount(); ++i)
        out << QPointF(p.elementAt(i).x, p.elementAt(i).y);
    return out;
}

// Seventeen significant digits are enough to tell any two different doubles apart, so a failure
// message shows even a difference in the last bit.
QString rectText(const QRectF& r)
{
    return QStringLiteral("(%1, %2, %3 x %4)")
        .arg(r.x(), 0, 'g', 17)
        .arg(r.y(), 0, 'g', 17)
        .arg(r.width(), 0, 'g', 17)
        .arg(r.height(), 0, 'g', 17);
}

} // namespace

// Test columns need the type known to Qt's meta-type system. The macro specialises a Qt template,
// so it has to stand outside the unnamed namespace and before the first addColumn or QFETCH of the
// type.
Q_DECLARE_METATYPE(MultiPathsConcept)

class TestGeometryKernel : public QObject {
    Q_OBJECT

private slots:
    // Bezier segments and lists
    void bezierRoles_data();
    void bezierRoles();
    void fromLineIsStraight();
    void reverseSegment_data();
    void reverseSegment();
    void splitBezierPath_data();
    void splitBezierPath();
    void joinAndMakeBezierPaths();
    void transformBezierPathMapsUsedPointsOnly();
    void segmentListOutsideIndex();

    // Polyline record and bounds
    void polylineSplit_data();
    void polylineSplit();
    void polylineInsertRemove();
    void boundingRectWith_data();
    void boundingRectWith();

    // Logic paths
    void buildObjectPaths_data();
    void buildObjectPaths();
    void buildObjectPathsSinglePoints();
    void buildObjectPathsGroupsAndSizes();
    void measureEqualsBuiltPaths_data();
    void measureEqualsBuiltPaths();
    void measureRefusesWhatItCannotTell_data();
    void measureRefusesWhatItCannotTell();
    void piecesOfAKeptHatchEqualThoseOfTheWholePath_data();
    void piecesOfAKeptHatchEqualThoseOfTheWholePath();

    // Plane geometry and matrices
    void planeGeometry();
    void nearestPointOnPath();
    void scaleMatrixAbout();

    // Smoothed spline path
    void smoothPathDegenerate_data();
    void smoothPathDegenerate();
    void smoothPathTwoPoints();
    void smoothPathCollinear();
    void smoothPathClosed();

    // Image and matrix conversion
    void imageToMat_data();
    void imageToMat();
    void imageToMatShareAndStride();
    void rgba64Conversion();
    void matToImage_data();
    void matToImage();
    void roundTripRgb32();
};

// ---- Bezier segments and lists -------------------------------------------------------------------

void TestGeometryKernel::bezierRoles_data()
{
    // Role 0 is the start, 1 and 2 the controls, 3 the end; index is the place in pts. The end
    // sits at the index equal to the degree, and a control exists when its index is below the
    // degree: role 1 is index 1 for a quadratic but absent for a line, where index 1 is the end.
    QTest::addColumn<int>("degree");
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("index"); // -1: the role is absent

    QTest::newRow("line start") << 1 << 0 << 0;
    QTest::newRow("line control 1 absent") << 1 << 1 << -1;
    QTest::newRow("line control 2 absent") << 1 << 2 << -1;
    QTest::newRow("line end") << 1 << 3 << 1;
    QTest::newRow("quad control 1") << 2 << 1 << 1;
    QTest::newRow("quad control 2 absent") << 2 << 2 << -1;
    QTest::newRow("quad end reads index 2") << 2 << 3 << 2;
    QTest::newRow("cubic control 2") << 3 << 2 << 2;
    QTest::newRow("cubic end") << 3 << 3 << 3;
    QTest::newRow("role 4 absent") << 3 << 4 << -1;
    QTest::newRow("negative role absent") << 3 << -1 << -1;
}

// Reads and then writes through the same role, so both directions must agree on which array
// element the role stands for.
void TestGeometryKernel::bezierRoles()
{
    QFETCH(int, degree);
    QFETCH(int, role);
    QFETCH(int, index);

    const BezierSegment seg = distinctSegment(static_cast<uint64_t>(degree));
    // (-7, -7) matches no point of the segment, so a write to the output for an absent role would
    // show.
    PointF2d out(-7, -7);
    QCOMPARE(getBezierPoint(seg, role, out), index >= 0);
    QCOMPARE(out, index >= 0 ? seg.pts[index] : PointF2d(-7, -7)); // untouched when absent

    // Starts from an unchanged copy. For an absent role index is -1, which equals no i in the
    // loop, so the loop then demands that all four points stay as they were.
    BezierSegment changed = seg;
    setBezierPoint(changed, role, PointF2d(99, 98));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(changed.pts[i], i == index ? PointF2d(99, 98) : seg.pts[i]);
}

void TestGeometryKernel::fromLineIsStraight()
{
    // The controls must lie at one and two thirds of the line: a third of (3, 6) is (1, 2), two
    // thirds are (2, 4).
    const BezierSegment s = BezierSegment::fromLine(PointF2d(0, 0), PointF2d(3, 6));
    QCOMPARE(s.degree, uint64_t(3));
    PointF2d c1, c2;
    QVERIFY(getBezierPoint(s, kBezierControl1, c1));
    QVERIFY(getBezierPoint(s, kBezierControl2, c2));
    QCOMPARE(c1, PointF2d(1, 2));
    QCOMPARE(c2, PointF2d(2, 4));
    // The curve is the line itself: every point lies on y = 2x.
    for (double t : {0.1, 0.37, 0.5, 0.9}) {
        // With the controls at the thirds the cubic's point at t is (3t, 6t), so t = 0.5 gives
        // (1.5, 3). The small tolerance leaves room for rounding in the evaluation.
        const PointF2d p = s.pointAt(t);
        QVERIFY(std::abs(p.y() - 2 * p.x()) < 1e-12);
    }
}

void TestGeometryKernel::reverseSegment_data()
{
    QTest::addColumn<int>("degree");
    QTest::addColumn<QList<int>>("expectedOrder"); // where each new point comes from

    // Each list is read as new index to old index. Points past the degree keep their place, so a
    // line swaps indices 0 and 1 and leaves 2 and 3 alone.
    QTest::newRow("line: ends only") << 1 << QList<int> {1, 0, 2, 3};
    QTest::newRow("quadratic keeps its control") << 2 << QList<int> {2, 1, 0, 3};
    QTest::newRow("cubic swaps controls") << 3 << QList<int> {3, 2, 1, 0};
}

void TestGeometryKernel::reverseSegment()
{
    QFETCH(int, degree);
    QFETCH(QList<int>, expectedOrder);
    const BezierSegment seg = distinctSegment(static_cast<uint64_t>(degree));
    // Reversal works in place, so the untouched seg serves as the reference. In the cubic row the
    // new point 0 must be the old point 3, (31, 32).
    BezierSegment r = seg;
    reverseBezierSegment(r);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(r.pts[i], seg.pts[expectedOrder[i]]);
}

void TestGeometryKernel::splitBezierPath_data()
{
    // The index is the number of segments that go to the first path, so the two counts add up to
    // the four of the source. Values outside 0 to 4 are pulled to the nearer end.
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("firstCount");
    QTest::addColumn<int>("secondCount");

    QTest::newRow("at 0: all in the second") << 0 << 0 << 4;
    QTest::newRow("at the count: all in the first") << 4 << 4 << 0;
    QTest::newRow("in the middle") << 2 << 2 << 2;
    QTest::newRow("below 0 clamps") << -3 << 0 << 4;
    QTest::newRow("beyond the count clamps") << 9 << 4 << 0;
}

void TestGeometryKernel::splitBezierPath()
{
    QFETCH(int, index);
    QFETCH(int, firstCount);
    QFETCH(int, secondCount);

    const BezierPath source = pathOf(4);
    // Both outputs start with the wrong number of segments, a current index and a closed flag. The
    // call below needs its leading :: because inside the class the bare name finds the test slot,
    // not the free function.
    BezierPath first = pathOf(1), second = pathOf(7); // stale content must go
    ::splitBezierPath(source, index, first, second);
    // QCOMPARE leaves the test on a mismatch, so the counts have to be checked before the loops
    // further down use them as index limits.
    QCOMPARE(int(first.segments.size()), firstCount);
    QCOMPARE(int(second.segments.size()), secondCount);
    // The source is closed and has current index 2, but neither part may inherit that: a piece of
    // a closed path is open, and an index into the source would mean nothing in it.
    for (const BezierPath* p : {&first, &second}) {
        QCOMPARE(p->currentIndex, -1);
        QCOMPARE(p->closed, false);
    }
    for (int i = 0; i < firstCount; ++i)
        QCOMPARE(first.segments[i], source.segments[i]);
    for (int i = 0; i < secondCount; ++i)
        QCOMPARE(second.segments[i], source.segments[firstCount + i]);
    // With one side empty there is no shared node to compare. For index 2 both points are (2, 0),
    // the end of segment 1 and the start of segment 2.
    if (firstCount && secondCount) {
        PointF2d end, start;
        bezierEndPoint(first.segments, end, firstCount - 1);
        bezierStartPoint(second.segments, start, 0);
        QCOMPARE(end, start); // the node between them belongs to both
    }

    // Splitting a path into itself works from a copy.
    BezierPath self = source, rest;
    ::splitBezierPath(self, 1, self, rest);
    // Here the source and the first output are one object. If the output were emptied before the
    // source had been read, both results would lose their segments instead of holding 1 and 3.
    QCOMPARE(int(self.segments.size()), 1);
    QCOMPARE(int(rest.segments.size()), 3);
}

void TestGeometryKernel::joinAndMakeBezierPaths()
{
    // The current index of 5 and the open flag set next differ from the 2 and closed that pathOf
    // gives the parts, so taking over the state of a part would show.
    BezierPath target = pathOf(1);
    target.currentIndex = 5;
    target.closed = false;
    BezierPaths parts {pathOf(2), pathOf(3)};
    // The parts are moved into the call and may not be read afterwards, so the comparison needs
    // its own copy.
    const BezierPaths copy = parts;
    joinBezierPaths(target, std::move(parts));
    // The parts replace the target's own segment rather than follow it: 2 + 3 = 5 segments, not 6.
    // Index 4 is then the third segment of the second part.
    QCOMPARE(int(target.segments.size()), 5);
    QCOMPARE(target.segments[0], copy[0].segments[0]);
    QCOMPARE(target.segments[4], copy[1].segments[2]);
    QCOMPARE(target.currentIndex, 5);
    QCOMPARE(target.closed, false);

    // A single path becomes a list of one, with its current index and closed flag covered by the
    // comparison as well as its segments.
    const BezierPaths made = makeBezierPaths(copy[1]);
    QCOMPARE(int(made.size()), 1);
    QCOMPARE(made[0], copy[1]);
}

void TestGeometryKernel::transformBezierPathMapsUsedPointsOnly()
{
    // One segment of each degree, so that the number of points to be mapped differs from one to
    // the next.
    std::vector<BezierSegment> list {distinctSegment(1), distinctSegment(2), distinctSegment(3)};
    const std::vector<BezierSegment> before = list;
    // The first two arguments are what x adds to the result, the next two what y adds, the last
    // two the shift. The map is (2x + 5, 3y + 7), so (11, 12) becomes (27, 43).
    const Matrix2d m = makeAffineMatrix(2, 0, 0, 3, 5, 7);
    transformBezierPath(list, m);
    for (size_t s = 0; s < list.size(); ++s) {
        // A segment of degree n uses n + 1 points. For the line that is 2, and the points at index
        // 2 and 3 must come through unmapped.
        const size_t used = before[s].degree + 1;
        for (size_t i = 0; i < 4; ++i) {
            const PointF2d& b = before[s].pts[i];
            QCOMPARE(list[s].pts[i], i < used ? PointF2d(2 * b.x() + 5, 3 * b.y() + 7) : b);
        }
    }
}

// Covers the list functions for an index with no segment behind it: readers report nothing or give
// a default value, writers leave the list as it is. In-range calls in between show that the same
// functions do work.
void TestGeometryKernel::segmentListOutsideIndex()
{
    std::vector<BezierSegment> list {distinctSegment(3)};
    // A value other than the origin, so that the reset to (0, 0) by the failed read below can be
    // seen.
    PointF2d p(5, 5);
    bezierStartPoint(list, p, 3);
    QCOMPARE(p, PointF2d(0, 0)); // reset first, nothing present
    bezierEndPoint(list, p, 0);
    QCOMPARE(p, list[0].pts[3]);
    QVERIFY(!bezierControlPoint1(list, -1, p));
    QVERIFY(bezierControlPoint2(list, 0, p));
    QCOMPARE(p, list[0].pts[2]);

    // Index 1 is one past the only segment. The three calls together must neither grow nor shrink
    // the list nor touch segment 0, which the two comparisons after them check.
    setBezierEndPoint(list, 1, PointF2d(9, 9));
    removeBezierSegment(list, 4);
    setBezierSegment(list, 2, distinctSegment(1));
    QCOMPARE(int(list.size()), 1);
    QCOMPARE(list[0], distinctSegment(3));
    // Reading outside the list gives a default segment, so a caller that must tell it from a real
    // one has to check the index against the count.
    QCOMPARE(bezierSegmentAt(list, 7), BezierSegment());
    QCOMPARE(bezierSegmentCount(list), 1);

    setBezierControlPoint1(list, 0, PointF2d(-1, -2));
    setBezierStartPoint(list, 0, PointF2d(-3, -4));
    QCOMPARE(list[0].pts[1], PointF2d(-1, -2));
    QCOMPARE(list[0].pts[0], PointF2d(-3, -4));
    // Appending is what makes the list longer here; the setters above did not do so for an index
    // past the end.
    appendBezierSegment(list, distinctSegment(2));
    QCOMPARE(bezierSegmentCount(list), 2);
}

// ---- Polyline record and bounds ------------------------------------------------------------------

void TestGeometryKernel::polylineSplit_data()
{
    // The node at the split index belongs to both halves, so five points split at 2 give 3 + 3. An
    // index past the end puts the whole line in the first half and leaves the second empty.
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<int>>("first");
    QTest::addColumn<QList<int>>("second");

    QTest::newRow("at 2 of 5") << 2 << QList<int> {0, 1, 2} << QList<int> {2, 3, 4};
    QTest::newRow("at 0") << 0 << QList<int> {0} << QList<int> {0, 1, 2, 3, 4};
    QTest::newRow("at the last") << 4 << QList<int> {0, 1, 2, 3, 4} << QList<int> {4};
    QTest::newRow("beyond the end") << 7 << QList<int> {0, 1, 2, 3, 4} << QList<int> {};
}

void TestGeometryKernel::polylineSplit()
{
    QFETCH(int, index);
    QFETCH(QList<int>, first);
    QFETCH(QList<int>, second);

    DS_Polyline line;
    // The node index and the closed flag are set so that the checks at the end can show that the
    // halves do not inherit them.
    line.currentNode = 3;
    line.closed = true;
    // The points follow y = x * x, so no two are equal and a wrong index shows.
    for (int i = 0; i < 5; ++i)
        line.append(QPointF(i, i * i));
    DS_Polyline a, b;
    // A stale point the split must remove; otherwise the size of the second half would be one too
    // large.
    b.append(QPointF(100, 100));
    line.split(index, a, b);
    QCOMPARE(a.size(), first.size());
    QCOMPARE(b.size(), second.size());
    for (int i = 0; i < first.size(); ++i)
        QCOMPARE(a.pointAt(i), line.pointAt(first[i]));
    for (int i = 0; i < second.size(); ++i)
        QCOMPARE(b.pointAt(i), line.pointAt(second[i]));
    QCOMPARE(a.currentNode, -1);
    QCOMPARE(b.closed, false);
}

// Walks one line through its edits, so every step depends on those before it. After the two valid
// inserts the points are (0, 0), (0.5, 0.5), (1, 1), (2, 2); the insert after index 5 is outside
// these four and is ignored.
void TestGeometryKernel::polylineInsertRemove()
{
    DS_Polyline line;
    line.append(QPointF(1, 1));
    line.append(QPointF(2, 2));
    line.insertPoint(-1, QPointF(0, 0)); // front
    line.insertPoint(0, QPointF(0.5, 0.5)); // after index 0
    line.insertPoint(5, QPointF(9, 9)); // outside: nothing
    QCOMPARE(line.size(), 4);
    QCOMPARE(line.pointAt(0), QPointF(0, 0));
    QCOMPARE(line.pointAt(1), QPointF(0.5, 0.5));
    QCOMPARE(line.pointAt(3), QPointF(2, 2));
    // Index 1 is the (0.5, 0.5) inserted above. Removing index 8 does nothing, which leaves three
    // points for the size check.
    line.removePoint(1);
    line.removePoint(8);
    line.setPoint(0, QPointF(-1, 0));
    QCOMPARE(line.size(), 3);
    QCOMPARE(line.pointAt(0), QPointF(-1, 0));
    QCOMPARE(line.pointAt(3), QPointF()); // outside

    // Joining replaces the old points with those of all given paths in order. The size is 3 before
    // and after, so it is the last point, (7, 7) instead of (2, 2), that proves the replacement.
    line.joinPaths({path({PointF2d(5, 5)}), path({PointF2d(6, 6), PointF2d(7, 7)})});
    QCOMPARE(line.size(), 3);
    QCOMPARE(line.pointAt(2), QPointF(7, 7));
    const PathsConcept paths = line.toPaths();
    QCOMPARE(int(paths.paths.size()), 1);
    QCOMPARE(paths.paths[0], line.path);
}

void TestGeometryKernel::boundingRectWith_data()
{
    // Two things give the default rectangle: having no points, and being of kind 16 or 17, where
    // even existing points are not counted.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("withPoints");
    QTest::addColumn<bool>("defaultRect");

    QTest::newRow("line") << int(kPathLine) << true << false;
    QTest::newRow("kind 16 with points") << 16 << true << true;
    QTest::newRow("kind 17 with points") << 17 << true << true;
    QTest::newRow("empty line") << int(kPathLine) << false << true;
}

void TestGeometryKernel::boundingRectWith()
{
    QFETCH(int, kind);
    QFETCH(bool, withPoints);
    QFETCH(bool, defaultRect);

    DS_Polyline line;
    line.path.kind = static_cast<uint8_t>(kind);
    if (withPoints) {
        line.append(QPointF(1, 2));
        line.append(QPointF(-3, 4));
    }
    // Rotation by 90 degrees and a shift: (x, y) -> (-y + 10, x).
    const Rect2dConcept r = line.boundingRect(makeAffineMatrix(0, 1, -1, 0, 10, 0));
    if (defaultRect) {
        QCOMPARE(r, Rect2dConcept());
        // No extent is marked by a size of (-1, -1), not by zero, so callers have to test for it
        // before they use the rectangle.
        QCOMPARE(r.size, PointF2d(-1, -1));
    } else {
        QCOMPARE(r, Rect2dConcept(6, -3, 2, 4));
    }
}

// ---- Logic paths ---------------------------------------------------------------------------------

void TestGeometryKernel::buildObjectPaths_data()
{
    // Paths of one kind within a group share an entry even if others lie between them. In the last
    // row the kinds 3, 1, 16, 1, 3, 16 make three entries with two paths each, ordered by the
    // first appearance of the kind.
    QTest::addColumn<int>("lightId");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QList<int>>("kinds"); // the paths of one group
    QTest::addColumn<QList<int>>("entryKinds"); // the kind of each entry made

    // A fill layer (tag 1 under light 1) of many lines is one painter path, not one per line.
    QTest::newRow("fill layer of lines: one entry") << 1 << 1 << QList<int> {1, 1, 1, 1, 1, 1} << QList<int> {1};
    QTest::newRow("light id equals the tag: one entry per kind")
        << 3 << 3 << QList<int> {1, 2, 3} << QList<int> {1, 2, 3};
    QTest::newRow("kinds keep the order of their first path")
        << 1 << 0 << QList<int> {3, 1, 16, 1, 3, 16} << QList<int> {3, 1, 16};
}

void TestGeometryKernel::buildObjectPaths()
{
    QFETCH(int, lightId);
    QFETCH(int, tag);
    QFETCH(QList<int>, kinds);
    QFETCH(QList<int>, entryKinds);

    MultiPathsConcept logic;
    // A group without paths comes first, to show that it adds no entry and does not upset the
    // group after it.
    logic.groups.push_back(PathsConcept()); // no paths: skipped
    PathsConcept group;
    group.tag = static_cast<uint8_t>(tag);
    for (int i = 0; i < kinds.size(); ++i)
        group.paths.push_back(path({PointF2d(i, 0), PointF2d(i, 1)}, static_cast<uint8_t>(kinds[i])));
    logic.groups.push_back(group);

    // Three entries are already present and must be gone after the build; entries are not appended
    // to what the caller passes in.
    std::vector<ObjectPathEntry> out(3); // emptied first
    ::buildObjectPaths(out, logic, lightId);
    QCOMPARE(int(out.size()), entryKinds.size());
    int polygons = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        QCOMPARE(out[i].pathKind, entryKinds[int(i)]);
        QCOMPARE(out[i].lightId, lightId);
        QVERIFY(out[i].logicPath.points.empty());
        // A polygon of two points adds a move and a line, so half the element count is the number
        // of paths that went into the entry.
        polygons += out[i].painterPath.elementCount() / 2; // two points per polygon
    }
    QCOMPARE(polygons, kinds.size()); // every path painted once

    // A second group always opens its own entry.
    logic.groups.push_back(group);
    ::buildObjectPaths(out, logic, lightId);
    QCOMPARE(int(out.size()), 2 * entryKinds.size());

    // Both groups with all their kinds go into this one path: six paths of two points in two
    // groups give 24 elements.
    QCOMPARE(logicPathToPainterPath(logic).elementCount(), 2 * 2 * kinds.size());
}

// Follows paths of a single point, which cannot be added like a polygon. A move straight after a
// move replaces it in QPainterPath, so a later point of the same kind has to be joined with a line
// or the first one would be lost.
void TestGeometryKernel::buildObjectPathsSinglePoints()
{
    MultiPathsConcept logic;
    PathsConcept group;
    group.tag = 0;
    group.paths.push_back(path({PointF2d(1, 1)}, 2)); // first: moveTo
    group.paths.push_back(path({}, 1)); // empty: nothing drawn, no entry
    group.paths.push_back(path({PointF2d(2, 2)}, 2)); // joins: lineTo (a second moveTo would replace the first)
    group.paths.push_back(path({PointF2d(3, 3)}, 3)); // another kind: its own entry
    logic.groups.push_back(group);
    std::vector<ObjectPathEntry> out;
    ::buildObjectPaths(out, logic, 1);
    // Four paths give two entries, of kind 2 and kind 3. The empty path of kind 1 must not leave
    // an entry of its own.
    QCOMPARE(int(out.size()), 2);
    const QPainterPath& p = out[0].painterPath;
    QCOMPARE(out[0].pathKind, 2);
    QCOMPARE(p.elementCount(), 2);
    QVERIFY(p.elementAt(0).isMoveTo());
    QVERIFY(p.elementAt(1).isLineTo());
    QCOMPARE(QPointF(p.elementAt(1)), QPointF(2, 2));
    QCOMPARE(out[1].pathKind, 3);
    QCOMPARE(out[1].painterPath.elementCount(), 1);
    QCOMPARE(QPointF(out[1].painterPath.elementAt(0)), QPointF(3, 3));
    QCOMPARE(toPolygon(path({})).size(), 0);
}

void TestGeometryKernel::buildObjectPathsGroupsAndSizes()
{
    // Each group's entries hold exactly its own paths of their kind, in order, whatever the
    // lengths of the paths built before (a long path followed by short ones leaves nothing behind).
    MultiPathsConcept logic;
    // The longest path comes first and shorter ones follow, and the second group uses the same
    // kinds in the opposite order.
    PathsConcept first;
    first.paths.push_back(path({PointF2d(0, 0), PointF2d(5, 0), PointF2d(5, 5), PointF2d(0, 5), PointF2d(0, 0)}, 3));
    first.paths.push_back(path({PointF2d(1, 1), PointF2d(4, 1)}, 1));
    first.paths.push_back(path({PointF2d(1, 2), PointF2d(4, 2)}, 1));
    PathsConcept second;
    second.paths.push_back(path({PointF2d(7, 7), PointF2d(8, 8)}, 1));
    second.paths.push_back(path({PointF2d(9, 9), PointF2d(9, 10), PointF2d(10, 10)}, 3));
    logic.groups = {first, second};

    const auto poly = [](std::initializer_list<QPointF> points) { return QPolygonF(QVector<QPointF>(points)); };
    const QList<QPolygonF> outline {poly({{0, 0}, {5, 0}, {5, 5}, {0, 5}, {0, 0}})};
    const QList<QPolygonF> rows {poly({{1, 1}, {4, 1}}), poly({{1, 2}, {4, 2}})};
    const QList<QPolygonF> secondRows {poly({{7, 7}, {8, 8}})};
    const QList<QPolygonF> secondOutline {poly({{9, 9}, {9, 10}, {10, 10}})};
    // Entries follow the order in which kinds first appear inside a group. Both groups have kind
    // 1, yet their rows stay in separate entries.
    const QList<QPair<int, QList<QPolygonF>>> expected {{3, outline}, {1, rows}, {1, secondRows}, {3, secondOutline}};

    for (int round = 0; round < 2; ++round) { // the second build starts from the first's leftovers
        // The output is new in each round, so a difference between the rounds could come only from
        // storage that the builder keeps between calls.
        std::vector<ObjectPathEntry> out;
        ::buildObjectPaths(out, logic, 2);
        QCOMPARE(int(out.size()), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QPainterPath want;
            for (const QPolygonF& poly : expected[i].second)
                want.addPolygon(poly);
            QCOMPARE(out[size_t(i)].pathKind, expected[i].first);
            QCOMPARE(out[size_t(i)].painterPath, want);
        }
    }
}

void TestGeometryKernel::measureEqualsBuiltPaths_data()
{
    // What a canvas object keeps of its paths without making them must be what the made paths
    // give, to the bit: the cases where a QPainterPath keeps other elements than the points.
    QTest::addColumn<MultiPathsConcept>("logic");
    // Wraps the given paths into a logic path with a single group, so that the rows below can be
    // written as plain lists of paths.
    const auto one = [](std::vector<PathConcept<PointF2d>> paths) {
        MultiPathsConcept logic;
        PathsConcept group;
        group.paths = std::move(paths);
        logic.groups.push_back(group);
        return logic;
    };
    const double third = 1.0 / 3.0;
    QTest::newRow("closed rectangle") << one({path({{0.1, 0.2}, {4.7, 0.2}, {4.7, 3.3}, {0.1, 3.3}, {0.1, 0.2}})});
    QTest::newRow("hatch rows and outline")
        << one({path({{0, 1}, {5, 1}}), path({{0, 2}, {5, 2}}), path({{-1, 0}, {6, 0}, {6, 3}, {-1, 3}}, 3)});
    // A single point that opens a piece is a moveTo, which the next polygon's moveTo replaces.
    QTest::newRow("point replaced by a polygon") << one({path({{-50, -50}}), path({{1, 1}, {2, 2}})});
    // QPainterPath counts a path that holds nothing but one move as empty, so this point must not
    // widen the bounds.
    QTest::newRow("point alone: an empty piece") << one({path({{7, 7}})});
    QTest::newRow("lone point beside a drawn piece") << one({path({{70, 70}}, 3), path({{1, 1}, {2, 3}})});
    // Later single points are lineTos, and a lineTo to the last point (within Qt's tolerance) is
    // left out.
    QTest::newRow("points joined, equal ones left out")
        << one({path({{1, 1}, {2, 2}}), path({{2, 2}}), path({{2 + 1e-13, 5}}), path({{2 + 1e-13, 5 + 1e-14}}),
                path({{-3, 1}})});
    // Zero and minus zero compare equal but differ in their bits, so which of them ends up in the
    // bounds depends on the order and form of the comparisons. Measuring has to follow the same
    // ones as the painter path.
    QTest::newRow("zero of either sign") << one(
        {path({{0.0, -0.0}, {-0.0, 0.0}, {-0.0, -0.0}}), path({{0.0, 0.0}, {-0.0, 1}}, 3)});
    QTest::newRow("rounding: a third") << one({path({{third, -third}, {1e9 + third, third * 7}, {-1e-9, 2.5e15}})});
    QTest::newRow("moves and construction only")
        << one({path({{0, 0}, {9, 9}}, kPathMove), path({{-9, 0}, {1, 1}}, kPathConstruction)});
    QTest::newRow("move before a drawn path")
        << one({path({{100, 100}, {101, 101}}, kPathMove), path({{0, 0}, {1, 2}})});
    QTest::newRow("nothing") << MultiPathsConcept();
    {
        // The first group ends with a lone point of kind 3 and the second also has one, so a piece
        // carried over from one group to the next would join the two points. An empty group stands
        // between them.
        MultiPathsConcept logic = one({path({{0, 0}, {1, 1}}), path({}), path({{3, 3}}, 3)});
        PathsConcept second;
        // The point (5, 5) opens the piece and is replaced by the polygon's move, while (6, 6)
        // comes later and is joined by a line.
        second.paths = {path({{5, 5}}), path({{-2, 8}, {4, 4}}), path({{6, 6}}), path({{3, 3}}, 3)};
        logic.groups.push_back(PathsConcept());
        logic.groups.push_back(second);
        QTest::newRow("groups each open their pieces") << logic;
    }
}

// Takes two roads from one logic path: building the painter paths and measuring those, and
// measuring the logic path directly. The direct measure has to give what the built paths give in
// every field.
void TestGeometryKernel::measureEqualsBuiltPaths()
{
    QFETCH(MultiPathsConcept, logic);
    std::vector<ObjectPathEntry> built;
    ::buildObjectPaths(built, logic, 5);
    const ObjectPathsMeasure want = measureObjectPaths(built);
    ObjectPathsMeasure got;
    QVERIFY(measureObjectPaths(logic, 5, got));
    // The comparison is of bits because QRectF's own equality has a tolerance and would hide a
    // last-bit difference or the sign of a zero.
    QVERIFY2(sameRectBits(got.bounds, want.bounds), qPrintable(rectText(got.bounds) + " " + rectText(want.bounds)));
    QCOMPARE(got.elements, want.elements);
    QCOMPARE(got.anyPath, want.anyPath);
    QCOMPARE(got.anyDrawn, want.anyDrawn);
    QCOMPARE(got.firstDrawnLight, want.firstDrawnLight);
    // The measure of the built paths is that of a union of them, as the object's shape is.
    QPainterPath all;
    for (const ObjectPathEntry& entry : built)
        all.addPath(entry.painterPath);
    // A path that is empty to Qt gives a default rectangle here. In the row with a lone point
    // beside a drawn piece the point at (70, 70) is not added to the union, so the bounds cover
    // the drawn piece alone.
    QVERIFY2(sameRectBits(want.bounds, all.isEmpty() ? QRectF() : all.boundingRect()),
             qPrintable(rectText(want.bounds)));
}

void TestGeometryKernel::piecesOfAKeptHatchEqualThoseOfTheWholePath_data()
{
    // A hatched shape away from the origin keeps its hatch without the translation; the canvas
    // reads it placed as it goes. Its pieces and their measure are those of the whole path, to
    // the bit: signed zeros in the translation and sums that round.
    QTest::addColumn<double>("tx");
    QTest::addColumn<double>("ty");
    QTest::addColumn<bool>("outlineFirst");
    // Each translation runs with both orders of outline and hatch, since the order decides which
    // piece opens first.
    for (const bool outlineFirst : {false, true}) {
        const char* order = outlineFirst ? "outline first" : "hatch first";
        QTest::addRow("moved, %s", order) << 3.5 << -4.25 << outlineFirst;
        QTest::addRow("-0 across, %s", order) << -0.0 << 7.5 << outlineFirst;
        QTest::addRow("-0 up, %s", order) << 4.0 << -0.0 << outlineFirst;
        // Near 1e15 neighbouring doubles are 0.125 apart, so 0.3 is stored as 0.25 and sums with
        // ordinary coordinates round too. The other shift, -1e-300, is too small to change an
        // ordinary coordinate.
        QTest::addRow("far off, sums round, %s", order) << 1e15 + 0.3 << -1e-300 << outlineFirst;
        QTest::addRow("at the origin, %s", order) << 0.0 << 0.0 << outlineFirst;
    }
}

// Builds and measures the pieces twice, from the shape's view and from its full logic path, and
// requires the same result in kinds, elements, coordinates and bounds.
void TestGeometryKernel::piecesOfAKeptHatchEqualThoseOfTheWholePath()
{
    QFETCH(double, tx);
    QFETCH(double, ty);
    QFETCH(bool, outlineFirst);
    auto shape = std::make_shared<RectangleEntity>();
    shape->changeWidth(6.1);
    shape->changeHeight(4.9);
    FillParam fill;
    fill.layers[0].enable = true;
    fill.layers[0].type = 2;
    fill.layers[0].setSpace(0.3);
    fill.layers[0].angle = 20.0;
    fill.outlineEnable = true;
    fill.outlineFirst = outlineFirst;
    shape->changeFillParam(fill);
    // A rotation by 0.25 radians, so the coordinates are not round numbers and a different order
    // of additions would show in the last bits.
    const double c = std::cos(0.25), s = std::sin(0.25);
    QCOMPARE(shape->changeMatrix(Matrix2d(c, s, -s, c, tx, ty)), kErrSuccess);

    const ShapeEntity::LogicView view = shape->logicView();
    // A view is whole when there is no translation to add, and a zero of either sign counts as
    // none. Of the rows, only those at the origin have both parts zero, so the others read the
    // hatch with its shift applied on the way.
    QCOMPARE(view.isWhole(), tx == 0.0 && ty == 0.0);
    std::vector<ObjectPathEntry> fromView;
    ::buildObjectPaths(fromView, view, 3);
    ObjectPathsMeasure measured;
    // The view is built and measured to the end before getLogicPath is called, so these results
    // owe nothing to that call.
    QVERIFY(measureObjectPaths(view, 3, measured));

    const MultiPathsConcept whole = shape->getLogicPath();
    std::vector<ObjectPathEntry> fromWhole;
    ::buildObjectPaths(fromWhole, whole, 3);
    ObjectPathsMeasure want;
    QVERIFY(measureObjectPaths(whole, 3, want));
    QCOMPARE(fromView.size(), fromWhole.size());
    // At least two pieces must exist, hatch and outline; otherwise the comparison could pass
    // without the hatch taking part.
    QVERIFY(fromView.size() >= 2);
    for (size_t i = 0; i < fromView.size(); ++i) {
        const QPainterPath& a = fromView[i].painterPath;
        const QPainterPath& b = fromWhole[i].painterPath;
        QCOMPARE(fromView[i].pathKind, fromWhole[i].pathKind);
        QCOMPARE(a.elementCount(), b.elementCount());
        for (int k = 0; k < a.elementCount(); ++k) {
            // Compared by memory, since == takes -0 and 0 as equal and the rows with signed zeros
            // are there to tell them apart.
            const QPainterPath::Element ea = a.elementAt(k), eb = b.elementAt(k);
            QVERIFY2(ea.type == eb.type && std::memcmp(&ea.x, &eb.x, sizeof ea.x) == 0
                         && std::memcmp(&ea.y, &eb.y, sizeof ea.y) == 0,
                     qPrintable(QStringLiteral("piece %1 element %2").arg(i).arg(k)));
        }
    }
    QVERIFY2(sameRectBits(measured.bounds, want.bounds),
             qPrintable(rectText(measured.bounds) + " " + rectText(want.bounds)));
    QCOMPARE(measured.elements, want.elements);
    QCOMPARE(measured.anyDrawn, want.anyDrawn);
}

void TestGeometryKernel::measureRefusesWhatItCannotTell_data()
{
    // Refusal has two grounds: a kind whose drawn outline is not its own points, and a coordinate
    // that is not finite. The first row has the finite x of 1, so the kind alone must cause it;
    // the last shows that construction geometry is checked too.
    QTest::addColumn<uint8_t>("kind");
    QTest::addColumn<double>("x");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("dots (discs of curves)") << uint8_t(kPathDots) << 1.0;
    QTest::newRow("not a number") << uint8_t(kPathLine) << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinite") << uint8_t(kPathLine) << -inf;
    QTest::newRow("infinite in construction geometry") << uint8_t(kPathConstruction) << inf;
}

void TestGeometryKernel::measureRefusesWhatItCannotTell()
{
    QFETCH(uint8_t, kind);
    QFETCH(double, x);
    MultiPathsConcept logic;
    PathsConcept group;
    // The first path is valid and the doubtful one follows, so the refusal comes after measuring
    // could have begun. The -7 set below then shows that no partial result reaches the caller.
    group.paths = {path({{0, 0}, {1, 1}}), path({{2, 2}, {x, 3}}, kind)};
    logic.groups.push_back(group);
    ObjectPathsMeasure m;
    m.elements = -7;
    QVERIFY(!measureObjectPaths(logic, 1, m));
    QCOMPARE(m.elements, -7); // untouched
}

// ---- Plane geometry and matrices -----------------------------------------------------------------

void TestGeometryKernel::planeGeometry()
{
    // The tolerance applies to each axis on its own: (1e-6, -1e-6) lies about 1.41e-6 from the
    // origin and still counts as equal, while 1.1e-6 along one axis does not.
    QVERIFY(pointsEqual(QPointF(0, 0), QPointF(1e-6, -1e-6))); // inclusive tolerance
    QVERIFY(!pointsEqual(QPointF(0, 0), QPointF(1.1e-6, 0)));
    QVERIFY(fuzzyZero(-0.5, 0.5));
    QVERIFY(!fuzzyZero(0.51, 0.5));

    // Without a centre the expected result keeps the corner (2, 2) in place: (0, 0) moves to (-2,
    // -2) and the size doubles to 4 x 4.
    QCOMPARE(scaledRect(QRectF(0, 0, 2, 2), 2, 2), QRectF(-2, -2, 4, 4));
    const QPointF c(0, 0);
    // About the origin the corners (1, 1) and (3, 3) go to (3, -1) and (9, -3). The negative
    // factor flips the rectangle, and the result is given with its top left at (3, -3) and a
    // positive height.
    QCOMPARE(scaledRect(QRectF(1, 1, 2, 2), 3, -1, &c), QRectF(3, -3, 6, 2));

    QCOMPARE(midPoint(QPointF(1, 2), QPointF(3, 6)), QPointF(2, 4));
    // The first argument is the centre: 2 * (1, 1) - (3, 0) = (-1, 2). With the arguments swapped
    // the result would be (5, -1).
    QCOMPARE(reflectPoint(QPointF(1, 1), QPointF(3, 0)), QPointF(-1, 2));
    QCOMPARE(pointDistance(QPointF(0, 0), QPointF(3, 4)), 5.0f);

    const QLineF diagonal(0, 0, 3, 4);
    // The line gives only the direction, here (0.6, 0.8); the start is the separate point. Five
    // units from (10, 10) lead to (13, 14).
    QVERIFY(near(pointAlongLine(diagonal, QPointF(10, 10), 5), QPointF(13, 14), 1e-5));
    // The counterpart of the check above: the segment has the line's direction but ends at the
    // given point, so its start lies five units back at (7, 6).
    const QLineF before = segmentEndingAt(diagonal, QPointF(10, 10), 5);
    QVERIFY(near(before.p1(), QPointF(7, 6), 1e-5));
    QCOMPARE(before.p2(), QPointF(10, 10));

    const QPointF pts[] = {{1, 5}, {-2, 3}, {4, -1}};
    QCOMPARE(pointsBoundingRect(pts, 3), QRectF(-2, -1, 6, 6));
    // With a count of 0 the array is not to be read, and the result is a default rectangle.
    QCOMPARE(pointsBoundingRect(pts, 0), QRectF());

    Point2dConcept<double> p2 = toPoint2d(QPointF(1.5, -2));
    QCOMPARE(fromPoint2d(p2), QPointF(1.5, -2));
    setPoint2d(p2, 4, 5);
    QCOMPARE(p2, PointF2d(4, 5));
}

// A point outside the path is moved to one of the path's elements, not to the closest place on an
// edge. For (-3, 4) the edge would offer (0, 4), but the expected result is the corner (0, 0), 5
// away, against about 6.7 for (0, 10).
void TestGeometryKernel::nearestPointOnPath()
{
    QPainterPath square;
    square.addRect(0, 0, 10, 10);
    QCOMPARE(::nearestPointOnPath(square, QPointF(4, 6)), QPointF(4, 6)); // inside: itself
    QCOMPARE(::nearestPointOnPath(square, QPointF(12, 11)), QPointF(10, 10));
    QCOMPARE(::nearestPointOnPath(square, QPointF(-3, 4)), QPointF(0, 0)); // first of the nearest
    QCOMPARE(::nearestPointOnPath(QPainterPath(), QPointF(3, 3)), QPointF(0, 0));
}

void TestGeometryKernel::scaleMatrixAbout()
{
    const Matrix2d base = makeAffineMatrix(1, 2, 3, 4, 5, 6);
    // The scaling is applied after base. For (1, -1), base gives (3, 4), and scaling by 2 and 3
    // about (10, 20) gives (-4, -28). Scaling first would lead elsewhere, since base also rotates,
    // shears and shifts.
    const Matrix2d m = ::scaleMatrixAbout(base, 10, 20, 2, 3);
    // Equal to `base` followed by a scaling about (10, 20).
    for (const QPointF& q : {QPointF(0, 0), QPointF(1, -1), QPointF(7, 3)}) {
        QPointF viaBase = q;
        mapPointByMatrix(viaBase, base);
        const QPointF expected(2 * (viaBase.x() - 10) + 10, 3 * (viaBase.y() - 20) + 20);
        QPointF got = q;
        mapPointByMatrix(got, m);
        QVERIFY(near(got, expected, 1e-9));
    }
    // The centre of a scaling must map to itself, which shows that the shift part of the matrix
    // matches its factors.
    PointF2d fixed(10, 20);
    transformPoint2d(fixed, makeScaleMatrix(2, 3, 10, 20));
    QCOMPARE(fixed, PointF2d(10, 20));
}

// ---- Smoothed spline path ------------------------------------------------------------------------

void TestGeometryKernel::smoothPathDegenerate_data()
{
    // A curve needs at least two points and at least one sample step per segment. Anything less
    // gives a path without elements rather than a lone move, so callers can test for emptiness.
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("samples");

    QTest::newRow("no point") << QList<QPointF> {} << false << 2;
    QTest::newRow("one point") << QList<QPointF> {{3, 4}} << false << 2;
    QTest::newRow("one point closed") << QList<QPointF> {{3, 4}} << true << 2;
    QTest::newRow("zero samples") << QList<QPointF> {{0, 0}, {4, 0}} << false << 0;
    QTest::newRow("negative samples") << QList<QPointF> {{0, 0}, {4, 0}, {4, 4}} << true << -2;
}

void TestGeometryKernel::smoothPathDegenerate()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(bool, closed);
    QFETCH(int, samples);
    // The coordinate call below has three values, which make the single point (1, 2), so its
    // result is empty just as for the rows with one point.
    QCOMPARE(smoothPath(points, closed, 0.5, samples).elementCount(), 0);
    // An odd number of coordinates ignores the unpaired one.
    QCOMPARE(smoothPathFromCoords({1.0, 2.0, 3.0}, false, 0.5, 2).elementCount(), 0);
}

void TestGeometryKernel::smoothPathTwoPoints()
{
    const QPainterPath p = smoothPath({QPointF(0, 0), QPointF(4, 2)}, false, 0.5, 2);
    // Two steps sample the segment at 0, 0.5 and 1, and the last sample of an open path is not
    // joined. The path therefore stops at the midpoint (2, 1) and does not reach (4, 2).
    QCOMPARE(elementPoints(p), (QList<QPointF> {QPointF(0, 0), QPointF(2, 1)}));
    QVERIFY(p.elementAt(0).isMoveTo());
    QVERIFY(p.elementAt(1).isLineTo());
}

// Checks the sample count, the line and two exact samples. In the last segment, from x = 4 to 6,
// the tangents are 0.5 * (6 - 2) = 2 and 0.5 * (6 - 4) = 1. At u = 0.75 this gives 0.15625 * 4 +
// 0.046875 * 2 + 0.84375 * 6 - 0.140625 * 1 = 5.640625.
void TestGeometryKernel::smoothPathCollinear()
{
    // Evenly spaced collinear points: a Catmull-Rom spline stays on their line.
    const QList<QPointF> pts {QPointF(0, 0), QPointF(2, 1), QPointF(4, 2), QPointF(6, 3)};
    const QPainterPath p = smoothPath(pts, false, 0.5, 4);
    const QList<QPointF> e = elementPoints(p);
    // 3 segments x 5 samples, the last one not joined; consecutive segments repeat their common
    // point, which the painter path does not add twice.
    QCOMPARE(e.size(), 3 * 5 - 1 - 2);
    for (const QPointF& q : e)
        QVERIFY2(std::abs(q.y() - 0.5 * q.x()) < 1e-12, qPrintable(QString("%1,%2").arg(q.x()).arg(q.y())));
    QCOMPARE(e.first(), QPointF(0, 0));
    // Stops one sample before the end: the last segment at u = 0.75, whose end tangent is halved
    // by the repeated end point.
    QVERIFY(near(e.last(), QPointF(5.640625, 2.8203125), 1e-9));
    // The middle segment sampled at its middle: the midpoint of its chord (sample 7, element 6).
    QVERIFY(near(e[6], QPointF(3, 1.5), 1e-9));
}

void TestGeometryKernel::smoothPathClosed()
{
    const QList<QPointF> pts {QPointF(0, 0), QPointF(10, 0), QPointF(10, 10)};
    const QPainterPath p = smoothPath(pts, true, 0.5, 2);
    const QList<QPointF> e = elementPoints(p);
    // 3 segments x 3 samples: a move, lines to samples 1-7 less the two repeated segment ends,
    // then the closing line.
    QCOMPARE(e.size(), 7);
    // The closing segment (last point back to the first) comes first.
    QCOMPARE(e[0], QPointF(10, 10));
    // Two steps per segment put the next input point two elements on: element 0 is (10, 10), 1 the
    // sample halfway, 2 is (0, 0).
    QCOMPARE(e[2], QPointF(0, 0));
    // The closing line returns to the very start, so the path ends where it began although the
    // final sample itself is left out.
    QCOMPARE(e.last(), e.first());
    QVERIFY(p.elementAt(6).isLineTo());
}

// ---- Image and matrix conversion -----------------------------------------------------------------

void TestGeometryKernel::imageToMat_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("matType"); // -1: empty matrix
    // Channel values in the order they lie in the matrix, so colours read blue, green, red. The
    // second list belongs to the pixel to the right of the first.
    QTest::addColumn<QList<int>>("pixel00");
    QTest::addColumn<QList<int>>("pixel10");

    QImage argb(2, 1, QImage::Format_ARGB32);
    // Half-transparent pure red: the expected 255 for red would be about 128 if alpha were
    // applied.
    argb.setPixel(0, 0, qRgba(255, 0, 0, 128));
    argb.setPixel(1, 0, qRgba(10, 20, 30, 255));
    QTest::newRow("ARGB32: alpha dropped, not applied")
        << argb << CV_8UC3 << QList<int> {0, 0, 255} << QList<int> {30, 20, 10};

    // The fill is opaque, so the premultiplied values equal the plain ones and the expected result
    // does not depend on how alpha is undone.
    QImage premul(2, 1, QImage::Format_ARGB32_Premultiplied);
    premul.fill(qRgba(40, 50, 60, 255));
    QTest::newRow("ARGB32 premultiplied") << premul << CV_8UC3 << QList<int> {60, 50, 40} << QList<int> {60, 50, 40};

    QImage rgb32(2, 1, QImage::Format_RGB32);
    rgb32.setPixel(0, 0, qRgb(1, 2, 3));
    rgb32.setPixel(1, 0, qRgb(200, 100, 50));
    QTest::newRow("RGB32") << rgb32 << CV_8UC3 << QList<int> {3, 2, 1} << QList<int> {50, 100, 200};

    QImage rgb888(2, 1, QImage::Format_RGB888);
    rgb888.setPixel(0, 0, qRgb(7, 8, 9));
    rgb888.setPixel(1, 0, qRgb(255, 0, 1));
    QTest::newRow("RGB888 to BGR") << rgb888 << CV_8UC3 << QList<int> {9, 8, 7} << QList<int> {1, 0, 255};

    // For an indexed format setPixel takes a colour table index, not a colour. Index 1 is white
    // here, so the first pixel must come out as 255.
    QImage mono(2, 1, QImage::Format_Mono);
    mono.setColor(0, qRgb(0, 0, 0));
    mono.setColor(1, qRgb(255, 255, 255));
    mono.setPixel(0, 0, 1);
    mono.setPixel(1, 0, 0);
    QTest::newRow("one bit: 0 and 255") << mono << CV_8UC1 << QList<int> {255} << QList<int> {0};
    // The same pixels packed from the other end of the byte; reading the bits in the wrong order
    // would lose the set pixel.
    QImage monoLsb = mono.convertToFormat(QImage::Format_MonoLSB);
    QTest::newRow("one bit LSB") << monoLsb << CV_8UC1 << QList<int> {255} << QList<int> {0};

    QImage indexed(2, 1, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(0, 0, 0), qRgb(9, 9, 9), qRgb(200, 0, 0)});
    indexed.setPixel(0, 0, 2);
    indexed.setPixel(1, 0, 1);
    QTest::newRow("indexed: the indices, not the colours") << indexed << CV_8UC1 << QList<int> {2} << QList<int> {1};

    QImage grey(2, 1, QImage::Format_Grayscale8);
    grey.setPixel(0, 0, qRgb(77, 77, 77));
    grey.setPixel(1, 0, qRgb(5, 5, 5));
    QTest::newRow("grayscale") << grey << CV_8UC1 << QList<int> {77} << QList<int> {5};

    // A format without a conversion gives an empty matrix, so callers have to check for that
    // before they read pixels.
    QImage rgb16(2, 1, QImage::Format_RGB16);
    rgb16.fill(Qt::red);
    QTest::newRow("RGB16: empty") << rgb16 << -1 << QList<int> {} << QList<int> {};
    QTest::newRow("invalid: empty") << QImage() << -1 << QList<int> {} << QList<int> {};
}

void TestGeometryKernel::imageToMat()
{
    QFETCH(QImage, image);
    QFETCH(int, matType);
    QFETCH(QList<int>, pixel00);
    QFETCH(QList<int>, pixel10);

    const cv::Mat m = ::imageToMat(image);
    // The pixel lists are empty in these rows and there is no data to read, so the test stops
    // here.
    if (matType < 0) {
        QVERIFY(m.empty());
        return;
    }
    QCOMPARE(m.type(), matType);
    QCOMPARE(m.rows, image.height());
    QCOMPARE(m.cols, image.width());
    for (int c = 0; c < pixel00.size(); ++c) {
        QCOMPARE(int(m.ptr<uchar>(0)[c]), pixel00[c]);
        // Channels are interleaved, so the second pixel starts after one full set of channels:
        // with three channels its values are at offsets 3, 4 and 5.
        QCOMPARE(int(m.ptr<uchar>(0)[m.channels() + c]), pixel10[c]);
    }
    if (image.format() != QImage::Format_Grayscale8)
        QVERIFY(m.data != image.constBits()); // an own copy
}

void TestGeometryKernel::imageToMatShareAndStride()
{
    QImage grey(3, 2, QImage::Format_Grayscale8); // 3 bytes of pixels in rows of 4
    grey.fill(Qt::black);
    // Makes sure the rows really are padded; with a row length equal to the width the step check
    // below would prove nothing.
    QVERIFY(grey.bytesPerLine() != grey.width());
    const cv::Mat m = ::imageToMat(grey);
    // The grayscale matrix points into the image's own bytes, so the image has to outlive it.
    // constBits is used because bits could detach the image and give another address.
    QCOMPARE(static_cast<const uchar*>(m.data), grey.constBits());
    QCOMPARE(int(m.step), int(grey.bytesPerLine()));
}

void TestGeometryKernel::rgba64Conversion()
{
    QImage image(2, 1, QImage::Format_RGBA64);
    // Values such as 1000 do not survive a detour through 8 bits per channel, so the test shows
    // that all 16 bits are carried over.
    image.setPixelColor(0, 0, QColor::fromRgba64(QRgba64::fromRgba64(1000, 2000, 3000, 4000)));
    image.setPixelColor(1, 0, QColor::fromRgba64(QRgba64::fromRgba64(65535, 0, 5, 65535)));
    // A deep copy, made before the conversion. If red and blue were swapped inside the image's own
    // buffer, the image would differ from it, and the second conversion would differ from the
    // first.
    const QImage before = image.copy();
    const cv::Mat first = ::imageToMat(image);
    const cv::Mat second = ::imageToMat(image);
    QCOMPARE(first.type(), CV_16UC4);
    const ushort* p = first.ptr<ushort>(0);
    // Red and blue change places, green and alpha stay: 1000, 2000, 3000, 4000 is stored as 3000,
    // 2000, 1000, 4000.
    QCOMPARE((QList<int> {p[0], p[1], p[2], p[3]}), (QList<int> {3000, 2000, 1000, 4000}));
    QCOMPARE(cv::norm(first, second, cv::NORM_INF), 0.0); // the same both times
    QCOMPARE(image, before);

    // The way back has to swap red and blue again, so the original components return exactly.
    const QImage back = ::matToImage(first);
    QCOMPARE(back.format(), QImage::Format_RGBA64);
    QCOMPARE(back.pixelColor(0, 0).rgba64(), QRgba64::fromRgba64(1000, 2000, 3000, 4000));
    QCOMPARE(back.pixelColor(1, 0).rgba64(), QRgba64::fromRgba64(65535, 0, 5, 65535));
}

void TestGeometryKernel::matToImage_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("format"); // -1: null image
    // True where the image is a view of the matrix memory. The two formats that need red and blue
    // exchanged are copied, so the matrix keeps its own order.
    QTest::addColumn<bool>("shared");

    QTest::newRow("CV_8UC1: Grayscale8 view") << CV_8UC1 << int(QImage::Format_Grayscale8) << true;
    QTest::newRow("CV_8UC3: RGB888 copy") << CV_8UC3 << int(QImage::Format_RGB888) << false;
    QTest::newRow("CV_8UC4: ARGB32 view") << CV_8UC4 << int(QImage::Format_ARGB32) << true;
    QTest::newRow("CV_16UC4: RGBA64 copy") << CV_16UC4 << int(QImage::Format_RGBA64) << false;
    QTest::newRow("CV_32FC1: null") << CV_32FC1 << -1 << false;
    QTest::newRow("CV_8UC2: null") << CV_8UC2 << -1 << false;
}

void TestGeometryKernel::matToImage()
{
    QFETCH(int, type);
    QFETCH(int, format);
    QFETCH(bool, shared);

    // A region of a wider matrix, so that the row step differs from the width.
    cv::Mat full(3, 7, type, cv::Scalar(10, 20, 30, 40));
    // The region starts one column in and is four wide, but its rows are still seven elements
    // apart. An image built from the width alone would read the wrong bytes from the second row
    // on.
    const cv::Mat m = full(cv::Rect(1, 0, 4, 3));
    const QImage image = ::matToImage(m);
    if (format < 0) {
        QVERIFY(image.isNull());
        return;
    }
    QCOMPARE(int(image.format()), format);
    QCOMPARE(image.size(), QSize(4, 3));
    // A shared image starts at the region's first pixel and owns no memory, so it may be used only
    // as long as the matrix data exists. In the copying rows the addresses must differ.
    QCOMPARE(image.constBits() == m.data, shared);
    if (shared)
        QCOMPARE(int(image.bytesPerLine()), int(m.step));
    if (type == CV_8UC3)
        QCOMPARE(image.pixel(0, 0), qRgb(30, 20, 10)); // blue, green, red in, RGB out
}

void TestGeometryKernel::roundTripRgb32()
{
    QImage image(3, 2, QImage::Format_RGB32);
    // The colours depend on the position, for instance (80, 90, 10) at x = 2, y = 1, so swapped
    // rows, columns or channels would show.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, qRgb(40 * x, 90 * y, 7 + x + y));
    const cv::Mat m = ::imageToMat(image);
    const QImage back = ::matToImage(m);
    // The format changes from RGB32 to RGB888 on the way, so the loop below compares pixel colours
    // instead of whole images.
    QCOMPARE(back.format(), QImage::Format_RGB888);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            QCOMPARE(back.pixel(x, y), image.pixel(x, y));
}

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file;
// its generated code has to be compiled where the class definition is visible.
QUORIX_TEST_MAIN(TestGeometryKernel)
#include "tst_geometry_kernel.moc"
