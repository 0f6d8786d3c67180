// Where the document view repaints after edits of a drawing small enough for Qt's tree index, and
// that it then shows what a repaint of all of it shows (tst_doc_scene_large: the same among
// 20,400 objects).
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

// Runs edits on small drawings and checks which part of the viewport is repainted and what it then
// shows. The move test builds its own grid of squares, watches the viewport's paints and compares
// them with the places before and after. The two single-edit tests only fetch a row's count and
// step and leave the work to helpers that the large-scene test also calls, here with 40 objects
// instead of 20,400. Each data row gets a new dock, made before the row and dropped after it.
class TestDocSceneRepaint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void moveOfManyRepaintsWhereTheyWereAndAre_data();
    void moveOfManyRepaintsWhereTheyWereAndAre();
    void editRepaintsOnlyWhereItsObjectsWereAndAre_data();
    void editRepaintsOnlyWhereItsObjectsWereAndAre();
    void partialRepaintShowsWhatAFullRepaintShows_data();
    void partialRepaintShowsWhatAFullRepaintShows();

private:
    std::unique_ptr<scenekit::RecordingDock> m_dock;
};

void TestDocSceneRepaint::initTestCase()
{
    scenekit::useClickTool();
    // Every step of every test leaves the canvas state in agreement with the object list.
    kit::checkEveryChange();
}

void TestDocSceneRepaint::init()
{
    // Qt Test calls this before every data row, so calls recorded in one row are not carried into
    // the next.
    m_dock = std::make_unique<scenekit::RecordingDock>();
}

void TestDocSceneRepaint::cleanup()
{
    m_dock.reset();
}

void TestDocSceneRepaint::moveOfManyRepaintsWhereTheyWereAndAre_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("a few") << 5;
    QTest::newRow("many (the scene repainted as a whole)") << 1200;
}

void TestDocSceneRepaint::moveOfManyRepaintsWhereTheyWereAndAre()
{
    // After a move of the selection the view repaints, once the event loop runs, where the moved
    // objects were and where they are now.
    QFETCH(int, count);
    kit::CanvasFixture canvas;
    ShapeList shapes;
    // Forty squares of side 1 to a row, 1.5 apart. With 1200, the last (i = 1199) is centred at 39
    // * 1.5 - 30 = 28.5 and 29 * 1.5 - 30 = 13.5; with 5 there is a single row.
    for (int i = 0; i < count; ++i)
        shapes.push_back(centredRect((i % 40) * 1.5 - 30, (i / 40) * 1.5 - 30, 1, 1));
    canvas.doc->addShape(shapes);
    canvas.scene->selectAll();
    PaintedRegion painted;
    QVERIFY(watchFromFirstPaint(canvas.view.viewport(), painted));
    // Maps a shape's current range to viewport pixels, the coordinates of the painted region. It
    // reads the shape when called, so the old places must be taken before the move.
    const auto viewRect
        = [&](const ShapePtr& shape) { return canvas.view.mapFromScene(rangeOf(shape)).boundingRect(); };
    const QRect firstBefore = viewRect(shapes.front()), lastBefore = viewRect(shapes.back());
    canvas.scene->moveSelectedBy(4.0f, 3.0f);
    const QRect firstAfter = viewRect(shapes.front()), lastAfter = viewRect(shapes.back());
    // Without a visible shift the old and new places would coincide and the check below would
    // prove nothing about the move.
    QVERIFY(firstAfter != firstBefore);
    // The paint comes through the event loop, which this macro keeps running while it waits, up to
    // 30 seconds. The first and last squares stand for the whole grid.
    QTRY_VERIFY_WITH_TIMEOUT(painted.region.contains(firstBefore) && painted.region.contains(firstAfter)
                                 && painted.region.contains(lastBefore) && painted.region.contains(lastAfter),
                             30000);
    canvas.view.viewport()->removeEventFilter(&painted);
}

void TestDocSceneRepaint::editRepaintsOnlyWhereItsObjectsWereAndAre_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("step");
    // Adds the rows, so both columns must be declared before it.
    addOneObjectSteps(40);
}

void TestDocSceneRepaint::editRepaintsOnlyWhereItsObjectsWereAndAre()
{
    QFETCH(int, count);
    QFETCH(int, step);
    checkEditRepaintsOnlyWhereItsObjectWasAndIs(count, step);
}

void TestDocSceneRepaint::partialRepaintShowsWhatAFullRepaintShows_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("step");
    addOneObjectSteps(40);
}

void TestDocSceneRepaint::partialRepaintShowsWhatAFullRepaintShows()
{
    QFETCH(int, count);
    QFETCH(int, step);
    checkPartialRepaintShowsWhatAFullRepaintShows(count, step);
}

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestDocSceneRepaint test;
    const int result = quorix::test::exec(&test, argc, argv);
    // Runs after the tests have finished, with their result kept for the exit code.
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_doc_scene_repaint.moc"
