// The tool registry and the tool base on a real document view: switching rules, activation on the
// current document's scene, dispatch of mouse events (a right press reaching the tool as release +
// press), the drag threshold, grid snapping and the raw mouse position, finish and scene closing.
#include "CanvasTestKit.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/RubberCollisionItem.h"
#include "canvas/picture_editor/Filerobot.h"
#include "canvas/picture_editor/ImgView.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/tools/CreateDrawTools.h"
#include "canvas/tools/DrawTool.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/PickTool.h"
#include "shell/CApp.h"
#include "shell/DrawBarIds.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <type_traits>
#include <utility>

namespace {

// A number where a tool, a draw bar entry or a picture editor tool is meant does not compile; these
// fail the build of this test the day one does. Each pair checks the id itself does compile, so
// that a negative cannot hold for a reason of its own (a renamed member, a missing overload).
template <typename A, typename B, typename = void> struct Comparable : std::false_type {
};
template <typename A, typename B>
struct Comparable<A, B, std::void_t<decltype(std::declval<A>() == std::declval<B>())>> : std::true_type {
};

static_assert(!std::is_convertible<int, ToolType>::value && !std::is_convertible<ToolType, int>::value);
static_assert(!Comparable<ToolType, int>::value && Comparable<ToolType, ToolType>::value);
static_assert(!std::is_invocable<decltype(&SceneToolHandler::setTool), SceneToolHandler&, int>::value
              && std::is_invocable<decltype(&SceneToolHandler::setTool), SceneToolHandler&, ToolType>::value);
static_assert(!std::is_invocable<decltype(&SceneToolHandler::isCurrentTool), SceneToolHandler&, int>::value
              && std::is_invocable<decltype(&SceneToolHandler::isCurrentTool), SceneToolHandler&, ToolType>::value);
static_assert(!std::is_invocable<decltype(&DrawToolInteractive::tool), DrawToolInteractive&, int>::value
              && std::is_invocable<decltype(&DrawToolInteractive::tool), DrawToolInteractive&, ToolType>::value);
static_assert(!std::is_constructible<DrawTool, int>::value && std::is_constructible<DrawTool, ToolType>::value);
static_assert(!Comparable<decltype(std::declval<DrawTool>().toolType()), int>::value);
static_assert(!std::is_invocable<decltype(&DocView::setToolCursor), DocView&, int>::value
              && std::is_invocable<decltype(&DocView::setToolCursor), DocView&, ToolType>::value);
static_assert(!Comparable<decltype(std::declval<DocView>().toolType()), int>::value);
static_assert(!std::is_invocable<decltype(&cursorForTool), int>::value
              && std::is_invocable<decltype(&cursorForTool), ToolType>::value);

// The draw bar: its entries and what its actions stand for.
static_assert(!std::is_convertible<int, DrawBar>::value && !std::is_convertible<DrawBar, int>::value);
static_assert(!std::is_constructible<DrawBarId, int>::value && std::is_constructible<DrawBarId, ToolType>::value
              && std::is_constructible<DrawBarId, DrawBar>::value);
static_assert(!Comparable<DrawBarId, int>::value && Comparable<DrawBarId, DrawBar>::value
              && Comparable<DrawBarId, ToolType>::value);

// The picture editor's own tools, and its view's tool (one of the canvas's).
static_assert(!std::is_convertible<int, PictureEditTool>::value && !std::is_convertible<PictureEditTool, int>::value);
static_assert(!std::is_convertible<int, decltype(ActionSet::id)>::value);
static_assert(!std::is_invocable<decltype(&ImgView::setTool), ImgView&, int>::value
              && std::is_invocable<decltype(&ImgView::setTool), ImgView&, ToolType>::value);

// An action's value is the number the id had as an int: the draw bar's actions keep carrying the
// same values, and each reads back as what it was.
static_assert(toolValue(ToolType::Pick) == 1 && toolValue(ToolType::Edit) == 2 && toolValue(ToolType::Drag) == 31);
static_assert(DrawBarId(DrawBar::Relief).value() == 28 && DrawBarId(DrawBar::InternalCarve).value() == 32);
static_assert(DrawBarId::fromValue(26) == DrawBar::AiPainting && !DrawBarId::fromValue(26).isTool()
              && DrawBarId::fromValue(26).tool() == ToolType::None);
static_assert(DrawBarId::fromValue(31).isTool() && DrawBarId::fromValue(31).tool() == ToolType::Drag);
// A number no tool has yet stays a tool's, for the bar to say the tool is still to come.
static_assert(DrawBarId::fromValue(27).isTool() && DrawBarId::fromValue(27).tool() == toolFromValue(27));

// Types without a tool of the program; the test's own tools stand there.
constexpr ToolType kFakeA = toolFromValue(24);
constexpr ToolType kFakeB = toolFromValue(25);
// A type no tool has, real or fake.
constexpr ToolType kUnregistered = toolFromValue(27);

// Records every call the registry makes on it, with the buttons and pointer state it saw.
class RecordingTool : public DrawTool {
public:
    explicit RecordingTool(ToolType type)
        : DrawTool(type)
    {
    }

