// The selection box on a document view: it frames a selection of two or more objects, its drags
// (driven by the mouse) show ghosts of every member and reach the document once, as one undo step,
// at the release; outside a document scene it changes nothing.
#include "CanvasTestKit.h"
#include "Near.h"
#include "Shapes.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/CollisionItem.h"
#include "canvas/items/DrawObject.h"
#include "canvas/items/SelectionBoxObjcet.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/tools/DrawTool.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "shape/Entities.h"
#include "shell/CApp.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
#include <QGraphicsPathItem>
#include <QGraphicsSceneMouseEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

using quorix::test::centredRect;
using quorix::test::rangeOf;
using quorix::test::sameRect;

// Drags the selection box as the pick tool does: a press on one of its handles or on a selected
// member's body.
class DragTool : public kit::PreviewDragTool {
    // Handles are tried before bodies, so where a handle lies over a member the press takes the
    // handle. The early returns leave id and target as they were.
    void choose(Scene* scene) override
    {
        const QSharedPointer<SelectionBoxObjcet> box = scene->selectionBox();
        if (!box)
            return;
        const int h = box->handleAt(pressPoint());
        // Handle ids start at 0, so only a negative answer means that no handle was hit.
        if (h >= 0) {
            id = h;
        } else if (const auto hit = scene->objectAt(pressPoint()); hit && hit->sdk_shape()->isSelected()) {
            // The press lands on one member, yet the target below is the box, so the drag carries
            // the whole selection.
            id = InteractiveObject::kBodyId;
        } else {
            return;
        }
        target = box;
    }
};

// a (centre (-10, 0), 10 x 10) and b (centre (10, 5), 10 x 20) on the canvas.
struct DocCanvas : kit::CanvasFixture {
    // a covers x -15 to -5 and y -5 to 5, b covers x 5 to 15 and y -5 to 15. Together they span
    // (-15, -5) to (15, 15), the 30 x 20 frame the tests expect.
    ShapePtr a = centredRect(-10, 0, 10, 10);
    ShapePtr b = centredRect(10, 5, 10, 20);
    QSharedPointer<InteractiveObject> objectA;
    QSharedPointer<InteractiveObject> objectB;

    DocCanvas()
    {
        doc->addShape(ShapeList {a, b});
        objectA = object(a);
        objectB = object(b);
    }
    void selectBoth() { scene->setSelection(ObjectList {objectA, objectB}, true); }
};

// Null means either no ghost at the moment or an object that is not a DrawObject. A test that
// expects null after a release therefore first checks during the drag that a ghost was there.
QGraphicsPathItem* ghostOf(const QSharedPointer<InteractiveObject>& object)
{
    auto* drawn = dynamic_cast<DrawObject*>(object.data());
    return drawn ? drawn->ghost() : nullptr;
}

} // namespace

// Tests that need a document build their own DocCanvas. What they share is the tool chosen in
// DrawToolInteractive's single instance, which init() sets again.
class TestSelectionBox : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void typeAndEmptySetup();
    void framesTwoOrMore();
    void cornerDragScalesEveryMemberInOneStep();
    void bodyDragMovesEveryMemberInOneStep();
    void rotationInOneStep();
    void skewChangesNothing();
    void nodeEditingShowsNoFrame();
    void outsideADocumentSceneNothingChanges();
    void selectAllLeavesOutAGivenUpDrawing();

private:
    DragTool* m_tool = nullptr;
};

void TestSelectionBox::initTestCase()
{
    m_tool = new DragTool; // owned by the registry
    DrawToolInteractive::instance()->setTool(kit::kTestTool);
}

// Qt Test runs this before each test function. A failed check returns from its test at once, so a
// test that had switched to another tool could otherwise leave it chosen for the next one.
void TestSelectionBox::init()
{
    DrawToolInteractive::instance()->setTool(kit::kTestTool);
}

void TestSelectionBox::typeAndEmptySetup()
{
    SelectionBoxObjcet box;
    // 65636 is QGraphicsItem::UserType (65536) plus 100, in the range Qt leaves to custom item
    // types.
    QCOMPARE(box.type(), 65636);
    QGraphicsScene scene;
    scene.addItem(&box);
    box.setup(QRectF(), ObjectList());
    box.setHandleState(1);
    QVERIFY(box.handleItems().empty());
    QVERIFY(box.shape().isEmpty());
    // Again no members, but now a rectangle with an area: it is the rectangle, not the member
    // list, that decides whether handles appear.
    box.setup(QRectF(0, 0, 10, 10), ObjectList());
    box.setHandleState(1);
    QVERIFY(!box.handleItems().empty());
    QVERIFY(!box.isLocked() && !box.isSizeLocked());
    // The scene was declared after the box, so it is destroyed first, and a QGraphicsScene deletes
    // the items it still holds. Taking the box out keeps it from deleting an object on the stack.
    scene.removeItem(&box);
}

