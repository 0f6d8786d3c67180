// The shape drawing tools on a document view, driven by mouse events: each gesture (click, drag,
// polyline clicks ended by a right click, Bezier drags) adds exactly the expected shape, named, with
// the default pen and marking values, selected, in one undo step, and returns to the pick tool;
// clicks that draw nothing, cancelled and dismissed end menus, tool switches in the middle, the
// markers of grid snapping, a document closed mid-drawing, and the right to edit.
#include "CanvasTestKit.h"
#include "Near.h"
#include "Shapes.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/CircleObject.h"
#include "canvas/items/CollisionPathItem.h"
#include "canvas/items/HelixObject.h"
#include "canvas/items/PolygonObject.h"
#include "canvas/items/RectObject.h"
#include "canvas/items/VertexCollisionItem.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/tools/BezierTool.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/EllipseTool.h"
#include "canvas/tools/HelixTool.h"
#include "canvas/tools/PickTool.h"
#include "canvas/tools/PolygonTool.h"
#include "canvas/tools/PolylineTool.h"
#include "canvas/tools/RectTool.h"
#include "canvas/tools/ShapeToolSupport.h"
#include "core/users/UserPermission.h"
#include "shape/Entities.h"
#include "shape/VirtualEntities.h"
#include "shell/CApp.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/UiPropertyObj.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <iterator>
#include <memory>

namespace {

using quorix::test::near;
using quorix::test::rangeOf;
using quorix::test::sameRect;

DrawToolInteractive* tools()
{
    return DrawToolInteractive::instance();
}

// The end menu's choice for the next right release: an action by its data, or none.
int& nextEndChoice()
{
    static int choice = EndNone;
    return choice;
}

// A document in a view at zoom 4; the registry activates tools on its scene. Points are given in
// scene units; `at` is the scene point the tools see for a mouse position (the pixel's point).
struct DocCanvas : kit::CanvasFixture {
    // A right click ends a path; the menu, when one opens, takes the given choice.
    void rightClick(const QPointF& p, int choice = EndNone)
    {
        nextEndChoice() = choice;
        CanvasFixture::rightClick(p);
    }
};

// The hand-over every creating gesture ends with: exactly one new shape of the kind, named after
// the kind with a running number, carrying the default pen and marking values, the only selected
// shape, added in one undo step; and the pick tool current again.
ShapePtr checkAdded(const DocCanvas& canvas, int undoBefore, ShapeType type, const QString& prefix)
{
    const ShapeList list = canvas.shapes();
    if (list.size() != 1) {
        qWarning() << "shapes:" << list.size();
        return nullptr;
    }
    const ShapePtr e = list.front();
    const QString name = QString::fromStdString(e->getName());
    int power = -1;
    const bool ok = e->type() == type && name.startsWith(prefix) && name.mid(prefix.size()).toInt() > 0
                    && canvas.undoSteps() == undoBefore + 1 && e->isSelected()
                    && canvas.doc->getSelectedShapes().size() == 1 && e->getPenNo() == canvas.doc->getDefaultPenId()
                    && e->getUserData().get("Power", power) == 0 && power >= 0
                    && tools()->currentType() == ToolType::Pick && canvas.scene->objectOf(e.get());
    if (!ok) {
        qWarning() << "type" << e->type() << "name" << name << "undo" << canvas.undoSteps() << undoBefore << "tool"
                   << toolValue(tools()->currentType());
        return nullptr;
    }
    return e;
}

template <typename T> T* toolOf(ToolType type)
{
    return dynamic_cast<T*>(tools()->tool(type));
}

std::vector<BezierSegment> segmentsOf(const ShapePtr& e)
{
    const auto bezier = std::dynamic_pointer_cast<BezierEntity>(e);
    if (!bezier || bezier->getBezierPaths().size() != 1)
        return {};
    return bezier->getBezierPaths().front().segments;
}

bool sameSegment(const BezierSegment& s, const QList<QPointF>& points)
{
    if (s.degree != 3 || points.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        if (!near(s[static_cast<size_t>(i)], points[i], 1e-6))
            return false;
    return true;
}

int debugLines(const QList<QString>& messages, const QString& text)
{
    int n = 0;
    for (const QString& m : messages)
        n += m == text;
    return n;
}

QList<QString>& capturedMessages()
{
    static QList<QString> messages;
    return messages;
}

void captureMessages(QtMsgType, const QMessageLogContext&, const QString& message)
{
    capturedMessages().append(message);
}

} // namespace

class TestDrawTools : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void pointTool();
    void rectangleDrag_data();
    void rectangleDrag();
    void rectangleClickDrawsNothing();
    void polygonDrag();
    void polygonPreviewBeforeDragThreshold();
    void ellipseDrag();
    void clickAddsDefaultAtTheClick_data();
    void clickAddsDefaultAtTheClick();
    void helix_data();
    void helix();
    void dragsWithoutArea_data();
    void dragsWithoutArea();
    void ports_data();
    void ports();
    void rightClickAfterAnEarlierPress_data();
    void rightClickAfterAnEarlierPress();
    void rightPressFinishesTheToolsOwnDrag_data();
    void rightPressFinishesTheToolsOwnDrag();
    void gesturesPlaceByTheirOwnPoints_data();
    void gesturesPlaceByTheirOwnPoints();

    void polylineEnds_data();
    void polylineEnds();
    void polylineMenuDismissedGoesOn();
    void polylineDoubleClickAddsOneNode();
    void polylineSingleNodeIsTakenBack();
    void polylineToolSwitchDiscards();

    void bezierStraight();
    void bezierDragPullsHandle();
    void bezierButtonMovesBeforeEndChangeNothing();
    void bezierCancelAndEarlyRightClick();
    void bezierToolSwitchDiscards();

    void markersOnlyWithSnapping();
    void documentClosedWhileDrawing();
    void editRightRequired();
};

