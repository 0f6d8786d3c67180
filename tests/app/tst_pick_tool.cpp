// The pick tool on a real document view driven by the mouse: which object's handles it uses,
// selection by click, modifiers and rubber band, moving, scaling, rotating and skewing as one undo
// step each, grid snapping of moves, the "File edit" right for every editing gesture, and the
// context menu by selection with its actions.
#include "CanvasTestKit.h"
#include "Near.h"
#include "Shapes.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/CollisionItem.h"
#include "canvas/items/RubberCollisionItem.h"
#include "canvas/items/SelectionBoxObjcet.h"
#include "canvas/items/VertexCollisionItem.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/PickTool.h"
#include "core/settings/UiParam.h"
#include "core/users/UserPermission.h"
#include "shape/Entities.h"
#include "shape/ImageEntity.h"
#include "shell/CApp.h"
#include "utils/Image.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/UiPropertyObj.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPair>
#include <QStringList>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <memory>

namespace {

using quorix::test::centredRect;
using quorix::test::near;
using quorix::test::rangeOf;
using quorix::test::sameRect;

// Makes the picture used by the menu and picture tests: a 40 x 20 pixel image in one flat colour,
// moved by (cx, cy). The fill gives the image fixed content, since Qt leaves the pixels of a
// QImage made from a size and format uninitialised.
ShapePtr pictureEntity(double cx, double cy)
{
    auto p = std::make_shared<ImageEntity>("picture");
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::gray);
    p->changeOriginalImage(utils::Image::fromQImage(image));
    p->translate(cx, cy);
    return p;
}

// The tool is owned by the shared DrawToolInteractive instance, so each call gives the same object
// and its state carries over from one test to the next unless init() resets it. The cast is
// unchecked and relies on a PickTool being registered under ToolType::Pick.
PickTool* pickTool()
{
    return static_cast<PickTool*>(DrawToolInteractive::instance()->tool(ToolType::Pick));
}

// a (centre (-10, 0), 10 x 10) and b (centre (10, 5), 10 x 20) on a view of 4 pixels a millimetre.
struct DocCanvas : kit::CanvasFixture {
    ShapePtr a = centredRect("a", -10, 0, 10, 10);
    ShapePtr b = centredRect("b", 10, 5, 10, 20);

    // The order of adding is the order of the document's shape list, which the tests compare with:
    // {a, b} is the starting point. Tests read undoSteps() after this constructor, so they count
    // only their own steps.
    DocCanvas() { doc->addShape(ShapeList {a, b}); }
    // Selects through the scene, without any pointer event, so the tool gets no hover or press
    // from it. The list replaces the former selection, and an empty list clears it, as the Paste
    // tests need.
    void select(const ShapeList& shapes)
    {
        ObjectList list;
        for (const ShapePtr& e : shapes)
            list.push_back(object(e));
        scene->setSelection(list, true);
    }
    // A click and a drag as the user makes them: the pointer arrives first.
    void userClickPx(const QPoint& pixel, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        hoverPx(pixel);
        pressPx(pixel, mods);
        releasePx(pixel, mods);
    }
    void userDragPx(const QPoint& from, const QPoint& to)
    {
        hoverPx(from);
        dragPx(from, to);
    }
    void rightClickPx(const QPoint& pixel)
    {
        // A right click leaves the tool in its rubber-band state until the next left press; start
        // each menu from the idle tool, as after any left click.
        pickTool()->quit();
        hoverPx(pixel);
        sendPx(QEvent::MouseButtonPress, pixel, Qt::RightButton, Qt::RightButton);
        sendPx(QEvent::MouseButtonRelease, pixel, Qt::RightButton, Qt::NoButton);
    }
    // The pointer as the window system reports it: moves without a button reach the view only
    // when it tracks the mouse, and the press comes through the window like a real one.
    QPoint inWindow(const QPoint& viewportPos) const { return view.viewport()->mapTo(view.window(), viewportPos); }
    // Unlike userDragPx, this sends the events to the native window, so positions are mapped to
    // window coordinates first. windowHandle() is null until the window exists natively, so
    // callers wait for the view to be exposed before they use this.
    void systemDrag(const QPoint& from, const QPoint& to)
    {
        QWindow* window = view.window()->windowHandle();
        // Starting 30 pixels to the left makes the arrival at the grab point a real pointer
        // movement. That move has no button down, so it is what lets the tool find the handle
        // before the press.
        QTest::mouseMove(window, inWindow(from - QPoint(30, 0)));
        QTest::mouseMove(window, inWindow(from));
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, inWindow(from));
        // The half-way stop gives the tool more than one move while the button is held: for a drag
        // by (48, -20) pixels the pointer passes (24, -10) first.
        QTest::mouseMove(window, inWindow(from + (to - from) / 2));
        QTest::mouseMove(window, inWindow(to));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, inWindow(to));
    }
    // Writes the document to the test's temporary folder and returns the file's bytes, so two
    // calls show whether anything that gets saved has changed in between. An empty array stands
    // for a failed save or read, which is why permissionRefusals checks its first result before
    // comparing.
    QByteArray saved(const QString& name) const
    {
        const QString path = QDir(quorix::test::tempRoot()).filePath(name);
        if (doc->saveAs(path.toStdWString()) != 0)
            return QByteArray();
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The context menu as the tool built it: the codes of its actions, and the one to choose.
struct MenuSpy {
    // The three lists share one index and describe the last menu opened, because the hook clears
    // them each time; opened keeps counting across menus. Separators are left out, so index 2 is
    // the third real action.
    QList<int> codes;
    QStringList texts;
    QList<bool> checked;
    int opened = 0;
    // The code to pick in the next menus; it stays set until a test changes it. A code that the
    // menu doesn't hold gives the same result as closing the menu, so a test that expects no
    // effect must also check that codes contains it.
    int choose = -1;

    MenuSpy()
    {
        // The hook stands in for the user's choice: it gets the finished menu and returns the
        // chosen action, or null for none. It captures this, so the spy must outlive each menu
        // opened while the hook is set.
        PickTool::setMenuHookForTests([this](QMenu& menu) -> QAction* {
            ++opened;
            codes.clear();
            texts.clear();
            checked.clear();
            QAction* chosen = nullptr;
            for (QAction* action : menu.actions()) {
                if (action->isSeparator())
                    continue;
                const int code = action->property("type").toInt();
                codes << code;
                texts << action->text();
                // Actions that can't be checked count as unchecked, which keeps this list the same
                // length as codes and texts.
                checked << (action->isCheckable() && action->isChecked());
                if (code == choose)
                    chosen = action;
            }
            return chosen;
        });
    }
    // Clearing the hook here also covers a test that ends early, since a failed QCOMPARE or
    // QVERIFY returns from the function at once and would otherwise leave a hook pointing to a
    // dead spy.
    ~MenuSpy() { PickTool::setMenuHookForTests({}); }
};

// Message boxes answered at once, their texts kept.
struct BoxSpy {
    QStringList texts;
    BoxSpy()
    {
        // Answering Ok straight away keeps a refusal from waiting for a user. The texts pile up
        // over the spy's life, so comparing the whole list also proves how many boxes were shown.
        DialogAnswerHook::setForTests([this](const BoxRequest& r) {
            texts << r.text;
            return CMessageBox::Ok;
        });
    }
    ~BoxSpy() { DialogAnswerHook::setForTests({}); }
};

} // namespace

