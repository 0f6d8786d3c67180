// Object list benchmark: a document of 10,000 rectangles in a document scene on an offscreen view,
// its rows in the object list. Times the list's own work for what the canvas asks of it: a rebuild
// of every row, syncSelection after select-all and after deselecting, syncItems after 100 objects
// came back into the middle of the order, removeDeletedItems after 100 were deleted from the
// middle, reorderItems after 100 were moved to the top, and refresh after that move was undone
// (every row laid out again). The canvas is told nothing while the document changes, so each
// figure is the list's alone. Every figure should stay well under 300 ms.
//
// Run by hand: bench/bench_objlist [shapes] [rounds]
#include "canvas/items/ObjectListLink.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "shape/Entities.h"
#include "shell/CApp.h"
#include "shell/ObjListDock.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

struct Figures {
    std::vector<double> values;
    double median() const
    {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    double worst() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
};

// Times `work` once, after `prepare`, with the list unhooked from the canvas during `prepare`.
double timed(ObjListDock& list, const std::function<void()>& prepare, const std::function<void()>& work)
{
    ObjectListLink::setInstance(nullptr);
    prepare();
    ObjectListLink::setInstance(&list);
    QElapsedTimer t;
    t.start();
    work();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

void report(const char* what, const Figures& f)
{
    std::printf("%-44s median %7.1f ms, worst %7.1f ms\n", what, f.median(), f.worst());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    createApplication(argc, argv);
    initApplication();
    const int shapes = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;

    auto doc = std::make_shared<ZurDoc>();
    ShapeList list;
    for (int i = 0; i < shapes; ++i) {
        auto r = std::make_shared<RectangleEntity>("r" + std::to_string(i));
        r->changeWidth(4);
        r->changeHeight(3);
        r->translate((i % 200) * 5.0 - 500, (i / 200) * 5.0 - 250);
        Variant data;
        data.set("LightId", 1 + i % 2);
        r->changeUserData(data);
        list.push_back(r);
    }
    doc->addShape(list);

    ObjListDock dock;
    dock.resize(260, 600);
    dock.show();
    DocView view(nullptr, false);
    view.resize(1200, 900);
    const DocSceneHandle scene = DocSceneHandle::create(doc, &view);
    view.setScene(scene.data());
    scene->setDocument(1);
    scene->syncFromDoc(ObjectList());
    dock.on_currentDoc_changed(scene);
    std::printf("shapes: %d, objects shown: %zu\n", shapes, scene->objects().size());

    Figures rebuild, selectAll, deselect, middleBack, middleGone, toTop, undoneMove;
    const size_t middle = static_cast<size_t>(shapes / 2);
    for (int round = 0; round < rounds; ++round) {
        rebuild.values.push_back(timed(
            dock, [] {}, [&] { dock.rebuild(); }));
        if (dock.itemCount() != shapes)
            std::printf("rows after rebuild: %d (expected %d)\n", dock.itemCount(), shapes);

        selectAll.values.push_back(timed(
            dock, [&] { scene->setSelection(scene->objects(), true); }, [&] { dock.syncSelection(); }));
        deselect.values.push_back(timed(
            dock, [&] { scene->setSelection(ObjectList(), true); }, [&] { dock.syncSelection(); }));

        // 100 objects from the middle deleted, then brought back into the middle by undo.
        const ShapeList all = doc->getShapeList();
        const ShapeList hundred(all.begin() + static_cast<std::ptrdiff_t>(middle),
                                all.begin() + static_cast<std::ptrdiff_t>(middle + 100));
        middleGone.values.push_back(timed(
            dock, [&] { doc->delShape(hundred); }, [&] { dock.removeDeletedItems(); }));
        middleBack.values.push_back(timed(
            dock, [&] { doc->undo(1); }, [&] { dock.syncItems(0); }));

        // 100 objects of the middle moved to the top, then the move undone: every row moves.
        toTop.values.push_back(timed(
            dock,
            [&] {
                const ObjectList objects = scene->objects();
                scene->setSelection(ObjectList(objects.begin() + static_cast<std::ptrdiff_t>(middle),
                                               objects.begin() + static_cast<std::ptrdiff_t>(middle + 100)),
                                    true);
                dock.syncSelection();
                scene->moveSelectionToStart();
            },
            [&] { dock.reorderItems(14); }));
        undoneMove.values.push_back(timed(
            dock, [&] { scene->undo(); }, [&] { dock.refresh(); }));
        if (dock.itemCount() != shapes)
            std::printf("rows after the round: %d (expected %d)\n", dock.itemCount(), shapes);
        timed(
            dock, [&] { scene->setSelection(ObjectList(), true); }, [&] { dock.syncSelection(); });
    }
    report("rebuild", rebuild);
    report("syncSelection after select-all", selectAll);
    report("syncSelection after deselect-all", deselect);
    report("removeDeletedItems, 100 from the middle", middleGone);
    report("syncItems, 100 back into the middle", middleBack);
    report("reorderItems, 100 moved to the top", toTop);
    report("refresh after the move was undone", undoneMove);
    ZurClientProcess::destroyAll();
    return 0;
}
