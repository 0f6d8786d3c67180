// The document scene on a document view, bound to a real document whose announcements reach it
// through the application's relay: new shapes (selection, names, marking values), object identity
// across edits, undo and redo, batches, announcements of other documents, shapes without object
// class, the marking values of the selection, and the selection edits.
#include "CanvasTestKit.h"
#include "Near.h"
#include "Shapes.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/DrawObject.h"
#include "canvas/items/PathObject.h"
#include "canvas/items/RectObject.h"
#include "canvas/items/SelectionBoxObjcet.h"
#include "canvas/scene/AxisBar.h"
#include "canvas/scene/AxisPerview.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/scene/GeneralAxisRuler.h"
#include "canvas/scene/ObjectListOps.h"
#include "canvas/tools/DrawTool.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "shape/Entities.h"
#include "shape/TextEntity.h"
#include "shape/VirtualEntities.h"
#include "shell/CApp.h"
#include "shell/ObjListDock.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

using quorix::test::tempFile;

// A change of a shape on a canvas (a table's column).
using UserDataChange = std::function<void(kit::CanvasFixture& canvas, const ShapePtr& shape)>;
Q_DECLARE_METATYPE(UserDataChange)

namespace {

using quorix::test::centredRect;
using quorix::test::rangeOf;
using quorix::test::sameRect;

// The object list as the scene reports to it.
class RecordingDock : public ObjListDock {
public:
    void syncItems(int reason) override { calls << QStringLiteral("sync%1").arg(reason); }
    void refresh() override { calls << QStringLiteral("refresh"); }
    void followChanges(const Changes& changes) override
    {
        calls << (changes.whole ? QStringLiteral("refresh") : QStringLiteral("follow"));
        followed = changes;
    }
    void removeDeletedItems() override { calls << QStringLiteral("removeDeleted"); }
    void syncSelection() override { calls << QStringLiteral("syncSelection"); }
    QStringList calls;
    Changes followed;
};

// Selects like the pick tool on a click.
class ClickTool : public DrawTool {
public:
    // Type 9 has no tool of the program, so this one is registered next to the real tools.
    ClickTool()
        : DrawTool(9)
    {
    }
    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* e, Scene* scene) override
    {
        if (dragState() == Clicked)
            scene->selectAtPoint(currentPoint(), e->modifiers() & Qt::ShiftModifier);
        return true;
    }
};

template <typename T> bool userDataIs(const ShapePtr& e, const char* key, T expected)
{
    T value {};
    return e->getUserData().get(key, value) == 0 && value == expected;
}

} // namespace

class TestDocScene : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readsTheDocument();
    void addObjectSelectsNamesAndMarks();
    void addObjectFallbackValuesAreTyped();
    void identityAcrossMoveUndoRedo();
    void contentOnlyUndoRebuilds();
    void historyStepNamesTheRowsItChanged_data();
    void historyStepNamesTheRowsItChanged();
    void structuralChangesKeepObjects();
    void removalTouchesNoOtherObject_data();
    void removalTouchesNoOtherObject();
    void largeDrawingsKeepAPlainItemList();
    void largeHatchedLoadsShowEachShapesGeometry();
    void reReadsOnlyTheNamedShapes_data();
    void reReadsOnlyTheNamedShapes();
    void staleObjectsAreStillRefreshed();
    void shapeMovedWithinABatchKeepsTheOrder();
    void movedObjectsDrawWhatARebuildDraws_data();
    void movedObjectsDrawWhatARebuildDraws();
    void userDataChangedInPlaceIsDrawn();
    void selectionBoxFollowsTheSelection();
    void selectionIsKeptThroughEdits();
    void selectionAndPenFollowUndoneRemovals_data();
    void selectionAndPenFollowUndoneRemovals();
    void selectionFollowsAReplacementInPlace();
    void selectAllFollowsChanges_data();
    void selectAllFollowsChanges();
    void movedSelectionKeepsItsExtent_data();
    void movedSelectionKeepsItsExtent();
    void moveOfManyRepaintsWhereTheyWereAndAre_data();
    void moveOfManyRepaintsWhereTheyWereAndAre();
    void editRepaintsOnlyWhereItsObjectsWereAndAre_data();
    void editRepaintsOnlyWhereItsObjectsWereAndAre();
    void partialRepaintShowsWhatAFullRepaintShows_data();
    void partialRepaintShowsWhatAFullRepaintShows();
    void ownRepaintsLeaveNothingBehind_data();
    void ownRepaintsLeaveNothingBehind();
    void moveInAListedSceneKeepsQtInStep_data();
    void moveInAListedSceneKeepsQtInStep();
    void moveReadsChangedUserData_data();
    void moveReadsChangedUserData();
    void previewSpansEveryObject();
    void loadSpansEveryObject_data();
    void loadSpansEveryObject();
    void loadNumbersTheStack_data();
    void loadNumbersTheStack();
    void qtStacksObjectsInListOrder_data();
    void qtStacksObjectsInListOrder();
    void commitOrderWritesTheOrder();
    void clickSelectsInTheDocument();
    void batchIsOneStepAndOneReread();
    void updateGuardDefersTheReread();
    void otherDocumentsChangeNothing();
    void shapeWithoutObjectStaysInTheDocument();
    void emptiedDocumentLeavesNoObject();
    void noDocumentIgnoresEverything();

    void markValuesWithoutSelection();
    void markValuesOfTheSelection();
    void lightIdRebuildsPowerMarksDirty();
    void pens();
    void markValuesMarkTheDocumentModified();

    void moveResizeRotate();
    void resizeOfZeroWidthScalesVertically();
    void removeObjects();
    void selectionQueries();

private:
    RecordingDock* m_dock = nullptr;
};

void TestDocScene::initTestCase()
{
    new ClickTool; // owned by the registry
    DrawToolInteractive::instance()->setTool(9);
}

void TestDocScene::init()
{
    m_dock = new RecordingDock;
}

void TestDocScene::cleanup()
{
    delete m_dock;
    m_dock = nullptr;
}

// ---- Reading the document ------------------------------------------------------------------------

void TestDocScene::readsTheDocument()
{
    ZurDocPtr doc = std::make_shared<ZurDoc>();
    const ShapePtr a = centredRect(0, 0, 4, 4);
    const ShapePtr b = centredRect(10, 0, 4, 4);
    b->setSelected(true);
    doc->addShape(ShapeList {a, b});
    DocView view;
    DocScene scene(doc, &view);
    view.setScene(&scene);
    QCOMPARE(scene.doc(), doc);
    QCOMPARE(scene.docView(), &view);
    QVERIFY(scene.objects().empty());
    QSignalSpy changed(&scene, &Scene::signal_doc_changed);
    QVERIFY(scene.syncFromDoc(ObjectList()));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), QString::fromStdString(scene.uuid()));
    const ObjectList objects = scene.objects();
    QCOMPARE(objects.size(), size_t(2));
    QCOMPARE(objects[0]->sdk_shape(), a);
    QCOMPARE(objects[1]->sdk_shape(), b);
    QCOMPARE(objects[0]->zValue(), 0.0);
    QCOMPARE(objects[1]->zValue(), 1.0);
    QCOMPARE(objects[0]->scene(), &scene);
    QCOMPARE(scene.selectedObjects(false), ObjectList {objects[1]});
    QCOMPARE(DocScene::objectForShape(objects, b), objects[1]);
    QVERIFY(!DocScene::objectForShape(objects, nullptr));
    QVERIFY(!DocScene::objectForShape(objects, centredRect(0, 0, 1, 1)));
    view.setScene(nullptr);
}

void TestDocScene::addObjectSelectsNamesAndMarks()
{
    kit::CanvasFixture canvas;
    const ShapePtr old = centredRect(20, 0, 4, 4);
    canvas.add(old);
    canvas.doc->selectShape(ShapeList {old});
    QVERIFY(old->isSelected());

    auto first = QSharedPointer<RectObject>::create(nullptr);
    const ShapePtr e1 = first->sdk_shape();
    canvas.scene->addObject(first, true);
    // Only the new shape is selected; the object shown is a new one sharing the entity.
    QCOMPARE(canvas.selected(), ShapeList {e1});
    QVERIFY(!old->isSelected());
    const QSharedPointer<InteractiveObject> shown = canvas.scene->objectOf(e1.get());
    QVERIFY(shown);
    QVERIFY(shown != first);
    QCOMPARE(shown->sdk_shape(), e1);
    QCOMPARE(canvas.scene->objects().size(), size_t(2));
    QVERIFY(m_dock->calls.contains(QStringLiteral("sync1")));

    // Running numbers per shape type, one more with every new shape.
    const QString name1 = QString::fromStdString(e1->getName());
    QVERIFY2(name1.startsWith(QStringLiteral("Rectangle")), qPrintable(name1));
    const int n1 = name1.mid(9).toInt();
    QVERIFY(n1 >= 1);
    auto second = QSharedPointer<RectObject>::create(nullptr);
    canvas.scene->addObject(second, false);
    QCOMPARE(QString::fromStdString(second->sdk_shape()->getName()), QStringLiteral("Rectangle%1").arg(n1 + 1));
    QCOMPARE(canvas.selected(), ShapeList {e1}); // without select the selection stays
    // No spiral was added before in this process: its sequence starts at 1.
    auto spiral = QSharedPointer<PathObject>::create(nullptr);
    spiral->sdk_setShape(std::make_shared<SpiralEntity>("Spiral"));
    canvas.scene->addObject(spiral, false);
    QCOMPARE(spiral->sdk_shape()->getName(), std::string("Spiral1"));

    // The default pen and its marking values.
    const ZurPenArray pens = canvas.doc->getZurPenArray();
    const ZurPenParam& pen = pens[size_t(canvas.doc->getDefaultPenId())];
    QCOMPARE(int(e1->getPenNo()), canvas.doc->getDefaultPenId());
    QVERIFY(userDataIs(e1, "Power", int(pen.laserPower)));
    QVERIFY(userDataIs(e1, "Times", int(pen.markCount)));
    QVERIFY(userDataIs(e1, "LightId", int(pen.LightId)));
    QVERIFY(userDataIs(e1, "SpeedPer", int(pen.SpeedPer)));
    QVERIFY(userDataIs(e1, "Speed", double(pen.runSpeed)));
    QVERIFY(userDataIs(e1, "Frequency", double(pen.laserFreq)));

    // What the caller still writes through its object reaches the shown one.
    first->setIntUserData("Power", 77, true);
    QCOMPARE(canvas.scene->selectedMarkParam(2, 0), 77);
}

void TestDocScene::addObjectFallbackValuesAreTyped()
{
    kit::CanvasFixture canvas;
    ZurPenArray two(2);
    canvas.doc->setZurPenArray(two);
    canvas.doc->setDefaultPenId(3); // no such pen
    auto object = QSharedPointer<RectObject>::create(nullptr);
    const ShapePtr e = object->sdk_shape();
    canvas.scene->addObject(object, true);
    QVERIFY(userDataIs(e, "LightId", 1));
    QVERIFY(userDataIs(e, "Power", 10));
    QVERIFY(userDataIs(e, "Times", 1));
    QVERIFY(userDataIs(e, "SpeedPer", 30));
    QVERIFY(userDataIs(e, "Speed", 1000.0));
    QVERIFY(userDataIs(e, "Frequency", 30.0));
    int asInt = 0;
    QVERIFY(e->getUserData().get("Speed", asInt) != 0); // a floating number, not an integer
    double asDouble = 0;
    QVERIFY(e->getUserData().get("Power", asDouble) != 0);

    // The types survive the document file.
    const QString path = tempFile(QStringLiteral("fallback.orzr"));
    QCOMPARE(canvas.doc->saveAs(path.toStdWString()), SdkError(0));
    ZurDoc reread;
    QCOMPARE(reread.open(path.toStdWString()), SdkError(0));
    QCOMPARE(reread.getShapeList().size(), size_t(1));
    const ShapePtr back = reread.getShapeList().front();
    QVERIFY(userDataIs(back, "Speed", 1000.0));
    QVERIFY(userDataIs(back, "Power", 10));
    QVERIFY(back->getUserData().get("Speed", asInt) != 0);
}

void TestDocScene::identityAcrossMoveUndoRedo()
{
    kit::CanvasFixture canvas;
    const ShapePtr e = centredRect(0, 0, 10, 10);
    const QSharedPointer<InteractiveObject> object = canvas.add(e);
    QVERIFY(object);
    canvas.scene->selectObject(object, true);
    canvas.scene->moveSelectionTo(QPointF(20, 10));
    QCOMPARE(canvas.scene->objectOf(e.get()), object);
    QVERIFY(sameRect(object->shape().boundingRect(), QRectF(15, 5, 10, 10)));
    canvas.scene->undo();
    QCOMPARE(canvas.scene->objectOf(e.get()), object);
    QCOMPARE(canvas.scene->objects().front(), object);
    QVERIFY(sameRect(object->shape().boundingRect(), QRectF(-5, -5, 10, 10)));
    // A move undone changes no row: the list is told there is nothing to follow.
    QVERIFY(m_dock->calls.contains(QStringLiteral("follow")));
    canvas.scene->redo();
    QCOMPARE(canvas.scene->objectOf(e.get()), object);
    QVERIFY(sameRect(object->shape().boundingRect(), QRectF(15, 5, 10, 10)));
    // Delete and undo: the same entity comes back and is shown again.
    canvas.scene->removeSelectedObjects();
    QVERIFY(canvas.scene->objects().empty());
    QVERIFY(!canvas.scene->holdsShown(object.data()));
    canvas.scene->undo();
    QCOMPARE(canvas.scene->objects().size(), size_t(1));
    QCOMPARE(canvas.scene->objects().front()->sdk_shape(), e);
    // The object kept hidden meanwhile is the one shown again.
    QCOMPARE(canvas.scene->objects().front(), object);
    QVERIFY(canvas.scene->holdsShown(object.data()));
}