// Qt Test calls init() and cleanup() around each data row, and a slot ending in _data fills the
// table for the slot of the same name. The tests build their own document and view, but the tool,
// the snap switch and the users are shared by the whole process, which is why those two slots
// reset them.
class TestPickTool : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void targetAndBodyDrag_data();
    void targetAndBodyDrag();
    void withinOneViewPixelOfTheFrameMoves();
    void bodyDragWithTheSystemPointer_data();
    void bodyDragWithTheSystemPointer();
    void bodyDragAfterSelectingByClick();
    void pressWithoutHoverFindsTheBody_data();
    void pressWithoutHoverFindsTheBody();
    void clickInsideFrameKeepsSelection();
    void handleDrags_data();
    void handleDrags();
    void clickOnHandleSwitchesHandleSet();
    void clickSelection_data();
    void clickSelection();
    void clickOnTheEdgeOfADrawnRectangleSelects_data();
    void clickOnTheEdgeOfADrawnRectangleSelects();
    void rubberBandSelects();
    void snappedMovePutsCentreOnGrid();
    void permissionRefusals_data();
    void permissionRefusals();
    void contextMenuBySelection_data();
    void contextMenuBySelection();
    void contextMenuOnlyOnDocumentScenes();
    void rightClickSelectsAndLeavesTheToolIdle_data();
    void rightClickSelectsAndLeavesTheToolIdle();
    void invertNeverSelectsLocked();
    void arrangeActions();
    void removeCutCopyPaste();
    void cancelCenterAndSnapActions();
    void pictureEditingOnLockedPictureDoesNothing();
    void pictureEditingOpensTheEditor();
};

// A test may stop in the middle of a gesture or with another tool chosen, as the Rect rows do
// while drawing. Choosing the pick tool and calling quit() gives each row the same idle start.
void TestPickTool::init()
{
    setSnapGridEnabled(false);
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
    pickTool()->quit();
}

void TestPickTool::cleanup()
{
    setSnapGridEnabled(false);
    // Back to the built-in users, who hold every right.
    QFile::remove(QDir(quorix::test::configDir()).filePath(QStringLiteral("user.cfg")));
    UserPermission::init(QStringLiteral(":/qss/Resources/qss"), QStringLiteral(":/Resources/lang"));
    UserPermission::logout();
}

// The letters in "selection" name the objects to select and the optional word after them is a
// state set afterwards. A locked or hidden object stays among the rows although it gives no
// target: dragging from inside its frame must then move nothing.
void TestPickTool::targetAndBodyDrag_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("target"); // "", "a" or "box"
    QTest::addColumn<bool>("moves");

    QTest::newRow("nothing selected") << ""
                                      << "" << false;
    QTest::newRow("one object") << "a"
                                << "a" << true;
    QTest::newRow("two objects: the selection box") << "ab"
                                                    << "box" << true;
    QTest::newRow("one locked object") << "a locked"
                                       << "" << false;
    QTest::newRow("one hidden object") << "a hidden"
                                       << "" << false;
}

void TestPickTool::targetAndBodyDrag()
{
    QFETCH(QString, selection);
    QFETCH(QString, target);
    QFETCH(bool, moves);
    DocCanvas c;
    // "ab" has to be tested before "a", since both begin with the same letter. "a locked" fails
    // the first test because its second character is a space.
    if (selection.startsWith(QLatin1String("ab")))
        c.select({c.a, c.b});
    else if (selection.startsWith(QLatin1Char('a')))
        c.select({c.a});
    // The object is locked or hidden after it was selected, so the tool can't rely on the
    // selection alone: a selected object gives handles only while it is visible and unlocked.
    // notifyDocChanged() then announces the change before the pointer arrives.
    if (selection.endsWith(QLatin1String("locked")))
        c.object(c.a)->setLocked(true);
    if (selection.endsWith(QLatin1String("hidden")))
        c.object(c.a)->setVisible(false);
    c.scene->notifyDocChanged();

    // (-12, 2) lies in a's frame, which spans -15 to -5 by -5 to 5, and also in the box around
    // both objects, -15 to 15 by -5 to 15. One grab point therefore serves every row, and only the
    // target differs.
    const QPoint grab = c.px(QPointF(-12, 2));
    c.hoverPx(grab);
    PickTool* pick = pickTool();
    if (target.isEmpty()) {
        QVERIFY(!pick->target());
        QCOMPARE(PickTool::hoveredHandle(), -1);
    } else {
        const QSharedPointer<InteractiveObject> expected
            = target == QLatin1String("box") ? c.scene->selectionBox() : c.object(c.a);
        QVERIFY(expected);
        QCOMPARE(pick->target(), expected);
        QCOMPARE(PickTool::hoveredHandle(), int(InteractiveObject::kBodyId));
    }

    const QRectF startA = rangeOf(c.a);
    const QRectF startB = rangeOf(c.b);
    const int steps = c.undoSteps();
    const QPoint drop = c.px(QPointF(3, 12));
    c.userDragPx(grab, drop);
    // The expected shift is taken from the two pixels and not from the scene points asked for, so
    // rounding to whole pixels can't upset the comparison. Here it is about (15, 10).
    const QPointF d = c.sceneAt(drop) - c.sceneAt(grab);
    if (moves) {
        QCOMPARE(c.undoSteps(), steps + 1);
        QVERIFY(sameRect(rangeOf(c.a), startA.translated(d)));
        // The selection box moves both objects by the same distance, and one undo puts both back,
        // so the group move is a single step. With only a selected, b must stay where it was.
        QVERIFY(sameRect(rangeOf(c.b), selection == QLatin1String("ab") ? startB.translated(d) : startB));
        c.scene->undo();
        QVERIFY(sameRect(rangeOf(c.a), startA));
        QVERIFY(sameRect(rangeOf(c.b), startB));
    } else {
        QCOMPARE(c.undoSteps(), steps);
        QVERIFY(sameRect(rangeOf(c.a), startA));
    }
    // Holds for every row: without a target the same drag is a rubber band, and that too must end
    // with the tool idle.
    QCOMPARE(PickTool::state(), int(PickTool::Idle));
}

