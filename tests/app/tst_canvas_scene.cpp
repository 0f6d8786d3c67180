// The canvas scene on a real view with y up: click selection cycling through stacked objects, the
// rubber band, outline hit tests, reordering, the selection display, the hit-test handle items and
// the interactive object's handles, hit test and transforms, and the routing of mouse input to the
// current tool.
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/ArrowCollisionItem.h"
#include "canvas/items/AxisOriginalCollisionItem.h"
#include "canvas/items/AxisPositionCollisionItem.h"
#include "canvas/items/BoundrayCollisionItem.h"
#include "canvas/items/CollisionPathItem.h"
#include "canvas/items/ControlLinkCollisionItem.h"
#include "canvas/items/ControlPointCollisionItem.h"
#include "canvas/items/DrawSettings.h"
#include "canvas/items/InteractiveObject.h"
#include "canvas/items/PictureCollisionItem.h"
#include "canvas/items/RubberCollisionItem.h"
#include "canvas/items/SelectionBoxObjcet.h"
#include "canvas/items/VertexCollisionItem.h"
#include "canvas/scene/Scene.h"
#include "canvas/scene/ToolType.h"
#include "canvas/tools/DrawTool.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "core/utils/AppPaths.h"
#include "core/utils/Theme.h"
#include "shape/Entities.h"
#include "shape/TextEntity.h"
#include "shape/VirtualEntities.h"
#include "shell/ObjListDock.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// One view pixel is thus 0.25 mm, and the tests pick their distances from that: the 3 pixel hit
// width reaches 1.5 pixels, or 0.375 mm, to each side of an outline.
constexpr double kPixelsPerMm = 4.0;

// A concrete canvas object for the tests: any entity, its cached paths drawn with a cosmetic pen.
class TestObject : public InteractiveObject {
public:
    // Without an entity no rebuild runs, so such an object keeps the dirty flags it was born with;
    // rebuildOnlyWhenDirty depends on this. The call is qualified because a virtual call made in a
    // constructor would not reach a further subclass anyway.
    explicit TestObject(ShapePtr entity = nullptr)
    {
        if (entity)
            TestObject::sdk_setShape(entity);
    }

    // The order matters: the entity is stored first, then marked dirty, then rebuilt. A rebuild
    // with no dirty flag set would only repaint and keep the paths of the previous entity.
    void sdk_setShape(std::shared_ptr<ShapeEntity> shape) override
    {
        m_entity = std::move(shape);
        addDirtyFlags(kDirtyEntity);
        rebuild(true);
    }
    std::shared_ptr<ShapeEntity> sdk_shape() const override { return m_entity; }
    // The entity's type is added to QGraphicsItem::UserType, so the item type tells which kind of
    // shape is bound. With no entity it is plain UserType.
    int type() const override { return UserType + (m_entity ? m_entity->type() : 0); }
    // A valid fixedRect, meaning one with positive width and height, replaces the extent taken
    // from the entity. A default QRectF is invalid, so objects that leave the field alone keep the
    // normal extent.
    QRectF sceneRect() const override { return fixedRect.isValid() ? fixedRect : InteractiveObject::sceneRect(); }
    // Counts real rebuilds. A call to rebuild() on an object that is not dirty leaves the counter
    // alone, which is how the tests tell a rebuild from a repaint.
    void beforeRebuild() override { ++rebuilds; }
    // The answer steers what a transform does next. With 1, a drag reaches the document at once as
    // an undo step; with 0 the step is kept in the preview record until commitPreview(); with 2 it
    // is refused and the record is dropped.
    int previewScale(const QPointF&, float, float) override { return previewResult; }
    int previewTranslate(const QPointF&, const QPointF&) override { return previewResult; }
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent*) override { ++doubleClicks; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        QPen pen(Qt::blue);
        // Width 0 draws one device pixel at any zoom. A width of 1 would mean one scene unit,
        // which is 4 pixels at the usual scale.
        pen.setWidth(0);
        painter->setPen(pen);
        for (const ObjectPathEntry& e : pathCache())
            painter->drawPath(e.painterPath);
    }

    int rebuilds = 0;
    int previewResult = 1;
    int doubleClicks = 0;
    QRectF fixedRect;

private:
    ShapePtr m_entity;
};

using ObjectPtr = QSharedPointer<TestObject>;

// x and y are the lower left corner in the y-up scene. The size is set first and the shape then
// moved by its centre, so rectEntity(30, 0, 10, 10) is translated by (35, 5) and covers x 30 to 40
// and y 0 to 10.
ShapePtr rectEntity(double x, double y, double w, double h)
{
    auto r = std::make_shared<RectangleEntity>();
    r->changeWidth(w);
    r->changeHeight(h);
    r->translate(x + w / 2, y + h / 2);
    return r;
}

// Builds an entity with exactly one path. The kind decides how its points are shown: with the
// default they are joined by lines, with kPathDots each point becomes a separate dot.
ShapePtr polylineEntity(std::initializer_list<PointF2d> points, uint8_t kind = kPathLine)
{
    auto p = std::make_shared<PolylineEntity>();
    PathsConcept paths;
    PathConcept<PointF2d> path;
    path.points = points;
    path.kind = kind;
    paths.paths.push_back(path);
    p->changePaths(paths);
    return p;
}

// The name is stored on the entity, not on the object, so it must be set again when an object is
// bound to another entity. The entity may be null only when no name is given, since naming
// dereferences it.
ObjectPtr makeObject(ShapePtr entity, const QString& name = QString())
{
    if (!name.isEmpty())
        entity->changeName(name.toStdString());
    return ObjectPtr::create(entity);
}

// Records what the current tool sees, and on a click selects like the pick tool does.
struct Seen {
    // The button and the set of held buttons are kept apart because the scene can hand a tool a
    // left button event whose held set still says right; rightPressOrder checks both.
    QString what;
    Qt::MouseButton button;
    Qt::MouseButtons buttons;
};

class RecordingTool : public DrawTool {
public:
    // The base constructor registers the tool under its type, which is why the tests can switch to
    // it by ToolType without passing the pointer anywhere. If the type is already taken, the first
    // tool stays registered.
    explicit RecordingTool(ToolType type)
        : DrawTool(type)
    {
    }

    bool mousePressEvent(QGraphicsSceneMouseEvent* e, Scene*) override { return record("press", e); }
    bool mouseMoveEvent(QGraphicsSceneMouseEvent* e, Scene*) override { return record("move", e); }
    // Selection waits for the release because only then is it settled whether the press was a
    // click or a drag. A click selects at the current point, with Shift adding to the selection,
    // and a drag selects in the dragged rectangle. Releases of other buttons are only recorded.
    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* e, Scene* scene) override
    {
        record("release", e);
        if (selectOnClick && e->button() == Qt::LeftButton) {
            if (dragState() == Clicked)
                scene->selectAtPoint(currentPoint(), e->modifiers() & Qt::ShiftModifier);
            else if (dragState() == Dragging)
                scene->selectInRect(dragRect());
        }
        return true;
    }
    bool mouseDoubleClickEvent(QGraphicsSceneMouseEvent* e, Scene*) override { return record("double", e); }

    bool record(const char* what, QGraphicsSceneMouseEvent* e)
    {
        // The values are copied out of the event, which must not be kept beyond the call that
        // delivers it.
        seen.push_back({QString::fromLatin1(what), e->button(), e->buttons()});
        return true;
    }

    std::vector<Seen> seen;
    bool selectOnClick = false;
};

// The object list as the scene sees it: it records the arrange codes.
class RecordingDock : public ObjListDock {
public:
    // Reports zero rows unless a test sets more, so arrange codes are recorded even for a list
    // that claims to be empty.
    int itemCount() const override { return rows; }
    void reorderItems(int code) override { codes << code; }
    int rows = 0;
    QList<int> codes;
};

// A scene with a real view: 4 pixels per millimetre, y up.
struct Canvas {
    // The view is declared before the scene, so on destruction the scene goes first while the view
    // it was built with still exists.
    QGraphicsView view;
    std::unique_ptr<Scene> scene;

    explicit Canvas(double scale = kPixelsPerMm)
    {
        view.resize(440, 440);
        scene = std::make_unique<Scene>(&view);
        view.setScene(scene.get());
        // A fixed scene rectangle keeps Qt from growing it as items are added. A growing rectangle
        // could scroll the view and shift the pixel that belongs to a scene point between two
        // events.
        view.setSceneRect(-50, -50, 100, 100);
        // The negative y factor turns Qt's downward axis upward, so a larger scene y lies higher
        // on screen. Pixel offsets used by the tests still count downward.
        view.setTransform(QTransform::fromScale(scale, -scale));
        view.show();
        view.centerOn(0, 0);
    }

    // The result is rounded to whole pixels, so at 4 pixels per millimetre a point is hit to
    // within a step of 0.25 mm. Tests that need the exact scene point map the pixel back.
    QPoint px(const QPointF& scenePoint) const { return view.mapFromScene(scenePoint); }

    // Delivers the event synchronously to the viewport, where a graphics view takes its mouse
    // input, so results can be checked right after the call. The first button is the one that
    // changed and the second value is the set held afterwards: a release passes NoButton for the
    // set, a move passes NoButton for the button.
    void send(QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent e(type, pos, view.viewport()->mapToGlobal(pos), button, buttons, mods);
        QApplication::sendEvent(view.viewport(), &e);
    }
    void click(const QPointF& p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, px(p), Qt::LeftButton, Qt::LeftButton, mods);
        send(QEvent::MouseButtonRelease, px(p), Qt::LeftButton, Qt::NoButton, mods);
    }
    // A move with no button held is what makes the graphics scene send hover enter, move and leave
    // events to its items. Handles decide on those whether they are hit.
    void hover(const QPointF& p) { send(QEvent::MouseMove, px(p), Qt::NoButton, Qt::NoButton); }
    void hoverPixel(const QPoint& pos) { send(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton); }

    ObjectPtr add(const ObjectPtr& object)
    {
        scene->addObject(object, false);
        return object;
    }
    // Names in list order, from the bottom of the stack to the top: where objects overlap, the one
    // at the later position is found first by a click.
    QList<QString> order() const
    {
        QList<QString> names;
        for (const auto& o : scene->objects())
            names << o->name();
        return names;
    }
    // Passing true includes locked objects. With false they are left out, which would hide from a
    // test that a locked object had been selected.
    QList<QString> selectedNames() const
    {
        QList<QString> names;
        for (const auto& o : scene->selectedObjects(true))
            names << o->name();
        return names;
    }
};

// A canvas whose scene shows a document, so that object transforms reach it.
class DocumentScene : public Scene {
public:
    DocumentScene(QGraphicsView* view, ZurDocPtr doc)
        : Scene(view)
        , m_doc(std::move(doc))
    {
    }
    // Object transforms look for their document through the scene. This override supplies one,
    // while an object in no scene finds none and its transforms change nothing.
    std::shared_ptr<ZurDoc> doc() const override { return m_doc; }

private:
    ZurDocPtr m_doc;
};