void TestDocScene::historyStepNamesTheRowsItChanged_data()
{
    QTest::addColumn<QString>("step");
    for (const char* step : {"undo of a delete", "redo of a delete", "undo of a nudge", "redo of a nudge"})
        QTest::newRow(step) << QString::fromLatin1(step);
}

// An undo or redo tells the object list the rows it changed, and only those: the list follows
// them instead of reading every row of a large document again.
void TestDocScene::historyStepNamesTheRowsItChanged()
{
    QFETCH(QString, step);
    kit::CanvasFixture canvas;
    ShapeList shapes;
    for (int i = 0; i < 40; ++i)
        shapes.push_back(centredRect(i * 3.0, 0, 2, 2));
    canvas.doc->addShape(shapes);
    const ShapePtr chosen = shapes[20];
    canvas.doc->selectShape(ShapeList {chosen});
    const bool removal = step.contains(QLatin1String("delete"));
    if (removal)
        canvas.scene->removeSelectedObjects();
    else
        canvas.scene->moveSelectedBy(2.0f, 1.5f);
    if (step.startsWith(QLatin1String("redo")))
        canvas.scene->undo();
    const QSharedPointer<InteractiveObject> before = canvas.scene->objectOf(chosen.get());
    m_dock->calls.clear();
    m_dock->followed = ObjectListLink::Changes();
    if (step.startsWith(QLatin1String("undo")))
        canvas.scene->undo();
    else
        canvas.scene->redo();
    QCOMPARE(m_dock->calls, QStringList {QStringLiteral("follow")});
    const ObjectListLink::Changes& changes = m_dock->followed;
    const QSharedPointer<InteractiveObject> after = canvas.scene->objectOf(chosen.get());
    if (step == QLatin1String("undo of a delete")) {
        QVERIFY(after);
        QVERIFY(changes.left.empty());
        QCOMPARE(changes.came, ObjectList {after});
    } else if (step == QLatin1String("redo of a delete")) {
        QVERIFY(!after);
        QCOMPARE(changes.left, ObjectList {before});
        QVERIFY(changes.came.empty());
    } else {
        QCOMPARE(after, before);
        QVERIFY(changes.left.empty() && changes.came.empty());
    }
    // No row but the chosen one's turns its selection.
    for (const QSharedPointer<InteractiveObject>& object : changes.turned)
        QCOMPARE(object->sdk_shape(), chosen);
}

void TestDocScene::contentOnlyUndoRebuilds()
{
    // An edit that changes only the user data: undo must show the old flag again.
    kit::CanvasFixture canvas;
    auto rect = std::make_shared<RectangleEntity>("r");
    const auto object = qSharedPointerDynamicCast<RectObject>(canvas.add(rect));
    QVERIFY(object);
    DS_Rect d = object->rectParam();
    d.sizeLock = true;
    object->setRectParam(d);
    QVERIFY(object->isSizeLocked());
    canvas.scene->undo();
    QVERIFY(!object->isSizeLocked());
    QVERIFY(object->isUpToDate());
    canvas.scene->redo();
    QVERIFY(object->isSizeLocked());
}

void TestDocScene::structuralChangesKeepObjects()
{
    kit::CanvasFixture canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4), b = centredRect(10, 0, 4, 4), c = centredRect(20, 0, 4, 4);
    canvas.doc->addShape(ShapeList {a, b, c});
    const ObjectList before = canvas.scene->objects();
    QCOMPARE(before.size(), size_t(3));
    // A structural change rebuilds nobody whose shape did not change.
    auto* drawnA = dynamic_cast<DrawObject*>(before[0].data());
    const QPainterPath shapeA = drawnA->shape();
    canvas.doc->delShape(ShapeList {b});
    const ObjectList after = canvas.scene->objects();
    QCOMPARE(after.size(), size_t(2));
    QCOMPARE(after[0], before[0]);
    QCOMPARE(after[1], before[2]);
    QVERIFY(after[1]->zValue() > after[0]->zValue());
    QVERIFY(!canvas.scene->holdsShown(before[1].data()));
    QCOMPARE(drawnA->shape(), shapeA);
    canvas.scene->undo();
    QCOMPARE(canvas.scene->objects().size(), size_t(3));
    QCOMPARE(canvas.scene->objects()[0], before[0]);
    QCOMPARE(canvas.scene->objects()[2], before[2]);
    QCOMPARE(canvas.scene->objects()[1]->sdk_shape(), b);
    QCOMPARE(canvas.scene->objects()[2]->zValue(), 2.0);
}

namespace {

// Squares of 4 in a row, 10 apart from the origin on.
ShapeList rowOfSquares(int count)
{
    ShapeList shapes;
    for (int i = 0; i < count; ++i)
        shapes.push_back(centredRect(i * 10.0, 0, 4, 4));
    return shapes;
}

// The z values rise along the list: the stacking order is the list order.
bool stacksInListOrder(const ObjectList& objects)
{
    for (size_t i = 1; i < objects.size(); ++i)
        if (!(objects[i]->zValue() > objects[i - 1]->zValue()))
            return false;
    return true;
}

} // namespace

void TestDocScene::removalTouchesNoOtherObject_data()
{
    QTest::addColumn<QList<int>>("removed"); // positions, one removal each, in this order
    QTest::newRow("first") << QList<int> {0};
    QTest::newRow("middle") << QList<int> {150};
    QTest::newRow("last") << QList<int> {299};
    QTest::newRow("neighbours one by one") << QList<int> {10, 10, 10};
    QTest::newRow("spread") << QList<int> {0, 50, 100, 200};
}

void TestDocScene::removalTouchesNoOtherObject()
{
    // Shapes removed one at a time from a large drawing: each removal takes its object out and
    // leaves every other object as it was (no rebuild, no new stacking value), so that removing
    // one by one costs no pass over the other objects' items. Undo puts them back in place.
    QFETCH(QList<int>, removed);
    kit::CanvasFixture canvas;
    ShapeList shapes;
    for (int i = 0; i < 300; ++i)
        shapes.push_back(centredRect((i % 20) * 5.0, (i / 20) * 5.0, 4, 3));
    canvas.doc->addShape(shapes);
    const ObjectList before = canvas.scene->objects();
    QCOMPARE(before.size(), size_t(300));
    QVERIFY(stacksInListOrder(before));
    std::vector<qreal> z;
    for (const QSharedPointer<InteractiveObject>& object : before)
        z.push_back(object->zValue());

    ShapeList gone;
    for (int position : removed) {
        const ShapePtr e = canvas.doc->getShapeList().at(size_t(position));
        QCOMPARE(canvas.doc->delShape(ShapeList {e}), kErrSuccess);
        gone.push_back(e);
        QVERIFY(!canvas.scene->objectOf(e.get()));
    }
    const ObjectList after = canvas.scene->objects();
    QCOMPARE(after.size(), before.size() - size_t(removed.size()));
    QCOMPARE(canvas.scene->allShapes(), canvas.doc->getShapeList());
    for (size_t i = 0; i < before.size(); ++i) {
        const bool left = std::find(gone.begin(), gone.end(), shapes[i]) != gone.end();
        QCOMPARE(!canvas.scene->holdsShown(before[i].data()), left);
        if (!left) {
            QCOMPARE(canvas.scene->objectOf(shapes[i].get()), before[i]);
            QCOMPARE(before[i]->zValue(), z[i]);
            QVERIFY(before[i]->isUpToDate());
        }
    }

    // Undo brings each back between its old neighbours.
    for (int i = 0; i < removed.size(); ++i)
        canvas.scene->undo();
    const ObjectList restored = canvas.scene->objects();
    QCOMPARE(restored.size(), before.size());
    QCOMPARE(canvas.scene->allShapes(), shapes);
    QVERIFY(stacksInListOrder(restored));
    for (size_t i = 0; i < before.size(); ++i)
        if (std::find(gone.begin(), gone.end(), shapes[i]) == gone.end())
            QCOMPARE(restored[i], before[i]);
}

void TestDocScene::largeHatchedLoadsShowEachShapesGeometry()
{
    // Thousands of hatched shapes read at once (into an empty canvas, then into a full one): the
    // geometry made ahead on several threads and the hatches shared are what each shape makes
    // alone, and every shape gets its object in the document's order.
    const auto hatched = [](int from, int count) {
        FillParam fill;
        fill.layers[0].enable = true;
        fill.layers[0].type = 1;
        fill.layers[0].setSpace(0.4);
        fill.outlineEnable = true;
        ShapeList list;
        for (int i = from; i < from + count; ++i) {
            const ShapePtr r = centredRect((i % 100) * 5.0 - 250, (i / 100) * 5.0 - 250, 4.0 + (i % 3) * 0.5, 3);
            fill.layers[0].angle = (i % 2) * 45.0;
            r->changeFillParam(fill);
            list.push_back(r);
        }
        return list;
    };
    kit::CanvasFixture canvas;
    const ShapeList first = hatched(0, 2600);
    const ShapeList second = hatched(2600, 2600);
    canvas.doc->addShape(first);
    canvas.doc->addShape(second);
    const ShapeList alone = hatched(0, 5200);
    const ObjectList objects = canvas.scene->objects();
    QCOMPARE(objects.size(), alone.size());
    for (size_t i = 0; i < alone.size(); ++i) {
        const ShapePtr shape = objects[i]->sdk_shape();
        QCOMPARE(shape, i < first.size() ? first[i] : second[i - first.size()]);
        QCOMPARE(shape->getLogicPath(), alone[i]->getLogicPath());
        QCOMPARE(shape->getRange(), alone[i]->getRange());
    }
}

void TestDocScene::largeDrawingsKeepAPlainItemList()
{
    // Past 20,000 objects Qt's tree index costs more than it saves (every moved item leaves and
    // re-enters the tree); the scene then keeps a plain list, and clicks still find objects.
    kit::CanvasFixture canvas;
    ShapeList shapes;
    for (int i = 0; i < 20000; ++i)
        shapes.push_back(centredRect((i % 200) * 5.0 - 500, (i / 200) * 5.0 - 250, 4, 3));
    canvas.doc->addShape(shapes);
    QCOMPARE(canvas.scene->itemIndexMethod(), QGraphicsScene::BspTreeIndex);
    const ShapePtr extra = centredRect(30, 40, 4, 4);
    canvas.doc->addShape(ShapeList {extra});
    QCOMPARE(canvas.scene->itemIndexMethod(), QGraphicsScene::NoIndex);
    canvas.click(QPointF(31, 41));
    QCOMPARE(canvas.selected(), ShapeList {extra});
    QVERIFY(canvas.scene->items(QPointF(30, 40)).contains(canvas.scene->objectOf(extra.get()).data()));
    canvas.doc->delShape(ShapeList {extra});
    QCOMPARE(canvas.scene->itemIndexMethod(), QGraphicsScene::BspTreeIndex);
}

void TestDocScene::reReadsOnlyTheNamedShapes_data()
{
    QTest::addColumn<int>("edit"); // 0 removal, 1 addition, 2 move, 3 undo of a removal
    QTest::newRow("removal") << 0;
    QTest::newRow("addition") << 1;
    QTest::newRow("move") << 2;
    QTest::newRow("undo of a removal") << 3;
}