    void activate(Scene* scene) override
    {
        log << QStringLiteral("activate");
        activatedOn = scene;
    }
    void quit() override { log << QStringLiteral("quit"); }
    bool mousePressEvent(QGraphicsSceneMouseEvent* e, Scene*) override { return record("press", e); }
    bool mouseMoveEvent(QGraphicsSceneMouseEvent* e, Scene*) override { return record("move", e); }
    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* e, Scene*) override { return record("release", e); }
    bool mouseDoubleClickEvent(QGraphicsSceneMouseEvent* e, Scene*) override { return record("double", e); }
    bool sceneClosing(Scene*) override
    {
        log << QStringLiteral("sceneClosing");
        return false;
    }

    bool record(const char* what, QGraphicsSceneMouseEvent* e)
    {
        const char* button = e->button() == Qt::LeftButton ? "L" : e->button() == Qt::RightButton ? "R" : "-";
        log << QStringLiteral("%1 %2").arg(QLatin1String(what), QLatin1String(button));
        previousAtMove = previousPoint();
        return true;
    }

    QStringList log;
    Scene* activatedOn = nullptr;
    QPointF previousAtMove;
};

struct DocCanvas : kit::CanvasFixture {
    DocCanvas()
        : CanvasFixture(4, QSize(600, 400))
    {
        // Each test chooses the scene the registry sees.
        DrawToolInteractive::setCurrentSceneSource({});
        view.refresh();
    }
};

RecordingTool* s_edit = nullptr;
RecordingTool* s_material = nullptr;
RecordingTool* s_fakeA = nullptr;
RecordingTool* s_fakeB = nullptr;

void clearLogs()
{
    for (RecordingTool* t : {s_edit, s_material, s_fakeA, s_fakeB})
        t->log.clear();
}

} // namespace

class TestToolRegistry : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createDrawToolsRegistersOnce();
    void settingTheCurrentToolDoesNothing();
    void materialToolLeavesTheOldToolInPlace();
    void nodeEditSignalOnEnterAndLeave();
    void activationOnTheCurrentDocumentScene();
    void unknownTypeDropsEvents();
    void rightPressReachesToolAsReleaseThenPress();
    void dragThreshold_data();
    void dragThreshold();
    void snappingAndRawMousePosition();
    void pickToolRubberBandIsNeverSnapped();
    void finishQuitsTwiceAndReturnsToPick();
    void closingSceneQuitsPickTool();
    void sceneDeletedWhilePickItemsInIt();
};

PickTool* pickTool()
{
    return static_cast<PickTool*>(DrawToolInteractive::instance()->tool(ToolType::Pick));
}

void TestToolRegistry::init()
{
    DrawToolInteractive::setCurrentSceneSource({});
    setSnapGridEnabled(false);
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
    pickTool()->quit();
    clearLogs();
}

void TestToolRegistry::cleanup()
{
    DrawToolInteractive::setCurrentSceneSource({});
    setSnapGridEnabled(false);
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
}

void TestToolRegistry::createDrawToolsRegistersOnce()
{
    DrawToolInteractive* tools = DrawToolInteractive::instance();
    DrawTool* pick = tools->tool(ToolType::Pick);
    QVERIFY(dynamic_cast<PickTool*>(pick));
    createDrawTools();
    QCOMPARE(tools->tool(ToolType::Pick), pick);
    // A second tool of a registered type stays unregistered and is not the registry's to delete.
    {
        RecordingTool second(kFakeA);
        QCOMPARE(tools->tool(kFakeA), static_cast<DrawTool*>(s_fakeA));
    }
    QCOMPARE(tools->tool(kFakeA), static_cast<DrawTool*>(s_fakeA));
    QVERIFY(!tools->tool(kUnregistered));
}