// An empty result means that no handles are up at the moment, since setting the handle state to 0
// empties the object's list.
QList<int> handleIds(const InteractiveObject& object)
{
    QList<int> ids;
    for (CollisionItem* item : object.handleItems())
        ids << item->id();
    return ids;
}

// One pixel is enough because each test picture is filled with a single colour, so scaling it to
// the handle size cannot change the centre.
QColor centreColour(const QPixmap& pm)
{
    return pm.toImage().pixelColor(pm.width() / 2, pm.height() / 2);
}

// The theme pictures the handles use, each in a colour of its own.
const QList<QPair<QString, QColor>> kThemePictures = {
    {"rotate_lefttop.png", QColor(250, 0, 0)},     {"rotate_righttop.png", QColor(0, 250, 0)},
    {"rotate_rightbottom.png", QColor(0, 0, 250)}, {"rotate_leftbottom.png", QColor(250, 250, 0)},
    {"shear_ver.png", QColor(0, 250, 250)},        {"shear_hor.png", QColor(250, 0, 250)},
    {"bg-lock.png", QColor(120, 60, 30)},
};

// A file that is not in the table gives an invalid QColor, which equals none of the listed
// colours, so a mistyped name fails the comparison instead of matching by chance.
QColor pictureColour(const QString& file)
{
    for (const auto& p : kThemePictures)
        if (p.first == file)
            return p.second;
    return QColor();
}

} // namespace

// Qt Test runs the slots in declared order, with initTestCase first, init before every test
// function and every data row, and cleanupTestCase last. A slot ending in _data supplies the rows
// for the slot of the same name without that ending.
class TestCanvasScene : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // Selection
    void clickCycling_data();
    void clickCycling();
    void clickOutsideClearsAndSignals();
    void clickSkipsHiddenAndLocked();
    void rubberBand_data();
    void rubberBand();
    void rubberBandByDrag();
    void hitTestSelection_data();
    void hitTestSelection();
    void objectAtIsTopmost();
    void unlockedSelectionLeavesLockedOut();
    void selectionFactsFollowChanges();

    // Order
    void reorder_data();
    void reorder();
    void reorderNonContiguousDoesNothing();
    void removingRenumbers();
    void indexFollowsChanges();

    // Selection display
    void selectionDisplay_data();
    void selectionDisplay();
    void orderLinks();

    // Handle items
    void rectItemGeometry_data();
    void rectItemGeometry();
    void hitIdFollowsHover();
    void clicksOnHandles_data();
    void clicksOnHandles();
    void doubleClickOnHandle();
    void setActiveRepaints();
    void pathItemHover();
    void leafItems();
    void handleMap();

    // Interactive object
    void rebuildOnlyWhenDirty();
    void handles_data();
    void handles();
    void handlesAtZoom();
    void hitTestTolerance_data();
    void hitTestTolerance();
    void pointPathsAreDots();
    void userDataAndCursors();
    void shippedCursorsAreTransparentPictures();
    void transformsReachTheDocument();
    void previewCommitsOnce();
    void resizeSelectionOfZeroWidth();
    void findObjectByEntity();

    // Mouse routing
    void rightPressOrder();
    void pencilNotifiesOnRelease();
    void doubleClickOnText();
    void toolChangeSetsCursor();

    void cleanupTestCase();

private:
    // The three tools and the dock are shared by all tests, so whatever one test leaves in them
    // must be cleared in init. The tools are not deleted at the end, the dock is.
    RecordingTool* m_pick = nullptr;
    RecordingTool* m_pencil = nullptr;
    RecordingTool* m_rect = nullptr;
    RecordingDock* m_dock = nullptr;
};

void TestCanvasScene::initTestCase()
{
    // Theme pictures in an installed data folder of the test's own.
    const QString installed = quorix::test::tempRoot() + QStringLiteral("/installed");
    // The variable has to be set before the caches are reset, because the data folder is looked up
    // once and remembered. The other way round, a folder found earlier could stay in use and the
    // test pictures would be ignored.
    qputenv("QUORIX_DEFAULT_DATA_DIR", installed.toLocal8Bit());
    ostrivane::Settings_ResetRunCaches();
    const QString images = installed + QStringLiteral("/res/ui/theme/default/images");
    QVERIFY(QDir().mkpath(images));
    // Proves that the theme now resolves to the test folder. Without this check a wrong folder
    // would show up much later as puzzling colour mismatches on handles.
    QCOMPARE(ostrivane::Theme_ImagePath(QStringLiteral("x.png")), images + QStringLiteral("/x.png"));
    for (const auto& p : kThemePictures) {
        // The pictures are 20 x 20 while the handles show them at 10 x 10, so the handles test
        // also covers the scaling. PNG is lossless, which lets the colours be compared exactly.
        QImage img(20, 20, QImage::Format_RGB32);
        img.fill(p.second);
        QVERIFY(img.save(images + QLatin1Char('/') + p.first));
    }
    // The cursors as shipped (pictures are cached by path for the run, so copied before any use).
    const QString cursors = QStringLiteral("/cursor");
    QVERIFY(quorix::test::copyTree(
        quorix::test::shippedDataDir() + QStringLiteral("/res/ui/theme/default/images") + cursors, images + cursors));

    // Tools are made once and live as long as the process.
    m_pick = new RecordingTool(ToolType::Pick);
    m_pencil = new RecordingTool(ToolType::Pencil);
    m_rect = new RecordingTool(ToolType::Rect);
    m_dock = new RecordingDock;
}

void TestCanvasScene::cleanupTestCase()
{
    delete m_dock;
}

// Runs before each data row too. A failing comparison returns from a test at once and skips its
// closing lines, so the current tool, click selection and path display are put back here and not
// left to the tests. The tool is switched before the records are cleared, so nothing the switch
// causes can remain in them.
void TestCanvasScene::init()
{
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
    m_pick->selectOnClick = true;
    for (RecordingTool* t : {m_pick, m_pencil, m_rect})
        t->seen.clear();
    m_dock->codes.clear();
    m_dock->rows = 0;
    setShowPathArrows(false);
}

// ---- Selection -----------------------------------------------------------------------------------

void TestCanvasScene::clickCycling_data()
{
    QTest::addColumn<QStringList>("preselected");
    QTest::addColumn<bool>("additive");
    QTest::addColumn<QList<QStringList>>("afterEachClick");

    // From an empty selection the first click takes the topmost object, C. Each further click
    // takes the next one below the selected object, and below A it starts again at C.
    QTest::newRow("steps down the stack and wraps")
        << QStringList() << false << QList<QStringList> {{"C"}, {"B"}, {"A"}, {"C"}, {"B"}};
    // Here C is already selected. Shift adds B and then A; the third click finds all candidates
    // selected and changes nothing. The names are listed in alphabetical order because the test
    // sorts what it gets.
    QTest::newRow("additive adds the next one below")
        << QStringList {"C"} << true << QList<QStringList> {{"B", "C"}, {"A", "B", "C"}, {"A", "B", "C"}};
    QTest::newRow("from a middle selection") << QStringList {"B"} << false << QList<QStringList> {{"A"}, {"C"}};
}

// The clicks pass through the view, the scene and the pick tool's release, so a row covers the
// whole route and not just selectAtPoint(). The selection left by one click is the starting point
// of the next.
void TestCanvasScene::clickCycling()
{
    QFETCH(QStringList, preselected);
    QFETCH(bool, additive);
    QFETCH(QList<QStringList>, afterEachClick);

    Canvas c;
    // A, B, C at list positions 0, 1, 2 all cover (5, 5); D lies elsewhere.
    c.add(makeObject(rectEntity(0, 0, 10, 10), "A"));
    c.add(makeObject(rectEntity(2, 2, 10, 10), "B"));
    c.add(makeObject(rectEntity(4, 4, 3, 3), "C"));
    c.add(makeObject(rectEntity(30, 30, 5, 5), "D"));
    ObjectList pre;
    for (const auto& o : c.scene->objects())
        if (preselected.contains(o->name()))
            pre.push_back(o);
    c.scene->setSelection(pre, true);

    for (const QStringList& expected : afterEachClick) {
        c.click(QPointF(5, 5), additive ? Qt::ShiftModifier : Qt::NoModifier);
        QStringList got = c.selectedNames();
        got.sort();
        QCOMPARE(got, expected);
    }
}

void TestCanvasScene::clickOutsideClearsAndSignals()
{
    Canvas c;
    auto a = c.add(makeObject(rectEntity(0, 0, 10, 10), "A"));
    c.scene->selectObject(a, true);
    // The spy is made after the first selection, so it counts just the click. Clearing the
    // selection must give one signal, and its argument is the uuid of the scene.
    QSignalSpy changed(c.scene.get(), &Scene::signal_doc_changed);
    c.click(QPointF(-20, -20));
    QVERIFY(c.selectedNames().isEmpty());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), QString::fromStdString(c.scene->uuid()));

    // The edge belongs to the object; the y axis is up, so (5, 10) is its top edge on screen.
    c.scene->selectAtPoint(QPointF(5, 10), false);
    QCOMPARE(c.selectedNames(), QStringList {"A"});
}

// The three rectangles coincide, with C on top. C is passed over because it is hidden and B
// because it is locked, which leaves A at the bottom.
void TestCanvasScene::clickSkipsHiddenAndLocked()
{
    Canvas c;
    c.add(makeObject(rectEntity(0, 0, 10, 10), "A"));
    auto b = c.add(makeObject(rectEntity(0, 0, 10, 10), "B"));
    auto top = c.add(makeObject(rectEntity(0, 0, 10, 10), "C"));
    b->setLocked(true);
    top->setVisible(false);
    c.scene->selectAtPoint(QPointF(5, 5), false);
    QCOMPARE(c.selectedNames(), QStringList {"A"});
    c.scene->selectAtPoint(QPointF(5, 5), false);
    QCOMPARE(c.selectedNames(), QStringList {"A"}); // the only candidate again
}

// The rows show two rules. A line is taken only when the band holds both of its ends, while a
// rectangle is taken as soon as the band overlaps it.
void TestCanvasScene::rubberBand_data()
{
    QTest::addColumn<QRectF>("band");
    QTest::addColumn<QStringList>("taken");

    // H: horizontal line (10, 20)-(30, 20); V: vertical line (40, 0)-(40, 10); R: rect (0, 0, 5, 5).
    QTest::newRow("holds both ends of the line") << QRectF(5, 15, 30, 10) << QStringList {"H"};
    QTest::newRow("crosses only the middle of the line") << QRectF(15, 15, 5, 10) << QStringList {};
    QTest::newRow("holds one end only") << QRectF(5, 15, 10, 10) << QStringList {};
    // V has an extent of zero width, and QRectF::intersects() reports no overlap for such a
    // rectangle. A selection that relied on that call alone would miss every exactly vertical or
    // horizontal line.
    QTest::newRow("vertical line held") << QRectF(39, -1, 2, 12) << QStringList {"V"};
    QTest::newRow("touches the rectangle") << QRectF(4, 4, 2, 2) << QStringList {"R"};
    // Negative width and height describe the same area as the first row: from (35, 25) back by 30
    // and 10 gives x 5 to 35 and y 15 to 25. The band must be normalized before it is used.
    QTest::newRow("band drawn backwards") << QRectF(35, 25, -30, -10) << QStringList {"H"};
    QTest::newRow("everything") << QRectF(-1, -1, 50, 30) << QStringList {"H", "R", "V"};
    QTest::newRow("nothing") << QRectF(-40, -40, 5, 5) << QStringList {};
}