void TestDocScene::reReadsOnlyTheNamedShapes()
{
    // The document names what each change touched; the scene drops, makes or rebuilds exactly
    // those objects and leaves the rest alone. An entity changed in place behind the document's
    // back proves it: its object is not looked at (not rebuilt) by changes of other shapes.
    QFETCH(int, edit);
    kit::CanvasFixture canvas;
    ShapeList shapes;
    for (int i = 0; i < 200; ++i)
        shapes.push_back(centredRect((i % 20) * 5.0, (i / 20) * 5.0, 4, 3));
    canvas.doc->addShape(shapes);
    const ShapePtr bystander = shapes[50];
    const QSharedPointer<InteractiveObject> watched = canvas.scene->objectOf(bystander.get());
    if (edit == 3)
        canvas.doc->delShape(ShapeList {shapes[120]});
    bystander->translate(1000, 0);
    QVERIFY(!watched->isUpToDate());
    const ObjectList before = canvas.scene->objects();

    const ShapePtr added = centredRect(-20, -20, 2, 2);
    switch (edit) {
    case 0:
        canvas.doc->delShape(ShapeList {shapes[120]});
        break;
    case 1:
        canvas.doc->addShape(ShapeList {added});
        break;
    case 2:
        canvas.doc->translate(ShapeList {shapes[7]}, 1, 0);
        break;
    case 3:
        canvas.scene->undo();
        break;
    }

    const ObjectList after = canvas.scene->objects();
    QCOMPARE(canvas.scene->allShapes(), canvas.doc->getShapeList());
    QVERIFY(!watched->isUpToDate());
    QCOMPARE(watched->scene(), canvas.scene.get());
    for (const QSharedPointer<InteractiveObject>& object : after)
        if (object != watched)
            QVERIFY(object->isUpToDate());
    QVERIFY(std::is_sorted(after.begin(), after.end(),
                           [](const auto& a, const auto& b) { return a->zValue() < b->zValue(); }));
    switch (edit) {
    case 0:
        QCOMPARE(after.size(), before.size() - 1);
        QVERIFY(!canvas.scene->objectOf(shapes[120].get()));
        break;
    case 1:
        QCOMPARE(after.size(), before.size() + 1);
        QCOMPARE(after.back()->sdk_shape(), added);
        break;
    case 2:
        QCOMPARE(after, before);
        QVERIFY(sameRect(canvas.scene->objectOf(shapes[7].get())->boundingRect(), rangeOf(shapes[7]), 0.1));
        break;
    case 3:
        QCOMPARE(after.size(), before.size() + 1);
        QCOMPARE(after[120]->sdk_shape(), shapes[120]);
        break;
    }
    // Objects that stayed are the same objects, and kept their stacking values.
    for (const QSharedPointer<InteractiveObject>& object : before)
        if (canvas.scene->holdsShown(object.data()))
            QCOMPARE(canvas.scene->objectOf(object->sdk_shape().get()), object);
}

void TestDocScene::staleObjectsAreStillRefreshed()
{
    // An object whose entity changed is rebuilt as soon as a change names its shape (an undo
    // restoring it, an announcement of it), and an object written through itself at the next
    // re-read, named or not.
    kit::CanvasFixture canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4), b = centredRect(10, 0, 4, 4), c = centredRect(20, 0, 4, 4);
    canvas.doc->addShape(ShapeList {a, b, c});
    const QSharedPointer<InteractiveObject> objectA = canvas.scene->objectOf(a.get());
    const QSharedPointer<InteractiveObject> objectB = canvas.scene->objectOf(b.get());

    a->translate(5, 0);
    QVERIFY(!objectA->isUpToDate());
    canvas.doc->notifyShapeChanged(ShapeList {a});
    QVERIFY(objectA->isUpToDate());
    QVERIFY(sameRect(objectA->boundingRect(), rangeOf(a), 0.1));

    canvas.doc->translate(ShapeList {a}, 0, 5);
    a->translate(5, 0); // behind the document's back
    canvas.scene->undo(); // restores a: named, so read again
    QVERIFY(objectA->isUpToDate());
    QVERIFY(sameRect(objectA->boundingRect(), rangeOf(a), 0.1));

    objectB->setIntUserData("Power", 77, true);
    QVERIFY(!objectB->isUpToDate());
    canvas.doc->delShape(ShapeList {c}); // names c only
    QVERIFY(objectB->isUpToDate());
    QVERIFY(!canvas.scene->objectOf(c.get()));

    // A change the document cannot name reads everything again.
    a->translate(5, 0);
    QVERIFY(!objectA->isUpToDate());
    canvas.doc->notifyShapeChanged(ShapeList());
    QVERIFY(objectA->isUpToDate());
}

void TestDocScene::shapeMovedWithinABatchKeepsTheOrder()
{
    // Taken out and put back on top while the batch held the re-reads: named, and in its new place.
    kit::CanvasFixture canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4), b = centredRect(10, 0, 4, 4), c = centredRect(20, 0, 4, 4);
    canvas.doc->addShape(ShapeList {a, b, c});
    const ObjectList before = canvas.scene->objects();
    {
        DocSceneUpdateGuard guard(canvas.scene.get(), ObjectList());
        canvas.doc->delShape(ShapeList {a});
        canvas.doc->addShape(ShapeList {a});
    }
    QCOMPARE(canvas.doc->getShapeList(), (ShapeList {b, c, a}));
    QCOMPARE(canvas.scene->allShapes(), (ShapeList {b, c, a}));
    QCOMPARE(canvas.scene->objects(), (ObjectList {before[1], before[2], before[0]}));
    QVERIFY(stacksInListOrder(canvas.scene->objects()));
}

namespace {

// What an object draws: every element of every drawn path with its light source, and its bounds.
struct Drawing {
    std::vector<QPointF> points;
    std::vector<int> lights;
    QRectF bounds;
};

Drawing drawingOf(const InteractiveObject& object)
{
    Drawing d;
    for (const ObjectPathEntry& entry : object.pathCache()) {
        d.lights.push_back(entry.lightId);
        for (int i = 0; i < entry.painterPath.elementCount(); ++i)
            d.points.emplace_back(entry.painterPath.elementAt(i).x, entry.painterPath.elementAt(i).y);
    }
    d.bounds = object.boundingRect();
    return d;
}

bool sameDrawing(const Drawing& a, const Drawing& b)
{
    if (a.lights != b.lights || a.points.size() != b.points.size() || !sameRect(a.bounds, b.bounds, 1e-9))
        return false;
    for (size_t i = 0; i < a.points.size(); ++i)
        if (std::abs(a.points[i].x() - b.points[i].x()) > 1e-9 || std::abs(a.points[i].y() - b.points[i].y()) > 1e-9)
            return false;
    return true;
}

// The object draws what a rebuild from its entity draws (the rebuild is made and compared).
bool drawsAsRebuilt(InteractiveObject& object)
{
    const Drawing followed = drawingOf(object);
    object.markDirtyAndRebuild(false);
    return sameDrawing(followed, drawingOf(object));
}

} // namespace

void TestDocScene::movedObjectsDrawWhatARebuildDraws_data()
{
    QTest::addColumn<int>("kind"); // 0 plain, 1 hatched, 2 arrayed, 3 turned, 4 selected alone
    QTest::newRow("plain") << 0;
    QTest::newRow("hatched") << 1;
    QTest::newRow("arrayed") << 2;
    QTest::newRow("turned") << 3;
    QTest::newRow("selected alone (handles)") << 4;
}

void TestDocScene::movedObjectsDrawWhatARebuildDraws()
{
    // A move, its undo and redo move the drawings of the objects without building them again;
    // what they draw, where the scene finds them and the selection box are what a rebuild gives.
    QFETCH(int, kind);
    kit::CanvasFixture canvas;
    const ShapePtr a = centredRect(0, 0, 8, 4), b = centredRect(20, 0, 4, 4);
    canvas.doc->addShape(ShapeList {a, b});
    if (kind == 1) {
        FillParam fill;
        fill.layers[0].enable = true;
        fill.layers[0].space = 0.5;
        QCOMPARE(canvas.doc->fillShape(ShapeList {a}, fill, false), kErrSuccess);
    } else if (kind == 2) {
        ArrayParam array;
        array.enable = 1;
        array.horCount = 2;
        ShapeList list {a};
        QCOMPARE(canvas.doc->arrayShape(list, array, true), kErrSuccess);
    } else if (kind == 3) {
        QCOMPARE(canvas.doc->rotate(ShapeList {a}, 30.0, PointF2d(0, 0)), kErrSuccess);
    }
    const QSharedPointer<InteractiveObject> object = canvas.object(a);
    QVERIFY(object);
    canvas.doc->selectShape(kind == 4 ? ShapeList {a} : ShapeList {a, b});
    const Drawing before = drawingOf(*object);

    for (int step = 0; step < 3; ++step) {
        if (step == 0)
            canvas.scene->moveSelectedBy(30.0f, -12.5f);
        else if (step == 1)
            canvas.scene->undo();
        else
            canvas.scene->redo();
        QCOMPARE(canvas.scene->objectOf(a.get()), object);
        QVERIFY(object->isUpToDate());
        const QPointF centre = rangeOf(a).center();
        QCOMPARE(canvas.scene->objectAt(centre), object);
        QVERIFY(sameRect(object->sceneRect(), rangeOf(a), 1e-9));
        // The frame read after the move is the one of the moved range, not the one before it.
        TransformFrame framed;
        framed.setRect(object->builtSceneRect());
        QCOMPARE(object->frame().polygon(), framed.polygon());
        if (kind == 4) {
            QVERIFY(!canvas.scene->selectionBox());
            QVERIFY(object->hasHandleItems());
        } else {
            QVERIFY(canvas.scene->selectionBox());
            QVERIFY(sameRect(canvas.scene->selectionBox()->rect(), rangeOf(a) | rangeOf(b), 1e-9));
        }
        const Drawing shown = drawingOf(*object);
        QVERIFY(drawsAsRebuilt(*object));
        QCOMPARE(sameDrawing(shown, before), step == 1);
    }
}

void TestDocScene::userDataChangedInPlaceIsDrawn()
{
    // A notice naming a shape whose user data changed behind the document (here its light source)
    // rebuilds its object, though nothing moved.
    kit::CanvasFixture canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4);
    const QSharedPointer<InteractiveObject> object = canvas.add(a);
    QCOMPARE(object->pathCache().front().lightId, 1);
    Variant data = a->getUserData();
    data.set("LightId", 0);
    a->changeUserData(data);
    canvas.doc->notifyShapeChanged(ShapeList {a});
    QCOMPARE(object->pathCache().front().lightId, 0);
    QVERIFY(object->isUpToDate());
}

void TestDocScene::selectionBoxFollowsTheSelection()
{
    // The box frames the unlocked selected objects through moves (which keep its members), locks,
    // flags turned by the document and undo; one object left shows its own handles instead.
    kit::CanvasFixture canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4), b = centredRect(10, 0, 4, 4), c = centredRect(20, 0, 4, 4);
    canvas.doc->addShape(ShapeList {a, b, c});
    const ObjectList objects = canvas.scene->objects();
    const auto box = [&] { return canvas.scene->selectionBox(); };
    const auto framed = [&](const ShapeList& shapes) {
        QRectF r;
        for (const ShapePtr& s : shapes)
            r |= rangeOf(s);
        return box() && sameRect(box()->rect(), r, 1e-9);
    };
    canvas.scene->setSelection(objects, true);
    QCOMPARE(box()->members(), objects);
    QVERIFY(framed(ShapeList {a, b, c}));
    canvas.scene->moveSelectedBy(5.0f, 2.0f);
    QCOMPARE(box()->members(), objects);
    QVERIFY(framed(ShapeList {a, b, c}));

    objects[2]->setLocked(true);
    canvas.scene->notifyDocChanged();
    QCOMPARE(box()->members(), (ObjectList {objects[0], objects[1]}));
    QVERIFY(framed(ShapeList {a, b}));
    const QRectF lockedAt = rangeOf(c);
    canvas.scene->moveSelectedBy(-3.0f, 0.0f);
    QVERIFY(sameRect(rangeOf(c), lockedAt, 1e-9));
    QVERIFY(framed(ShapeList {a, b}));

    canvas.doc->setShapeSelected(ShapeList {a}, false);
    QVERIFY(!box() || !box()->scene());
    QVERIFY(objects[1]->hasHandleItems());
    canvas.scene->undo(); // the move of a and b: the flags stay as they are
    QVERIFY(objects[1]->hasHandleItems());
    canvas.doc->selectShape(ShapeList {a, b});
    QCOMPARE(box()->members(), (ObjectList {objects[0], objects[1]}));
    QVERIFY(framed(ShapeList {a, b}));
}

void TestDocScene::selectionIsKeptThroughEdits()
{
    // The scene keeps its selection between changes; whatever turned the flags, it answers as the
    // entities are.
    kit::CanvasFixture canvas;
    const ShapeList shapes = rowOfSquares(6);
    canvas.doc->addShape(shapes);
    const auto selectedShapes = [&] { return canvas.scene->selectedShapes(); };
    canvas.doc->selectShape(ShapeList {shapes[1], shapes[4]});
    QCOMPARE(selectedShapes(), (ShapeList {shapes[1], shapes[4]}));
    canvas.scene->removeSelectedObjects();
    QVERIFY(selectedShapes().empty());
    QVERIFY(!canvas.scene->selectionBox());
    canvas.scene->undo();
    QCOMPARE(selectedShapes(), (ShapeList {shapes[1], shapes[4]}));
    QVERIFY(canvas.scene->selectionBox());

    canvas.doc->setShapeSelected(ShapeList {shapes[0]}, true);
    canvas.doc->setShapeSelected(ShapeList {shapes[4]}, false);
    QCOMPARE(selectedShapes(), (ShapeList {shapes[0], shapes[1]}));
    // Flags turned on the entities themselves, then a change of another shape.
    shapes[5]->setSelected(true);
    shapes[0]->setSelected(false);
    canvas.doc->translate(ShapeList {shapes[2]}, 1, 0);
    QCOMPARE(selectedShapes(), (ShapeList {shapes[1], shapes[5]}));
    // A locked object is selected but not among the objects the edits take.
    canvas.scene->objectOf(shapes[1].get())->setLocked(true);
    QCOMPARE(selectedShapes(), ShapeList {shapes[5]});
    QCOMPARE(canvas.scene->selectedObjects(true).size(), size_t(2));
    canvas.doc->translate(ShapeList {shapes[5]}, 1, 0);
    QCOMPARE(selectedShapes(), ShapeList {shapes[5]});
    canvas.doc->selectShape(ShapeList());
    QVERIFY(selectedShapes().empty());
}

