// How a group paints on a document view: every member as that member alone is drawn (pictures at
// their pixels with their transparency, not their frames), before and after an ungroup and its
// Undo, selected or not; and a large drawing's paint computes what the view can show and no more
// (curves flattened for the scale they are shown at, members of a few pixels drawn as their frame), the
// marked geometry untouched; zoomed in, a paint visits the members near the view alone, and a drag,
// handle scale or rotation of a large drawing makes no outline of every member.
#include "CanvasTestKit.h"
#include "GroupCounts.h"
#include "Near.h"
#include "Shapes.h"
#include "TestRun.h"
#include "canvas/items/DrawSettings.h"
#include "canvas/items/GroupObject.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "mark/Job.h"
#include "param/DeviceRecords.h"
#include "shape/Canvas2d.h"
#include "shape/Entities.h"
#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "shape/ShapeMgr.h"
#include "shell/CApp.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QGraphicsPathItem>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTest>

#include <cmath>
#include <memory>
#include <random>

using quorix::test::centredRect;
using quorix::test::rangeOf;
using quorix::test::sameRect;
using quorix::test::sameRectBits;

namespace {

// A picture of four colours, 60 x 30 mm (a pixel a millimetre), its right third half transparent
// and its top clear there.
std::shared_ptr<ImageEntity> colouredPicture(const std::string& name, bool transparent)
{
    QImage pixels(60, 30, QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            QColor c = x < 30 ? (y < 15 ? QColor(0, 160, 0) : QColor(200, 120, 0))
                              : (y < 15 ? QColor(0, 0, 0) : QColor(120, 0, 160));
            if (transparent && x >= 40)
                c.setAlpha(y < 8 ? 0 : 128);
            pixels.setPixelColor(x, y, c);
        }
    auto picture = std::make_shared<ImageEntity>(name);
    picture->changeOriginalImage(
        utils::Image::fromQImage(transparent ? pixels : pixels.convertToFormat(QImage::Format_RGB888), 25.4, 25.4));
    return picture;
}

ShapePtr line(const std::string& name, const PointF2d& from, const PointF2d& to)
{
    auto p = std::make_shared<PolylineEntity>(name);
    PathsConcept group;
    PathConcept<PointF2d> path;
    path.points = {from, to};
    path.kind = kPathLine;
    group.paths.push_back(path);
    p->changePaths(group);
    return p;
}

// What the view shows, the scene painted again first.
QImage shown(kit::CanvasFixture& canvas)
{
    canvas.scene->update();
    return canvas.view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int differingPixels(const QImage& a, const QImage& b, const QRect& within)
{
    int n = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++n;
    return n;
}

// The cells of the pictures the job marks whose centre `view` (the document view's picture)
// shows in a grey other than the cell is marked in, by more than a tenth of the range; `cells`
// counts those the view shows.
int cellsShownOtherwise(const MarkJob& job, const QImage& view, const DocView& on, int* cells)
{
    int n = 0;
    for (const JobPicture& p : job.pictures) {
        const QImage raster = p.raster.toQImage();
        for (int r = 0; r < raster.height(); ++r)
            for (int c = 0; c < raster.width(); ++c) {
                const QPointF at(p.origin.x() + c * p.along.x() + r * p.down.x(),
                                 p.origin.y() + c * p.along.y() + r * p.down.y());
                const QPoint pixel = on.mapFromScene(at);
                if (!view.rect().contains(pixel))
                    continue;
                ++*cells;
                if (std::abs(qGray(view.pixel(pixel)) - qGray(raster.pixel(c, r))) > 25)
                    ++n;
            }
    }
    return n;
}

// A CAD drawing as a DXF import makes it: `count` circles of radius `radius` mm and as many arcs
// and lines, on a grid of `pitch` mm.
std::shared_ptr<GroupEntity> importedGrid(int count, double radius, double pitch)
{
    QByteArray dxf = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    const auto n = [](double v) { return QByteArray::number(v, 'f', 4); };
    for (int i = 0; i < count; ++i) {
        const double x = (i % 20) * pitch, y = (i / 20) * pitch;
        dxf += "0\nCIRCLE\n8\n0\n10\n" + n(x) + "\n20\n" + n(y) + "\n30\n0.0\n40\n" + n(radius) + "\n";
        dxf += "0\nARC\n8\n0\n10\n" + n(x) + "\n20\n" + n(y + pitch / 2) + "\n30\n0.0\n40\n" + n(radius)
               + "\n50\n10\n51\n200\n";
        dxf += "0\nLINE\n8\n0\n10\n" + n(x + pitch / 2) + "\n20\n" + n(y) + "\n30\n0.0\n11\n"
               + n(x + pitch / 2 + radius) + "\n21\n" + n(y + radius / 2) + "\n31\n0.0\n";
    }
    dxf += "0\nENDSEC\n0\nEOF\n";
    SdkError err = kErrSuccess;
    return ShapeMgr::importVectorData(dxf.constData(), size_t(dxf.size()), "dxf", err);
}

// The drawing added to the fixture's document, and its object there (null when either failed).
QSharedPointer<GroupObject> shownDrawing(kit::CanvasFixture& canvas, const std::shared_ptr<GroupEntity>& group)
{
    canvas.scene->setOriginVisible(false);
    if (!group || canvas.doc->addShape(ShapeList {group}) != kErrSuccess)
        return nullptr;
    return qSharedPointerDynamicCast<GroupObject>(canvas.object(group));
}

// The points of the marked geometry: what the job is made from.
size_t markedPoints(const ShapeEntity& shape)
{
    size_t n = 0;
    for (const PathsConcept& g : shape.getLogicPath().groups)
        for (const PathF2d& p : g.paths)
            n += p.points.size();
    return n;
}

// Paints the object whole as the view would, into `image` (white first).
void paintWhole(InteractiveObject& object, const QTransform& device, QImage& image)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setWorldTransform(device);
    QStyleOptionGraphicsItem option;
    option.exposedRect = object.boundingRect();
    object.paint(&painter, &option, nullptr);
}

// The marked outline of the group drawn plainly: every path of its logic path as a polyline.
void paintMarked(const ShapeEntity& shape, const QTransform& device, QImage& image)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setWorldTransform(device);
    painter.setPen(QPen(Qt::red, 0));
    for (const PathsConcept& g : shape.getLogicPath().groups)
        for (const PathF2d& p : g.paths) {
            QPolygonF line;
            for (const PointF2d& q : p.points)
                line << QPointF(q.x(), q.y());
            painter.drawPolyline(line);
        }
}