void TestToolRegistry::settingTheCurrentToolDoesNothing()
{
    DocCanvas canvas;
    DrawToolInteractive::setCurrentSceneSource([&] { return canvas.scene.get(); });
    DrawToolInteractive* tools = DrawToolInteractive::instance();
    tools->setTool(kFakeA);
    QCOMPARE(s_fakeA->log, QStringList {QStringLiteral("activate")});
    QSignalSpy changed(tools, &DrawToolInteractive::signal_tool_changed);
    tools->setTool(kFakeA);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(s_fakeA->log, QStringList {QStringLiteral("activate")}); // neither quit nor re-activated
}

void TestToolRegistry::materialToolLeavesTheOldToolInPlace()
{
    DocCanvas canvas;
    DrawToolInteractive* tools = DrawToolInteractive::instance();
    // The pick tool in the middle of a rubber band: the band is in the scene.
    canvas.pressPx(canvas.px(QPointF(0, 0)));
    QCOMPARE(PickTool::state(), int(PickTool::RubberBand));
    PickTool* pick = pickTool();
    QVERIFY(pick->rubberBand()->scene() == canvas.scene.get());

    tools->setTool(ToolType::Material);
    QCOMPARE(tools->currentType(), ToolType::Material);
    QCOMPARE(PickTool::state(), int(PickTool::RubberBand)); // not quit
    QVERIFY(pick->rubberBand()->scene() == canvas.scene.get());

    tools->setTool(kFakeA);
    QCOMPARE(s_material->log, QStringList {QStringLiteral("quit")});
    // From a tool other than the pick tool the pick tool is not asked again.
    QCOMPARE(PickTool::state(), int(PickTool::RubberBand));
    pick->quit();
    QVERIFY(!pick->rubberBand()->scene());
    canvas.releasePx(canvas.px(QPointF(0, 0)));
}

void TestToolRegistry::nodeEditSignalOnEnterAndLeave()
{
    DrawToolInteractive* tools = DrawToolInteractive::instance();
    QSignalSpy nodeEdit(tools, &DrawToolInteractive::signal_nodeEdit_changed);
    tools->setTool(ToolType::Edit);
    QVERIFY(tools->isNodeEditing());
    tools->setTool(kFakeA);
    tools->setTool(kFakeB);
    QVERIFY(!tools->isNodeEditing());
    QCOMPARE(nodeEdit.count(), 2);
    QCOMPARE(nodeEdit.at(0).at(0).toBool(), true);
    QCOMPARE(nodeEdit.at(1).at(0).toBool(), false);
    QCOMPARE(s_edit->log, QStringList {QStringLiteral("quit")});
}

void TestToolRegistry::activationOnTheCurrentDocumentScene()
{
    DocCanvas canvas;
    DrawToolInteractive* tools = DrawToolInteractive::instance();
    QSignalSpy changed(tools, &DrawToolInteractive::signal_tool_changed);

    // The home page: no scene, so no activation and no cursor; the type is current all the same.
    DrawToolInteractive::setCurrentSceneSource([] { return nullptr; });
    canvas.view.setToolCursor(ToolType::Pick);
    tools->setTool(kFakeA);
    QVERIFY(s_fakeA->log.isEmpty());
    QCOMPARE(tools->currentType(), kFakeA);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<ToolType>(), kFakeA);

    DrawToolInteractive::setCurrentSceneSource([&] { return canvas.scene.get(); });
    tools->setTool(kFakeB);
    QCOMPARE(s_fakeA->log, QStringList {QStringLiteral("quit")});
    QCOMPARE(s_fakeB->log, QStringList {QStringLiteral("activate")});
    QVERIFY(s_fakeB->activatedOn == canvas.scene.get());
    QCOMPARE(canvas.view.toolType(), kFakeB);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).value<ToolType>(), kFakeB);
}

void TestToolRegistry::unknownTypeDropsEvents()
{
    DocCanvas canvas;
    DrawToolInteractive* tools = DrawToolInteractive::instance();
    QSignalSpy changed(tools, &DrawToolInteractive::signal_tool_changed);
    tools->setTool(kUnregistered);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<ToolType>(), kUnregistered);
    QVERIFY(!tools->currentTool());

    DrawTool::setPressPoint(QPointF(-3, -3));
    DrawTool::setCurrentPoint(QPointF(-3, -3));
    QSignalSpy moved(tools, &DrawToolInteractive::signal_mousePositionChanged);
    canvas.pressPx(canvas.px(QPointF(10, 10)));
    canvas.moveHeldPx(canvas.px(QPointF(20, 10)));
    canvas.releasePx(canvas.px(QPointF(20, 10)));
    QCOMPARE(moved.count(), 0);
    QCOMPARE(DrawTool::pressPoint(), QPointF(-3, -3));
    QCOMPARE(DrawTool::currentPoint(), QPointF(-3, -3));
}