void TestDocScene::selectionAndPenFollowUndoneRemovals_data()
{
    QTest::addColumn<QList<int>>("selected"); // positions selected before the removal
    QTest::addColumn<QList<int>>("removed"); // positions removed
    QTest::addColumn<QList<int>>("turned"); // positions whose flag turns while they are out
    QTest::addColumn<bool>("redoFirst"); // undo, redo, undo
    QTest::newRow("the selected middle one") << QList<int> {4} << QList<int> {4} << QList<int> {} << false;
    QTest::newRow("selected and not") << QList<int> {1, 5} << QList<int> {1, 2, 5} << QList<int> {} << false;
    QTest::newRow("others stay selected") << QList<int> {0, 3, 7} << QList<int> {3} << QList<int> {} << false;
    QTest::newRow("the first, redone") << QList<int> {0, 6} << QList<int> {0} << QList<int> {} << true;
    QTest::newRow("flag turned while out") << QList<int> {2, 6} << QList<int> {2, 6} << QList<int> {6} << false;
    QTest::newRow("unselected turned while out") << QList<int> {1} << QList<int> {1, 3} << QList<int> {3} << false;
}

// A selected shape replaced by a new selected one in its place (a conversion): the new object
// may take the stacking value of the one that left, and the selection is the new one alone.
void TestDocScene::selectionFollowsAReplacementInPlace()
{
    kit::CanvasFixture canvas;
    const ShapeList shapes = rowOfSquares(5);
    canvas.doc->addShape(shapes);
    canvas.doc->selectShape(ShapeList {shapes[2]});
    QCOMPARE(canvas.scene->selectedObjects(true).size(), size_t(1));
    ShapePtr replacement;
    {
        DocSceneActionGroup group(canvas.scene.get(), ObjectList());
        QCOMPARE(canvas.doc->toBezier(ShapeList {shapes[2]}), kErrSuccess);
        replacement = canvas.doc->shapeAt(2);
        canvas.doc->selectShape(ShapeList {replacement});
    }
    QVERIFY(replacement != shapes[2]);
    const ObjectList selected = canvas.scene->selectedObjects(true);
    QCOMPARE(selected.size(), size_t(1));
    QCOMPARE(selected.front()->sdk_shape(), replacement);
    QCOMPARE(canvas.scene->selectedShapes(), ShapeList {replacement});
}

// An undone removal brings its objects back with their selection: the scene's selection, its
// first selected object's pen and the selection box are what the entities say.
void TestDocScene::selectionAndPenFollowUndoneRemovals()
{
    QFETCH(QList<int>, selected);
    QFETCH(QList<int>, removed);
    QFETCH(QList<int>, turned);
    QFETCH(bool, redoFirst);
    kit::CanvasFixture canvas;
    const ShapeList shapes = rowOfSquares(8);
    for (size_t i = 0; i < shapes.size(); ++i)
        shapes[i]->changePenNo(uint8_t(i + 1));
    canvas.doc->addShape(shapes);
    const auto pick = [&](const QList<int>& at) {
        ShapeList out;
        for (int i : at)
            out.push_back(shapes[size_t(i)]);
        return out;
    };
    canvas.doc->selectShape(pick(selected));
    QCOMPARE(canvas.scene->selectedShapes(), pick(selected));
    QCOMPARE(canvas.doc->delShape(pick(removed)), kErrSuccess);
    for (const ShapePtr& shape : pick(turned))
        shape->setSelected(!shape->isSelected());
    canvas.scene->undo();
    if (redoFirst) {
        canvas.scene->redo();
        canvas.scene->undo();
    }
    QCOMPARE(canvas.scene->allShapes(), shapes);
    ShapeList expected;
    for (const ShapePtr& shape : shapes)
        if (shape->isSelected())
            expected.push_back(shape);
    QCOMPARE(canvas.scene->selectedShapes(), expected);
    QCOMPARE(canvas.scene->selectedObjects(true).size(), expected.size());
    QCOMPARE(canvas.scene->selectedPen(), expected.empty() ? -1 : int(expected.front()->getPenNo()));
    QCOMPARE(bool(canvas.scene->selectionBox()), expected.size() > 1);
}

// After select-all the scene takes its list for the selection and keeps the facts of the whole
// list between selections; whatever changes afterwards, its answers are those of the entities.
void TestDocScene::selectAllFollowsChanges_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("nothing") << 0;
    QTest::newRow("a flag turned on its entity") << 1;
    QTest::newRow("an entity moved in place") << 2;
    QTest::newRow("a shape moved by the document") << 3;
    QTest::newRow("an object locked") << 4;
    QTest::newRow("a shape added") << 5;
    QTest::newRow("a selected shape added") << 6;
    QTest::newRow("a shape removed") << 7;
    QTest::newRow("deselected, moved, selected all again") << 8;
    QTest::newRow("deselected, selected all again") << 9;
    QTest::newRow("everything moved, then undone") << 10;
    QTest::newRow("a fill turned on") << 11;
}

void TestDocScene::selectAllFollowsChanges()
{
    QFETCH(int, change);
    kit::CanvasFixture canvas;
    ShapeList shapes;
    for (int i = 0; i < 5; ++i)
        shapes.push_back(centredRect(i * 10.0, 0, 4, 4));
    canvas.doc->addShape(shapes);
    DocScene& scene = *canvas.scene;
    scene.selectAll();
    QCOMPARE(scene.selectedShapes(), shapes);
    bool ok = false;
    QVERIFY(sameRect(scene.selectionBoundingRect(&ok), QRectF(-2, -2, 44, 4)));
    QVERIFY(!scene.selectionKinds().allFilled);

    switch (change) {
    case 1:
        shapes[2]->setSelected(false);
        break;
    case 2:
        shapes[4]->translate(0, 30);
        break;
    case 3:
        canvas.doc->translate(ShapeList {shapes[0]}, -20, 0);
        break;
    case 4:
        scene.objectOf(shapes[1].get())->setLocked(true);
        break;
    case 5:
        canvas.doc->addShape(ShapeList {centredRect(0, 50, 4, 4)});
        break;
    case 6: {
        const ShapePtr extra = centredRect(0, 50, 4, 4);
        extra->setSelected(true);
        canvas.doc->addShape(ShapeList {extra});
        break;
    }
    case 7:
        canvas.doc->delShape(ShapeList {shapes[4]});
        break;
    case 8:
        canvas.doc->selectShape(ShapeList());
        QVERIFY(scene.selectedShapes().empty());
        canvas.doc->translate(ShapeList {shapes[4]}, 0, -30);
        scene.selectAll();
        break;
    case 9:
        canvas.doc->selectShape(ShapeList());
        QVERIFY(scene.selectedShapes().empty());
        QVERIFY(!scene.selectionBox());
        scene.selectAll();
        break;
    case 10:
        scene.moveSelectedBy(5, 5);
        QVERIFY(sameRect(scene.selectionBoundingRect(&ok), QRectF(3, 3, 44, 4)));
        scene.undo();
        break;
    case 11: {
        FillParam fill;
        fill.layers[0].enable = true;
        for (const ShapePtr& shape : shapes)
            shape->changeFillParam(fill);
        break;
    }
    default:
        break;
    }

    // What the scene answers, against the entities read afresh.
    ShapeList expected;
    QRectF rect;
    bool anyLocked = false, allFilled = true;
    for (const ShapePtr& shape : canvas.doc->getShapeList()) {
        if (!shape->isSelected())
            continue;
        if (scene.objectOf(shape.get())->isLocked()) {
            anyLocked = true;
            continue;
        }
        expected.push_back(shape);
        allFilled = allFilled && shape->getFillParam().isFillEnabled();
        const QRectF r = rangeOf(shape);
        rect = rect.isNull() ? r : rect.united(r);
    }
    QCOMPARE(scene.selectedShapes(), expected);
    QCOMPARE(scene.selectionExtent().unlocked, expected.size());
    QCOMPARE(scene.selectionExtent().anyLocked, anyLocked);
    QVERIFY(sameRect(scene.selectionBoundingRect(&ok), rect));
    QCOMPARE(scene.selectionKinds().allFilled, allFilled && !expected.empty());
    // The box frames and moves exactly the unlocked selection (changes of entities alone reach
    // it at the next refresh).
    scene.updateSelectionBox();
    const QSharedPointer<SelectionBoxObjcet> box = scene.selectionBox();
    QVERIFY(box);
    QCOMPARE(shapesOf(box->members()), expected);
}

void TestDocScene::movedSelectionKeepsItsExtent_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("everything moved") << 0;
    QTest::newRow("moved with a locked member") << 1;
    QTest::newRow("part of the selection moved") << 2;
    QTest::newRow("moved, then undone") << 3;
    QTest::newRow("moved, undone, redone") << 4;
    QTest::newRow("moved, then scaled") << 5;
    QTest::newRow("locked in place, then moved") << 6;
    QTest::newRow("a group moved") << 7;
    QTest::newRow("an unselected shape moved along") << 8;
    QTest::newRow("a part selected and moved") << 9;
    QTest::newRow("moved twice") << 10;
    QTest::newRow("moved onto an axis and off it") << 11;
    QTest::newRow("an ellipse, a hatch and a far shape moved") << 12;
    QTest::newRow("two far shapes moved by a little, twice") << 13;
    QTest::newRow("moved, scaled, moved again") << 14;
}

void TestDocScene::movedSelectionKeepsItsExtent()
{
    // The extent a move of the selection gathers while its objects follow is exactly the one a
    // pass over the selection finds, and is not kept where it would be stale.
    QFETCH(int, change);
    kit::CanvasFixture canvas;
    ShapeList shapes;
    for (int i = 0; i < 6; ++i)
        shapes.push_back(centredRect(i * 10.0 + 0.1, i * 0.3, 4 + i * 0.7, 4));
    if (change == 12 || change == 13) {
        // Shapes whose ranges round when moved: far from the origin, of many points, of many paths.
        shapes[1]->translate(1e9 + 0.37, 2e8 - 0.11);
        shapes[3]->translate(1e9 - 27.9, 2e8 + 0.29);
        auto ellipse = std::make_shared<EllipseEntity>("e");
        ellipse->changeWidth(7.3);
        ellipse->changeHeight(2.9);
        ellipse->rotate(17.0, PointF2d(0.2, 0.1));
        ellipse->translate(-33.3, 12.7);
        shapes[2] = ellipse;
        FillParam fill;
        fill.layers[0].enable = true;
        fill.layers[0].setSpace(0.7);
        fill.outlineEnable = true;
        shapes[4]->changeFillParam(fill);
    }
    canvas.doc->addShape(shapes);
    DocScene& scene = *canvas.scene;
    if (change == 7) {
        ShapePtr group;
        QCOMPARE(canvas.doc->createShapeGroup(ShapeList {shapes[1], shapes[2]}, group), kErrSuccess);
        QVERIFY(group);
    }
    if (change == 9)
        canvas.doc->selectShape(ShapeList {shapes[1], shapes[3], shapes[4]});
    else if (change == 13)
        canvas.doc->selectShape(ShapeList {shapes[1], shapes[3]});
    else
        scene.selectAll();
    bool ok = false;
    scene.selectionBoundingRect(&ok); // the extent before, kept
    QVERIFY(ok);

    switch (change) {
    case 1:
        scene.objectOf(shapes[3].get())->setLocked(true);
        scene.moveSelectedBy(3.3f, -1.7f);
        break;
    case 2:
        canvas.doc->translate(ShapeList {shapes[0], shapes[5]}, 3.3, -1.7);
        break;
    case 3:
    case 4:
        scene.moveSelectedBy(3.3f, -1.7f);
        scene.selectionBoundingRect(&ok);
        scene.undo();
        if (change == 4) {
            scene.selectionBoundingRect(&ok);
            scene.redo();
        }
        break;
    case 5:
        scene.moveSelectedBy(3.3f, -1.7f);
        scene.selectionBoundingRect(&ok);
        scene.enlargeSelection();
        break;
    case 6: {
        Variant data = shapes[2]->getUserData();
        data.set("Lock", true);
        shapes[2]->changeUserData(data);
        canvas.doc->notifyShapeChanged(ShapeList {shapes[2]});
        scene.moveSelectedBy(3.3f, -1.7f);
        break;
    }
    case 8:
        canvas.doc->selectShape(ShapeList {shapes[0], shapes[1]});
        scene.selectionBoundingRect(&ok);
        canvas.doc->translate(ShapeList {shapes[0], shapes[1], shapes[2]}, 3.3, -1.7);
        break;
    case 10:
        scene.moveSelectedBy(3.3f, -1.7f);
        scene.selectionBoundingRect(&ok);
        scene.moveSelectedBy(-0.9f, 2.1f);
        break;
    case 11:
        // The first shape's translation has a zero part again (its range is not its points moved).
        canvas.doc->translate(shapes, 3.3, -1.7);
        scene.selectionBoundingRect(&ok);
        canvas.doc->translate(shapes, -3.3, 1.7);
        QCOMPARE(shapes[0]->getMatrix().m[5], 0.0);
        scene.selectionBoundingRect(&ok);
        canvas.doc->translate(shapes, 0.7, 0.0);
        break;
    case 13:
        canvas.doc->translate(ShapeList {shapes[1], shapes[3]}, 1e-3, -7e-4);
        scene.selectionBoundingRect(&ok);
        canvas.doc->translate(ShapeList {shapes[1], shapes[3]}, 3e-4, 1e-9);
        break;
    case 14:
        scene.moveSelectedBy(3.3f, -1.7f);
        scene.selectionBoundingRect(&ok);
        scene.enlargeSelection();
        scene.selectionBoundingRect(&ok);
        scene.moveSelectedBy(-0.9f, 2.1f);
        break;
    default:
        scene.moveSelectedBy(3.3f, -1.7f);
        break;
    }

    // A pass over the selected objects in list order, as the scene's own would make it.
    QRectF rect;
    size_t unlocked = 0;
    bool anyLocked = false;
    for (const QSharedPointer<InteractiveObject>& object : scene.objects()) {
        if (!object->sdk_shape()->isSelected())
            continue;
        if (object->isLocked()) {
            anyLocked = true;
            continue;
        }
        const QRectF r = object->sceneRect();
        rect = unlocked++ == 0 ? r : rect.united(r);
    }
    const Scene::SelectionExtent& kept = scene.selectionExtent();
    QCOMPARE(kept.unlocked, unlocked);
    QCOMPARE(kept.anyLocked, anyLocked);
    QCOMPARE(kept.rectOk, unlocked > 0);
    // Exactly the same numbers.
    QVERIFY(kept.rect.x() == rect.x() && kept.rect.y() == rect.y() && kept.rect.width() == rect.width()
            && kept.rect.height() == rect.height());
    const QSharedPointer<SelectionBoxObjcet> box = scene.selectionBox();
    QVERIFY(box);
    QCOMPARE(box->rect(), rect);
}