// Inked pixels of `a` with no inked pixel of `b` within `reach` pixels.
int inkedAlone(const QImage& a, const QImage& b, int reach)
{
    const auto inked = [](const QImage& i, int x, int y) { return qGray(i.pixel(x, y)) < 200; };
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (!inked(a, x, y))
                continue;
            bool found = false;
            for (int dy = -reach; dy <= reach && !found; ++dy)
                for (int dx = -reach; dx <= reach && !found; ++dx) {
                    const int u = x + dx, v = y + dy;
                    found = u >= 0 && v >= 0 && u < b.width() && v < b.height() && inked(b, u, v);
                }
            if (!found)
                ++n;
        }
    return n;
}

} // namespace

class TestGroupPainting : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void groupDrawsItsMembersAsAlone_data();
    void groupDrawsItsMembersAsAlone();
    void scaledGroupShowsItsPictureAsMarked_data();
    void scaledGroupShowsItsPictureAsMarked();
    void wholePaintFlattensForItsScale_data();
    void wholePaintFlattensForItsScale();
    void scaledGroupShowsAsAtItsOwnSize_data();
    void scaledGroupShowsAsAtItsOwnSize();
    void membersOfAFewPixelsAreTheirFrames();
    void zoomedInPaintVisitsTheMembersInView_data();
    void zoomedInPaintVisitsTheMembersInView();
    void dragOfALargeDrawingOutlinesNoMember_data();
    void dragOfALargeDrawingOutlinesNoMember();
    void moveOfASelectedLargeDrawingMeasuresNoMember_data();
    void moveOfASelectedLargeDrawingMeasuresNoMember();
    void placedDrawingIsAsMeasuredWhole_data();
    void placedDrawingIsAsMeasuredWhole();
    void scaleOrTurnOfALargeDrawingMeasuresFewMembers_data();
    void scaleOrTurnOfALargeDrawingMeasuresFewMembers();
};

void TestGroupPainting::initTestCase()
{
    setAntialiasOff(true); // exact colours in grabbed pictures
    setShowPathArrows(false);
}

void TestGroupPainting::groupDrawsItsMembersAsAlone_data()
{
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<double>("turn"); // of the group, degrees
    QTest::addColumn<bool>("nested"); // the picture in a group within the group
    QTest::addColumn<bool>("moved"); // the group moved on the canvas after it is shown
    QTest::addColumn<double>("innerTurn"); // of the group within, degrees, before the group's own
    QTest::addColumn<QPointF>("innerMove"); // of the group within, mm, before the group's own turn
    const QPointF still;
    QTest::newRow("opaque picture") << false << 0.0 << false << false << 0.0 << still;
    QTest::newRow("transparent picture over a line") << true << 0.0 << false << false << 0.0 << still;
    QTest::newRow("turned group") << true << 90.0 << false << false << 0.0 << still;
    QTest::newRow("picture in a group within") << true << 0.0 << true << false << 0.0 << still;
    QTest::newRow("moved group") << false << 0.0 << false << true << 0.0 << still;
    // The group within placed by its own matrix, which the picture's place and turn take too.
    QTest::newRow("group within turned over, in a turned group") << false << 90.0 << true << false << 180.0 << still;
    QTest::newRow("group within turned 30 degrees") << true << 0.0 << true << false << 30.0 << still;
    QTest::newRow("group within moved and turned, the group moved")
        << false << 90.0 << true << true << 30.0 << QPointF(7, -3);
}

