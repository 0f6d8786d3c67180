// Node editing on a document view: the handle ids of Bezier curves and their decoding, the handles
// shown around the current node, the transition rules of node and control point drags, the Bezier
// and polyline node operations as table rows (result, undo steps, shapes), the polyline's handles,
// double clicks, separation and conversion to a Bezier shape, a node drag by mouse as one undo
// step that Undo takes back exactly, the masks the node-edit tool announces, and the operations
// that are refused (no current handle, a handle of the wrong kind, no single unlocked object):
// they change nothing and add no undo step.
#include "CanvasTestKit.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/BezierObject.h"
#include "canvas/items/CollisionPathItem.h"
#include "canvas/items/ControlLinkCollisionItem.h"
#include "canvas/items/ControlPointCollisionItem.h"
#include "canvas/items/PolylineObject.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/tools/BezierTool.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/EditTool.h"
#include "canvas/tools/PickTool.h"
#include "canvas/tools/ShapeToolSupport.h"
#include "core/settings/ShortKeyMgr.h"
#include "shape/Entities.h"
#include "shell/CApp.h"
#include "shell/DocCommandTable.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineF>
#include <QMenu>
#include <QMouseEvent>
#include <QPolygonF>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

DrawToolInteractive* tools()
{
    return DrawToolInteractive::instance();
}

BezierSegment seg(std::initializer_list<QPointF> points)
{
    BezierSegment s;
    s.degree = points.size() - 1;
    size_t i = 0;
    for (const QPointF& p : points)
        s[i++] = PointF2d(p.x(), p.y());
    return s;
}

std::shared_ptr<BezierEntity> bezier(std::initializer_list<BezierSegment> segments, bool closed = false)
{
    auto e = std::make_shared<BezierEntity>("Curve");
    BezierPath path;
    path.segments = segments;
    path.closed = closed;
    e->changeBezierPaths(BezierPaths {path});
    e->changeClosed(closed);
    return e;
}

std::shared_ptr<PolylineEntity> polyline(std::initializer_list<QPointF> points, bool closed = false)
{
    auto e = std::make_shared<PolylineEntity>("Line");
    PathsConcept paths;
    PathConcept<PointF2d> path;
    for (const QPointF& p : points)
        path.points.emplace_back(p.x(), p.y());
    paths.paths.push_back(path);
    e->changePaths(paths);
    e->changeClosed(closed);
    return e;
}

// The fixtures of the operation tables.
std::shared_ptr<BezierEntity> fixture(const QString& name)
{
    if (name == QLatin1String("line"))
        return bezier({seg({{0, 0}, {10, 0}})});
    if (name == QLatin1String("quad"))
        return bezier({seg({{0, 0}, {5, 5}, {10, 0}})});
    if (name == QLatin1String("cubic"))
        return bezier({seg({{0, 0}, {2, 4}, {8, 4}, {10, 0}})});
    if (name == QLatin1String("kink"))
        return bezier({seg({{0, 0}, {10, 0}}), seg({{10, 0}, {12, 4}, {16, 4}, {20, 0}}),
                       seg({{20, 0}, {24, 0}, {28, -2}, {30, 0}})});
    if (name == QLatin1String("three"))
        return bezier({seg({{0, 0}, {10, 0}}), seg({{10, 0}, {12, 4}, {18, 4}, {20, 0}}), seg({{20, 0}, {30, 0}})});
    // A line, then two cubic segments meeting at (20, 0).
    return bezier({seg({{0, 0}, {10, 0}}), seg({{10, 0}, {12, 4}, {16, 4}, {20, 0}}),
                   seg({{20, 0}, {22, -2}, {28, -2}, {30, 0}})});
}

QString fmt(double v)
{
    const double r = std::round(v * 1000) / 1000;
    return QString::number(r == 0 ? 0.0 : r, 'g', 6);
}

// "degree:x,y x,y ...;..." with a trailing "c" for a closed path.
QString describe(const BezierPath& path)
{
    QStringList parts;
    for (const BezierSegment& s : path.segments) {
        QStringList pts;
        for (size_t i = 0; i <= s.degree && i < 4; ++i)
            pts << fmt(s[i].x()) + QLatin1Char(',') + fmt(s[i].y());
        parts << QString::number(s.degree) + QLatin1Char(':') + pts.join(QLatin1Char(' '));
    }
    return parts.join(QLatin1Char(';')) + (path.closed ? QStringLiteral("c") : QString());
}

QString describe(const ShapePtr& e)
{
    if (const auto b = std::dynamic_pointer_cast<BezierEntity>(e))
        return describe(BezierObject::pathFromEntity(*b));
    if (const auto p = std::dynamic_pointer_cast<PolylineEntity>(e)) {
        const DS_Polyline r = PolylineObject::readPolylineRecord(*p);
        QStringList pts;
        for (int i = 0; i < r.size(); ++i)
            pts << fmt(r.pointAt(i).x()) + QLatin1Char(',') + fmt(r.pointAt(i).y());
        return pts.join(QLatin1Char(' ')) + (r.closed ? QStringLiteral("c") : QString());
    }
    return QString();
}

std::string json(const ShapePtr& e)
{
    utils::JsonObject o;
    e->save(o);
    return o.toJson(true);
}

// A document in a view at zoom 4; the registry activates tools on its scene. Between the user's
// events the event loop runs, as it does in the program (queued handle clicks land there).
struct DocCanvas : kit::CanvasFixture {
    DocCanvas() { runEventsBetween = true; }
    ~DocCanvas() { tools()->setTool(ToolType::Pick); }
    // The shape added, selected, as the only one.
    template <typename T> T* add(const ShapePtr& e)
    {
        doc->addShape(ShapeList {e});
        doc->selectShape(ShapeList {e});
        return qobject_cast<T*>(scene->objectOf(e.get()).data());
    }
    void click(const QPointF& p)
    {
        hover(p);
        press(p);
        release(p);
    }
    void drag(const QPointF& from, const QPointF& to)
    {
        hover(from);
        CanvasFixture::drag(from, to);
    }
    void doubleClick(const QPointF& p)
    {
        click(p);
        send(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
        release(p);
    }
};

// The end menu of the drawing tools answers "Finished".
void answerEndMenuWithFinished()
{
    setEndMenuHookForTests([](QMenu& menu) -> QAction* {
        for (QAction* a : menu.actions())
            if (a->data().toInt() == EndFinished)
                return a;
        return nullptr;
    });
}

std::vector<int> keysOf(InteractiveObject* object)
{
    return object->handleKeys();
}

// The fixtures of the mouse tests: a 10 mm line as a polyline and as a Bezier line, a cubic
// curve, and shapes of several paths (dashes, the two contours of a letter "O").
ShapePtr mouseFixture(const QString& name)
{
    if (name == QLatin1String("polyline line"))
        return polyline({{0, 0}, {10, 0}});
    if (name == QLatin1String("bezier line"))
        return fixture("line");
    if (name == QLatin1String("bezier cubic"))
        return fixture("cubic");
    if (name == QLatin1String("polyline dashes")) {
        auto e = std::make_shared<PolylineEntity>("Dashes");
        PathsConcept paths;
        for (int i = 0; i < 3; ++i) {
            PathConcept<PointF2d> dash;
            dash.points = {PointF2d(6.0 * i, 0), PointF2d(6.0 * i + 4, 0)};
            paths.paths.push_back(dash);
        }
        e->changePaths(paths);
        return e;
    }
    if (name == QLatin1String("bezier dashes")) {
        auto e = std::make_shared<BezierEntity>("Dashes");
        BezierPaths paths;
        for (int i = 0; i < 3; ++i) {
            BezierPath dash;
            dash.segments = {seg({{6.0 * i, 0}, {6.0 * i + 4, 0}})};
            paths.push_back(dash);
        }
        e->changeBezierPaths(paths);
        return e;
    }
    // The letter "O" as a converted text gives it: two closed contours.
    auto e = std::make_shared<BezierEntity>("O");
    BezierPath outer, inner;
    outer.closed = inner.closed = true;
    outer.segments
        = {seg({{0, 0}, {10, 0}}), seg({{10, 0}, {10, 14}}), seg({{10, 14}, {0, 14}}), seg({{0, 14}, {0, 0}})};
    inner.segments = {seg({{3, 3}, {7, 3}}), seg({{7, 3}, {7, 11}}), seg({{7, 11}, {3, 11}}), seg({{3, 11}, {3, 3}})};
    e->changeBezierPaths(BezierPaths {outer, inner});
    return e;
}

double markedLengthOf(const ShapePtr& e)
{
    e->generateLogicPath();
    return markedLength(e->getLogicPath());
}

// The nodes of a shape in scene coordinates, all paths in order.
std::vector<QPointF> nodesOf(const ShapePtr& e)
{
    std::vector<QPointF> nodes;
    if (const auto b = std::dynamic_pointer_cast<BezierEntity>(e)) {
        for (const BezierSegment& s : BezierObject::pathFromEntity(*b).segments) {
            nodes.push_back(fromPoint2d(s.startPoint()));
            nodes.push_back(fromPoint2d(s.endPoint()));
        }
    } else if (const auto p = std::dynamic_pointer_cast<PolylineEntity>(e)) {
        const DS_Polyline r = PolylineObject::readPolylineRecord(*p);
        for (int i = 0; i < r.size(); ++i)
            nodes.push_back(r.pointAt(i));
    }
    return nodes;
}

double distanceToNearestNode(const ShapePtr& e, const QPointF& p)
{
    double best = 1e9;
    for (const QPointF& n : nodesOf(e))
        best = std::min(best, QLineF(n, p).length());
    return best;
}

} // namespace