namespace {

// The region the viewport was painted in since the last clear.
class PaintedRegion : public QObject {
public:
    QRegion region;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            region += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        return false;
    }
};

// Watches the viewport's paints from after its first one on (the region then cleared).
bool watchFromFirstPaint(QWidget* viewport, PaintedRegion& painted)
{
    viewport->installEventFilter(&painted);
    if (!QTest::qWaitFor([&] { return !painted.region.isEmpty(); }, 30000))
        return false;
    QCoreApplication::processEvents();
    painted.region = QRegion();
    return true;
}

} // namespace

void TestDocScene::moveOfManyRepaintsWhereTheyWereAndAre_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("a few") << 5;
    QTest::newRow("many (the scene repainted as a whole)") << 1200;
}

void TestDocScene::moveOfManyRepaintsWhereTheyWereAndAre()
{
    // After a move of the selection the view repaints, once the event loop runs, where the moved
    // objects were and where they are now.
    QFETCH(int, count);
    kit::CanvasFixture canvas;
    ShapeList shapes;
    for (int i = 0; i < count; ++i)
        shapes.push_back(centredRect((i % 40) * 1.5 - 30, (i / 40) * 1.5 - 30, 1, 1));
    canvas.doc->addShape(shapes);
    canvas.scene->selectAll();
    PaintedRegion painted;
    QVERIFY(watchFromFirstPaint(canvas.view.viewport(), painted));
    const auto viewRect
        = [&](const ShapePtr& shape) { return canvas.view.mapFromScene(rangeOf(shape)).boundingRect(); };
    const QRect firstBefore = viewRect(shapes.front()), lastBefore = viewRect(shapes.back());
    canvas.scene->moveSelectedBy(4.0f, 3.0f);
    const QRect firstAfter = viewRect(shapes.front()), lastAfter = viewRect(shapes.back());
    QVERIFY(firstAfter != firstBefore);
    QTRY_VERIFY_WITH_TIMEOUT(painted.region.contains(firstBefore) && painted.region.contains(firstAfter)
                                 && painted.region.contains(lastBefore) && painted.region.contains(lastAfter),
                             30000);
    canvas.view.viewport()->removeEventFilter(&painted);
}

namespace {

// An edit of one object, or the undo or redo of one, watched after what comes before it.
enum OneObjectStep { StepDelete, StepNudge, StepUndoDelete, StepRedoDelete, StepUndoNudge, StepRedoNudge };

void addOneObjectSteps()
{
    const std::pair<const char*, OneObjectStep> steps[] = {{"delete", StepDelete},
                                                           {"nudge", StepNudge},
                                                           {"undo of a delete", StepUndoDelete},
                                                           {"redo of a delete", StepRedoDelete},
                                                           {"undo of a nudge", StepUndoNudge},
                                                           {"redo of a nudge", StepRedoNudge}};
    // A few objects (Qt's tree index) and a drawing too large for it (a plain list of items).
    for (const int count : {40, 20400})
        for (const auto& [name, step] : steps)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 objects").arg(QLatin1String(name)).arg(count)))
                << count << int(step);
}

// Squares of 0.6 mm a millimetre apart around the origin, rows of 150, plain or hatched, the one
// at the middle of the view selected; returns it.
ShapePtr oneSelectedAmongMany(kit::CanvasFixture& canvas, int count, bool hatched = false)
{
    FillParam hatch;
    hatch.layers[0].enable = true;
    hatch.layers[0].type = 1;
    hatch.layers[0].setSpace(0.1);
    hatch.outlineEnable = true;
    ShapeList shapes;
    for (int i = 0; i < count; ++i) {
        const auto square = centredRect((i % 150) - 75.0, (i / 150) - count / 300.0, 0.6, 0.6);
        if (hatched)
            square->changeFillParam(hatch);
        shapes.push_back(square);
    }
    canvas.doc->addShape(shapes);
    const int row = (count - 1) / 150 / 2 * 150;
    const ShapePtr chosen = shapes[size_t(row + std::min(75, count - row - 1))];
    canvas.doc->selectShape(ShapeList {chosen});
    return chosen;
}

// What comes before the step.
void prepareStep(kit::CanvasFixture& canvas, int step)
{
    if (step == StepUndoDelete || step == StepRedoDelete)
        canvas.scene->removeSelectedObjects();
    if (step == StepUndoNudge || step == StepRedoNudge)
        canvas.scene->moveSelectedBy(2.0f, 1.5f);
    if (step == StepRedoDelete || step == StepRedoNudge)
        canvas.scene->undo();
}

void runStep(kit::CanvasFixture& canvas, int step)
{
    if (step == StepDelete)
        canvas.scene->removeSelectedObjects();
    else if (step == StepNudge)
        canvas.scene->moveSelectedBy(2.0f, 1.5f);
    else if (step == StepUndoDelete || step == StepUndoNudge)
        canvas.scene->undo();
    else
        canvas.scene->redo();
}

// The part of the viewport the rulers (widgets of the view laid over the viewport's top and left
// edges) leave free, in the viewport's coordinates.
QRect canvasPart(DocView& view)
{
    QWidget* viewport = view.viewport();
    QRect part = viewport->rect();
    if (GeneralAxisRuler* ruler = view.ruler()) {
        for (const QWidget* bar :
             {static_cast<QWidget*>(ruler->horizontalBar()), static_cast<QWidget*>(ruler->verticalBar())}) {
            if (!bar || !bar->isVisible())
                continue;
            const QRect r(viewport->mapFrom(&view, bar->geometry().topLeft()), bar->size());
            if (r.width() >= r.height())
                part.setTop(std::max(part.top(), r.bottom() + 1));
            else
                part.setLeft(std::max(part.left(), r.right() + 1));
        }
    }
    return part;
}

// The region of the canvas part the viewport was painted in.
QRect paintedCanvas(DocView& view, const QRegion& painted)
{
    return (painted & canvasPart(view)).boundingRect();
}

// What the canvas part of the viewport shows now (the window's backing store, as the repaints
// left it).
QImage shownCanvas(DocView& view)
{
    QWidget* viewport = view.viewport();
    const QRect part = canvasPart(view);
    const QPoint at = viewport->mapTo(viewport->window(), part.topLeft());
    return viewport->screen()
        ->grabWindow(viewport->window()->winId(), at.x(), at.y(), part.width(), part.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// What a repaint of the whole viewport draws there.
QImage repaintedCanvas(DocView& view)
{
    return view.viewport()->grab(canvasPart(view)).toImage().convertToFormat(QImage::Format_RGB32);
}

// Both pictures as files in the temporary folder when they differ (for a look at what did). The
// view's other widgets laid over the viewport (the zoom buttons) are left out of both.
bool sameCanvas(DocView& view, const char* name)
{
    QImage shown = shownCanvas(view), repainted = repaintedCanvas(view);
    if (shown.isNull() || repainted.isNull())
        return false;
    const QRect part = canvasPart(view);
    for (QWidget* child : view.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child == view.viewport() || !child->isVisible())
            continue;
        const QRect over
            = QRect(view.viewport()->mapFrom(&view, child->pos()), child->size()).translated(-part.topLeft());
        for (QImage* image : {&shown, &repainted}) {
            QPainter painter(image);
            painter.fillRect(over, Qt::black);
        }
    }
    if (shown == repainted)
        return true;
    shown.save(quorix::test::picturePath(QStringLiteral("doc_scene-%1-shown.png").arg(QLatin1String(name))));
    repainted.save(quorix::test::picturePath(QStringLiteral("doc_scene-%1-repainted.png").arg(QLatin1String(name))));
    return false;
}

} // namespace

void TestDocScene::editRepaintsOnlyWhereItsObjectsWereAndAre_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("step");
    addOneObjectSteps();
}

void TestDocScene::editRepaintsOnlyWhereItsObjectsWereAndAre()
{
    // An edit of one object, its undo and its redo repaint where the object was and where it is,
    // and not the whole view.
    QFETCH(int, count);
    QFETCH(int, step);
    kit::CanvasFixture canvas;
    const ShapePtr chosen = oneSelectedAmongMany(canvas, count);
    prepareStep(canvas, step);
    PaintedRegion painted;
    QVERIFY(watchFromFirstPaint(canvas.view.viewport(), painted));
    const auto viewRect = [&] { return canvas.view.mapFromScene(rangeOf(chosen)).boundingRect(); };
    const QRect before = viewRect();
    runStep(canvas, step);
    const QRect after = viewRect();
    QCOMPARE(before != after, step == StepNudge || step == StepUndoNudge || step == StepRedoNudge);
    QTRY_VERIFY_WITH_TIMEOUT(painted.region.contains(before) && painted.region.contains(after), 30000);
    const QRect whole = canvasPart(canvas.view);
    const QRect spanned = paintedCanvas(canvas.view, painted.region);
    QVERIFY2(qint64(spanned.width()) * spanned.height() * 16 < qint64(whole.width()) * whole.height(),
             qPrintable(QStringLiteral("%1x%2 repainted").arg(spanned.width()).arg(spanned.height())));
    canvas.view.viewport()->removeEventFilter(&painted);
}

void TestDocScene::partialRepaintShowsWhatAFullRepaintShows_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("step");
    addOneObjectSteps();
}

void TestDocScene::partialRepaintShowsWhatAFullRepaintShows()
{
    // However little an edit repaints, the view then shows what a repaint of all of it would:
    // nothing of the object is left where it was, nothing is missing where it is.
    QFETCH(int, count);
    QFETCH(int, step);
    kit::CanvasFixture canvas;
    oneSelectedAmongMany(canvas, count);
    prepareStep(canvas, step);
    QTRY_VERIFY_WITH_TIMEOUT(sameCanvas(canvas.view, "before"), 30000);
    runStep(canvas, step);
    QTRY_VERIFY_WITH_TIMEOUT(sameCanvas(canvas.view, "step"), 10000);
    // A second step from there (a nudge after the first) leaves nothing behind either.
    canvas.scene->moveSelectedBy(-3.0f, 2.0f);
    QTRY_VERIFY_WITH_TIMEOUT(sameCanvas(canvas.view, "nudge after"), 10000);
}

namespace {

// Steps of a sequence the view repaints by itself, one after another.
enum OwnStep { OwnNudge, OwnDelete, OwnUndo, OwnRedo, OwnSelectNeighbour, OwnSelectTwo, OwnSelectAll, OwnDeselect };

} // namespace

Q_DECLARE_METATYPE(std::vector<OwnStep>)