void TestGroupPainting::groupDrawsItsMembersAsAlone()
{
    // A placed PDF page or an imported SVG is a group holding pictures: the group shows each
    // member as the member alone shows once the group is broken up, and so does the group Undo
    // brings back. Before, the group drew its members' paths alone: the pictures' frames.
    QFETCH(bool, transparent);
    QFETCH(double, turn);
    QFETCH(bool, nested);
    QFETCH(bool, moved);
    QFETCH(double, innerTurn);
    QFETCH(QPointF, innerMove);
    kit::CanvasFixture canvas(4, QSize(400, 400));
    canvas.scene->setOriginVisible(false);
    const auto picture = colouredPicture("picture", transparent);
    ShapeList members {line("under", PointF2d(-30, -2), PointF2d(30, 3)), picture,
                       line("over", PointF2d(-30, 6), PointF2d(30, -5))};
    if (nested) {
        // A line of its own over the picture, before the group's own line over it.
        auto inner = std::make_shared<GroupEntity>("inner");
        inner->changeSubShapeList(ShapeList {picture, line("within", PointF2d(-25, -12), PointF2d(20, 12))});
        if (innerTurn != 0)
            QCOMPARE(inner->rotate(innerTurn, PointF2d(0, 0)), kErrSuccess);
        if (!innerMove.isNull())
            QCOMPARE(inner->translate(innerMove.x(), innerMove.y()), kErrSuccess);
        members[1] = inner;
    }
    auto group = std::make_shared<GroupEntity>("page");
    group->changeSubShapeList(members);
    if (turn != 0)
        QCOMPARE(group->rotate(turn, PointF2d(0, 0)), kErrSuccess);
    QCOMPARE(canvas.doc->addShape(ShapeList {group}), kErrSuccess);
    const auto object = qSharedPointerDynamicCast<GroupObject>(canvas.object(group));
    QVERIFY(object);
    if (moved) {
        object->translate(QPointF(0, 0), QPointF(5, 4));
        QCoreApplication::processEvents();
    }
    QCOMPARE(object->checkMemberPictures(), QString());
    {
        // The group draws the picture itself, once a paint.
        kit::GroupCounts counts(object.data());
        QImage image(canvas.view.viewport()->size(), QImage::Format_RGB32);
        paintWhole(*object, object->deviceTransform(canvas.view.viewportTransform()), image);
        QCOMPARE(counts.pictures, size_t(1));
    }
    const QImage asGroup = shown(canvas);
    // The picture where the job marks it, in the greys it marks.
    MarkJob job;
    QCOMPARE(JobBuilder::build(ShapeList {group}, ZurPenArray(), JobContext(), job), kErrSuccess);
    QCOMPARE(job.pictures.size(), size_t(1));
    int cells = 0;
    const int otherwise = cellsShownOtherwise(job, asGroup, canvas.view, &cells);
    QVERIFY2(cells > 1000 && otherwise <= cells / 20,
             qPrintable(QStringLiteral("%1 of %2 marked cells shown otherwise").arg(otherwise).arg(cells)));

    // The members alone: the group broken up, and the group within too.
    const int undos = nested ? 2 : 1;
    canvas.doc->selectShape(ShapeList {group});
    canvas.scene->breakUpShapes();
    if (nested) {
        ShapeList within;
        for (const ShapePtr& shape : canvas.doc->getShapeList())
            if (shape->type() == kShapeGroup)
                within.push_back(shape);
        QCOMPARE(within.size(), size_t(1));
        canvas.doc->selectShape(within);
        canvas.scene->breakUpShapes();
    }
    QVERIFY(canvas.doc->getShapeList().size() > 1);
    for (const ShapePtr& shape : canvas.doc->getShapeList())
        QVERIFY(shape->type() != kShapeGroup);
    const QImage alone = shown(canvas);
    const QRect whole(QPoint(0, 0), alone.size() - QSize(1, 1));
    // The picture is there to be seen, in the greys it is marked in: a good share of its area.
    int grey = 0;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x) {
            const QColor c(alone.pixel(x, y));
            if (c.red() == c.green() && c.green() == c.blue() && c.red() < 180)
                ++grey;
        }
    QVERIFY2(grey > 4000, qPrintable(QString::number(grey)));
    QCOMPARE(differingPixels(asGroup, alone, whole), 0);

    // Undo brings the group back, drawn as before.
    for (int i = 0; i < undos; ++i)
        canvas.scene->undo();
    canvas.scene->setSelection(ObjectList(), true);
    const auto back = qSharedPointerDynamicCast<GroupObject>(canvas.object(group));
    QVERIFY(back);
    QCOMPARE(back->checkMemberPictures(), QString());
    QCOMPARE(differingPixels(shown(canvas), alone, whole), 0);

    // Selected, the group shows its frame and handles about the same picture.
    canvas.scene->selectObject(back, true);
    const QImage selected = shown(canvas);
    const QRect inside = canvas.view.mapFromScene(QRectF(-2, -1, 4, 2)).boundingRect();
    QVERIFY(inside.width() > 4);
    QCOMPARE(differingPixels(selected, alone, inside), 0);
}

void TestGroupPainting::scaledGroupShowsItsPictureAsMarked_data()
{
    QTest::addColumn<double>("scale"); // of the outer group
    QTest::addColumn<double>("inner"); // of a group within it holding the picture; 0: none
    QTest::addColumn<double>("degrees"); // the inner group turned by
    QTest::newRow("group scaled 3") << 3.0 << 0.0 << 0.0;
    QTest::newRow("group scaled 0.6") << 0.6 << 0.0 << 0.0;
    QTest::newRow("0.5 within 5") << 5.0 << 0.5 << 0.0;
    QTest::newRow("0.5 turned 30 within 5") << 5.0 << 0.5 << 30.0;
}

void TestGroupPainting::scaledGroupShowsItsPictureAsMarked()
{
    // A dithered picture is processed at its resolution over the size it is placed at, groups
    // included: the canvas shows the very dots that are marked, as it does once the groups are
    // broken up. Before, a group's scale stretched the picture processed for its own size.
    QFETCH(double, scale);
    QFETCH(double, inner);
    QFETCH(double, degrees);
    kit::CanvasFixture canvas(4, QSize(400, 400));
    canvas.scene->setOriginVisible(false);
    QImage ramp(40, 30, QImage::Format_Grayscale8);
    for (int y = 0; y < ramp.height(); ++y)
        for (int x = 0; x < ramp.width(); ++x)
            ramp.scanLine(y)[x] = uchar(40 + x * 4 + y);
    auto picture = std::make_shared<ImageEntity>("ramp");
    QCOMPARE(picture->changeOriginalImage(utils::Image::fromQImage(ramp, 100, 100)), kErrSuccess);
    SegmentParam dither = picture->getSegment();
    dither.method = 7;
    picture->changeSegment(dither);
    ShapePtr held = picture;
    if (inner > 0) {
        auto within = std::make_shared<GroupEntity>("part");
        within->changeSubShapeList(ShapeList {picture});
        QCOMPARE(within->scaleEx(inner, inner, PointF2d(0, 0)), kErrSuccess);
        if (degrees != 0)
            QCOMPARE(
                within->rotateEx(std::sin(degrees * kGeomPi / 180), std::cos(degrees * kGeomPi / 180), PointF2d(0, 0)),
                kErrSuccess);
        held = within;
    }
    auto group = std::make_shared<GroupEntity>("page");
    group->changeSubShapeList(ShapeList {held});
    QCOMPARE(group->scaleEx(scale, scale, PointF2d(0, 0)), kErrSuccess);
    QCOMPARE(canvas.doc->addShape(ShapeList {group}), kErrSuccess);
    const auto object = qSharedPointerDynamicCast<GroupObject>(canvas.object(group));
    QVERIFY(object);
    QCOMPARE(object->checkMemberPictures(), QString());
    kit::GroupCounts counts(object.data());
    const QImage asGroup = shown(canvas);
    QCOMPARE(counts.pictures, size_t(1)); // its pixels drawn by the group

    // Broken up down to the picture alone.
    for (int level = 0; level < (inner > 0 ? 2 : 1); ++level) {
        canvas.doc->selectShape(canvas.doc->getShapeList());
        canvas.scene->breakUpShapes();
    }
    QCOMPARE(canvas.doc->getShapeList().size(), size_t(1));
    QCOMPARE(canvas.doc->getShapeList().front()->type(), kShapeImage);
    canvas.scene->setSelection(ObjectList(), true);
    const QImage alone = shown(canvas);
    const QRect whole(QPoint(0, 0), alone.size() - QSize(1, 1));
    // The dots are there to be seen: black and white, a good share of each.
    int black = 0;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x)
            black += qGray(alone.pixel(x, y)) < 60 ? 1 : 0;
    const double placed = scale * (inner > 0 ? inner : 1);
    const double placedPixels = 40 * 30 * 0.254 * 0.254 * placed * placed * 16;
    QVERIFY2(black > placedPixels * 0.2, qPrintable(QStringLiteral("%1 of %2").arg(black).arg(placedPixels)));
    QCOMPARE(differingPixels(asGroup, alone, whole), 0);
}