void TestCanvasScene::rubberBand()
{
    QFETCH(QRectF, band);
    QFETCH(QStringList, taken);

    Canvas c;
    c.add(makeObject(polylineEntity({PointF2d(10, 20), PointF2d(30, 20)}), "H"));
    c.add(makeObject(polylineEntity({PointF2d(40, 0), PointF2d(40, 10)}), "V"));
    c.add(makeObject(rectEntity(0, 0, 5, 5), "R"));
    // Both of these lie inside R, so the band of the row that takes everything covers them as
    // well. They would appear in that result if hidden or locked objects were not skipped.
    auto hidden = c.add(makeObject(rectEntity(1, 1, 2, 2), "hidden"));
    auto locked = c.add(makeObject(rectEntity(1, 1, 2, 2), "locked"));
    hidden->setVisible(false);
    locked->setLocked(true);
    c.scene->selectInRect(band);
    QStringList got = c.selectedNames();
    got.sort();
    QCOMPARE(got, taken);
}

// The band runs from (-2, -2) to (16, 16). It covers A at 0 to 4 and B at 10 to 14 but stays clear
// of C at 30 to 34.
void TestCanvasScene::rubberBandByDrag()
{
    Canvas c;
    c.add(makeObject(rectEntity(0, 0, 4, 4), "A"));
    c.add(makeObject(rectEntity(10, 10, 4, 4), "B"));
    c.add(makeObject(rectEntity(30, 30, 4, 4), "C"));
    // Press below-left of A, drag above-right of B (y up), release.
    c.send(QEvent::MouseButtonPress, c.px(QPointF(-2, -2)), Qt::LeftButton, Qt::LeftButton);
    // The moves carry the held left button, which marks them as part of a drag and not as
    // hovering. They take the pointer far from the press point, so the release is treated as the
    // end of a drag and not as a click.
    c.send(QEvent::MouseMove, c.px(QPointF(8, 8)), Qt::NoButton, Qt::LeftButton);
    c.send(QEvent::MouseMove, c.px(QPointF(16, 16)), Qt::NoButton, Qt::LeftButton);
    c.send(QEvent::MouseButtonRelease, c.px(QPointF(16, 16)), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(DrawTool::dragState(), int(DrawTool::Dragging));
    QStringList got = c.selectedNames();
    got.sort();
    QCOMPARE(got, (QStringList {"A", "B"}));
    QVERIFY(c.scene->selectionBox()); // two objects: the box shows
}

// Selection by hit test looks at outlines and not at filled areas: (35, 5) is the middle of R, 5
// mm from its nearest edges, and counts as a miss. It goes up from the bottom of the list and
// ignores both hiding and locking, unlike a click.
void TestCanvasScene::hitTestSelection_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QStringList>("selected");

    // L1 (hidden) and L2 share the segment y = 0 from 0 to 20; R is a rectangle (30, 0, 10, 10).
    QTest::newRow("bottom of the stack first, hidden or not") << QPointF(10, 0) << false << QStringList {"L1"};
    QTest::newRow("on the rectangle's edge") << QPointF(35, 10) << false << QStringList {"R"};
    QTest::newRow("inside the rectangle is no hit") << QPointF(35, 5) << false << QStringList {};
    QTest::newRow("nothing hit, keep") << QPointF(35, 5) << true << QStringList {"R"};
}

void TestCanvasScene::hitTestSelection()
{
    QFETCH(QPointF, point);
    QFETCH(bool, keep);
    QFETCH(QStringList, selected);

    Canvas c;
    auto l1 = c.add(makeObject(polylineEntity({PointF2d(0, 0), PointF2d(20, 0)}), "L1"));
    auto l2 = c.add(makeObject(polylineEntity({PointF2d(0, 0), PointF2d(20, 0)}), "L2"));
    auto r = c.add(makeObject(rectEntity(30, 0, 10, 10), "R"));
    l1->setVisible(false);
    l2->setLocked(true);
    // Each row starts with R selected, so a miss can show the difference between clearing the
    // selection and keeping it. The spy comes after this call and counts only the hit test.
    c.scene->selectObject(r, true);
    QSignalSpy changed(c.scene.get(), &Scene::signal_doc_changed);
    c.scene->selectByHitTest(point, keep);
    QCOMPARE(c.selectedNames(), selected);
    QCOMPARE(changed.count(), 1); // also when the selection stays
}

// The point (6, 6) lies in both rectangles and the later object wins. Locking B makes the lookup
// fall through to A, and a point over nothing gives a null pointer, so callers must check before
// they use the result.
void TestCanvasScene::objectAtIsTopmost()
{
    Canvas c;
    c.add(makeObject(rectEntity(0, 0, 10, 10), "A"));
    auto b = c.add(makeObject(rectEntity(5, 5, 10, 10), "B"));
    QCOMPARE(c.scene->objectAt(QPointF(6, 6))->name(), QStringLiteral("B"));
    QCOMPARE(c.scene->objectAt(QPointF(1, 1))->name(), QStringLiteral("A"));
    b->setLocked(true);
    QCOMPARE(c.scene->objectAt(QPointF(6, 6))->name(), QStringLiteral("A"));
    QVERIFY(!c.scene->objectAt(QPointF(40, 40)));
}

// The readers of a large selection look at the kept one in place; a locked member makes them
// look at a filtered copy that leaves it out, and the rectangle follows that copy.
void TestCanvasScene::unlockedSelectionLeavesLockedOut()
{
    Canvas c;
    auto a = c.add(makeObject(rectEntity(0, 0, 10, 10), "A"));
    auto b = c.add(makeObject(rectEntity(50, 0, 10, 10), "B"));
    auto d = c.add(makeObject(rectEntity(0, 40, 10, 10), "D"));
    c.scene->setSelection(ObjectList {a, b, d}, true);

    ObjectList store;
    // The returned reference points either to the scene's own list or to the store passed in, so
    // it is valid only as long as that one stays unchanged. With nothing locked no copy is made
    // and the store stays empty, which the address comparison proves.
    const ObjectList& all = c.scene->unlockedSelection(store);
    QCOMPARE(&all, &c.scene->keptSelection());
    QCOMPARE(all.size(), size_t(3));
    QVERIFY(store.empty());
    bool ok = false;
    // A reaches to 10 on both axes, B to x 60 and D to y 50, which gives 60 x 50. Without the
    // locked B, the same call further down gives 10 x 50.
    QCOMPARE(c.scene->selectionBoundingRect(&ok), QRectF(0, 0, 60, 50));
    QVERIFY(ok);

    b->setLocked(true);
    // Now B is locked, so the store is filled with A and D in their old order and returned. The
    // kept selection still has all three: locking an object does not deselect it.
    const ObjectList& free = c.scene->unlockedSelection(store);
    QCOMPARE(&free, &store);
    QCOMPARE(free, (ObjectList {a, d}));
    QCOMPARE(c.scene->keptSelection().size(), size_t(3));
    QCOMPARE(c.scene->selectedObjects(false), free);
    QCOMPARE(c.scene->selectionBoundingRect(&ok), QRectF(0, 0, 10, 50));
    QVERIFY(ok);
}

// What the scene keeps of a selection for its readers is read again after any change under it: a
// shape changed in place (no object rebuilt), a lock, a fill turned on, a change of selection.
void TestCanvasScene::selectionFactsFollowChanges()
{
    Canvas c;
    auto a = c.add(makeObject(rectEntity(0, 0, 10, 10), "A"));
    auto b = c.add(makeObject(rectEntity(50, 0, 10, 10), "B"));
    auto l = c.add(makeObject(polylineEntity({PointF2d(0, 0), PointF2d(20, 0)}), "L"));
    c.scene->setSelection(ObjectList {a, b}, true);
    bool ok = false;
    QCOMPARE(c.scene->selectionBoundingRect(&ok), QRectF(0, 0, 60, 10));
    QCOMPARE(c.scene->selectionExtent().unlocked, size_t(2));
    QVERIFY(!c.scene->selectionKinds().allFilled);
    QVERIFY(!c.scene->selectionKinds().usablePolyline);

    // A moves to y 30 to 40 while B stays at y 0 to 10, so the union grows from a height of 10 to
    // 40. A value cached from the object's last rebuild would still say 10.
    a->sdk_shape()->translate(0, 30); // the entity alone: its object is not rebuilt
    QCOMPARE(c.scene->selectionBoundingRect(&ok), QRectF(0, 0, 60, 40));

    // Enabling one layer is enough to make a shape count as filled. The selection counts as all
    // filled only when each member is, so the answer changes with the second shape and not with
    // the first.
    FillParam fill;
    fill.layers[0].enable = true;
    a->sdk_shape()->changeFillParam(fill);
    QVERIFY(!c.scene->selectionKinds().allFilled); // B has none
    b->sdk_shape()->changeFillParam(fill);
    QVERIFY(c.scene->selectionKinds().allFilled);

    // The lock takes A out of the extent at once, leaving B's own rectangle, though A stays
    // selected. Unlocking brings it back without a new call to setSelection().
    a->setLocked(true);
    QCOMPARE(c.scene->selectionExtent().unlocked, size_t(1));
    QVERIFY(c.scene->selectionExtent().anyLocked);
    QCOMPARE(c.scene->selectionBoundingRect(&ok), QRectF(50, 0, 10, 10));
    a->setLocked(false);
    QCOMPARE(c.scene->selectionExtent().unlocked, size_t(2));

    c.scene->setSelection(ObjectList {b, l}, true);
    QVERIFY(c.scene->selectionKinds().usablePolyline);
    QVERIFY(!c.scene->selectionKinds().allFilled);
    // L runs along y = 0 from 0 to 20 and has no height, yet it widens the result: B alone would
    // start at x 50, and with L the rectangle starts at 0.
    QCOMPARE(c.scene->selectionBoundingRect(&ok), QRectF(0, 0, 60, 10));

    // A readable shape after shapes of other classes is told apart from them.
    auto t = c.add(makeObject(std::make_shared<TextEntity>("T", L"Q"), "T"));
    QVERIFY(!c.scene->selectionKinds().readable);
    c.scene->setSelection(ObjectList {a, b, l, t}, true);
    QVERIFY(c.scene->selectionKinds().readable);
    c.scene->setSelection(ObjectList {a, b, l}, true);
    QVERIFY(!c.scene->selectionKinds().readable);

    // The box is hidden, not taken out of the scene, when fewer than two are selected.
    const QSharedPointer<SelectionBoxObjcet> box = c.scene->selectionBox();
    QVERIFY(box && box->isVisible());
    c.scene->setSelection(ObjectList {b}, true);
    QVERIFY(!c.scene->selectionBox());
    QCOMPARE(box->scene(), c.scene.get());
    QVERIFY(!box->isVisible());
    c.scene->setSelection(ObjectList {a, b}, true);
    QCOMPARE(c.scene->selectionBox(), box);
    QVERIFY(box->isVisible());
}

