// The image scene and view of the picture editor on a real view (y up): selection by rectangle,
// by click (cycling through stacked objects) and by outline; the run check and the order
// operations; transforms of the scene's own entities; bitmap import; order arrows; zoom about the
// cursor, panning, the arrow keys and drops. Also the mouse-phase word that the design canvas
// scene shares with it.
#include "ExpectMessage.h"
#include "TestRun.h"
#include "canvas/items/ArrowCollisionItem.h"
#include "canvas/items/DrawSettings.h"
#include "canvas/items/MousePhaseGuard.h"
#include "canvas/items/ObjectFactory.h"
#include "canvas/items/PictureObject.h"
#include "canvas/picture_editor/ImgScene.h"
#include "canvas/picture_editor/ImgView.h"
#include "canvas/scene/AxisBar.h"
#include "canvas/scene/GeneralAxisRuler.h"
#include "canvas/scene/Scene.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "shape/Entities.h"
#include "shape/ImageEntity.h"

#include <QApplication>
#include <QDropEvent>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include <cmath>
#include <memory>

namespace {

ShapePtr rectEntity(double x, double y, double w, double h, const char* name = "")
{
    auto r = std::make_shared<RectangleEntity>();
    r->changeWidth(w);
    r->changeHeight(h);
    r->translate(x + w / 2, y + h / 2);
    r->changeName(name);
    return r;
}

ShapePtr lineEntity(PointF2d a, PointF2d b)
{
    auto p = std::make_shared<PolylineEntity>();
    PathsConcept paths;
    PathConcept<PointF2d> path;
    path.points = {a, b};
    path.kind = kPathLine;
    paths.paths.push_back(path);
    p->changePaths(paths);
    return p;
}

QSharedPointer<InteractiveObject> objectFor(const ShapePtr& entity)
{
    QSharedPointer<InteractiveObject> object = createObjectForShapeType(entity->type());
    object->sdk_setShape(entity);
    return object;
}

QRectF rangeOf(const ShapePtr& entity)
{
    const Rect2dConcept r = entity->getRange();
    return QRectF(r.left(), r.bottom(), r.width(), r.height());
}

// A PNG of w x h pixels at one pixel per millimetre.
QString writePng(const QString& path, int w, int h, QColor fill = Qt::red)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(fill);
    image.setDotsPerMeterX(1000);
    image.setDotsPerMeterY(1000);
    return image.save(path) ? path : QString();
}

// An image view at zoom 4 (scene units are 4 pixels) on an image scene, shown.
struct Canvas {
    ImgView view;
    ImgScene scene {nullptr, &view};

    Canvas()
    {
        view.resize(500, 500);
        view.setScene(&scene);
        view.show();
        view.setTransform(QTransform::fromScale(4, -4));
        view.centerOn(0, 0);
    }
    ~Canvas() { view.setScene(nullptr); }

    QSharedPointer<InteractiveObject> add(const ShapePtr& entity)
    {
        QSharedPointer<InteractiveObject> object = objectFor(entity);
        scene.addObject(object);
        return object;
    }
    // Names of the selected objects, in order.
    QStringList selected() const
    {
        QStringList names;
        for (const auto& o : scene.selectedObjects())
            names << o->name();
        return names;
    }
    QStringList order() const
    {
        QStringList names;
        for (const auto& o : scene.objects())
            names << o->name();
        return names;
    }
    QPoint px(const QPointF& p) const { return view.mapFromScene(p); }
    void wheel(const QPoint& pos, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWheelEvent e(QPointF(pos), QPointF(view.viewport()->mapToGlobal(pos)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &e);
    }
};

// Drags the data onto the view's viewport and drops it at the pixel; whether the drop was taken.
bool drop(QGraphicsView& view, QMimeData* data, const QPoint& at)
{
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &enter);
    QDropEvent e(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &e);
    return e.isAccepted();
}

// Records the scene's mouse phase as each handler reaches the item.
class PhaseItem : public QGraphicsRectItem {
public:
    explicit PhaseItem(const Scene* scene)
        : QGraphicsRectItem(-20, -20, 40, 40)
        , m_scene(scene)
    {
    }
    QList<int> seen;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent*) override { seen << m_scene->mousePhase(); }
    void mouseMoveEvent(QGraphicsSceneMouseEvent*) override { seen << m_scene->mousePhase(); }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent*) override { seen << m_scene->mousePhase(); }
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent*) override { seen << m_scene->mousePhase(); }

private:
    const Scene* m_scene;
};

} // namespace

class TestImageScene : public QObject {
    Q_OBJECT

private slots:
    void init();

    // Selection
    void selectInRect_data();
    void selectInRect();
    void clickCyclesThroughStackedObjects();
    void clickSkipsHiddenAndLocked();
    void outlineHitTest();
    void selectionHelpers();

    // Order
    void isContiguous_data();
    void isContiguous();
    void reorder_data();
    void reorder();
    void removeObjects();

    // Transforms
    void transforms();

    // Pictures
    void importScalesToTheLimit_data();
    void importScalesToTheLimit();
    void unreadableImportChangesNothing();
    void objectImageIsACopy();
    void syncKeepsOnlyTheSceneEntities();
    void rotateCurrentImage();

    // Order arrows
    void orderArrows();

