// Document scene benchmark: a document of 20,000 rectangles shown in a document scene on an
// offscreen document view. Times the first reading of the document, then adding one shape, undo
// and redo, each measured with the re-read of the scene that the document's announcement starts
// (synchronously, inside the document call), and a click selection. Every figure should stay well
// under 100 ms: the scene finds objects through its entity map and rebuilds only changed shapes.
//
// Run by hand: bench/bench_docscene [shapes] [rounds]
#include "canvas/items/RectObject.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "shape/Entities.h"
#include "shell/CApp.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

double elapsedMs(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

struct Figures {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double median() const
    {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    double worst() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    createApplication(argc, argv);
    initApplication();
    const int shapes = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;

    auto doc = std::make_shared<ZurDoc>();
    ShapeList list;
    list.reserve(static_cast<size_t>(shapes));
    for (int i = 0; i < shapes; ++i) {
        auto r = std::make_shared<RectangleEntity>("r");
        r->changeWidth(4);
        r->changeHeight(3);
        r->translate((i % 200) * 5.0 - 500, (i / 200) * 5.0 - 250);
        // The marking values every shape of a real document carries.
        Variant data;
        data.set("Power", 60);
        data.set("Times", 1);
        data.set("LightId", 1);
        data.set("Speed", 2000.0);
        data.set("SpeedPer", 20);
        data.set("Frequency", 30.0);
        r->changeUserData(data);
        list.push_back(r);
    }
    doc->addShape(list);

    DocView view(nullptr, false);
    view.resize(1200, 900);
    DocScene scene(doc, &view);
    view.setScene(&scene);
    view.show();

    QElapsedTimer t;
    t.start();
    scene.syncFromDoc(ObjectList());
    const double load = elapsedMs(t);
    std::printf("shapes: %d, objects shown: %zu\n", shapes, scene.objects().size());
    std::printf("first reading of the document: %.1f ms\n", load);

    Figures add, undo, redo, click, reread, display;
    for (int i = 0; i < rounds; ++i) {
        auto object = QSharedPointer<RectObject>::create(nullptr);
        std::static_pointer_cast<RectangleEntity>(object->sdk_shape())->changeWidth(7);
        t.restart();
        scene.addObject(object, true);
        add.add(elapsedMs(t));
        t.restart();
        scene.undo();
        undo.add(elapsedMs(t));
        t.restart();
        scene.redo();
        redo.add(elapsedMs(t));
        t.restart();
        scene.selectAtPoint(QPointF(-500 + 5.0 * (i + 1), -250), false);
        click.add(elapsedMs(t));
        t.restart();
        scene.syncFromDoc(scene.objects());
        reread.add(elapsedMs(t));
        t.restart();
        scene.updateSelectionBox();
        display.add(elapsedMs(t));
    }
    std::printf("objects after the rounds: %zu (expected %d)\n", scene.objects().size(), shapes + rounds);
    std::printf("add one shape + re-read:  median %.1f ms, worst %.1f ms\n", add.median(), add.worst());
    std::printf("undo + re-read:           median %.1f ms, worst %.1f ms (includes the busy cursor's 10 ms)\n",
                undo.median(), undo.worst());
    std::printf("redo + re-read:           median %.1f ms, worst %.1f ms (includes the busy cursor's 10 ms)\n",
                redo.median(), redo.worst());
    std::printf("click selection:          median %.1f ms, worst %.1f ms\n", click.median(), click.worst());
    std::printf("re-read, nothing changed: median %.1f ms, worst %.1f ms\n", reread.median(), reread.worst());
    std::printf("selection display:        median %.1f ms, worst %.1f ms\n", display.median(), display.worst());
    ZurClientProcess::destroyAll();
    return 0;
}