class TestNodeEdit : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void handleIds_data();
    void handleIds();
    void bezierHandles();
    void handleMasks();
    void transitionRules_data();
    void transitionRules();
    void bezierOperations_data();
    void bezierOperations();
    void bezierSeparateKeepsMarking();
    void bezierAddByDoubleClick();
    void bezierReverseTwice();

    void polylineHandles_data();
    void polylineHandles();
    void polylineOperations_data();
    void polylineOperations();
    void polylineDoubleClicks();
    void polylineSeparateClosed();
    void polylineConvertToBezier();

    void nodeDragIsOneStep_data();
    void nodeDragIsOneStep();
    void toolMasks();
    void refusedOperations_data();
    void refusedOperations();
    void handleAtOrigin();
    void zoomKeepsLinks();
    void leavingToolEndsNodeEditing();
    void bezierToolManyClicks();

    void addWhereClicked_data();
    void addWhereClicked();
    void dragAfterAdd_data();
    void dragAfterAdd();
    void bezierNodeDragKeepsTangents();
    void clickKeepsPaths_data();
    void clickKeepsPaths();
    void convertKeepsPaths_data();
    void convertKeepsPaths();
    void removeLeavesNoOutline();
    void polylineEndedByDoubleClick();
    void deleteKeyRemovesNode_data();
    void deleteKeyRemovesNode();
};

void TestNodeEdit::init()
{
    setSnapGridEnabled(false);
    tools()->setTool(ToolType::Pick);
}

void TestNodeEdit::cleanup()
{
    tools()->setTool(ToolType::Pick);
    setEndMenuHookForTests({});
}

// ---- Bezier handles ------------------------------------------------------------------------------

void TestNodeEdit::handleIds_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("segment");
    QTest::addColumn<int>("id");
    QTest::newRow("start 0") << 0 << 0 << 1001;
    QTest::newRow("start 2") << 0 << 2 << 1005;
    QTest::newRow("end 2") << 3 << 2 << 1006;
    QTest::newRow("control 1 of 0") << 1 << 0 << 300001003;
    QTest::newRow("control 2 of 1") << 2 << 1 << 300001006;
    QTest::newRow("segment 0") << 4 << 0 << 200001002;
    QTest::newRow("segment 7") << 4 << 7 << 200001009;
    QTest::newRow("link start 1") << 5 << 1 << 500001006;
    QTest::newRow("link end 1") << 6 << 1 << 500001007;
    QTest::newRow("last index") << 0 << 99999998 << 2 * 99999998 + 1001;
}

void TestNodeEdit::handleIds()
{
    QFETCH(int, type);
    QFETCH(int, segment);
    QFETCH(int, id);
    QCOMPARE(BezierObject::nodeHandleId(type, segment), id);
    int k = -1;
    QCOMPARE(BezierObject::decodeNodeHandleId(id, &k), type);
    QCOMPARE(k, segment);
    // No id at all for a segment index of 99999999 or more, and no handle for the ids below.
    QCOMPARE(BezierObject::nodeHandleId(type, 99999999), -1);
    for (int none : {1000, 99, 0, -1, 100, 800000000})
        QCOMPARE(BezierObject::decodeNodeHandleId(none, &k), -1);
}

void TestNodeEdit::bezierHandles()
{
    DocCanvas canvas;
    BezierObject* object = canvas.add<BezierObject>(fixture("curves"));
    QVERIFY(object);
    tools()->setTool(ToolType::Edit);
    QVERIFY(object->isNodeEditing());
    QCOMPARE(keysOf(object), (std::vector<int> {1001, 1003, 1005, 1006, 200001002, 200001003, 200001004}));
    QCOMPARE(object->handleItem(1001)->color(), QColor(Qt::white));
    QCOMPARE(object->handleItem(1003)->color(), QColor(Qt::green));

    // A click on the second node makes segment 1 current: its control points and those of
    // segment 0 (a line: none) appear; the click is no step and leaves the shape as it was.
    const std::string before = json(object->sdk_shape());
    const int steps = canvas.undoSteps();
    canvas.click(QPointF(10, 0));
    QCOMPARE(object->currentHandleId(), 1003);
    QCOMPARE(object->path().currentIndex, 1);
    QCOMPARE(canvas.undoSteps(), steps);
    QCOMPARE(json(object->sdk_shape()), before);
    QCOMPARE(keysOf(object), (std::vector<int> {1001, 1003, 1005, 1006, 200001002, 200001003, 200001004, 300001005,
                                                300001006, 500001006, 500001007}));
    auto* link = dynamic_cast<ControlLinkCollisionItem*>(object->handleItem(500001006));
    QVERIFY(link && !link->isEnabled());
    QCOMPARE(link->polygon(), QPolygonF(QVector<QPointF> {{10, 0}, {12, 4}}));

    // The third node: the controls of segments 2 and 1; segment 1's second link ends at its
    // second control point.
    canvas.click(QPointF(20, 0));
    QCOMPARE(object->path().currentIndex, 2);
    for (int id : {300001005, 300001006, 300001007, 300001008})
        QVERIFY2(object->handleItem(id), qPrintable(QString::number(id)));
    QVERIFY(object->handleItem(300001008)->property("isLast").toBool());
    QCOMPARE(object->handleItem(300001007)->color(), QColor(Qt::white));
    QCOMPARE(object->handleItem(300001007)->activeColor(), QColor(Qt::blue));
}