    // View
    void newView();
    void zoomSteps_data();
    void zoomSteps();
    void zoomOutStopsBelowTwoPercent();
    void wheelZoomKeepsThePointUnderTheCursor_data();
    void wheelZoomKeepsThePointUnderTheCursor();
    void ctrlWheelOnlyAsks();
    void panning_data();
    void panning();
    void arrowKeysDoNotScroll();
    void drops_data();
    void drops();
    void dropOfALocalPngImportsIt();
    void toolCursor();

    // Mouse phase
    void phaseGuards();
    void designSceneMousePhases();
};

void TestImageScene::init()
{
    setShowPathArrows(false);
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
}

// ---- Selection -----------------------------------------------------------------------------------

void TestImageScene::selectInRect_data()
{
    QTest::addColumn<QRectF>("band");
    QTest::addColumn<QStringList>("expected");
    // a: (0,0)-(10,10); b: (20,0)-(30,10); v: the vertical line x = 50 from y 0 to 10.
    QTest::newRow("crossing a selects nothing") << QRectF(5, -5, 10, 20) << QStringList();
    QTest::newRow("around a") << QRectF(-1, -1, 12, 12) << QStringList {"a"};
    QTest::newRow("around a and b") << QRectF(-1, -1, 40, 12) << QStringList {"a", "b"};
    QTest::newRow("edges of a count as inside") << QRectF(0, 0, 10, 10) << QStringList {"a"};
    QTest::newRow("line of width 0 inside") << QRectF(45, -1, 10, 12) << QStringList {"v"};
    QTest::newRow("line of width 0 crossed") << QRectF(45, 5, 10, 12) << QStringList();
    QTest::newRow("empty band") << QRectF(100, 100, 5, 5) << QStringList();
}

void TestImageScene::selectInRect()
{
    QFETCH(QRectF, band);
    QFETCH(QStringList, expected);
    Canvas c;
    c.add(rectEntity(0, 0, 10, 10, "a"));
    c.add(rectEntity(20, 0, 10, 10, "b"));
    auto v = lineEntity(PointF2d(50, 0), PointF2d(50, 10));
    v->changeName("v");
    c.add(v);
    c.scene.selectIndex(1, true); // replaced by the band
    QSignalSpy changed(&c.scene, &ImgScene::signal_doc_changed);
    c.scene.selectInRect(band);
    QCOMPARE(c.selected(), expected);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), QString::fromStdString(c.scene.uuid()));
}

void TestImageScene::clickCyclesThroughStackedObjects()
{
    Canvas c;
    c.add(rectEntity(0, 0, 40, 40, "bottom"));
    c.add(rectEntity(10, 10, 20, 20, "middle"));
    c.add(rectEntity(15, 15, 10, 10, "top"));
    c.add(rectEntity(100, 100, 10, 10, "elsewhere"));
    const QPointF p(20, 20);
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
        c.scene.selectAtPoint(p);
        seen << c.selected();
    }
    QCOMPARE(seen, (QStringList {"bottom", "middle", "top", "bottom"}));
    // Where only the large one lies, it is taken alone and stays taken.
    c.scene.selectAtPoint(QPointF(2, 2));
    QCOMPARE(c.selected(), QStringList {"bottom"});
    c.scene.selectAtPoint(QPointF(2, 2));
    QCOMPARE(c.selected(), QStringList {"bottom"});
    // With the middle one selected by other means the next click goes on from there.
    c.scene.selectIndex(1, true);
    c.scene.selectAtPoint(p);
    QCOMPARE(c.selected(), QStringList {"top"});
    // The rectangle's edge is part of it.
    c.scene.selectAtPoint(QPointF(40, 40));
    QCOMPARE(c.selected(), QStringList {"bottom"});
    // Nothing under the point clears.
    c.scene.selectAtPoint(QPointF(60, 60));
    QVERIFY(c.selected().isEmpty());
}

void TestImageScene::clickSkipsHiddenAndLocked()
{
    Canvas c;
    auto hidden = c.add(rectEntity(0, 0, 40, 40, "hidden"));
    auto locked = c.add(rectEntity(0, 0, 30, 30, "locked"));
    c.add(rectEntity(0, 0, 20, 20, "plain"));
    hidden->setVisible(false);
    locked->setLocked(true);
    c.scene.selectAtPoint(QPointF(5, 5));
    QCOMPARE(c.selected(), QStringList {"plain"});
    c.scene.selectAtPoint(QPointF(5, 5));
    QCOMPARE(c.selected(), QStringList {"plain"});
    // A hidden object's item is hidden by the selection refresh.
    QVERIFY(!hidden->QGraphicsItem::isVisible());
}

void TestImageScene::outlineHitTest()
{
    Canvas c;
    c.add(rectEntity(0, 0, 20, 20, "a"));
    c.add(rectEntity(30, 0, 20, 20, "b"));
    // The outline is hit within a stroke 3 view pixels wide: one pixel off b's left edge (a
    // quarter unit at zoom 4) hits, two pixels off do not.
    c.scene.selectByHitTest(QPointF(30 - 0.25, 10), false);
    QCOMPARE(c.selected(), QStringList {"b"});
    // A miss keeps the selection with keep and clears it without.
    c.scene.selectByHitTest(QPointF(30 - 0.5, 10), true);
    QCOMPARE(c.selected(), QStringList {"b"});
    // Inside a rectangle, away from its outline, nothing is hit.
    c.scene.selectByHitTest(QPointF(10, 10), false);
    QVERIFY(c.selected().isEmpty());
    // On a's right edge: a.
    c.scene.selectByHitTest(QPointF(20, 10), false);
    QCOMPARE(c.selected(), QStringList {"a"});
    // Pixels, not scene units: one unit off is one pixel at zoom 1 and eight at zoom 8.
    c.view.setTransform(QTransform::fromScale(1, -1));
    c.scene.selectByHitTest(QPointF(30 - 1, 10), false);
    QCOMPARE(c.selected(), QStringList {"b"});
    c.view.setTransform(QTransform::fromScale(8, -8));
    c.scene.selectByHitTest(QPointF(30 - 1, 10), false);
    QVERIFY(c.selected().isEmpty());
}

