// Canvas scene benchmark: scenes of 5,000, 10,000 and 20,000 objects on an offscreen view at a
// fixed zoom. Times a click selection (which also refreshes the selection display), a rubber band
// over a quarter of the objects, an outline hit test, and a repaint of the whole view into a QImage.
// Growing the scene fourfold should grow every figure about fourfold at most: nothing is quadratic.
//
// Run by hand: bench/bench_canvas [rounds]
#include "canvas/items/InteractiveObject.h"
#include "canvas/scene/Scene.h"
#include "shape/Entities.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A canvas object drawing its cached outline with a cosmetic pen, as the drawn objects do.
class BenchObject : public InteractiveObject {
public:
    explicit BenchObject(ShapePtr entity) { BenchObject::sdk_setShape(std::move(entity)); }
    void sdk_setShape(std::shared_ptr<ShapeEntity> shape) override
    {
        m_entity = std::move(shape);
        addDirtyFlags(kDirtyEntity);
        rebuild(true);
    }
    std::shared_ptr<ShapeEntity> sdk_shape() const override { return m_entity; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        QPen pen(Qt::blue);
        pen.setWidth(0);
        painter->setPen(pen);
        for (const ObjectPathEntry& e : pathCache())
            painter->drawPath(e.painterPath);
    }

private:
    ShapePtr m_entity;
};

// Loading does not refresh the selection display after every object (a document scene adds a
// whole document at once); everything measured runs the full refresh.
class BenchScene : public Scene {
public:
    using Scene::Scene;
    void updateSelectionBox() override
    {
        if (!loading)
            Scene::updateSelectionBox();
    }
    bool loading = false;
};

double msSince(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

struct Figures {
    int objects;
    double load, firstClick, click, band, hitTest, firstPaint, paint;
    size_t bandSelected;
};

// Objects are 0.8 mm squares on a 1 mm grid, `columns` wide and 100 rows high.
Figures run(int columns, int rounds)
{
    const int rows = 100;
    Figures f {};
    f.objects = columns * rows;

    QGraphicsView view;
    view.resize(1200, 600);
    BenchScene scene(&view);
    view.setScene(&scene);
    view.setTransform(QTransform::fromScale(4, -4)); // 4 pixels per millimetre, y up

    QElapsedTimer t;
    t.start();
    scene.loading = true;
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            auto r = std::make_shared<RectangleEntity>();
            r->changeWidth(0.8);
            r->changeHeight(0.8);
            r->translate(x + 0.4, y + 0.4);
            scene.addObject(QSharedPointer<BenchObject>::create(r), false);
        }
    }
    scene.loading = false;
    f.load = msSince(t);
    view.setSceneRect(-1, -1, columns + 2, rows + 2);
    view.centerOn(columns / 2.0, rows / 2.0);

    // The first click after a change builds the spatial index.
    t.restart();
    scene.selectAtPoint(QPointF(0.5, 0.5), false);
    f.firstClick = msSince(t);

    t.restart();
    for (int i = 0; i < rounds; ++i)
        scene.selectAtPoint(QPointF((i * 37) % columns + 0.5, (i * 11) % rows + 0.5), false);
    f.click = msSince(t) / rounds;

    // A quarter of the columns: a quarter of the objects.
    const QRectF band(-0.5, -0.5, columns / 4.0, rows + 1);
    t.restart();
    for (int i = 0; i < rounds; ++i)
        scene.selectInRect(band);
    f.band = msSince(t) / rounds;
    f.bandSelected = scene.selectedObjects(false).size();

    t.restart();
    for (int i = 0; i < rounds; ++i)
        scene.selectByHitTest(QPointF((i * 13) % columns + 0.1, (i * 7) % rows + 0.5), false);
    f.hitTest = msSince(t) / rounds;

    scene.setSelection(ObjectList(), true);
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&] {
        image.fill(Qt::white);
        QPainter p(&image);
        view.render(&p, QRectF(), view.viewport()->rect());
    };
    t.restart();
    paint();
    f.firstPaint = msSince(t);
    t.restart();
    for (int i = 0; i < rounds; ++i)
        paint();
    f.paint = msSince(t) / rounds;

    scene.clearObjects();
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    // Keep the program's folders out of the user's home.
    QTemporaryDir folders;
    qputenv("QUORIX_DATA_DIR", folders.path().toLocal8Bit() + "/data");
    qputenv("QUORIX_CONFIG_DIR", folders.path().toLocal8Bit() + "/data/config");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    std::printf("canvas scene, 4 px/mm, %d rounds (times in ms)\n", rounds);
    std::printf("%8s %9s %11s %9s %10s %9s %10s %11s %9s\n", "objects", "load", "1st click", "click", "band", "(taken)",
                "hit test", "1st paint", "paint");
    for (int columns : {50, 100, 200}) {
        const Figures f = run(columns, rounds);
        std::printf("%8d %9.1f %11.2f %9.2f %10.2f %9zu %10.2f %11.1f %9.1f\n", f.objects, f.load, f.firstClick,
                    f.click, f.band, f.bandSelected, f.hitTest, f.firstPaint, f.paint);
    }
    return 0;
}