// ---- Order ---------------------------------------------------------------------------------------

void TestCanvasScene::reorder_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<int>("operation"); // 0 later, 1 to end, 2 earlier, 3 to start
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<int>("dockCode");

    // The selected run moves as a block by one place: in 0 1 2 3 4, object 3 jumps ahead of 1 and
    // 2, giving 0 3 1 2 4. The order inside the block is kept.
    QTest::newRow("1, 2 later") << QStringList {"1", "2"} << 0 << QStringList {"0", "3", "1", "2", "4"} << 13;
    QTest::newRow("1, 2 to the end") << QStringList {"1", "2"} << 1 << QStringList {"0", "3", "4", "1", "2"} << 15;
    QTest::newRow("2, 3 earlier") << QStringList {"2", "3"} << 2 << QStringList {"0", "2", "3", "1", "4"} << 12;
    QTest::newRow("2, 3 to the start") << QStringList {"2", "3"} << 3 << QStringList {"2", "3", "0", "1", "4"} << 14;
    QTest::newRow("last one later: at the limit")
        << QStringList {"4"} << 0 << QStringList {"0", "1", "2", "3", "4"} << -1;
    QTest::newRow("first one earlier: at the limit")
        << QStringList {"0"} << 2 << QStringList {"0", "1", "2", "3", "4"} << -1;
    QTest::newRow("one object to the start") << QStringList {"3"} << 3 << QStringList {"3", "0", "1", "2", "4"} << 14;
    QTest::newRow("nothing selected") << QStringList {} << 1 << QStringList {"0", "1", "2", "3", "4"} << -1;
}

void TestCanvasScene::reorder()
{
    QFETCH(QStringList, selected);
    QFETCH(int, operation);
    QFETCH(QStringList, order);
    QFETCH(int, dockCode);

    Canvas c;
    ObjectList sel;
    for (int i = 0; i < 5; ++i) {
        auto o = c.add(makeObject(rectEntity(i * 3, 0, 2, 2), QString::number(i)));
        if (selected.contains(o->name()))
            sel.push_back(o);
    }
    c.scene->setSelection(sel, true);
    // Made after the selection is set, because selecting gives the same signal and would spoil the
    // count.
    QSignalSpy changed(c.scene.get(), &Scene::signal_doc_changed);
    switch (operation) {
    case 0:
        c.scene->moveSelectionLater();
        break;
    case 1:
        c.scene->moveSelectionToEnd();
        break;
    case 2:
        c.scene->moveSelectionEarlier();
        break;
    default:
        c.scene->moveSelectionToStart();
        break;
    }
    QCOMPARE(c.order(), order);
    // After a reorder the z values are the new positions (adding sets none).
    const ObjectList objects = c.scene->objects();
    // Where nothing moved, each z value is still the 0 an item starts with. This also shows that a
    // refused move writes no z values.
    for (size_t i = 0; i < objects.size(); ++i)
        QCOMPARE(objects[i]->zValue(), dockCode < 0 ? 0.0 : qreal(i));
    QCOMPARE(m_dock->codes, dockCode < 0 ? QList<int> {} : QList<int> {dockCode});
    QCOMPARE(changed.count(), dockCode < 0 ? 0 : 1);
    QCOMPARE(c.selectedNames().size(), selected.size()); // the selection moved with its objects
}

void TestCanvasScene::reorderNonContiguousDoesNothing()
{
    // The five rectangles coincide, so only their places in the list matter. Objects 0 and 2 leave
    // a gap at 1, which makes both moves do nothing: no new order, no signal, no code for the
    // object list.
    Canvas c;
    ObjectList all;
    for (int i = 0; i < 5; ++i)
        all.push_back(c.add(makeObject(rectEntity(0, 0, 2, 2), QString::number(i))));
    c.scene->setSelection({all[0], all[2]}, true);
    QVERIFY(!c.scene->isContiguous(c.scene->selectedObjects(false)));
    QVERIFY(c.scene->isContiguous({all[3]}));
    // An empty list does not count as contiguous, while a single object does.
    QVERIFY(!c.scene->isContiguous({}));
    QSignalSpy changed(c.scene.get(), &Scene::signal_doc_changed);
    c.scene->moveSelectionLater();
    c.scene->moveSelectionToStart();
    QCOMPARE(c.order(), (QList<QString> {"0", "1", "2", "3", "4"}));
    QCOMPARE(changed.count(), 0);
    QVERIFY(m_dock->codes.isEmpty());

    // A locked object in the run is not part of the selection that moves.
    all[1]->setLocked(true);
    c.scene->setSelection({all[0], all[1], all[2]}, true);
    QCOMPARE(c.scene->selectedObjects(false).size(), size_t(2));
    QVERIFY(!c.scene->isContiguous(c.scene->selectedObjects(false)));
}

void TestCanvasScene::removingRenumbers()
{
    Canvas c;
    auto a = c.add(makeObject(rectEntity(0, 0, 2, 2), "a"));
    auto b = c.add(makeObject(rectEntity(0, 0, 2, 2), "b"));
    auto d = c.add(makeObject(rectEntity(0, 0, 2, 2), "d"));
    c.scene->selectIndex(1, true);
    QCOMPARE(c.selectedNames(), QStringList {"b"});
    // Only b goes, and d moves from place 2 to place 1. Removal writes z values by the new places,
    // so the stacking on screen keeps following the list.
    c.scene->removeSelectedObjects();
    QCOMPARE(c.order(), (QList<QString> {"a", "d"}));
    QCOMPARE(a->zValue(), 0.0);
    QCOMPARE(d->zValue(), 1.0);
    // The object itself lives on through the test's own shared pointer; it has just been taken out
    // of the scene.
    QVERIFY(!b->scene());
    QSignalSpy changed(c.scene.get(), &Scene::signal_doc_changed);
    // An empty removal and an index past the end, 7 with two objects left, are both ignored
    // without a signal.
    c.scene->removeObjects({});
    c.scene->selectIndex(7, true);
    QCOMPARE(changed.count(), 0);
    c.scene->clearObjects();
    QVERIFY(c.scene->objects().empty());
    QVERIFY(!a->scene());
}

void TestCanvasScene::indexFollowsChanges()
{
    // The spatial index must see objects added, removed, reordered and re-bound to new geometry.
    Canvas c;
    auto a = c.add(makeObject(rectEntity(0, 0, 4, 4), "A"));
    c.scene->selectAtPoint(QPointF(2, 2), false);
    QCOMPARE(c.selectedNames(), QStringList {"A"});
    const ShapePtr moved = rectEntity(20, 20, 4, 4);
    // Names live on the entity, so the new one must be named as well or the later checks would
    // read an empty name.
    moved->changeName("A");
    a->sdk_setShape(moved); // bound to new geometry
    c.scene->selectAtPoint(QPointF(2, 2), false);
    QVERIFY(c.selectedNames().isEmpty());
    c.scene->selectAtPoint(QPointF(22, 22), false);
    QCOMPARE(c.selectedNames(), QStringList {"A"});
    // B covers 21 to 23 on both axes and lies over A, which covers 20 to 24. A is selected at this
    // point, so the click goes from the bottom candidate round to the top one, B.
    auto b = c.add(makeObject(rectEntity(21, 21, 2, 2), "B"));
    c.scene->selectAtPoint(QPointF(22, 22), false);
    QCOMPARE(c.selectedNames(), QStringList {"B"});
    c.scene->removeObjects({b});
    c.scene->selectAtPoint(QPointF(22, 22), false);
    QCOMPARE(c.selectedNames(), QStringList {"A"});
    // The entity moved in place, the object not yet rebuilt: clicks follow the entity.
    moved->translate(-40, 0);
    c.scene->selectAtPoint(QPointF(-18, 22), false);
    QCOMPARE(c.selectedNames(), QStringList {"A"});
    c.scene->selectInRect(QRectF(15, 15, 10, 10));
    QVERIFY(c.selectedNames().isEmpty());
}

// ---- Selection display ---------------------------------------------------------------------------

void TestCanvasScene::selectionDisplay_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("nodeEditing");
    QTest::addColumn<bool>("boxShown");
    QTest::addColumn<QList<int>>("firstObjectHandles");

    const QList<int> scaleHandles {0, 1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("one object: its handles") << 1 << false << false << scaleHandles;
    QTest::newRow("two objects: the box") << 2 << false << true << QList<int> {};
    QTest::newRow("none") << 0 << false << false << QList<int> {};
    QTest::newRow("node editing, two objects: no frame, no handles") << 2 << true << false << QList<int> {};
    QTest::newRow("node editing, one plain object: no handles") << 1 << true << false << QList<int> {};
}

void TestCanvasScene::selectionDisplay()
{
    QFETCH(int, count);
    QFETCH(bool, nodeEditing);
    QFETCH(bool, boxShown);
    QFETCH(QList<int>, firstObjectHandles);

    Canvas c;
    auto a = c.add(makeObject(rectEntity(0, 0, 10, 10), "A"));
    auto b = c.add(makeObject(rectEntity(20, 0, 10, 10), "B"));
    // Show the box first, so that node editing has to take it away.
    c.scene->setSelection({a, b}, true);
    QVERIFY(c.scene->selectionBox());
    // The tool is changed while the box is still up, and the selection is then set again. The box
    // has to vanish although, in the row with two objects, the selection has the same members as
    // before.
    if (nodeEditing)
        DrawToolInteractive::instance()->setTool(ToolType::Edit);
    ObjectList sel;
    if (count >= 1)
        sel.push_back(a);
    if (count >= 2)
        sel.push_back(b);
    c.scene->setSelection(sel, true);
    QCOMPARE(bool(c.scene->selectionBox()), boxShown);
    QCOMPARE(handleIds(*a), firstObjectHandles);
    // B is selected only together with A, so it must not carry handles of its own in any row.
    QVERIFY(handleIds(*b).isEmpty());
    if (boxShown) {
        const auto box = c.scene->selectionBox();
        QCOMPARE(box->type(), 65636);
        // A spans x 0 to 10 and B spans 20 to 30; the box covers both and the gap between them.
        QCOMPARE(box->sceneRect(), QRectF(0, 0, 30, 10));
        QCOMPARE(handleIds(*box), (QList<int> {0, 1, 2, 3, 4, 5, 6, 7}));
        QCOMPARE(box->members().size(), size_t(2));
    }
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
}