void TestNodeEdit::handleMasks()
{
    DocCanvas canvas;
    BezierObject* object = canvas.add<BezierObject>(
        bezier({seg({{0, 0}, {10, 0}}), seg({{10, 0}, {15, 5}, {20, 0}}), seg({{20, 0}, {22, 4}, {28, 4}, {30, 0}})}));
    tools()->setTool(ToolType::Edit);
    QCOMPARE(object->handleItem(1001)->operationMask(), 2);
    QCOMPARE(object->handleItem(1003)->operationMask(), 10);
    QCOMPARE(object->handleItem(1006)->operationMask(), 2);
    // A segment offers Add and the conversions to the other degrees.
    QCOMPARE(object->handleItem(200001002)->operationMask(), 97);
    QCOMPARE(object->handleItem(200001003)->operationMask(), 81);
    QCOMPARE(object->handleItem(200001004)->operationMask(), 49);
    QCOMPARE(object->nodeOperationMask(), 0xF80);
    // The first handles carry "isFirst", the last ones "isLast".
    QVERIFY(object->handleItem(200001002)->property("isFirst").toBool());
    QVERIFY(object->handleItem(1006)->property("isLast").toBool());
    QVERIFY(!object->handleItem(1003)->property("isFirst").toBool());
}

// ---- Transition rules ----------------------------------------------------------------------------

void TestNodeEdit::transitionRules_data()
{
    QTest::addColumn<int>("nodeType");
    QTest::addColumn<int>("clicked"); // the node handle clicked first (makes its segment current)
    QTest::addColumn<int>("current"); // the current handle during the drag
    QTest::addColumn<int>("dragged");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QString>("expected");

    const QString start = QStringLiteral("1:0,0 10,0;3:10,0 12,4 16,4 20,0;3:20,0 22,-2 28,-2 30,0");
    // The node at (20, 0) moves to (21, 2) with its control points in every type: its tangents
    // keep their directions (no cusp where the curve was smooth).
    QTest::newRow("sharp node") << 0 << 1005 << 1005 << 1005 << QPointF(21, 2)
                                << "1:0,0 10,0;3:10,0 12,4 17,6 21,2;3:21,2 23,0 28,-2 30,0";
    QTest::newRow("sharp end node") << 0 << 1005 << 1006 << 1006 << QPointF(31, 1)
                                    << "1:0,0 10,0;3:10,0 12,4 16,4 20,0;3:20,0 22,-2 29,-1 31,1";
    QTest::newRow("smooth node") << 1 << 1005 << 1005 << 1005 << QPointF(21, 2)
                                 << "1:0,0 10,0;3:10,0 12,4 17,6 21,2;3:21,2 23,0 28,-2 30,0";
    QTest::newRow("symmetry node") << 2 << 1005 << 1005 << 1005 << QPointF(21, 2)
                                   << "1:0,0 10,0;3:10,0 12,4 17,6 21,2;3:21,2 23,0 28,-2 30,0";
    // The first control point of segment 2 about the node (20, 0).
    QTest::newRow("sharp control") << 0 << 1005 << 300001007 << 300001007 << QPointF(21, 1)
                                   << "1:0,0 10,0;3:10,0 12,4 16,4 20,0;3:20,0 21,1 28,-2 30,0";
    QTest::newRow("symmetry control") << 2 << 1005 << 300001007 << 300001007 << QPointF(21, 1)
                                      << "1:0,0 10,0;3:10,0 12,4 19,-1 20,0;3:20,0 21,1 28,-2 30,0";
    // Smooth: on the line through the node, at the opposite point's own distance (4 * sqrt 2).
    QTest::newRow("smooth control") << 1 << 1005 << 300001007 << 300001007 << QPointF(21, 1)
                                    << "1:0,0 10,0;3:10,0 12,4 16,-4 20,0;3:20,0 21,1 28,-2 30,0";
    QTest::newRow("smooth control onto node") << 1 << 1005 << 300001007 << 300001007 << QPointF(20, 0)
                                              << "1:0,0 10,0;3:10,0 12,4 20,0 20,0;3:20,0 20,0 28,-2 30,0";
    // Segment 1's first control point: a line before it has no control point, so in the smooth
    // and symmetry types nothing moves, in the sharp type it moves freely.
    QTest::newRow("smooth beside line") << 1 << 1003 << 300001005 << 300001005 << QPointF(13, 6) << start;
    QTest::newRow("sharp beside line") << 0 << 1003 << 300001005 << 300001005 << QPointF(13, 6)
                                       << "1:0,0 10,0;3:10,0 13,6 16,4 20,0;3:20,0 22,-2 28,-2 30,0";
    // The last control point of the curve has no partner, whatever the type.
    QTest::newRow("symmetry last control") << 2 << 1005 << 300001008 << 300001008 << QPointF(27, -5)
                                           << "1:0,0 10,0;3:10,0 12,4 16,4 20,0;3:20,0 22,-2 27,-5 30,0";
    // A curved segment dragged moves its control points; a line moves its ends.
    QTest::newRow("curved segment") << 0 << 1005 << 200001004 << 200001004 << QPointF(1, 1)
                                    << "1:0,0 10,0;3:10,0 12,4 16,4 20,0;3:20,0 23,-1 29,-1 30,0";
    QTest::newRow("line segment") << 0 << 1003 << 200001002 << 200001002 << QPointF(1, 1)
                                  << "1:1,1 11,1;3:10,0 12,4 16,4 20,0;3:20,0 22,-2 28,-2 30,0";
    // A link is no drag target.
    QTest::newRow("link") << 2 << 1005 << 500001008 << 500001008 << QPointF(5, 5) << start;
}

void TestNodeEdit::transitionRules()
{
    QFETCH(int, nodeType);
    QFETCH(int, clicked);
    QFETCH(int, current);
    QFETCH(int, dragged);
    QFETCH(QPointF, to);
    QFETCH(QString, expected);

    DocCanvas canvas;
    BezierObject* object = canvas.add<BezierObject>(fixture("curves"));
    tools()->setTool(ToolType::Edit);
    object->on_controlMouseLeftClicked(clicked);
    const int bits[] = {NodeEditableObject::OpSharp, NodeEditableObject::OpSmooth, NodeEditableObject::OpSymmetry};
    // The transition bit sets the node type; on a handle it does not apply to it changes nothing.
    object->setCurrentHandleId(1001);
    object->nodeOperation(bits[nodeType], nullptr);
    QCOMPARE(object->nodeType(), nodeType);
    object->setCurrentHandleId(current);
    // Segment drags move by the step from `from`; node and control drags go to `to`.
    const bool segmentDrag = dragged >= 200001002 && dragged < 300001003;
    object->dragNode(dragged, QPointF(0, 0), to, 0);
    QCOMPARE(describe(object->sdk_shape()), expected);
    QCOMPARE(describe(object->path()), expected);
    Q_UNUSED(segmentDrag)
}

// ---- Bezier operations ---------------------------------------------------------------------------

