#pragma once

// Random sequences of edits on a document of the real main window, for the programs that run
// them at a small and a large size: deletions, undo, redo, groups and their release, order moves,
// moves, pastes, node operations (the node tool on a polyline, a deletion in it included),
// select-all, locks, hides and fills. After every step the canvas state agrees with the object list
// (Scene::checkConsistency: the layers, kept objects and caches, and the counted kinds of every
// object, which a select-all reads) and the rows show the scene's objects; after the sequence, the
// canvas, the hit tests, the rows and the saved bytes equal those of a fresh load of the saved file.

#include "CanvasTestKit.h"
#include "MainWindowStart.h"
#include "ObjListRows.h"
#include "Shapes.h"
#include "TestEnvironment.h"
#include "canvas/items/InteractiveObject.h"
#include "canvas/items/NodeEditableObject.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "core/context/MainActionId.h"
#include "shape/Entities.h"
#include "shell/DocCommandTable.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "shell/ObjListDock.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurDoc.h"

#include <QCoreApplication>
#include <QFile>
#include <QGraphicsItem>
#include <QImage>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace sequences {

// Rectangles of 4 x 3 mm, and every seventh shape an open polyline of three nodes, in rows of 100.
inline ShapeList gridOfShapes(int count)
{
    ShapeList shapes;
    shapes.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const double x = (i % 100) * 6.0, y = (i / 100) * 5.0;
        const std::string name = "s" + std::to_string(i);
        if (i % 7 == 3) {
            shapes.push_back(
                quorix::test::openPolyline(name, {PointF2d(x, y), PointF2d(x + 2, y + 3), PointF2d(x + 4, y)}));
        } else {
            auto r = std::make_shared<RectangleEntity>(name);
            r->changeWidth(4);
            r->changeHeight(3);
            r->translate(x, y);
            shapes.push_back(r);
        }
    }
    return shapes;
}

// A document tab of the window and the commands of its dock.
struct Window {
    MainWindow* window;
    DocViewDock* dock() const { return window->docViewDock(); }
    DocSceneHandle current() const { return dock()->currentDoc(); }
    void act(MainActionId id) const
    {
        dock()->onMainAct(static_cast<int>(id));
        QCoreApplication::processEvents();
    }
};

// What a document tab shows: its canvas drawn at one place and zoom, the names hit at sample
// points (the scene's click and Qt's hit test), the rows, and the saved bytes.
struct Shown {
    QImage canvas;
    QStringList hits, rows;
    QByteArray bytes;
};

inline QString nameOf(const QGraphicsItem* item)
{
    const auto* object = dynamic_cast<const InteractiveObject*>(item);
    return object && object->sdk_shape() ? object->name() : QString();
}