void TestPickTool::bodyDragWithTheSystemPointer_data()
{
    QTest::addColumn<QPointF>("grab"); // scene point pressed inside a's frame

    QTest::newRow("inside the outline") << QPointF(-12, 2);
    QTest::newRow("near the centre") << QPointF(-10, 0);
    // Half a millimetre inside the edge at x = -15, which is 2 pixels at 4 pixels a millimetre.
    // The press is close to the outline but still has to count as the body.
    QTest::newRow("just inside the left edge") << QPointF(-14.5, -3);
}

// Pressing inside the frame of the selected object moves it, with the pointer of the window
// system (no hover step sent by hand).
void TestPickTool::bodyDragWithTheSystemPointer()
{
    QFETCH(QPointF, grab);
    DocCanvas c;
    QVERIFY(QTest::qWaitForWindowExposed(&c.view));
    c.select({c.a});
    const QRectF start = rangeOf(c.a);
    const int steps = c.undoSteps();
    const QPoint from = c.px(grab);
    // 48 pixels are 12 millimetres at this view's scale. The shift is well beyond a click's
    // jitter, and the test compares with the scene distance between the two pixels.
    const QPoint to = from + QPoint(48, -20);
    c.systemDrag(from, to);
    QCOMPARE(c.undoSteps(), steps + 1);
    QVERIFY(sameRect(rangeOf(c.a), start.translated(c.sceneAt(to) - c.sceneAt(from))));
    QCOMPARE(c.selected(), ShapeList {c.a});
    // A drag that missed the body would have started a rubber band, so its absence confirms which
    // gesture ran.
    QVERIFY(!pickTool()->rubberBand()->isVisible());
}

// Selected by a click on its outline, the object moves by its body at the next drag.
void TestPickTool::bodyDragAfterSelectingByClick()
{
    DocCanvas c;
    QVERIFY(QTest::qWaitForWindowExposed(&c.view));
    QWindow* window = c.view.window()->windowHandle();
    // The point lies on a's left edge, x = -15. The click there goes through the native window as
    // well, so the selection and the drag after it share one pointer path.
    const QPoint outline = c.inWindow(c.px(QPointF(-15, 2)));
    QTest::mouseMove(window, outline);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, outline);
    QCOMPARE(c.selected(), ShapeList {c.a});
    const QRectF start = rangeOf(c.a);
    const QPoint from = c.px(QPointF(-11, -1));
    const QPoint to = from + QPoint(40, 20);
    c.systemDrag(from, to);
    QVERIFY(sameRect(rangeOf(c.a), start.translated(c.sceneAt(to) - c.sceneAt(from))));
    QCOMPARE(c.selected(), ShapeList {c.a});
}

void TestPickTool::pressWithoutHoverFindsTheBody_data()
{
    QTest::addColumn<QString>("selectedBy");

    QTest::newRow("a click on the outline") << "click";
    QTest::newRow("the document") << "document";
}

// A press inside the selected object's frame that no pointer move preceded since the selection
// changed moves the object rather than starting a rubber band.
void TestPickTool::pressWithoutHoverFindsTheBody()
{
    QFETCH(QString, selectedBy);
    DocCanvas c;
    const QPoint body = c.px(QPointF(-11, -1));
    if (selectedBy == QLatin1String("click")) {
        // The pointer visits the body while nothing is selected, so the hover finds no handle
        // there. The click then takes place at the outline, and the later press at the body comes
        // with no hover of its own.
        c.hoverPx(body);
        c.userClickPx(c.px(QPointF(-15, 2)));
    } else {
        // Here the pointer already rests on the body when the document selects a. No event tells
        // the tool that the body is now under the pointer, so the press has to look again.
        c.hoverPx(body);
        c.select({c.a});
    }
    QCOMPARE(c.selected(), ShapeList {c.a});
    const QRectF start = rangeOf(c.a);
    const int steps = c.undoSteps();
    // pressPx is used alone, since userDragPx would hover first and hide the case under test. The
    // state is checked before any movement, because the press itself must decide between Move and
    // RubberBand.
    c.pressPx(body);
    QCOMPARE(PickTool::state(), int(PickTool::Move));
    c.moveHeldPx(body + QPoint(20, 8));
    c.moveHeldPx(body + QPoint(40, 16));
    c.releasePx(body + QPoint(40, 16));
    QCOMPARE(c.undoSteps(), steps + 1);
    QVERIFY(sameRect(rangeOf(c.a), start.translated(c.sceneAt(body + QPoint(40, 16)) - c.sceneAt(body))));
    QCOMPARE(c.selected(), ShapeList {c.a});
}

void TestPickTool::withinOneViewPixelOfTheFrameMoves()
{
    DocCanvas c;
    c.select({c.a});
    // sceneLength(1) is the length of one view pixel in scene units. At 4 pixels a millimetre it
    // is 0.25, the tolerance around the frame that the next steps probe.
    const double pixel = c.view.sceneLength(1);
    QCOMPARE(pixel, 0.25);
    // a's left edge is x = -15; the pixels of this view fall on multiples of a quarter millimetre.
    const QPoint edge = c.px(QPointF(-15, 2));
    QCOMPARE(c.sceneAt(edge).x(), -15.0);
    // Two pixels outside are 0.5 millimetres from the edge and hit nothing; one pixel outside is
    // 0.25 millimetres away and still counts as the body.
    c.hoverPx(edge + QPoint(-2, 0));
    QCOMPARE(PickTool::hoveredHandle(), -1);
    c.hoverPx(edge + QPoint(-1, 0));
    QCOMPARE(PickTool::hoveredHandle(), int(InteractiveObject::kBodyId));

    const QRectF start = rangeOf(c.a);
    const QPoint grab = edge + QPoint(-1, 0);
    c.userDragPx(grab, grab + QPoint(40, 0));
    // 40 pixels times 0.25 are 10 millimetres, and because the edge falls exactly on a pixel the
    // expected shift can be written as a plain number.
    QVERIFY(sameRect(rangeOf(c.a), start.translated(10, 0)));
}