void TestNodeEdit::bezierOperations_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("handle");
    QTest::addColumn<int>("bit");
    QTest::addColumn<int>("newSteps");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("shapes");

    QTest::newRow("remove the only segment") << "line" << 1001 << 2 << 1 << "" << 1;
    QTest::newRow("remove by the end node") << "three" << 1006 << 2 << 1 << "1:0,0 10,0;3:10,0 12,4 18,4 20,0" << 1;
    QTest::newRow("remove the middle: a gap") << "three" << 1003 << 2 << 1 << "1:0,0 10,0;1:20,0 30,0" << 1;
    QTest::newRow("separate") << "three" << 1003 << 8 << 1 << "1:0,0 10,0" << 2;
    QTest::newRow("separate at the first node") << "three" << 1001 << 8 << 1 << "" << 2;
    QTest::newRow("arc from line") << "line" << 200001002 << 32 << 1 << "2:0,0 5,0 10,0" << 1;
    QTest::newRow("arc from cubic") << "cubic" << 200001002 << 32 << 1 << "2:0,0 2,4 10,0" << 1;
    QTest::newRow("arc from quadratic") << "quad" << 200001002 << 32 << 0 << "2:0,0 5,5 10,0" << 1;
    QTest::newRow("line from line") << "line" << 200001002 << 16 << 1 << "1:0,0 10,0" << 1;
    QTest::newRow("line from cubic") << "cubic" << 200001002 << 16 << 1 << "1:0,0 10,0" << 1;
    QTest::newRow("bezier from line") << "line" << 200001002 << 64 << 1 << "3:0,0 3.333,0 6.667,0 10,0" << 1;
    QTest::newRow("bezier from quadratic") << "quad" << 200001002 << 64 << 0 << "2:0,0 5,5 10,0" << 1;
    QTest::newRow("reverse") << "three" << 1001 << 1024 << 1 << "1:30,0 20,0;3:20,0 18,4 12,4 10,0;1:10,0 0,0" << 1;
    QTest::newRow("closed") << "three" << 1001 << 2048 << 1 << "1:0,0 10,0;3:10,0 12,4 18,4 20,0;1:20,0 30,0c" << 1;
    // The control point before the node moves onto the line through the one after it.
    QTest::newRow("smooth at a curve node")
        << "kink" << 1005 << 256 << 1 << "1:0,0 10,0;3:10,0 12,4 14.343,0 20,0;3:20,0 24,0 28,-2 30,0" << 1;
    QTest::newRow("symmetry at a curve node")
        << "kink" << 1005 << 512 << 1 << "1:0,0 10,0;3:10,0 12,4 16,0 20,0;3:20,0 24,0 28,-2 30,0" << 1;
    // A node handle names the segment that starts at it.
    QTest::newRow("line from a node's segment")
        << "three" << 1003 << 16 << 1 << "1:0,0 10,0;1:10,0 20,0;1:20,0 30,0" << 1;
    QTest::newRow("smooth at the first node")
        << "curves" << 1001 << 256 << 0 << "1:0,0 10,0;3:10,0 12,4 16,4 20,0;3:20,0 22,-2 28,-2 30,0" << 1;
    QTest::newRow("symmetry after a line")
        << "curves" << 1003 << 512 << 0 << "1:0,0 10,0;3:10,0 12,4 16,4 20,0;3:20,0 22,-2 28,-2 30,0" << 1;
    QTest::newRow("sharp") << "curves" << 1005 << 128 << 0 << "1:0,0 10,0;3:10,0 12,4 16,4 20,0;3:20,0 22,-2 28,-2 30,0"
                           << 1;
    QTest::newRow("fusion") << "three" << 1003 << 4 << 0 << "1:0,0 10,0;3:10,0 12,4 18,4 20,0;1:20,0 30,0" << 1;
    QTest::newRow("align") << "three" << 1003 << 4096 << 0 << "1:0,0 10,0;3:10,0 12,4 18,4 20,0;1:20,0 30,0" << 1;
    // The tool bar's Add with no click on the segment: its middle.
    QTest::newRow("add without a point") << "three" << 200001002 << 1 << 1
                                         << "1:0,0 5,0;1:5,0 10,0;3:10,0 12,4 18,4 20,0;1:20,0 30,0" << 1;
}

void TestNodeEdit::bezierOperations()
{
    QFETCH(QString, shape);
    QFETCH(int, handle);
    QFETCH(int, bit);
    QFETCH(int, newSteps);
    QFETCH(QString, expected);
    QFETCH(int, shapes);

    DocCanvas canvas;
    const ShapePtr entity = fixture(shape);
    BezierObject* object = canvas.add<BezierObject>(entity);
    tools()->setTool(ToolType::Edit);
    // The click that picks the handle: no step, the shape unchanged.
    const std::string original = json(entity);
    int steps = canvas.undoSteps();
    object->on_controlMouseLeftClicked(handle);
    QCOMPARE(canvas.undoSteps(), steps);
    QCOMPARE(json(entity), original);
    steps = canvas.undoSteps();

    // As the node tool bar asks: through the registry, with its plain number argument.
    tools()->nodeOperation(bit, 0);
    QCOMPARE(canvas.undoSteps(), steps + newSteps);
    QCOMPARE(describe(entity), expected);
    const ShapeList list = canvas.doc->getShapeList();
    QCOMPARE(int(list.size()), shapes);
    QCOMPARE(list.front(), entity); // the object keeps its entity
    QCOMPARE(canvas.scene->objectOf(entity.get()).data(), object);
    if (shapes == 2) {
        // The rest of the curve is a shape of its own, starting where the first part ends.
        const QString whole = describe(fixture(shape));
        const QString rest = describe(list.back());
        QVERIFY(whole.endsWith(rest));
        QVERIFY(!rest.isEmpty());
    }
    // One Undo restores the shape as the click left it, byte for byte.
    if (newSteps) {
        canvas.doc->undo();
        QCOMPARE(json(entity), original);
        QCOMPARE(int(canvas.doc->getShapeList().size()), 1);
    }
}

void TestNodeEdit::bezierSeparateKeepsMarking()
{
    DocCanvas canvas;
    const ShapePtr entity = fixture("three");
    entity->changePenNo(7);
    Variant data = entity->getUserData();
    data.set("Power", 42.5f);
    entity->changeUserData(data);
    BezierObject* object = canvas.add<BezierObject>(entity);
    tools()->setTool(ToolType::Edit);
    object->on_controlMouseLeftClicked(1005);
    tools()->nodeOperation(NodeEditableObject::OpSeparate, 0);
    const ShapeList list = canvas.doc->getShapeList();
    QCOMPARE(int(list.size()), 2);
    float power = 0;
    QCOMPARE(list.back()->getPenNo(), uint8_t(7));
    QCOMPARE(list.back()->getUserData().get("Power", power), 0);
    QCOMPARE(power, 42.5f);
    QCOMPARE(describe(list.back()), QStringLiteral("1:20,0 30,0"));
    // The new piece has an object of its own.
    QVERIFY(canvas.scene->objectOf(list.back().get()));
}

void TestNodeEdit::bezierAddByDoubleClick()
{
    DocCanvas canvas;
    const ShapePtr entity = fixture("cubic");
    BezierObject* object = canvas.add<BezierObject>(entity);
    tools()->setTool(ToolType::Edit);
    const auto original = std::dynamic_pointer_cast<BezierEntity>(entity->clone(true));
    // On the curve at its top: (5, 3) for this cubic.
    const PointF2d top = original->getBezierPaths().front().segments.front().pointAt(0.5);
    const QPointF p(top.x(), top.y());
    const int steps = canvas.undoSteps();
    canvas.doubleClick(p);
    const BezierPath path = object->path();
    QCOMPARE(path.segments.size(), size_t(2));
    // The new node lies on the curve near the click, and the curve is the same curve.
    const QPointF node = fromPoint2d(path.segments[1][0]);
    QVERIFY2(QLineF(node, p).length() < 1.0, qPrintable(QStringLiteral("%1 %2").arg(node.x()).arg(node.y())));
    const BezierSegment whole = original->getBezierPaths().front().segments.front();
    for (double t : {0.1, 0.3, 0.45}) {
        // Points of the halves lie on the original curve.
        const PointF2d q = path.segments[0].pointAt(t);
        double best = 1e9;
        for (int i = 0; i <= 2000; ++i) {
            const PointF2d w = whole.pointAt(i / 2000.0);
            best = std::min(best, std::hypot(w.x() - q.x(), w.y() - q.y()));
        }
        QVERIFY(best < 0.01);
    }
    // The insertion is the only step: the clicks before it are none.
    QCOMPARE(canvas.undoSteps(), steps + 1);
    canvas.doc->undo();
    QCOMPARE(json(entity), json(original));
}

void TestNodeEdit::bezierReverseTwice()
{
    DocCanvas canvas;
    const ShapePtr entity = fixture("curves");
    BezierObject* object = canvas.add<BezierObject>(entity);
    tools()->setTool(ToolType::Edit);
    object->on_controlMouseLeftClicked(1001);
    const std::string before = json(entity);
    tools()->nodeOperation(NodeEditableObject::OpReverse, 0);
    QVERIFY(json(entity) != before);
    tools()->nodeOperation(NodeEditableObject::OpReverse, 0);
    QCOMPARE(json(entity), before);
}