void TestGroupPainting::wholePaintFlattensForItsScale_data()
{
    QTest::addColumn<double>("pixelsPerMm");
    QTest::addColumn<double>("radius"); // mm
    QTest::addColumn<double>("shrink"); // the group scaled down by this after the import
    // Seen whole, a drawing's circles are a few pixels: flattened as finely as they are marked
    // they would cost many times the points the eye can tell.
    QTest::newRow("circles of 10 px") << 0.5 << 20.0 << 1.0;
    QTest::newRow("circles of 40 px") << 2.0 << 20.0 << 1.0;
    QTest::newRow("circles of 3 px") << 0.5 << 6.0 << 1.0;
    // Zoomed in, a quarter pixel is finer than what is marked: drawn as marked.
    QTest::newRow("zoomed in: as marked") << 40.0 << 1.0 << 1.0;
    // An import fitted to the work area is its members placed by the group's scale: a quarter
    // pixel of the view is many times finer in the members' own numbers, and the same pixels
    // show as for the drawing at its full size. Before, each member was flattened as finely
    // as a quarter pixel of the view in its own numbers, as marked and more: many times the
    // points per member shown.
    QTest::newRow("shrunk 50 times, circles of 10 px") << 0.5 << 20.0 << 50.0;
    QTest::newRow("shrunk 600 times, circles of 40 px") << 2.0 << 20.0 << 600.0;
    QTest::newRow("shrunk 50 times, zoomed in: as marked") << 40.0 << 1.0 << 50.0;
    // Grown, a quarter pixel is coarser in the members' own numbers than in the group's.
    QTest::newRow("grown 20 times, circles of 40 px") << 2.0 << 20.0 << 0.05;
}

void TestGroupPainting::wholePaintFlattensForItsScale()
{
    // A whole paint (a zoom step, a pan, the first showing) of an imported drawing flattens its
    // curves to a quarter pixel at the scale shown, never finer than they are marked, and
    // leaves the geometry the job is made from as it was.
    QFETCH(double, pixelsPerMm);
    QFETCH(double, radius);
    QFETCH(double, shrink);
    kit::CanvasFixture canvas(pixelsPerMm * shrink, QSize(600, 600));
    canvas.scene->setOriginVisible(false);
    constexpr int kCount = 60;
    const std::shared_ptr<GroupEntity> group = importedGrid(kCount, radius, 5 * radius);
    QVERIFY(group);
    QCOMPARE(group->members().size(), size_t(3 * kCount));
    if (shrink != 1)
        QCOMPARE(group->scaleEx(1 / shrink, 1 / shrink, PointF2d(0, 0)), kErrSuccess);
    QCOMPARE(canvas.doc->addShape(ShapeList {group}), kErrSuccess);
    const auto object = qSharedPointerDynamicCast<GroupObject>(canvas.object(group));
    QVERIFY(object);
    QVERIFY(object->drawsMemberByMember());
    canvas.view.centerOn(object->sceneBoundingRect().center());
    const size_t marked = markedPoints(*group->clone(false));

    // A picture that holds the whole drawing: every member shows in it.
    const QTransform onView = object->deviceTransform(canvas.view.viewportTransform());
    const QRect whole = onView.mapRect(object->boundingRect()).toAlignedRect().adjusted(-4, -4, 4, 4);
    const QTransform device = onView * QTransform::fromTranslate(-whole.left(), -whole.top());
    QImage shown(whole.size(), QImage::Format_RGB32);
    const auto built = [&group] {
        std::vector<bool> out;
        for (const ShapePtr& member : group->members())
            out.push_back(!member->isLogicPathDirty());
        return out;
    };
    const std::vector<bool> builtBefore = built();
    kit::GroupCounts counts(object.data());
    paintWhole(*object, device, shown);
    const size_t points = counts.points;
    QVERIFY(built() == builtBefore); // the paint keeps nothing in the members
    QCOMPARE(counts.members + counts.dots, group->members().size());

    // A circle of r pixels within t pixels of its chords takes pi / acos(1 - t / r) of them;
    // halving a curve's four quarters until each is within t may take up to twice that.
    const double r = radius * pixelsPerMm;
    const double t = std::max(GroupObject::kShownTolerancePixels, Canvas2d::smoothTolerance() * pixelsPerMm);
    const double chords = std::ceil(M_PI / std::acos(std::max(-1.0, 1 - t / r)));
    const size_t allowed = size_t(kCount * 2 * (2 * chords + 8) + kCount * 2);
    if (t > GroupObject::kShownTolerancePixels) {
        QCOMPARE(points, marked); // drawn as marked
    } else {
        QVERIFY2(
            points <= allowed && points < marked,
            qPrintable(QStringLiteral("%1 points drawn, %2 allowed, %3 marked").arg(points).arg(allowed).arg(marked)));
    }

    // What the eye sees: within a pixel of the marked outline, and the marked outline within a
    // pixel of it.
    QImage plain(shown.size(), QImage::Format_RGB32);
    paintMarked(*group, device, plain);
    QCOMPARE(inkedAlone(shown, plain, 1), 0);
    QCOMPARE(inkedAlone(plain, shown, 1), 0);

    // The job's geometry is as a fresh copy's.
    QCOMPARE(markedPoints(*group), marked);
}

