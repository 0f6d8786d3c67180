// The document scene's selection: the selection box, the selection kept through edits and undo,
// select-all and the extent of a moved selection, clicks, and the edits of the selection (move,
// resize, rotate, removal).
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
#include "canvas/scene/CanvasState.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/scene/ObjectListOps.h"
#include "shape/Entities.h"
#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "shape/TextEntity.h"
#include "shape/VirtualEntities.h"
#include "shell/CApp.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
#include <QImage>
#include <QPainterPath>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

namespace {

using quorix::test::centredRect;
using quorix::test::rangeOf;
using quorix::test::sameRect;

// Squares of 4 in a row, 10 apart from the origin on.
ShapeList rowOfSquares(int count)
{
    ShapeList shapes;
    for (int i = 0; i < count; ++i)
        shapes.push_back(centredRect(i * 10.0, 0, 4, 4));
    return shapes;
}

} // namespace

class TestDocSceneSelection : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void selectionBoxFollowsTheSelection();
    void selectionIsKeptThroughEdits();
    void selectionAndPenFollowUndoneRemovals_data();
    void selectionAndPenFollowUndoneRemovals();
    void selectionFollowsAReplacementInPlace();
    void selectAllFollowsChanges_data();
    void selectAllFollowsChanges();
    void kindCountsFollowTheirOwnDocument();
    void checkNamesAWrongCache_data();
    void checkNamesAWrongCache();
    void movedSelectionKeepsItsExtent_data();
    void movedSelectionKeepsItsExtent();
    void clickSelectsInTheDocument();
    void selectionIsTheDocumentsAlone_data();
    void selectionIsTheDocumentsAlone();
    void moveResizeRotate();
    void resizeOfZeroWidthScalesVertically();
    void removeObjects();
    void selectionQueries();

private:
    std::unique_ptr<scenekit::RecordingDock> m_dock;
};

void TestDocSceneSelection::initTestCase()
{
    scenekit::useClickTool();
    // Every step of every test leaves the canvas state in agreement with the object list.
    kit::checkEveryChange();
}

void TestDocSceneSelection::init()
{
    m_dock = std::make_unique<scenekit::RecordingDock>();
}

void TestDocSceneSelection::cleanup()
{
    m_dock.reset();
}

void TestDocSceneSelection::selectionBoxFollowsTheSelection()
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

void TestDocSceneSelection::selectionIsKeptThroughEdits()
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

void TestDocSceneSelection::selectionAndPenFollowUndoneRemovals_data()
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
void TestDocSceneSelection::selectionFollowsAReplacementInPlace()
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
void TestDocSceneSelection::selectionAndPenFollowUndoneRemovals()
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
void TestDocSceneSelection::selectAllFollowsChanges_data()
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

void TestDocSceneSelection::selectAllFollowsChanges()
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

// A canvas counts the kinds of its objects once and counts them all again only when a fill of its
// own document's shapes was turned on or off in place: an edit and its undo in another document
// (a hatched shape made again there) leave its counts alone, and its own turns still reach it.
void TestDocSceneSelection::kindCountsFollowTheirOwnDocument()
{
    kit::DocumentTab a, b;
    FillParam hatched;
    hatched.layers[0].enable = true;
    ShapeList shown;
    for (int i = 0; i < 4; ++i)
        shown.push_back(centredRect(i * 10.0, 0, 4, 4));
    a.doc->addShape(shown);
    a.scene->selectAll();
    QVERIFY(!a.scene->selectionKinds().allFilled);
    const QSharedPointer<InteractiveObject> counted = a.object(shown[1]);
    const uint64_t tally = counted->kindTally();
    QVERIFY(tally != 0);

    const ShapePtr other = centredRect(0, 0, 4, 4);
    b.doc->addShape(ShapeList {other});
    const ShapePtr filled = other->clone(true);
    filled->changeFillParam(hatched);
    QCOMPARE(b.doc->editShape(ShapeList {other}, filled), kErrSuccess);
    QVERIFY(other->getFillParam().isFillEnabled());
    QCOMPARE(b.doc->undo(), kErrSuccess);
    QVERIFY(!other->getFillParam().isFillEnabled());

    // A's counts were not taken again.
    a.scene->selectAll();
    QVERIFY(!a.scene->selectionKinds().allFilled);
    QCOMPARE(counted->kindTally(), tally);

    // A's own fills turned in place are read again.
    for (const ShapePtr& shape : shown)
        shape->changeFillParam(hatched);
    a.scene->selectAll();
    QVERIFY(a.scene->selectionKinds().allFilled);
    QVERIFY(counted->kindTally() != tally);
    QVERIFY2(a.scene->checkConsistency().isEmpty(), qPrintable(a.scene->checkConsistency()));
}

// The consistency check compares each fact the canvas keeps under a current key with a fresh pass
// over the objects: one made wrong is named (and the test mends it before the scene is checked
// again as it goes).
void TestDocSceneSelection::checkNamesAWrongCache_data()
{
    QTest::addColumn<int>("cache");
    QTest::addColumn<QString>("problem");
    QTest::newRow("extent of the selection") << 0 << "the kept extent of the selection";
    QTest::newRow("kinds of the selection") << 1 << "the kept kinds of the selection";
    QTest::newRow("extent of the list") << 2 << "the kept extent of the list";
    QTest::newRow("counted kinds of the list") << 3 << "a listed object is not counted among the kinds";
}