void TestImageScene::selectionHelpers()
{
    Canvas c;
    auto a = c.add(rectEntity(0, 0, 10, 10, "a"));
    auto b = c.add(rectEntity(20, 0, 10, 10, "b"));
    QCOMPARE(c.scene.selectedObjectName(), QString());
    c.scene.selectIndex(1, true);
    QCOMPARE(c.scene.selectedObjectName(), QStringLiteral("b"));
    QCOMPARE(b->handleState(), 1);
    c.scene.renameSelectedObject(QStringLiteral("renamed"));
    QCOMPARE(QString::fromStdString(b->sdk_shape()->getName()), QStringLiteral("renamed"));
    // An index out of range does nothing.
    c.scene.selectIndex(2, true);
    c.scene.selectIndex(-1, true);
    QCOMPARE(c.selected(), QStringList {"renamed"});
    c.scene.setObjectsSelected({a}, true);
    QCOMPARE(c.selected(), (QStringList {"a", "renamed"}));
    // Several selected: no object shows its handles, and no name is given or changed.
    QCOMPARE(a->handleState(), 0);
    QCOMPARE(b->handleState(), 0);
    QCOMPARE(c.scene.selectedObjectName(), QString());
    c.scene.renameSelectedObject(QStringLiteral("x"));
    QCOMPARE(QString::fromStdString(a->sdk_shape()->getName()), QStringLiteral("a"));
    bool ok = false;
    QCOMPARE(c.scene.selectionBoundingRect(&ok), QRectF(0, 0, 30, 10));
    QVERIFY(ok);
    QCOMPARE(c.scene.selectedShapes().size(), size_t(2));
    c.scene.setSelection({}, true);
    c.scene.selectionBoundingRect(&ok);
    QVERIFY(!ok);
    QCOMPARE(c.scene.allShapes().size(), size_t(2));
    // A locked selected object is not part of the selection the operations see.
    b->setLocked(true);
    c.scene.setObjectsSelected({a, b}, true);
    QCOMPARE(c.selected(), QStringList {"a"});
}

// ---- Order ---------------------------------------------------------------------------------------

void TestImageScene::isContiguous_data()
{
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<bool>("expected");
    QTest::newRow("one") << QList<int> {2} << true;
    QTest::newRow("none") << QList<int> {} << false;
    QTest::newRow("1 2 3") << QList<int> {1, 2, 3} << true;
    QTest::newRow("0 1") << QList<int> {0, 1} << true;
    QTest::newRow("1 3") << QList<int> {1, 3} << false;
    // The ends are three places apart and the list has three members, but the middle one is not
    // the object between them.
    QTest::newRow("ends fit, middle does not") << QList<int> {0, 3, 2} << false;
    QTest::newRow("one named twice") << QList<int> {0, 2, 2} << false;
    QTest::newRow("reversed") << QList<int> {2, 1} << false;
    QTest::newRow("not in the scene") << QList<int> {-1, 0} << false;
}

void TestImageScene::isContiguous()
{
    QFETCH(QList<int>, positions);
    QFETCH(bool, expected);
    Canvas c;
    for (int i = 0; i < 4; ++i)
        c.add(rectEntity(i * 20, 0, 10, 10));
    const QSharedPointer<InteractiveObject> stranger = objectFor(rectEntity(0, 50, 5, 5));
    ObjectList list;
    for (int p : positions)
        list.push_back(p < 0 ? stranger : c.scene.objects()[static_cast<size_t>(p)]);
    QCOMPARE(c.scene.isContiguous(list), expected);
}

void TestImageScene::reorder_data()
{
    QTest::addColumn<QList<int>>("selection");
    QTest::addColumn<int>("operation"); // 0 to end, 1 later, 2 to start, 3 earlier
    QTest::addColumn<QString>("expected");
    QTest::newRow("b c to end") << QList<int> {1, 2} << 0 << "a d e b c";
    QTest::newRow("b c later") << QList<int> {1, 2} << 1 << "a d b c e";
    QTest::newRow("c d to start") << QList<int> {2, 3} << 2 << "c d a b e";
    QTest::newRow("c d earlier") << QList<int> {2, 3} << 3 << "a c d b e";
    QTest::newRow("at the end already") << QList<int> {4} << 0 << "a b c d e";
    QTest::newRow("last one later") << QList<int> {3, 4} << 1 << "a b c d e";
    QTest::newRow("at the start already") << QList<int> {0} << 2 << "a b c d e";
    QTest::newRow("first one earlier") << QList<int> {0, 1} << 3 << "a b c d e";
    QTest::newRow("not contiguous") << QList<int> {1, 3} << 0 << "a b c d e";
    QTest::newRow("nothing selected") << QList<int> {} << 2 << "a b c d e";
}