void TestDrawTools::initTestCase()
{
    QVERIFY(toolOf<PickTool>(ToolType::Pick));
    QVERIFY(toolOf<RectTool>(ToolType::Rect));
    QVERIFY(toolOf<BezierTool>(ToolType::Bezier));
    for (ToolType type : {ToolType::Point, ToolType::Polyline, ToolType::Polygon, ToolType::Ellipse, ToolType::Helix,
                          ToolType::Inport, ToolType::Outport})
        QVERIFY2(tools()->tool(type), qPrintable(QString::number(toolValue(type))));
    // The pick tool's context menu (after a right click ends a gesture) never opens.
    PickTool::setMenuHookForTests([](QMenu&) { return nullptr; });
    setEndMenuHookForTests([](QMenu& menu) -> QAction* {
        const QList<QAction*> actions = menu.actions();
        // The texts in the current language.
        if (actions.size() != 3 || actions[0]->text() != QObject::tr("Closed")
            || actions[1]->text() != QObject::tr("Finished") || actions[2]->text() != QObject::tr("Cancle"))
            return nullptr;
        for (QAction* a : actions)
            if (a->data().toInt() == nextEndChoice())
                return a;
        return nullptr;
    });
}

void TestDrawTools::init()
{
    setSnapGridEnabled(false);
    tools()->setTool(ToolType::Pick);
}

void TestDrawTools::cleanup()
{
    tools()->setTool(ToolType::Pick);
    DialogAnswerHook::setForTests({});
}

void TestDrawTools::cleanupTestCase()
{
    setEndMenuHookForTests({});
    PickTool::setMenuHookForTests({});
}

// ---- Click and drag tools ------------------------------------------------------------------------

void TestDrawTools::pointTool()
{
    DocCanvas canvas;
    tools()->setTool(ToolType::Point);
    canvas.click(QPointF(5, 6));
    const ShapePtr e = checkAdded(canvas, 0, kShapePoint, QStringLiteral("Point"));
    QVERIFY(e);
    QVERIFY(near(e->getAnchorPoint(), canvas.at(QPointF(5, 6)), 1e-6));

    // After a drag the point lies where the mouse was released.
    canvas.doc->delShape(canvas.shapes());
    const int steps = canvas.undoSteps();
    tools()->setTool(ToolType::Point);
    canvas.drag(QPointF(-10, 3), QPointF(7, -8));
    const ShapePtr dragged = checkAdded(canvas, steps, kShapePoint, QStringLiteral("Point"));
    QVERIFY(dragged);
    QVERIFY(near(dragged->getAnchorPoint(), canvas.at(QPointF(7, -8)), 1e-6));
}

void TestDrawTools::rectangleDrag_data()
{
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::newRow("plain") << false << QPointF(0, 0) << QPointF(40, 20);
    QTest::newRow("backwards") << false << QPointF(40, 20) << QPointF(0, 0);
    QTest::newRow("ctrl: square of the width") << true << QPointF(0, 0) << QPointF(40, 20);
}

