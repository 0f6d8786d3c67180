// A deleted object is out of every tool's reach, on the real main window: its canvas object stays
// in the scene, hidden, while the history can bring its shape back, and nothing may edit it there.
// The node tool lets go of it and its tool bar greys out; the node operations change nothing while
// it is hidden; Undo shows the document's shape as it was before the delete, and the node tool
// edits that shape again. After a delete every command that acts on objects is off, the edit
// strip's buttons and fields too, and the position and size fields drop the deleted shape's values.
#include "CanvasTestKit.h"
#include "CommandName.h"
#include "MainWindowStart.h"
#include "Shapes.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/NodeEditableObject.h"
#include "canvas/items/PolylineObject.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/EditTool.h"
#include "core/context/MainActionId.h"
#include "panels/editstrip/TopEditTool.h"
#include "shape/Entities.h"
#include "shell/CApp.h"
#include "shell/DocCommandTable.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "ui_TopEditTool.h"
#include "utils/Json.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurDoc.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using A = MainActionId;

namespace {

DrawToolInteractive* tools()
{
    return DrawToolInteractive::instance();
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

// The commands of the state rules that act on objects: off while nothing is selected.
const QList<A> kObjectCommands = {A::Cut,
                                  A::Copy,
                                  A::Combine,
                                  A::Split,
                                  A::Group,
                                  A::UnGroup,
                                  A::Fill,
                                  A::RemoveSelection,
                                  A::LockSelection,
                                  A::UnlockSelection,
                                  A::MoveToOrigin,
                                  A::HorizontalMirror,
                                  A::VerticalMirror,
                                  A::Show,
                                  A::Hide,
                                  A::AlignLeft,
                                  A::AlignRight,
                                  A::AlignTop,
                                  A::AlignBottom,
                                  A::AlignCenter,
                                  A::AlignVerticalCenters,
                                  A::AlignHorizontalCenters,
                                  A::DistributeVertically,
                                  A::DistributeHorizontally,
                                  A::ConvertToBezier,
                                  A::ConvertToDashedLine,
                                  A::RemoveIntersections,
                                  A::AutoConnect,
                                  A::SplitText,
                                  A::SerialNumberIncrease,
                                  A::SerialNumberDecrease,
                                  A::SerialNumberReset,
                                  A::ChangeText,
                                  A::Array};

} // namespace

class TestDeletedObjects : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void nodeToolLetsGo_data();
    void nodeToolLetsGo();
    void commandsAfterDelete_data();
    void commandsAfterDelete();
    void fieldsForgetDeletedShapes();

private:
    DocSceneHandle newDocument();
    void act(A id);
    // A click of the mouse at a scene point of the current document's view.
    void click(const QPointF& p);

    MainWindow* m_window = nullptr;
    DocSceneHandle m_scene;
};

void TestDeletedObjects::initTestCase()
{
    initApplication();
    kit::checkEveryChange();
    // "Save changes?" is answered No when a test closes its documents.
    DialogAnswerHook::setForTests(
        [](const BoxRequest& r) { return int((r.buttons & CMessageBox::No) ? CMessageBox::No : CMessageBox::Ok); });
    setSnapGridEnabled(false);
    m_window = MainWindow::instance();
    QVERIFY(kit::startMainWindow(m_window));
}

void TestDeletedObjects::cleanup()
{
    tools()->setTool(ToolType::Pick);
    kit::closeDocuments(m_window);
    m_scene.reset();
    DocScene::clearClipboard();
}

DocSceneHandle TestDeletedObjects::newDocument()
{
    m_window->docViewDock()->openDoc(QString(), false);
    m_scene = m_window->docViewDock()->currentDoc();
    return m_scene;
}

void TestDeletedObjects::act(A id)
{
    m_window->docViewDock()->onMainAct(idOf(id));
    QCoreApplication::processEvents();
}

void TestDeletedObjects::click(const QPointF& p)
{
    DocView* view = m_scene->docView();
    QWidget* viewport = view->viewport();
    const QPoint pixel = view->mapFromScene(p);
    const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pixel, viewport->mapToGlobal(pixel), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
        // The event loop runs between the user's events, as it does in the program.
        QCoreApplication::processEvents();
    };
    send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}