void TestImageScene::reorder()
{
    QFETCH(QList<int>, selection);
    QFETCH(int, operation);
    QFETCH(QString, expected);
    Canvas c;
    for (const char* n : {"a", "b", "c", "d", "e"})
        c.add(rectEntity(0, 0, 10, 10, n));
    for (int i : selection)
        c.scene.selectIndex(i, false);
    QSignalSpy changed(&c.scene, &ImgScene::signal_doc_changed);
    switch (operation) {
    case 0:
        c.scene.moveSelectionToEnd();
        break;
    case 1:
        c.scene.moveSelectionLater();
        break;
    case 2:
        c.scene.moveSelectionToStart();
        break;
    default:
        c.scene.moveSelectionEarlier();
        break;
    }
    QCOMPARE(c.order().join(QLatin1Char(' ')), expected);
    // The scene keeps the order itself and says so when it changed.
    QCOMPARE(changed.count(), expected == QStringLiteral("a b c d e") ? 0 : 1);
    QVERIFY(!c.scene.commitOrder());
}

void TestImageScene::removeObjects()
{
    Canvas c;
    auto a = c.add(rectEntity(0, 0, 10, 10, "a"));
    auto b = c.add(rectEntity(0, 0, 10, 10, "b"));
    c.add(rectEntity(0, 0, 10, 10, "c"));
    QCOMPARE(a->scene(), static_cast<QGraphicsScene*>(&c.scene));
    c.scene.selectIndex(1, true);
    c.scene.removeSelectedObjects();
    QCOMPARE(c.order(), (QStringList {"a", "c"}));
    QCOMPARE(b->scene(), nullptr);
    // Nothing listed: no change and no signal.
    QSignalSpy changed(&c.scene, &ImgScene::signal_doc_changed);
    c.scene.removeObjects({});
    QCOMPARE(changed.count(), 0);
    c.scene.clearObjects();
    QVERIFY(c.scene.objects().empty());
    QCOMPARE(a->scene(), nullptr);
    QVERIFY(c.scene.items().isEmpty());
}

// ---- Transforms ----------------------------------------------------------------------------------

void TestImageScene::transforms()
{
    Canvas c;
    auto a = c.add(rectEntity(0, 0, 10, 20, "a"));
    auto line = lineEntity(PointF2d(0, 40), PointF2d(0, 60));
    auto l = c.add(line);
    auto b = c.add(rectEntity(100, 100, 10, 10, "b"));
    const QRectF untouched = rangeOf(b->sdk_shape());

    // Nothing selected: nothing moves.
    c.scene.moveSelectionTo(QPointF(500, 500));
    c.scene.enlargeSelection();
    QCOMPARE(rangeOf(a->sdk_shape()), QRectF(0, 0, 10, 20));

    c.scene.selectObject(a, true);
    c.scene.moveSelectionTo(QPointF(50, 50));
    QCOMPARE(rangeOf(a->sdk_shape()), QRectF(45, 40, 10, 20));
    // The object is drawn from the changed entity.
    QCOMPARE(a->sceneRect(), QRectF(45, 40, 10, 20));
    c.scene.resizeSelectionTo(QSizeF(20, 10));
    QCOMPARE(rangeOf(a->sdk_shape()), QRectF(40, 45, 20, 10));
    c.scene.enlargeSelection();
    QVERIFY(std::abs(rangeOf(a->sdk_shape()).width() - 22) < 1e-4);
    c.scene.shrinkSelection();
    QVERIFY(std::abs(rangeOf(a->sdk_shape()).width() - 19.8) < 1e-4);
    QCOMPARE(rangeOf(a->sdk_shape()).center(), QPointF(50, 50));

    // A selection of width 0 keeps its width and scales only its height.
    c.scene.selectObject(l, true);
    c.scene.resizeSelectionTo(QSizeF(30, 40));
    QCOMPARE(rangeOf(line), QRectF(0, 30, 0, 40));
    QCOMPARE(rangeOf(b->sdk_shape()), untouched);
}

// ---- Pictures ------------------------------------------------------------------------------------

void TestImageScene::importScalesToTheLimit_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QSizeF>("expected");
    QTest::newRow("300 x 150 by a third") << 300 << 150 << QSizeF(100, 50);
    QTest::newRow("150 x 300 by a third") << 150 << 300 << QSizeF(50, 100);
    QTest::newRow("100 x 40 as it is") << 100 << 40 << QSizeF(100, 40);
    QTest::newRow("30 x 20 as it is") << 30 << 20 << QSizeF(30, 20);
}

void TestImageScene::importScalesToTheLimit()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QSizeF, expected);
    QTemporaryDir dir;
    const QString file = writePng(dir.filePath(QStringLiteral("a b.png")), w, h);
    QVERIFY(!file.isEmpty());
    Canvas c;
    QSignalSpy changed(&c.scene, &ImgScene::signal_doc_changed);
    QVERIFY(c.scene.loadImageFile(file));
    QCOMPARE(c.scene.shapes().size(), size_t(1));
    auto image = std::dynamic_pointer_cast<ImageEntity>(c.scene.currentImage());
    QVERIFY(image);
    const QRectF r = rangeOf(image);
    QVERIFY2(std::abs(r.width() - expected.width()) < 1e-6 && std::abs(r.height() - expected.height()) < 1e-6,
             qPrintable(QStringLiteral("%1 x %2").arg(r.width()).arg(r.height())));
    QVERIFY(std::abs(r.center().x()) < 1e-9 && std::abs(r.center().y()) < 1e-9);
    QCOMPARE(QString::fromStdString(image->getName()), QStringLiteral("a b.png"));
    QCOMPARE(int(image->getSegment().method), 0);
    QCOMPARE(image->getOriginalImage().width(), w);
    // Shown as a picture object of the scene, which is the one for the current picture.
    QCOMPARE(c.scene.objects().size(), size_t(1));
    const auto object = c.scene.objectForCurrentImage();
    QVERIFY(qobject_cast<PictureObject*>(object.data()));
    QCOMPARE(object->scene(), static_cast<QGraphicsScene*>(&c.scene));
    QVERIFY(changed.count() >= 1);
}