void TestToolRegistry::rightPressReachesToolAsReleaseThenPress()
{
    DocCanvas canvas;
    DrawToolInteractive::instance()->setTool(kFakeA);
    s_fakeA->log.clear();
    const QPoint at = canvas.px(QPointF(5, 5));
    canvas.sendPx(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    QCOMPARE(s_fakeA->log, (QStringList {QStringLiteral("release L"), QStringLiteral("press L")}));
    // The scene turned it into a left press, so the left button counts as held.
    QVERIFY(DrawTool::isLeftPressed());
    canvas.sendPx(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    QCOMPARE(s_fakeA->log.last(), QStringLiteral("release R"));
    QVERIFY(!DrawTool::isLeftPressed());
    QCOMPARE(DrawTool::dragState(), int(DrawTool::Clicked));
}

void TestToolRegistry::dragThreshold_data()
{
    QTest::addColumn<QPoint>("step");
    QTest::addColumn<int>("whileHeld");
    QTest::addColumn<int>("afterRelease");

    QTest::newRow("no move: a click") << QPoint(0, 0) << int(DrawTool::Pressed) << int(DrawTool::Clicked);
    QTest::newRow("1 px on both axes") << QPoint(1, 1) << int(DrawTool::Pressed) << int(DrawTool::Clicked);
    QTest::newRow("2 px right") << QPoint(2, 0) << int(DrawTool::Dragging) << int(DrawTool::Dragging);
    QTest::newRow("2 px up") << QPoint(0, -2) << int(DrawTool::Dragging) << int(DrawTool::Dragging);
    QTest::newRow("2 px left, 1 down") << QPoint(-2, 1) << int(DrawTool::Dragging) << int(DrawTool::Dragging);
}

void TestToolRegistry::dragThreshold()
{
    QFETCH(QPoint, step);
    QFETCH(int, whileHeld);
    QFETCH(int, afterRelease);
    DocCanvas canvas;
    DrawToolInteractive::instance()->setTool(kFakeA);
    const QPoint start(300, 200);
    canvas.pressPx(start);
    QCOMPARE(DrawTool::dragState(), int(DrawTool::Pressed));
    QVERIFY(DrawTool::isLeftPressed());
    canvas.moveHeldPx(start + step);
    QCOMPARE(DrawTool::dragState(), whileHeld);
    // Once dragging, coming back to the press point does not make it a click again.
    canvas.moveHeldPx(start);
    QCOMPARE(DrawTool::dragState(), whileHeld);
    canvas.releasePx(start);
    QCOMPARE(DrawTool::dragState(), afterRelease);
    QVERIFY(!DrawTool::isLeftPressed());
}

void TestToolRegistry::snappingAndRawMousePosition()
{
    DocCanvas canvas;
    DrawToolInteractive* tools = DrawToolInteractive::instance();
    tools->setTool(kFakeA);
    setSnapGridEnabled(true);
    QVERIFY(tools->snapGrid());
    const QPoint first = canvas.px(QPointF(1.2, 1.1));
    const QPoint pos = canvas.px(QPointF(13.4, 26.3));
    QPointF grid;
    QVERIFY(canvas.view.snapPoint(canvas.view.mapToScene(pos), &grid));
    QVERIFY(grid != canvas.view.mapToScene(pos));

    QSignalSpy moved(tools, &DrawToolInteractive::signal_mousePositionChanged);
    canvas.hoverPx(first);
    const QPointF firstSnapped = DrawTool::currentPoint();
    canvas.hoverPx(pos);
    // The tool sees the grid point, the status bar the raw position.
    QCOMPARE(DrawTool::currentPoint(), grid);
    QCOMPARE(moved.count(), 2);
    QCOMPARE(moved.at(1).at(0).toPointF(), canvas.view.mapToScene(pos));
    // During a move the tool sees the previous move's point as the previous point.
    QCOMPARE(s_fakeA->previousAtMove, firstSnapped);
    QCOMPARE(DrawTool::previousPoint(), grid);

    setSnapGridEnabled(false);
    canvas.hoverPx(pos);
    QCOMPARE(DrawTool::currentPoint(), canvas.view.mapToScene(pos));
}

void TestToolRegistry::pickToolRubberBandIsNeverSnapped()
{
    DocCanvas canvas;
    setSnapGridEnabled(true);
    const QPoint from = canvas.px(QPointF(1.3, 1.2));
    const QPoint to = canvas.px(QPointF(13.4, 26.3));
    canvas.hoverPx(from);
    canvas.pressPx(from);
    QCOMPARE(PickTool::state(), int(PickTool::RubberBand));
    canvas.moveHeldPx(to);
    PickTool* pick = pickTool();
    const QRectF raw = QRectF(canvas.view.mapToScene(from), canvas.view.mapToScene(to)).normalized();
    QVERIFY(pick->rubberBand()->isVisible());
    QCOMPARE(pick->rubberBand()->rect(), raw);
    QCOMPARE(DrawTool::dragRect(), raw);
    canvas.releasePx(to);
    QVERIFY(!pick->rubberBand()->scene());
}

void TestToolRegistry::finishQuitsTwiceAndReturnsToPick()
{
    DrawToolInteractive* tools = DrawToolInteractive::instance();
    tools->setTool(kFakeA);
    s_fakeA->log.clear();
    QSignalSpy changed(tools, &DrawToolInteractive::signal_tool_changed);
    s_fakeA->finish();
    QCOMPARE(s_fakeA->log, (QStringList {QStringLiteral("quit"), QStringLiteral("quit")}));
    QCOMPARE(tools->currentType(), ToolType::Pick);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<ToolType>(), ToolType::Pick);

    // The pick tool's own quit, twice in a row, in the middle of a rubber band.
    DocCanvas canvas;
    canvas.pressPx(canvas.px(QPointF(0, 0)));
    PickTool* pick = pickTool();
    pick->quit();
    pick->quit();
    QCOMPARE(PickTool::state(), int(PickTool::Idle));
    QCOMPARE(PickTool::hoveredHandle(), -1);
    QVERIFY(!pick->rubberBand()->scene());
    QVERIFY(pick->target().isNull());
    canvas.releasePx(canvas.px(QPointF(0, 0)));
}

void TestToolRegistry::closingSceneQuitsPickTool()
{
    PickTool* pick = pickTool();
    {
        DocCanvas canvas;
        canvas.pressPx(canvas.px(QPointF(0, 0)));
        QVERIFY(pick->rubberBand()->scene() == canvas.scene.get());
    }
    QCOMPARE(PickTool::state(), int(PickTool::Idle));
    QVERIFY(pick->rubberBand());
    QVERIFY(!pick->rubberBand()->scene());

    // Other tools are told too and ignore it.
    DrawToolInteractive::instance()->setTool(kFakeA);
    s_fakeA->log.clear();
    {
        DocCanvas canvas;
    }
    QCOMPARE(s_fakeA->log, QStringList {QStringLiteral("sceneClosing")});
}

void TestToolRegistry::sceneDeletedWhilePickItemsInIt()
{
    // A rubber band left in a scene (a press on the empty canvas, then the material tool, which does
    // not quit the pick tool) dies with that scene; the pick tool makes a new one.
    DrawToolInteractive* tools = DrawToolInteractive::instance();
    PickTool* pick = pickTool();
    {
        DocCanvas canvas;
        canvas.pressPx(canvas.px(QPointF(0, 0)));
        QVERIFY(pick->rubberBand()->scene() == canvas.scene.get());
        tools->setTool(ToolType::Material);
    }
    QVERIFY(!pick->rubberBand());
    tools->setTool(ToolType::Pick);
    pick->quit(); // the state the right click left
    DocCanvas canvas;
    const QPoint from = canvas.px(QPointF(-5, -5));
    canvas.hoverPx(from);
    canvas.pressPx(from);
    canvas.moveHeldPx(canvas.px(QPointF(5, 5)));
    QVERIFY(pick->rubberBand());
    QVERIFY(pick->rubberBand()->isVisible());
    canvas.releasePx(canvas.px(QPointF(5, 5)));
}

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    // The test's tools are made before the program's, so they win their types.
    s_edit = new RecordingTool(ToolType::Edit);
    s_material = new RecordingTool(ToolType::Material);
    s_fakeA = new RecordingTool(kFakeA);
    s_fakeB = new RecordingTool(kFakeB);
    initApplication();
    TestToolRegistry test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_tool_registry.moc"