void TestPickTool::clickInsideFrameKeepsSelection()
{
    DocCanvas c;
    // c lies on top of a, inside a's frame.
    const ShapePtr top = centredRect("top", -10, 0, 4, 4);
    c.doc->addShape(ShapeList {top});
    c.select({c.a});
    const int steps = c.undoSteps();
    const QRectF start = rangeOf(c.a);
    // The point is in both objects, but the body of the selected one takes the press, so the
    // object on top isn't selected. To the tool this is a move of zero length.
    c.userClickPx(c.px(QPointF(-10, 0)));
    QCOMPARE(c.selected(), ShapeList {c.a});
    QCOMPARE(c.undoSteps(), steps); // the empty move commits nothing
    QVERIFY(sameRect(rangeOf(c.a), start));
    QVERIFY(!c.object(c.a)->altHandles());
}

// The handle numbers fall into groups: up to 7 scale, 8 to 11 rotate, and 12 upwards skew. The
// last two groups belong to the alternative set, so their rows switch it on.
void TestPickTool::handleDrags_data()
{
    QTest::addColumn<int>("handle");
    QTest::addColumn<bool>("alt");

    QTest::newRow("scale corner 4") << 4 << false;
    QTest::newRow("scale side 1") << 1 << false;
    QTest::newRow("rotate 8") << 8 << true;
    QTest::newRow("rotate 10") << 10 << true;
    QTest::newRow("skew 13") << 13 << true;
    QTest::newRow("skew 12") << 12 << true;
}

void TestPickTool::handleDrags()
{
    QFETCH(int, handle);
    QFETCH(bool, alt);
    DocCanvas c;
    c.select({c.b});
    const QSharedPointer<InteractiveObject> object = c.object(c.b);
    // The set must be chosen before the handle's pixel is asked for, since a handle can only be
    // found while its set is the one in use; the check below catches a handle without a position.
    object->setAltHandles(alt);
    const QPoint start = c.handlePixel(object, handle);
    QVERIFY(start != QPoint(-1, -1));
    c.hoverPx(start);
    QCOMPARE(PickTool::hoveredHandle(), handle);

    const QRectF before = rangeOf(c.b);
    const double angleBefore = c.b->getRotatedAngle();
    const int steps = c.undoSteps();
    c.hoverPx(start);
    c.pressPx(start);
    // The same grouping decides the state the press must enter: handle 4 gives Scale, 10 gives
    // Rotate and 13 gives Skew.
    const int expectedState = handle <= 7 ? PickTool::Scale : handle >= 12 ? PickTool::Skew : PickTool::Rotate;
    QCOMPARE(PickTool::state(), expectedState);
    c.moveHeldPx(start + QPoint(10, -6));
    // The pointer is now 24 pixels across and 16 up or, at this scale, 6 and 4 millimetres from
    // the handle. Neither move may touch the shape or the undo list; the release alone commits.
    c.moveHeldPx(start + QPoint(24, -16));
    QCOMPARE(c.undoSteps(), steps); // only a preview while dragging
    QVERIFY(sameRect(rangeOf(c.b), before));
    c.releasePx(start + QPoint(24, -16));
    QCOMPARE(c.undoSteps(), steps + 1);
    // Rotation is judged by the angle stored in the shape, scaling and skewing by a visible change
    // of its range. One undo must bring back the range from before the drag in each case.
    if (handle >= 8 && handle <= 11)
        QVERIFY(std::abs(c.b->getRotatedAngle() - angleBefore) > 1);
    else
        QVERIFY(!sameRect(rangeOf(c.b), before, 0.1));
    QCOMPARE(object->altHandles(), alt); // a drag does not switch the handle set
    c.scene->undo();
    QVERIFY(sameRect(rangeOf(c.b), before));
}

void TestPickTool::clickOnHandleSwitchesHandleSet()
{
    DocCanvas c;
    c.select({c.a});
    const QSharedPointer<InteractiveObject> object = c.object(c.a);
    const int steps = c.undoSteps();
    // Press and release on the same pixel make a click, which switches the set instead of scaling.
    // The first click, on handle 4, brings out the alternative set, so handle 13 exists for the
    // second, which switches back.
    c.userClickPx(c.handlePixel(object, 4));
    QVERIFY(object->altHandles());
    QVERIFY(object->handleItem(8));
    c.userClickPx(c.handlePixel(object, 13));
    QVERIFY(!object->altHandles());
    // The move area does not switch it.
    c.userClickPx(c.px(QPointF(-10, 0)));
    QVERIFY(!object->altHandles());
    QCOMPARE(c.undoSteps(), steps);
    // Both handle clicks and the body click leave a at its original place and add no undo step, so
    // switching the set isn't an edit of the document.
    QVERIFY(sameRect(rangeOf(c.a), QRectF(-15, -5, 10, 10)));
}

// Ctrl adds only when pressed alone: together with Shift it replaces the selection, just as Shift
// alone and a plain click do.
void TestPickTool::clickSelection_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain click replaces") << int(Qt::NoModifier) << "b";
    QTest::newRow("Ctrl adds") << int(Qt::ControlModifier) << "ab";
    QTest::newRow("Ctrl+Shift replaces") << int(Qt::ControlModifier | Qt::ShiftModifier) << "b";
    QTest::newRow("Shift replaces") << int(Qt::ShiftModifier) << "b";
}

void TestPickTool::clickSelection()
{
    QFETCH(int, modifiers);
    QFETCH(QString, expected);
    DocCanvas c;
    c.userClickPx(c.px(QPointF(-10, 0)));
    QCOMPARE(c.selected(), ShapeList {c.a});
    // Away from a, so the press is not inside a's frame.
    c.userClickPx(c.px(QPointF(10, 5)), Qt::KeyboardModifiers(modifiers));
    const ShapeList want = expected == QLatin1String("ab") ? ShapeList {c.a, c.b} : ShapeList {c.b};
    QCOMPARE(c.selected(), want);
    // A click on empty canvas clears it.
    c.userClickPx(c.px(QPointF(40, -40)));
    QVERIFY(c.selected().empty());
}