void TestDocScene::ownRepaintsLeaveNothingBehind_data()
{
    QTest::addColumn<bool>("hatched");
    QTest::addColumn<std::vector<OwnStep>>("steps");
    const std::pair<const char*, std::vector<OwnStep>> rows[]
        = {{"two nudges", {OwnNudge, OwnNudge}},
           {"nudge, undo, redo, nudge", {OwnNudge, OwnUndo, OwnRedo, OwnNudge}},
           {"nudge, delete", {OwnNudge, OwnDelete}},
           {"delete, undo, nudge", {OwnDelete, OwnUndo, OwnNudge}},
           {"delete, undo, redo, undo", {OwnDelete, OwnUndo, OwnRedo, OwnUndo}},
           {"another selected, nudged, deselected", {OwnSelectNeighbour, OwnNudge, OwnDeselect}},
           {"two selected, nudged twice, deselected", {OwnSelectTwo, OwnNudge, OwnNudge, OwnDeselect}},
           {"two selected, nudged, undone, deselected", {OwnSelectTwo, OwnNudge, OwnUndo, OwnDeselect}},
           // Only the handles of the frame around everything show and go.
           {"deselected, all selected, deselected", {OwnDeselect, OwnSelectAll, OwnDeselect}},
           {"delete, undo, redo, all selected", {OwnDelete, OwnUndo, OwnRedo, OwnSelectAll}},
           {"nudge, undo, redo, deselected, all selected", {OwnNudge, OwnUndo, OwnRedo, OwnDeselect, OwnSelectAll}},
           {"all selected, deselected, all selected again", {OwnSelectAll, OwnDeselect, OwnSelectAll}}};
    for (const bool hatched : {false, true})
        for (const auto& [name, steps] : rows)
            QTest::newRow(qPrintable(
                QStringLiteral("%1%2").arg(QLatin1String(name), hatched ? QStringLiteral(", hatched") : QString())))
                << hatched << steps;
}

void TestDocScene::ownRepaintsLeaveNothingBehind()
{
    // A drawing too large for Qt's tree index: the view draws the small regions of single edits
    // itself. Step after step, each repainted before the next and none by Qt in between, the view
    // shows at the end what a repaint of all of it shows: no object, handle or frame is left where
    // it was, none is missing where it is.
    QFETCH(bool, hatched);
    QFETCH(std::vector<OwnStep>, steps);
    kit::CanvasFixture canvas;
    const ShapePtr chosen = oneSelectedAmongMany(canvas, 20400, hatched);
    QVERIFY(canvas.scene->itemIndexMethod() == QGraphicsScene::NoIndex);
    PaintedRegion painted;
    QVERIFY(watchFromFirstPaint(canvas.view.viewport(), painted));
    const size_t at = canvas.doc->indexOfShape(chosen.get());
    const uint64_t ownBefore = canvas.view.ownRepaints();
    painted.paints = 0;
    for (const OwnStep step : steps) {
        // Steps far enough apart that no place of one lies within the places of the next.
        if (step == OwnNudge)
            canvas.scene->moveSelectedBy(12.0f, 9.0f);
        else if (step == OwnDelete)
            canvas.scene->removeSelectedObjects();
        else if (step == OwnUndo)
            canvas.scene->undo();
        else if (step == OwnRedo)
            canvas.scene->redo();
        else if (step == OwnSelectNeighbour)
            canvas.doc->selectShape(ShapeList {canvas.doc->shapeAt(at + 20)});
        else if (step == OwnSelectTwo)
            canvas.doc->selectShape(ShapeList {canvas.doc->shapeAt(at - 30), canvas.doc->shapeAt(at - 25 + 1500)});
        else if (step == OwnSelectAll)
            canvas.scene->selectAll();
        else
            canvas.doc->selectShape(ShapeList());
        QTRY_VERIFY_WITH_TIMEOUT(!painted.region.isEmpty(), 10000);
        QCoreApplication::processEvents();
        painted.region = QRegion();
    }
    // Every repaint on the way was the view's own (Qt's would have set its record right).
    QVERIFY(painted.paints >= int(steps.size()));
    QCOMPARE(canvas.view.ownRepaints() - ownBefore, uint64_t(painted.paints));
    QTRY_VERIFY_WITH_TIMEOUT(sameCanvas(canvas.view, "own repaints"), 10000);
    canvas.view.viewport()->removeEventFilter(&painted);
}

namespace {

// What happens before the change watched, and the change.
enum ListedBefore { BeforeNothing, BeforeMove, BeforeMoveUndo, BeforeSelectPart };
enum ListedChange { ChangeMove, ChangeUndo, ChangeRedo };

} // namespace

void TestDocScene::moveInAListedSceneKeepsQtInStep_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("change");
    QTest::newRow("everything moved") << int(BeforeNothing) << int(ChangeMove);
    QTest::newRow("a move undone") << int(BeforeMove) << int(ChangeUndo);
    QTest::newRow("a move redone") << int(BeforeMoveUndo) << int(ChangeRedo);
    QTest::newRow("thousands of them moved") << int(BeforeSelectPart) << int(ChangeMove);
}

void TestDocScene::moveInAListedSceneKeepsQtInStep()
{
    // A scene too large for Qt's tree index keeps its items in a plain list, and a change of
    // thousands of objects repaints it whole: the objects that only move leave Qt's notices of
    // their new bounds out. The view still repaints where they were and are, Qt's queries and the
    // scene's own hit test find them at their new place, and the scene's rectangle holds them.
    QFETCH(int, before);
    QFETCH(int, change);
    kit::CanvasFixture canvas;
    const int count = 20400;
    const int part = 3000;
    ShapeList shapes;
    for (int i = 0; i < count; ++i)
        shapes.push_back(centredRect((i % 150) * 0.4 - 30, (i / 150) * 0.4 - 30, 0.2, 0.2));
    canvas.doc->addShape(shapes);
    QCOMPARE(canvas.scene->itemIndexMethod(), QGraphicsScene::NoIndex);
    if (before == BeforeSelectPart) {
        canvas.doc->selectShape(ShapeList(shapes.begin(), shapes.begin() + part));
        shapes.resize(part);
    } else {
        canvas.scene->selectAll();
    }
    if (before == BeforeMove || before == BeforeMoveUndo)
        canvas.scene->moveSelectedBy(4.0f, 3.0f);
    if (before == BeforeMoveUndo)
        canvas.scene->undo();
    PaintedRegion painted;
    QVERIFY(watchFromFirstPaint(canvas.view.viewport(), painted));

    const ShapePtr first = shapes.front(), last = shapes.back();
    const auto viewRect
        = [&](const ShapePtr& shape) { return canvas.view.mapFromScene(rangeOf(shape)).boundingRect(); };
    const QRect firstBefore = viewRect(first), lastBefore = viewRect(last);
    const QRectF firstWas = rangeOf(first);
    if (change == ChangeMove)
        canvas.scene->moveSelectedBy(4.0f, 3.0f);
    else if (change == ChangeUndo)
        canvas.scene->undo();
    else
        canvas.scene->redo();
    const QRectF firstIs = rangeOf(first);
    QVERIFY(!firstIs.intersects(firstWas));
    const QRect firstAfter = viewRect(first), lastAfter = viewRect(last);

    // Qt's item queries and the scene's hit test.
    InteractiveObject* object = canvas.scene->objectOf(first.get()).data();
    QVERIFY(object);
    QVERIFY(canvas.scene->items(firstIs).contains(object));
    QVERIFY(!canvas.scene->items(firstWas).contains(object));
    QVERIFY(canvas.scene->items(firstIs.center()).contains(object));
    QCOMPARE(canvas.scene->objectAt(firstIs.center()).data(), object);
    QVERIFY(canvas.scene->objectAt(firstWas.center()).data() != object);
    // The scene's rectangle holds every item where it is now.
    QVERIFY(canvas.scene->sceneRect().contains(canvas.scene->itemsBoundingRect()));

    QTRY_VERIFY_WITH_TIMEOUT(painted.region.contains(firstBefore) && painted.region.contains(firstAfter)
                                 && painted.region.contains(lastBefore) && painted.region.contains(lastAfter),
                             30000);
    canvas.view.viewport()->removeEventFilter(&painted);
}

void TestDocScene::moveReadsChangedUserData_data()
{
    // What is done to the shape's user data between the object's rebuild and a move of the
    // shape, and whether the object then only follows the move (its user data as it read it).
    QTest::addColumn<UserDataChange>("change");
    QTest::addColumn<bool>("follows");
    const auto row = [](const char* name, UserDataChange c, bool follows) { QTest::newRow(name) << c << follows; };
    row(
        "nothing", [](kit::CanvasFixture&, const ShapePtr&) {}, true);
    row(
        "read", [](kit::CanvasFixture&, const ShapePtr& s) { (void)std::as_const(*s).getUserData().contains("Power"); },
        true);
    row(
        "handed out writable, left alone", [](kit::CanvasFixture&, const ShapePtr& s) { (void)s->getUserData(); },
        true);
    row(
        "rewritten in place with the same light",
        [](kit::CanvasFixture&, const ShapePtr& s) { s->getUserData().set("LightId", 1); }, true);
    row(
        "written in place", [](kit::CanvasFixture&, const ShapePtr& s) { s->getUserData().set("LightId", 3); }, false);
    row(
        "set anew",
        [](kit::CanvasFixture&, const ShapePtr& s) {
            Variant data = s->getUserData();
            data.set("LightId", 3);
            s->changeUserData(data);
        },
        false);
    row(
        "content of a copy with another light taken",
        [](kit::CanvasFixture&, const ShapePtr& s) {
            const ShapePtr copy = s->clone(true);
            copy->getUserData().set("LightId", 3);
            QCOMPARE(s->assign(*copy), kErrSuccess);
        },
        false);
    row(
        "written in place, then a content step undone",
        [](kit::CanvasFixture& canvas, const ShapePtr& s) {
            QCOMPARE(canvas.doc->setPenId(ShapeList {s}, 5), kErrSuccess);
            s->getUserData().set("LightId", 3);
            canvas.scene->undo(); // the content as it was before the step, read again
        },
        true);
}

void TestDocScene::moveReadsChangedUserData()
{
    // An object that only follows a move keeps what it read of its shape's user data (the light
    // of its paths): it does so exactly while that data is unchanged; otherwise it reads it again.
    QFETCH(UserDataChange, change);
    QFETCH(bool, follows);
    kit::CanvasFixture canvas;
    const ShapePtr shape = centredRect(0, 0, 4, 3);
    shape->getUserData().set("LightId", 1);
    const ShapePtr other = centredRect(20, 0, 4, 3);
    canvas.doc->addShape(ShapeList {shape, other});
    const QSharedPointer<InteractiveObject> object = canvas.scene->objectOf(shape.get());
    QVERIFY(object);
    QCOMPARE(object->pathCache().front().lightId, 1);

    change(canvas, shape);
    QCOMPARE(canvas.doc->translate(ShapeList {shape, other}, 2.5, -1), kErrSuccess);
    QCOMPARE(canvas.scene->objectOf(shape.get()), object);
    // A move only recorded waits for the paths' next read; a rebuild made them afresh.
    QCOMPARE(object->movePending(), follows);
    QVERIFY(object->isUpToDate());
    int light = 0;
    QVERIFY(std::as_const(*shape).getUserData().get("LightId", light) == 0);
    QCOMPARE(object->pathCache().front().lightId, light);
    QVERIFY(object->sceneBoundingRect().contains(rangeOf(shape)));
    QVERIFY(sameRect(object->sceneRect(), rangeOf(shape)));
}

namespace {

// Whether the rotary preview shows the arc of the span from `from` to `to`.
bool previewSpans(const AxisPerview& preview, double from, double to)
{
    AxisPerview expected;
    expected.setDiameter(preview.diameter());
    expected.setSpan(static_cast<float>(from), static_cast<float>(to - from));
    int start = 0, span = 0, wantedStart = 0, wantedSpan = 0;
    return preview.arcAngles(&start, &span) && expected.arcAngles(&wantedStart, &wantedSpan) && start == wantedStart
           && span == wantedSpan;
}

} // namespace

void TestDocScene::previewSpansEveryObject()
{
    // The rotary preview spans the union of all objects as each change leaves it.
    kit::CanvasFixture canvas;
    AxisPerview* preview = canvas.view.rotaryPreview();
    QVERIFY(preview);
    const ShapePtr left = centredRect(-30, 0, 10, 4), middle = centredRect(0, 0, 10, 4),
                   right = centredRect(30, 0, 10, 4);
    canvas.doc->addShape(ShapeList {left, middle, right});
    const auto spans = [&](double from, double to) { return previewSpans(*preview, from, to); };
    QVERIFY(spans(-35, 35));
    canvas.doc->delShape(ShapeList {right});
    QVERIFY(spans(-35, 5));
    canvas.doc->translate(ShapeList {middle}, -20, 0);
    QVERIFY(spans(-35, -15));
    canvas.doc->translate(ShapeList {left}, 15, 0);
    QVERIFY(spans(-25, -10));
    canvas.scene->undo();
    QVERIFY(spans(-35, -15));

    // With everything selected the span is the selection's; a locked object still counts.
    canvas.doc->addShape(ShapeList {right});
    canvas.scene->selectAll();
    QVERIFY(spans(-35, 35));
    canvas.scene->moveSelectedBy(10, 0);
    QVERIFY(spans(-25, 45));
    canvas.scene->objectOf(right.get())->setLocked(true);
    canvas.scene->moveSelectedBy(-20, 0);
    QVERIFY(spans(-45, 45));
    canvas.scene->objectOf(right.get())->setLocked(false);
    canvas.scene->moveSelectedBy(0, 0.5);
    QVERIFY(spans(-45, 45));
    canvas.scene->moveSelectedBy(-5, 0);
    QVERIFY(spans(-50, 40));
}

