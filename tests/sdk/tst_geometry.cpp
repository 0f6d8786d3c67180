// Geometric value types: points, rectangles, matrices, paths and Bezier segments.

#include "TestRun.h"
#include "param/ExtremeCandidates.h"
#include "param/Geometry.h"

#include <QPointF>
#include <QTest>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Distance of p from the polyline.
double distanceToPolyline(const PointF2d& p, const std::vector<PointF2d>& line)
{
    // Starting from the largest double means a line of fewer than two points has no distance at
    // all: the loop never runs and a check against a tolerance fails instead of passing by
    // accident.
    double best = std::numeric_limits<double>::max();
    for (size_t i = 1; i < line.size(); ++i) {
        const PointF2d a = line[i - 1], b = line[i];
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        const double len2 = dx * dx + dy * dy;
        // t is where p projects onto the segment, as a fraction of its length. The clamp keeps the
        // foot on the segment: for p (5, 3) and a segment (0, 0)-(2, 0), t is 10 / 4 = 2.5, cut to
        // 1, so the distance is taken to (2, 0). A segment of no length would divide by zero, so t
        // stays 0 there and its one point is used.
        double t = len2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, pointDistance2d(p, PointF2d(a.x() + t * dx, a.y() + t * dy)));
    }
    return best;
}

BezierSegment cubic(PointF2d a, PointF2d b, PointF2d c, PointF2d d)
{
    BezierSegment s;
    s.degree = 3;
    s.pts[0] = a;
    s.pts[1] = b;
    s.pts[2] = c;
    s.pts[3] = d;
    return s;
}

// Cubic flattening as its error test reads plainly: each control point's distance from the chord,
// a root apiece, halved until both are within the tolerance (or 18 halvings deep).
void plainFlatten(const PointF2d (&p)[4], double tol, int depth, std::vector<PointF2d>& out)
{
    // Distance from the endless line through the chord: the cross product is the area of a
    // parallelogram, and dividing by the chord's length leaves its height. A chord under 1e-12
    // gives no usable direction, so the distance to the start point stands in. That limit does not
    // scale with the coordinates, so at 1e-140 every chord falls under it.
    const auto off = [&](const PointF2d& q) {
        const double dx = p[3].x() - p[0].x(), dy = p[3].y() - p[0].y();
        const double len = std::hypot(dx, dy);
        return len < 1e-12 ? pointDistance2d(q, p[0])
                           : std::fabs((q.x() - p[0].x()) * dy - (q.y() - p[0].y()) * dx) / len;
    };
    // The order of the arguments matters when a distance is NaN. std::max returns its first
    // argument if the comparison is false, so a NaN second distance is ignored, while a NaN first
    // one makes the test fail and the halving go on to depth 18.
    if (std::max(off(p[1]), off(p[2])) <= tol || depth >= 18) {
        // The start is never added, so the caller must put p[0] in first. In return, neighbouring
        // halves do not repeat the point they share.
        out.push_back(p[3]);
        return;
    }
    // De Casteljau's halving at t = 0.5 by repeated midpoints. For (0, 0), (0, 4), (4, 4), (4, 0)
    // the first row is (0, 2), (2, 4), (4, 2), the second (1, 3), (3, 3), and mid is (2, 3), which
    // lies on the curve.
    const PointF2d p01 = (p[0] + p[1]) * 0.5, p12 = (p[1] + p[2]) * 0.5, p23 = (p[2] + p[3]) * 0.5;
    const PointF2d p012 = (p01 + p12) * 0.5, p123 = (p12 + p23) * 0.5, mid = (p012 + p123) * 0.5;
    const PointF2d first[4] = {p[0], p01, p012, mid}, second[4] = {mid, p123, p23, p[3]};
    // The first half must be finished before the second, as points are appended in the order of
    // the curve.
    plainFlatten(first, tol, depth + 1, out);
    plainFlatten(second, tol, depth + 1, out);
}