// Node tool on a polyline; Delete with no node picked; an operation of the node tool bar while the
// object is hidden; Undo; Close. The operation changes nothing, the tool bar is greyed while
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
    newDocument();
    const ZurDocPtr doc = m_scene->doc();
    const auto entity = quorix::test::openPolyline("line", {{0, 0}, {10, 0}, {20, 5}});
    doc->addShape(ShapeList {entity});
    doc->selectShape(ShapeList {entity});
    QCoreApplication::processEvents();
    auto* nodes = qobject_cast<PolylineObject*>(m_scene->objectOf(entity.get()).data());
    QVERIFY(nodes);
    const std::string before = json(entity);

    QToolBar* bar = m_window->nodeToolBar();
    const QList<QAction*> offered = bar->actions();
    CAction* chosen = commandAction(offered, operation);
    CAction* close = commandAction(offered, NodeEditableObject::OpClosed);
    QVERIFY(chosen && close);
    // The node tool from the draw tool bar takes the selected line.
    CAction* nodeTool = commandAction(m_window->drawToolBar()->actions(), ToolType::Edit);
    QVERIFY(nodeTool);
    nodeTool->trigger();
    QCOMPARE(tools()->currentType(), ToolType::Edit);
    auto* edit = dynamic_cast<EditTool*>(tools()->currentTool());
    QVERIFY(edit);
    QCOMPARE(edit->object(), nodes);
    // A node clicked offers the node's operations; a click away keeps the line with no node.
    click(QPointF(10, 0));
    QVERIFY(close->isEnabled());
    click(QPointF(60, 60));
    QCOMPARE(doc->getSelectedShapes().size(), size_t(1));
    QCOMPARE(nodes->currentHandleId(), -1);

    const int steps = int(doc->getUndoList().size());
    act(A::RemoveSelection);
    QVERIFY(doc->getShapeList().empty());
    QCOMPARE(int(doc->getUndoList().size()), steps + 1);
    // The tool holds nothing, and its tool bar offers nothing.
    QCOMPARE(edit->object(), nullptr);
    for (QAction* a : offered)
        QVERIFY2(!a->isEnabled(), qPrintable(a->toolTip()));

    // Neither the greyed button nor the tool itself reaches the hidden object: no step, its
    // record unchanged.
    const QString shownBefore = describe(nodes->points());
    chosen->trigger();
    tools()->nodeOperation(operation, 0);
    QCoreApplication::processEvents();
    QCOMPARE(int(doc->getUndoList().size()), steps + 1);
    QVERIFY(doc->getRedoList().empty());
    QVERIFY(doc->getShapeList().empty());
    QCOMPARE(json(entity), before);
    QCOMPARE(describe(nodes->points()), shownBefore);

    // Undo shows the shape as it was; the tool edits it again.
    act(A::Undo);
    QCOMPARE(int(doc->getShapeList().size()), 1);
    QCOMPARE(json(entity), before);
    auto* shown = qobject_cast<PolylineObject*>(m_scene->objectOf(entity.get()).data());
    QVERIFY(shown);
    QCOMPARE(describe(shown->points()), describe(*entity));
    QCOMPARE(edit->object(), shown);
    QVERIFY(close->isEnabled());

    close->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(describe(*entity), QStringLiteral("0,0 10,0 20,5c"));
    QCOMPARE(describe(shown->points()), describe(*entity));
}

// After a delete in the pick tool and in the node tool: every command that acts on objects is off
// in the tool bars and menus, and so are the edit strip's buttons and fields; no row of the
// document commands that needs a selection finds one; the kept object reaches no document.
void TestDeletedObjects::commandsAfterDelete_data()
{
    QTest::addColumn<ToolType>("tool");
    QTest::newRow("pick tool") << ToolType::Pick;
    QTest::newRow("node tool") << ToolType::Edit;
}