void TestDocScene::loadSpansEveryObject_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("loaded") << 0;
    QTest::newRow("loaded with a group") << 1;
    QTest::newRow("loaded selected") << 2;
    QTest::newRow("loaded onto shown objects") << 3;
    QTest::newRow("loaded, then the outermost removed") << 4;
    QTest::newRow("loaded, moved, undone") << 5;
}

void TestDocScene::loadSpansEveryObject()
{
    // The rectangle of all objects a load gathers as it makes them is the one a pass over them
    // finds, and follows the changes after it.
    QFETCH(int, change);
    kit::CanvasFixture canvas;
    AxisPerview* preview = canvas.view.rotaryPreview();
    QVERIFY(preview);
    const auto spans = [&](double from, double to) { return previewSpans(*preview, from, to); };
    if (change == 3)
        canvas.doc->addShape(ShapeList {centredRect(-60, 0, 10, 4)});
    ShapeList shapes;
    for (int i = 0; i < 8; ++i)
        shapes.push_back(centredRect(i * 10.0 - 30, 0, 6, 4));
    if (change == 2)
        for (const ShapePtr& shape : shapes)
            shape->setSelected(true);
    canvas.doc->addShape(shapes);
    if (change == 1) {
        ShapePtr group;
        QCOMPARE(canvas.doc->createShapeGroup(ShapeList {shapes[6], shapes[7]}, group), kErrSuccess);
    }
    QVERIFY(spans(change == 3 ? -65 : -33, 43));
    if (change == 4) {
        canvas.doc->delShape(ShapeList {shapes[7]});
        QVERIFY(spans(-33, 33));
    } else if (change == 5) {
        canvas.doc->translate(ShapeList {shapes[0]}, 100, 0);
        QVERIFY(spans(-23, 73));
        canvas.scene->undo();
        QVERIFY(spans(-33, 43));
    }
}

void TestDocScene::loadNumbersTheStack_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("loaded") << 0;
    QTest::newRow("loaded with a shape shown by no object") << 1;
    QTest::newRow("loaded onto shown objects") << 2;
    QTest::newRow("loaded, then the last put first") << 3;
    QTest::newRow("loaded, then the order reversed") << 4;
}

void TestDocScene::loadNumbersTheStack()
{
    // A load numbers its objects by their positions as it makes them; the stack stays the
    // document's order through the changes after it.
    QFETCH(int, change);
    kit::CanvasFixture canvas;
    if (change == 2)
        canvas.doc->addShape(ShapeList {centredRect(-60, 0, 10, 4)});
    ShapeList shapes;
    for (int i = 0; i < 6; ++i)
        shapes.push_back(centredRect(i * 10.0, 0, 6, 4));
    if (change == 1)
        shapes.insert(shapes.begin() + 2, std::make_shared<UnknownEntity>(kShapeCircle, "c"));
    canvas.doc->addShape(shapes);
    if (change == 0 || change == 1) {
        const ObjectList objects = canvas.scene->objects();
        for (size_t i = 0; i < objects.size(); ++i)
            QCOMPARE(objects[i]->zValue(), static_cast<qreal>(i));
    }
    if (change == 3) {
        ShapeList order = canvas.doc->getShapeList();
        std::rotate(order.begin(), order.end() - 1, order.end());
        canvas.doc->setShapeList(order);
    } else if (change == 4) {
        ShapeList reversed = canvas.doc->getShapeList();
        std::reverse(reversed.begin(), reversed.end());
        canvas.doc->setShapeList(reversed);
    }
    const ObjectList objects = canvas.scene->objects();
    QCOMPARE(shapesOf(objects).size(), canvas.scene->objects().size());
    ShapeList shown;
    for (const ShapePtr& shape : canvas.doc->getShapeList())
        if (canvas.scene->objectOf(shape.get()))
            shown.push_back(shape);
    QCOMPARE(shapesOf(objects), shown);
    for (size_t i = 1; i < objects.size(); ++i)
        QVERIFY(objects[i]->zValue() > objects[i - 1]->zValue());
}

namespace {

// The listed objects in the order Qt stacks and draws them.
ObjectList qtStacking(const QGraphicsScene& scene, const ObjectList& listed)
{
    std::unordered_map<const QGraphicsItem*, QSharedPointer<InteractiveObject>> of;
    for (const QSharedPointer<InteractiveObject>& object : listed)
        of.emplace(object.data(), object);
    ObjectList stacked;
    for (QGraphicsItem* item : scene.items(Qt::AscendingOrder))
        if (const auto it = of.find(item); it != of.end())
            stacked.push_back(it->second);
    return stacked;
}

} // namespace

void TestDocScene::qtStacksObjectsInListOrder_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("loaded") << 0;
    QTest::newRow("the last put first, again and again") << 1;
    QTest::newRow("the order reversed") << 2;
    QTest::newRow("the first sent to the top, again and again") << 3;
    QTest::newRow("spread removals, then their undo") << 4;
    QTest::newRow("new shapes put first") << 5;
}

void TestDocScene::qtStacksObjectsInListOrder()
{
    // Qt draws the objects as their list stacks them through any change of the order, and they
    // hang under a few top-level items, not one each: Qt's pass over changed items after any
    // change visits every top-level item.
    QFETCH(int, change);
    kit::CanvasFixture canvas;
    constexpr int kCount = 1500;
    ShapeList shapes;
    for (int i = 0; i < kCount; ++i)
        shapes.push_back(centredRect((i % 50) * 3.0, (i / 50) * 3.0, 4, 4));
    canvas.doc->addShape(shapes);
    const auto putFirst = [&](const ShapeList& moved) {
        ShapeList order = canvas.doc->getShapeList();
        for (const ShapePtr& shape : moved)
            order.erase(std::find(order.begin(), order.end(), shape));
        order.insert(order.begin(), moved.begin(), moved.end());
        canvas.doc->setShapeList(order);
    };
    if (change == 1) {
        for (int i = 0; i < 40; ++i)
            putFirst(ShapeList {canvas.doc->getShapeList().back()});
    } else if (change == 2) {
        ShapeList reversed = canvas.doc->getShapeList();
        std::reverse(reversed.begin(), reversed.end());
        canvas.doc->setShapeList(reversed);
    } else if (change == 3) {
        for (int i = 0; i < 40; ++i) {
            canvas.scene->selectObject(canvas.scene->objects().front(), true);
            canvas.scene->moveSelectionToEnd();
        }
    } else if (change == 4) {
        for (int i = 0; i < 30; ++i)
            QCOMPARE(canvas.doc->delShape(ShapeList {canvas.doc->getShapeList().at(size_t(i * 47))}), kErrSuccess);
        for (int i = 0; i < 30; ++i)
            canvas.scene->undo();
        QCOMPARE(canvas.doc->getShapeList(), shapes);
    } else if (change == 5) {
        for (int i = 0; i < 5; ++i) {
            const ShapeList added {centredRect(-10, i * 3.0, 4, 4), centredRect(-20, i * 3.0, 4, 4)};
            canvas.doc->addShape(added);
            putFirst(added);
        }
    }
    const ObjectList objects = canvas.scene->objects();
    QCOMPARE(objects.size(), canvas.doc->getShapeList().size());
    QCOMPARE(shapesOf(objects), canvas.doc->getShapeList());
    QVERIFY(qtStacking(*canvas.scene, objects) == objects);
    int topLevel = 0;
    for (const QGraphicsItem* item : canvas.scene->items())
        topLevel += item->parentItem() ? 0 : 1;
    QVERIFY2(topLevel < kCount / 50, qPrintable(QString::number(topLevel)));
}

void TestDocScene::commitOrderWritesTheOrder()
{
    kit::CanvasFixture canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4), b = centredRect(10, 0, 4, 4), c = centredRect(20, 0, 4, 4);
    canvas.doc->addShape(ShapeList {a, b, c});
    const ObjectList before = canvas.scene->objects();
    canvas.scene->selectObject(before[0], true);
    const int steps = canvas.undoSteps();
    canvas.scene->moveSelectionToEnd();
    QCOMPARE(canvas.doc->getShapeList(), (ShapeList {b, c, a}));
    QCOMPARE(canvas.scene->objects(), (ObjectList {before[1], before[2], before[0]}));
    QCOMPARE(canvas.scene->objects()[2]->zValue(), 2.0);
    QCOMPARE(canvas.undoSteps(), steps + 1);
    canvas.scene->undo();
    QCOMPARE(canvas.scene->objects(), before);
    QCOMPARE(before[0]->zValue(), 0.0);
}

void TestDocScene::clickSelectsInTheDocument()
{
    kit::CanvasFixture canvas;
    const ShapePtr a = centredRect(0, 0, 10, 10), b = centredRect(20, 0, 10, 10);
    canvas.doc->addShape(ShapeList {a, b});
    QSignalSpy changed(canvas.scene.get(), &Scene::signal_doc_changed);
    canvas.click(QPointF(1, 1));
    QCOMPARE(canvas.selected(), ShapeList {a});
    QVERIFY(changed.count() >= 1);
    QVERIFY(m_dock->calls.contains(QStringLiteral("syncSelection")));
    QVERIFY(!canvas.scene->objectOf(a.get())->handleItems().empty());
    canvas.click(QPointF(21, 1), Qt::ShiftModifier);
    QCOMPARE(canvas.selected(), (ShapeList {a, b}));
    QVERIFY(canvas.scene->selectionBox());
    // The rulers shade the selection.
    QVERIFY(sameRect(canvas.view.ruler()->horizontalBar()->selectionRange(), QRectF(-5, -5, 30, 10)));
    canvas.click(QPointF(50, 50));
    QVERIFY(canvas.selected().empty());
}

void TestDocScene::batchIsOneStepAndOneReread()
{
    kit::CanvasFixture canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4), b = centredRect(10, 0, 4, 4);
    canvas.doc->addShape(ShapeList {a, b});
    const ObjectList objects = canvas.scene->objects();
    canvas.doc->selectShape(ShapeList {a});
    const int steps = canvas.undoSteps();
    QSignalSpy changed(canvas.scene.get(), &Scene::signal_doc_changed);
    {
        DocSceneActionGroup batch(canvas.scene.get(), objects);
        canvas.doc->translate(ShapeList {a}, 5, 0);
        canvas.doc->translate(ShapeList {b}, 0, 5);
        // The objects still show the old state; the rulers already follow the selection.
        QVERIFY(sameRect(objects[0]->shape().boundingRect(), QRectF(-2, -2, 4, 4)));
        QVERIFY(sameRect(objects[1]->shape().boundingRect(), QRectF(8, -2, 4, 4)));
        QVERIFY(sameRect(canvas.view.ruler()->horizontalBar()->selectionRange(), QRectF(3, -2, 4, 4)));
        QCOMPARE(changed.count(), 0);
    }
    QCOMPARE(changed.count(), 1);
    QVERIFY(sameRect(objects[0]->shape().boundingRect(), QRectF(3, -2, 4, 4)));
    QVERIFY(sameRect(objects[1]->shape().boundingRect(), QRectF(8, 3, 4, 4)));
    QCOMPARE(canvas.undoSteps(), steps + 1);
    QCOMPARE(canvas.scene->objects(), objects);
    canvas.scene->undo();
    QVERIFY(sameRect(rangeOf(a), QRectF(-2, -2, 4, 4)));
    QVERIFY(sameRect(rangeOf(b), QRectF(8, -2, 4, 4)));
    QVERIFY(sameRect(objects[1]->shape().boundingRect(), QRectF(8, -2, 4, 4)));

    // The guard can hold the scene's handle.
    DocSceneHandle handle(new DocScene(canvas.doc, &canvas.view));
    handle->syncFromDoc(ObjectList());
    {
        DocSceneActionGroup batch(handle, handle->objects());
        canvas.doc->translate(ShapeList {a}, 1, 0);
        canvas.doc->translate(ShapeList {a}, 1, 0);
    }
    QCOMPARE(canvas.undoSteps(), steps + 1); // the undo above, then one more step
    QVERIFY(sameRect(handle->objectOf(a.get())->shape().boundingRect(), QRectF(0, -2, 4, 4)));
}

void TestDocScene::updateGuardDefersTheReread()
{
    kit::CanvasFixture canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4);
    const QSharedPointer<InteractiveObject> object = canvas.add(a);
    const int steps = canvas.undoSteps();
    QSignalSpy changed(canvas.scene.get(), &Scene::signal_doc_changed);
    {
        DocSceneUpdateGuard guard(canvas.scene.get(), ObjectList {object});
        canvas.doc->translate(ShapeList {a}, 5, 0);
        canvas.doc->translate(ShapeList {a}, 5, 0);
        QVERIFY(sameRect(object->shape().boundingRect(), QRectF(-2, -2, 4, 4)));
    }
    QCOMPARE(changed.count(), 1);
    QCOMPARE(canvas.undoSteps(), steps + 2); // no grouping
    QVERIFY(sameRect(object->shape().boundingRect(), QRectF(8, -2, 4, 4)));
}