// A link belongs to the later of two neighbours: it is a child item of that object and runs from
// the end of the previous path to its own start. The first object therefore has none.
void TestCanvasScene::orderLinks()
{
    Canvas c;
    auto a = c.add(makeObject(polylineEntity({PointF2d(0, 0), PointF2d(10, 0)}), "A"));
    auto b = c.add(makeObject(polylineEntity({PointF2d(20, 5), PointF2d(30, 5)}), "B"));
    auto icon = std::make_shared<TimerEntity>();
    c.add(makeObject(icon, "T")); // an icon: takes no part
    auto d = c.add(makeObject(polylineEntity({PointF2d(40, 0), PointF2d(50, 0)}), "D"));
    c.scene->updateOrderArrows();
    QVERIFY(b->childItems().isEmpty()); // path display off
    setShowPathArrows(true);
    c.scene->refreshObjects();
    QVERIFY(a->childItems().isEmpty());
    // Sorts the child items by class, since the order in which they were added is not something to
    // build on. A null in either place means that this part of the link is missing.
    const auto linksOf = [](const ObjectPtr& o) {
        CollisionPathItem* line = nullptr;
        ArrowCollisionItem* head = nullptr;
        for (QGraphicsItem* child : o->childItems()) {
            if (auto* l = dynamic_cast<CollisionPathItem*>(child))
                line = l;
            if (auto* h = dynamic_cast<ArrowCollisionItem*>(child))
                head = h;
        }
        return qMakePair(line, head);
    };
    const auto toB = linksOf(b);
    QVERIFY(toB.first && toB.second);
    QCOMPARE(toB.first->penStyle(), int(Qt::DotLine));
    // The line starts at A's last point, (10, 0), and ends at B's first, (20, 5). The arrow head
    // sits at that same end.
    QCOMPARE(QPointF(toB.first->path().elementAt(0)), QPointF(10, 0));
    QCOMPARE(QPointF(toB.first->path().elementAt(1)), QPointF(20, 5));
    QCOMPARE(toB.second->headPoint(), QPointF(20, 5));
    const auto toD = linksOf(d);
    QVERIFY(toD.first);
    QCOMPARE(QPointF(toD.first->path().elementAt(0)), QPointF(30, 5)); // skips the icon
    // An object that goes takes its links with it, and the scene keeps no stale pointer.
    c.scene->removeObjects({b});
    b.reset();
    c.scene->updateOrderArrows();
    QCOMPARE(QPointF(linksOf(d).first->path().elementAt(0)), QPointF(10, 0));
    // Changing the setting removes nothing by itself; the links go with the next
    // updateOrderArrows().
    setShowPathArrows(false);
    c.scene->updateOrderArrows();
    QVERIFY(d->childItems().isEmpty());
}

// ---- Handle items --------------------------------------------------------------------------------

void TestCanvasScene::rectItemGeometry_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QRectF>("rect");

    QTest::newRow("1 x 1 is not centred") << 1 << 1 << QRectF(0, 0, 1, 1);
    QTest::newRow("7 x 7 reaches further on the positive side") << 7 << 7 << QRectF(-3, -3, 7, 7);
    QTest::newRow("6 x 6") << 6 << 6 << QRectF(-3, -3, 6, 6);
    QTest::newRow("10 x 5") << 10 << 5 << QRectF(-5, -2, 10, 5);
}

void TestCanvasScene::rectItemGeometry()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QRectF, rect);
    VertexCollisionItem item(nullptr, 3, w, h);
    QCOMPARE(item.rect(), rect);
    QVERIFY(!item.isVisible());
    // Ignoring the view transform makes the item's rectangle count in screen pixels, so a handle
    // keeps its size at any zoom.
    QVERIFY(item.flags() & QGraphicsItem::ItemIgnoresTransformations);
    QVERIFY(!(item.flags() & QGraphicsItem::ItemIsSelectable));
    QCOMPARE(item.zValue(), 100.0);
    QCOMPARE(item.id(), 3);
}

// An item reports its id only while it is visible, enabled for hits and hovered; if one of these
// is missing the answer is -1. The steps take them away one at a time.
void TestCanvasScene::hitIdFollowsHover()
{
    Canvas c;
    auto* item = new VertexCollisionItem(nullptr, 5, 7, 7);
    c.scene->addItem(item);
    item->setPos(10, 10, true);
    QCOMPARE(item->point(), QPointF(10, 10));
    item->show();
    QCOMPARE(item->hitId(), -1); // visible, hit enabled, not entered
    const QPoint at = c.px(QPointF(10, 10));
    c.hoverPixel(at + QPoint(20, 0));
    QCOMPARE(item->hitId(), -1);
    // The square reaches from -3 to 4 pixels around its position, so an offset of 2 is still on it
    // while the earlier one of 20 is well outside.
    c.hoverPixel(at + QPoint(2, -2)); // 2 pixels off: still on the 7 x 7 square
    QVERIFY(item->isHovered());
    QCOMPARE(item->hitId(), 5);
    item->setHitEnabled(false);
    QCOMPARE(item->hitId(), -1);
    item->setHitEnabled(true);
    // Hiding clears the hover state at once. Without that, a handle that has just been taken away
    // could still be picked as the target of the next press.
    item->hide();
    QVERIFY(!item->isHovered());
    QCOMPARE(item->hitId(), -1); // at once, without another hover event
    item->show();
    // The pointer leaves the square first, so that coming back makes a fresh hover enter event
    // after the item has been shown again.
    c.hoverPixel(at + QPoint(40, 0));
    c.hoverPixel(at);
    QCOMPARE(item->hitId(), 5);
    c.hoverPixel(at + QPoint(30, 30));
    QCOMPARE(item->hitId(), -1);
    // The scene owns the item once it is added, but deleting it directly is allowed: its
    // destructor takes it out of the scene, so it is not deleted twice.
    delete item;
}

void TestCanvasScene::clicksOnHandles_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("hitEnabled");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");

    QTest::newRow("left") << int(Qt::LeftButton) << true << 1 << 0;
    QTest::newRow("right emits only the right signal") << int(Qt::RightButton) << true << 0 << 1;
    QTest::newRow("middle emits nothing") << int(Qt::MiddleButton) << true << 0 << 0;
    QTest::newRow("hit disabled emits nothing") << int(Qt::LeftButton) << false << 0 << 0;
}

void TestCanvasScene::clicksOnHandles()
{
    QFETCH(int, button);
    QFETCH(bool, hitEnabled);
    QFETCH(int, left);
    QFETCH(int, right);

    // The pick tool would otherwise select on a left release. Turning that off leaves the handle
    // as the one thing that reacts to these clicks.
    m_pick->selectOnClick = false;
    Canvas c;
    auto under = c.add(makeObject(rectEntity(0, 0, 20, 20), "under"));
    auto* item = new VertexCollisionItem(nullptr, 7, 9, 9);
    c.scene->addItem(item);
    item->setPos(10, 10, false);
    item->show();
    // With hits disabled the item sends no signal, yet it still takes the press. An object below
    // therefore does not get a click that lands on a handle.
    item->setHitEnabled(hitEnabled);
    QSignalSpy leftSpy(item, &CollisionItem::mouseLeftClicked);
    QSignalSpy rightSpy(item, &CollisionItem::mouseRightClicked);
    QSignalSpy doubleSpy(item, &CollisionItem::mouseLeftDoubleClicked);
    const auto b = static_cast<Qt::MouseButton>(button);
    c.send(QEvent::MouseButtonPress, c.px(QPointF(10, 10)), b, b);
    // Always accepted: the handle grabs the mouse, the press stops there.
    QCOMPARE(c.scene->mouseGrabberItem(), static_cast<QGraphicsItem*>(item));
    c.send(QEvent::MouseButtonRelease, c.px(QPointF(10, 10)), b, Qt::NoButton);
    QCOMPARE(leftSpy.count(), left);
    QCOMPARE(rightSpy.count(), right);
    QCOMPARE(doubleSpy.count(), 0);
    if (left)
        QCOMPARE(leftSpy.at(0).at(0).toInt(), 7);
    if (right)
        QCOMPARE(rightSpy.at(0).at(0).toInt(), 7);
    Q_UNUSED(under);
    delete item;
}

void TestCanvasScene::doubleClickOnHandle()
{
    Canvas c;
    auto* item = new VertexCollisionItem(nullptr, 4, 9, 9);
    c.scene->addItem(item);
    item->setPos(10, 10, false); // away from the origin marker, which takes presses too
    item->show();
    QSignalSpy leftSpy(item, &CollisionItem::mouseLeftClicked);
    QSignalSpy doubleSpy(item, &CollisionItem::mouseLeftDoubleClicked);
    const QPoint at = c.px(QPointF(10, 10));
    c.send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    c.send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    // Qt sends a double click as press, release, double click, release, with no second press event
    // in between. The item counts the double click event as a left click, so both are reported,
    // and the double click signal stays silent.
    c.send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    c.send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(leftSpy.count(), 2); // the second press of a double click is a press too
    QCOMPARE(doubleSpy.count(), 0);
    delete item;
}

void TestCanvasScene::setActiveRepaints()
{
    struct CountingItem : VertexCollisionItem {
        CountingItem()
            : VertexCollisionItem(nullptr, 1, 6, 6)
        {
        }
        // Counts the paint calls and leaves the drawing to the base class. Counting inside the
        // item catches a needless repaint that looks the same on screen.
        void paint(QPainter* p, const QStyleOptionGraphicsItem* o, QWidget* w) override
        {
            ++paints;
            VertexCollisionItem::paint(p, o, w);
        }
        int paints = 0;
    };
    Canvas c;
    // Until the window is exposed nothing is painted and the counters would stay at 0 whatever
    // setActive() does.
    QVERIFY(QTest::qWaitForWindowExposed(&c.view));
    auto* item = new CountingItem;
    c.scene->addItem(item);
    item->setPos(10, 10, false);
    item->show();
    // An update is posted, and handling it can post the actual repaint, so one pass through the
    // event queue may not be enough. Five passes let such chains finish before the counter is
    // read.
    const auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    settle();
    QVERIFY(item->paints > 0); // shown and painted once
    item->paints = 0;
    item->setActive(true, true);
    item->setActive(true, true); // unchanged: nothing to repaint
    settle();
    QCOMPARE(item->paints, 1);
    QVERIFY(item->isActive());
    QVERIFY(item->isHighlighted());
    // The second argument asks for the repaint. With false the state changes at once, while the
    // picture on screen stays as it was until something else repaints the item.
    item->setActive(false, false);
    settle();
    QCOMPARE(item->paints, 1); // changed without the repaint flag
    QVERIFY(!item->isHighlighted());
    delete item;
}