void TestImageScene::unreadableImportChangesNothing()
{
    QTemporaryDir dir;
    const QString good = writePng(dir.filePath(QStringLiteral("good.png")), 20, 10);
    const QString bad = dir.filePath(QStringLiteral("bad.png"));
    {
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    Canvas c;
    QVERIFY(c.scene.loadImageFile(good));
    const auto before = c.scene.currentImage();
    quorix::test::expectCritical(
        QStringLiteral("createImage failed,error=0x%1").arg(kErrParser, 8, 16, QLatin1Char('0')));
    QVERIFY(!c.scene.loadImageFile(bad));
    quorix::test::expectCritical(
        QStringLiteral("createImage failed,error=0x%1").arg(kErrFileNotExist, 8, 16, QLatin1Char('0')));
    QVERIFY(!c.scene.loadImageFile(dir.filePath(QStringLiteral("missing.png"))));
    QCOMPARE(c.scene.shapes().size(), size_t(1));
    QCOMPARE(c.scene.currentImage(), before);
    QCOMPARE(c.scene.objects().size(), size_t(1));
}

void TestImageScene::objectImageIsACopy()
{
    QTemporaryDir dir;
    const QString file = writePng(dir.filePath(QStringLiteral("src.png")), 400, 100);
    Canvas c;
    QVERIFY(c.scene.loadImageFile(file));
    // The source: another picture, placed away from the origin.
    auto original = std::make_shared<ImageEntity>("original");
    QImage pixels(200, 100, QImage::Format_ARGB32);
    pixels.fill(Qt::blue);
    QCOMPARE(original->changeOriginalImage(utils::Image::fromQImage(pixels, 25.4, 25.4)), kErrSuccess);
    original->translate(300, 300);
    const QRectF originalRange = rangeOf(original);
    const QSharedPointer<InteractiveObject> source = objectFor(original);

    QVERIFY(c.scene.loadObjectImage(source));
    QCOMPARE(c.scene.sourceObject(), source);
    auto copy = std::dynamic_pointer_cast<ImageEntity>(c.scene.currentImage());
    QVERIFY(copy);
    QVERIFY(copy != original);
    QCOMPARE(QString::fromStdString(copy->getName()), QStringLiteral("original"));
    QCOMPARE(int(copy->getSegment().method), 1);
    QCOMPARE(rangeOf(copy).size(), QSizeF(100, 50));
    // The source is untouched.
    QCOMPARE(rangeOf(original), originalRange);
    QCOMPARE(int(original->getSegment().method), 0);
    QCOMPARE(c.scene.shapes().size(), size_t(2));
    QCOMPARE(c.scene.objects().size(), size_t(2));
    // A file import lets go of the source.
    QVERIFY(c.scene.loadImageFile(file));
    QVERIFY(!c.scene.sourceObject());
    // No source object: nothing is added.
    QVERIFY(!c.scene.loadObjectImage(QSharedPointer<InteractiveObject>()));
    QCOMPARE(c.scene.shapes().size(), size_t(3));
}

void TestImageScene::syncKeepsOnlyTheSceneEntities()
{
    QTemporaryDir dir;
    const QString file = writePng(dir.filePath(QStringLiteral("p.png")), 20, 10);
    Canvas c;
    auto stray = c.add(rectEntity(0, 0, 10, 10, "stray"));
    QVERIFY(c.scene.loadImageFile(file));
    // Objects are made for the scene's own entities only.
    QCOMPARE(c.scene.objects().size(), size_t(1));
    QCOMPARE(stray->scene(), nullptr);
    const auto first = c.scene.objects().front();
    QVERIFY(c.scene.loadImageFile(file));
    // The existing object is kept for its entity and a new one made for the new entity.
    QCOMPARE(c.scene.objects().size(), size_t(2));
    QCOMPARE(c.scene.objects().front(), first);
    QVERIFY(c.scene.objects().back() != first);
}

void TestImageScene::rotateCurrentImage()
{
    QTemporaryDir dir;
    const QString file = writePng(dir.filePath(QStringLiteral("r.png")), 40, 20);
    Canvas c;
    c.scene.rotateCurrentImage90(); // no picture: nothing
    QVERIFY(c.scene.loadImageFile(file));
    const auto object = c.scene.objectForCurrentImage();
    QCOMPARE(rangeOf(c.scene.currentImage()).size(), QSizeF(40, 20));
    c.scene.rotateCurrentImage90();
    const QRectF r = rangeOf(c.scene.currentImage());
    QVERIFY(std::abs(r.width() - 20) < 1e-6 && std::abs(r.height() - 40) < 1e-6);
    QVERIFY(std::abs(r.center().x()) < 1e-6 && std::abs(r.center().y()) < 1e-6);
    QCOMPARE(object->sceneRect().size().toSize(), QSize(20, 40));
}

// ---- Order arrows --------------------------------------------------------------------------------

void TestImageScene::orderArrows()
{
    Canvas c;
    auto first = c.add(lineEntity(PointF2d(0, 0), PointF2d(10, 0)));
    auto second = c.add(lineEntity(PointF2d(20, 5), PointF2d(30, 5)));
    auto third = c.add(lineEntity(PointF2d(40, 0), PointF2d(50, 10)));
    c.scene.refreshObjects();
    QVERIFY(c.scene.orderArrows().empty());

    setShowPathArrows(true);
    c.scene.refreshObjects();
    const std::vector<CollisionItem*> arrows = c.scene.orderArrows();
    // A link line and a head for the second and for the third object.
    QCOMPARE(arrows.size(), size_t(4));
    auto* head = dynamic_cast<ArrowCollisionItem*>(arrows[1]);
    QVERIFY(head);
    QCOMPARE(head->graphicsItem()->parentItem(), static_cast<QGraphicsItem*>(second.data()));
    QCOMPARE(head->arrowLine(), QLineF(QPointF(10, 0), QPointF(20, 5)));
    QCOMPARE(head->headPoint(), QPointF(20, 5));
    auto* lastHead = dynamic_cast<ArrowCollisionItem*>(arrows[3]);
    QVERIFY(lastHead);
    QCOMPARE(lastHead->arrowLine(), QLineF(QPointF(30, 5), QPointF(40, 0)));
    QVERIFY(head->graphicsItem()->isVisible());

    // Order changes move the arrows; a removed object takes none of them along unseen.
    c.scene.selectObject(first, true);
    c.scene.moveSelectionToEnd();
    QCOMPARE(c.scene.orderArrows().size(), size_t(4));
    c.scene.removeObjects({third});
    QCOMPARE(c.scene.orderArrows().size(), size_t(2));
    setShowPathArrows(false);
    c.scene.updateOrderArrows();
    QVERIFY(c.scene.orderArrows().empty());
}

// ---- View ----------------------------------------------------------------------------------------

void TestImageScene::newView()
{
    ImgView view;
    // Rulers hidden, scroll bars always there, y up, the home rectangle fitted with 20 pixels.
    QCOMPARE(view.ruler()->thickness(), 0);
    QVERIFY(view.ruler()->horizontalBar()->isHidden());
    QCOMPARE(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(view.frameShape(), QFrame::NoFrame);
    QCOMPARE(view.transformationAnchor(), QGraphicsView::AnchorViewCenter);
    QCOMPARE(view.resizeAnchor(), QGraphicsView::NoAnchor);
    QCOMPARE(view.sceneRect(), QRectF(-1000, -1000, 2000, 2000));
    const int t = static_cast<int>(view.ruler()->barThickness());
    const double s = std::min(view.width() - 40 - 2 * t, view.height() - 40 - 2 * t) / 100.0;
    QVERIFY2(std::abs(view.transform().m11() - s) < 1e-4, qPrintable(QString::number(view.transform().m11())));
    QVERIFY(std::abs(view.transform().m22() + s) < 1e-4);
    QCOMPARE(view.zoomFactor(), 1.0f);
    QCOMPARE(view.zoomPercent(), 100.0f);
    QCOMPARE(view.backgroundColor(), QColor(235, 235, 241));
    QCOMPARE(view.toolType(), ToolType::Pick);
    QVERIFY(std::abs(view.pixelsToScene(10) - 10 / s) < 1e-4);

    ImgView mouse(nullptr, true);
    QCOMPARE(mouse.transformationAnchor(), QGraphicsView::AnchorUnderMouse);
    QCOMPARE(mouse.resizeAnchor(), QGraphicsView::AnchorUnderMouse);
}

void TestImageScene::zoomSteps_data()
{
    QTest::addColumn<float>("start");
    QTest::addColumn<QList<float>>("factors");
    QTest::newRow("9.5 to 10.45 to 10") << 9.5f << QList<float> {10.45f, 10.0f, 10.0f};
    QTest::newRow("from 1") << 1.0f << QList<float> {1.1f, 1.21f};
}

void TestImageScene::zoomSteps()
{
    QFETCH(float, start);
    QFETCH(QList<float>, factors);
    Canvas c;
    c.view.setTransform(QTransform::fromScale(1, -1));
    c.view.setZoomFactor(start);
    QSignalSpy scale(&c.view, &ImgView::signal_scale);
    float before = c.view.zoomPercent();
    double m11 = c.view.transform().m11();
    for (float expected : factors) {
        c.view.zoomIn();
        QVERIFY2(std::abs(c.view.zoomFactor() - expected) < 1e-4, qPrintable(QString::number(c.view.zoomFactor())));
        // The view scales by the ratio of the new percent to the old one.
        const double ratio = double(c.view.zoomPercent()) / double(before);
        QVERIFY(std::abs(c.view.transform().m11() - m11 * ratio) < 1e-3 * m11 * ratio);
        QCOMPARE(scale.last().at(0).toInt(), int(c.view.zoomPercent()));
        before = c.view.zoomPercent();
        m11 = c.view.transform().m11();
    }
    QCOMPARE(scale.count(), factors.size());
    // Back to factor 1 about the home centre.
    c.view.resetZoom();
    QCOMPARE(c.view.zoomFactor(), 1.0f);
    QCOMPARE(c.view.zoomPercent(), 100.0f);
}

void TestImageScene::zoomOutStopsBelowTwoPercent()
{
    Canvas c;
    c.view.setTransform(QTransform::fromScale(50, -50));
    int steps = 0;
    float last = -1;
    while (c.view.zoomFactor() != last && steps < 200) {
        last = c.view.zoomFactor();
        c.view.zoomOut();
        ++steps;
    }
    // 1.0 / 1.1^n falls below 0.02 after 42 steps; the 43rd does nothing.
    QCOMPARE(steps, 43);
    QVERIFY(int(c.view.zoomFactor() * 100) < 2);
    QVERIFY(int(c.view.zoomFactor() * 1.1f * 100) >= 2);
}

void TestImageScene::wheelZoomKeepsThePointUnderTheCursor_data()
{
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<int>("delta");
    QTest::newRow("in, upper left") << QPoint(80, 90) << 120;
    QTest::newRow("in, lower right") << QPoint(400, 380) << 120;
    QTest::newRow("out, centre") << QPoint(240, 240) << -120;
    QTest::newRow("out, left") << QPoint(30, 300) << -120;
}

void TestImageScene::wheelZoomKeepsThePointUnderTheCursor()
{
    QFETCH(QPoint, cursor);
    QFETCH(int, delta);
    for (bool underMouse : {false, true}) {
        ImgView view(nullptr, underMouse);
        ImgScene scene(nullptr, &view);
        view.resize(500, 500);
        view.setScene(&scene);
        view.show();
        const QPointF before = view.mapToScene(cursor);
        const double m11 = view.transform().m11();
        QWheelEvent e(QPointF(cursor), QPointF(view.viewport()->mapToGlobal(cursor)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &e);
        QVERIFY(delta > 0 ? view.transform().m11() > m11 : view.transform().m11() < m11);
        const QPoint after = view.mapFromScene(before);
        QVERIFY2((after - cursor).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("(%1, %2)").arg(after.x()).arg(after.y())));
        view.setScene(nullptr);
    }
}

void TestImageScene::ctrlWheelOnlyAsks()
{
    Canvas c;
    QSignalSpy zoom(&c.view, &ImgView::signal_zoom);
    QSignalSpy scale(&c.view, &ImgView::signal_scale);
    const QTransform before = c.view.transform();
    c.wheel(QPoint(100, 100), -120, Qt::ControlModifier);
    c.wheel(QPoint(100, 100), 120, Qt::ControlModifier);
    QCOMPARE(zoom.count(), 2);
    QCOMPARE(zoom.at(0).at(0).toBool(), false);
    QCOMPARE(zoom.at(1).at(0).toBool(), true);
    QCOMPARE(scale.count(), 0);
    QCOMPARE(c.view.transform(), before);
}

void TestImageScene::panning_data()
{
    QTest::addColumn<ToolType>("tool");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("pans");
    QTest::newRow("middle button, pick tool") << ToolType::Pick << int(Qt::MiddleButton) << true;
    QTest::newRow("left button, hand tool") << ToolType::Drag << int(Qt::LeftButton) << true;
    QTest::newRow("left button, pick tool") << ToolType::Pick << int(Qt::LeftButton) << false;
}

void TestImageScene::panning()
{
    QFETCH(ToolType, tool);
    QFETCH(int, button);
    QFETCH(bool, pans);
    Canvas c;
    c.view.setTool(tool);
    const auto b = static_cast<Qt::MouseButton>(button);
    const QPointF under = c.view.mapToScene(QPoint(200, 200));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(200, 200), b, b, Qt::NoModifier);
    QApplication::sendEvent(c.view.viewport(), &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(230, 180), Qt::NoButton, b, Qt::NoModifier);
    QApplication::sendEvent(c.view.viewport(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(230, 180), b, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(c.view.viewport(), &release);
    // Panning: the scene point that was under the press is under the release.
    const QPoint now = c.view.mapFromScene(under);
    if (pans)
        QVERIFY2((now - QPoint(230, 180)).manhattanLength() <= 1,
                 qPrintable(QStringLiteral("%1 %2").arg(now.x()).arg(now.y())));
    else
        QVERIFY((now - QPoint(200, 200)).manhattanLength() <= 1);
    // A middle release ends panning; the hand tool pans again at its next press.
    QCOMPARE(c.view.isPanning(), tool == ToolType::Drag);
}

void TestImageScene::arrowKeysDoNotScroll()
{
    Canvas c;
    const int h = c.view.horizontalScrollBar()->value();
    const int v = c.view.verticalScrollBar()->value();
    for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
        QTest::keyClick(&c.view, static_cast<Qt::Key>(key));
    QCOMPARE(c.view.horizontalScrollBar()->value(), h);
    QCOMPARE(c.view.verticalScrollBar()->value(), v);
    // Other keys still reach the view: Page Down scrolls.
    QTest::keyClick(&c.view, Qt::Key_PageDown);
    QVERIFY(c.view.verticalScrollBar()->value() != v);
}

void TestImageScene::drops_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reported"); // empty: the drop is refused
    QTest::newRow("file url") << QList<QUrl> {QUrl(QStringLiteral("file:///home/u/a.png"))} << QString()
                              << QStringLiteral("/home/u/a.png");
    QTest::newRow("escaped file url") << QList<QUrl> {QUrl(QStringLiteral("file:///tmp/a%20b%C3%A4.png"))} << QString()
                                      << QStringLiteral("/tmp/a b\u00e4.png");
    QTest::newRow("two files, one a line") << QList<QUrl> {QUrl::fromLocalFile(QStringLiteral("/a/1.png")),
                                                           QUrl::fromLocalFile(QStringLiteral("/b/2.png"))}
                                           << QString() << QStringLiteral("/a/1.png\n/b/2.png");
    QTest::newRow("web link refused") << QList<QUrl> {QUrl(QStringLiteral("http://example.com/a.png"))} << QString()
                                      << QString();
    QTest::newRow("web link left out") << QList<QUrl> {QUrl(QStringLiteral("https://example.com/a.png")),
                                                       QUrl::fromLocalFile(QStringLiteral("/c/3.png"))}
                                       << QString() << QStringLiteral("/c/3.png");
    QTest::newRow("text with a file url")
        << QList<QUrl> {} << QStringLiteral("file:///home/u/b.png") << QStringLiteral("/home/u/b.png");
    QTest::newRow("text without prefix") << QList<QUrl> {} << QStringLiteral("/home/u/c.png")
                                         << QStringLiteral("/home/u/c.png");
    QTest::newRow("text with a web link") << QList<QUrl> {} << QStringLiteral("ftp://host/x.png") << QString();
}

void TestImageScene::drops()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, text);
    QFETCH(QString, reported);
    Canvas c;
    c.view.setTool(ToolType::Drag);
    QSignalSpy dropped(&c.view, &ImgView::signal_dropFile);
    QMimeData data;
    if (!urls.isEmpty())
        data.setUrls(urls);
    if (!text.isEmpty())
        data.setText(text);
    const QPoint at = c.px(QPointF(10, -5));
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c.view.viewport(), &enter);
    QCOMPARE(enter.isAccepted(), !reported.isEmpty());
    QDropEvent e(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c.view.viewport(), &e);
    QCOMPARE(e.isAccepted(), !reported.isEmpty());
    if (reported.isEmpty()) {
        QCOMPARE(dropped.count(), 0);
        QCOMPARE(c.view.toolType(), ToolType::Drag);
        return;
    }
    QCOMPARE(dropped.count(), 1);
    QCOMPARE(dropped.at(0).at(0).toString(), reported);
    const auto p = dropped.at(0).at(1).value<PointF2d>();
    QVERIFY(std::abs(p.x() - 10) < 0.5 && std::abs(p.y() + 5) < 0.5);
    // After a drop the pick tool is back.
    QCOMPARE(c.view.toolType(), ToolType::Pick);
}