// The same numbers, point by point (a coordinate that is no number matches one that is none).
bool samePoints(const std::vector<PointF2d>& a, const std::vector<PointF2d>& b)
{
    // NaN is unequal to itself, hence the second condition. Other numbers must be exactly equal,
    // with no tolerance; 0 and -0 count as equal.
    const auto same = [](double u, double v) { return u == v || (std::isnan(u) && std::isnan(v)); };
    // The sizes are compared first because std::equal reads as many points from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](const PointF2d& p, const PointF2d& q) {
               return same(p.x(), q.x()) && same(p.y(), q.y());
           });
}

} // namespace

// Each private slot is a test that Qt Test calls by itself. Where a slot has a partner ending in
// _data, the partner fills a table and the test runs once per row, with QFETCH reading the columns
// by name, so a column's name and type must agree in both.
class TestGeometry : public QObject {
    Q_OBJECT
private slots:
    void pointArithmetic()
    {
        const PointF2d a(1.5, -2.0), b(0.5, 4.0);
        QCOMPARE(a + b, PointF2d(2.0, 2.0));
        QCOMPARE(a - b, PointF2d(1.0, -6.0));
        QCOMPARE(a * 2.0, PointF2d(3.0, -4.0));
        QVERIFY(a != b);
        PointF2d c = a;
        // rx() gives a reference into c, so the addition changes c itself while a stays as it was.
        c.rx() += 1.0;
        c.setY(7.0);
        QCOMPARE(c, PointF2d(2.5, 7.0));
    }

    void rectangles()
    {
        const Rect2dConcept none;
        QVERIFY(!none.isValid());
        // The default rectangle has a width of -1, not 0, which tells it apart from a valid
        // rectangle of no size, such as the one at (10, 10) below.
        QCOMPARE(none.width(), -1.0);
        const Rect2dConcept r(-1.0, 2.0, 4.0, 3.0);
        // The numbers are x, y, width and height, with y growing upwards: right is -1 + 4 = 3 and
        // top is 2 + 3 = 5.
        QCOMPARE(r.right(), 3.0);
        QCOMPARE(r.top(), 5.0);
        QCOMPARE(r.center(), PointF2d(1.0, 3.5));
        // An invalid operand does not stretch a union towards the origin.
        QCOMPARE(none.united(r), r);
        QCOMPARE(r.united(none), r);
        // A rectangle of no size still counts as a point: x then runs from -1 to 10 and y from 2
        // to 10, which gives 11 by 8.
        QCOMPARE(r.united(Rect2dConcept(10, 10, 0, 0)), Rect2dConcept(-1.0, 2.0, 11.0, 8.0));
        // The border belongs to the rectangle; this is its top right corner.
        QVERIFY(r.contains(PointF2d(3.0, 5.0)));
        QVERIFY(!r.contains(PointF2d(3.01, 5.0)));
        QVERIFY(!none.contains(PointF2d(0, 0)));
        // The corners may come in any order: the smaller x and y, -1 and 1, become the origin.
        QCOMPARE(Rect2dConcept::fromCorners({3, 1}, {-1, 4}), Rect2dConcept(-1, 1, 4, 3));
    }

    void matrixMapMatchesQTransform_data()
    {
        QTest::addColumn<Matrix2d>("m");
        QTest::newRow("identity") << Matrix2d();
        QTest::newRow("translate") << Matrix2d(1, 0, 0, 1, 3, -4);
        QTest::newRow("general") << Matrix2d(1.5, 0.25, -0.75, 2.0, 10.0, -3.0);
        QTest::newRow("mirror") << Matrix2d(-1, 0, 0, 1, 0, 0);
    }
    void matrixMapMatchesQTransform()
    {
        QFETCH(Matrix2d, m);
        // Both types take the six numbers in the same order, x' = m0 x + m2 y + m4 and y' = m1 x +
        // m3 y + m5. The general row sends (1, 0) to (11.5, -2.75).
        const QTransform t(m[0], m[1], m[2], m[3], m[4], m[5]);
        for (const PointF2d p : {PointF2d(0, 0), PointF2d(1, 0), PointF2d(0, 1), PointF2d(-2.5, 7.25)}) {
            const QPointF q = t.map(QPointF(p.x(), p.y()));
            const PointF2d r = m.map(p);
            // qFuzzyCompare is relative and finds 0 and 1e-17 different, so 1 is added to both
            // sides for the coordinates that come out as 0.
            QVERIFY(qFuzzyCompare(1.0 + r.x(), 1.0 + q.x()));
            QVERIFY(qFuzzyCompare(1.0 + r.y(), 1.0 + q.y()));
        }
    }

