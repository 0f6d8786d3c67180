// Hatch fills of shapes and the path geometry under them: line positions and counts against
// lengths and areas worked out by hand, holes left empty, awkward input, the cache, marking with
// each layer's pen; offsets, booleans, dashes, cuts at crossings and joined ends.

#include "Near.h"
#include "TestRun.h"
#include "mark/Job.h"
#include "shape/Canvas2d.h"
#include "shape/Entities.h"
#include "shape/Fonts.h"
#include "shape/GroupEntity.h"
#include "shape/PathOps.h"
#include "shape/ShapeList.h"
#include "shape/TextEntity.h"
#include "utils/Json.h"
#include "zurDI/ZurDoc.h"

#include <QTest>

#include <QPointF>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using quorix::test::near;

std::shared_ptr<RectangleEntity> square(double cx, double cy, double w = 10.0, double h = 10.0)
{
    auto r = std::make_shared<RectangleEntity>();
    r->changeWidth(w);
    r->changeHeight(h);
    r->translate(cx, cy);
    return r;
}

PathF2d path(std::vector<PointF2d> pts)
{
    PathF2d p;
    p.points = std::move(pts);
    return p;
}

std::vector<PointF2d> box(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

std::shared_ptr<PolylineEntity> closedPolyline(const std::vector<std::vector<PointF2d>>& rings)
{
    auto p = std::make_shared<PolylineEntity>();
    PathsConcept paths;
    for (const auto& r : rings)
        paths.paths.push_back(path(r));
    p->changePaths(paths);
    p->changeClosed(true);
    return p;
}

FillParam layerFill(int type, double space, double angle = 0.0)
{
    FillParam f;
    f.layers[0].enable = true;
    f.layers[0].type = uint8_t(type);
    f.layers[0].setSpace(space);
    f.layers[0].angle = angle;
    f.outlineEnable = true;
    return f;
}

// Where the outline goes, as rows "outlineFirst" and "outline".
void outlineRows()
{
    QTest::addColumn<bool>("outlineFirst");
    QTest::addColumn<bool>("outline");
    QTest::newRow("hatch first") << false << true;
    QTest::newRow("outline first") << true << true;
    QTest::newRow("outline as a frame") << false << false;
}

// Joined lines at 30 degrees and single lines at 120, 0.1 mm apart, with the outline as given.
FillParam twoLayers(bool outlineFirst, bool outline)
{
    FillParam fill = layerFill(1, 0.1, 30.0);
    fill.layers[1] = fill.layers[0];
    fill.layers[1].angle = 120.0;
    fill.layers[1].type = 2;
    fill.outlineFirst = outlineFirst;
    fill.outlineEnable = outline;
    return fill;
}

// The record with one field's value changed: a flag turned, a number grown.
utils::JsonObject withFieldChanged(const utils::JsonObject& record, const std::string& key,
                                   const utils::JsonValue& value)
{
    utils::JsonObject changed = record;
    if (value.type() == utils::JsonValue::Bool)
        changed.setValue(key.c_str(), utils::JsonValue(!value.toBool()));
    else if (value.type() == utils::JsonValue::Int)
        changed.setValue(key.c_str(), utils::JsonValue(value.toInt() + 1));
    else
        changed.setValue(key.c_str(), utils::JsonValue(value.toDouble() + 0.5));
    return changed;
}

// The paths of the fill groups of a shape's marking geometry.
std::vector<PathF2d> hatchOf(const ShapeEntity& s, int tag = kTagFill1)
{
    std::vector<PathF2d> out;
    for (const PathsConcept& g : s.getLogicPath().groups)
        if (g.tag == tag)
            out.insert(out.end(), g.paths.begin(), g.paths.end());
    return out;
}

double totalLength(const std::vector<PathF2d>& paths)
{
    double sum = 0.0;
    for (const PathF2d& p : paths)
        sum += polylineLength(p.points);
    return sum;
}

// Straight pieces of the paths (joins included).
size_t pieceCount(const std::vector<PathF2d>& paths)
{
    size_t n = 0;
    for (const PathF2d& p : paths)
        n += p.points.size() - 1;
    return n;
}

// The pieces of the paths that run along the x axis (the rows of a hatch at 0 degrees), in path
// order; the joins between them left out.
std::vector<std::vector<PointF2d>> rowsOf(const std::vector<PathF2d>& paths)
{
    std::vector<std::vector<PointF2d>> rows;
    for (const PathF2d& p : paths)
        for (size_t i = 0; i + 1 < p.points.size(); ++i)
            if (near(p.points[i].y(), p.points[i + 1].y(), 1e-9) && !near(p.points[i].x(), p.points[i + 1].x(), 1e-9))
                rows.push_back({p.points[i], p.points[i + 1]});
    return rows;
}

// Length of the pieces of the paths that run at `degrees` (either way): the hatch lines without
// their joins.
double lengthAlong(const std::vector<PathF2d>& paths, double degrees)
{
    const double a = degrees * kGeomPi / 180.0;
    const PointF2d dir(std::cos(a), std::sin(a));
    double sum = 0.0;
    for (const PathF2d& p : paths)
        for (size_t i = 0; i + 1 < p.points.size(); ++i) {
            const PointF2d d = p.points[i + 1] - p.points[i];
            const double len = std::hypot(d.x(), d.y());
            if (len > 0.0 && std::fabs(d.x() * dir.y() - d.y() * dir.x()) <= 1e-9 * len)
                sum += len;
        }
    return sum;
}

// Distance from p to the nearest side of a ring.
double distanceToRing(const std::vector<PointF2d>& ring, const PointF2d& p)
{
    double best = std::numeric_limits<double>::max();
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
        const PointF2d a = ring[i], d = ring[i + 1] - ring[i];
        const double len2 = d.x() * d.x() + d.y() * d.y();
        double t = len2 > 0.0 ? ((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / len2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, pointDistance2d(p, a + d * t));
    }
    return best;
}

// Even-odd point in polygon.
bool insideRing(const std::vector<PointF2d>& ring, const PointF2d& p)
{
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const PointF2d& a = ring[i];
        const PointF2d& b = ring[j];
        if ((a.y() > p.y()) != (b.y() > p.y()) && p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
            in = !in;
    }
    return in;
}

ZurPenArray enabledPens();

// What is done to a hatched shape before its geometry is read.
enum Steps {
    kLoadShared,
    kMove,
    kTwoMoves,
    kBackToOrigin,
    kBackAndAway,
    kTurn,
    kResize,
    kFillOffOn,
    kArray,
    kGroupMember,
    kFilledGroup,
    kNegativeZero,
};

// The first place where two paths differ, bit for bit (a signed zero too); empty when equal.
QString firstDifference(const MultiPathsConcept& got, const MultiPathsConcept& want)
{
    const auto bits = [](double v) {
        uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    if (got.groups.size() != want.groups.size())
        return QString("groups %1, want %2").arg(got.groups.size()).arg(want.groups.size());
    for (size_t g = 0; g < got.groups.size(); ++g) {
        const PathsConcept& a = got.groups[g];
        const PathsConcept& b = want.groups[g];
        if (a.tag != b.tag || a.paths.size() != b.paths.size())
            return QString("group %1: tag or path count").arg(g);
        for (size_t i = 0; i < a.paths.size(); ++i) {
            if (a.paths[i].kind != b.paths[i].kind || a.paths[i].points.size() != b.paths[i].points.size())
                return QString("group %1 path %2: kind or point count").arg(g).arg(i);
            for (size_t k = 0; k < a.paths[i].points.size(); ++k) {
                const PointF2d p = a.paths[i].points[k], q = b.paths[i].points[k];
                if (bits(p.x()) != bits(q.x()) || bits(p.y()) != bits(q.y()))
                    return QString("group %1 path %2 point %3: (%4, %5), want (%6, %7)")
                        .arg(g)
                        .arg(i)
                        .arg(k)
                        .arg(p.x(), 0, 'g', 17)
                        .arg(p.y(), 0, 'g', 17)
                        .arg(q.x(), 0, 'g', 17)
                        .arg(q.y(), 0, 'g', 17);
            }
        }
    }
    return QString();
}

// The logic path read group by group through the shape's view, its points placed as read.
MultiPathsConcept readThrough(const ShapeEntity::LogicView& view)
{
    MultiPathsConcept out;
    for (size_t g = 0; g < view.size(); ++g) {
        PathsConcept group = view.group(g);
        for (PathF2d& p : group.paths)
            for (PointF2d& q : p.points)
                q = view.point(g, q);
        out.groups.push_back(std::move(group));
    }
    return out;
}

size_t pointCount(const MultiPathsConcept& logic, bool hatchOnly)
{
    size_t n = 0;
    for (const PathsConcept& g : logic.groups)
        if (!hatchOnly || (g.tag >= kTagFill1 && g.tag <= kTagFill3))
            for (const PathF2d& p : g.paths)
                n += p.points.size();
    return n;
}

// A shape's marked vectors, every number as its bits.
std::vector<std::vector<uint32_t>> jobBits(const ShapePtr& shape)
{
    ZurPenArray pens = enabledPens();
    MarkJob job;
    JobBuilder::build(ShapeList {shape}, pens, JobContext(), job);
    const auto bits = [](float v) {
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    std::vector<std::vector<uint32_t>> steps;
    for (const JobVector& v : job.vectors)
        steps.push_back({uint32_t(v.kind), bits(v.x0), bits(v.y0), bits(v.x1), bits(v.y1), uint32_t(v.durUs),
                         uint32_t(v.flags), uint32_t(v.pen)});
    return steps;
}

ZurPenArray enabledPens()
{
    ZurPenArray pens;
    for (ZurPenParam& p : pens) {
        p.runSpeed = 1000.0f;
        p.markCount = 1;
    }
    return pens;
}

} // namespace

Q_DECLARE_METATYPE(FillParam)

class TestHatch : public QObject {
    Q_OBJECT

private slots:
    // ---- line positions

    void squareAtOneMillimetre_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("cx");
        QTest::addColumn<double>("cy");
        QTest::newRow("dual-line at the origin") << 1 << 0.0 << 0.0;
        QTest::newRow("single-line at the origin") << 2 << 0.0 << 0.0;
        QTest::newRow("dual-line moved") << 1 << 23.25 << -7.5;
        QTest::newRow("single-line moved") << 2 << -3.0 << 41.0;
    }
    void squareAtOneMillimetre()
    {
        QFETCH(int, type);
        QFETCH(double, cx);
        QFETCH(double, cy);
        auto s = square(cx, cy);
        s->changeFillParam(layerFill(type, 1.0));
        const std::vector<PathF2d> paths = hatchOf(*s);
        // Single-line gives every row on its own; dual-line joins the rows along the border into
        // one zig-zag.
        QCOMPARE(paths.size(), type == 2 ? size_t(10) : size_t(1));
        const std::vector<std::vector<PointF2d>> lines = rowsOf(paths);
        QCOMPARE(lines.size(), size_t(10));
        for (size_t k = 0; k < lines.size(); ++k) {
            const std::vector<PointF2d>& p = lines[k];
            QVERIFY(near(polylineLength(p), 10.0, 1e-6));
            // Half-spacing rows from the lower edge, bottom to top.
            QVERIFY2(near(p[0].y() - (cy - 5.0), 0.5 + double(k), 1e-6) && near(p[1].y(), p[0].y(), 1e-6),
                     qPrintable(QString("line %1 at y %2").arg(k).arg(p[0].y())));
            // Single-line runs left to right; dual-line alternates, starting left to right.
            const bool rightwards = type == 2 || k % 2 == 0;
            QCOMPARE(p[1].x() > p[0].x(), rightwards);
            QVERIFY(near(std::min(p[0].x(), p[1].x()), cx - 5.0, 1e-6)
                    && near(std::max(p[0].x(), p[1].x()), cx + 5.0, 1e-6));
        }
    }

    // Line counts and total lengths; a hatch's length is close to area / spacing.
    void countsAndLengths_data()
    {
        QTest::addColumn<ShapePtr>("shape");
        QTest::addColumn<FillParam>("fill");
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("length");
        QTest::addColumn<double>("tolerance");

        QTest::newRow("angle 90") << ShapePtr(square(0, 0)) << layerFill(2, 1.0, 90.0) << 10 << 100.0 << 1e-6;
        QTest::newRow("angle 45") << ShapePtr(square(0, 0)) << layerFill(2, 1.0, 45.0) << 14 << 100.0 << 1.0;
        FillParam cross45 = layerFill(2, 1.0, 45.0);
        cross45.layers[0].crossFill = true;
        QTest::newRow("angle 45 cross") << ShapePtr(square(0, 0)) << cross45 << 28 << 200.0 << 2.0;
        FillParam cross0 = layerFill(2, 1.0);
        cross0.layers[0].crossFill = true;
        QTest::newRow("angle 0 cross") << ShapePtr(square(0, 0)) << cross0 << 20 << 200.0 << 1e-6;
        FillParam offsets = layerFill(2, 1.0);
        offsets.layers[0].startOffset = 1.0;
        offsets.layers[0].endOffset = 2.0;
        QTest::newRow("start and end offsets") << ShapePtr(square(0, 0)) << offsets << 10 << 70.0 << 1e-6;
        FillParam tooShort = offsets;
        tooShort.layers[0].endOffset = 9.5;
        QTest::newRow("offsets longer than the lines") << ShapePtr(square(0, 0)) << tooShort << 0 << 0.0 << 1e-9;
        FillParam margin = layerFill(2, 1.0);
        margin.layers[0].margin = 1.0;
        QTest::newRow("margin") << ShapePtr(square(0, 0)) << margin << 8 << 64.0 << 1e-6;
        FillParam average = layerFill(2, 1.0);
        average.layers[0].average = true;
        average.layers[0].startOffset = 3.0; // ignored when averaging
        QTest::newRow("average") << ShapePtr(square(0, 0, 10.4, 10.4)) << average << 10 << 104.0 << 1e-6;
        auto circle = std::make_shared<EllipseEntity>();
        circle->changeWidth(5.0);
        circle->changeHeight(5.0);
        QTest::newRow("circle") << ShapePtr(circle) << layerFill(2, 0.5) << 20 << 25.0 * kGeomPi / 0.5 << 1.0;
        FillParam sets = layerFill(2, 1.0);
        sets.layers[0].count = 3;
        sets.layers[0].autoRotate = true;
        sets.layers[0].rotateAngle = 90.0;
        QTest::newRow("three sets turning by 90") << ShapePtr(square(0, 0)) << sets << 30 << 300.0 << 1e-6;
        FillParam layers = layerFill(2, 1.0);
        layers.layers[1] = layers.layers[0];
        layers.layers[1].setSpace(2.0);
        QTest::newRow("two layers") << ShapePtr(square(0, 0)) << layers << 15 << 150.0 << 1e-6;
        FillParam off = layerFill(2, 1.0);
        off.layers[0].enable = false;
        QTest::newRow("no layer enabled") << ShapePtr(square(0, 0)) << off << 0 << 0.0 << 1e-9;
        QTest::newRow("flat ring") << ShapePtr(closedPolyline({{{0, 0}, {5, 0}, {10, 0}, {0, 0}}})) << layerFill(1, 0.1)
                                   << 0 << 0.0 << 1e-9;
    }
    void countsAndLengths()
    {
        QFETCH(ShapePtr, shape);
        QFETCH(FillParam, fill);
        QFETCH(int, lines);
        QFETCH(double, length);
        QFETCH(double, tolerance);
        shape->changeFillParam(fill);
        std::vector<PathF2d> all = hatchOf(*shape, kTagFill1);
        const std::vector<PathF2d> second = hatchOf(*shape, kTagFill2);
        all.insert(all.end(), second.begin(), second.end());
        QCOMPARE(int(pieceCount(all)), lines);
        QVERIFY2(near(totalLength(all), length, tolerance), qPrintable(QString::number(totalLength(all))));
        QCOMPARE(shape->logicPathError(), kErrSuccess);
    }

    // calculate: one set of rows for the whole object, or every part with its own.
    void wholeObjectOrParts()
    {
        auto parts = closedPolyline({box(0, 0, 10, 10), box(20, 0.3, 30, 10.3)});
        for (bool whole : {true, false}) {
            FillParam f = layerFill(2, 1.0);
            f.layers[0].calculate = whole;
            parts->changeFillParam(f);
            std::set<long> rows;
            for (const PathF2d& p : hatchOf(*parts))
                rows.insert(std::lround(p.points[0].y() * 1000));
            QCOMPARE(rows.size(), whole ? size_t(10) : size_t(20));
            QCOMPARE(hatchOf(*parts).size(), size_t(20));
        }
    }

    // ---- holes, joins, rings

    void holeStaysEmpty_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("angle");
        for (int type : {1, 2, 4, 5})
            for (double angle : {0.0, 30.0, 90.0})
                QTest::newRow(qPrintable(QString("type %1 at %2").arg(type).arg(angle))) << type << angle;
    }
    void holeStaysEmpty()
    {
        QFETCH(int, type);
        QFETCH(double, angle);
        const std::vector<PointF2d> hole = box(3, 3, 7, 7);
        auto s = closedPolyline({box(0, 0, 10, 10), hole});
        s->changeFillParam(layerFill(type, 0.25, angle));
        const std::vector<PathF2d> lines = hatchOf(*s);
        QVERIFY(!lines.empty());
        for (const PathF2d& p : lines)
            for (size_t i = 0; i + 1 < p.points.size(); ++i) {
                for (double t : {0.25, 0.5, 0.75}) {
                    const PointF2d m = p.points[i] + (p.points[i + 1] - p.points[i]) * t;
                    // On the hole's border is allowed: dual-line joins run along it.
                    QVERIFY2(!insideRing(hole, m) || distanceToRing(hole, m) <= 1e-9,
                             qPrintable(QString("(%1, %2) in the hole").arg(m.x()).arg(m.y())));
                    QVERIFY(m.x() > -1e-6 && m.x() < 10 + 1e-6 && m.y() > -1e-6 && m.y() < 10 + 1e-6);
                }
            }
        if (type == 2)
            QVERIFY(near(totalLength(lines), 84.0 / 0.25, 0.5));
    }

    void joinedPatterns_data()
    {
        QTest::addColumn<ShapePtr>("shape");
        QTest::addColumn<FillParam>("fill");
        QTest::addColumn<int>("paths");
        QTest::addColumn<double>("reach"); // how far the hatch may reach beyond the shape's box

        auto circle = std::make_shared<EllipseEntity>();
        circle->changeWidth(5.0);
        circle->changeHeight(5.0);
        // Chords between the ends of neighbouring rows lie inside a circle: one zig-zag.
        QTest::newRow("dual-line circle") << ShapePtr(circle) << layerFill(1, 1.0) << 1 << 1e-6;
        // Along a straight border the joins run on the border itself.
        QTest::newRow("dual-line square") << ShapePtr(square(0, 0)) << layerFill(1, 1.0) << 1 << 1e-6;
        FillParam inset = layerFill(1, 1.0);
        inset.layers[0].startOffset = inset.layers[0].endOffset = 0.5;
        QTest::newRow("dual-line square, ends inside") << ShapePtr(square(0, 0)) << inset << 1 << 1e-6;
        // Round joins always join; their turns reach half a spacing beyond the border.
        QTest::newRow("round-line square") << ShapePtr(square(0, 0)) << layerFill(3, 1.0) << 1 << 0.5 + 1e-6;
        // Round-break leaves out joins that would leave the region...
        QTest::newRow("round-break square") << ShapePtr(square(0, 0)) << layerFill(4, 1.0) << 10 << 1e-6;
        // ... and keeps those that stay inside.
        FillParam inset4 = layerFill(4, 1.0);
        inset4.layers[0].startOffset = inset4.layers[0].endOffset = 1.0;
        QTest::newRow("round-break square, ends inside") << ShapePtr(square(0, 0)) << inset4 << 1 << 1e-6;
        // A U: the rows of the two arms are not joined across the gap.
        auto u = closedPolyline({{{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}, {0, 0}}});
        QTest::newRow("dual-line U, ends inside") << ShapePtr(u) << inset << 2 << 1e-6;
    }
    void joinedPatterns()
    {
        QFETCH(ShapePtr, shape);
        QFETCH(FillParam, fill);
        QFETCH(int, paths);
        QFETCH(double, reach);
        shape->changeFillParam(fill);
        const std::vector<PathF2d> lines = hatchOf(*shape);
        QCOMPARE(int(lines.size()), paths);
        Rect2dConcept outline;
        for (const PathF2d& p : shape->getOutlinePaths())
            outline = outline.united(p.boundingRectWith(Matrix2d()));
        for (const PathF2d& p : lines)
            for (const PointF2d& pt : p.points)
                QVERIFY(pt.x() >= outline.left() - reach && pt.x() <= outline.right() + reach
                        && pt.y() >= outline.bottom() - reach && pt.y() <= outline.top() + reach);
    }

    // Dual-line joins may run along the border: a filled rectangle, turned or not, becomes one
    // zig-zag, so does a disc; with a hole or a notch most rows still join. No join leaves the
    // region: every piece lies inside it or on its border.
    void borderJoinsStayInside_data()
    {
        QTest::addColumn<ShapePtr>("shape");
        QTest::addColumn<double>("angle");
        QTest::addColumn<int>("paths"); // -1: not fixed, fewer than the rows

        QTest::newRow("rectangle") << ShapePtr(square(2.0, -1.0, 40.0, 30.0)) << 0.0 << 1;
        auto turned = square(0.0, 0.0, 40.0, 30.0);
        turned->rotate(30.0, PointF2d(3.0, 1.0));
        QTest::newRow("rectangle turned by 30") << ShapePtr(turned) << 0.0 << 1;
        QTest::newRow("rectangle, lines at 45") << ShapePtr(square(0.0, 0.0, 40.0, 30.0)) << 45.0 << 1;
        auto disc = std::make_shared<EllipseEntity>();
        disc->changeWidth(5.0);
        disc->changeHeight(5.0);
        QTest::newRow("disc") << ShapePtr(disc) << 0.0 << 1;
        QTest::newRow("disc, lines at 70") << ShapePtr(disc->clone(false)) << 70.0 << 1;
        QTest::newRow("frame with a hole")
            << ShapePtr(closedPolyline({box(0, 0, 10, 10), box(3, 3, 7, 7)})) << 0.0 << -1;
        QTest::newRow("notched") << ShapePtr(
            closedPolyline({{{0, 0}, {10, 0}, {10, 10}, {6, 10}, {5, 4}, {4, 10}, {0, 10}, {0, 0}}}))
                                 << 0.0 << -1;
    }
    void borderJoinsStayInside()
    {
        QFETCH(ShapePtr, shape);
        QFETCH(double, angle);
        QFETCH(int, paths);
        const double space = 0.05;
        shape->changeFillParam(layerFill(1, space, angle));
        const std::vector<PathF2d> lines = hatchOf(*shape);
        const std::vector<std::vector<PointF2d>> region = shape->getFillRegion();
        size_t rows = 0;
        for (const PathF2d& p : lines)
            rows += (p.points.size() + 1) / 2;
        QVERIFY(rows > 100);
        if (paths >= 0)
            QCOMPARE(int(lines.size()), paths);
        else
            QVERIFY2(lines.size() * 4 < rows, qPrintable(QString("%1 paths for %2 rows").arg(lines.size()).arg(rows)));
        size_t pieces = 0;
        for (const PathF2d& p : lines)
            for (size_t i = 0; i + 1 < p.points.size(); ++i, ++pieces)
                for (double t : {0.1, 0.5, 0.9}) {
                    const PointF2d m = p.points[i] + (p.points[i + 1] - p.points[i]) * t;
                    bool inside = false;
                    double border = std::numeric_limits<double>::max();
                    for (const std::vector<PointF2d>& ring : region) {
                        inside ^= insideRing(ring, m);
                        border = std::min(border, distanceToRing(ring, m));
                    }
                    // Within the grid the region is cleaned on (0.1 um): row ends lie on the cleaned
                    // border, and so do joins along it.
                    QVERIFY2(inside || border <= 1e-4,
                             qPrintable(QString("piece %1 leaves the region at (%2, %3) by %4")
                                            .arg(pieces)
                                            .arg(m.x())
                                            .arg(m.y())
                                            .arg(border)));
                }
    }

    void concentricRings()
    {
        auto s = square(0, 0);
        s->changeFillParam(layerFill(5, 1.0, 33.0)); // the angle does not apply
        const std::vector<PathF2d> rings = hatchOf(*s);
        QCOMPARE(rings.size(), size_t(5));
        const double perimeters[] = {36, 28, 20, 12, 4};
        for (size_t i = 0; i < rings.size(); ++i) {
            QVERIFY(PathOps::isClosed(rings[i].points));
            QVERIFY2(near(polylineLength(rings[i].points), perimeters[i], 1e-3), qPrintable(QString::number(i)));
        }
    }

    void edgePassFirst()
    {
        auto s = square(0, 0);
        FillParam f = layerFill(2, 1.0);
        f.layers[0].edge = true;
        f.layers[0].margin = 1.0;
        s->changeFillParam(f);
        const std::vector<PathF2d> lines = hatchOf(*s);
        QCOMPARE(lines.size(), size_t(9));
        QVERIFY(PathOps::isClosed(lines[0].points));
        QVERIFY(near(polylineLength(lines[0].points), 32.0, 1e-6)); // round the inset border
    }

    // Self-intersecting, repeated and needle-thin rings give a hatch inside the drawn region.
    void awkwardOutlines_data()
    {
        QTest::addColumn<ShapePtr>("shape");
        QTest::addColumn<double>("area");
        QTest::newRow("bow tie") << ShapePtr(closedPolyline({{{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}}})) << 50.0;
        QTest::newRow("ring drawn twice") << ShapePtr(closedPolyline({box(0, 0, 10, 10), box(0, 0, 10, 10)})) << 0.0;
        QTest::newRow("star") << ShapePtr(closedPolyline({{{0, 0}, {6, 10}, {12, 0}, {-2, 7}, {14, 7}, {0, 0}}}))
                              << -1.0;
        QTest::newRow("repeated points") << ShapePtr(
            closedPolyline({{{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}}))
                                         << 100.0;
        QTest::newRow("needle") << ShapePtr(closedPolyline({{{0, 0}, {10, 1e-7}, {0, 2e-7}, {0, 0}}})) << 0.0;
    }
    void awkwardOutlines()
    {
        QFETCH(ShapePtr, shape);
        QFETCH(double, area);
        for (int type = 1; type <= 5; ++type) {
            FillParam f = layerFill(type, 0.2, 17.0);
            f.layers[0].crossFill = true;
            shape->changeFillParam(f);
            const std::vector<PathF2d> lines = hatchOf(*shape);
            QCOMPARE(shape->logicPathError(), kErrSuccess);
            if (type == 2 && area >= 0.0)
                QVERIFY2(near(totalLength(lines), 2.0 * area / 0.2, std::max(1.0, 0.02 * 2.0 * area / 0.2)),
                         qPrintable(QString::number(totalLength(lines))));
        }
    }

    void groupHatchesTheUnion()
    {
        // Two overlapping squares: the group fills their union, the overlap included.
        auto g = std::make_shared<GroupEntity>();
        g->changeSubShapeList({square(0, 0), square(5, 0)});
        g->changeFillParam(layerFill(2, 1.0));
        QVERIFY(near(totalLength(hatchOf(*g)), 150.0, 1e-6));
        // A member with a hole keeps it.
        auto framed = closedPolyline({box(20, -5, 30, 5), box(23, -2, 27, 2)});
        g->changeSubShapeList({square(0, 0), framed});
        QVERIFY(near(totalLength(hatchOf(*g)), 100.0 + 84.0, 1e-6));
    }

    // A letter's counter stays empty; the hatch covers the ink and nothing else.
    void textCounterStaysEmpty()
    {
        const FontPtr font = FontMgr::instance()->findFont("DejaVu Sans[Book]", kFontTrueType);
        QVERIFY2(font, "DejaVu Sans is installed by the package list");
        TextEntity t("t", L"O");
        TextParam p = t.getTextParam();
        p.changeFont(font);
        p.changeFontSize(10.0f);
        t.changeTextParam(p);
        QVERIFY(t.supportFill());
        t.changeFillParam(layerFill(2, 0.1, 20.0));

        std::vector<PathF2d> outline = t.getOutlinePaths();
        QCOMPARE(outline.size(), size_t(2));
        std::sort(outline.begin(), outline.end(), [](const PathF2d& a, const PathF2d& b) {
            return std::fabs(polygonSignedArea(a.points)) < std::fabs(polygonSignedArea(b.points));
        });
        const std::vector<PointF2d>& counter = outline[0].points;
        const std::vector<PathF2d> lines = hatchOf(t);
        QVERIFY(lines.size() > 50);
        for (const PathF2d& l : lines) {
            const PointF2d m = (l.points.front() + l.points.back()) * 0.5;
            QVERIFY(!insideRing(counter, m));
            QVERIFY(insideRing(outline[1].points, m));
        }
        const double ink = PathOps::area(t.getFillRegion());
        QVERIFY(near(totalLength(lines), ink / 0.1, 0.02 * ink / 0.1));
    }

    // ---- the marking geometry around the hatch

    void outlineKeptOrFramed()
    {
        auto s = square(0, 0);
        const Rect2dConcept range = s->getRange();
        FillParam f = layerFill(2, 1.0);
        f.outlineEnable = false;
        s->changeFillParam(f);
        const MultiPathsConcept& off = s->getLogicPath();
        QCOMPARE(off.groups.front().tag, uint8_t(kTagFill1)); // hatch first
        QCOMPARE(off.groups.back().tag, uint8_t(kTagOutline));
        QCOMPARE(off.groups.back().paths.front().kind, uint8_t(kPathFrame));
        QCOMPARE(s->getRange(), range);

        f.outlineEnable = true;
        f.outlineFirst = true;
        s->changeFillParam(f);
        const MultiPathsConcept& first = s->getLogicPath();
        QCOMPARE(first.groups.front().tag, uint8_t(kTagOutline));
        QCOMPARE(first.groups.front().paths.front().kind, uint8_t(kPathLine));
        QCOMPARE(first.groups.back().tag, uint8_t(kTagFill1));

        // An open shape has no fill whatever its record says.
        auto open = std::make_shared<PolylineEntity>();
        PathsConcept paths;
        paths.paths.push_back(path(box(0, 0, 10, 10)));
        open->changePaths(paths);
        open->changeFillParam(f);
        QCOMPARE(open->getLogicPath().groups.size(), size_t(1));
    }

    void hatchFollowsChanges()
    {
        auto s = square(0, 0);
        s->changeFillParam(layerFill(1, 1.0, 30.0));
        const std::vector<PathF2d> before = hatchOf(*s);

        // A move moves the hatch as it is.
        s->translate(3.5, -4.25);
        const std::vector<PathF2d> moved = hatchOf(*s);
        QCOMPARE(moved.size(), before.size());
        for (size_t i = 0; i < moved.size(); ++i)
            for (size_t k = 0; k < moved[i].points.size(); ++k)
                QVERIFY(near(moved[i].points[k].x(), before[i].points[k].x() + 3.5, 1e-6)
                        && near(moved[i].points[k].y(), before[i].points[k].y() - 4.25, 1e-6));

        // Rotating, resizing and a new spacing make a new hatch; the lines keep the fill's angle.
        s->rotate(60.0, PointF2d(0, 0));
        for (const PathF2d& p : hatchOf(*s)) {
            const PointF2d d = p.points[1] - p.points[0];
            QVERIFY(near(std::fabs(std::atan2(d.y(), d.x()) * 180.0 / kGeomPi), 30.0, 1e-6)
                    || near(std::fabs(std::atan2(d.y(), d.x()) * 180.0 / kGeomPi), 150.0, 1e-6));
        }
        // Each change gives the hatch of a shape made that way from the start.
        auto madeSo = [&](double width, double space) {
            auto t = square(0, 0, width);
            t->translate(3.5, -4.25);
            t->rotate(60.0, PointF2d(0, 0));
            FillParam tf = layerFill(1, space, 30.0);
            t->changeFillParam(tf);
            return hatchOf(*t);
        };
        auto same = [](const std::vector<PathF2d>& a, const std::vector<PathF2d>& b) {
            if (a.size() != b.size())
                return false;
            for (size_t i = 0; i < a.size(); ++i)
                for (size_t k = 0; k < a[i].points.size(); ++k)
                    if (a[i].points.size() != b[i].points.size()
                        || pointDistance2d(a[i].points[k], b[i].points[k]) > 1e-9)
                        return false;
            return true;
        };
        QVERIFY(same(hatchOf(*s), madeSo(10.0, 1.0)));
        s->changeWidth(20.0);
        QVERIFY(same(hatchOf(*s), madeSo(20.0, 1.0)));
        QVERIFY(near(lengthAlong(hatchOf(*s), 30.0), 200.0, 2.0));
        FillParam f = s->getFillParam();
        f.layers[0].setSpace(2.0);
        s->changeFillParam(f);
        const std::vector<PathF2d> wide = madeSo(20.0, 2.0);
        QVERIFY(same(hatchOf(*s), wide));

        // A copy shares the hatch and keeps it when the original changes.
        const ShapePtr copy = s->clone(false);
        s->changeHeight(2.0);
        QVERIFY(same(hatchOf(*copy), wide));
        QVERIFY(!same(hatchOf(*s), wide));
        s->setFillPathDirty(true);
        QVERIFY(s->isLogicPathDirty());
    }

    // A move keeps the hatch: the geometry is moved, not made again, and equals the hatch of a
    // shape made at the new place. A shape nobody shares moves its geometry in place. A copy that
    // shares the geometry keeps its own. A rotation makes the hatch again (its lines keep their
    // angle on the page).
    void moveKeepsTheHatch_data() { outlineRows(); }
    void moveKeepsTheHatch()
    {
        QFETCH(bool, outlineFirst);
        QFETCH(bool, outline);
        const FillParam fill = twoLayers(outlineFirst, outline);
        // A shape given the same placements from the start (the same moves in the same order).
        const auto madeAt = [&](std::vector<PointF2d> moves, double turn) {
            auto t = square(0.25, -0.5, 12.0, 7.0);
            t->rotate(15.0, PointF2d(1.0, 2.0));
            for (const PointF2d& m : moves)
                t->translate(m.x(), m.y());
            if (turn != 0.0)
                t->rotate(turn, PointF2d(0.0, 0.0));
            t->changeFillParam(fill);
            return t->getLogicPath();
        };
        auto s = square(0.25, -0.5, 12.0, 7.0);
        s->rotate(15.0, PointF2d(1.0, 2.0));
        s->changeFillParam(fill);
        QCOMPARE(s->getLogicPath(), madeAt({}, 0.0));
        const PathF2d* storage = &s->logicView().group(0).paths.front();

        const size_t hatches = PathOps::hatchCount();
        s->translate(3.5, -4.25);
        QCOMPARE(s->getLogicPath(), madeAt({{3.5, -4.25}}, 0.0));
        QCOMPARE(PathOps::hatchCount(), hatches + 1); // the one made for the comparison only
        QCOMPARE(&s->logicView().group(0).paths.front(), storage);
        QCOMPARE(s->getRange(), s->getLogicPath().bounds());

        // A copy shares the geometry; moving either leaves the other's as it was.
        const ShapePtr copy = s->clone(false);
        s->translate(-10.0, 1.0);
        QCOMPARE(s->getLogicPath(), madeAt({{3.5, -4.25}, {-10.0, 1.0}}, 0.0));
        QCOMPARE(copy->getLogicPath(), madeAt({{3.5, -4.25}}, 0.0));
        QCOMPARE(PathOps::hatchCount(), hatches + 3);

        // In a document: a move, its undo and redo make no hatch.
        auto doc = std::make_shared<ZurDoc>();
        doc->addShape({s});
        const size_t beforeMove = PathOps::hatchCount();
        QCOMPARE(doc->translate({s}, 1.0, 2.0), kErrSuccess);
        s->getLogicPath();
        QCOMPARE(doc->undo(), kErrSuccess);
        s->getLogicPath();
        QCOMPARE(doc->redo(), kErrSuccess);
        QCOMPARE(s->getLogicPath(), madeAt({{3.5, -4.25}, {-10.0, 1.0}, {1.0, 2.0}}, 0.0));
        QCOMPARE(PathOps::hatchCount(), beforeMove + 1);

        // A rotation makes it again, as a shape made so from the start has it.
        const size_t beforeTurn = PathOps::hatchCount();
        s->rotate(40.0, PointF2d(0.0, 0.0));
        const MultiPathsConcept turned = s->getLogicPath();
        QCOMPARE(PathOps::hatchCount(), beforeTurn + 1);
        QCOMPARE(turned, madeAt({{3.5, -4.25}, {-10.0, 1.0}, {1.0, 2.0}}, 40.0));
    }

    // A shape without translation keeps its hatch in its marking geometry alone; leaving the
    // origin, coming back, a copy moved away and an array all keep the hatch (none made again)
    // and give the geometry, and the marked vectors, of a shape made so from the start.
    void hatchAtTheOriginMovesLikeAnyOther_data() { outlineRows(); }
    void hatchAtTheOriginMovesLikeAnyOther()
    {
        QFETCH(bool, outlineFirst);
        QFETCH(bool, outline);
        const FillParam fill = twoLayers(outlineFirst, outline);
        const auto turned = [] {
            auto t = std::make_shared<RectangleEntity>();
            t->changeWidth(12.0);
            t->changeHeight(7.0);
            t->rotate(15.0, PointF2d(0.0, 0.0)); // about the origin: no translation
            return t;
        };
        const auto threeCopies = [] {
            ArrayParam a;
            a.enable = 1;
            a.horCount = 3;
            a.horSpace = 2.0;
            return a;
        };
        const auto madeAt = [&](std::vector<PointF2d> moves, bool arrayed) {
            auto t = turned();
            for (const PointF2d& m : moves)
                t->translate(m.x(), m.y());
            if (arrayed) {
                t->changeArrayParam(threeCopies());
            }
            t->changeFillParam(fill);
            return t;
        };
        const auto jobOf = [](const ShapePtr& shape) {
            ZurPenArray pens;
            MarkJob job;
            JobBuilder::build(ShapeList {shape}, pens, JobContext(), job);
            std::vector<std::vector<float>> steps;
            for (const JobVector& v : job.vectors)
                steps.push_back({float(v.kind), v.x0, v.y0, v.x1, v.y1, float(v.durUs)});
            return steps;
        };

        auto s = turned();
        s->changeFillParam(fill);
        QCOMPARE(s->getLogicPath(), madeAt({}, false)->getLogicPath());
        const ShapePtr stay = s->clone(false);

        const size_t hatches = PathOps::hatchCount();
        s->translate(3.5, -4.25);
        QCOMPARE(s->getLogicPath(), madeAt({{3.5, -4.25}}, false)->getLogicPath());
        s->translate(-3.5, 4.25);
        const ShapePtr back = madeAt({{3.5, -4.25}, {-3.5, 4.25}}, false);
        QCOMPARE(s->getLogicPath(), back->getLogicPath());
        const auto marked = jobOf(s);
        QVERIFY(marked.size() > 100);
        QCOMPARE(marked, jobOf(back));
        QCOMPARE(stay->getLogicPath(), madeAt({}, false)->getLogicPath());
        QCOMPARE(jobOf(stay), marked);
        QCOMPARE(PathOps::hatchCount(), hatches + 3); // those made for the comparisons only

        const size_t beforeArray = PathOps::hatchCount();
        stay->changeArrayParam(threeCopies());
        const MultiPathsConcept arrayed = stay->getLogicPath();
        QCOMPARE(PathOps::hatchCount(), beforeArray);
        QCOMPARE(arrayed, madeAt({}, true)->getLogicPath());
        stay->changeArrayParam(ArrayParam());
        QCOMPARE(stay->getLogicPath(), madeAt({}, false)->getLogicPath());
        QCOMPARE(PathOps::hatchCount(), beforeArray + 2);
    }

    // A hatched shape away from the origin keeps its hatch once, placed as it is read: read
    // through its view, its whole path (made when asked) and its range are those of the shape
    // made again from nothing, to the bit (signed zeros too); its hatch lines are the lines of
    // the same shape at the origin moved by its translation; its job marks the same vectors.
    // Until a reader asks for the whole path, the shape keeps each hatch point once.
    void hatchKeptOnceAndPlacedAsRead_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("outlineFirst");
        QTest::addColumn<bool>("keptOnce"); // no reader of the whole path took part
        const std::pair<const char*, int> cases[] = {
            {"load of equal shapes sharing a hatch", kLoadShared},
            {"a move", kMove},
            {"two moves", kTwoMoves},
            {"back to the origin", kBackToOrigin},
            {"back to the origin and away", kBackAndAway},
            {"a turn", kTurn},
            {"a resize", kResize},
            {"fill off and on", kFillOffOn},
            {"an array", kArray},
            {"a group member", kGroupMember},
            {"a filled group", kFilledGroup},
            {"-0 coordinates and shifts", kNegativeZero},
        };
        for (const auto& [name, steps] : cases)
            for (const bool outlineFirst : {false, true})
                QTest::addRow("%s, %s", name, outlineFirst ? "outline first" : "hatch first")
                    << steps << outlineFirst << (steps != kGroupMember && steps != kArray);
    }
    void hatchKeptOnceAndPlacedAsRead()
    {
        QFETCH(int, steps);
        QFETCH(bool, outlineFirst);
        QFETCH(bool, keptOnce);
        const FillParam fill = twoLayers(outlineFirst, true);
        const auto atOrigin = [&fill] {
            auto t = std::make_shared<RectangleEntity>();
            t->changeWidth(12.0);
            t->changeHeight(7.0);
            t->rotate(15.0, PointF2d(0.0, 0.0));
            t->changeFillParam(fill);
            return t;
        };
        const auto read = [](const ShapePtr& s) { s->logicView(); };
        ShapePtr s;
        ShapePtr holder; // what keeps a member
        ShapeList loaded;
        std::unique_ptr<PathOps::HatchSharing> sharing;
        switch (steps) {
        case kLoadShared: {
            sharing = std::make_unique<PathOps::HatchSharing>();
            for (int i = 0; i < 3; ++i) {
                auto t = atOrigin();
                t->translate(5.0 * i + 0.3, -2.5 * i - 0.7);
                loaded.push_back(t);
            }
            ShapeEntity::prepareLogicPaths(loaded);
            for (const ShapePtr& t : loaded)
                read(t);
            QCOMPARE(PathOps::sharedHatchCount(), size_t(1));
            s = loaded[1];
            break;
        }
        case kGroupMember: {
            auto t = atOrigin();
            t->translate(2.0, 3.0);
            auto group = std::make_shared<GroupEntity>();
            group->changeSubShapeList({t, square(20.0, 0.0)});
            group->getLogicPath();
            t->translate(1.0, -1.0);
            group->getLogicPath();
            s = t;
            holder = group;
            break;
        }
        case kFilledGroup: {
            auto group = std::make_shared<GroupEntity>();
            group->changeSubShapeList({square(0.0, 0.0, 5.0, 4.0), square(6.0, 1.0, 5.0, 4.0)});
            group->changeFillParam(fill);
            group->translate(4.0, -2.0);
            read(group);
            group->translate(1.0, 1.0);
            s = group;
            break;
        }
        case kNegativeZero: {
            auto t = std::make_shared<RectangleEntity>();
            t->changeWidth(10.0);
            t->changeHeight(10.0);
            FillParam upright = fill;
            upright.layers[0].angle = 90.0;
            upright.layers[1].angle = 0.0;
            t->changeFillParam(upright);
            QCOMPARE(t->changeMatrix(Matrix2d(1.0, 0.0, 0.0, 1.0, -0.0, 7.5)), kErrSuccess);
            read(t);
            QCOMPARE(t->changeMatrix(Matrix2d(1.0, 0.0, 0.0, 1.0, 4.0, -0.0)), kErrSuccess);
            s = t;
            break;
        }
        default: {
            auto t = atOrigin();
            read(t);
            if (steps != kBackToOrigin && steps != kBackAndAway) {
                t->translate(3.5, -4.25);
                read(t);
            }
            if (steps == kTwoMoves)
                t->translate(-10.0, 1.0);
            if (steps == kBackToOrigin || steps == kBackAndAway) {
                t->translate(3.5, -4.25);
                read(t);
                t->translate(-3.5, 4.25);
                QVERIFY(t->getMatrix().m[4] == 0.0 && t->getMatrix().m[5] == 0.0);
            }
            if (steps == kBackAndAway) {
                read(t);
                t->translate(1.25, 2.0);
            }
            if (steps == kTurn)
                t->rotate(40.0, PointF2d(1.0, 2.0));
            if (steps == kResize)
                t->scaleEx(1.5, 0.75, PointF2d(2.0, 1.0));
            if (steps == kFillOffOn) {
                t->changeFillParam(FillParam());
                read(t);
                t->changeFillParam(fill);
            }
            if (steps == kArray) {
                ArrayParam a;
                a.enable = 1;
                a.horCount = 3;
                a.horSpace = 2.0;
                t->changeArrayParam(a);
            }
            s = t;
        }
        }

        sharing.reset(); // the shapes made again below make their own hatch

        // Read before any reader of the whole path.
        const ShapeEntity::LogicView view = s->logicView();
        const MultiPathsConcept viewed = readThrough(view);
        const size_t kept = s->keptLogicPoints();
        const Rect2dConcept range = s->getRange();
        const auto marked = jobBits(s);
        QCOMPARE(s->keptLogicPoints(), kept); // the job read the view

        // The same shape made from nothing.
        const ShapePtr fresh = s->clone(true);
        fresh->setLogicPathDirty();
        const MultiPathsConcept want = fresh->getLogicPath();
        QVERIFY(pointCount(want, true) > 100);
        QString diff = firstDifference(viewed, want);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        const Rect2dConcept wantRange = want.bounds();
        QVERIFY(std::memcmp(&range, &wantRange, sizeof range) == 0);
        QCOMPARE(marked, jobBits(fresh));
        QVERIFY(marked.size() > 100);
        if (keptOnce)
            QCOMPARE(kept, pointCount(want, false));

        // The whole path, made now, equals them; only now is a placed copy of the hatch kept.
        diff = firstDifference(s->getLogicPath(), want);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        const Matrix2d& m = s->getMatrix();
        const bool apart = !(m.m[4] == 0.0 && m.m[5] == 0.0) && !s->getArrayParam().enable;
        if (keptOnce && apart)
            QCOMPARE(s->keptLogicPoints(), 2 * pointCount(want, false));
        // A job that marks the whole path (a member of a group without a fill of its own reads
        // it) marks what the job that reads the view marked.
        auto wrapper = std::make_shared<GroupEntity>();
        wrapper->changeSubShapeList({s->clone(true)});
        QCOMPARE(jobBits(wrapper), marked);

        // The hatch lines are those of the shape at the origin, moved by the translation alone.
        if (s->getArrayParam().enable)
            return;
        const ShapePtr twin = s->clone(true);
        QCOMPARE(twin->changeMatrix(Matrix2d(m.m[0], m.m[1], m.m[2], m.m[3], 0.0, 0.0)), kErrSuccess);
        twin->setLogicPathDirty();
        const Matrix2d shift = Matrix2d::fromTranslate(m.m[4], m.m[5]);
        MultiPathsConcept moved, wantHatch;
        for (const PathsConcept& g : twin->getLogicPath().groups)
            if (g.tag >= kTagFill1 && g.tag <= kTagFill3) {
                moved.groups.push_back(g);
                if (!shift.isIdentity())
                    for (PathF2d& p : moved.groups.back().paths)
                        for (PointF2d& q : p.points)
                            q = shift.map(q);
            }
        for (const PathsConcept& g : want.groups)
            if (g.tag >= kTagFill1 && g.tag <= kTagFill3)
                wantHatch.groups.push_back(g);
        diff = firstDifference(moved, wantHatch);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // The range of a shape that keeps its hatch apart comes from its hatch's extremes, kept for
    // the last hatch looked at: whatever hatch came before, and wherever a freed hatch's memory
    // went, the range is that of the whole path, to the bit.
    void rangeFollowsTheKeptHatch_data()
    {
        QTest::addColumn<int>("order");
        QTest::newRow("another shape's hatch in between") << 0;
        QTest::newRow("a freed hatch's memory used again") << 1;
        QTest::newRow("equal shapes sharing a hatch") << 2;
        QTest::newRow("a move after another shape's range") << 3;
    }
    void rangeFollowsTheKeptHatch()
    {
        QFETCH(int, order);
        const auto made = [](double width, double x) {
            auto t = square(x, 1.5, width, 7.0);
            t->rotate(20.0, PointF2d(x, 0.0));
            t->changeFillParam(layerFill(2, 0.3, 20.0));
            return t;
        };
        const auto rangeIsWhole = [](const ShapePtr& s) {
            const Rect2dConcept got = s->getRange(); // before the whole path is made
            const Rect2dConcept want = s->getLogicPath().bounds();
            return std::memcmp(&got, &want, sizeof got) == 0;
        };
        std::unique_ptr<PathOps::HatchSharing> sharing;
        if (order == 2)
            sharing = std::make_unique<PathOps::HatchSharing>();
        if (order == 1) {
            auto gone = made(12.0, 3.0);
            gone->getRange();
        }
        auto first = made(12.0, 3.0);
        auto second = made(order == 2 ? 12.0 : 5.0, 40.0);
        if (order != 1) {
            first->logicView();
            second->logicView();
        }
        if (order == 0 || order == 3) {
            first->translate(-7.25, 0.5);
            first->logicView();
        }
        QVERIFY(rangeIsWhole(first));
        QVERIFY(rangeIsWhole(second));
        if (order == 3) {
            second->getRange();
            first->translate(2.0, -1.0);
            QVERIFY(rangeIsWhole(first));
        }
    }

    // During a load equal shapes share one hatch: a shape that differs from the first in its
    // outline, its linear part, its fill or the tolerance gets a hatch of its own, also when every
    // request hashes alike (so only the full comparison can tell them apart). Every shape's
    // geometry equals that of a shape made without sharing.
    void sharedHatchOnlyForEqualShapes_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("turn");
        QTest::addColumn<bool>("aboutOrigin");
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<int>("fillChange"); // 0 none, 1 pattern, 2 angle, 3 spacing, 4 second layer
        QTest::addColumn<int>("smoothLevel");
        QTest::addColumn<bool>("oneHash");
        QTest::addColumn<bool>("shared");
        for (const bool oneHash : {false, true}) {
            const auto row = [oneHash](const char* name) {
                return &QTest::addRow("%s%s", name, oneHash ? ", one hash for all" : "");
            };
            const int level = Canvas2d::kDefaultSmoothLevel;
            *row("moved copy") << 12.0 << 15.0 << false << false << 0 << level << oneHash << true;
            *row("copy at the origin") << 12.0 << 15.0 << true << false << 0 << level << oneHash << true;
            *row("other outline") << 12.5 << 15.0 << false << false << 0 << level << oneHash << false;
            *row("other turn") << 12.0 << 20.0 << false << false << 0 << level << oneHash << false;
            *row("mirrored") << 12.0 << 15.0 << false << true << 0 << level << oneHash << false;
            *row("other pattern") << 12.0 << 15.0 << false << false << 1 << level << oneHash << false;
            *row("other angle") << 12.0 << 15.0 << false << false << 2 << level << oneHash << false;
            *row("other spacing") << 12.0 << 15.0 << false << false << 3 << level << oneHash << false;
            *row("second layer") << 12.0 << 15.0 << false << false << 4 << level << oneHash << false;
            *row("other tolerance") << 12.0 << 15.0 << false << false << 0 << 4 << oneHash << false;
        }
    }
    void sharedHatchOnlyForEqualShapes()
    {
        QFETCH(double, width);
        QFETCH(double, turn);
        QFETCH(bool, aboutOrigin);
        QFETCH(bool, mirrored);
        QFETCH(int, fillChange);
        QFETCH(int, smoothLevel);
        QFETCH(bool, oneHash);
        QFETCH(bool, shared);
        // Round turns: the tolerance takes part.
        const FillParam base = layerFill(3, 0.1, 0.0);
        FillParam fill = base;
        if (fillChange == 1)
            fill.layers[0].type = 1;
        if (fillChange == 2)
            fill.layers[0].angle = 30.0;
        if (fillChange == 3)
            fill.layers[0].setSpace(0.12);
        if (fillChange == 4)
            fill.layers[1] = layerFill(2, 0.2, 90.0).layers[0];
        const auto made = [](double w, double degrees, bool origin, bool mirror, const FillParam& f) {
            auto t = std::make_shared<RectangleEntity>();
            t->changeWidth(w);
            t->changeHeight(7.0);
            t->rotate(degrees, origin ? PointF2d(0.0, 0.0) : PointF2d(1.0, 2.0));
            if (mirror)
                t->mirror(false, true, PointF2d(0.0, 0.0));
            if (!origin)
                t->translate(30.0, -4.0);
            t->changeFillParam(f);
            return t;
        };
        struct Restore {
            ~Restore()
            {
                Canvas2d::setSmoothLevel(Canvas2d::kDefaultSmoothLevel);
                PathOps::shareOneHashForTests(false);
            }
        } restore;
        Canvas2d::setSmoothLevel(smoothLevel);
        const auto alone = made(width, turn, aboutOrigin, mirrored, fill);
        const MultiPathsConcept fresh = alone->getLogicPath();
        alone->translate(-2.5, 1.0);
        const MultiPathsConcept freshMoved = alone->getLogicPath();
        QVERIFY(fresh.groups.size() >= 2 && !fresh.groups.front().paths.empty());
        Canvas2d::setSmoothLevel(Canvas2d::kDefaultSmoothLevel);

        PathOps::shareOneHashForTests(oneHash);
        {
            const PathOps::HatchSharing sharing;
            const auto first = made(12.0, 15.0, false, false, base);
            const MultiPathsConcept firstPath = first->getLogicPath();
            Canvas2d::setSmoothLevel(smoothLevel);
            const size_t hatches = PathOps::hatchCount();
            const auto second = made(width, turn, aboutOrigin, mirrored, fill);
            QCOMPARE(second->getLogicPath(), fresh);
            QCOMPARE(PathOps::hatchCount(), hatches + (shared ? 0 : 1));
            QCOMPARE(PathOps::sharedHatchCount(), size_t(shared ? 1 : 2));
            // Moving the one that shares leaves the other as it was.
            second->translate(-2.5, 1.0);
            QCOMPARE(second->getLogicPath(), freshMoved);
            Canvas2d::setSmoothLevel(Canvas2d::kDefaultSmoothLevel);
            QCOMPARE(first->getLogicPath(), firstPath);
        }
        // The sharing over, nothing is held.
        QCOMPARE(PathOps::sharedHatchCount(), size_t(0));
    }

    // A change of any one field of a layer's record, or an unknown key, is a request of its own:
    // the sharing makes its hatch, as a bare hatch makes it.
    void sharedHatchFollowsEveryField()
    {
        FillParam base = layerFill(1, 0.5, 30.0);
        utils::JsonObject record;
        base.layers[1].save(record);
        QVERIFY(record.size() >= 18);
        const PathOps::Rings region {box(0.0, 0.0, 10.0, 8.0)};
        std::vector<std::pair<std::string, FillParam>> requests;
        for (const auto& [key, value] : record.items()) {
            const utils::JsonObject changed = withFieldChanged(record, key, value);
            FillParam other = base;
            QVERIFY2(other.layers[1].load(changed) == kErrSuccess, key.c_str());
            requests.emplace_back(key, other);
        }
        utils::JsonObject unknown = record;
        unknown.set("later", 1);
        FillParam withUnknown = base;
        QCOMPARE(withUnknown.layers[1].load(unknown), kErrSuccess);
        requests.emplace_back("unknown key", withUnknown);
        FillParam negativeZero = base;
        negativeZero.layers[0].margin = -0.0; // equal to 0 as a value, not as a number's bits
        requests.emplace_back("-0", negativeZero);
        FillParam outlineFirst = base;
        outlineFirst.outlineFirst = true;
        requests.emplace_back("outline first", outlineFirst);

        for (const bool oneHash : {false, true}) {
            PathOps::shareOneHashForTests(oneHash);
            const PathOps::HatchSharing sharing;
            SdkError error = kErrFailed;
            QVERIFY(PathOps::sharedHatch(region, base, 0.01, error));
            for (const auto& [what, fill] : requests) {
                const size_t hatches = PathOps::hatchCount();
                const PathOps::SharedHatch got = PathOps::sharedHatch(region, fill, 0.01, error);
                QVERIFY2(got && PathOps::hatchCount() == hatches + 1, what.c_str());
                std::vector<PathsConcept> bare;
                QCOMPARE(PathOps::hatch(region, fill, 0.01, bare), error);
                QVERIFY2(*got == bare, what.c_str());
            }
            // Asked again, each is served as kept.
            const size_t hatches = PathOps::hatchCount();
            for (const auto& [what, fill] : requests)
                QVERIFY2(PathOps::sharedHatch(region, fill, 0.01, error), what.c_str());
            QCOMPARE(PathOps::hatchCount(), hatches);
            PathOps::shareOneHashForTests(false);
        }
        // Outside a sharing nothing is made.
        SdkError error = kErrSuccess;
        QVERIFY(!PathOps::sharedHatch(region, base, 0.01, error));
    }

    // Threads making the geometry of shapes under one sharing give what each shape makes alone;
    // each outline is kept once.
    void sharedHatchAcrossThreads()
    {
        const FillParam fill = twoLayers(false, true);
        const auto made = [&fill](int i) {
            auto t = square(i * 15.0, -3.0, 12.0 + (i % 3), 7.0);
            t->rotate(15.0, PointF2d(1.0, 2.0));
            t->changeFillParam(fill);
            return t;
        };
        constexpr int kShapes = 64;
        std::vector<MultiPathsConcept> alone;
        std::vector<std::shared_ptr<RectangleEntity>> shapes;
        for (int i = 0; i < kShapes; ++i) {
            alone.push_back(made(i)->getLogicPath());
            shapes.push_back(made(i));
        }
        {
            const PathOps::HatchSharing sharing;
            const size_t hatches = PathOps::hatchCount();
            std::vector<std::thread> threads;
            for (int k = 0; k < 4; ++k)
                threads.emplace_back([&shapes, k] {
                    for (size_t i = size_t(k); i < shapes.size(); i += 4)
                        shapes[i]->getLogicPath();
                });
            for (std::thread& t : threads)
                t.join();
            QCOMPARE(PathOps::sharedHatchCount(), size_t(3));
            // Threads asking at once may each make one, never more.
            QVERIFY(PathOps::hatchCount() - hatches >= 3 && PathOps::hatchCount() - hatches <= 12);
        }
        for (int i = 0; i < kShapes; ++i)
            QCOMPARE(shapes[size_t(i)]->getLogicPath(), alone[size_t(i)]);
    }

    // Geometry made ahead on several threads is what each shape makes alone, for the kinds made
    // ahead and the ones left (plain, a group, a copy that shares its geometry, a shape listed
    // twice, one built before and moved since), with and without a sharing of hatches.
    void logicPathsPreparedAhead_data()
    {
        QTest::addColumn<bool>("sharing");
        QTest::newRow("each its own hatch") << false;
        QTest::newRow("hatches shared") << true;
    }
    void logicPathsPreparedAhead()
    {
        QFETCH(bool, sharing);
        const auto build = [] {
            ShapeList list;
            for (int i = 0; i < 750; ++i) {
                const double x = (i % 40) * 6.0, y = (i / 40) * 6.0;
                const FillParam fill = layerFill(1 + i % 2, 0.3 + (i % 3) * 0.1, (i % 4) * 15.0);
                auto rect = square(x, y, 4.0, 3.0);
                rect->changeFillParam(fill);
                auto ellipse = std::make_shared<EllipseEntity>();
                ellipse->changeWidth(2.0);
                ellipse->changeHeight(1.5);
                ellipse->rotate(10.0 * (i % 5), PointF2d(0.0, 0.0));
                ellipse->translate(x, y + 300.0);
                ellipse->changeFillParam(fill);
                auto polygon = std::make_shared<PolygonEntity>();
                polygon->changeSideCount(size_t(3 + i % 5));
                polygon->changeCircumCircleRadius(2.0f);
                polygon->changeArcRadius(float(i % 2) * 0.3f);
                polygon->translate(x, y - 300.0);
                polygon->changeFillParam(fill);
                auto moved = square(x, y, 3.0, 2.0);
                moved->changeFillParam(fill);
                moved->getLogicPath();
                moved->translate(0.5, -0.25);
                auto plain = square(x + 600.0, y, 2.0, 2.0);
                auto group = std::make_shared<GroupEntity>();
                group->changeSubShapeList({square(x, y, 2.0, 2.0), square(x + 1.0, y, 2.0, 2.0)});
                group->changeFillParam(fill);
                const ShapePtr copy = rect->clone(false);
                copy->translate(0.0, 900.0);
                list.insert(list.end(), {rect, ellipse, polygon, moved, plain, group, copy, rect});
            }
            return list;
        };
        const ShapeList alone = build();
        std::vector<MultiPathsConcept> expected;
        for (const ShapePtr& s : alone)
            expected.push_back(s->getLogicPath());

        const ShapeList shapes = build();
        std::unique_ptr<PathOps::HatchSharing> share;
        if (sharing)
            share = std::make_unique<PathOps::HatchSharing>();
        ShapeEntity::prepareLogicPaths(shapes);
        // The kinds made ahead are made: asked now, they hatch nothing.
        const size_t hatches = PathOps::hatchCount();
        for (size_t i = 0; i < shapes.size(); i += 8)
            for (size_t k = 0; k < 4; ++k)
                shapes[i + k]->getLogicPath();
        QCOMPARE(PathOps::hatchCount(), hatches);
        for (size_t i = 0; i < shapes.size(); ++i) {
            QCOMPARE(shapes[i]->getLogicPath(), expected[i]);
            QCOMPARE(shapes[i]->getRange(), alone[i]->getRange());
        }
    }

    // However many different shapes come, the sharing holds a bounded number of hatches.
    void sharedHatchesBounded()
    {
        const PathOps::HatchSharing sharing;
        for (int i = 0; i < 4200; ++i) {
            auto t = square(3.0, 3.0, 1.0 + i * 0.001, 1.0);
            t->changeFillParam(layerFill(2, 0.5));
            QCOMPARE(t->getLogicPath().groups.size(), size_t(2));
        }
        QVERIFY(PathOps::sharedHatchCount() > 1000);
        QVERIFY(PathOps::sharedHatchCount() <= 4096);
    }

    // Two hatch layers are equal exactly when they write the same record: a change of any one
    // field, or an unknown key, makes them differ (the hatch cache relies on it).
    void layerEqualityFollowsTheRecord()
    {
        FillLayerParam base;
        base.enable = true;
        base.setSpace(0.2);
        base.angle = 30.0;
        utils::JsonObject record;
        base.save(record);
        QVERIFY(record.size() >= 18);
        FillLayerParam same;
        QCOMPARE(same.load(record), kErrSuccess);
        QVERIFY(same == base);
        for (const auto& [key, value] : record.items()) {
            const utils::JsonObject changed = withFieldChanged(record, key, value);
            FillLayerParam other;
            QVERIFY2(other.load(changed) == kErrSuccess, key.c_str());
            QVERIFY2(!(other == base) && other != base, key.c_str());
        }
        utils::JsonObject unknown = record;
        unknown.set("later", 1);
        FillLayerParam withUnknown;
        QCOMPARE(withUnknown.load(unknown), kErrSuccess);
        QVERIFY(withUnknown != base);
        FillParam a, b;
        a.layers[2] = base;
        b.layers[2] = same;
        QVERIFY(a == b);
        b.layers[2].margin = 0.25;
        QVERIFY(a != b);
    }

    // Records beyond what can be made give an error and keep the outline.
    void hatchBeyondMemory()
    {
        auto s = square(0, 0, 10000.0, 10000.0);
        FillParam f = layerFill(2, 0.001); // ten million lines
        s->changeFillParam(f);
        QVERIFY(hatchOf(*s).empty());
        QCOMPARE(s->logicPathError(), kErrOutOfRange);
        QCOMPARE(s->getLogicPath().groups.size(), size_t(1));
        f = layerFill(2, 100.0);
        f.layers[0].count = 100000;
        s->changeFillParam(f);
        QVERIFY(hatchOf(*s).empty());
        QCOMPARE(s->logicPathError(), kErrOutOfRange);
        f.layers[0].count = 2;
        s->changeFillParam(f);
        QCOMPARE(hatchOf(*s).size(), size_t(200));
        QCOMPARE(s->logicPathError(), kErrSuccess);
    }

    void innerArrayRepeatsTheHatch()
    {
        auto s = square(0, 0);
        s->changeFillParam(layerFill(2, 1.0));
        ArrayParam a;
        a.enable = 1;
        a.horCount = 3;
        a.verCount = 2;
        s->changeArrayParam(a);
        QCOMPARE(hatchOf(*s).size(), size_t(60));

        // A record beyond memory leaves the copies out and says so.
        a.horCount = a.verCount = 65535;
        s->changeArrayParam(a);
        QCOMPARE(hatchOf(*s).size(), size_t(10));
        QCOMPARE(s->logicPathError(), kErrOutOfRange);
    }

    void markedWithTheLayersPens()
    {
        auto s = square(0, 0);
        s->changePenNo(4);
        FillParam f = layerFill(2, 1.0);
        f.layers[0].penId = 7;
        f.layers[1] = f.layers[0];
        f.layers[1].penId = 9;
        f.layers[1].angle = 90.0;
        f.layers[1].setSpace(2.0);
        s->changeFillParam(f);
        const ZurPenArray pens = enabledPens();
        JobContext ctx;
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {s}, pens, ctx, job), kErrSuccess);
        std::map<int, int> marks;
        for (const JobVector& v : job.vectors)
            if (v.kind == JobKind::Mark)
                ++marks[v.pen];
        QCOMPARE(marks[4], 4); // the outline with the shape's pen
        QCOMPARE(marks[7], 10); // layer 1
        QCOMPARE(marks[9], 5); // layer 2

        f.outlineEnable = false;
        s->changeFillParam(f);
        QCOMPARE(JobBuilder::build(ShapeList {s}, pens, ctx, job), kErrSuccess);
        marks.clear();
        for (const JobVector& v : job.vectors)
            if (v.kind == JobKind::Mark)
                ++marks[v.pen];
        QCOMPARE(marks.count(4), size_t(0));
        QCOMPARE(marks[7], 10);
    }

    // ---- offsets and booleans

    void offsets_data()
    {
        QTest::addColumn<double>("delta");
        QTest::addColumn<int>("joint");
        QTest::addColumn<double>("area");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("round +1") << 1.0 << int(kJointRound) << 100.0 + 40.0 + kGeomPi << 0.02;
        QTest::newRow("straight +1") << 1.0 << int(kJointStraight) << 144.0 << 1e-6;
        const double cut = std::sqrt(2.0) - 1.0;
        QTest::newRow("oblique +1") << 1.0 << int(kJointOblique) << 144.0 - 4.0 * cut * cut << 1e-3;
        QTest::newRow("round -1") << -1.0 << int(kJointRound) << 64.0 << 1e-6;
        QTest::newRow("straight -2.5") << -2.5 << int(kJointStraight) << 25.0 << 1e-6;
        QTest::newRow("vanishes") << -5.0 << int(kJointStraight) << 0.0 << 1e-9;
    }
    void offsets()
    {
        QFETCH(double, delta);
        QFETCH(int, joint);
        QFETCH(double, area);
        QFETCH(double, tolerance);
        PathOps::Rings out;
        QCOMPARE(PathOps::offset({box(0, 0, 10, 10)}, delta, OffsetJointType(joint), 0.001, out), kErrSuccess);
        QVERIFY2(near(PathOps::area(out), area, tolerance), qPrintable(QString::number(PathOps::area(out), 'f', 6)));
        for (const PathOps::Ring& r : out)
            QVERIFY(PathOps::isClosed(r));
        // A hole grows when the region grows inwards.
        PathOps::Rings framed;
        QCOMPARE(PathOps::offset({box(0, 0, 10, 10), box(4, 4, 6, 6)}, -1.0, kJointStraight, 0.01, framed),
                 kErrSuccess);
        QVERIFY(near(PathOps::area(framed), 64.0 - 16.0, 1e-6));
    }

    void openPathBands()
    {
        PathOps::Rings band;
        QCOMPARE(PathOps::offsetOpen({{{0, 0}, {10, 0}}}, 1.0, kJointRound, 0.01, band), kErrSuccess);
        QVERIFY(near(PathOps::area(band), 20.0, 1e-6));
        QCOMPARE(PathOps::offsetOpen({{{0, 0}, {10, 0}}}, -1.0, kJointRound, 0.01, band), kErrIllegalParam);
        QCOMPARE(PathOps::offset({box(0, 0, 10, 10)}, std::nan(""), kJointRound, 0.01, band), kErrIllegalParam);
        QCOMPARE(PathOps::offset({box(0, 0, 1e12, 10)}, 1.0, kJointRound, 0.01, band), kErrOutOfRange);
    }

    void booleans_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("area");
        QTest::newRow("intersect") << int(kClipIntersect) << 25.0;
        QTest::newRow("union") << int(kClipUnion) << 175.0;
        QTest::newRow("exclude top") << int(kClipExcludeTop) << 75.0;
        QTest::newRow("exclude intersection") << int(kClipExcludeIntersection) << 150.0;
    }
    void booleans()
    {
        QFETCH(int, type);
        QFETCH(double, area);
        PathOps::Rings out;
        QCOMPARE(PathOps::clip({box(0, 0, 10, 10)}, {box(5, 5, 15, 15)}, ClipType(type), out), kErrSuccess);
        QVERIFY(near(PathOps::area(out), area, 1e-6));
        QCOMPARE(PathOps::clip({box(0, 0, 10, 10)}, {box(5, 5, 15, 15)}, ClipType(0), out), kErrIllegalParam);
    }

    // ---- path edits

    void dashes_data()
    {
        QTest::addColumn<QVector<QPointF>>("points");
        QTest::addColumn<double>("line");
        QTest::addColumn<double>("gap");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("inked");
        const QVector<QPointF> tenMm {{0, 0}, {10, 0}};
        QTest::newRow("10 mm by 1 and 0.5") << tenMm << 1.0 << 0.5 << 7 << 7.0;
        QTest::newRow("bent path") << QVector<QPointF> {{0, 0}, {4, 0}, {4, 6}} << 1.0 << 0.5 << 7 << 7.0;
        QTest::newRow("no gap") << tenMm << 3.0 << 0.0 << 4 << 10.0;
        QTest::newRow("last dash cut short") << QVector<QPointF> {{0, 0}, {9, 0}} << 4.0 << 2.0 << 2 << 7.0;
        QTest::newRow("closed square") << QVector<QPointF> {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}} << 3.0 << 1.0
                                       << 10 << 30.0;
        QTest::newRow("dash longer than the path") << QVector<QPointF> {{0, 0}, {2, 0}} << 5.0 << 1.0 << 1 << 2.0;
    }
    void dashes()
    {
        QFETCH(QVector<QPointF>, points);
        QFETCH(double, line);
        QFETCH(double, gap);
        QFETCH(int, count);
        QFETCH(double, inked);
        std::vector<PointF2d> p;
        for (const QPointF& q : points)
            p.emplace_back(q.x(), q.y());
        std::vector<PathOps::Polyline> out;
        QCOMPARE(PathOps::dash(p, line, gap, out), kErrSuccess);
        QCOMPARE(int(out.size()), count);
        double sum = 0.0;
        for (const auto& d : out) {
            QVERIFY(polylineLength(d) <= line + 1e-9);
            sum += polylineLength(d);
        }
        QVERIFY(near(sum, inked, 1e-6));
        // Dashes start at the path's start, one period apart along the path.
        QVERIFY(near(pointDistance2d(out.front().front(), p.front()), 0.0, 1e-6));
        if (out.size() > 1)
            QVERIFY(near(polylineLength({p.front(), out[1].front()}),
                         std::min(line + gap, polylineLength({p[0], p[1]})), 1e-6));
        QCOMPARE(PathOps::dash(p, 0.0, 1.0, out), kErrIllegalParam);
        QCOMPARE(PathOps::dash(p, 1.0, -0.5, out), kErrIllegalParam);
        QCOMPARE(PathOps::dash({{0, 0}, {1e9, 0}}, 1e-3, 0.0, out), kErrOutOfRange);
    }

    void crossingsCut()
    {
        // The later path is cut where it crosses the earlier one, 1 mm free on each side.
        std::vector<std::vector<PathOps::Polyline>> pieces;
        QCOMPARE(PathOps::cutCrossings({{{-5, 0}, {5, 0}}, {{0, -5}, {0, 5}}}, 1.0, pieces), kErrSuccess);
        QCOMPARE(pieces.size(), size_t(2));
        QCOMPARE(pieces[0].size(), size_t(1));
        QVERIFY(near(polylineLength(pieces[0][0]), 10.0, 1e-6));
        QCOMPARE(pieces[1].size(), size_t(2));
        QVERIFY(near(pieces[1][0].back().y(), -1.0, 1e-6) && near(pieces[1][1].front().y(), 1.0, 1e-6));

        // A closed ring crossed twice becomes two open pieces, the seam kept whole.
        QCOMPARE(PathOps::cutCrossings({{{-10, 5}, {10, 5}}, box(-5, 0, 5, 10)}, 0.5, pieces), kErrSuccess);
        QCOMPARE(pieces[1].size(), size_t(2));
        QVERIFY(near(polylineLength(pieces[1][0]) + polylineLength(pieces[1][1]), 40.0 - 2.0, 1e-6));

        // A path crossing itself is cut at its later pass.
        QCOMPARE(PathOps::cutCrossings({{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}, 1.0, pieces), kErrSuccess);
        QCOMPARE(pieces[0].size(), size_t(2));
        QVERIFY(
            near(polylineLength(pieces[0][0]) + polylineLength(pieces[0][1]), 2 * std::sqrt(200.0) + 10 - 2.0, 1e-6));

        // Paths that do not cross stay as they are; touching ends is no crossing.
        QCOMPARE(PathOps::cutCrossings({{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}}, 1.0, pieces), kErrSuccess);
        QCOMPARE(pieces[0].size() + pieces[1].size(), size_t(2));
        QCOMPARE(PathOps::cutCrossings({{{0, 0}, {10, 0}}}, 0.0, pieces), kErrIllegalParam);
    }

    void endsConnected()
    {
        std::vector<PathOps::Polyline> out;
        std::vector<size_t> owner;
        // Two lines whose ends are 0.5 apart, one reversed, and a third far away.
        const std::vector<PathOps::Polyline> in = {{{0, 0}, {10, 0}}, {{20, 0.2}, {10.5, 0}}, {{50, 50}, {60, 50}}};
        QCOMPARE(PathOps::connectEnds(in, 1.0, out, owner), kErrSuccess);
        QCOMPARE(out.size(), size_t(2));
        QCOMPARE(owner, (std::vector<size_t> {0, 2}));
        QVERIFY(near(polylineLength(out[0]), 10.0 + 0.5 + polylineLength(in[1]), 1e-6));
        QCOMPARE(PathOps::connectEnds(in, 0.4, out, owner), kErrSuccess);
        QCOMPARE(out.size(), size_t(3));
        // A U whose ends meet within the gap is closed.
        QCOMPARE(PathOps::connectEnds({{{0, 0.1}, {0, 10}, {10, 10}, {10, 0}, {0.2, 0}}}, 0.5, out, owner),
                 kErrSuccess);
        QCOMPARE(out.size(), size_t(1));
        QVERIFY(PathOps::isClosed(out[0]));
        QCOMPARE(PathOps::connectEnds(in, -1.0, out, owner), kErrIllegalParam);
    }
};

QUORIX_TEST_MAIN(TestHatch)
#include "tst_hatch.moc"