void TestCanvasScene::pathItemHover()
{
    // On a canvas scene the line is found within 3 pixels (1.5 on each side).
    Canvas c;
    auto* line = new CollisionPathItem(nullptr, 12);
    QPainterPath p;
    p.moveTo(-10, 0);
    p.lineTo(10, 0);
    line->setPath(p);
    QPen thick; // the item's own hover area: a stroke as wide as its pen
    // The width is in scene units: 1.5 mm to each side, or 6 pixels at this scale. Hover events
    // thus still arrive 4 pixels away from the line, and the item itself has to turn them down
    // because its limit is 1.5 pixels.
    thick.setWidthF(3);
    line->setPen(thick);
    c.scene->addItem(line);
    line->show();
    QCOMPARE(line->zValue(), 91.0);
    QCOMPARE(line->color(), QColor(Qt::blue));
    QCOMPARE(line->activeColor(), QColor(Qt::red));
    const QPoint on = c.px(QPointF(0, 0));
    c.hoverPixel(on);
    QCOMPARE(line->hitId(), 12);
    c.hoverPixel(on + QPoint(0, 4)); // inside the pen's area, outside 1.5 pixels
    QCOMPARE(line->hitId(), -1);
    c.hoverPixel(on + QPoint(1, 0));
    QCOMPARE(line->hitId(), 12);
    c.hoverPixel(on + QPoint(0, 60)); // left the item
    QVERIFY(!line->isHovered());
    delete line;

    // A plain graphics scene gives no tolerance: hover moves never make the line hovered.
    QGraphicsScene plain;
    QGraphicsView view(&plain);
    view.resize(200, 200);
    view.setTransform(QTransform::fromScale(4, -4));
    view.setSceneRect(-25, -25, 50, 50);
    view.show();
    auto* other = new CollisionPathItem(nullptr, 3);
    other->setPath(p);
    other->setPen(thick);
    plain.addItem(other);
    other->show();
    const QPoint at = view.mapFromScene(QPointF(0, 0));
    QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    QVERIFY(!other->isHovered());
    QCOMPARE(other->hitId(), -1);
}

void TestCanvasScene::leafItems()
{
    BoundrayCollisionItem boundary(nullptr);
    QCOMPARE(boundary.id(), 99);
    QVERIFY(!boundary.isHitEnabled());
    QVERIFY(boundary.boundingRect().isEmpty());
    // The outline scales with the view because its polygon is given in scene units, unlike the
    // handles that keep a size in pixels. Its bounds are those of the points: from (1, 2) to (5,
    // 9) is 4 x 7, with nothing added for a pen.
    QVERIFY(!(boundary.flags() & QGraphicsItem::ItemIgnoresTransformations));
    boundary.setPolygon(QPolygonF(QVector<QPointF> {QPointF(1, 2), QPointF(5, 2), QPointF(5, 9)}));
    QCOMPARE(boundary.boundingRect(), QRectF(1, 2, 4, 7));
    ControlLinkCollisionItem link(nullptr);
    QCOMPARE(link.id(), 99);
    QCOMPARE(link.zValue(), 90.0);

    AxisPositionCollisionItem axis(nullptr);
    // The four state pictures come from the program's compiled-in resources.
    for (int state = 0; state < 4; ++state) {
        axis.setState(state);
        QCOMPARE(axis.currentPixmap().size(), QSize(16, 16));
    }
    // States 0 to 3 have a picture; the first value past them gives a null pixmap and not a
    // leftover of the state before.
    axis.setState(4);
    QVERIFY(axis.currentPixmap().isNull());
    QVERIFY(!axis.isHitEnabled());
    QCOMPARE(axis.zValue(), 1000.0);

    AxisOriginalCollisionItem origin(nullptr);
    QCOMPARE(origin.rect(), QRectF(-10, -10, 20, 20));
    QVERIFY(!origin.acceptHoverEvents());

    RubberCollisionItem rubber(nullptr);
    QCOMPARE(rubber.rect(), QRectF(0, 0, 1, 1));
    QCOMPARE(rubber.zValue(), 1111.0);
    QVERIFY(!rubber.isHitEnabled());

    ControlPointCollisionItem control(nullptr, 1003);
    QCOMPARE(control.rect(), QRectF(-3, -3, 6, 6));
    QCOMPARE(control.zValue(), 101.0);
    QCOMPARE(control.color(), QColor(Qt::green));

    PictureCollisionItem picture(nullptr, 8, 10, 10);
    picture.setPixmap(QPixmap(40, 20));
    QCOMPARE(picture.pixmap().size(), QSize(10, 10)); // aspect ignored

    // The arrow head points along its line; the item negates y because it ignores the view.
    ArrowCollisionItem arrow(nullptr);
    arrow.setArrow(QLineF(0, 0, 10, 0), QPointF(10, 0));
    QCOMPARE(arrow.pos(), QPointF(10, 0));
    const QPolygonF head = arrow.arrowPolygon();
    QCOMPARE(head.size(), 3);
    QCOMPARE(head[0], QPointF(0, 0));
    // With the tip at (0, 0) and the line pointing right, the base lies 8 back, at x = -8, and its
    // corners stand 8/3 above and below the axis. Item coordinates are relative to the tip, which
    // is where the item is placed.
    QVERIFY(std::abs(head[1].x() + 8) < 1e-9 && std::abs(std::abs(head[1].y()) - 8.0 / 3) < 1e-9);
    QVERIFY(std::abs(head[2].x() + 8) < 1e-9 && std::abs(head[1].y() + head[2].y()) < 1e-9);
    arrow.setArrow(QLineF(0, 0, 0, 10), QPointF(0, 10)); // pointing up in the scene
    QVERIFY(arrow.arrowPolygon()[1].y() > 0); // the base lies below the tip on screen
}

void TestCanvasScene::handleMap()
{
    // The map holds plain pointers and owns nothing; the items belong to the scene and the loop at
    // the end deletes them. They stand at x 45, 10 and 25, far enough apart for their 9 pixel
    // squares not to overlap, so one hover can reach only one of them.
    Canvas c;
    CollisionItemMap handles;
    for (int id : {9, 2, 5}) {
        auto* item = new VertexCollisionItem(nullptr, id, 9, 9);
        c.scene->addItem(item);
        item->setPos(id * 5.0, 0, false);
        item->show();
        handles[id] = item;
    }
    QCOMPARE(findHandleById(handles, 5), handles[5]);
    // An id that is not in the map gives null, while the search for a hovered handle answers with
    // -1 when there is none.
    QVERIFY(!findHandleById(handles, 6));
    QCOMPARE(firstHitHandleId(handles), -1);
    c.hover(QPointF(45, 0));
    QCOMPARE(firstHitHandleId(handles), 9);
    c.hover(QPointF(10, 0));
    QCOMPARE(firstHitHandleId(handles), 2);
    for (auto& h : handles)
        delete h.second;
}

// ---- Interactive object --------------------------------------------------------------------------

void TestCanvasScene::rebuildOnlyWhenDirty()
{
    TestObject fresh;
    QCOMPARE(fresh.dirtyFlags(), 1);
    // A new object is dirty, so even a rebuild without a repaint request does the work once and
    // clears the flags. The next call finds them clear and leaves the geometry alone.
    fresh.rebuild(false);
    QCOMPARE(fresh.dirtyFlags(), 0);
    QCOMPARE(fresh.rebuilds, 1);
    fresh.rebuild(true);
    QCOMPARE(fresh.rebuilds, 1); // only a repaint

    // Binding an entity in the constructor has already used up its one rebuild, so nothing is
    // pending here and the geometry can be read at once.
    TestObject bound(rectEntity(0, 0, 10, 20));
    QCOMPARE(bound.dirtyFlags(), 0);
    QCOMPARE(bound.rebuilds, 1);
    QCOMPARE(bound.boundingRect(), QRectF(0, 0, 10, 20));
    QCOMPARE(bound.frame().center(), QPointF(5, 10));
    bound.markDirtyAndRebuild(false);
    QCOMPARE(bound.rebuilds, 2);
    // Flags set this way wait for the next rebuild(), so several settings can be changed in a row
    // at the cost of one rebuild.
    bound.setLocked(true); // user data marks dirty, rebuilds nothing
    QCOMPARE(bound.dirtyFlags(), InteractiveObject::kDirtyEntity);
    QCOMPARE(bound.rebuilds, 2);
}

void TestCanvasScene::handles_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("sizeLocked");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<int>("mask");
    QTest::addColumn<QList<int>>("ids");

    QTest::newRow("plain: scale handles") << false << false << false << 0xFFFF << QList<int> {0, 1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("locked: only the badge") << true << false << false << 0xFFFF << QList<int> {101};
    QTest::newRow("size locked: corners") << false << true << false << 0xFFFF << QList<int> {0, 2, 4, 6};
    QTest::newRow("alternate: rotate and skew")
        << false << false << true << 0xFFFF << QList<int> {8, 9, 10, 11, 12, 13, 14, 15};
    QTest::newRow("mask 0: none") << false << false << false << 0 << QList<int> {};
    // The mask governs the handles but not the badge, so a locked object shows that it is locked
    // even where no handle is allowed.
    QTest::newRow("locked with mask 0: badge") << true << false << false << 0 << QList<int> {101};
    // Bit n of the mask allows the handle with id n, and bit 16 allows the outline. 0x10001 has
    // bits 0 and 16 set, hence ids 0 and 99.
    QTest::newRow("outline bit") << false << false << false << 0x10001 << QList<int> {0, 99};
    // 0x0FFF has bits 12 to 15 clear, which takes away the four skew handles and leaves the four
    // for rotation.
    QTest::newRow("skew disabled") << false << false << true << 0x0FFF << QList<int> {8, 9, 10, 11};
}

void TestCanvasScene::handles()
{
    QFETCH(bool, locked);
    QFETCH(bool, sizeLocked);
    QFETCH(bool, alt);
    QFETCH(int, mask);
    QFETCH(QList<int>, ids);

    Canvas c;
    auto o = c.add(makeObject(rectEntity(0, 0, 10, 20)));
    // Lock, mask and handle set are all in place before setHandleState(1), because that call
    // builds the handles from them. A change made afterwards shows only once the state is set
    // again, as the unlocking further down does.
    o->setLocked(locked);
    o->setSizeLocked(sizeLocked);
    o->setHandleMask(mask);
    o->setAltHandles(alt);
    o->setHandleState(1);
    QCOMPARE(handleIds(*o), ids);
    for (CollisionItem* item : o->handleItems()) {
        QVERIFY(item->graphicsItem()->isVisible());
        QCOMPARE(item->graphicsItem()->parentItem(), static_cast<QGraphicsItem*>(o.data()));
        if (item->id() >= 8 && item->id() <= 15) {
            auto* picture = dynamic_cast<PictureCollisionItem*>(item);
            // The table is indexed by id minus 8. The two skew pictures alternate: ids 12 and 14
            // use the vertical one, 13 and 15 the horizontal one.
            QVERIFY(picture);
            static const char* const files[]
                = {"rotate_lefttop.png", "rotate_righttop.png", "rotate_rightbottom.png", "rotate_leftbottom.png",
                   "shear_ver.png",      "shear_hor.png",       "shear_ver.png",          "shear_hor.png"};
            QCOMPARE(centreColour(picture->pixmap()), pictureColour(files[item->id() - 8]));
            QCOMPARE(picture->pixmap().size(), QSize(10, 10));
        }
        if (item->id() == 101) {
            auto* badge = dynamic_cast<PictureCollisionItem*>(item);
            QVERIFY(badge);
            QCOMPARE(centreColour(badge->pixmap()), pictureColour("bg-lock.png"));
            QCOMPARE(badge->point(), QPointF(5, 10)); // the frame's centre
        }
    }
    bool found = false;
    // Handle 0 sits at the corner (0, 0) of a 10 x 20 frame, so scaling from it keeps (10, 20) in
    // place. An id without a control point is reported through the flag, which must be checked
    // before the returned point is used.
    if (!locked && !alt && mask & 1) {
        QCOMPARE(o->controlPoint(0, &found), QPointF(10, 20)); // the opposite corner
        QVERIFY(found);
    }
    o->controlPoint(55, &found);
    QVERIFY(!found);

    if (locked) {
        o->setLocked(false);
        o->setHandleState(1);
        QVERIFY(!handleIds(*o).contains(101));
        QCOMPARE(handleIds(*o).isEmpty(), mask == 0);
    }
    o->setHandleState(0);
    QVERIFY(handleIds(*o).isEmpty());
}