// The scales differ so that pixel positions turn into scene coordinates with different rounding.
// The second is about 5.07 pixels a millimetre, a value that has no short decimal form.
void TestPickTool::clickOnTheEdgeOfADrawnRectangleSelects_data()
{
    QTest::addColumn<double>("pixelsPerMm");

    QTest::newRow("4 pixels a millimetre") << 4.0;
    // The scale of a new document's view on a 1280 x 800 screen.
    QTest::newRow("a new document's view") << 1 / 0.19722569155420135;
    QTest::newRow("3.3 pixels a millimetre") << 3.3;
    QTest::newRow("7.3 pixels a millimetre") << 7.3;
}

// A rectangle drawn from pixel to pixel has its edges on those pixels' scene points; a click on any
// pixel of an edge lands on the edge, which counts, however the two computations round.
void TestPickTool::clickOnTheEdgeOfADrawnRectangleSelects()
{
    QFETCH(double, pixelsPerMm);
    DocCanvas c;
    c.view.setTransform(QTransform::fromScale(pixelsPerMm, -pixelsPerMm));
    c.view.centerOn(0, 0);
    const QPoint empty = c.px(QPointF(35, 35));
    QStringList missed;
    // The start moves by one pixel each time and the far corner by three across, so both position
    // and width change: at 4 pixels a millimetre the first rectangle is 200 pixels wide, the next
    // 202. Twelve rectangles with four edges give 48 clicks a row.
    for (int shift = 0; shift < 12; ++shift) {
        // Below a and b, a little further on each time.
        const QPoint from = c.px(QPointF(-30, -15)) + QPoint(shift, shift);
        const QPoint to = c.px(QPointF(20, -35)) + QPoint(3 * shift, shift);
        DrawToolInteractive::instance()->setTool(ToolType::Rect);
        c.userDragPx(from, to);
        // Finishing the rectangle hands control back to the pick tool with the new shape selected.
        // The clicks below depend on that, and selected() is how the test gets hold of the shape.
        QCOMPARE(DrawToolInteractive::instance()->currentType(), ToolType::Pick);
        const ShapeList drawn = c.selected();
        QCOMPARE(drawn.size(), size_t(1));
        QVERIFY(drawn.front() != c.a && drawn.front() != c.b);
        const QPoint mid = (from + to) / 2;
        const QList<QPair<QString, QPoint>> edges = {{QStringLiteral("left"), QPoint(from.x(), mid.y())},
                                                     {QStringLiteral("right"), QPoint(to.x(), mid.y())},
                                                     {QStringLiteral("top"), QPoint(mid.x(), from.y())},
                                                     {QStringLiteral("bottom"), QPoint(mid.x(), to.y())}};
        for (const auto& edge : edges) {
            // Deselecting first is needed for a fair check: with the rectangle still selected, a
            // press within its frame would count as its body and keep it selected whatever the
            // edge test said.
            c.userClickPx(empty);
            QVERIFY(c.selected().empty());
            c.userClickPx(edge.second);
            // Misses are collected and reported together at the end, so one failing run names each
            // edge and rectangle affected.
            if (c.selected() != drawn)
                missed << QStringLiteral("%1 edge of rectangle %2").arg(edge.first).arg(shift);
        }
        // Taking the rectangle out again leaves only a and b, so the next one, which overlaps its
        // place, can't be confused with it.
        c.scene->removeObjects(ObjectList {c.object(drawn.front())});
    }
    QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QStringLiteral(", "))));
}

void TestPickTool::rubberBandSelects()
{
    DocCanvas c;
    PickTool* pick = pickTool();
    // The band runs from (-20, -10) to (-4, 8). It encloses a, which ends at x = -5, and stops
    // well short of b, which begins at x = 5.
    const QPoint from = c.px(QPointF(-20, -10));
    const QPoint to = c.px(QPointF(-4, 8));
    c.hoverPx(from);
    c.pressPx(from);
    QCOMPARE(PickTool::state(), int(PickTool::RubberBand));
    QVERIFY(pick->rubberBand()->scene() == c.scene.get());
    QVERIFY(!pick->rubberBand()->isVisible()); // shown from the first drag on
    c.moveHeldPx(to);
    QVERIFY(pick->rubberBand()->isVisible());
    // The two corners can lie in any order depending on the direction of the drag, so the expected
    // rectangle is normalised to a positive width and height.
    QCOMPARE(pick->rubberBand()->rect(), QRectF(c.sceneAt(from), c.sceneAt(to)).normalized());
    c.releasePx(to);
    QCOMPARE(c.selected(), ShapeList {c.a});
    // The band belongs to the scene only during the gesture: the press adds it, the first move
    // shows it and the release takes it out again. A test or tool that runs later finds no
    // leftover item.
    QVERIFY(!pick->rubberBand()->scene());
    QCOMPARE(PickTool::state(), int(PickTool::Idle));
    // A band over both.
    c.userDragPx(c.px(QPointF(-30, -20)), c.px(QPointF(30, 20)));
    QCOMPARE(c.selected(), (ShapeList {c.a, c.b}));
}

void TestPickTool::snappedMovePutsCentreOnGrid()
{
    DocCanvas c;
    c.view.refresh();
    c.select({c.a});
    setSnapGridEnabled(true);
    PickTool* pick = pickTool();
    // The grab point is 3 millimetres from a's centre on both axes. Without snapping the centre
    // would keep that distance and land near (16.4, 23.3) rather than on the grid point chosen for
    // the pointer.
    const QPoint grab = c.px(QPointF(-13, 3)); // far from a's centre
    const QPoint drop = c.px(QPointF(13.4, 26.3));
    QPointF grid;
    QVERIFY(c.view.snapPoint(c.sceneAt(drop), &grid));
    // Makes sure the drop point isn't a grid point already, for then the checks below would say
    // nothing about snapping.
    QVERIFY(!near(grid, c.sceneAt(drop)));
    const int steps = c.undoSteps();
    c.hoverPx(grab);
    c.pressPx(grab);
    QCOMPARE(PickTool::state(), int(PickTool::Move));
    QVERIFY(pick->snapMarker()->scene() == c.scene.get());
    c.moveHeldPx(drop);
    QVERIFY(pick->snapMarker()->isVisible());
    // The marker shows the grid point nearest to the pointer's position as snapPoint() gives it,
    // and the release puts a's centre on that same point. The preview and the result thus agree.
    QVERIFY(near(pick->snapMarker()->pos(), grid));
    c.releasePx(drop);
    QCOMPARE(c.undoSteps(), steps + 1);
    QVERIFY(near(rangeOf(c.a).center(), grid));
    QVERIFY(!pick->snapMarker()->scene());
}