inline void show(const Window& w, const DocSceneHandle& scene, const std::vector<QPointF>& points, const QString& path,
                 Shown& out)
{
    QVERIFY(w.dock()->selectDoc(QString::fromStdString(scene->uuid())));
    QCoreApplication::processEvents();
    scene->setSelection(ObjectList(), true);
    QCoreApplication::processEvents();
    DocView* view = scene->docView();
    QVERIFY(view);
    view->setTransform(QTransform::fromScale(1.5, -1.5));
    view->centerOn(QPointF(300, 40));
    QCoreApplication::processEvents();
    out.canvas = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const QPointF& p : points) {
        const QSharedPointer<InteractiveObject> hit = scene->objectAt(p);
        QStringList byQt;
        for (QGraphicsItem* item : scene->items(p))
            if (item->isVisible() && !nameOf(item).isEmpty())
                byQt << nameOf(item);
        out.hits << (hit ? hit->name() : QStringLiteral("-")) + QLatin1Char('|') + byQt.join(QLatin1Char(','));
    }
    ObjListDock* list = w.window->objListDock();
    QCOMPARE(rowsDiffer(*list, *scene), QString());
    for (int i = 0; i < list->itemCount(); ++i)
        out.rows << list->rowObject(i)->name();
    QVERIFY(w.dock()->saveAsPath(scene, path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    out.bytes = file.readAll();
}

// The window the sequences run in, shown, with every change of a scene checked and "save
// changes?" answered No; null when it did not show.
inline MainWindow* startWindow()
{
    kit::checkEveryChange();
    DialogAnswerHook::setForTests(
        [](const BoxRequest& r) { return int((r.buttons & CMessageBox::No) ? CMessageBox::No : CMessageBox::Ok); });
    MainWindow* window = MainWindow::instance();
    return kit::startMainWindow(window) ? window : nullptr;
}

// After a sequence: the pick tool, no document, an empty clipboard.
inline void cleanUp(MainWindow* window)
{
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
    kit::closeDocuments(window);
    DocScene::clearClipboard();
}

// One random sequence of `steps` edits on a new document of `count` shapes.
inline void run(const Window& w, int count, quint32 seed, int steps)
{
    DrawToolInteractive* tools = DrawToolInteractive::instance();
    w.dock()->openDoc(QString(), false);
    const DocSceneHandle scene = w.current();
    QVERIFY(scene);
    scene->doc()->addShape(gridOfShapes(count));
    w.window->objListDock()->syncItems(1);
    QCoreApplication::processEvents();
    QRandomGenerator random(seed);
    const auto some = [&](int most) {
        ObjectList picked;
        const ObjectList& objects = scene->objects();
        if (objects.empty())
            return picked;
        const int first = random.bounded(int(objects.size()));
        const int length = 1 + random.bounded(most);
        for (int i = first; i < std::min(int(objects.size()), first + length); ++i)
            picked.push_back(objects[size_t(i)]);
        return picked;
    };
    const auto firstOf = [&](const char* className) {
        const ObjectList& objects = scene->objects();
        const int start = objects.empty() ? 0 : random.bounded(int(objects.size()));
        for (size_t k = 0; k < objects.size(); ++k) {
            const QSharedPointer<InteractiveObject>& o = objects[(size_t(start) + k) % objects.size()];
            if (o->inherits(className))
                return o;
        }
        return QSharedPointer<InteractiveObject>();
    };
    QStringList done;
    for (int step = 0; step < steps; ++step) {
        switch (random.bounded(14)) {
        case 0:
            scene->setSelection(some(3), true);
            w.act(MainActionId::RemoveSelection);
            done << QStringLiteral("delete");
            break;
        case 1:
        case 2:
            w.act(MainActionId::Undo);
            done << QStringLiteral("undo");
            break;
        case 3:
            w.act(MainActionId::Redo);
            done << QStringLiteral("redo");
            break;
        case 4:
            scene->setSelection(some(3), true);
            w.act(MainActionId::Group);
            done << QStringLiteral("group");
            break;
        case 5:
            if (const QSharedPointer<InteractiveObject> group = firstOf("GroupObject")) {
                scene->setSelection(ObjectList {group}, true);
                w.act(MainActionId::UnGroup);
                done << QStringLiteral("ungroup");
            }
            break;
        case 6: {
            scene->setSelection(some(3), true);
            const int move = random.bounded(4);
            if (move == 0)
                scene->moveSelectionEarlier();
            else if (move == 1)
                scene->moveSelectionLater();
            else if (move == 2)
                scene->moveSelectionToStart();
            else
                scene->moveSelectionToEnd();
            QCoreApplication::processEvents();
            done << QStringLiteral("order%1").arg(move);
            break;
        }
        case 7:
            scene->setSelection(some(5), true);
            scene->moveSelectedBy(float(random.bounded(9) - 4), float(random.bounded(9) - 4));
            QCoreApplication::processEvents();
            done << QStringLiteral("move");
            break;
        case 8:
            scene->setSelection(some(2), true);
            w.act(MainActionId::Copy);
            w.act(MainActionId::Paste);
            done << QStringLiteral("paste");
            break;
        case 9:
            w.act(MainActionId::SelectAll);
            done << QStringLiteral("select all");
            break;
        case 10: {
            // The facts the canvas counts of every object for a selection of all of them.
            scene->setSelection(some(5), true);
            const MainActionId flags[]
                = {MainActionId::LockSelection, MainActionId::UnlockAll, MainActionId::Hide, MainActionId::Show};
            const int flag = random.bounded(4);
            w.act(flags[flag]);
            done << QStringLiteral("flag%1").arg(flag);
            break;
        }
        case 11: {
            scene->setSelection(some(3), true);
            FillParam fill;
            if (!scene->selectedFillParam(fill))
                break;
            const bool on = !fill.isFillEnabled();
            if (on)
                DocCommandTable::applyBuiltInFill(fill);
            else
                for (FillLayerParam& layer : fill.layers)
                    layer.enable = false;
            // Filled as one (a new group that carries the fill) or each shape on its own.
            const bool together = random.bounded(2) == 0;
            scene->fillSelected(fill, !together);
            QCoreApplication::processEvents();
            done << (on ? QStringLiteral("fill on") : QStringLiteral("fill off"))
                        + (together ? QStringLiteral(" together") : QString());
            break;
        }
        default: {
            // The node tool on a polyline: an operation of its tool bar, or a deletion and then
            // one (which reaches nothing), and back to the pick tool.
            const QSharedPointer<InteractiveObject> line = firstOf("PolylineObject");
            if (!line)
                break;
            scene->setSelection(ObjectList {line}, true);
            tools->setTool(ToolType::Edit);
            const bool deleteFirst = random.bounded(3) == 0;
            if (deleteFirst)
                w.act(MainActionId::RemoveSelection);
            const int ops[]
                = {NodeEditableObject::OpReverse, NodeEditableObject::OpClosed, NodeEditableObject::OpToBezier};
            tools->nodeOperation(ops[random.bounded(3)], 0);
            QCoreApplication::processEvents();
            tools->setTool(ToolType::Pick);
            done << (deleteFirst ? QStringLiteral("node delete+op") : QStringLiteral("node op"));
            break;
        }
        }
        const QString context = QStringLiteral(" after ") + done.join(QLatin1Char(' '));
        const QString state = scene->checkConsistency();
        QVERIFY2(state.isEmpty(), qPrintable(state + context));
        const QString rows = rowsDiffer(*w.window->objListDock(), *scene);
        QVERIFY2(rows.isEmpty(), qPrintable(rows + context));
    }

    // The places the hit tests look at: the centres of some shapes and points between them.
    std::vector<QPointF> points;
    const ObjectList& objects = scene->objects();
    for (size_t i = 0; i < objects.size(); i += std::max<size_t>(1, objects.size() / 60))
        points.push_back(objects[i]->sceneRect().center());
    for (int i = 0; i < 40; ++i)
        points.emplace_back(random.bounded(600.0), random.bounded(count / 100 * 5.0 + 5.0));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("edited.orzr"));
    Shown edited;
    show(w, scene, points, path, edited);
    if (QTest::currentTestFailed())
        return;
    const QString copy = folder.filePath(QStringLiteral("copy.orzr"));
    QVERIFY(QFile::copy(path, copy));
    QVERIFY(w.dock()->openDoc(copy, false));
    const DocSceneHandle fresh = w.current();
    QVERIFY(fresh && fresh != scene);
    Shown loaded;
    show(w, fresh, points, folder.filePath(QStringLiteral("again.orzr")), loaded);
    if (QTest::currentTestFailed())
        return;
    const QString context = done.join(QLatin1Char(' '));
    QVERIFY2(edited.rows == loaded.rows, qPrintable(context));
    QCOMPARE(edited.hits, loaded.hits);
    QVERIFY2(edited.bytes == loaded.bytes, qPrintable(context));
    if (edited.canvas != loaded.canvas) {
        edited.canvas.save(quorix::test::picturePath(QStringLiteral("sequence-%1-edited.png").arg(seed)));
        loaded.canvas.save(quorix::test::picturePath(QStringLiteral("sequence-%1-loaded.png").arg(seed)));
        QFAIL(qPrintable(QStringLiteral("the canvas differs from a fresh load after ") + context));
    }
}

} // namespace sequences