void TestGroupPainting::scaledGroupShowsAsAtItsOwnSize_data()
{
    QTest::addColumn<double>("scale"); // of the group, the view's the other way
    // Powers of two: the placed points are the same numbers scaled, to the bit.
    QTest::newRow("shrunk 32 times (an import fitted to the work area)") << 1 / 32.0;
    QTest::newRow("shrunk 1024 times") << 1 / 1024.0;
    QTest::newRow("grown 16 times") << 16.0;
}

void TestGroupPainting::scaledGroupShowsAsAtItsOwnSize()
{
    // A group of lines, arcs, circles, rectangles, a picture and a group within, of two pens,
    // scaled by its matrix and seen zoomed in by as much the other way, draws the very pixels
    // it draws at its own size: its members' curves are flattened to a quarter pixel of the
    // view, whatever the group's scale. Before, a shrunk group flattened each member to a
    // quarter pixel in the member's own numbers (as finely as marked, many times the points),
    // and a grown one coarser than a quarter pixel.
    QFETCH(double, scale);
    const QByteArray dxf = "0\nSECTION\n2\nENTITIES\n"
                           "0\nCIRCLE\n8\n0\n10\n-20\n20\n10\n30\n0\n40\n9\n"
                           "0\nARC\n8\n0\n10\n15\n20\n12\n30\n0\n40\n11\n50\n20\n51\n250\n"
                           "0\nLINE\n8\n0\n10\n-30\n20\n-25\n30\n0\n11\n28\n21\n-10\n31\n0\n"
                           "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n5\n20\n-5\n10\n25\n20\n-5\n10\n25\n20\n-20\n"
                           "10\n5\n20\n-20\n"
                           "0\nENDSEC\n0\nEOF\n";
    QRect pictureRect; // in both paints: its pixels resampled through each scale, left out below
    const auto paintAt = [&](double groupScale, QImage& image, size_t* points) {
        kit::CanvasFixture canvas(3 / groupScale, QSize(240, 240));
        canvas.scene->setOriginVisible(false);
        SdkError err = kErrSuccess;
        const std::shared_ptr<GroupEntity> drawing
            = ShapeMgr::importVectorData(dxf.constData(), size_t(dxf.size()), "dxf", err);
        if (!drawing || drawing->members().size() != 4)
            return false;
        ShapeList members = drawing->members();
        auto within = std::make_shared<GroupEntity>("within");
        const std::shared_ptr<ImageEntity> picture = colouredPicture("picture", true);
        if (picture->scaleEx(0.25, 0.25, PointF2d(0, 0)) != kErrSuccess || picture->translate(20, -22) != kErrSuccess)
            return false;
        if (groupScale == 1)
            pictureRect = canvas.view.mapFromScene(rangeOf(*picture).adjusted(-0.5, -0.5, 0.5, 0.5)).boundingRect();
        within->changeSubShapeList(ShapeList {picture, centredRect("frame", -12, -14, 16, 8)});
        members.push_back(within);
        members.push_back(line("over", PointF2d(-28, 26), PointF2d(28, -28)));
        for (size_t i = 0; i < members.size(); ++i)
            members[i]->changePenNo(uint8_t(i % 2 ? 1 : 0));
        auto group = std::make_shared<GroupEntity>("page");
        group->changeSubShapeList(members);
        if (groupScale != 1 && group->scaleEx(groupScale, groupScale, PointF2d(0, 0)) != kErrSuccess)
            return false;
        if (canvas.doc->addShape(ShapeList {group}) != kErrSuccess)
            return false;
        const auto object = qSharedPointerDynamicCast<GroupObject>(canvas.object(group));
        if (!object || !object->drawsMemberByMember())
            return false;
        const kit::GroupCounts counts(object.data());
        image = QImage(canvas.view.viewport()->size(), QImage::Format_RGB32);
        paintWhole(*object, object->deviceTransform(canvas.view.viewportTransform()), image);
        *points = counts.points;
        return counts.pictures == 1 && counts.members == members.size();
    };
    QImage own, scaled;
    size_t ownPoints = 0, scaledPoints = 0;
    QVERIFY(paintAt(1.0, own, &ownPoints));
    QVERIFY(paintAt(scale, scaled, &scaledPoints));
    QCOMPARE(scaledPoints, ownPoints);
    QVERIFY(pictureRect.width() > 40 && pictureRect.height() > 20);
    for (QImage* image : {&own, &scaled}) {
        QPainter painter(image);
        painter.fillRect(pictureRect, Qt::white);
    }
    const QRect whole(QPoint(0, 0), own.size() - QSize(1, 1));
    int inked = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            inked += qGray(own.pixel(x, y)) < 200 ? 1 : 0;
    QVERIFY2(inked > 500, qPrintable(QString::number(inked)));
    QCOMPARE(differingPixels(scaled, own, whole), 0);
}

void TestGroupPainting::membersOfAFewPixelsAreTheirFrames()
{
    // Seen whole, a drawing whose members are each a few pixels draws each as its filled frame
    // (what the eye sees of it, as a whole object of that size draws), without making its
    // paths; a member larger than that is drawn as its paths.
    kit::CanvasFixture canvas(0.5, QSize(600, 600));
    canvas.scene->setOriginVisible(false);
    constexpr int kCount = 100;
    const std::shared_ptr<GroupEntity> group = importedGrid(kCount, 0.6, 8.0); // circles of 0.6 px
    QVERIFY(group);
    QCOMPARE(canvas.doc->addShape(ShapeList {group}), kErrSuccess);
    const auto object = qSharedPointerDynamicCast<GroupObject>(canvas.object(group));
    QVERIFY(object);
    canvas.view.centerOn(object->sceneBoundingRect().center());
    const QTransform device = object->deviceTransform(canvas.view.viewportTransform());
    QImage shown(canvas.view.viewport()->size(), QImage::Format_RGB32);
    kit::GroupCounts counts(object.data());
    paintWhole(*object, device, shown);
    QCOMPARE(counts.dots, group->members().size());
    QCOMPARE(counts.members, size_t(0));
    QCOMPARE(counts.visits, size_t(0));
    // Each dot where the member is.
    QImage plain(shown.size(), QImage::Format_RGB32);
    paintMarked(*group, device, plain);
    QCOMPARE(inkedAlone(plain, shown, 1), 0);
    // A member too small to ink a pixel as its outline still shows where it is.
    QImage places(shown.size(), QImage::Format_RGB32);
    places.fill(Qt::white);
    {
        QPainter painter(&places);
        for (const PathsConcept& g : group->getLogicPath().groups)
            for (const PathF2d& p : g.paths) {
                QPolygonF line;
                for (const PointF2d& q : p.points)
                    line << QPointF(q.x(), q.y());
                painter.fillRect(device.map(line).boundingRect().toAlignedRect(), Qt::black);
            }
    }
    QCOMPARE(inkedAlone(shown, places, 1), 0);

    // Zoomed in, the same members are paths again.
    canvas.view.setTransform(QTransform::fromScale(20, -20));
    const QTransform closer = object->deviceTransform(canvas.view.viewportTransform());
    paintWhole(*object, closer, shown);
    QVERIFY(counts.members > 0);
}