void TestCanvasScene::handlesAtZoom()
{
    Canvas c(4.0); // 4 view pixels per millimetre
    auto o = c.add(makeObject(rectEntity(0, 0, 10, 20)));
    c.scene->selectObject(o, true);
    QCOMPARE(handleIds(*o), (QList<int> {0, 1, 2, 3, 4, 5, 6, 7}));
    // 8 pixels = 2 mm outside the frame; the logical points are the frame's own.
    const TransformFrame inflated(QPointF(5, 10), 14, 24, 0);
    for (CollisionItem* item : o->handleItems()) {
        bool found = false;
        QCOMPARE(o->handlePosition(item->id(), &found), inflated.point(item->id()));
        QVERIFY(found);
        QCOMPARE(item->point(), o->frame().point(item->id()));
    }
    bool found = true;
    o->handlePosition(42, &found);
    QVERIFY(!found);

    // Zooming keeps the 8 pixels: at 8 px/mm the handles stand 1 mm out.
    c.view.setTransform(QTransform::fromScale(8, -8));
    // The distance in millimetres depends on the zoom. The view transform was changed directly
    // here, so the handles have to be told to work it out again.
    c.scene->updateHandleSizes();
    QCOMPARE(o->handlePosition(4, nullptr), QPointF(11, 21));

    // Hovering a handle on screen makes it the handle at the point.
    QCOMPARE(o->handleAt(QPointF()), -1);
    c.hover(QPointF(11, 21));
    QCOMPARE(o->handleAt(QPointF()), 4);
    QCursor cursor;
    QVERIFY(o->cursorForHandle(4, &cursor));
}

// A width of 3 pixels reaches 0.375 mm to each side. An offset of 0.25 mm is therefore a hit and
// 0.5 mm a miss, and 0.75 mm beyond the end of the line is a miss as well.
void TestCanvasScene::hitTestTolerance_data()
{
    QTest::addColumn<QPointF>("point"); // in view pixels from the line or the rectangle's edge
    QTest::addColumn<bool>("hit");

    // 4 px/mm: one pixel is 0.25 mm.
    QTest::newRow("on the line") << QPointF(5, 0) << true;
    QTest::newRow("1 pixel off the line") << QPointF(5, 0.25) << true;
    QTest::newRow("2 pixels off the line") << QPointF(5, 0.5) << false;
    QTest::newRow("past the end") << QPointF(10.75, 0) << false;
    QTest::newRow("1 pixel outside the rectangle's edge") << QPointF(19.75, 5) << true;
    QTest::newRow("inside the rectangle, far from its edges") << QPointF(25, 5) << false;
}

void TestCanvasScene::hitTestTolerance()
{
    QFETCH(QPointF, point);
    QFETCH(bool, hit);

    Canvas c;
    auto line = c.add(makeObject(polylineEntity({PointF2d(0, 0), PointF2d(10, 0)})));
    auto rect = c.add(makeObject(rectEntity(20, 0, 10, 10)));
    QCOMPARE(line->hitTest(point, 3) || rect->hitTest(point, 3), hit);

    // The width is given in pixels and needs a view to be turned into millimetres. Without a scene
    // even a point exactly on the outline, such as (0, 5), is no hit.
    TestObject outside(rectEntity(0, 0, 10, 10)); // in no scene: no tolerance, no hit
    QVERIFY(!outside.hitTest(QPointF(0, 5), 3));
}

void TestCanvasScene::pointPathsAreDots()
{
    TestObject o(polylineEntity({PointF2d(0, 0), PointF2d(5, 0), PointF2d(5, 5)}, kPathDots));
    QCOMPARE(int(o.pathCache().size()), 1);
    const QPainterPath dots = o.pathCache().front().painterPath;
    // Three separate round dots of diameter 0.28.
    QCOMPARE(dots.toSubpathPolygons().size(), 3);
    for (const QPointF& centre : {QPointF(0, 0), QPointF(5, 0), QPointF(5, 5)}) {
        // The radius is 0.14, so the probes at 0.13 and 0.15 from each centre fall just inside and
        // just outside. The bounds grow by the same radius on each side: 5 plus 0.28 gives 5.28.
        QVERIFY(dots.contains(centre));
        QVERIFY(dots.contains(centre + QPointF(0.13, 0)));
        QVERIFY(!dots.contains(centre + QPointF(0.15, 0)));
    }
    QVERIFY(!dots.contains(QPointF(2.5, 0))); // not joined
    const QRectF bounds = o.boundingRect();
    QVERIFY(std::abs(bounds.left() + 0.14) < 1e-6 && std::abs(bounds.width() - 5.28) < 1e-6);
    QVERIFY(std::abs(bounds.top() + 0.14) < 1e-6 && std::abs(bounds.height() - 5.28) < 1e-6);
}

void TestCanvasScene::userDataAndCursors()
{
    TestObject o(rectEntity(0, 0, 1, 1));
    bool v = false;
    // The return value says whether a stored value of the right type was found; the output
    // receives the default when it was not. A caller can thus use the value without looking at the
    // result.
    QVERIFY(!o.boolUserData("Visible", &v, true)); // no user data: the default
    QVERIFY(v);
    QVERIFY(o.isVisibleFlag());
    QVERIFY(!o.isLocked());
    o.sdk_shape()->getUserData().set("Lock", 1); // an integer is not a boolean
    QVERIFY(!o.isLocked());
    o.setLocked(true);
    QVERIFY(o.isLocked());
    // A stored 0 has to come back as 0 and be reported as found, although the default passed is 1.
    // Read as a float, the same entry counts as missing and gives the default 2.5.
    o.setIntUserData("LightId", 0, false);
    int light = -1;
    QVERIFY(o.getUserDataInt("LightId", &light, 1));
    QCOMPARE(light, 0);
    float f = 0;
    QVERIFY(!o.floatUserData("LightId", &f, 2.5f));
    QCOMPARE(f, 2.5f);

    TestObject empty;
    QVERIFY(!empty.getUserDataInt("LightId", &light, 7));
    QCOMPARE(light, 7);
    // User data is kept on the entity, so without one a write is dropped and a read gives the
    // default.
    empty.setBoolUserData("Lock", true, true);
    QVERIFY(!empty.isLocked());
    QCOMPARE(empty.name(), QString());

    QCursor cursor;
    // Ids 50 and 99 have no cursor. The false result matters, because the cursor variable must not
    // be taken as set in that case.
    QVERIFY(!o.cursorForHandle(50, &cursor));
    QVERIFY(!o.cursorForHandle(99, &cursor));
    for (int id : {0, 5, 9, 13, 14, 100, 1000, 1234})
        QVERIFY(o.cursorForHandle(id, &cursor));
    // The name passes through a std::string as UTF-8, and characters outside ASCII show whether
    // both directions use the same encoding.
    o.setName(QStringLiteral("名字"));
    QCOMPARE(o.name(), QStringLiteral("名字"));
}

// The handles' and drawing tools' cursors are the theme's 32 x 32 pictures, see-through round the
// arrow (a BMP read without its alpha would show a black square), not the arrow that stands in for
// an unreadable picture.
void TestCanvasScene::shippedCursorsAreTransparentPictures()
{
    TestObject o(rectEntity(0, 0, 1, 1));
    QList<QCursor> cursors {cursorForTool(ToolType::Pencil), cursorForTool(ToolType::Rect)};
    for (int id : {0, 1, 2, 3, 8, 12, 13, 1000, int(InteractiveObject::kBodyId)}) {
        QCursor cursor;
        if (o.cursorForHandle(id, &cursor))
            cursors << cursor;
    }
    // Two tool cursors and nine handle ids make 11. The loop skips an id without a cursor
    // silently, so this count is what catches one that is missing.
    QCOMPARE(cursors.size(), 11);
    for (const QCursor& cursor : qAsConst(cursors)) {
        QCOMPARE(cursor.shape(), Qt::BitmapCursor);
        // Converting to one known format gives plain alpha values whatever format the pixmap had.
        // The two corners must be fully clear, and more than 30 opaque pixels show that the
        // picture is not simply empty.
        const QImage image = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(32, 32));
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(31, 31)), 0);
        int opaque = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                opaque += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
        QVERIFY2(opaque > 30, qPrintable(QString::number(opaque)));
    }
}

void TestCanvasScene::transformsReachTheDocument()
{
    auto doc = std::make_shared<ZurDoc>();
    QGraphicsView view;
    DocumentScene scene(&view, doc);
    view.setScene(&scene);
    const ShapePtr entity = rectEntity(0, 0, 10, 20);
    doc->addShape({entity});
    // Adding the shape may leave an undo entry of its own, so the steps are counted from here and
    // not from zero.
    const size_t stepsBefore = doc->getUndoList().size();
    auto o = ObjectPtr::create(entity);
    scene.addObject(o, false);
    QCOMPARE(o->document(), doc);

    // Dragging corner 4 of a 10 x 20 frame to (20, 40) scales by 2 about (0, 0).
    o->setHandleState(1);
    // The opposite corner (0, 0) stays fixed, and the factors are 20 / 10 and 40 / 20, so the
    // shape becomes 20 x 40 with its left edge still at 0. The whole drag is one undo step.
    o->dragHandle(4, QPointF(10, 20), QPointF(20, 40), nullptr);
    const Rect2dConcept r = entity->getRange();
    QVERIFY(std::abs(r.left()) < 1e-4 && std::abs(r.width() - 20) < 1e-4 && std::abs(r.height() - 40) < 1e-4);
    QCOMPARE(doc->getUndoList().size(), stepsBefore + 1);

    // The body moves; a rotate drag without a pivot does nothing; id 50 does nothing.
    o->sdk_setShape(entity);
    o->dragHandle(100, QPointF(0, 0), QPointF(5, -5), nullptr);
    QVERIFY(std::abs(entity->getRange().left() - 5) < 1e-4);
    o->dragHandle(9, QPointF(1, 0), QPointF(0, 1), nullptr);
    o->dragHandle(50, QPointF(1, 0), QPointF(0, 1), nullptr);
    QCOMPARE(doc->getUndoList().size(), stepsBefore + 2);
    const QPointF pivot(0, 0);
    // From (10, 0) to (0, 10) about the origin is a quarter turn. With the pivot given, the same
    // handle that did nothing before adds the third undo step.
    o->dragHandle(9, QPointF(10, 0), QPointF(0, 10), &pivot);
    QCOMPARE(doc->getUndoList().size(), stepsBefore + 3);

    // Outside a document scene nothing changes in any document.
    TestObject loose(rectEntity(0, 0, 1, 1));
    loose.moveBy(3, 3);
    QVERIFY(std::abs(loose.sdk_shape()->getRange().left()) < 1e-9);
    scene.clearObjects();
}