    void matrixProductAppliesLeftFirst()
    {
        const Matrix2d scale = Matrix2d::fromScale(2.0, 3.0);
        const Matrix2d move = Matrix2d::fromTranslate(5.0, -1.0);
        // Scale first, then move: (1, 1) -> (2, 3) -> (7, 2).
        QCOMPARE((scale * move).map(PointF2d(1, 1)), PointF2d(7, 2));
        // Move first, then scale: (1, 1) -> (6, 0) -> (12, 0).
        QCOMPARE((move * scale).map(PointF2d(1, 1)), PointF2d(12, 0));
        const Matrix2d rot = Matrix2d::fromRotate(90.0);
        const PointF2d p = rot.map(PointF2d(1, 0));
        // A quarter turn in radians is not exact in a double, so the cosine is a tiny number and
        // not 0.
        QVERIFY(std::fabs(p.x()) < 1e-15);
        QCOMPARE(p.y(), 1.0);
    }

    void matrixInverse()
    {
        const Matrix2d m(1.5, 0.25, -0.75, 2.0, 10.0, -3.0);
        bool ok = false;
        const Matrix2d inv = m.inverted(&ok);
        QVERIFY(ok);
        const Matrix2d id = m * inv;
        const double expected[6] = {1, 0, 0, 1, 0, 0};
        for (int i = 0; i < 6; ++i)
            QVERIFY2(std::fabs(id[size_t(i)] - expected[i]) < 1e-12, qPrintable(QString::number(i)));
        const PointF2d p(3.25, -8.5);
        const PointF2d back = inv.map(m.map(p));
        QVERIFY(std::fabs(back.x() - p.x()) < 1e-12 && std::fabs(back.y() - p.y()) < 1e-12);

        // The determinant is 1 * 4 - 2 * 2 = 0. As ok is still true from the inverse above,
        // finding it false afterwards shows that inverted() writes it on failure too.
        const Matrix2d singular(1, 2, 2, 4, 5, 6);
        QVERIFY(!singular.isInvertible());
        QVERIFY(singular.inverted(&ok).isIdentity());
        QVERIFY(!ok);
        QVERIFY(Matrix2d().isIdentity());
        QVERIFY(!m.isIdentity());
    }