void TestGroupPainting::zoomedInPaintVisitsTheMembersInView_data()
{
    QTest::addColumn<double>("zoom"); // times the scale that shows the drawing whole
    QTest::newRow("4 times") << 4.0;
    QTest::newRow("16 times") << 16.0;
}

void TestGroupPainting::zoomedInPaintVisitsTheMembersInView()
{
    // A zoom drops the view's cached picture of the drawing and Qt asks for all of it again;
    // the paint draws what the view shows. Before, it made the pieces of every member.
    QFETCH(double, zoom);
    constexpr double kWhole = 1.5; // pixels a mm: the drawing in the view
    kit::CanvasFixture canvas(kWhole, QSize(400, 400));
    canvas.scene->setOriginVisible(false);
    const std::shared_ptr<GroupEntity> group = importedGrid(600, 1.0, 8.0); // 160 x 240 mm
    QVERIFY(group);
    QCOMPARE(canvas.doc->addShape(ShapeList {group}), kErrSuccess);
    const auto object = qSharedPointerDynamicCast<GroupObject>(canvas.object(group));
    QVERIFY(object && object->drawsMemberByMember());
    const QPointF centre = object->sceneBoundingRect().center();
    canvas.view.centerOn(centre);
    (void)shown(canvas);
    QCoreApplication::processEvents();

    const kit::GroupCounts counts(object.data());
    canvas.view.setTransform(QTransform::fromScale(kWhole * zoom, -kWhole * zoom));
    canvas.view.centerOn(centre);
    const QImage image = canvas.view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const size_t visited = counts.visits;
    // The members whose range, placed by the group, meets the view with a few pixels about it.
    const QRectF view
        = object->mapFromScene(canvas.view.mapToScene(canvas.view.viewport()->rect().adjusted(-4, -4, 4, 4)))
              .boundingRect();
    const QPointF placed(group->getMatrix().m[4], group->getMatrix().m[5]); // the import places by a move
    size_t near = 0;
    for (const ShapePtr& member : group->members())
        near += rangeOf(member).translated(placed).intersects(view) ? 1 : 0;
    QVERIFY(near > 0 && near < group->members().size() / 4);
    QVERIFY2(
        visited > 0 && visited <= near,
        qPrintable(
            QStringLiteral("%1 visited, %2 near the view of %3").arg(visited).arg(near).arg(group->members().size())));
    // All of what is marked there shows.
    QImage plain(image.size(), QImage::Format_RGB32);
    paintMarked(*group, object->deviceTransform(canvas.view.viewportTransform()), plain);
    QCOMPARE(inkedAlone(plain, image, 1), 0);
}

void TestGroupPainting::dragOfALargeDrawingOutlinesNoMember_data()
{
    QTest::addColumn<QString>("by"); // what the press takes: the body, a corner handle, a rotate handle
    QTest::newRow("body") << QStringLiteral("body");
    QTest::newRow("corner scale") << QStringLiteral("corner");
    QTest::newRow("rotation") << QStringLiteral("rotate");
}

void TestGroupPainting::dragOfALargeDrawingOutlinesNoMember()
{
    // The ghost of a drawing of many members shows where they lie, made once for the drag: no
    // step makes every member's outline (at 269,577 members each step cost seconds and the
    // outline gigabytes). The drop lands the drawing where it was dropped.
    QFETCH(QString, by);
    kit::CanvasFixture canvas(1.5, QSize(600, 600));
    const std::shared_ptr<GroupEntity> group = importedGrid(500, 1.0, 8.0); // 1,500 members, 160 x 200 mm
    const auto object = shownDrawing(canvas, group);
    QVERIFY(object && object->drawsMemberByMember());
    const size_t members = group->members().size();
    const QRectF first = rangeOf(group->members().front()); // a circle
    const QPointF onFirst(first.right(), first.center().y());
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
    canvas.click(onFirst);
    QVERIFY(group->isSelected());
    QPoint start = canvas.px(onFirst);
    if (by == QLatin1String("corner")) {
        start = canvas.handlePixel(object, 4);
    } else if (by == QLatin1String("rotate")) {
        object->setAltHandles(true);
        start = canvas.handlePixel(object, 9);
    }
    QVERIFY(start.x() >= 0);
    const QRectF bounds = object->sceneBoundingRect();
    std::vector<PointF2d> before;
    for (const PathsConcept& g : group->getLogicPath().groups)
        for (const PathF2d& p : g.paths)
            before.insert(before.end(), p.points.begin(), p.points.end());
    const int steps = canvas.undoSteps();

    canvas.pressPx(start);
    {
        const kit::GroupCounts counts(object.data());
        const QPoint end = start + QPoint(24, 18);
        for (int i = 1; i <= 3; ++i)
            canvas.moveHeldPx(start + (end - start) * i / 3);
        QVERIFY2(counts.visits < members,
                 qPrintable(QStringLiteral("%1 members visited by three steps of %2").arg(counts.visits).arg(members)));
    }
    const QPoint end = start + QPoint(24, 18);
    const QGraphicsPathItem* ghost = object->ghost();
    QVERIFY(ghost);
    QVERIFY2(size_t(ghost->path().elementCount()) < members,
             qPrintable(QStringLiteral("a ghost of %1 elements").arg(ghost->path().elementCount())));
    const QRectF ghostRect = ghost->path().boundingRect();
    canvas.releasePx(end);
    QCOMPARE(canvas.undoSteps(), steps + 1);
    QVERIFY(!object->ghost());
    const QRectF after = object->sceneBoundingRect();
    if (by == QLatin1String("body")) {
        // Moved by what the pointer moved, every point of the job alike.
        const QPointF d = canvas.sceneAt(end) - canvas.sceneAt(start);
        QVERIFY(sameRect(ghostRect, bounds.translated(d), 0.01));
        QVERIFY(sameRect(after, bounds.translated(d), 0.01));
        size_t i = 0;
        for (const PathsConcept& g : group->getLogicPath().groups)
            for (const PathF2d& p : g.paths)
                for (const PointF2d& q : p.points) {
                    QVERIFY(i < before.size());
                    // The document moves by the float distance the tool hands it.
                    QVERIFY(std::fabs(q.x() - before[i].x() - d.x()) < 1e-4
                            && std::fabs(q.y() - before[i].y() - d.y()) < 1e-4);
                    ++i;
                }
        QCOMPARE(i, before.size());
    } else if (by == QLatin1String("corner")) {
        // The ghost showed the rectangle the drawing was scaled to.
        QVERIFY(sameRect(ghostRect, after, 0.01));
        QVERIFY(!sameRect(after, bounds, 1.0));
    } else {
        QVERIFY(!sameRect(after, bounds, 1.0));
        QVERIFY(ghostRect.contains(after.center()));
    }
    QCOMPARE(markedPoints(*group), before.size());
}