void TestSelectionBox::framesTwoOrMore()
{
    DocCanvas canvas;
    QVERIFY(canvas.objectA && canvas.objectB);
    QVERIFY(!canvas.scene->selectionBox());
    // One selected object gets no box and shows handles of its own. Once the box frames both, the
    // members' own handles are gone, so only one set can be grabbed.
    canvas.scene->selectObject(canvas.objectA, true);
    QVERIFY(!canvas.scene->selectionBox());
    QVERIFY(!canvas.objectA->handleItems().empty());

    canvas.selectBoth();
    const QSharedPointer<SelectionBoxObjcet> box = canvas.scene->selectionBox();
    QVERIFY(box);
    QVERIFY(sameRect(box->rect(), QRectF(-15, -5, 30, 20)));
    QCOMPARE(box->members().size(), size_t(2));
    QVERIFY(canvas.objectA->handleItems().empty());
    QVERIFY(canvas.objectB->handleItems().empty());
    for (int id = 0; id <= 7; ++id)
        QVERIFY2(box->handleItem(id), qPrintable(QString::number(id)));

    canvas.scene->setSelection(ObjectList(), true);
    QVERIFY(!canvas.scene->selectionBox());
}

void TestSelectionBox::cornerDragScalesEveryMemberInOneStep()
{
    DocCanvas canvas;
    canvas.selectBoth();
    QSharedPointer<SelectionBoxObjcet> box = canvas.scene->selectionBox();
    QVERIFY(box);
    const int steps = canvas.undoSteps();
    const QRectF startA = rangeOf(canvas.a);
    const QRectF startB = rangeOf(canvas.b);

    // Corner 4 is the box's corner opposite corner 0 at (-15, -5).
    const QPoint start = canvas.handlePixel(*box, 4);
    // The hover has to come before the press, because DragTool::choose() asks the box for its
    // handle. The check below passes the origin, far from corner 4 at (15, 15), and still expects
    // 4: the answer comes from the hover, not from the point.
    canvas.hoverPx(start);
    QCOMPARE(box->handleAt(QPointF()), 4);
    canvas.pressPx(start);
    QVERIFY(ghostOf(canvas.objectA) && ghostOf(canvas.objectB));
    // Scene y grows upwards on screen while pixel y grows downwards, so 40 right and -40 down
    // pulls the corner away from the box and enlarges it.
    const QPoint end = start + QPoint(40, -40);
    canvas.moveHeldPx(start + QPoint(10, -10));
    canvas.moveHeldPx(end);
    // Both ghosts show the scaling; the document is unchanged.
    // The corner follows the mouse along the box's diagonal, keeping the proportions.
    QPointF to = canvas.view.mapToScene(end);
    // The expected factors come from dragging a copy of the frame to the same point, which leaves
    // the box's own preview alone.
    TransformFrame dragged = box->frame();
    dragged.dragHandle(4, to, 0.01f);
    // 30 and 20 are the width and height of the box before the drag.
    const double sx = dragged.width() / 30.0;
    const double sy = dragged.height() / 20.0;
    QVERIFY(std::abs(sx - sy) < 1e-5);
    QVERIFY(sx > 1.3);
    // Scales about the fixed corner (-15, -5). With a factor of 1.5, b's left edge at 5 lies 20
    // from that corner and goes to -15 + 30 = 15, and its width grows from 10 to 15.
    const auto scaled = [&](const QRectF& r) {
        return QRectF(-15 + (r.left() + 15) * sx, -5 + (r.top() + 5) * sy, r.width() * sx, r.height() * sy);
    };
    QVERIFY(sameRect(ghostOf(canvas.objectA)->path().boundingRect(), scaled(startA), 0.01));
    QVERIFY(sameRect(ghostOf(canvas.objectB)->path().boundingRect(), scaled(startB), 0.01));
    QCOMPARE(canvas.undoSteps(), steps);
    QVERIFY(sameRect(rangeOf(canvas.a), startA));
    QVERIFY(sameRect(rangeOf(canvas.b), startB));

    // The spy is set up just before the release, so the changes it counts come from the commit and
    // not from the drag.
    QSignalSpy changed(canvas.scene.get(), &Scene::signal_doc_changed);
    canvas.releasePx(end);
    QVERIFY(!ghostOf(canvas.objectA) && !ghostOf(canvas.objectB));
    QCOMPARE(canvas.undoSteps(), steps + 1);
    QVERIFY(sameRect(rangeOf(canvas.a), scaled(startA), 0.01));
    QVERIFY(sameRect(rangeOf(canvas.b), scaled(startB), 0.01));
    // The members show their new shapes and the box frames them again.
    QVERIFY(sameRect(canvas.objectA->sceneRect(), scaled(startA), 0.01));
    QVERIFY(sameRect(canvas.objectA->shape().boundingRect(), scaled(startA), 0.01));
    // The box is fetched from the scene again, so the check looks at the one in use now, even if
    // the commit put up a new one.
    box = canvas.scene->selectionBox();
    QVERIFY(box);
    QVERIFY(sameRect(box->rect(), scaled(QRectF(-15, -5, 30, 20)), 0.01));
    QVERIFY(changed.count() >= 1);

    // One undo restores both, one redo scales both again; the objects stay.
    canvas.scene->undo();
    QVERIFY(sameRect(rangeOf(canvas.a), startA));
    QVERIFY(sameRect(rangeOf(canvas.b), startB));
    QVERIFY(sameRect(canvas.objectB->shape().boundingRect(), startB));
    canvas.scene->redo();
    QVERIFY(sameRect(rangeOf(canvas.b), scaled(startB), 0.01));
    // Undo and redo change the shapes in place: each shape still maps to the object it had before
    // the drag.
    QCOMPARE(canvas.scene->objectOf(canvas.a.get()), canvas.objectA);
    QCOMPARE(canvas.scene->objectOf(canvas.b.get()), canvas.objectB);
}