void TestPickTool::permissionRefusals_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("userMissing");

    // Eight gestures for each of two kinds of user make 16 rows. Having no user at all must be
    // refused in the same way as having one without the right.
    for (const bool missing : {false, true}) {
        const char* who = missing ? "missing user" : "user without the right";
        for (const char* gesture :
             {"body drag", "scale handle", "rotate handle", "Cut", "Remove", "Paste", "Move down", "Center"})
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(who), QLatin1String(gesture))))
                << QString::fromLatin1(gesture) << missing;
    }
}

void TestPickTool::permissionRefusals()
{
    QFETCH(QString, gesture);
    QFETCH(bool, userMissing);
    DocCanvas c;
    c.select({c.a});
    // Something to paste.
    c.scene->copySelection();
    const QByteArray before = c.saved(QStringLiteral("before.orzr"));
    QVERIFY(!before.isEmpty());
    const int steps = c.undoSteps();

    if (userMissing) {
        QCOMPARE(UserPermission::removeUser(QStringLiteral("Default")), 0);
    } else {
        // Starts from the full default rights and clears just the one the tool asks for, so a
        // refusal can only come from that right.
        UserPermission::PermissionList rights = UserPermission::defaultPermissions();
        for (PermissionItem& item : rights)
            if (item.type == PickTool::kEditPermission)
                item.hasPermision = false;
        QCOMPARE(UserPermission::setPermissions(QStringLiteral("Default"), rights), 0);
    }
    QVERIFY(UserPermission::noPermission(PickTool::kEditPermission));

    // The spies are set up after the rights have changed, so the texts hold only what the gesture
    // itself brings up.
    BoxSpy boxes;
    MenuSpy menu;
    const QSharedPointer<InteractiveObject> object = c.object(c.a);
    const QPoint inside = c.px(QPointF(-12, 2));
    // The first three gestures use the left button on the body or a handle; the others are found
    // by name in the table below and chosen in the context menu, which opens even for a user who
    // may not edit.
    if (gesture == QLatin1String("body drag")) {
        c.userDragPx(inside, inside + QPoint(30, 30));
    } else if (gesture == QLatin1String("scale handle")) {
        c.hoverPx(inside);
        c.userDragPx(c.handlePixel(object, 4), c.handlePixel(object, 4) + QPoint(30, -30));
    } else if (gesture == QLatin1String("rotate handle")) {
        object->setAltHandles(true);
        c.hoverPx(inside);
        c.userDragPx(c.handlePixel(object, 9), c.handlePixel(object, 9) + QPoint(30, 30));
    } else {
        const QMap<QString, int> codes {{QStringLiteral("Cut"), PickTool::Cut},
                                        {QStringLiteral("Remove"), PickTool::Remove},
                                        {QStringLiteral("Paste"), PickTool::Paste},
                                        {QStringLiteral("Move down"), PickTool::MoveDown},
                                        {QStringLiteral("Center"), PickTool::CenterSelection}};
        menu.choose = codes.value(gesture);
        if (menu.choose == PickTool::Paste)
            c.select({}); // Paste is offered with nothing selected
        c.rightClickPx(c.px(QPointF(30, -30)));
        QCOMPARE(menu.opened, 1);
        QVERIFY(menu.codes.contains(menu.choose));
    }
    // Exactly one box is expected, although a drag consists of several pointer events: the refusal
    // comes once for the whole gesture.
    QCOMPARE(boxes.texts, QStringList {QStringLiteral("The current user does not have permission: File edit")});
    QCOMPARE(c.undoSteps(), steps);
    QCOMPARE(c.doc->getShapeList(), (ShapeList {c.a, c.b}));
    // The files are compared byte for byte, which would also reveal a change that added no undo
    // step and moved no shape.
    QCOMPARE(c.saved(QStringLiteral("after.orzr")), before);
    QVERIFY(sameRect(rangeOf(c.a), QRectF(-15, -5, 10, 10)));
}

void TestPickTool::contextMenuBySelection_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QList<int>>("codes");

    // The lists give the order of the menu as well as its content. The first two actions are
    // offered in every case; after them a menu without a selection and one with a selection go
    // separate ways.
    const QList<int> base {PickTool::CancelSelect, PickTool::InvertSelection};
    const QList<int> edits {PickTool::Cut,     PickTool::Copy,     PickTool::Remove,    PickTool::MoveUp,
                            PickTool::MoveTop, PickTool::MoveDown, PickTool::MoveBottom};
    QTest::newRow("nothing") << "" << base + QList<int> {PickTool::ReturnToCenter, PickTool::SnapGrid, PickTool::Paste};
    // A selection offers the transform window and the dashed-line dialog after Center.
    const QList<int> centre {PickTool::CenterSelection, PickTool::Transform, PickTool::DashedLine};
    QTest::newRow("one rectangle") << "a" << base + centre + edits;
    QTest::newRow("one picture") << "p"
                                 << base + centre + QList<int> {PickTool::PictureEditing, PickTool::ConvertToVectors}
                                        + edits;
    // Locking changes nothing about what is offered. That choosing the picture actions then has no
    // effect is checked in pictureEditingOnLockedPictureDoesNothing.
    QTest::newRow("one locked picture") << "p locked"
                                        << base + centre
                                               + QList<int> {PickTool::PictureEditing, PickTool::ConvertToVectors}
                                               + edits;
    // The two picture actions need the picture to be the only selected object, so a mixed
    // selection gets the same menu as a rectangle.
    QTest::newRow("picture and rectangle") << "pa" << base + centre + edits;
}