// ---- Polylines -----------------------------------------------------------------------------------

void TestNodeEdit::polylineHandles_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("closed");
    QTest::newRow("one") << 1 << false;
    QTest::newRow("two") << 2 << false;
    QTest::newRow("four") << 4 << false;
    QTest::newRow("four closed") << 4 << true;
}

void TestNodeEdit::polylineHandles()
{
    QFETCH(int, points);
    QFETCH(bool, closed);
    DocCanvas canvas;
    auto e = std::make_shared<PolylineEntity>("Line");
    PathsConcept paths;
    PathConcept<PointF2d> path;
    for (int i = 0; i < points; ++i)
        path.points.emplace_back(10.0 * i, i % 2 ? 5.0 : 0.0);
    paths.paths.push_back(path);
    e->changePaths(paths);
    e->changeClosed(closed);
    PolylineObject* object = canvas.add<PolylineObject>(e);
    QVERIFY(object);
    QCOMPARE(object->type(), 65540);
    tools()->setTool(ToolType::Edit);
    int nodes = 0, segments = 0;
    for (int key : keysOf(object)) {
        CollisionItem* item = object->handleItem(key);
        if (key >= PolylineObject::kSegmentBase) {
            ++segments;
            QVERIFY(dynamic_cast<CollisionPathItem*>(item));
            QCOMPARE(item->operationMask(), 97);
        } else {
            const int i = key - PolylineObject::kNodeBase;
            ++nodes;
            QVERIFY(dynamic_cast<ControlPointCollisionItem*>(item));
            QCOMPARE(item->operationMask(), i > 0 && i < points - 1 ? 10 : 2);
            QCOMPARE(item->color(), i == 0 ? QColor(Qt::white) : QColor(Qt::green));
            QCOMPARE(item->point(), QPointF(10.0 * i, i % 2 ? 5.0 : 0.0));
        }
    }
    QCOMPARE(nodes, points);
    QCOMPARE(segments, points - 1);
}

void TestNodeEdit::polylineOperations_data()
{
    QTest::addColumn<int>("handle");
    QTest::addColumn<int>("bit");
    QTest::addColumn<int>("newSteps");
    QTest::addColumn<QString>("expected");

    const QString same = QStringLiteral("0,0 10,0 10,10 0,10");
    QTest::newRow("add on a segment") << 100001001 << 1 << 1 << "0,0 10,0 10,5 10,10 0,10";
    QTest::newRow("remove a node") << 1002 << 2 << 1 << "0,0 10,10 0,10";
    QTest::newRow("remove the last node") << 1004 << 2 << 1 << "0,0 10,0 10,10";
    QTest::newRow("reverse") << 1001 << 1024 << 1 << "0,10 10,10 10,0 0,0";
    QTest::newRow("closed") << 1001 << 2048 << 1 << "0,0 10,0 10,10 0,10c";
    QTest::newRow("separate") << 1002 << 8 << 1 << "0,0 10,0";
    QTest::newRow("add on a node: refused") << 1002 << 1 << 0 << same;
    QTest::newRow("remove on a segment: refused") << 100001000 << 2 << 0 << same;
    QTest::newRow("separate on a segment: refused") << 100001000 << 8 << 0 << same;
    QTest::newRow("arc on a node: refused") << 1002 << 32 << 0 << same;
    QTest::newRow("line: no such operation") << 100001000 << 16 << 0 << same;
    QTest::newRow("fusion") << 1002 << 4 << 0 << same;
    QTest::newRow("smooth") << 1002 << 256 << 0 << same;
    QTest::newRow("align") << 1002 << 4096 << 0 << same;
}

void TestNodeEdit::polylineOperations()
{
    QFETCH(int, handle);
    QFETCH(int, bit);
    QFETCH(int, newSteps);
    QFETCH(QString, expected);

    DocCanvas canvas;
    const ShapePtr entity = polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    PolylineObject* object = canvas.add<PolylineObject>(entity);
    tools()->setTool(ToolType::Edit);
    const std::string original = json(entity);
    object->on_controlMouseLeftClicked(handle);
    const int steps = canvas.undoSteps();
    tools()->nodeOperation(bit, 0xdeadbeefULL);
    QCOMPARE(canvas.undoSteps(), steps + newSteps);
    QCOMPARE(describe(entity), expected);
    if (bit == 8 && newSteps) {
        const ShapeList list = canvas.doc->getShapeList();
        QCOMPARE(int(list.size()), 2);
        QCOMPARE(describe(list.back()), QStringLiteral("10,0 10,10 0,10"));
    }
    if (newSteps) {
        canvas.doc->undo();
        QCOMPARE(json(entity), original);
        QCOMPARE(int(canvas.doc->getShapeList().size()), 1);
    }
}

void TestNodeEdit::polylineDoubleClicks()
{
    DocCanvas canvas;
    const ShapePtr entity = polyline({{0, 0}, {20, 0}, {20, 20}});
    canvas.add<PolylineObject>(entity);
    tools()->setTool(ToolType::Edit);
    // A double click on the first segment adds a node where it lands.
    canvas.doubleClick(QPointF(6, 0));
    QCOMPARE(describe(entity), QStringLiteral("0,0 6,0 20,0 20,20"));
    // A double click on a node removes it.
    canvas.hover(QPointF(50, 50));
    canvas.doubleClick(QPointF(20, 20));
    QCOMPARE(describe(entity), QStringLiteral("0,0 6,0 20,0"));
}

void TestNodeEdit::polylineSeparateClosed()
{
    DocCanvas canvas;
    const ShapePtr entity = polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    PolylineObject* object = canvas.add<PolylineObject>(entity);
    tools()->setTool(ToolType::Edit);
    canvas.click(QPointF(10, 10));
    QCOMPARE(object->currentHandleId(), 1003);
    QCOMPARE(object->points().currentNode, 2);
    const int steps = canvas.undoSteps();
    tools()->nodeOperation(NodeEditableObject::OpSeparate, 0);
    QCOMPARE(canvas.undoSteps(), steps + 1);
    const ShapeList list = canvas.doc->getShapeList();
    QCOMPARE(int(list.size()), 2);
    QCOMPARE(describe(list[0]), QStringLiteral("0,0 10,0 10,10"));
    QCOMPARE(describe(list[1]), QStringLiteral("10,10 0,10"));
    canvas.doc->undo();
    QCOMPARE(int(canvas.doc->getShapeList().size()), 1);
    QCOMPARE(describe(entity), QStringLiteral("0,0 10,0 10,10 0,10c"));
}

void TestNodeEdit::polylineConvertToBezier()
{
    DocCanvas canvas;
    const ShapePtr entity = polyline({{0, 0}, {9, 0}, {9, 9}});
    entity->changePenNo(5);
    Variant data = entity->getUserData();
    data.set("Speed", 1234.0f);
    entity->changeUserData(data);
    PolylineObject* object = canvas.add<PolylineObject>(entity);
    tools()->setTool(ToolType::Edit);
    QSignalSpy masks(tools(), &DrawToolInteractive::signal_nodeEditMask_changed);
    canvas.click(QPointF(9, 5));
    QCOMPARE(object->currentHandleId(), 100001001);
    QCOMPARE(masks.last().first().toInt(), 97 | 0xC00);
    const int steps = canvas.undoSteps();
    tools()->nodeOperation(NodeEditableObject::OpToBezier, 0);
    QCOMPARE(canvas.undoSteps(), steps + 1);
    const ShapeList list = canvas.doc->getShapeList();
    QCOMPARE(int(list.size()), 1);
    QCOMPARE(list.front()->type(), ShapeType(kShapeBezier));
    QVERIFY(list.front()->isSelected());
    // Its control points lie on the old line.
    QCOMPARE(describe(list.front()), QStringLiteral("1:0,0 9,0;3:9,0 9,6 9,3 9,9"));
    QCOMPARE(list.front()->getPenNo(), uint8_t(5));
    float speed = 0;
    QCOMPARE(list.front()->getUserData().get("Speed", speed), 0);
    QCOMPARE(speed, 1234.0f);
    // The tool edits the new curve.
    auto* edit = dynamic_cast<EditTool*>(tools()->currentTool());
    QVERIFY(edit && edit->object());
    QCOMPARE(edit->object()->sdk_shape(), list.front());
    QCOMPARE(masks.last().first().toInt(), 0xF80);
    canvas.doc->undo();
    QCOMPARE(canvas.doc->getShapeList().front(), entity);
}

