// A canvas object against a host of the test's own: what the object asks of the scene that shows
// it (the document, the view's zoom for its pixel sizes, where to report a geometry change) comes
// through the item host alone, and a scene that is no host gives it none of these.
#include "Shapes.h"
#include "TestRun.h"
#include "canvas/items/DrawObject.h"
#include "canvas/items/ItemHost.h"
#include "canvas/scene/Scene.h"
#include "shape/Entities.h"
#include "zurDI/ZurDoc.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

using quorix::test::centredRect;

// An object showing the entity it is given, rebuilt at once.
class Drawn : public DrawObject {
public:
    explicit Drawn(ShapePtr entity)
        : m_entity(std::move(entity))
    {
        rebuildNow();
    }
    std::shared_ptr<ShapeEntity> sdk_shape() const override { return m_entity; }
    void rebuildNow()
    {
        addDirtyFlags(kDirtyEntity);
        rebuild(true);
    }

private:
    ShapePtr m_entity;
};

class FakeHost : public QGraphicsScene, public ItemHost {
public:
    QGraphicsView* shownIn = nullptr;
    ZurDocPtr document;
    QList<const InteractiveObject*> geometryChanges;
    QList<QRectF> rectsBefore;

    QGraphicsView* view() const override { return shownIn; }
    std::shared_ptr<ZurDoc> doc() const override { return document; }
    ObjectList objects() const override { return ObjectList(); }
    bool editsDocument() const override { return false; }
    std::unique_ptr<ItemEditGroup> openEditGroup(ObjectList) override { return nullptr; }
    bool holdAnnouncements(bool) override { return false; }
    void notifyDocChanged() override { }
    void objectGeometryChanged(const InteractiveObject* object, const QRectF& before) override
    {
        geometryChanges << object;
        rectsBefore << before;
    }
};

} // namespace

class TestItemHost : public QObject {
    Q_OBJECT

private slots:
    void documentAndGeometryGoThroughTheHost();
    void hitToleranceFollowsTheHostsView_data();
    void hitToleranceFollowsTheHostsView();
    void aSceneThatIsNoHostGivesNothing();
    void registeredHostsFollowTheirScenes_data();
    void registeredHostsFollowTheirScenes();
    void aGoneScenesAddressIsNoHost();
};

void TestItemHost::documentAndGeometryGoThroughTheHost()
{
    FakeHost host;
    host.document = std::make_shared<ZurDoc>();
    const ShapePtr entity = centredRect(0, 0, 10, 10);
    Drawn object(entity);
    QVERIFY(!object.document());
    host.addItem(&object);
    QCOMPARE(itemHostOf(&object), static_cast<ItemHost*>(&host));
    QCOMPARE(object.document(), host.document);

    host.geometryChanges.clear();
    host.rectsBefore.clear();
    const QRectF built = object.builtSceneRect();
    entity->translate(5, 0);
    object.rebuildNow();
    QCOMPARE(host.geometryChanges.size(), 1);
    QCOMPARE(host.geometryChanges.front(), static_cast<const InteractiveObject*>(&object));
    QVERIFY(std::abs(object.sceneRect().center().x() - 5) < 1e-6);
    // The host hears where the object was and finds where it is now.
    QCOMPARE(host.rectsBefore.front(), built);
    QCOMPARE(object.builtSceneRect(), object.sceneRect());
    QVERIFY(std::abs(built.center().x()) < 1e-6);
    host.removeItem(&object);
}

void TestItemHost::hitToleranceFollowsTheHostsView_data()
{
    QTest::addColumn<bool>("withView");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("offEdge");
    QTest::addColumn<bool>("hit");
    // Three pixels wide round the outline: half of it on either side.
    QTest::newRow("zoom 1, 1 mm off") << true << 1.0 << 1.0 << true;
    QTest::newRow("zoom 1, 2 mm off") << true << 1.0 << 2.0 << false;
    QTest::newRow("zoom 10, 0.1 mm off") << true << 10.0 << 0.1 << true;
    QTest::newRow("zoom 10, 1 mm off") << true << 10.0 << 1.0 << false;
    QTest::newRow("no view, on the edge") << false << 1.0 << 0.0 << false;
}

void TestItemHost::hitToleranceFollowsTheHostsView()
{
    QFETCH(bool, withView);
    QFETCH(double, zoom);
    QFETCH(double, offEdge);
    QFETCH(bool, hit);
    FakeHost host;
    QGraphicsView view(&host);
    view.setTransform(QTransform::fromScale(zoom, -zoom));
    if (withView)
        host.shownIn = &view;
    Drawn object(centredRect(0, 0, 10, 10));
    host.addItem(&object);
    // The right edge is at x = 5.
    QCOMPARE(object.hitTest(QPointF(5 + offEdge, 0), 3), hit);
    host.removeItem(&object);
}

void TestItemHost::aSceneThatIsNoHostGivesNothing()
{
    QGraphicsScene plain;
    QGraphicsView view(&plain);
    Drawn object(centredRect(0, 0, 10, 10));
    plain.addItem(&object);
    QVERIFY(!itemHostOf(&object));
    QVERIFY(!object.document());
    QVERIFY(!object.hitTest(QPointF(5, 0), 3));
    plain.removeItem(&object);
}

void TestItemHost::registeredHostsFollowTheirScenes_data()
{
    // The steps on a plain scene: 'a' and 'b' register a host of their own, '-' takes the entry
    // away; the host the item finds after the last step.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QChar>("found");
    QTest::newRow("registered") << "a" << QChar('a');
    QTest::newRow("taken away") << "a-" << QChar('-');
    QTest::newRow("another host since") << "ab" << QChar('b');
    QTest::newRow("registered again") << "a-b" << QChar('b');
    QTest::newRow("taken away twice") << "a--" << QChar('-');
}

void TestItemHost::registeredHostsFollowTheirScenes()
{
    QFETCH(QString, steps);
    QFETCH(QChar, found);
    FakeHost a, b;
    QGraphicsScene plain;
    Drawn object(centredRect(0, 0, 10, 10));
    plain.addItem(&object);
    for (const QChar step : steps)
        registerItemHost(&plain, step == 'a' ? &a : step == 'b' ? &b : nullptr);
    ItemHost* const expected = found == 'a' ? &a : found == 'b' ? &b : nullptr;
    QCOMPARE(itemHostOf(&object), expected);
    // The hosts' own scenes are still found by their type.
    Drawn other(centredRect(0, 0, 10, 10));
    b.addItem(&other);
    QCOMPARE(itemHostOf(&other), static_cast<ItemHost*>(&b));
    b.removeItem(&other);
    registerItemHost(&plain, nullptr);
    plain.removeItem(&object);
}

void TestItemHost::aGoneScenesAddressIsNoHost()
{
    // A canvas scene registers itself; a plain scene made where it was is no host.
    alignas(Scene) unsigned char place[sizeof(Scene)];
    QGraphicsView view;
    auto* scene = new (place) Scene(&view);
    QVERIFY(static_cast<void*>(static_cast<QGraphicsScene*>(scene)) == static_cast<void*>(place));
    Drawn object(centredRect(0, 0, 10, 10));
    scene->addItem(&object);
    QCOMPARE(itemHostOf(&object), static_cast<ItemHost*>(scene));
    scene->removeItem(&object);
    scene->~Scene();
    auto* plain = new (place) QGraphicsScene;
    plain->addItem(&object);
    QVERIFY(!itemHostOf(&object));
    plain->removeItem(&object);
    plain->~QGraphicsScene();
}

QUORIX_TEST_MAIN(TestItemHost)
#include "tst_item_host.moc"