void TestPickTool::contextMenuBySelection()
{
    QFETCH(QString, selection);
    QFETCH(QList<int>, codes);
    DocCanvas c;
    const ShapePtr picture = pictureEntity(0, -30);
    c.doc->addShape(ShapeList {picture});
    ShapeList chosen;
    if (selection.contains(QLatin1Char('p')))
        chosen.push_back(picture);
    if (selection.contains(QLatin1Char('a')))
        chosen.push_back(c.a);
    c.select(chosen);
    if (selection.endsWith(QLatin1String("locked")))
        c.object(picture)->setLocked(true);
    // Switched on so that the check mark of "Snap grid" has something to show; an unchecked entry
    // would look the same as one that ignores the switch.
    setSnapGridEnabled(true);

    MenuSpy menu;
    c.rightClickPx(c.px(QPointF(30, -30)));
    QCOMPARE(menu.opened, 1);
    QCOMPARE(menu.codes, codes);
    QCOMPARE(menu.texts.at(1), QStringLiteral("Invert Selection(Ctrl+I)"));
    if (selection.isEmpty()) {
        // Indices follow from the order in the table: CancelSelect 0, InvertSelection 1,
        // ReturnToCenter 2, SnapGrid 3, Paste 4. With a selection, Center, Transform and
        // DashedLine take places 2 to 4.
        QCOMPARE(menu.texts.at(4), QStringLiteral("Paste(Ctrl+V)")); // the source text keeps its typo
        QCOMPARE(menu.checked.at(3), true); // "Snap grid" shows the switch
    } else {
        QCOMPARE(menu.texts.at(2), QStringLiteral("Center(C)"));
        QCOMPARE(menu.texts.at(3), QStringLiteral("Transform..."));
        QCOMPARE(menu.texts.at(4), QStringLiteral("Convert to dashed line..."));
        QVERIFY(menu.texts.contains(QStringLiteral("Remove(Delete)")));
    }
    // Choosing nothing changes nothing; the right click leaves the selection as it was.
    QCOMPARE(c.selected().size(), chosen.size());
}

void TestPickTool::contextMenuOnlyOnDocumentScenes()
{
    QGraphicsView view;
    Scene scene(&view);
    view.setScene(&scene);
    MenuSpy menu;
    // Called directly with a plain Scene, since the menu needs a document scene: the tool has to
    // notice the difference and return before it builds or shows a menu.
    pickTool()->showContextMenu(QPoint(10, 10), &scene);
    QCOMPARE(menu.opened, 0);
    view.setScene(nullptr);
}

void TestPickTool::rightClickSelectsAndLeavesTheToolIdle_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QString>("shown"); // the selection while the menu shows

    QTest::newRow("an unselected object") << "" << QPointF(-10, 0) << "a";
    QTest::newRow("another object than the selected") << "b" << QPointF(-10, 0) << "a";
    QTest::newRow("one of the selected objects") << "ab" << QPointF(-10, 0) << "ab";
    QTest::newRow("the empty canvas") << "a" << QPointF(30, -30) << "a";
}

// A right click selects the object under it unless it is selected already, as in any program; the
// menu then closed without a choice (Escape) leaves the tool ready for the next left click.
void TestPickTool::rightClickSelectsAndLeavesTheToolIdle()
{
    QFETCH(QString, before);
    QFETCH(QPointF, at);
    QFETCH(QString, shown);
    DocCanvas c;
    const auto shapes = [&c](const QString& names) {
        ShapeList list;
        for (const QChar n : names)
            list.push_back(n == QLatin1Char('a') ? c.a : c.b);
        return list;
    };
    c.select(shapes(before));
    MenuSpy menu;
    ShapeList atMenu;
    // Replaces the hook that MenuSpy has just installed, because the selection must be read while
    // the menu is open, not after. The spy still holds the counters, and its destructor clears
    // whichever hook is set.
    PickTool::setMenuHookForTests([&](QMenu& m) -> QAction* {
        ++menu.opened;
        atMenu = c.selected();
        for (QAction* action : m.actions())
            if (!action->isSeparator())
                menu.codes << action->property("type").toInt();
        return nullptr;
    });
    const QPoint pixel = c.px(at);
    c.hoverPx(pixel);
    // The events are sent one by one because rightClickPx calls quit() first; here the click has
    // to meet the tool in the state that the selection left it in.
    c.sendPx(QEvent::MouseButtonPress, pixel, Qt::RightButton, Qt::RightButton);
    c.sendPx(QEvent::MouseButtonRelease, pixel, Qt::RightButton, Qt::NoButton);
    QCOMPARE(menu.opened, 1);
    QCOMPARE(atMenu, shapes(shown));
    // The edit actions appear only with a selection, so this shows that the object under the
    // pointer was selected before the menu was built, not afterwards.
    QCOMPARE(menu.codes.contains(PickTool::Remove), !shown.isEmpty());
    QCOMPARE(c.selected(), shapes(shown));

    // The next left click on the empty canvas deselects; one on an object selects it.
    c.userClickPx(c.px(QPointF(30, -30)));
    QVERIFY(c.selected().empty());
    c.userClickPx(c.px(QPointF(10, 5)));
    QCOMPARE(c.selected(), ShapeList {c.b});
}

void TestPickTool::invertNeverSelectsLocked()
{
    DocCanvas c;
    const ShapePtr locked = centredRect("locked", 30, 30, 4, 4);
    const ShapePtr free = centredRect("free", -30, 30, 4, 4);
    c.doc->addShape(ShapeList {locked, free});
    c.object(locked)->setLocked(true);
    c.select({c.a});
    MenuSpy menu;
    menu.choose = PickTool::InvertSelection;
    c.rightClickPx(c.px(QPointF(30, -30)));
    // The document holds a, b, locked and free, with a selected. Inverting drops a and picks up b
    // and free in document order, while the locked one stays out.
    QCOMPARE(c.selected(), (ShapeList {c.b, free}));
}

void TestPickTool::arrangeActions()
{
    DocCanvas c;
    const ShapePtr third = centredRect("third", 30, 30, 4, 4);
    c.doc->addShape(ShapeList {third});
    MenuSpy menu;
    // Right-clicks at an empty point, which keeps the selection, so the chosen action applies to
    // whatever the test selected before.
    const auto run = [&](int code) {
        menu.choose = code;
        c.rightClickPx(c.px(QPointF(30, -30)));
    };
    c.select({c.a});
    // Each step starts from the result of the one before. The index of a in the list goes from 0
    // to 1, then to 2 at the end, back to 1, and to 0 again, so all four directions are covered by
    // a single selection.
    run(PickTool::MoveDown); // later in the order: drawn above
    QCOMPARE(c.doc->getShapeList(), (ShapeList {c.b, c.a, third}));
    run(PickTool::MoveBottom);
    QCOMPARE(c.doc->getShapeList(), (ShapeList {c.b, third, c.a}));
    run(PickTool::MoveUp);
    QCOMPARE(c.doc->getShapeList(), (ShapeList {c.b, c.a, third}));
    run(PickTool::MoveTop);
    QCOMPARE(c.doc->getShapeList(), (ShapeList {c.a, c.b, third}));
    QCOMPARE(c.selected(), ShapeList {c.a});
}