void TestCanvasScene::previewCommitsOnce()
{
    auto doc = std::make_shared<ZurDoc>();
    QGraphicsView view;
    DocumentScene scene(&view, doc);
    const ShapePtr entity = rectEntity(0, 0, 10, 10);
    doc->addShape({entity});
    auto o = ObjectPtr::create(entity);
    o->previewResult = 0; // the preview shows the step, the record keeps it
    scene.addObject(o, false);
    const size_t steps = doc->getUndoList().size();

    o->resetPreview();
    o->scale(QPointF(0, 0), 2, 2);
    // Each step is measured from the start of the drag and replaces the one before. The commit
    // must therefore give a width of 10 x 3 = 30, and not the 60 that applying both steps would
    // give.
    o->scale(QPointF(0, 0), 3, 3); // the latest step is the whole drag
    QCOMPARE(doc->getUndoList().size(), steps);
    QCOMPARE(o->previewRecord().kind, 1);
    o->commitPreview();
    QCOMPARE(doc->getUndoList().size(), steps + 1);
    QVERIFY(std::abs(entity->getRange().width() - 30) < 1e-4);
    QVERIFY(!o->previewRecord().armed);

    // The commit before has used up the record, so this one adds no undo step and leaves the shape
    // alone.
    o->commitPreview(); // from idle: nothing applied
    QCOMPARE(doc->getUndoList().size(), steps + 1);

    o->resetPreview();
    o->translate(QPointF(0, 0), QPointF(1, 2));
    // The refused scale also throws away the translation recorded just before, so the commit that
    // follows has nothing to apply.
    o->previewResult = 2; // refused: the record goes
    o->scale(QPointF(0, 0), 5, 5);
    QCOMPARE(o->previewRecord().kind, 0);
    o->commitPreview();
    QCOMPARE(doc->getUndoList().size(), steps + 1);
    scene.clearObjects();
}

void TestCanvasScene::resizeSelectionOfZeroWidth()
{
    auto doc = std::make_shared<ZurDoc>();
    QGraphicsView view;
    DocumentScene scene(&view, doc);
    const ShapePtr line = polylineEntity({PointF2d(5, 0), PointF2d(5, 10)});
    doc->addShape({line});
    auto o = ObjectPtr::create(line);
    scene.addObject(o, false);
    scene.selectObject(o, true);
    // The line has width 0, so a factor of 8 / 0 does not exist and x has to be left alone. In y
    // the factor is 20 / 10 = 2 about the centre at 5, which stretches the line from 0 to 10 out
    // to -5 to 15.
    scene.resizeSelectionTo(QSizeF(8, 20));
    const Rect2dConcept r = line->getRange();
    QVERIFY(std::abs(r.width()) < 1e-9); // x unscaled
    QVERIFY(std::abs(r.height() - 20) < 1e-4);
    QVERIFY(std::abs(r.center().y() - 5) < 1e-4); // about the selection's centre
    scene.moveSelectionTo(QPointF(0, 0));
    QVERIFY(std::abs(line->getRange().center().x()) < 1e-4);
    scene.clearObjects();
}

// Objects are matched by their entity and not by pointer, so a second object bound to the same
// entity is found at the place of the first. Not found is reported as the list's size, here 2, and
// must be checked before it is used as an index.
void TestCanvasScene::findObjectByEntity()
{
    const ShapePtr shared = rectEntity(0, 0, 1, 1);
    auto a = ObjectPtr::create(rectEntity(0, 0, 1, 1));
    auto b = ObjectPtr::create(shared);
    auto twin = ObjectPtr::create(shared); // another object of the same entity
    const ObjectList list {a, b};
    QCOMPARE(findObject(list, a), size_t(0));
    QCOMPARE(findObject(list, twin), size_t(1));
    QCOMPARE(findObject(list, ObjectPtr::create()), size_t(2));
    QCOMPARE(findObject(list, nullptr), size_t(2));
}

// ---- Mouse routing -------------------------------------------------------------------------------

void TestCanvasScene::rightPressOrder()
{
    Canvas c;
    DrawToolInteractive::instance()->setTool(ToolType::Rect);
    m_rect->seen.clear();
    c.send(QEvent::MouseButtonPress, c.px(QPointF(20, 20)), Qt::RightButton, Qt::RightButton);
    QCOMPARE(int(m_rect->seen.size()), 2);
    QCOMPARE(m_rect->seen[0].what, QStringLiteral("release"));
    QCOMPARE(m_rect->seen[0].button, Qt::LeftButton);
    QCOMPARE(m_rect->seen[1].what, QStringLiteral("press"));
    QCOMPARE(m_rect->seen[1].button, Qt::LeftButton);
    QCOMPARE(m_rect->seen[1].buttons, Qt::MouseButtons(Qt::RightButton)); // the set it came with
    QVERIFY(DrawTool::isLeftPressed()); // a real right click sets it

    // The real right release comes later with the right button.
    c.send(QEvent::MouseButtonRelease, c.px(QPointF(20, 20)), Qt::RightButton, Qt::NoButton);
    QCOMPARE(m_rect->seen.back().what, QStringLiteral("release"));
    QCOMPARE(m_rect->seen.back().button, Qt::RightButton);

    // A left press reaches the tool once, after Qt's own handling.
    m_rect->seen.clear();
    c.send(QEvent::MouseButtonPress, c.px(QPointF(20, 20)), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(int(m_rect->seen.size()), 1);
    // Compared with the pixel mapped back and not with (20, 20) itself, since the event can only
    // carry whole pixels.
    QCOMPARE(DrawTool::pressPoint(), c.view.mapToScene(c.px(QPointF(20, 20))));

    // Mouse moves report the raw position.
    QSignalSpy position(DrawToolInteractive::instance(), &DrawToolInteractive::signal_mousePositionChanged);
    c.send(QEvent::MouseMove, c.px(QPointF(23, 22)), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(position.count(), 1);
    QCOMPARE(DrawTool::dragState(), int(DrawTool::Dragging));
    // The press state is shared by all tools and outlives this canvas, so the drag is ended here
    // and does not run on into the next test.
    c.send(QEvent::MouseButtonRelease, c.px(QPointF(23, 22)), Qt::LeftButton, Qt::NoButton);
}

// A stroke is reported to the rest of the program when it ends, so a press alone gives no signal.
// A right press counts as such an end, because the scene turns it into a release followed by a
// press.
void TestCanvasScene::pencilNotifiesOnRelease()
{
    Canvas c;
    DrawToolInteractive::instance()->setTool(ToolType::Pencil);
    QSignalSpy changed(c.scene.get(), &Scene::signal_doc_changed);
    c.send(QEvent::MouseButtonPress, c.px(QPointF(20, 20)), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(changed.count(), 0);
    c.send(QEvent::MouseButtonRelease, c.px(QPointF(20, 20)), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(changed.count(), 1);
    c.send(QEvent::MouseButtonPress, c.px(QPointF(20, 20)), Qt::RightButton, Qt::RightButton);
    QCOMPARE(changed.count(), 2); // the release a right press makes
    QCOMPARE(m_pencil->seen.back().what, QStringLiteral("press"));
}

void TestCanvasScene::doubleClickOnText()
{
    Canvas c;
    auto text = ObjectPtr::create(std::make_shared<UnknownEntity>(kShapeText));
    // Set before the object is added, so that its area covers the point of the double click
    // whatever extent the bare text entity has.
    text->fixedRect = QRectF(0, 0, 10, 10);
    c.add(text);
    auto plain = c.add(makeObject(rectEntity(20, 0, 10, 10)));
    DrawToolInteractive::instance()->setTool(ToolType::Rect);
    m_rect->seen.clear();
    // The object bound to a text entity handles the double click itself and the tool sees nothing.
    // Over the rectangle the same event goes to the current tool instead.
    c.send(QEvent::MouseButtonDblClick, c.px(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(text->doubleClicks, 1);
    QVERIFY(m_rect->seen.empty()); // the text's own editor, not the tool
    c.send(QEvent::MouseButtonDblClick, c.px(QPointF(25, 5)), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(int(m_rect->seen.size()), 1);
    QCOMPARE(m_rect->seen[0].what, QStringLiteral("double"));
    Q_UNUSED(plain);
}

void TestCanvasScene::toolChangeSetsCursor()
{
    Canvas c;
    DrawToolInteractive* tools = DrawToolInteractive::instance();
    // No tool object of this type was made in initTestCase, yet the switch takes effect and
    // changes the cursor of the view.
    tools->setTool(ToolType::Drag);
    QCOMPARE(c.view.cursor().shape(), Qt::OpenHandCursor);
    tools->setTool(ToolType::Pick);
    QCOMPARE(c.view.cursor().shape(), Qt::ArrowCursor);
    QSignalSpy nodeEdit(tools, &DrawToolInteractive::signal_nodeEdit_changed);
    QSignalSpy toolChanged(tools, &DrawToolInteractive::signal_tool_changed);
    tools->setTool(ToolType::Pick); // already current: nothing
    QCOMPARE(toolChanged.count(), 0);
    // Entering node editing reports true and leaving it reports false, so two switches give two
    // signals of each kind. The spies are made after the first switches and count from the Pick
    // tool onward.
    tools->setTool(ToolType::Edit);
    tools->setTool(ToolType::Rect);
    QCOMPARE(nodeEdit.count(), 2);
    QCOMPARE(nodeEdit.at(0).at(0).toBool(), true);
    QCOMPARE(nodeEdit.at(1).at(0).toBool(), false);
    QCOMPARE(toolChanged.count(), 2);
    // A second tool of a registered type is not registered.
    auto* second = new RecordingTool(ToolType::Rect);
    QCOMPARE(tools->tool(ToolType::Rect), static_cast<DrawTool*>(m_rect));
    delete second;
}

// The test class is declared in this source file, so its generated meta-object code has to be
// included here as well; without it the slots could not be found and linking would fail.
QUORIX_TEST_MAIN(TestCanvasScene)
#include "tst_canvas_scene.moc"