// ---- The tool ------------------------------------------------------------------------------------

void TestNodeEdit::nodeDragIsOneStep_data()
{
    QTest::addColumn<bool>("curve");
    QTest::newRow("Bezier") << true;
    QTest::newRow("polyline") << false;
}

void TestNodeEdit::nodeDragIsOneStep()
{
    QFETCH(bool, curve);
    DocCanvas canvas;
    const ShapePtr entity = curve ? ShapePtr(fixture("three")) : ShapePtr(polyline({{0, 0}, {10, 0}, {20, 0}}));
    // A rotated placement: the click bakes it into the points, which look the same.
    canvas.doc->addShape(ShapeList {entity});
    canvas.doc->rotate(ShapeList {entity}, 90, PointF2d(0, 0));
    canvas.doc->selectShape(ShapeList {entity});
    const QString placed = describe(entity);
    tools()->setTool(ToolType::Edit);
    auto* object = qobject_cast<NodeEditableObject*>(canvas.scene->objectOf(entity.get()).data());
    QVERIFY(object && object->isNodeEditing());
    const int steps = canvas.undoSteps();

    // The click picks the node and changes nothing; the drag bakes the placement into the points.
    const std::string beforeDrag = json(entity);
    canvas.click(QPointF(0, 10));
    QCOMPARE(canvas.undoSteps(), steps);
    QCOMPARE(json(entity), beforeDrag);

    canvas.drag(QPointF(0, 10), QPointF(-5, 12));
    QCOMPARE(canvas.undoSteps(), steps + 1);
    QVERIFY(entity->getMatrix() == Matrix2dConcept<double>(1, 0, 0, 1, 0, 0));
    const QString moved = describe(entity);
    QVERIFY(moved != placed);
    QVERIFY(moved.contains(QStringLiteral("-5,12")));
    canvas.doc->undo();
    QCOMPARE(json(entity), beforeDrag);
    canvas.doc->redo();
    QCOMPARE(describe(entity), moved);
}

void TestNodeEdit::toolMasks()
{
    DocCanvas canvas;
    QSignalSpy masks(tools(), &DrawToolInteractive::signal_nodeEditMask_changed);
    canvas.add<BezierObject>(fixture("three"));
    tools()->setTool(ToolType::Edit);
    QCOMPARE(masks.last().first().toInt(), 0xF80);
    canvas.click(QPointF(10, 0));
    QCOMPARE(masks.last().first().toInt(), 10 | 0xF80);
    canvas.click(QPointF(0, 0));
    QCOMPARE(masks.last().first().toInt(), 2 | 0xF80);
    // A click that hits nothing keeps the selection and announces the object's mask again.
    canvas.click(QPointF(50, 50));
    QCOMPARE(masks.last().first().toInt(), 0xF80);
    QCOMPARE(canvas.doc->getSelectedShapes().size(), size_t(1));
    // A rubber band over nothing: no object, mask 0.
    canvas.drag(QPointF(60, 60), QPointF(70, 70));
    QCOMPARE(masks.last().first().toInt(), 0);
    QVERIFY(!dynamic_cast<EditTool*>(tools()->currentTool())->object());
}

void TestNodeEdit::refusedOperations_data()
{
    QTest::addColumn<int>("selection"); // 0 none, 1 one, 2 two, 3 one locked
    QTest::addColumn<int>("handle"); // -1: no current handle
    QTest::addColumn<int>("bit");
    QTest::newRow("nothing selected") << 0 << 1003 << 2;
    QTest::newRow("two selected") << 2 << 1003 << 2;
    QTest::newRow("locked") << 3 << 1003 << 2;
    QTest::newRow("no current handle: remove") << 1 << -1 << 2;
    QTest::newRow("no current handle: separate") << 1 << -1 << 8;
    QTest::newRow("no current handle: line") << 1 << -1 << 16;
    QTest::newRow("no current handle: smooth") << 1 << -1 << 256;
    QTest::newRow("node handle: add") << 1 << 1003 << 1;
    QTest::newRow("control point handle: add") << 1 << 300001005 << 1;
    QTest::newRow("segment handle: smooth") << 1 << 200001003 << 256;
    QTest::newRow("unknown bit") << 1 << 1003 << 8192;
}

void TestNodeEdit::refusedOperations()
{
    QFETCH(int, selection);
    QFETCH(int, handle);
    QFETCH(int, bit);
    DocCanvas canvas;
    const ShapePtr a = fixture("three");
    const ShapePtr b = fixture("line");
    canvas.doc->addShape(ShapeList {a, b});
    auto* object = qobject_cast<BezierObject*>(canvas.scene->objectOf(a.get()).data());
    if (selection == 3)
        canvas.scene->lockObjects(ObjectList {canvas.scene->objectOf(a.get())});
    if (selection == 1 || selection == 3)
        canvas.doc->selectShape(ShapeList {a});
    else if (selection == 2)
        canvas.doc->selectShape(ShapeList {a, b});
    tools()->setTool(ToolType::Edit);
    auto* edit = dynamic_cast<EditTool*>(tools()->currentTool());
    QCOMPARE(edit->object() != nullptr, selection == 1);
    if (handle != -1)
        object->on_controlMouseLeftClicked(handle);
    if (selection != 1)
        object->setCurrentHandleId(handle); // still nothing: the tool holds no object
    const std::string before = json(a);
    const int steps = canvas.undoSteps();
    tools()->nodeOperation(bit, 0);
    QCOMPARE(canvas.undoSteps(), steps);
    QCOMPARE(json(a), before);
    QCOMPARE(int(canvas.doc->getShapeList().size()), 2);
}

void TestNodeEdit::handleAtOrigin()
{
    // The origin marker lies over a node at (0, 0); the node still gets the press.
    DocCanvas canvas;
    BezierObject* object = canvas.add<BezierObject>(fixture("three"));
    tools()->setTool(ToolType::Edit);
    const int steps = canvas.undoSteps();
    canvas.click(QPointF(0, 0));
    QCOMPARE(object->currentHandleId(), 1001);
    QCOMPARE(canvas.undoSteps(), steps);
}

void TestNodeEdit::zoomKeepsLinks()
{
    DocCanvas canvas;
    BezierObject* object = canvas.add<BezierObject>(fixture("curves"));
    tools()->setTool(ToolType::Edit);
    canvas.click(QPointF(20, 0));
    canvas.view.setTransform(QTransform::fromScale(2, -2));
    canvas.scene->updateHandleSizes();
    // The links still join a node and its control point, not the object's frame.
    auto* link = dynamic_cast<ControlLinkCollisionItem*>(object->handleItem(500001008));
    QVERIFY(link);
    QCOMPARE(link->polygon(), QPolygonF(QVector<QPointF> {{20, 0}, {22, -2}}));
}