void TestImageScene::dropOfALocalPngImportsIt()
{
    QTemporaryDir dir;
    const QString file = writePng(dir.filePath(QStringLiteral("dropped pic.png")), 60, 30);
    QVERIFY(!file.isEmpty());
    Canvas c;
    connect(&c.view, &ImgView::signal_dropFile, &c.scene, [&c](const QString& path) { c.scene.loadImageFile(path); });
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    QVERIFY(drop(c.view, &data, QPoint(100, 100)));
    QCOMPARE(c.scene.shapes().size(), size_t(1));
    auto image = std::dynamic_pointer_cast<ImageEntity>(c.scene.currentImage());
    QVERIFY(image);
    QCOMPARE(image->getOriginalImage().width(), 60);
    QCOMPARE(QString::fromStdString(image->getName()), QStringLiteral("dropped pic.png"));
    QCOMPARE(rangeOf(image).size(), QSizeF(60, 30));
}

void TestImageScene::toolCursor()
{
    Canvas c;
    c.view.setTool(ToolType::Drag);
    QCOMPARE(c.view.cursor().shape(), Qt::OpenHandCursor);
    c.view.setTool(ToolType::Pick);
    QCOMPARE(c.view.cursor().shape(), Qt::ArrowCursor);
    // A scene with a view widget gives it the cursor of each new drawing tool.
    QWidget widget;
    ImgScene scene(&widget);
    DrawToolInteractive::instance()->setTool(ToolType::Drag);
    QCOMPARE(widget.cursor().shape(), Qt::OpenHandCursor);
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
    QCOMPARE(widget.cursor().shape(), Qt::ArrowCursor);
}

