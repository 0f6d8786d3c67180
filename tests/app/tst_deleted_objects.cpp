// A deleted object is out of every tool's reach: its canvas object stays in the scene, hidden, while
// the history can bring its shape back, and nothing may edit it there. The node tool lets go of it
// and announces an empty tool bar; the node operations, the Delete key and the document commands
// change nothing while it is hidden; Undo shows the document's shape as it was before the delete,
// and the node tool edits that shape again.
#include "CanvasTestKit.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/NodeEditableObject.h"
#include "canvas/items/PolylineObject.h"
#include "canvas/scene/DocScene.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/EditTool.h"
#include "core/context/MainActionId.h"
#include "shape/Entities.h"
#include "shell/CApp.h"
#include "shell/DocCommandTable.h"
#include "utils/Json.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

DrawToolInteractive* tools()
{
    return DrawToolInteractive::instance();
}

std::shared_ptr<PolylineEntity> polyline(std::initializer_list<QPointF> points)
{
    auto e = std::make_shared<PolylineEntity>("Line");
    PathsConcept paths;
    PathConcept<PointF2d> path;
    for (const QPointF& p : points)
        path.points.emplace_back(p.x(), p.y());
    paths.paths.push_back(path);
    e->changePaths(paths);
    e->changeClosed(false);
    return e;
}

// "x,y x,y ..." with a trailing "c" when closed.
QString describe(const DS_Polyline& r)
{
    QStringList points;
    for (int i = 0; i < r.size(); ++i)
        points << QStringLiteral("%1,%2").arg(r.pointAt(i).x()).arg(r.pointAt(i).y());
    return points.join(QLatin1Char(' ')) + (r.closed ? QStringLiteral("c") : QString());
}

QString describe(const PolylineEntity& e)
{
    return describe(PolylineObject::readPolylineRecord(e));
}

std::string json(const ShapePtr& e)
{
    utils::JsonObject o;
    e->save(o);
    return o.toJson(true);
}

// The document commands of the current document, as the main window's dock runs them.
struct Commands : DocCommandHost {
    DocSceneHandle scene;
    int count = 0;
    DocSceneHandle currentDoc() const override { return scene; }
    std::vector<DocSceneHandle> docList() const override { return {scene}; }
    bool openDoc(const QString&, bool) override { return false; }
    bool save() override { return false; }
    bool saveAs() override { return false; }
    bool closeDoc(const QString&) override { return false; }
    void open3DDialog(const QString&) override { }
    int& pasteCount() override { return count; }
    QWidget* dialogParent() override { return nullptr; }
    bool run(MainActionId id) { return DocCommandTable::dispatch(*this, idOf(id), CommandRoad::Main); }
};

struct Canvas : kit::CanvasFixture {
    Commands commands;
    Canvas()
    {
        runEventsBetween = true;
        commands.scene = DocSceneHandle(scene.get(), [](DocScene*) {});
    }
    ~Canvas() { tools()->setTool(Tool::Pick); }
    void click(const QPointF& p)
    {
        hover(p);
        press(p);
        release(p);
    }
};

} // namespace

class TestDeletedObjects : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nodeToolLetsGo_data();
    void nodeToolLetsGo();
};

void TestDeletedObjects::init()
{
    setSnapGridEnabled(false);
    tools()->setTool(Tool::Pick);
}

void TestDeletedObjects::cleanup()
{
    tools()->setTool(Tool::Pick);
}

// Node tool on a polyline; Delete with no node picked; an operation of the node tool bar while the
// object is hidden; Undo; Close. The operation changes nothing, the tool bar offers nothing while
// nothing is edited, and Close after Undo closes the shape as it was (its point order, and so its
// marking direction, unchanged).
void TestDeletedObjects::nodeToolLetsGo_data()
{
    QTest::addColumn<int>("operation");
    QTest::newRow("reverse") << int(NodeEditableObject::OpReverse);
    QTest::newRow("close") << int(NodeEditableObject::OpClosed);
    QTest::newRow("remove node") << int(NodeEditableObject::OpRemove);
    QTest::newRow("separate") << int(NodeEditableObject::OpSeparate);
    QTest::newRow("to bezier") << int(NodeEditableObject::OpToBezier);
}

void TestDeletedObjects::nodeToolLetsGo()
{
    QFETCH(int, operation);
    Canvas canvas;
    const auto entity = polyline({{0, 0}, {10, 0}, {20, 5}});
    canvas.doc->addShape(ShapeList {entity});
    canvas.doc->selectShape(ShapeList {entity});
    const QSharedPointer<InteractiveObject> object = canvas.object(entity);
    auto* nodes = qobject_cast<PolylineObject*>(object.data());
    QVERIFY(nodes);
    const std::string before = json(entity);

    QSignalSpy masks(tools(), &DrawToolInteractive::signal_nodeEditMask_changed);
    tools()->setTool(Tool::Edit);
    auto* edit = dynamic_cast<EditTool*>(tools()->currentTool());
    QVERIFY(edit);
    QCOMPARE(edit->object(), nodes);
    // A node picked, so that the operations of a node are on offer too.
    canvas.click(QPointF(10, 0));
    QVERIFY(!masks.isEmpty());
    QVERIFY(masks.last().at(0).toInt() & NodeEditableObject::OpClosed);

    // Delete with the pointer away from the nodes: the shape goes.
    canvas.click(QPointF(60, 60));
    QCOMPARE(canvas.doc->getSelectedShapes().size(), size_t(1));
    QCOMPARE(nodes->currentHandleId(), -1);
    const int steps = canvas.undoSteps();
    QVERIFY(canvas.commands.run(MainActionId::RemoveSelection));
    QVERIFY(canvas.doc->getShapeList().empty());
    QCOMPARE(canvas.undoSteps(), steps + 1);
    // The tool holds nothing, and says so to the tool bar.
    QCOMPARE(edit->object(), nullptr);
    QCOMPARE(masks.last().at(0).toInt(), 0);

    // The tool bar's operation reaches nothing: no step, the hidden object's record unchanged.
    const QString shownBefore = describe(nodes->points());
    tools()->nodeOperation(operation, 0);
    QCOMPARE(canvas.undoSteps(), steps + 1);
    QVERIFY(canvas.doc->getRedoList().empty());
    QVERIFY(canvas.doc->getShapeList().empty());
    QCOMPARE(json(entity), before);
    QCOMPARE(describe(nodes->points()), shownBefore);

    // Undo shows the shape as it was; the tool edits it again.
    QVERIFY(canvas.commands.run(MainActionId::Undo));
    QCOMPARE(int(canvas.doc->getShapeList().size()), 1);
    QCOMPARE(json(entity), before);
    const QSharedPointer<InteractiveObject> back = canvas.object(entity);
    QVERIFY(back);
    auto* shown = qobject_cast<PolylineObject*>(back.data());
    QVERIFY(shown);
    QCOMPARE(describe(shown->points()), describe(*entity));
    QCOMPARE(edit->object(), shown);
    QVERIFY(masks.last().at(0).toInt() & NodeEditableObject::OpClosed);

    tools()->nodeOperation(NodeEditableObject::OpClosed, 0);
    QCOMPARE(describe(*entity), QStringLiteral("0,0 10,0 20,5c"));
    QCOMPARE(describe(shown->points()), describe(*entity));
}

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestDeletedObjects test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_deleted_objects.moc"