void TestNodeEdit::leavingToolEndsNodeEditing()
{
    DocCanvas canvas;
    BezierObject* object = canvas.add<BezierObject>(fixture("three"));
    tools()->setTool(ToolType::Edit);
    object->on_controlMouseLeftClicked(1003);
    tools()->nodeOperation(NodeEditableObject::OpSeparate, 0);
    const ShapeList list = canvas.doc->getShapeList();
    auto* piece = qobject_cast<BezierObject*>(canvas.scene->objectOf(list.back().get()).data());
    QVERIFY(piece && piece->isNodeEditing());
    tools()->setTool(ToolType::Pick);
    QVERIFY(!piece->isNodeEditing());
    QVERIFY(!object->isNodeEditing());
    // The selected object shows its frame again.
    canvas.doc->selectShape(ShapeList {list.back()});
    QVERIFY(piece->handleItem(0));
    QVERIFY(!piece->handleItem(1001));
}

void TestNodeEdit::bezierToolManyClicks()
{
    // Every press after the third shows the handle line again: no second insertion (a Qt warning
    // would fail the test).
    answerEndMenuWithFinished();
    DocCanvas canvas;
    tools()->setTool(ToolType::Bezier);
    for (int i = 0; i < 5; ++i)
        canvas.click(QPointF(10.0 * i, i % 2 ? 5.0 : 0.0));
    canvas.rightClick(QPointF(60, 0));
    const ShapeList list = canvas.doc->getShapeList();
    QCOMPARE(int(list.size()), 1);
    const auto curve = std::dynamic_pointer_cast<BezierEntity>(list.front());
    QCOMPARE(curve->getBezierPaths().front().segments.size(), size_t(4));
    // The current segment is editing state: it is not stored.
    QCOMPARE(curve->getBezierPaths().front().currentIndex, -1);
    QVERIFY(qobject_cast<BezierObject*>(canvas.scene->objectOf(curve.get()).data()));
}

// ---- As the user works: mouse and keys -----------------------------------------------------------

void TestNodeEdit::addWhereClicked_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QPolygonF>("segment"); // the segment clicked, by its points
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<bool>("toolBar");
    // At 30 % of a 10 mm line, and on a cubic curve at its parameter 0.3.
    const QPolygonF line(QVector<QPointF> {{0, 0}, {10, 0}});
    const QPolygonF cubic(QVector<QPointF> {{0, 0}, {2, 4}, {8, 4}, {10, 0}});
    const PointF2d onCurve = seg({cubic[0], cubic[1], cubic[2], cubic[3]}).pointAt(0.3);
    const QPointF curve(onCurve.x(), onCurve.y());
    for (bool toolBar : {false, true}) {
        const char* how = toolBar ? "tool bar" : "double click";
        QTest::addRow("polyline, %s", how) << "polyline line" << line << QPointF(3, 0) << toolBar;
        QTest::addRow("bezier line, %s", how) << "bezier line" << line << QPointF(3, 0) << toolBar;
        QTest::addRow("bezier cubic, %s", how) << "bezier cubic" << cubic << curve << toolBar;
    }
}

void TestNodeEdit::addWhereClicked()
{
    QFETCH(QString, shape);
    QFETCH(QPolygonF, segment);
    QFETCH(QPointF, at);
    QFETCH(bool, toolBar);
    DocCanvas canvas;
    const ShapePtr entity = mouseFixture(shape);
    canvas.add<NodeEditableObject>(entity);
    tools()->setTool(ToolType::Edit);
    const std::string original = json(entity);
    const int nodes = int(nodesOf(entity).size());
    const int steps = canvas.undoSteps();
    QSignalSpy masks(tools(), &DrawToolInteractive::signal_nodeEditMask_changed);
    const QPointF p = canvas.at(at);
    if (toolBar) {
        canvas.click(p);
        // The tool bar offers Add for the segment clicked.
        QVERIFY(!masks.isEmpty());
        QVERIFY(masks.last().first().toInt() & NodeEditableObject::OpAdd);
        tools()->nodeOperation(NodeEditableObject::OpAdd, 0);
    } else {
        canvas.doubleClick(p);
    }
    QVERIFY(int(nodesOf(entity).size()) > nodes);
    // The new node stands where the click landed: on the segment, at its point nearest to the
    // pixel clicked.
    BezierSegment clicked;
    clicked.degree = uint64_t(segment.size() - 1);
    for (int i = 0; i < segment.size(); ++i)
        clicked[size_t(i)] = PointF2d(segment[i].x(), segment[i].y());
    QPointF nearest;
    for (int i = 0; i <= 20000; ++i) {
        const QPointF q = fromPoint2d(clicked.pointAt(i / 20000.0));
        if (i == 0 || QLineF(q, p).length() < QLineF(nearest, p).length())
            nearest = q;
    }
    QVERIFY2(distanceToNearestNode(entity, nearest) < 0.05,
             qPrintable(QStringLiteral("%1 mm away").arg(distanceToNearestNode(entity, nearest))));
    // One add, one step: one Undo gives the shape back.
    QCOMPARE(canvas.undoSteps(), steps + 1);
    canvas.doc->undo();
    QCOMPARE(json(entity), original);
}

void TestNodeEdit::dragAfterAdd_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("expected");
    QTest::newRow("polyline") << "polyline line"
                              << "0,0 3,4 10,0";
    QTest::newRow("bezier") << "bezier line"
                            << "1:0,0 3,4;1:3,4 10,0";
}

void TestNodeEdit::dragAfterAdd()
{
    QFETCH(QString, shape);
    QFETCH(QString, expected);
    DocCanvas canvas;
    const ShapePtr entity = mouseFixture(shape);
    canvas.add<NodeEditableObject>(entity);
    tools()->setTool(ToolType::Edit);
    const int steps = canvas.undoSteps();
    canvas.doubleClick(QPointF(3, 0));
    // The pointer rests on the new node: the press takes it, not the segment hovered before.
    canvas.press(QPointF(3, 0));
    canvas.moveHeld(QPointF(3, 2));
    canvas.moveHeld(QPointF(3, 4));
    canvas.release(QPointF(3, 4));
    QCOMPARE(describe(entity), expected);
    QCOMPARE(canvas.undoSteps(), steps + 2);
}

void TestNodeEdit::bezierNodeDragKeepsTangents()
{
    DocCanvas canvas;
    const ShapePtr entity = fixture("curves");
    canvas.add<BezierObject>(entity);
    tools()->setTool(ToolType::Edit);
    // The node at (20, 0) joins two cubic segments; in the default (sharp) type a drag moves the
    // node with both its control points.
    canvas.click(QPointF(20, 0));
    canvas.drag(QPointF(20, 0), QPointF(21, 2));
    const BezierPath path = BezierObject::pathFromEntity(*std::dynamic_pointer_cast<BezierEntity>(entity));
    const QPointF node = fromPoint2d(path.segments[1].endPoint());
    QCOMPARE(node, QPointF(21, 2));
    // The tangents on both sides keep their directions and lengths: no cusp.
    QCOMPARE(fromPoint2d(path.segments[1][2]) - node, QPointF(16, 4) - QPointF(20, 0));
    QCOMPARE(fromPoint2d(path.segments[2][1]) - node, QPointF(22, -2) - QPointF(20, 0));
}

void TestNodeEdit::clickKeepsPaths_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QPointF>("node"); // a node handle clicked
    QTest::addColumn<QPointF>("segment"); // a point of a segment double-clicked (Add)
    QTest::addColumn<int>("paths");
    QTest::newRow("polyline dashes") << "polyline dashes" << QPointF(10, 0) << QPointF(8, 0) << 3;
    QTest::newRow("bezier dashes") << "bezier dashes" << QPointF(10, 0) << QPointF(8, 0) << 3;
    QTest::newRow("letter O") << "letter O" << QPointF(7, 3) << QPointF(5, 3) << 2;
}