void TestGroupPainting::moveOfASelectedLargeDrawingMeasuresNoMember_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("nudge") << QStringLiteral("nudge");
    QTest::newRow("drop of a drag") << QStringLiteral("drop");
    QTest::newRow("undo of a nudge") << QStringLiteral("undo");
    QTest::newRow("redo of a nudge") << QStringLiteral("redo");
}

void TestGroupPainting::moveOfASelectedLargeDrawingMeasuresNoMember()
{
    // A move of the selected drawing (a nudge, a drag's drop, their Undo and Redo) shifts what
    // the object measured and lays its handles out again: no member is measured anew. Before,
    // shown handles sent the object to a rebuild of every member (a second at 269,577).
    QFETCH(QString, edit);
    kit::CanvasFixture canvas(1.5, QSize(600, 600));
    const std::shared_ptr<GroupEntity> group = importedGrid(500, 1.0, 8.0); // members of a few pixels
    const auto object = shownDrawing(canvas, group);
    QVERIFY(object && object->drawsMemberByMember());
    const QRectF first = rangeOf(group->members().front()); // a circle
    const QPointF onFirst(first.right(), first.center().y());
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
    canvas.click(onFirst);
    QVERIFY(group->isSelected());
    QCoreApplication::processEvents();
    const QRectF range = rangeOf(group);
    const QRectF bounds = object->sceneBoundingRect();
    QVERIFY(object->handleItem(4));
    const QPointF handle = object->handleItem(4)->graphicsItem()->scenePos();
    if (edit == QLatin1String("undo") || edit == QLatin1String("redo")) {
        canvas.scene->moveSelectedBy(3, -2);
        QCoreApplication::processEvents();
        if (edit == QLatin1String("redo")) {
            canvas.scene->undo();
            QCoreApplication::processEvents();
        }
    }
    const kit::GroupCounts counts(object.data());
    if (edit == QLatin1String("nudge")) {
        canvas.scene->moveSelectedBy(3, -2);
    } else if (edit == QLatin1String("drop")) {
        const QPoint start = canvas.px(onFirst);
        canvas.dragPx(start, start + QPoint(15, 9));
    } else if (edit == QLatin1String("undo")) {
        canvas.scene->undo();
    } else {
        canvas.scene->redo();
    }
    QCoreApplication::processEvents();
    const size_t visited = counts.visits;
    QVERIFY2(visited < group->members().size(),
             qPrintable(QStringLiteral("%1 members visited of %2").arg(visited).arg(group->members().size())));
    // Shown where the drawing now is, its handles with it.
    QCOMPARE(canvas.scene->objectOf(group.get()), object);
    const QPointF d = rangeOf(group).center() - range.center();
    QVERIFY(edit == QLatin1String("undo") ? d.manhattanLength() < 1e-9 : d.manhattanLength() > 1);
    QVERIFY(sameRect(object->sceneBoundingRect(), bounds.translated(d), 1e-6));
    QVERIFY(group->isSelected() && object->handleItem(4));
    const QPointF moved = object->handleItem(4)->graphicsItem()->scenePos() - handle - d;
    QVERIFY2(moved.manhattanLength() < 1e-6, qPrintable(QStringLiteral("%1, %2").arg(moved.x()).arg(moved.y())));
    QCOMPARE(object->checkMemberIndex(), QString());
}

void TestGroupPainting::placedDrawingIsAsMeasuredWhole_data()
{
    QTest::addColumn<int>("seed");
    QTest::addColumn<bool>("nested"); // the drawing within a turned group of its own
    QTest::newRow("drawing 1") << 1 << false;
    QTest::newRow("drawing 2") << 2 << false;
    QTest::newRow("drawing within a group 3") << 3 << true;
    QTest::newRow("drawing within a group 4") << 4 << true;
}