void TestDrawTools::rectangleDrag()
{
    QFETCH(bool, ctrl);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    DocCanvas canvas;
    tools()->setTool(ToolType::Rect);
    canvas.drag(from, to, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    const ShapePtr e = checkAdded(canvas, 0, kShapeRectangle, QStringLiteral("Rectangle"));
    QVERIFY(e);
    const QRectF r = QRectF(canvas.at(from), canvas.at(to)).normalized();
    const QRectF expected
        = ctrl ? QRectF(r.center().x() - r.width() / 2, r.center().y() - r.width() / 2, r.width(), r.width()) : r;
    QVERIFY(sameRect(rangeOf(e), expected, 1e-9));
    bool locked = !ctrl;
    QCOMPARE(e->getUserData().get("WHLock", locked), 0);
    QCOMPARE(locked, ctrl);
    QVERIFY(std::static_pointer_cast<RectangleEntity>(e)->getClockwise());
    QVERIFY(!toolOf<RectTool>(ToolType::Rect)->preview()->scene());
}

void TestDrawTools::rectangleClickDrawsNothing()
{
    DocCanvas canvas;
    tools()->setTool(ToolType::Rect);
    canvas.click(QPointF(3, 3));
    QVERIFY(canvas.shapes().empty());
    QCOMPARE(canvas.undoSteps(), 0);
    QCOMPARE(tools()->currentType(), ToolType::Pick);
    // Nor does a right click.
    tools()->setTool(ToolType::Rect);
    canvas.rightClick(QPointF(3, 3));
    QVERIFY(canvas.shapes().empty());
    QCOMPARE(tools()->currentType(), ToolType::Pick);
}

void TestDrawTools::polygonDrag()
{
    DocCanvas canvas;
    tools()->setTool(ToolType::Polygon);
    canvas.drag(QPointF(10, 10), QPointF(10, 22));
    const ShapePtr e = checkAdded(canvas, 0, kShapePolygon, QStringLiteral("Polygon"));
    QVERIFY(e);
    const auto polygon = std::static_pointer_cast<PolygonEntity>(e);
    const QPointF press = canvas.at(QPointF(10, 10));
    const double a = QLineF(press, canvas.at(QPointF(10, 22))).length();
    QVERIFY(near(polygon->getCircumCircleRadius(), a, 1e-5));
    QCOMPARE(int(polygon->getSideCount()), 6);
    QVERIFY(near(polygon->getAnchorPoint(), press, 1e-5));
    QVERIFY(!toolOf<PolygonTool>(ToolType::Polygon)->preview()->scene());
}

void TestDrawTools::polygonPreviewBeforeDragThreshold()
{
    DocCanvas canvas;
    tools()->setTool(ToolType::Polygon);
    PolygonTool* tool = toolOf<PolygonTool>(ToolType::Polygon);
    const QPoint p = canvas.px(QPointF(0, 0));
    canvas.press(QPointF(0, 0));
    QVERIFY(!tool->preview()->scene());
    // One pixel: not a drag yet, but the preview shows.
    QMouseEvent e(QEvent::MouseMove, p + QPoint(1, 0), canvas.view.viewport()->mapToGlobal(p + QPoint(1, 0)),
                  Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas.view.viewport(), &e);
    QCOMPARE(DrawTool::dragState(), int(DrawTool::Pressed));
    QCOMPARE(tool->preview()->scene(), canvas.scene.get());
    QVERIFY(canvas.shapes().empty());
    canvas.release(QPointF(0, 0));
    QVERIFY(!tool->preview()->scene());
    QCOMPARE(canvas.shapes().size(), size_t(1));
}

void TestDrawTools::ellipseDrag()
{
    DocCanvas canvas;
    capturedMessages().clear();
    const QtMessageHandler old = qInstallMessageHandler(captureMessages);
    tools()->setTool(ToolType::Ellipse);
    canvas.drag(QPointF(0, 0), QPointF(40, 20));
    qInstallMessageHandler(old);
    QCOMPARE(debugLines(capturedMessages(), QStringLiteral("EllipseTool::mouseMoveEvent")), 1);

    const ShapePtr e = checkAdded(canvas, 0, kShapeEllipse, QStringLiteral("Ellipse"));
    QVERIFY(e);
    const auto ellipse = std::static_pointer_cast<EllipseEntity>(e);
    const QRectF r = QRectF(canvas.at(QPointF(0, 0)), canvas.at(QPointF(40, 20))).normalized();
    // A circle of radius 10 about the rectangle's centre, stretched onto it.
    QVERIFY(near(ellipse->getCenter(), r.center(), 1e-6));
    QCOMPARE(ellipse->getWidth(), 10.0);
    QCOMPARE(ellipse->getHeight(), 10.0);
    const Matrix2dConcept<double>& m = ellipse->getMatrix();
    QVERIFY(near(m[0], r.width() / 20, 1e-6) && near(m[3], r.height() / 20, 1e-6) && m[1] == 0 && m[2] == 0);
    QVERIFY(near(m[4], r.center().x() * (1 - m[0]), 1e-6) && near(m[5], r.center().y() * (1 - m[3]), 1e-6));
    // Exactly the dragged ellipse.
    QVERIFY(sameRect(rangeOf(e), r, 1e-3));
    QCOMPARE(ellipse->getStartAngle(), 0.0);
    QCOMPARE(ellipse->getSweepAngle(), 360.0);
    QVERIFY(ellipse->getClockwise());
    QVERIFY(!toolOf<EllipseTool>(ToolType::Ellipse)->preview()->scene());
}

// A plain click adds the shape library's default shape of the tool, centred on the click: away from
// the origin, a click there must not leave the shape at (0, 0).
void TestDrawTools::clickAddsDefaultAtTheClick_data()
{
    QTest::addColumn<ToolType>("tool");
    QTest::addColumn<int>("shapeType");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QPointF>("click");
    const struct {
        const char* name;
        ToolType tool;
        ShapeType type;
        const char* prefix;
    } kinds[] = {{"ellipse", ToolType::Ellipse, kShapeEllipse, "Ellipse"},
                 {"circle", ToolType::Circle, kShapeEllipse, "Ellipse"},
                 {"polygon", ToolType::Polygon, kShapePolygon, "Polygon"}};
    for (const auto& k : kinds) {
        QTest::addRow("%s at (30, 30)", k.name) << k.tool << int(k.type) << k.prefix << QPointF(30, 30);
        QTest::addRow("%s at (30, 20)", k.name) << k.tool << int(k.type) << k.prefix << QPointF(30, 20);
        QTest::addRow("%s at (-25, 12)", k.name) << k.tool << int(k.type) << k.prefix << QPointF(-25, 12);
    }
}

void TestDrawTools::clickAddsDefaultAtTheClick()
{
    QFETCH(ToolType, tool);
    QFETCH(int, shapeType);
    QFETCH(QString, prefix);
    QFETCH(QPointF, click);
    DocCanvas canvas;
    tools()->setTool(tool);
    canvas.click(click);
    const ShapePtr e = checkAdded(canvas, 0, ShapeType(shapeType), prefix);
    QVERIFY(e);
    // The shape as the library makes it, moved so that its centre is the click point.
    ShapePtr fresh;
    if (shapeType == kShapePolygon)
        fresh = std::make_shared<PolygonEntity>();
    else
        fresh = std::make_shared<EllipseEntity>();
    const QRectF made = rangeOf(ShapePtr(fresh->clone(false)));
    QVERIFY(made.width() > 1 && made.height() > 1);
    const QPointF at = canvas.at(click);
    const QRectF expected = made.translated(at - made.center());
    QVERIFY2(sameRect(rangeOf(e), expected, 1e-6), qPrintable(QStringLiteral("(%1, %2) %3 x %4")
                                                                  .arg(rangeOf(e).center().x())
                                                                  .arg(rangeOf(e).center().y())
                                                                  .arg(rangeOf(e).width())
                                                                  .arg(rangeOf(e).height())));
    if (shapeType == kShapePolygon) {
        const auto polygon = std::static_pointer_cast<PolygonEntity>(e);
        QCOMPARE(polygon->getCircumCircleRadius(),
                 std::static_pointer_cast<PolygonEntity>(fresh)->getCircumCircleRadius());
    }
    // The circle tool's circles keep their proportions.
    QCOMPARE(canvas.scene->objectOf(e.get())->isSizeLocked(), tool == ToolType::Circle);
}

void TestDrawTools::helix_data()
{
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<bool>("click");
    QTest::newRow("drag of 15") << QPointF(15, 0) << false;
    QTest::newRow("drag of 5 at an angle") << QPointF(3, 4) << false;
    QTest::newRow("click") << QPointF(0, 0) << true;
}

void TestDrawTools::helix()
{
    QFETCH(QPointF, to);
    QFETCH(bool, click);
    DocCanvas canvas;
    tools()->setTool(ToolType::Helix);
    const QPointF press = canvas.at(QPointF(0, 0));
    canvas.drag(QPointF(0, 0), to);
    const ShapePtr e = checkAdded(canvas, 0, kShapeSpiral, QStringLiteral("Spiral"));
    QVERIFY(e);
    const auto spiral = std::static_pointer_cast<SpiralEntity>(e);
    const QRectF outline = rangeOf(spiral->getOutlineShape());
    if (click) {
        // 10 x 10 from the click point.
        QVERIFY(sameRect(outline, QRectF(press, QSizeF(10, 10)), 1e-5));
    } else {
        const double a = QLineF(press, canvas.at(to)).length();
        QVERIFY(sameRect(outline, QRectF(press.x() - a, press.y() - a, 2 * a, 2 * a), 1e-5));
    }
    QCOMPARE(spiral->getMinRadius(), 1.0);
    QCOMPARE(spiral->getMaxDistance(), 3.0);
    QCOMPARE(int(spiral->getOuterRingCount()), 1);
    QVERIFY(!toolOf<HelixTool>(ToolType::Helix)->preview()->scene());
}

// A drag that ends without an area (flat, snapped flat, or back where it started) adds nothing and
// hands over to the pick tool; the same drag with an area adds the shape where it was dragged.
// The square of the polygon, circle and helix grows with the drag's length, so only a drag back to
// its start has no area for them.
void TestDrawTools::dragsWithoutArea_data()
{
    QTest::addColumn<ToolType>("tool");
    QTest::addColumn<QPointF>("via");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<bool>("snap");
    QTest::addColumn<bool>("adds");
    const struct {
        const char* name;
        ToolType tool;
        bool square; // sized by the drag's length
    } kinds[] = {{"rectangle", ToolType::Rect, false},
                 {"ellipse", ToolType::Ellipse, false},
                 {"polygon", ToolType::Polygon, true},
                 {"circle", ToolType::Circle, true},
                 {"helix", ToolType::Helix, true}};
    for (const auto& k : kinds) {
        QTest::addRow("%s, 30 x 20", k.name) << k.tool << QPointF(15, 10) << QPointF(30, 20) << false << true;
        QTest::addRow("%s, flat", k.name) << k.tool << QPointF(15, 0) << QPointF(30, 0) << false << k.square;
        QTest::addRow("%s, 30 x 2 snapped", k.name) << k.tool << QPointF(15, 1) << QPointF(30, 2) << true << k.square;
        QTest::addRow("%s, back to its start", k.name) << k.tool << QPointF(20, 10) << QPointF(0, 0) << false << false;
        QTest::addRow("%s, back to its start, snapped", k.name)
            << k.tool << QPointF(20, 10) << QPointF(1, 1) << true << false;
    }
}

void TestDrawTools::dragsWithoutArea()
{
    QFETCH(ToolType, tool);
    QFETCH(QPointF, via);
    QFETCH(QPointF, to);
    QFETCH(bool, snap);
    QFETCH(bool, adds);
    DocCanvas canvas;
    const QPointF from(0, 0);
    // The points the tools see: the pixels' points, on the grid when it snaps.
    const auto seen = [&canvas, snap](const QPointF& p) {
        QPointF snapped = canvas.at(p);
        if (snap && !canvas.view.snapPoint(canvas.at(p), &snapped))
            qWarning() << "the view does not snap";
        return snapped;
    };
    const QPointF press = seen(from), current = seen(to);
    if (snap) {
        // The grid is coarser than 2 mm: the thin drag is flat, the short one ends on its start.
        QVERIFY(to.y() == 0 || current.y() == press.y());
        QVERIFY(to != QPointF(1, 1) || current == press);
    }
    setSnapGridEnabled(snap);
    tools()->setTool(tool);
    canvas.press(from);
    canvas.moveHeld(via);
    canvas.moveHeld(to);
    canvas.release(to);
    setSnapGridEnabled(false);
    QCOMPARE(DrawTool::dragState(), int(DrawTool::Dragging));
    QCOMPARE(tools()->currentType(), ToolType::Pick);
    if (!adds) {
        QCOMPARE(canvas.shapes().size(), size_t(0));
        QCOMPARE(canvas.undoSteps(), 0);
        return;
    }
    QCOMPARE(canvas.shapes().size(), size_t(1));
    QCOMPARE(canvas.undoSteps(), 1);
    const ShapePtr e = canvas.shapes().front();
    if (tool == ToolType::Rect || tool == ToolType::Ellipse) {
        QVERIFY(sameRect(rangeOf(e), QRectF(press, current).normalized(), 1e-3));
        return;
    }
    // Centred on the press point, as large as the drag is long.
    const auto spiral = std::dynamic_pointer_cast<SpiralEntity>(e);
    const QRectF range = spiral ? rangeOf(spiral->getOutlineShape()) : rangeOf(e);
    QVERIFY(near(range.center(), press, 1e-3));
    QVERIFY(range.width() > QLineF(press, current).length());
}

void TestDrawTools::ports_data()
{
    QTest::addColumn<ToolType>("tool");
    QTest::addColumn<int>("shapeType");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("sizeLocked");
    QTest::newRow("input") << ToolType::Inport << int(kShapeInput) << "Input" << true;
    QTest::newRow("output") << ToolType::Outport << int(kShapeOutput) << "Output" << false;
}

void TestDrawTools::ports()
{
    QFETCH(ToolType, tool);
    QFETCH(int, shapeType);
    QFETCH(QString, prefix);
    QFETCH(bool, sizeLocked);
    DocCanvas canvas;
    tools()->setTool(tool);
    canvas.click(QPointF(-12, 9));
    const ShapePtr e = checkAdded(canvas, 0, static_cast<ShapeType>(shapeType), prefix);
    QVERIFY(e);
    QVERIFY(near(e->getAnchorPoint(), canvas.at(QPointF(-12, 9)), 1e-9));
    bool locked = false;
    e->getUserData().get("WHLock", locked);
    QCOMPARE(locked, sizeLocked);
    if (auto in = std::dynamic_pointer_cast<InputEntity>(e))
        QCOMPARE(in->getInputParam(), InputParam());
    if (auto out = std::dynamic_pointer_cast<OutputEntity>(e))
        QCOMPARE(out->getOutputParam(), OutputParam());
    // The scene shows it as its icon on that point.
    QCOMPARE(canvas.scene->objectOf(e.get())->sceneRect().center(), canvas.at(QPointF(-12, 9)));
}

// The pick tool clicks the empty page at (-40, -30); the user picks a tool, moves to (30, 20) and
// right-clicks there. No gesture of the tool was begun, so the earlier press is not the tool's: a
// tool whose right click places puts its shape at the right click, as a left click there would
// (a default shape centred on it, the helix's square from it, a point or an anchor on it), and the
// rectangle, circle, bar code, delay and axis tools place nothing. Every tool hands over to the
// pick tool.
void TestDrawTools::rightClickAfterAnEarlierPress_data()
{
    QTest::addColumn<ToolType>("tool");
    QTest::addColumn<int>("shapeType"); // 0: nothing is added
    QTest::newRow("point") << ToolType::Point << int(kShapePoint);
    QTest::newRow("rectangle") << ToolType::Rect << 0;
    QTest::newRow("polygon") << ToolType::Polygon << int(kShapePolygon);
    QTest::newRow("ellipse") << ToolType::Ellipse << int(kShapeEllipse);
    QTest::newRow("circle") << ToolType::Circle << 0;
    QTest::newRow("helix") << ToolType::Helix << int(kShapeSpiral);
    QTest::newRow("input") << ToolType::Inport << int(kShapeInput);
    QTest::newRow("output") << ToolType::Outport << int(kShapeOutput);
    QTest::newRow("text") << ToolType::Text << int(kShapeText);
    QTest::newRow("2-D code") << ToolType::QRBar << int(kShapeQRcode);
    QTest::newRow("bar code") << ToolType::Bar << 0;
    QTest::newRow("delay") << ToolType::Delay << 0;
    QTest::newRow("axis") << ToolType::Axis << 0;
}

void TestDrawTools::rightClickAfterAnEarlierPress()
{
    QFETCH(ToolType, tool);
    QFETCH(int, shapeType);
    DocCanvas canvas;
    canvas.click(QPointF(-40, -30));
    QCOMPARE(tools()->currentType(), ToolType::Pick);
    tools()->setTool(tool);
    canvas.hover(QPointF(15, 10));
    canvas.hover(QPointF(30, 20));
    canvas.rightClick(QPointF(30, 20));
    QCOMPARE(tools()->currentType(), ToolType::Pick);
    const ShapeList list = canvas.shapes();
    if (shapeType == 0) {
        QCOMPARE(list.size(), size_t(0));
        QCOMPARE(canvas.undoSteps(), 0);
        return;
    }
    QCOMPARE(list.size(), size_t(1));
    QCOMPARE(int(list.front()->type()), shapeType);
    QCOMPARE(canvas.undoSteps(), 1);
    const ShapePtr e = list.front();
    const QPointF at = canvas.at(QPointF(30, 20));
    if (const auto spiral = std::dynamic_pointer_cast<SpiralEntity>(e)) {
        // The helix a click there makes: its 10 x 10 square grows from the click point.
        QVERIFY(sameRect(rangeOf(spiral->getOutlineShape()), QRectF(at, QSizeF(10, 10)), 1e-5));
        return;
    }
    QVERIFY2(near(e->getAnchorPoint(), at, 1e-6),
             qPrintable(QStringLiteral("%1, %2").arg(e->getAnchorPoint().x()).arg(e->getAnchorPoint().y())));
    // Nothing of it reaches back to the earlier press.
    QVERIFY(rangeOf(e).width() <= 21 && rangeOf(e).height() <= 21);
}

// A right press while the left button drags with the tool ends that drag as its left release
// would: the shape spans the drag; nothing else is added.
void TestDrawTools::rightPressFinishesTheToolsOwnDrag_data()
{
    QTest::addColumn<ToolType>("tool");
    QTest::newRow("rectangle") << ToolType::Rect;
    QTest::newRow("ellipse") << ToolType::Ellipse;
    QTest::newRow("polygon") << ToolType::Polygon;
    QTest::newRow("circle") << ToolType::Circle;
    QTest::newRow("helix") << ToolType::Helix;
}

void TestDrawTools::rightPressFinishesTheToolsOwnDrag()
{
    QFETCH(ToolType, tool);
    DocCanvas canvas;
    // An earlier press elsewhere: not this drag's.
    canvas.click(QPointF(-40, -30));
    tools()->setTool(tool);
    const QPointF from(10, 5), to(30, 20);
    canvas.press(from);
    canvas.moveHeld(QPointF(20, 12));
    canvas.moveHeld(to);
    canvas.send(QEvent::MouseButtonPress, to, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    canvas.send(QEvent::MouseButtonRelease, to, Qt::RightButton, Qt::LeftButton);
    canvas.send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(tools()->currentType(), ToolType::Pick);
    const ShapeList list = canvas.shapes();
    QCOMPARE(list.size(), size_t(1));
    QCOMPARE(canvas.undoSteps(), 1);
    const ShapePtr e = list.front();
    const QPointF press = canvas.at(from), current = canvas.at(to);
    if (tool == ToolType::Rect || tool == ToolType::Ellipse) {
        QVERIFY(sameRect(rangeOf(e), QRectF(press, current).normalized(), 1e-3));
        return;
    }
    const auto spiral = std::dynamic_pointer_cast<SpiralEntity>(e);
    const QRectF range = spiral ? rangeOf(spiral->getOutlineShape()) : rangeOf(e);
    QVERIFY(near(range.center(), press, 1e-3));
    QVERIFY(range.width() > QLineF(press, current).length());
}

// Random clicks, drags and right clicks of the placing tools, each after a click of the pick tool
// somewhere else: every shape a gesture adds lies by that gesture's own points (within its drag
// and the size of a default shape), never by an earlier press; a right click of the tools that
// place nothing on it adds nothing.
void TestDrawTools::gesturesPlaceByTheirOwnPoints_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 7u, 42u, 2024u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void TestDrawTools::gesturesPlaceByTheirOwnPoints()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    DocCanvas canvas;
    const ToolType kinds[]
        = {ToolType::Point,  ToolType::Polygon, ToolType::Ellipse, ToolType::Circle, ToolType::Helix,
           ToolType::Inport, ToolType::Text,    ToolType::QRBar,   ToolType::Bar,    ToolType::Delay};
    const auto anywhere = [&random] { return QPointF(random.bounded(-60, 61), random.bounded(-60, 61)); };
    // Half the largest default shape (a bar code reading "TEXT"), with room to spare.
    const double margin = 16;
    for (int step = 0; step < 40; ++step) {
        canvas.click(anywhere());
        QCOMPARE(tools()->currentType(), ToolType::Pick);
        const ToolType tool = kinds[random.bounded(int(std::size(kinds)))];
        tools()->setTool(tool);
        const QPointF p = anywhere();
        // A drag with an area: away from its start on both axes.
        const QPointF q = p
                          + QPointF(random.bounded(2) ? 5 + random.bounded(20) : -5 - random.bounded(20),
                                    random.bounded(2) ? 5 + random.bounded(20) : -5 - random.bounded(20));
        const int gesture = random.bounded(3);
        const size_t before = canvas.shapes().size();
        QString done;
        if (gesture == 0) {
            canvas.hover(p);
            canvas.click(p);
            done = QStringLiteral("click");
        } else if (gesture == 1) {
            canvas.drag(p, q);
            done = QStringLiteral("drag");
        } else {
            canvas.hover(p);
            canvas.rightClick(p);
            done = QStringLiteral("right click");
        }
        const QByteArray what = QStringLiteral("step %1: %2 with tool %3 at (%4, %5)")
                                    .arg(step)
                                    .arg(done)
                                    .arg(toolValue(tool))
                                    .arg(p.x())
                                    .arg(p.y())
                                    .toUtf8();
        QVERIFY2(tools()->currentType() == ToolType::Pick, what.constData());
        const ShapeList list = canvas.shapes();
        const bool placesNothing
            = gesture == 2 && (tool == ToolType::Circle || tool == ToolType::Bar || tool == ToolType::Delay);
        QVERIFY2(list.size() == before + (placesNothing ? 0 : 1), what.constData());
        if (placesNothing)
            continue;
        const ShapePtr e = list.back();
        const auto spiral = std::dynamic_pointer_cast<SpiralEntity>(e);
        const QRectF range = spiral ? rangeOf(spiral->getOutlineShape()) : rangeOf(e);
        const QPointF at = canvas.at(p);
        const double reach = (gesture == 1 ? QLineF(at, canvas.at(q)).length() : 0) + margin;
        const QRectF area(at.x() - reach, at.y() - reach, 2 * reach, 2 * reach);
        // By corners: a point's range has no area, and QRectF holds no empty rectangle.
        QVERIFY2(area.contains(range.topLeft()) && area.contains(range.bottomRight()), what.constData());
    }
}

// ---- Polyline ------------------------------------------------------------------------------------

void TestDrawTools::polylineEnds_data()
{
    QTest::addColumn<int>("choice");
    QTest::newRow("finished") << int(EndFinished);
    QTest::newRow("closed") << int(EndClosed);
    QTest::newRow("cancel") << int(EndCancel);
}

void TestDrawTools::polylineEnds()
{
    QFETCH(int, choice);
    DocCanvas canvas;
    tools()->setTool(ToolType::Polyline);
    PolylineTool* tool = toolOf<PolylineTool>(ToolType::Polyline);
    const QList<QPointF> clicks {QPointF(0, 0), QPointF(20, 0), QPointF(20, 15)};
    for (const QPointF& p : clicks) {
        canvas.click(p);
        canvas.hover(p + QPointF(3, 3));
    }
    // The last segment follows the mouse, the record holds only the clicks.
    QCOMPARE(tool->record().size(), 3);
    QCOMPARE(tool->preview()->scene(), canvas.scene.get());
    const auto live = std::static_pointer_cast<PolylineEntity>(tool->preview()->sdk_shape());
    QCOMPARE(live->getPaths().paths.front().points.size(), size_t(4));
    QVERIFY(near(live->getPaths().paths.front().points.back(), canvas.at(QPointF(23, 18)), 1e-6));
    QVERIFY(canvas.shapes().empty());

    // The right click places the last node, its release offers the menu.
    canvas.rightClick(QPointF(-5, 10), choice);
    QVERIFY(!tool->preview()->scene());
    QCOMPARE(tool->record().size(), 0);
    if (choice == EndCancel) {
        QVERIFY(canvas.shapes().empty());
        QCOMPARE(canvas.undoSteps(), 0);
        QCOMPARE(tools()->currentType(), ToolType::Pick);
        return;
    }
    const ShapePtr e = checkAdded(canvas, 0, kShapePolyline, QStringLiteral("Polyline"));
    QVERIFY(e);
    const auto polyline = std::static_pointer_cast<PolylineEntity>(e);
    QCOMPARE(polyline->getClosed(), choice == EndClosed);
    const PathsConcept& paths = polyline->getPaths();
    QCOMPARE(paths.paths.size(), size_t(1));
    const std::vector<PointF2d>& points = paths.paths.front().points;
    QCOMPARE(points.size(), size_t(4));
    for (int i = 0; i < 3; ++i)
        QVERIFY(near(points[size_t(i)], canvas.at(clicks[i]), 1e-6));
    QVERIFY(near(points[3], canvas.at(QPointF(-5, 10)), 1e-6));
}

void TestDrawTools::polylineMenuDismissedGoesOn()
{
    DocCanvas canvas;
    tools()->setTool(ToolType::Polyline);
    canvas.click(QPointF(0, 0));
    canvas.click(QPointF(10, 0));
    canvas.rightClick(QPointF(10, 10), EndNone);
    QCOMPARE(tools()->currentType(), ToolType::Polyline);
    QCOMPARE(toolOf<PolylineTool>(ToolType::Polyline)->record().size(), 3);
    QVERIFY(canvas.shapes().empty());
    canvas.click(QPointF(0, 10));
    canvas.rightClick(QPointF(-10, 10), EndFinished);
    const ShapePtr e = checkAdded(canvas, 0, kShapePolyline, QStringLiteral("Polyline"));
    QVERIFY(e);
    QCOMPARE(std::static_pointer_cast<PolylineEntity>(e)->getPaths().paths.front().points.size(), size_t(5));
}

void TestDrawTools::polylineDoubleClickAddsOneNode()
{
    DocCanvas canvas;
    tools()->setTool(ToolType::Polyline);
    canvas.click(QPointF(0, 0));
    canvas.click(QPointF(10, 0));
    canvas.send(QEvent::MouseButtonDblClick, QPointF(10, 0), Qt::LeftButton, Qt::LeftButton);
    canvas.release(QPointF(10, 0));
    QCOMPARE(toolOf<PolylineTool>(ToolType::Polyline)->record().size(), 2);
    QCOMPARE(tools()->currentType(), ToolType::Polyline);
    QVERIFY(canvas.shapes().empty());
}

void TestDrawTools::polylineSingleNodeIsTakenBack()
{
    DocCanvas canvas;
    tools()->setTool(ToolType::Polyline);
    PolylineTool* tool = toolOf<PolylineTool>(ToolType::Polyline);
    // A right click with no node places one and takes it back: the tool stays.
    canvas.rightClick(QPointF(5, 5), EndFinished);
    QCOMPARE(tools()->currentType(), ToolType::Polyline);
    QCOMPARE(tool->record().size(), 0);
    QVERIFY(!tool->preview()->scene());
    QVERIFY(canvas.shapes().empty());
    // A right release with no node at all returns to the pick tool.
    canvas.send(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::RightButton, Qt::NoButton);
    QCOMPARE(tools()->currentType(), ToolType::Pick);
    QVERIFY(canvas.shapes().empty());
}

void TestDrawTools::polylineToolSwitchDiscards()
{
    DocCanvas canvas;
    tools()->setTool(ToolType::Polyline);
    canvas.click(QPointF(0, 0));
    canvas.click(QPointF(10, 0));
    tools()->setTool(ToolType::Rect);
    PolylineTool* tool = toolOf<PolylineTool>(ToolType::Polyline);
    QCOMPARE(tool->record().size(), 0);
    QVERIFY(!tool->preview()->scene());
    QVERIFY(canvas.shapes().empty());
    // The next line starts afresh.
    tools()->setTool(ToolType::Polyline);
    canvas.click(QPointF(1, 1));
    canvas.rightClick(QPointF(2, 1), EndFinished);
    const ShapePtr e = checkAdded(canvas, 0, kShapePolyline, QStringLiteral("Polyline"));
    QVERIFY(e);
    QCOMPARE(std::static_pointer_cast<PolylineEntity>(e)->getPaths().paths.front().points.size(), size_t(2));
}

// ---- Bezier --------------------------------------------------------------------------------------

void TestDrawTools::bezierStraight()
{
    DocCanvas canvas;
    tools()->setTool(ToolType::Bezier);
    canvas.click(QPointF(0, 0));
    canvas.click(QPointF(10, 0));
    canvas.rightClick(QPointF(30, 30), EndFinished);
    const ShapePtr e = checkAdded(canvas, 0, kShapeBezier, QStringLiteral("Bezier"));
    QVERIFY(e);
    const auto segments = segmentsOf(e);
    QCOMPARE(segments.size(), size_t(1));
    const QPointF a = canvas.at(QPointF(0, 0));
    const QPointF b = canvas.at(QPointF(10, 0));
    QVERIFY(sameSegment(segments[0], {a, a, a, b}));
    QVERIFY(!std::static_pointer_cast<BezierEntity>(e)->getClosed());
}

void TestDrawTools::bezierDragPullsHandle()
{
    for (const int choice : {int(EndFinished), int(EndClosed)}) {
        DocCanvas canvas;
        tools()->setTool(ToolType::Bezier);
        BezierTool* tool = toolOf<BezierTool>(ToolType::Bezier);
        canvas.click(QPointF(0, 0));
        QVERIFY(!tool->tangentLine()->scene());
        canvas.press(QPointF(10, 0));
        canvas.moveHeld(QPointF(12, 2));
        canvas.moveHeld(QPointF(15, 5));
        canvas.release(QPointF(15, 5));
        QVERIFY(!tool->tangentLine()->scene()); // the handle line shows from the third press on
        canvas.hover(QPointF(18, 1));
        canvas.click(QPointF(20, 0));
        QCOMPARE(tool->tangentLine()->scene(), canvas.scene.get());
        QCOMPARE(tool->tangentLine()->penStyle(), int(Qt::DashLine));
        QVERIFY(canvas.shapes().empty());
        canvas.rightClick(QPointF(40, 40), choice);
        QVERIFY(!tool->tangentLine()->scene() && !tool->preview()->scene());

        const ShapePtr e = checkAdded(canvas, 0, kShapeBezier, QStringLiteral("Bezier"));
        QVERIFY(e);
        const auto segments = segmentsOf(e);
        QCOMPARE(segments.size(), size_t(2));
        const QPointF p0 = canvas.at(QPointF(0, 0));
        const QPointF p1 = canvas.at(QPointF(10, 0));
        const QPointF m = canvas.at(QPointF(15, 5));
        const QPointF p2 = canvas.at(QPointF(20, 0));
        const QPointF mirrored(2 * p1.x() - m.x(), 2 * p1.y() - m.y());
        // Smooth at the node: the incoming handle mirrors the outgoing one, which is where the
        // mouse was released.
        QVERIFY(sameSegment(segments[0], {p0, p0, mirrored, p1}));
        QVERIFY(sameSegment(segments[1], {p1, m, p2, p2}));
        QCOMPARE(std::static_pointer_cast<BezierEntity>(e)->getClosed(), choice == EndClosed);
    }
}

void TestDrawTools::bezierButtonMovesBeforeEndChangeNothing()
{
    DocCanvas canvas;
    tools()->setTool(ToolType::Bezier);
    BezierTool* tool = toolOf<BezierTool>(ToolType::Bezier);
    canvas.press(QPointF(0, 0));
    QVERIFY(tool->isAwaitingEnd());
    const BezierPath before = tool->path();
    canvas.moveHeld(QPointF(5, 5));
    canvas.release(QPointF(5, 5));
    QCOMPARE(tool->path(), before);
    QCOMPARE(tool->path().segments.size(), size_t(1));
    QCOMPARE(tool->path().currentIndex, 0);
    QVERIFY(canvas.shapes().empty());
}

void TestDrawTools::bezierCancelAndEarlyRightClick()
{
    DocCanvas canvas;
    tools()->setTool(ToolType::Bezier);
    canvas.click(QPointF(0, 0));
    canvas.click(QPointF(10, 0));
    canvas.rightClick(QPointF(10, 10), EndCancel);
    QVERIFY(canvas.shapes().empty());
    QCOMPARE(tools()->currentType(), ToolType::Pick);

    // A right click before the first point only returns to the pick tool.
    tools()->setTool(ToolType::Bezier);
    canvas.rightClick(QPointF(10, 10), EndFinished);
    QVERIFY(canvas.shapes().empty());
    QCOMPARE(tools()->currentType(), ToolType::Pick);

    // Dismissing the menu keeps the drawing.
    tools()->setTool(ToolType::Bezier);
    canvas.click(QPointF(0, 0));
    canvas.click(QPointF(10, 0));
    canvas.rightClick(QPointF(10, 10), EndNone);
    QCOMPARE(tools()->currentType(), ToolType::Bezier);
    QCOMPARE(toolOf<BezierTool>(ToolType::Bezier)->path().segments.size(), size_t(1));
    QCOMPARE(canvas.undoSteps(), 0);
}

void TestDrawTools::bezierToolSwitchDiscards()
{
    DocCanvas canvas;
    tools()->setTool(ToolType::Bezier);
    BezierTool* tool = toolOf<BezierTool>(ToolType::Bezier);
    canvas.click(QPointF(0, 0));
    canvas.click(QPointF(10, 0));
    canvas.click(QPointF(20, 0));
    tools()->setTool(ToolType::Polygon);
    QVERIFY(tool->path().segments.empty());
    QVERIFY(!tool->isAwaitingEnd());
    QVERIFY(!tool->preview()->scene() && !tool->tangentLine()->scene());
    tools()->setTool(ToolType::Bezier);
    canvas.click(QPointF(5, 5));
    QCOMPARE(tool->path().segments.size(), size_t(1));
    QVERIFY(tool->isAwaitingEnd());
    QVERIFY(canvas.shapes().empty());
}

// ---- Shared behaviour ----------------------------------------------------------------------------

void TestDrawTools::markersOnlyWithSnapping()
{
    for (const bool snap : {false, true}) {
        setSnapGridEnabled(snap);
        DocCanvas canvas;
        tools()->setTool(ToolType::Rect);
        RectTool* tool = toolOf<RectTool>(ToolType::Rect);
        canvas.press(QPointF(0, 0));
        canvas.moveHeld(QPointF(10, 10));
        canvas.moveHeld(QPointF(20, 10));
        VertexCollisionItem* pressMarker = tool->markers().pressMarker();
        VertexCollisionItem* currentMarker = tool->markers().currentMarker();
        QCOMPARE(pressMarker->scene() != nullptr, snap);
        QCOMPARE(currentMarker->scene() != nullptr, snap);
        if (snap) {
            QCOMPARE(pressMarker->pos(), DrawTool::pressPoint());
            QCOMPARE(currentMarker->pos(), DrawTool::currentPoint());
            QCOMPARE(pressMarker->itemWidth(), 6);
        }
        canvas.release(QPointF(20, 10));
        QVERIFY(!pressMarker->scene() && !currentMarker->scene());
        QCOMPARE(canvas.shapes().size(), size_t(1));

        // The polyline's too.
        tools()->setTool(ToolType::Polyline);
        canvas.click(QPointF(0, 0));
        QCOMPARE(toolOf<PolylineTool>(ToolType::Polyline)->markers().currentMarker()->scene() != nullptr, snap);
        tools()->setTool(ToolType::Pick);
        QVERIFY(!toolOf<PolylineTool>(ToolType::Polyline)->markers().currentMarker()->scene());
    }
    setSnapGridEnabled(false);
}

void TestDrawTools::documentClosedWhileDrawing()
{
    auto canvas = std::make_unique<DocCanvas>();
    tools()->setTool(ToolType::Bezier);
    canvas->click(QPointF(0, 0));
    canvas->click(QPointF(10, 0));
    canvas->click(QPointF(20, 0));
    BezierTool* tool = toolOf<BezierTool>(ToolType::Bezier);
    QVERIFY(tool->preview()->scene());
    // The scene goes away with the tool's items in it; they stay the tool's.
    canvas.reset();
    QVERIFY(!tool->preview()->scene() && !tool->tangentLine()->scene());
    QVERIFY(tool->path().segments.empty());

    DocCanvas next;
    tools()->setTool(ToolType::Bezier);
    next.click(QPointF(0, 0));
    next.click(QPointF(10, 0));
    next.rightClick(QPointF(10, 10), EndFinished);
    QVERIFY(checkAdded(next, 0, kShapeBezier, QStringLiteral("Bezier")));
}

void TestDrawTools::editRightRequired()
{
    UserPermission::PermissionList rights;
    QCOMPARE(UserPermission::permissions(UserPermission::currentUser(), rights), 0);
    UserPermission::PermissionList withoutEdit = rights;
    for (PermissionItem& item : withoutEdit)
        if (item.type == PickTool::kEditPermission)
            item.hasPermision = false;
    QCOMPARE(UserPermission::setPermissions(UserPermission::currentUser(), withoutEdit), 0);
    QStringList shown;
    DialogAnswerHook::setForTests([&shown](const BoxRequest& r) {
        shown << r.text;
        return int(CMessageBox::Ok);
    });

    DocCanvas canvas;
    tools()->setTool(ToolType::Rect);
    canvas.drag(QPointF(0, 0), QPointF(10, 10));
    tools()->setTool(ToolType::Outport);
    canvas.click(QPointF(5, 5));
    tools()->setTool(ToolType::Polyline);
    canvas.click(QPointF(0, 0));
    canvas.rightClick(QPointF(10, 0), EndFinished);
    UserPermission::setPermissions(UserPermission::currentUser(), rights);

    QVERIFY(canvas.shapes().empty());
    QCOMPARE(canvas.undoSteps(), 0);
    QCOMPARE(shown.size(), 3);
    for (const QString& text : shown)
        QCOMPARE(text, UserPermission::noPermissionText(PickTool::kEditPermission));
    QCOMPARE(tools()->currentType(), ToolType::Pick);
}

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestDrawTools test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_draw_tools.moc"