void TestDeletedObjects::commandsAfterDelete()
{
    QFETCH(ToolType, tool);
    newDocument();
    const ZurDocPtr doc = m_scene->doc();
    const auto line = quorix::test::openPolyline("line", {{0, 0}, {10, 0}, {20, 5}});
    const auto box = quorix::test::centredRect("box", 40, 0, 8, 6);
    doc->addShape(ShapeList {line, box});
    doc->selectShape(ShapeList {line});
    QCoreApplication::processEvents();
    const QSharedPointer<InteractiveObject> object = m_scene->objectOf(line.get());
    QVERIFY(object);
    tools()->setTool(tool);
    QVERIFY(m_window->findAction(A::RemoveSelection, true)->isEnabled());

    act(A::RemoveSelection);
    QCOMPARE(int(doc->shapeCount()), 1);
    QVERIFY(object->isKeptHidden());
    QVERIFY(!object->document());
    QVERIFY(m_scene->selectedObjects(true).empty());

    for (A id : kObjectCommands) {
        if (CAction* a = m_window->findAction(id, true))
            QVERIFY2(!a->isEnabled(), commandName(id));
        if (CAction* a = m_window->findAction(id, false))
            QVERIFY2(!a->isEnabled(), commandName(id));
    }
    QVERIFY(m_window->findAction(A::Undo, true)->isEnabled());
    // The node tool bar shows with the node tool only.
    if (tool == ToolType::Edit) {
        QVERIFY(m_window->nodeToolBar()->isVisibleTo(m_window));
        for (QAction* a : m_window->nodeToolBar()->actions())
            QVERIFY2(!a->isEnabled(), qPrintable(a->toolTip()));
    }
    Ui::TopEditTool* strip = m_window->topEditTool()->form();
    for (QWidget* w :
         std::initializer_list<QWidget*> {strip->tbtnGroup, strip->tbtnGroupUn, strip->tbtnOutline, strip->tbtnArray,
                                          strip->tbtnAlign, strip->tbtnMerge, strip->tbtnInvert, strip->ledtX,
                                          strip->ledtY, strip->ledtWidth, strip->ledtHeight, strip->btCenter})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    for (const DocCommand& row : DocCommandTable::rows())
        if (row.needs == CommandNeeds::SelectedShapes || row.needs == CommandNeeds::SelectedRange)
            QVERIFY2(!DocCommandTable::needsMet(row, m_scene), row.name);

    // Select-all takes the shape left, not the deleted one.
    act(A::SelectAll);
    QCOMPARE(doc->getSelectedShapes(), ShapeList {box});
    QCOMPARE(m_scene->selectedObjects(true), ObjectList {m_scene->objectOf(box.get())});
}

// The position and size fields drop the values of shapes no longer selected, whether the
// selection went or the shapes were deleted.
void TestDeletedObjects::fieldsForgetDeletedShapes()
{
    newDocument();
    const ZurDocPtr doc = m_scene->doc();
    const auto box = quorix::test::centredRect("box", 40, 0, 8, 6);
    doc->addShape(ShapeList {box});
    doc->selectShape(ShapeList {box});
    QCoreApplication::processEvents();
    Ui::TopEditTool* strip = m_window->topEditTool()->form();
    const QString x = strip->ledtX->text(), width = strip->ledtWidth->text();
    QCOMPARE(width.toDouble(), 8.0);
    doc->selectShape(ShapeList());
    QCoreApplication::processEvents();
    QCOMPARE(strip->ledtX->text(), QStringLiteral("0"));
    QCOMPARE(strip->ledtWidth->text(), QStringLiteral("0.01"));

    doc->selectShape(ShapeList {box});
    QCoreApplication::processEvents();
    act(A::RemoveSelection);
    QVERIFY(doc->getShapeList().empty());
    QCOMPARE(strip->ledtX->text(), QStringLiteral("0"));
    QCOMPARE(strip->ledtY->text(), QStringLiteral("0"));
    QCOMPARE(strip->ledtWidth->text(), QStringLiteral("0.01"));
    QCOMPARE(strip->ledtHeight->text(), QStringLiteral("0.01"));
    // Undo brings the shape back, selected: its values again.
    act(A::Undo);
    QCOMPARE(strip->ledtX->text(), x);
    QCOMPARE(strip->ledtWidth->text(), width);
}

int main(int argc, char** argv)
{
    CApp app(argc, argv);
    TestDeletedObjects test;
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_deleted_objects.moc"
