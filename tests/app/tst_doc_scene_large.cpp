// Drawings of thousands of objects on the document scene: hatched loads, the plain item list past
// 20,000 objects, and the repaints among 20,400 objects that the view draws itself.
#include "DocSceneKit.h"
#include "Near.h"
#include "Shapes.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/scene/AxisBar.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/scene/GeneralAxisRuler.h"
#include "shape/Entities.h"
#include "shell/CApp.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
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
#include <utility>

namespace {

using quorix::test::centredRect;
using quorix::test::rangeOf;

using namespace scenekit;

} // namespace

class TestDocSceneLarge : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void largeDrawingsKeepAPlainItemList();
    void largeHatchedLoadsShowEachShapesGeometry();
    void editRepaintsOnlyWhereItsObjectsWereAndAre_data();
    void editRepaintsOnlyWhereItsObjectsWereAndAre();
    void partialRepaintShowsWhatAFullRepaintShows_data();
    void partialRepaintShowsWhatAFullRepaintShows();
    void ownRepaintsLeaveNothingBehind_data();
    void ownRepaintsLeaveNothingBehind();
    void moveInAListedSceneKeepsQtInStep_data();
    void moveInAListedSceneKeepsQtInStep();

private:
    std::unique_ptr<scenekit::RecordingDock> m_dock;
};

void TestDocSceneLarge::initTestCase()
{
    scenekit::useClickTool();
    // Every step of every test leaves the canvas state in agreement with the object list.
    kit::checkEveryChange();
}

void TestDocSceneLarge::init()
{
    m_dock = std::make_unique<scenekit::RecordingDock>();
}

void TestDocSceneLarge::cleanup()
{
    m_dock.reset();
}

void TestDocSceneLarge::largeHatchedLoadsShowEachShapesGeometry()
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

void TestDocSceneLarge::largeDrawingsKeepAPlainItemList()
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

void TestDocSceneLarge::editRepaintsOnlyWhereItsObjectsWereAndAre_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("step");
    addOneObjectSteps(20400);
}

void TestDocSceneLarge::editRepaintsOnlyWhereItsObjectsWereAndAre()
{
    QFETCH(int, count);
    QFETCH(int, step);
    checkEditRepaintsOnlyWhereItsObjectWasAndIs(count, step);
}

void TestDocSceneLarge::partialRepaintShowsWhatAFullRepaintShows_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("step");
    addOneObjectSteps(20400);
}

void TestDocSceneLarge::partialRepaintShowsWhatAFullRepaintShows()
{
    QFETCH(int, count);
    QFETCH(int, step);
    checkPartialRepaintShowsWhatAFullRepaintShows(count, step);
}

namespace {

// Steps of a sequence the view repaints by itself, one after another.
enum OwnStep { OwnNudge, OwnDelete, OwnUndo, OwnRedo, OwnSelectNeighbour, OwnSelectTwo, OwnSelectAll, OwnDeselect };

} // namespace

Q_DECLARE_METATYPE(std::vector<OwnStep>)

void TestDocSceneLarge::ownRepaintsLeaveNothingBehind_data()
{
    QTest::addColumn<int>("count");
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
    // Too large for Qt's tree index, and small enough to keep it.
    for (const int count : {20400, 3000})
        for (const bool hatched : {false, true})
            for (const auto& [name, steps] : rows)
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2%3")
                                   .arg(count)
                                   .arg(QLatin1String(name), hatched ? QStringLiteral(", hatched") : QString())))
                    << count << hatched << steps;
}

void TestDocSceneLarge::ownRepaintsLeaveNothingBehind()
{
    // With Qt's tree index or without, the view draws the small regions of single edits itself
    // (Qt would walk every object). Step after step, each repainted before the next and none by Qt
    // in between, the view shows at the end what a repaint of all of it shows: no object, handle
    // or frame is left where it was, none is missing where it is.
    QFETCH(int, count);
    QFETCH(bool, hatched);
    QFETCH(std::vector<OwnStep>, steps);
    kit::CanvasFixture canvas;
    const ShapePtr chosen = oneSelectedAmongMany(canvas, count, hatched);
    QCOMPARE(canvas.scene->itemIndexMethod(), count > 20000 ? QGraphicsScene::NoIndex : QGraphicsScene::BspTreeIndex);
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

void TestDocSceneLarge::moveInAListedSceneKeepsQtInStep_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("change");
    QTest::newRow("everything moved") << int(BeforeNothing) << int(ChangeMove);
    QTest::newRow("a move undone") << int(BeforeMove) << int(ChangeUndo);
    QTest::newRow("a move redone") << int(BeforeMoveUndo) << int(ChangeRedo);
    QTest::newRow("thousands of them moved") << int(BeforeSelectPart) << int(ChangeMove);
}

void TestDocSceneLarge::moveInAListedSceneKeepsQtInStep()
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

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestDocSceneLarge test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_doc_scene_large.moc"
