// The document scene on a document view, bound to a real document whose announcements reach it
// through the application's relay: new shapes (selection, names, marking values), object identity
// across edits, undo and redo, batches, the stacking order, announcements of other documents,
// shapes without object class and the marking values of the selection. The selection, the
// repaints and the drawings too large for Qt's tree index have programs of their own.
#include "DocSceneKit.h"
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
#include "canvas/scene/CanvasState.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/scene/ObjectListOps.h"
#include "shape/Entities.h"
#include "shape/TextEntity.h"
#include "shape/VirtualEntities.h"
#include "shell/CApp.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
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

template <typename T> bool userDataIs(const ShapePtr& e, const char* key, T expected)
{
    T value {};
    return e->getUserData().get(key, value) == 0 && value == expected;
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
    void reReadsOnlyTheNamedShapes_data();
    void reReadsOnlyTheNamedShapes();
    void staleObjectsAreStillRefreshed();
    void shapeMovedWithinABatchKeepsTheOrder();
    void movedObjectsDrawWhatARebuildDraws_data();
    void movedObjectsDrawWhatARebuildDraws();
    void userDataChangedInPlaceIsDrawn();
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
    void batchIsOneStepAndOneReread();
    void updateGuardDefersTheReread();
    void otherDocumentsChangeNothing();
    void shapeWithoutObjectStaysInTheDocument();
    void emptiedDocumentLeavesNoObject();
    void keptObjectLeavesOnceNothingBringsItBack_data();
    void keptObjectLeavesOnceNothingBringsItBack();
    void noDocumentIgnoresEverything();
    void markValuesWithoutSelection();
    void markValuesOfTheSelection();
    void lightIdRebuildsPowerMarksDirty();
    void pens();
    void markValuesMarkTheDocumentModified();

private:
    std::unique_ptr<scenekit::RecordingDock> m_dock;
};

void TestDocScene::initTestCase()
{
    scenekit::useClickTool();
    // Every step of every test leaves the canvas state in agreement with the object list.
    kit::checkEveryChange();
}

void TestDocScene::init()
{
    m_dock = std::make_unique<scenekit::RecordingDock>();
}

void TestDocScene::cleanup()
{
    m_dock.reset();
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

void TestDocScene::keptObjectLeavesOnceNothingBringsItBack_data()
{
    QTest::addColumn<QString>("batch");
    QTest::newRow("an insertion undone, then a new edit") << QStringLiteral("undo");
    QTest::newRow("a removal, then steps past the undo limit") << QStringLiteral("limit");
}

// A batch whose re-read lets the history go first and keeps an object after: the history let
// go of the object's shape before the scene kept it, so the count of released steps has moved
// already when the next re-read comes. That re-read, though the history let go of nothing
// since, takes the object out, and with it the last hold on the deleted shape.
void TestDocScene::keptObjectLeavesOnceNothingBringsItBack()
{
    QFETCH(QString, batch);
    kit::CanvasFixture canvas;
    const ShapePtr y = centredRect(0, 0, 4, 4), w = centredRect(10, 0, 4, 4);
    ShapePtr x = centredRect(20, 0, 4, 4);
    canvas.doc->addShape(ShapeList {y, w});
    if (batch == QLatin1String("limit")) {
        canvas.doc->addShape(ShapeList {x});
        QCOMPARE(canvas.doc->setUndoLimit(2), kErrSuccess);
    }
    const QSharedPointer<InteractiveObject> objectY = canvas.object(y);
    canvas.doc->delShape(ShapeList {y});
    if (batch == QLatin1String("undo"))
        canvas.doc->addShape(ShapeList {x});
    QVERIFY(objectY->isKeptHidden());
    canvas.doc->notifyShapeChanged(ShapeList()); // a re-read: the kept object is weighed, and stays
    QCOMPARE(canvas.scene->canvasState().kept(), ObjectList {objectY});

    QWeakPointer<InteractiveObject> objectX = canvas.object(x).toWeakRef();
    QVERIFY(objectX);
    {
        DocSceneUpdateGuard guard(canvas.scene.get(), ObjectList());
        if (batch == QLatin1String("undo")) {
            QCOMPARE(canvas.doc->undo(), kErrSuccess); // x out, to come back by a redo ...
            QCOMPARE(canvas.doc->translate(ShapeList {w}, 1, 0), kErrSuccess); // ... no more
        } else {
            QCOMPARE(canvas.doc->delShape(ShapeList {x}), kErrSuccess);
            for (int step = 0; step < 2; ++step) // the removal's step leaves the history
                QCOMPARE(canvas.doc->translate(ShapeList {w}, 1, 0), kErrSuccess);
        }
    }
    std::vector<const ShapeEntity*> restorable {x.get()};
    canvas.doc->keepRestorable(restorable);
    QVERIFY(restorable.empty());
    QVERIFY(!canvas.doc->historyEmpty());
    // Kept by the re-read that found the history without it.
    QVERIFY(objectX && objectX.toStrongRef()->isKeptHidden());

    const std::weak_ptr<ShapeEntity> shapeX = x;
    x.reset();
    const uint64_t releases = canvas.doc->historyReleases();
    canvas.doc->notifyShapeChanged(ShapeList());
    QCOMPARE(canvas.doc->historyReleases(), releases);
    QVERIFY(!objectX);
    QVERIFY(shapeX.expired());
    // What the history can still bring back stays kept, and comes back as itself.
    if (batch == QLatin1String("undo")) {
        QCOMPARE(canvas.scene->canvasState().kept(), ObjectList {objectY});
        canvas.scene->undo();
        canvas.scene->undo();
        QCOMPARE(canvas.scene->objectOf(y.get()), objectY);
        QVERIFY(canvas.scene->holdsShown(objectY.data()));
    } else {
        QVERIFY(canvas.scene->canvasState().kept().empty());
    }
    QCOMPARE(canvas.scene->checkConsistency(), QString());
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