void TestNodeEdit::clickKeepsPaths()
{
    QFETCH(QString, shape);
    QFETCH(QPointF, node);
    QFETCH(QPointF, segment);
    QFETCH(int, paths);
    DocCanvas canvas;
    const ShapePtr entity = mouseFixture(shape);
    canvas.add<NodeEditableObject>(entity);
    tools()->setTool(ToolType::Edit);
    const auto pathCount = [&] {
        if (const auto b = std::dynamic_pointer_cast<BezierEntity>(entity))
            return int(b->getBezierPaths().size());
        return int(std::dynamic_pointer_cast<PolylineEntity>(entity)->getPaths().paths.size());
    };
    QCOMPARE(pathCount(), paths);
    const std::string original = json(entity);
    const double length = markedLengthOf(entity);
    const int steps = canvas.undoSteps();

    // A click on a handle changes no geometry.
    canvas.click(node);
    QCOMPARE(json(entity), original);
    QCOMPARE(canvas.undoSteps(), steps);

    // An added node keeps the other paths and the marked length.
    canvas.doubleClick(segment);
    QCOMPARE(pathCount(), paths);
    QCOMPARE(canvas.undoSteps(), steps + 1);
    QVERIFY(qAbs(markedLengthOf(entity) - length) < 1e-6);
    QVERIFY(distanceToNearestNode(entity, segment) < 0.05);
}

// Converting a segment of a dashed line to a curve keeps the dashes apart: the new curve has as
// many paths and the same marked length, and only the chosen segment is curved.
void TestNodeEdit::convertKeepsPaths_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("degree");
    QTest::newRow("to Bezier") << int(NodeEditableObject::OpToBezier) << 3;
    QTest::newRow("to arc") << int(NodeEditableObject::OpToArc) << 2;
}

void TestNodeEdit::convertKeepsPaths()
{
    QFETCH(int, operation);
    QFETCH(int, degree);
    DocCanvas canvas;
    const ShapePtr entity = mouseFixture(QStringLiteral("polyline dashes"));
    canvas.add<PolylineObject>(entity);
    tools()->setTool(ToolType::Edit);
    const double length = markedLengthOf(entity);
    canvas.click(QPointF(8, 0)); // the middle dash
    tools()->nodeOperation(operation, 0);
    const ShapeList list = canvas.doc->getShapeList();
    QCOMPARE(int(list.size()), 1);
    const auto bezier = std::dynamic_pointer_cast<BezierEntity>(list.front());
    QVERIFY(bezier);
    QCOMPARE(int(bezier->getBezierPaths().size()), 3);
    QVERIFY(qAbs(markedLengthOf(bezier) - length) < 1e-6);
    QStringList degrees;
    for (const BezierPath& path : bezier->getBezierPaths())
        for (const BezierSegment& s : path.segments)
            degrees << QString::number(s.degree);
    QCOMPARE(degrees, (QStringList {QStringLiteral("1"), QString::number(degree), QStringLiteral("1")}));
}

void TestNodeEdit::removeLeavesNoOutline()
{
    DocCanvas canvas;
    const ShapePtr entity = polyline({{0, 0}, {10, 0}, {20, 10}});
    auto* object = canvas.add<PolylineObject>(entity);
    tools()->setTool(ToolType::Edit);
    canvas.click(QPointF(20, 10));
    tools()->nodeOperation(NodeEditableObject::OpRemove, 0);
    QCOMPARE(describe(entity), QStringLiteral("0,0 10,0"));
    QCOMPARE(object->boundingRect(), QRectF(0, 0, 10, 0));
    // Nothing on the canvas paints where the removed segment was (the square node handles keep
    // their pixel size and stand only on the nodes left).
    QStringList painted;
    for (QGraphicsItem* item : canvas.scene->items()) {
        if (item->isVisible() && !(item->flags() & QGraphicsItem::ItemIgnoresTransformations)
            && item->sceneBoundingRect().intersects(QRectF(14, 4, 2, 2)))
            painted << QStringLiteral("type %1 at z %2").arg(item->type()).arg(item->zValue());
    }
    QVERIFY2(painted.isEmpty(), qPrintable(painted.join(QStringLiteral(", "))));
}

void TestNodeEdit::polylineEndedByDoubleClick()
{
    // A double click on the last point, then a right click there for the end menu's Finished:
    // the point is placed once.
    answerEndMenuWithFinished();
    DocCanvas canvas;
    tools()->setTool(ToolType::Polyline);
    canvas.click(QPointF(0, 0));
    canvas.click(QPointF(10, 0));
    canvas.doubleClick(QPointF(20, 5));
    canvas.rightClick(QPointF(20, 5));
    const ShapeList list = canvas.doc->getShapeList();
    QCOMPARE(int(list.size()), 1);
    QCOMPARE(describe(list.front()), QStringLiteral("0,0 10,0 20,5"));
}

void TestNodeEdit::deleteKeyRemovesNode_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QPointF>("node"); // the node clicked; none: the shape only selected
    QTest::addColumn<bool>("nodeTool");
    QTest::addColumn<QString>("expected"); // empty: the shape is gone
    QTest::newRow("polyline middle node") << "polyline" << QPointF(10, 0) << true << "0,0 20,5";
    QTest::newRow("polyline end node") << "polyline" << QPointF(20, 5) << true << "0,0 10,0";
    QTest::newRow("two nodes: the shape goes") << "polyline line" << QPointF(10, 0) << true << "";
    QTest::newRow("bezier node") << "three" << QPointF(30, 0) << true << "1:0,0 10,0;3:10,0 12,4 18,4 20,0";
    QTest::newRow("pick tool: the shape goes") << "polyline" << QPointF(10, 0) << false << "";
    QTest::newRow("node tool, no node picked: the shape goes") << "polyline" << QPointF(50, 50) << true << "";
}

void TestNodeEdit::deleteKeyRemovesNode()
{
    QFETCH(QString, shape);
    QFETCH(QPointF, node);
    QFETCH(bool, nodeTool);
    QFETCH(QString, expected);
    DocCanvas canvas;
    const ShapePtr entity = shape == QLatin1String("polyline") ? ShapePtr(polyline({{0, 0}, {10, 0}, {20, 5}}))
                            : shape == QLatin1String("three")  ? ShapePtr(fixture("three"))
                                                               : mouseFixture(shape);
    canvas.add<NodeEditableObject>(entity);
    if (nodeTool) {
        tools()->setTool(ToolType::Edit);
        canvas.click(node);
        // A click away from the handles keeps the shape selected.
        QCOMPARE(canvas.doc->getSelectedShapes().size(), size_t(1));
    }
    // The Delete key as the program gets it: through the shortcut table to the document
    // commands of the current document.
    struct Host : DocCommandHost {
        DocSceneHandle scene;
        DocSceneHandle currentDoc() const override { return scene; }
        std::vector<DocSceneHandle> docList() const override { return {scene}; }
        bool openDoc(const QString&, bool) override { return false; }
        bool save() override { return false; }
        bool saveAs() override { return false; }
        bool closeDoc(const QString&) override { return false; }
        void open3DDialog(const QString&) override { }
        int& pasteCount() override { return count; }
        QWidget* dialogParent() override { return nullptr; }
        int count = 0;
    } host;
    host.scene = DocSceneHandle(canvas.scene.get(), [](DocScene*) {});
    const QMetaObject::Connection keys
        = connect(ShortKeyMgr::instance(), &ShortKeyMgr::signal_shortkeyTriggered,
                  [&host](int id) { DocCommandTable::dispatch(host, id, CommandRoad::Main); });
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    const int steps = canvas.undoSteps();
    ShortKeyMgr::instance()->handleKeyPress(&key);
    disconnect(keys);
    QCOMPARE(canvas.undoSteps(), steps + 1);
    if (expected.isEmpty()) {
        QVERIFY(canvas.doc->getShapeList().empty());
    } else {
        QCOMPARE(int(canvas.doc->getShapeList().size()), 1);
        QCOMPARE(describe(entity), expected);
    }
}

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestNodeEdit test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_node_edit.moc"