// ---- Mouse phase ---------------------------------------------------------------------------------

void TestImageScene::phaseGuards()
{
    int word = 0;
    {
        const MousePhaseGuard press(&word, MousePhaseGuard::kPress);
        QCOMPARE(word, 1);
        {
            const MousePhaseGuard release(&word, MousePhaseGuard::kRelease);
            QCOMPARE(word, 3);
        }
        // The inner guard writes back what it was given, not the press it found.
        QCOMPARE(word, 0);
    }
    QCOMPARE(word, 0);
    {
        const MousePhaseGuard other(&word, 2, 7);
        QCOMPARE(word, 2);
    }
    QCOMPARE(word, 7);
    const MousePhaseGuard none(nullptr, 4); // no word: nothing to write
}

void TestImageScene::designSceneMousePhases()
{
    QGraphicsView view;
    Scene scene(&view);
    view.setScene(&scene);
    view.resize(300, 300);
    view.show();
    view.centerOn(0, 0);
    auto* item = new PhaseItem(&scene);
    scene.addItem(item);
    QCOMPARE(scene.mousePhase(), 0);
    const QPoint at = view.mapFromScene(QPointF(0, 0));
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(3, 3)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, at + QPoint(3, 3));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QStringList seen;
    for (int p : item->seen)
        seen << QString::number(p);
    QVERIFY2(item->seen.mid(0, 3) == (QList<int> {1, 2, 3}), qPrintable(seen.join(QLatin1Char(' '))));
    QVERIFY(item->seen.contains(4));
    QCOMPARE(scene.mousePhase(), 0);
    view.setScene(nullptr);
}

QUORIX_TEST_MAIN(TestImageScene)
#include "tst_image_scene.moc"