void TestSelectionBox::bodyDragMovesEveryMemberInOneStep()
{
    DocCanvas canvas;
    canvas.selectBoth();
    const int steps = canvas.undoSteps();
    const QRectF startA = rangeOf(canvas.a);
    const QRectF startB = rangeOf(canvas.b);
    const QPoint grab = canvas.px(QPointF(-10, 0)); // inside member a
    const QPoint drop = canvas.px(QPointF(0, 12));
    canvas.hoverPx(grab);
    canvas.pressPx(grab);
    canvas.moveHeld(QPointF(-5, 5));
    canvas.moveHeldPx(drop);
    // Only a was grabbed, but b must show a ghost as well.
    QVERIFY(ghostOf(canvas.objectA) && ghostOf(canvas.objectB));
    QCOMPARE(canvas.undoSteps(), steps);
    canvas.releasePx(drop);
    // The pixel positions are whole numbers, so the real move can differ slightly from the nominal
    // (10, 12). Mapping both pixels back gives the distance the drag covered.
    const QPointF d = canvas.view.mapToScene(drop) - canvas.view.mapToScene(grab);
    QCOMPARE(canvas.undoSteps(), steps + 1);
    QVERIFY(sameRect(rangeOf(canvas.a), startA.translated(d)));
    QVERIFY(sameRect(rangeOf(canvas.b), startB.translated(d)));
    canvas.scene->undo();
    QVERIFY(sameRect(rangeOf(canvas.a), startA));
    QVERIFY(sameRect(rangeOf(canvas.b), startB));
}

// Calls the box directly instead of using the mouse, in the order a drag needs: reset the preview,
// drag the handle, commit. The undo count may rise only at the commit.
void TestSelectionBox::rotationInOneStep()
{
    DocCanvas canvas;
    canvas.selectBoth();
    const QSharedPointer<SelectionBoxObjcet> box = canvas.scene->selectionBox();
    const int steps = canvas.undoSteps();
    const QPointF pivot = box->frame().center();
    box->resetPreview();
    // Seen from the pivot the pointer goes from angle 0 to 90 degrees. a's centre lies at (-10,
    // -5) from the pivot; a quarter turn makes that (5, -10), and adding the pivot (0, 5) gives
    // (5, -5).
    box->dragHandle(8, pivot + QPointF(10, 0), pivot + QPointF(0, 10), &pivot);
    QCOMPARE(canvas.undoSteps(), steps);
    box->commitPreview();
    QCOMPARE(canvas.undoSteps(), steps + 1);
    // A quarter turn counter-clockwise about the box's centre (0, 5): a's centre (-10, 0) goes to
    // (5, -5).
    QVERIFY(sameRect(rangeOf(canvas.a), QRectF(0, -10, 10, 10)));
    QVERIFY(std::abs(canvas.a->getRotatedAngle() - 90) < 1e-6);
}