void TestGroupPainting::placedDrawingIsAsMeasuredWhole()
{
    // A drawing scaled, turned, mirrored, sheared, moved and put back to earlier placements (as
    // Undo and Redo do), again and again: after each, the object that followed the placement has
    // the bounds, the hit tests and the picture of an object that measured every member of the
    // drawing afresh, and its index holds every member where it now is.
    QFETCH(int, seed);
    QFETCH(bool, nested);
    std::shared_ptr<GroupEntity> drawing = importedGrid(60, 1.0, 8.0);
    QVERIFY(drawing);
    if (nested) {
        auto outer = std::make_shared<GroupEntity>();
        QCOMPARE(outer->changeSubShapeList(ShapeList {drawing, line("l", {-5, -5}, {170, 30})}), kErrSuccess);
        QCOMPARE(outer->rotate(12.5, PointF2d(3, 4)), kErrSuccess);
        drawing = outer;
    }
    GroupObject followed;
    followed.sdk_setShape(drawing);
    QVERIFY(followed.drawsMemberByMember());
    std::mt19937 random {uint32_t(seed)};
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<Matrix2d> earlier {drawing->getMatrix()};
    int compared = 0;
    for (int step = 0; step < 24; ++step) {
        const int kind = int(random() % 6);
        const PointF2d centre(40 * unit(random), 20 * unit(random));
        if (kind == 0)
            QCOMPARE(drawing->scaleEx(1 + 0.4 * unit(random), 1 + 0.4 * unit(random), centre), kErrSuccess);
        else if (kind == 1)
            QCOMPARE(drawing->rotate(180 * unit(random), centre), kErrSuccess);
        else if (kind == 2)
            QCOMPARE(drawing->mirror(unit(random) > 0, true, centre), kErrSuccess);
        else if (kind == 3)
            QCOMPARE(drawing->shearEx(0.3 * unit(random), 0.2 * unit(random), centre), kErrSuccess);
        else if (kind == 4)
            QCOMPARE(drawing->translate(10 * unit(random), 10 * unit(random)), kErrSuccess);
        else
            QCOMPARE(drawing->changeMatrix(earlier[random() % earlier.size()]), kErrSuccess);
        earlier.push_back(drawing->getMatrix());
        followed.sdk_setShape(drawing); // as the scene rebinds an edited shape
        GroupObject whole;
        whole.sdk_setShape(drawing->clone(true));
        const QByteArray at = QByteArray::number(step) + " (" + QByteArray::number(kind) + ")";
        QVERIFY2(sameRectBits(followed.boundingRect(), whole.boundingRect()), at);
        QCOMPARE(followed.checkMemberIndex(), QString());
        QCOMPARE(whole.checkMemberIndex(), QString());
        // Points and small rectangles over the drawing and around it.
        const QRectF bounds = whole.boundingRect();
        for (int i = 0; i < 200; ++i) {
            const QPointF p(bounds.center().x() + bounds.width() * 0.6 * unit(random),
                            bounds.center().y() + bounds.height() * 0.6 * unit(random));
            QVERIFY2(followed.contains(p) == whole.contains(p), at);
            QPainterPath box;
            box.addRect(QRectF(p, QSizeF(0.7, 0.4)));
            QVERIFY2(followed.collidesWithPath(box, Qt::IntersectsItemShape)
                         == whole.collidesWithPath(box, Qt::IntersectsItemShape),
                     at);
        }
        // Where every member is drawn as its pieces, not as its frame (which a turned drawing's
        // followed index draws a little wider until it is measured again): the same pixels.
        const double scale = 1100.0 / std::max(bounds.width(), bounds.height());
        const QTransform device
            = QTransform::fromTranslate(-bounds.left(), -bounds.top()) * QTransform::fromScale(scale, scale);
        QImage a(1200, 1200, QImage::Format_RGB32), b(1200, 1200, QImage::Format_RGB32);
        const kit::GroupCounts counts(&whole);
        paintWhole(whole, device, b);
        if (counts.dots != 0)
            continue;
        paintWhole(followed, device, a);
        ++compared;
        QVERIFY2(a == b, at);
    }
    QVERIFY(compared >= 12);
}

void TestGroupPainting::scaleOrTurnOfALargeDrawingMeasuresFewMembers_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("scale") << QStringLiteral("scale");
    QTest::newRow("turn") << QStringLiteral("turn");
    QTest::newRow("mirror") << QStringLiteral("mirror");
    QTest::newRow("undo of a turn") << QStringLiteral("undo");
    QTest::newRow("redo of a turn") << QStringLiteral("redo");
}

void TestGroupPainting::scaleOrTurnOfALargeDrawingMeasuresFewMembers()
{
    // A scale, turn or mirror of a selected drawing, and the Undo and Redo of one, measure again
    // only the members that may hold the drawing's new extremes: a tenth at most here, where
    // before every member was (1.4 to 3 s at 269,577).
    QFETCH(QString, edit);
    kit::CanvasFixture canvas(1.5, QSize(600, 600));
    const std::shared_ptr<GroupEntity> group = importedGrid(500, 0.3, 8.0); // drawn as their frames
    const auto object = shownDrawing(canvas, group);
    QVERIFY(object && object->drawsMemberByMember());
    const ShapeList list {group};
    const PointF2d centre(30, 40);
    if (edit == QLatin1String("undo") || edit == QLatin1String("redo")) {
        QCOMPARE(canvas.doc->rotate(list, 30.0, centre), kErrSuccess);
        QCoreApplication::processEvents();
        if (edit == QLatin1String("redo")) {
            canvas.scene->undo();
            QCoreApplication::processEvents();
        }
    }
    const kit::GroupCounts counts(object.data());
    if (edit == QLatin1String("scale"))
        QCOMPARE(canvas.doc->scale(list, 1.25, 0.8, centre), kErrSuccess);
    else if (edit == QLatin1String("turn"))
        QCOMPARE(canvas.doc->rotate(list, 30.0, centre), kErrSuccess);
    else if (edit == QLatin1String("mirror"))
        QCOMPARE(canvas.doc->scale(list, -1.0, 1.0, centre), kErrSuccess);
    else if (edit == QLatin1String("undo"))
        canvas.scene->undo();
    else
        canvas.scene->redo();
    QCoreApplication::processEvents();
    const size_t members = group->members().size();
    QVERIFY2(counts.visits * 10 <= members,
             qPrintable(QStringLiteral("%1 members visited of %2").arg(counts.visits).arg(members)));
    QCOMPARE(canvas.scene->objectOf(group.get()), object);
    GroupObject whole;
    whole.sdk_setShape(group->clone(true));
    QVERIFY(sameRectBits(object->boundingRect(), whole.boundingRect()));
    QCOMPARE(object->checkMemberIndex(), QString());
}

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestGroupPainting test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_group_painting.moc"