void TestDocScene::otherDocumentsChangeNothing()
{
    kit::CanvasFixture canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4);
    canvas.add(a);
    const ObjectList before = canvas.scene->objects();
    QSignalSpy changed(canvas.scene.get(), &Scene::signal_doc_changed);
    auto other = std::make_shared<ZurDoc>();
    const ShapePtr foreign = centredRect(50, 50, 4, 4);
    other->addShape(ShapeList {foreign});
    other->selectShape(ShapeList {foreign});
    other->translate(ShapeList {foreign}, 1, 1);
    other->undo(1);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(canvas.scene->objects(), before);
    QVERIFY(!canvas.scene->objectOf(foreign.get()));
}

void TestDocScene::shapeWithoutObjectStaysInTheDocument()
{
    kit::CanvasFixture canvas;
    const ShapePtr circle = std::make_shared<UnknownEntity>(kShapeCircle, "c");
    const ShapePtr rect = centredRect(0, 0, 4, 4);
    canvas.doc->addShape(ShapeList {circle, rect});
    QCOMPARE(canvas.doc->getShapeList().size(), size_t(2));
    QCOMPARE(canvas.scene->objects().size(), size_t(1));
    QVERIFY(!canvas.scene->objectOf(circle.get()));
    QCOMPARE(canvas.scene->objects().front()->zValue(), 0.0);
    const QString path = tempFile(QStringLiteral("unknown.orzr"));
    QCOMPARE(canvas.doc->saveAs(path.toStdWString()), SdkError(0));
    ZurDoc reread;
    QCOMPARE(reread.open(path.toStdWString()), SdkError(0));
    QCOMPARE(reread.getShapeList().size(), size_t(2));
    QCOMPARE(int(reread.getShapeList().front()->type()), int(kShapeCircle));
}

void TestDocScene::emptiedDocumentLeavesNoObject()
{
    kit::CanvasFixture canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4), b = centredRect(10, 0, 4, 4);
    canvas.doc->addShape(ShapeList {a, b});
    const ObjectList objects = canvas.scene->objects();
    canvas.doc->delShape(ShapeList {a, b});
    QVERIFY(canvas.scene->objects().empty());
    for (const auto& o : objects)
        QVERIFY(!canvas.scene->holdsShown(o.data()));
    QVERIFY(!canvas.scene->selectionBox());
}

void TestDocScene::noDocumentIgnoresEverything()
{
    DocView view;
    DocScene scene(nullptr, &view);
    QVERIFY(!scene.syncFromDoc(ObjectList()));
    auto object = QSharedPointer<RectObject>::create(nullptr);
    scene.addObject(object, true);
    QVERIFY(scene.objects().empty());
    scene.undo();
    scene.redo();
    scene.moveSelectionTo(QPointF(1, 1));
    QCOMPARE(scene.selectedPen(), -1);
    QCOMPARE(scene.selectedMarkParam(2, 5), 0);
    QVERIFY(!scene.commitOrder());
}

// ---- Marking values ------------------------------------------------------------------------------

void TestDocScene::markValuesWithoutSelection()
{
    kit::CanvasFixture canvas;
    canvas.add(centredRect(0, 0, 4, 4));
    QCOMPARE(canvas.scene->selectedPen(), -1);
    QCOMPARE(canvas.scene->selectedMarkParam(2, 50), 0);
    QCOMPARE(canvas.scene->selectedMarkParamF(1, 50.0f), 0.0f);
}

void TestDocScene::markValuesOfTheSelection()
{
    kit::CanvasFixture canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4), b = centredRect(10, 0, 4, 4), c = centredRect(20, 0, 4, 4);
    canvas.doc->addShape(ShapeList {a, b, c});
    canvas.doc->selectShape(ShapeList {a, b});
    // Missing keys read as the default.
    QCOMPARE(canvas.scene->selectedMarkParam(2, 42), 42);
    QCOMPARE(canvas.scene->selectedMarkParamF(7, 20.5f), 20.5f);

    canvas.scene->setSelectedMarkParam(2, 80);
    canvas.scene->setSelectedMarkParam(3, 4);
    canvas.scene->setSelectedMarkParam(5, 55);
    canvas.scene->setSelectedMarkParamF(1, 1500.5f);
    canvas.scene->setSelectedMarkParamF(7, 40.0f);
    for (const ShapePtr& e : {a, b}) {
        QVERIFY(userDataIs(e, "Power", 80));
        QVERIFY(userDataIs(e, "Times", 4));
        QVERIFY(userDataIs(e, "SpeedPer", 55));
        QVERIFY(userDataIs(e, "Speed", 1500.5));
        QVERIFY(userDataIs(e, "Frequency", 40.0));
    }
    QVERIFY(c->getUserData().empty());
    QCOMPARE(canvas.scene->selectedMarkParam(2, 0), 80);
    QCOMPARE(canvas.scene->selectedMarkParamF(1, 0), 1500.5f);
    // Kinds of the other type and unknown kinds read 0 and write nothing.
    QCOMPARE(canvas.scene->selectedMarkParam(1, 9), 0);
    QCOMPARE(canvas.scene->selectedMarkParamF(2, 9), 0.0f);
    QCOMPARE(canvas.scene->selectedMarkParam(9, 9), 0);
    canvas.scene->setSelectedMarkParam(9, 1);
    canvas.scene->setSelectedMarkParamF(3, 1);
    QVERIFY(userDataIs(a, "Times", 4));

    // One object at a time.
    const QSharedPointer<InteractiveObject> objectC = canvas.scene->objectOf(c.get());
    canvas.scene->setObjectMarkParamF(objectC, 7, 25.0f);
    QVERIFY(userDataIs(c, "Frequency", 25.0));
    QCOMPARE(canvas.scene->objectMarkParam(canvas.scene->objectOf(a.get()), 2), 80);
    QCOMPARE(canvas.scene->objectMarkParam(canvas.scene->objectOf(a.get()), 1), 0);

    // A locked object is left out.
    canvas.scene->objectOf(b.get())->setLocked(true);
    canvas.scene->setSelectedMarkParam(2, 5);
    QVERIFY(userDataIs(a, "Power", 5));
    QVERIFY(userDataIs(b, "Power", 80));
}

void TestDocScene::lightIdRebuildsPowerMarksDirty()
{
    kit::CanvasFixture canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4);
    const QSharedPointer<InteractiveObject> object = canvas.add(a);
    canvas.doc->selectShape(ShapeList {a});
    QCOMPARE(object->pathCache().front().lightId, 1);

    canvas.scene->setSelectedMarkParam(2, 30);
    QCOMPARE(object->dirtyFlags(), InteractiveObject::kDirtyEntity);

    canvas.scene->setSelectedMarkParam(4, 0);
    QCOMPARE(object->dirtyFlags(), 0);
    QCOMPARE(object->pathCache().front().lightId, 0); // drawn blue at once
    QVERIFY(object->isUpToDate());
}

void TestDocScene::pens()
{
    kit::CanvasFixture canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4), b = centredRect(10, 0, 4, 4), c = centredRect(20, 0, 4, 4);
    canvas.doc->addShape(ShapeList {a, b, c});
    canvas.doc->selectShape(ShapeList {b, c});
    const int steps = canvas.undoSteps();
    canvas.scene->setSelectedPen(5);
    QCOMPARE(int(b->getPenNo()), 5);
    QCOMPARE(int(c->getPenNo()), 5);
    QCOMPARE(int(a->getPenNo()), 0);
    QCOMPARE(canvas.undoSteps(), steps + 1);
    QCOMPARE(canvas.scene->selectedPen(), 5);

    canvas.scene->selectByPen(0);
    QVERIFY(a->isSelected() && !b->isSelected() && !c->isSelected());
    QCOMPARE(canvas.scene->selectedObjects(false).size(), size_t(1));
    QVERIFY(!canvas.scene->objectOf(a.get())->handleItems().empty());
    canvas.scene->selectByPen(5);
    QCOMPARE(canvas.scene->selectedObjects(false).size(), size_t(2));
    QVERIFY(canvas.scene->selectionBox());
    canvas.scene->selectByPen(17); // no shape uses it
    QVERIFY(canvas.scene->selectedObjects(true).empty());
    QVERIFY(!canvas.scene->selectionBox());
}

void TestDocScene::markValuesMarkTheDocumentModified()
{
    kit::CanvasFixture canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4);
    canvas.add(a);
    canvas.doc->selectShape(ShapeList {a});
    const QString path = tempFile(QStringLiteral("modified.orzr"));
    QCOMPARE(canvas.doc->saveAs(path.toStdWString()), SdkError(0));
    QVERIFY(!canvas.doc->isContentChanged());
    canvas.scene->setSelectedMarkParam(2, 33);
    QVERIFY(canvas.doc->isContentChanged());
}

// ---- Selection edits -----------------------------------------------------------------------------

void TestDocScene::moveResizeRotate()
{
    kit::CanvasFixture canvas;
    const ShapePtr a = centredRect(0, 0, 10, 10), b = centredRect(20, 0, 10, 10);
    canvas.doc->addShape(ShapeList {a, b});
    canvas.doc->selectShape(ShapeList {a, b});
    const int steps = canvas.undoSteps();
    canvas.scene->moveSelectionTo(QPointF(0, 0));
    QVERIFY(sameRect(rangeOf(a), QRectF(-15, -5, 10, 10)));
    QVERIFY(sameRect(rangeOf(b), QRectF(5, -5, 10, 10)));
    canvas.scene->resizeSelectionTo(QSizeF(60, 20));
    QVERIFY(sameRect(rangeOf(a), QRectF(-30, -10, 20, 20)));
    QVERIFY(sameRect(rangeOf(b), QRectF(10, -10, 20, 20)));
    QCOMPARE(canvas.undoSteps(), steps + 2); // one step each, for the whole selection

    // The first selected shape ends at the angle, the others turn by the same amount.
    canvas.doc->rotate(ShapeList {a}, 10, PointF2d(-20, 0));
    canvas.scene->rotateSelectionTo(30);
    QVERIFY(std::abs(a->getRotatedAngle() - 30) < 1e-4);
    QVERIFY(std::abs(b->getRotatedAngle() - 20) < 1e-4);
    canvas.scene->rotateSelectionTo(0, QPointF(0, 0));
    QVERIFY(std::abs(a->getRotatedAngle()) < 1e-4);
    QVERIFY(std::abs(b->getRotatedAngle() + 10) < 1e-4);
}

void TestDocScene::resizeOfZeroWidthScalesVertically()
{
    kit::CanvasFixture canvas;
    auto line = std::make_shared<PolylineEntity>("line");
    PathsConcept paths;
    PathConcept<PointF2d> path;
    path.points = {PointF2d(0, 0), PointF2d(0, 10)};
    paths.paths.push_back(path);
    line->changePaths(paths);
    canvas.add(line);
    canvas.doc->selectShape(ShapeList {line});
    canvas.scene->resizeSelectionTo(QSizeF(50, 20));
    QVERIFY(sameRect(rangeOf(line), QRectF(0, -5, 0, 20)));
}

void TestDocScene::removeObjects()
{
    kit::CanvasFixture canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4), b = centredRect(10, 0, 4, 4);
    canvas.doc->addShape(ShapeList {a, b});
    const int steps = canvas.undoSteps();
    canvas.scene->removeObjects(ObjectList());
    QCOMPARE(canvas.undoSteps(), steps);
    const ObjectList objects = canvas.scene->objects();
    m_dock->calls.clear();
    canvas.scene->removeObjects(objects);
    QVERIFY(canvas.doc->getShapeList().empty());
    QVERIFY(canvas.scene->objects().empty());
    QCOMPARE(canvas.undoSteps(), steps + 1);
    // The list is told which objects left, not asked to look over every row.
    QCOMPARE(m_dock->calls, QStringList {QStringLiteral("follow")});
    QCOMPARE(m_dock->followed.left.size(), objects.size());
}

void TestDocScene::selectionQueries()
{
    kit::CanvasFixture canvas;
    const ShapePtr input = std::make_shared<InputEntity>("in");
    auto text = std::make_shared<TextEntity>("t", L"");
    canvas.doc->addShape(ShapeList {input, text});
    QVERIFY(canvas.scene->objectOf(text.get()));
    canvas.doc->selectShape(ShapeList {input});
    QVERIFY(!canvas.scene->hasSelectedRealShape());
    QVERIFY(!canvas.scene->hasSelectedText());
    QVERIFY(!canvas.scene->hasSelectedReadable());
    canvas.doc->selectShape(ShapeList {input, text});
    QVERIFY(canvas.scene->hasSelectedRealShape());
    QVERIFY(canvas.scene->hasSelectedText());
    QVERIFY(canvas.scene->hasSelectedReadable());
    QVERIFY(canvas.scene->variableObjects().empty());
    text->changeEnableDataSource(true);
    text->changeDataSources({"source-1"});
    QCOMPARE(canvas.scene->variableObjects(), ObjectList {canvas.scene->objectOf(text.get())});
}

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestDocScene test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_doc_scene.moc"