void TestPickTool::removeCutCopyPaste()
{
    DocCanvas c;
    MenuSpy menu;
    const auto run = [&](int code) {
        menu.choose = code;
        c.rightClickPx(c.px(QPointF(30, -30)));
    };
    const int steps = c.undoSteps();
    c.select({c.b});
    run(PickTool::Remove);
    QCOMPARE(c.doc->getShapeList(), ShapeList {c.a});
    QCOMPARE(c.undoSteps(), steps + 1);
    // The undo has to put b back at its former place in the list, after a, and not merely back
    // into the document.
    c.scene->undo();
    QCOMPARE(c.doc->getShapeList(), (ShapeList {c.a, c.b}));

    // Copy, then paste with nothing selected: a copy of a, moved by the paste offset.
    c.select({c.a});
    run(PickTool::Copy);
    QCOMPARE(c.doc->getShapeList().size(), size_t(2));
    // Paste is in the menu only while nothing is selected, so the selection is cleared before each
    // one.
    c.select({});
    run(PickTool::Paste);
    ShapeList shapes = c.doc->getShapeList();
    QCOMPARE(shapes.size(), size_t(3));
    const ShapePtr copy = shapes.back();
    QVERIFY(copy != c.a);
    QCOMPARE(c.selected(), ShapeList {copy});
    // The paste offset is (5, 5): the copy's corner goes from (-15, -5) to (-10, 0) and its size
    // stays 10 x 10. The new shape is a separate object at the end of the list, and it becomes the
    // selection.
    QVERIFY(sameRect(rangeOf(copy), QRectF(-15, -5, 10, 10).translated(5, 5)));

    // Cut takes b out; a paste brings a copy of it back.
    c.select({c.b});
    run(PickTool::Cut);
    shapes = c.doc->getShapeList();
    QCOMPARE(shapes, (ShapeList {c.a, copy}));
    c.select({});
    run(PickTool::Paste);
    shapes = c.doc->getShapeList();
    QCOMPARE(shapes.size(), size_t(3));
    QCOMPARE(QString::fromStdString(shapes.back()->getName()), QStringLiteral("b"));
    // The offset counts from where b was when it was cut, so its corner goes from (5, -5) to (10,
    // 0). An earlier paste doesn't add to it.
    QVERIFY(sameRect(rangeOf(shapes.back()), QRectF(5, -5, 10, 20).translated(5, 5)));
}

void TestPickTool::cancelCenterAndSnapActions()
{
    DocCanvas c;
    MenuSpy menu;
    const auto run = [&](int code) {
        menu.choose = code;
        c.rightClickPx(c.px(QPointF(30, -30)));
    };
    c.select({c.b});
    run(PickTool::CenterSelection);
    QVERIFY(near(rangeOf(c.b).center(), QPointF(0, 0)));
    // This has to come before the grid steps, since "Snap grid" is offered only in the menu
    // without a selection.
    run(PickTool::CancelSelect);
    QVERIFY(c.selected().empty());

    QVERIFY(!isSnapGridEnabled());
    run(PickTool::SnapGrid);
    QVERIFY(isSnapGridEnabled());
    // The action flips the live switch and the stored setting together; both are read after each
    // choice so that they can't drift apart.
    QVERIFY(UiParam::get().isSnapGrid);
    run(PickTool::SnapGrid);
    QVERIFY(!isSnapGridEnabled());
    QVERIFY(!UiParam::get().isSnapGrid);
}

void TestPickTool::pictureEditingOnLockedPictureDoesNothing()
{
    DocCanvas c;
    const ShapePtr picture = pictureEntity(0, -30);
    c.doc->addShape(ShapeList {picture});
    c.select({picture});
    c.object(picture)->setLocked(true);
    const QByteArray before = c.saved(QStringLiteral("picture-before.orzr"));
    const int steps = c.undoSteps();
    MenuSpy menu;
    for (int code : {int(PickTool::PictureEditing), int(PickTool::ConvertToVectors)}) {
        menu.choose = code;
        c.rightClickPx(c.px(QPointF(30, 30)));
        // Confirms that the action really was on offer, for a missing one would also leave the
        // document unchanged and the test would prove nothing.
        QVERIFY(menu.codes.contains(code));
    }
    QCOMPARE(c.undoSteps(), steps);
    QCOMPARE(c.saved(QStringLiteral("picture-after.orzr")), before);
}

// "Picture Editing" hands the scene to the installed editor; without one the user is told.
void TestPickTool::pictureEditingOpensTheEditor()
{
    DocCanvas c;
    const ShapePtr picture = pictureEntity(0, -30);
    c.doc->addShape(ShapeList {picture});
    c.select({picture});
    QList<DocScene*> opened;
    // Returning true reports the picture as handled. The list records the scene passed in, which
    // must be the one that was right-clicked.
    PickTool::setPictureEditor([&](DocScene* scene) {
        opened << scene;
        return true;
    });
    MenuSpy menu;
    menu.choose = PickTool::PictureEditing;
    c.rightClickPx(c.px(QPointF(30, 30)));
    QCOMPARE(opened, QList<DocScene*> {c.scene.get()});

    // An empty function removes the editor. The same menu choice now shows one message box, and
    // the count of opened scenes stays at 1 because the former editor isn't called any more.
    PickTool::setPictureEditor({});
    BoxSpy boxes;
    c.rightClickPx(c.px(QPointF(30, 30)));
    QCOMPARE(opened.size(), 1);
    QCOMPARE(boxes.texts.size(), 1);
}

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestPickTool test;
    const int result = quorix::test::exec(&test, argc, argv);
    // Runs after the last test, when each test's document and view are gone. The result is kept in
    // a variable so that this step comes before the return.
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_pick_tool.moc"