void TestDocSceneSelection::checkNamesAWrongCache()
{
    QFETCH(int, cache);
    QFETCH(QString, problem);
    kit::DocumentTab tab;
    const ShapeList shapes {centredRect(0, 0, 4, 4), centredRect(10, 0, 4, 4), centredRect(20, 0, 4, 4)};
    tab.doc->addShape(shapes);
    DocScene& scene = *tab.scene;
    if (cache >= 2)
        scene.selectAll();
    else
        tab.doc->selectShape(ShapeList {shapes[0], shapes[1]});
    scene.selectionExtent();
    scene.selectionKinds();
    QVERIFY2(scene.checkConsistency().isEmpty(), qPrintable(scene.checkConsistency()));

    CanvasState::Facts& facts = scene.canvasState().facts();
    const CanvasState::Facts kept = facts;
    const QSharedPointer<InteractiveObject> object = tab.object(shapes[1]);
    const uint64_t tally = object->kindTally();
    const uint16_t bits = object->kindTallyBits();
    switch (cache) {
    case 0:
        facts.extent.rect.translate(1, 0);
        break;
    case 1:
        facts.kinds.text = !facts.kinds.text;
        break;
    case 2:
        facts.listExtent.unlocked += 1;
        break;
    default:
        QVERIFY(tally != 0);
        object->setKindTally(0, 0);
        break;
    }
    const QString found = scene.checkConsistency();
    QVERIFY2(found.startsWith(problem), qPrintable(found));

    facts = kept;
    object->setKindTally(tally, bits);
    QVERIFY2(scene.checkConsistency().isEmpty(), qPrintable(scene.checkConsistency()));
}

void TestDocSceneSelection::movedSelectionKeepsItsExtent_data()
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

void TestDocSceneSelection::movedSelectionKeepsItsExtent()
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

void TestDocSceneSelection::clickSelectsInTheDocument()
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

void TestDocSceneSelection::selectionIsTheDocumentsAlone_data()
{
    QTest::addColumn<ShapePtr>("shape");
    QTest::newRow("rectangle") << ShapePtr(centredRect(0, 0, 10, 10));
    auto group = std::make_shared<GroupEntity>("group");
    group->changeSubShapeList(ShapeList {centredRect(0, 0, 10, 10), centredRect(3, 3, 4, 4)});
    QTest::newRow("group") << ShapePtr(group);
    QImage grey(40, 20, QImage::Format_RGB32);
    grey.fill(Qt::darkGray);
    auto picture = std::make_shared<ImageEntity>("picture");
    picture->changeOriginalImage(utils::Image::fromQImage(grey, 25.4, 25.4)); // 40 x 20 mm
    QTest::newRow("picture") << ShapePtr(picture);
    QTest::newRow("delay") << ShapePtr(std::make_shared<TimerEntity>("delay"));
}

void TestDocSceneSelection::selectionIsTheDocumentsAlone()
{
    // Of every kind of canvas object, and of the handles its selection shows: clicks (Ctrl
    // toggling in Qt's own selection) and a selection area over the whole scene leave Qt's
    // selection empty. The clicks select in the document; the area changes nothing.
    QFETCH(ShapePtr, shape);
    kit::CanvasFixture canvas;
    const ShapePtr other = centredRect(60, 0, 4, 4);
    canvas.doc->addShape(ShapeList {shape, other});
    const QSharedPointer<InteractiveObject> object = canvas.object(shape);
    QVERIFY(object);
    const QPointF inside = object->sceneRect().center();
    canvas.click(inside);
    QCOMPARE(canvas.selected(), ShapeList {shape});
    QCOMPARE(canvas.scene->selectedItems(), QList<QGraphicsItem*>());
    canvas.click(inside, Qt::ControlModifier);
    QCOMPARE(canvas.selected(), ShapeList {shape});
    QCOMPARE(canvas.scene->selectedItems(), QList<QGraphicsItem*>());
    QVERIFY(!object->handleItems().empty());

    QPainterPath everything;
    everything.addRect(canvas.scene->itemsBoundingRect().adjusted(-1, -1, 1, 1));
    canvas.scene->setSelectionArea(everything, Qt::IntersectsItemBoundingRect);
    QCOMPARE(canvas.scene->selectedItems(), QList<QGraphicsItem*>());
    QCOMPARE(canvas.selected(), ShapeList {shape});
    canvas.click(QPointF(60, 0), Qt::ShiftModifier);
    QCOMPARE(canvas.selected(), (ShapeList {shape, other}));
    QCOMPARE(canvas.scene->selectedItems(), QList<QGraphicsItem*>());
    canvas.click(QPointF(30, 40));
    QVERIFY(canvas.selected().empty());
}

// ---- Selection edits -----------------------------------------------------------------------------

void TestDocSceneSelection::moveResizeRotate()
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

void TestDocSceneSelection::resizeOfZeroWidthScalesVertically()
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

void TestDocSceneSelection::removeObjects()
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

void TestDocSceneSelection::selectionQueries()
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
    TestDocSceneSelection test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_doc_scene_selection.moc"