// Handle 13 is dragged 2 units along y and the preview is committed as in the rotation test, but a
// group takes no skew: no undo step is added and a keeps its range.
void TestSelectionBox::skewChangesNothing()
{
    DocCanvas canvas;
    canvas.selectBoth();
    const QSharedPointer<SelectionBoxObjcet> box = canvas.scene->selectionBox();
    const int steps = canvas.undoSteps();
    const QPointF pivot = box->frame().center();
    box->resetPreview();
    box->dragHandle(13, pivot + QPointF(10, 0), pivot + QPointF(10, 2), &pivot);
    box->commitPreview();
    QCOMPARE(canvas.undoSteps(), steps);
    QVERIFY(sameRect(rangeOf(canvas.a), QRectF(-15, -5, 10, 10)));
}

void TestSelectionBox::nodeEditingShowsNoFrame()
{
    DocCanvas canvas;
    canvas.selectBoth();
    QVERIFY(canvas.scene->selectionBox());
    // Changing the tool hides the frame but keeps the selection: the box is back after the second
    // switch although nothing is selected anew.
    DrawToolInteractive::instance()->setTool(ToolType::Edit);
    QVERIFY(!canvas.scene->selectionBox());
    DrawToolInteractive::instance()->setTool(kit::kTestTool);
    QVERIFY(canvas.scene->selectionBox());
}

void TestSelectionBox::outsideADocumentSceneNothingChanges()
{
    // A plain canvas scene knows no document: the box passes nothing on and commits nothing.
    QGraphicsView view;
    Scene scene(&view);
    view.setScene(&scene);
    // A minimal object around a bare entity, so the scene can hold and select it without a
    // document. The entity is marked dirty before the rebuild in the constructor.
    class Member : public DrawObject {
    public:
        explicit Member(ShapePtr e)
            : m_e(std::move(e))
        {
            addDirtyFlags(kDirtyEntity);
            rebuild(true);
        }
        std::shared_ptr<ShapeEntity> sdk_shape() const override { return m_e; }
        ShapePtr m_e;
    };
    const ShapePtr e1 = centredRect(0, 0, 4, 4);
    const ShapePtr e2 = centredRect(10, 0, 4, 4);
    auto m1 = QSharedPointer<Member>::create(e1);
    auto m2 = QSharedPointer<Member>::create(e2);
    scene.addObject(m1, false);
    scene.addObject(m2, false);
    scene.setSelection(ObjectList {m1, m2}, true);
    const QSharedPointer<SelectionBoxObjcet> box = scene.selectionBox();
    // The box appears here too, since framing needs only a selection. What is missing is the
    // effect: the calls below leave no preview record on the members and the shapes keep their
    // ranges.
    QVERIFY(box);
    QCOMPARE(box->commitGroupPreview(), 0);
    box->resetPreview();
    box->scale(QPointF(0, 0), 2, 2);
    box->translate(QPointF(0, 0), QPointF(5, 5));
    QVERIFY(!m1->previewRecord().kind && !m2->previewRecord().kind);
    box->commitPreview();
    QVERIFY(sameRect(rangeOf(e1), QRectF(-2, -2, 4, 4)));
    QVERIFY(sameRect(rangeOf(e2), QRectF(8, -2, 4, 4)));
    scene.clearObjects();
}

// A drawing tool's shape that the user gave up on was never an object: a select-all after later
// edits frames the objects alone.
void TestSelectionBox::selectAllLeavesOutAGivenUpDrawing()
{
    DocCanvas c;
    DrawToolInteractive::instance()->setTool(ToolType::Circle);
    // Begun inside the objects' extent, pulled far out of it, given up.
    c.press(QPointF(0, 0));
    c.moveHeld(QPointF(1, 1));
    c.moveHeld(QPointF(2, 2));
    c.moveHeld(QPointF(40, 40));
    // The tool is changed with the button still held and no release sent, which is how the drawing
    // is given up. The count stays at the two objects.
    DrawToolInteractive::instance()->setTool(kit::kTestTool);
    QCOMPARE(c.scene->objectCount(), size_t(2));
    // Edits the scene reads shape by shape.
    c.scene->setSelection(ObjectList {c.objectB}, true);
    c.scene->removeSelectedObjects();
    c.scene->undo();
    QCOMPARE(c.scene->objectCount(), size_t(2));
    c.scene->selectAll();
    const QSharedPointer<SelectionBoxObjcet> box = c.scene->selectionBox();
    QVERIFY(box);
    // A leftover circle pulled towards (40, 40) would push the frame past the objects' edge at 15,
    // so comparing with the union of a and b would show it.
    QVERIFY(sameRect(box->rect(), rangeOf(c.a) | rangeOf(c.b), 1e-9));
}

// The application must exist before the test creates views. The result is kept until destroyAll()
// has run, so the client processes are ended after failed tests too.
int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestSelectionBox test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_selection_box.moc"