    void boundingRectWith_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("withPoints");
        QTest::addColumn<Rect2dConcept>("expected");
        const Rect2dConcept mapped(7.0, -2.0, 6.0, 8.0); // the points below through the matrix of the test
        QTest::newRow("line") << int(kPathLine) << true << mapped;
        QTest::newRow("dots") << int(kPathDots) << true << mapped;
        QTest::newRow("frame") << int(kPathFrame) << true << mapped;
        // A kind that takes no part in the bounds leaves the default, invalid rectangle even
        // though the path has points.
        QTest::newRow("move ignored") << int(kPathMove) << true << Rect2dConcept();
        QTest::newRow("construction ignored") << int(kPathConstruction) << true << Rect2dConcept();
        QTest::newRow("empty line") << int(kPathLine) << false << Rect2dConcept();
    }
    void boundingRectWith()
    {
        QFETCH(int, kind);
        QFETCH(bool, withPoints);
        QFETCH(Rect2dConcept, expected);
        PathF2d path;
        path.kind = uint8_t(kind);
        if (withPoints)
            path.points = {{0, 0}, {3, 1}, {-1, 4}};
        const Matrix2d m(1.5, 0, 0, 2, 8.5, -2); // x in [-1, 3] -> [7, 13]; y in [0, 4] -> [-2, 6]
        const Rect2dConcept r = path.boundingRectWith(m);
        QCOMPARE(r, expected);
        QCOMPARE(r.size, expected.size); // the default is exactly (0, 0, -1, -1)
    }

    void multiPathBoundsSkipHiddenKinds()
    {
        MultiPathsConcept mp;
        QVERIFY(!mp.bounds().isValid());
        PathsConcept g;
        PathF2d a;
        a.points = {{0, 0}, {2, 1}};
        PathF2d moveAway;
        moveAway.kind = kPathMove;
        // Were this move counted, the box would reach out to (100, 100) instead of ending at (2,
        // 1).
        moveAway.points = {{100, 100}};
        g.paths = {a, moveAway};
        mp.groups.push_back(g);
        QCOMPARE(mp.bounds(), Rect2dConcept(0, 0, 2, 1));
        mp.transform(Matrix2d::fromTranslate(1, 1));
        QCOMPARE(mp.bounds(), Rect2dConcept(1, 1, 2, 1));
    }

    void bezierFromLine()
    {
        // A line becomes a cubic with its controls at a third and two thirds of the way, here (1,
        // 2) and (2, 4).
        const BezierSegment s = BezierSegment::fromLine(PointF2d(0, 0), PointF2d(3, 6));
        QCOMPARE(s.degree, uint64_t(3));
        QCOMPARE(s[0], PointF2d(0, 0));
        QCOMPARE(s[1], PointF2d(1, 2));
        QCOMPARE(s[2], PointF2d(2, 4));
        QCOMPARE(s[3], PointF2d(3, 6));
        // A straight curve flattens to its two ends at any tolerance.
        std::vector<PointF2d> pts;
        s.flatten(1e-6, pts);
        QCOMPARE(pts.size(), size_t(2));
        QCOMPARE(polylineLength(pts), std::sqrt(45.0));
    }

    void bezierFlattenStaysWithinTolerance_data()
    {
        QTest::addColumn<double>("tolerance");
        QTest::newRow("0.1") << 0.1;
        QTest::newRow("0.02") << 0.02;
        QTest::newRow("0.001") << 0.001;
    }
    void bezierFlattenStaysWithinTolerance()
    {
        QFETCH(double, tolerance);
        // An S-curve 40 mm long.
        const BezierSegment s = cubic({0, 0}, {10, 30}, {30, -30}, {40, 0});
        std::vector<PointF2d> pts;
        s.flatten(tolerance, pts);
        QCOMPARE(pts.front(), s[0]);
        QCOMPARE(pts.back(), s[3]);
        for (int i = 0; i <= 2000; ++i) {
            const PointF2d p = s.pointAt(i / 2000.0);
            // The small factor leaves room for rounding in the measured distance. Samples of the
            // curve are measured against the polyline, as the points of the polyline lie on the
            // curve anyway.
            QVERIFY2(distanceToPolyline(p, pts) <= tolerance * 1.0001,
                     qPrintable(QStringLiteral("t=%1 off by %2").arg(i / 2000.0).arg(distanceToPolyline(p, pts))));
        }
        // Finer tolerances need more points, but not absurdly many.
        std::vector<PointF2d> coarse;
        s.flatten(tolerance * 10, coarse);
        QVERIFY(coarse.size() < pts.size());
        QVERIFY(pts.size() < 2000);
    }

    void bezierFlattenTakesThePlainTestsPoints_data()
    {
        QTest::addColumn<double>("scale"); // of the coordinates and the tolerance
        QTest::newRow("millimetres") << 1.0;
        QTest::newRow("a drawing at the import's bounds") << 1e9;
        QTest::newRow("micro") << 1e-9;
        // Products of two coordinates reach about 1e284 here and still fit a double, but their
        // squares overflow; at 1e-140 such squares shrink to 0. These two rows catch an error test
        // that avoids the root by squaring without minding the range.
        QTest::newRow("far beyond any drawing") << 1e140;
        QTest::newRow("far below any drawing") << 1e-140;
    }
    void bezierFlattenTakesThePlainTestsPoints()
    {
        // The flattening that every view and job uses gives the very points of the plain test,
        // ties on the tolerance, chords of no length and coordinates that are no number included:
        // what is marked and what is shown stay as they were.
        QFETCH(double, scale);
        // The fixed seed repeats the same cubics on every run with the same standard library.
        // Coordinates, kind and tolerance come from one stream, so an added or dropped draw
        // changes every case after it.
        std::mt19937_64 random(157);
        std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
        std::uniform_int_distribution<int> pick(0, 9);
        const auto check = [&](const PointF2d(&p)[4], double tol) {
            // plainFlatten adds end points alone, so the start goes in here; flatten() puts the
            // start into an empty list itself.
            std::vector<PointF2d> plain {p[0]};
            plainFlatten(p, tol, 0, plain);
            std::vector<PointF2d> pts;
            cubic(p[0], p[1], p[2], p[3]).flatten(tol, pts);
            return samePoints(pts, plain);
        };
        for (int i = 0; i < 3000; ++i) {
            PointF2d p[4];
            for (PointF2d& q : p)
                q = PointF2d(coordinate(random) * scale, coordinate(random) * scale);
            // Kinds 0 to 3 are bent into special cases below; 4 to 9 stay as drawn.
            const int kind = pick(random);
            if (kind == 0)
                p[3] = p[0]; // a loop: its chord has no length
            if (kind == 1)
                p[1] = PointF2d(p[0].x(), p[0].y()); // a control on an end
            // The minus binds before the division, and integer division cuts towards zero, so
            // draws 0 to 9 give exponents 0, 0, -1, -1 down to -4, -4: tolerances from 1 to 0.0625
            // times the scale.
            double tol = std::ldexp(1.0, -pick(random) / 2) * scale;
            if (kind == 2) {
                // Controls on the tolerance exactly: a chord along x of a length a power of two.
                p[0] = PointF2d(0, 0);
                p[3] = PointF2d(64 * scale, 0);
                // At scale 1 each control's distance is 0.5 * 64 / 64 = 0.5, exactly the
                // tolerance. The plain test accepts a tie and stops with the two ends, so a strict
                // comparison in flatten() would show up as extra points. The tolerance drawn above
                // is replaced, not skipped, which leaves the random stream unchanged.
                tol = 0.5 * scale;
                p[1] = PointF2d(16 * scale, tol);
                p[2] = PointF2d(48 * scale, -tol);
            }
            // Kept rare because it is costly: once a split spreads the NaN, no part passes the
            // test and the halving runs to full depth, 2^18 = 262144 points.
            if (kind == 3 && i % 100 == 3)
                p[2] = PointF2d(std::nan(""), 0);
            QVERIFY2(check(p, tol), qPrintable(QStringLiteral("cubic %1 (kind %2)").arg(i).arg(kind)));
        }
    }

    void bezierFlattenChainsSegments()
    {
        std::vector<PointF2d> pts;
        BezierSegment line;
        line.degree = 1;
        line.pts[0] = {0, 0};
        line.pts[1] = {1, 0};
        // A segment of degree 1 needs just its first two points. Its flattening leaves (0, 0) and
        // (1, 0) in the list that the next segment continues, and that one then adds (1, 1).
        line.flatten(0.01, pts);
        BezierSegment next = BezierSegment::fromLine({1, 0}, {1, 1});
        next.flatten(0.01, pts);
        // The shared node appears once.
        QCOMPARE(pts.size(), size_t(3));
        QCOMPARE(polylineLength(pts), 2.0);
    }

    void quadraticOfKnownLength()
    {
        // y = x^2 on [0, 1]: length (2 sqrt 5 + asinh 2) / 4.
        BezierSegment q;
        q.degree = 2;
        q.pts[0] = {0, 0};
        q.pts[1] = {0.5, 0};
        q.pts[2] = {1, 1};
        // These controls give x = t and y = t^2, so the middle is 0.5 * (0.5, 0) + 0.25 * (1, 1) =
        // (0.5, 0.25).
        QCOMPARE(q.pointAt(0.5), PointF2d(0.5, 0.25));
        std::vector<PointF2d> pts;
        q.flatten(1e-5, pts);
        const double expected = (2.0 * std::sqrt(5.0) + std::asinh(2.0)) / 4.0;
        QVERIFY2(std::fabs(polylineLength(pts) - expected) < 1e-4,
                 qPrintable(QString::number(polylineLength(pts), 'g', 12)));
        QVERIFY(polylineLength(pts) <= expected); // chords never exceed the arc
    }

    void lengthsAndAreas()
    {
        const std::vector<PointF2d> square {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
        QCOMPARE(polylineLength(square), 6.0);
        // The flag adds the side from the last point back to the first: three sides of 2 become
        // four.
        QCOMPARE(polylineLength(square, true), 8.0);
        // The area is positive for a counterclockwise ring and closes the ring by itself; the same
        // points reversed give -4.
        QCOMPARE(polygonSignedArea(square), 4.0);
        std::vector<PointF2d> cw(square.rbegin(), square.rend());
        QCOMPARE(polygonSignedArea(cw), -4.0);

        MultiPathsConcept mp;
        PathsConcept g;
        PathF2d line;
        line.points = square;
        PathF2d frame = line;
        frame.kind = kPathFrame;
        PathF2d construction = line;
        construction.kind = kPathConstruction;
        g.paths = {line, frame, construction};
        mp.groups.push_back(g);
        // Of three equal squares the frame and the construction path add nothing, and the line is
        // measured as an open path: 6, not 8 or 18.
        QCOMPARE(markedLength(mp), 6.0);
    }

    void bezierPathCopiesAllFields()
    {
        BezierPath p;
        p.segments.push_back(BezierSegment::fromLine({0, 0}, {1, 1}));
        p.currentIndex = 0;
        p.closed = true;
        const BezierPath copy = p;
        QCOMPARE(copy.currentIndex, 0);
        QVERIFY(copy.closed);
        QVERIFY(copy == p);
        BezierPath other = p;
        // The segments and the closed flag stay equal, so the current index by itself must make
        // two paths differ.
        other.currentIndex = -1;
        QVERIFY(other != p);
    }

    // Parts of random points (a few apart, many crowded, some alike) mapped by scales, mirrors,
    // turns and shears: every part holding an extreme of all the mapped points is a candidate,
    // and a grid of parts turned or scaled keeps few.
    void extremeCandidatesHoldEveryExtreme_data()
    {
        QTest::addColumn<Matrix2d>("map");
        QTest::newRow("identity") << Matrix2d();
        QTest::newRow("scale") << Matrix2d(1.01, 0, 0, 0.99, 0, 0);
        QTest::newRow("mirror") << Matrix2d(-2, 0, 0, 1, 0, 0);
        const double c = std::cos(0.3), s = std::sin(0.3);
        QTest::newRow("turn") << Matrix2d(c, s, -s, c, 0, 0);
        QTest::newRow("quarter turn") << Matrix2d(0, 1, -1, 0, 0, 0);
        QTest::newRow("shear and scale") << Matrix2d(1.5, 0.2, 0.7, -0.4, 0, 0);
    }
    void extremeCandidatesHoldEveryExtreme()
    {
        QFETCH(Matrix2d, map);
        std::mt19937 random(3);
        std::uniform_real_distribution<double> at(-100, 100), near(-1, 1);
        for (int round = 0; round < 20; ++round) {
            std::vector<std::vector<PointF2d>> parts(size_t(1 + random() % 300));
            for (auto& part : parts) {
                // Odd rounds spread the parts over the whole square; even rounds crowd them into a
                // narrow column, where many compete for the left and right extremes.
                const double cx = round % 2 ? at(random) : near(random), cy = at(random);
                part.resize(size_t(1 + random() % 5));
                for (PointF2d& p : part)
                    p = {cx + near(random), cy + near(random)};
            }
            std::vector<param::ExtentBox> boxes;
            for (const auto& part : parts) {
                // Starting from the first point is possible because each part has at least one.
                param::ExtentBox b {part[0].x(), part[0].y(), part[0].x(), part[0].y()};
                for (const PointF2d& p : part) {
                    b.minX = std::min(b.minX, p.x()), b.minY = std::min(b.minY, p.y());
                    b.maxX = std::max(b.maxX, p.x()), b.maxY = std::max(b.maxY, p.y());
                }
                boxes.push_back(b);
            }
            std::vector<uint32_t> candidates;
            // The callback fills in the box of part i and, through the comma, returns true to say
            // that the part has points.
            param::extremeCandidates(
                boxes.size(), [&](size_t i, param::ExtentBox& b) { return (b = boxes[i]), true; }, map, 1e-9,
                candidates);
            QVERIFY(std::is_sorted(candidates.begin(), candidates.end()));
            // The extremes of all parts' mapped points, and of the candidates' alone.
            const auto extremes = [&](const std::vector<uint32_t>* which) {
                std::vector<double> e {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
                for (size_t n = 0; n < (which ? which->size() : parts.size()); ++n)
                    for (const PointF2d& p : parts[which ? (*which)[n] : n]) {
                        const PointF2d q = map.map(p);
                        e = {std::min(e[0], q.x()), std::min(e[1], q.y()), std::max(e[2], q.x()),
                             std::max(e[3], q.y())};
                    }
                return e;
            };
            // The extremes must be exactly equal, not just close. Returning every part would pass
            // here too; the next test is what limits the number.
            QCOMPARE(extremes(&candidates), extremes(nullptr));
        }
    }

    void extremeCandidatesOfAGridAreFew()
    {
        // 100 x 100 unit squares: turned, the four corner squares' neighbourhoods alone.
        std::vector<param::ExtentBox> grid;
        // The squares are 0.8 wide on a pitch of 1, so none touch and the far edges lie at 99.8.
        for (int i = 0; i < 100; ++i)
            for (int j = 0; j < 100; ++j)
                grid.push_back({double(i), double(j), i + 0.8, j + 0.8});
        const auto count = [&](const Matrix2d& m) {
            std::vector<uint32_t> out;
            param::extremeCandidates(
                grid.size(), [&](size_t i, param::ExtentBox& b) { return (b = grid[i]), true; }, m, 1e-9, out);
            return out.size();
        };
        const double c = std::cos(0.2), s = std::sin(0.2);
        QVERIFY(count(Matrix2d(c, s, -s, c, 0, 0)) <= 16);
        // Scaled upright, the four sides' rows of squares.
        QCOMPARE(count(Matrix2d(1.5, 0, 0, 0.5, 0, 0)), size_t(4 * 99));
        // A part without points is never one.
        std::vector<uint32_t> out;
        param::extremeCandidates(
            size_t(3),
            [](size_t i, param::ExtentBox& b) {
                // The box is filled in for part 1 as well, so the returned false is what leaves it
                // out. Parts 0 and 2 have equal boxes, and both stay.
                return (b = {0, 0, 1, 1}), i != 1;
            },
            Matrix2d(), 0.0, out);
        QCOMPARE(out, (std::vector<uint32_t> {0, 2}));
    }
};

// The moc include below is needed because a class with Q_OBJECT is declared in this source file
// and not in a header.
QUORIX_TEST_GUILESS_MAIN(TestGeometry)
#include "tst_geometry.moc"
