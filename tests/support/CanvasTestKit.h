#pragma once

// The documents the canvas, panel and dialog tests work on. Only for the tests of the program: it
// includes the canvas library's headers.
//
// DocumentTab: a document as a tab of the program holds it, not shown: the document, its view and
// its scene, which says it is a document's (what the panels and dialogs bound to a document ask).
// CanvasFixture: a document shown in a document view, `pixelsPerMm` pixels a millimetre with y up,
// centred on the origin; the tool registry activates tools on its scene. Mouse input goes to the
// view's viewport, either at a scene point (the pixel it falls on) or at a pixel.

#include "TestRun.h"
#include "canvas/items/CollisionItem.h"
#include "canvas/items/InteractiveObject.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/tools/DrawTool.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGraphicsItem>
#include <QGraphicsSceneMouseEvent>
#include <QMouseEvent>
#include <QSize>
#include <QTest>
#include <QTransform>

#include <functional>
#include <memory>
#include <utility>

namespace kit {

// The id of the tests' own tools, registered next to the real ones: a number no tool of the program
// has, made a tool on purpose.
constexpr ToolType kTestTool = toolFromValue(9);

// After every change notice of every scene, from now on: the scene's state beside its list agrees
// with the list (CanvasState::checkConsistency); a disagreement fails the running test.
inline void checkEveryChange()
{
    Scene::setChangeCheckForTests([](const Scene& scene) {
        const QString problem = scene.checkConsistency();
        if (!problem.isEmpty())
            QTest::qFail(qPrintable(QStringLiteral("canvas state: ") + problem), __FILE__, __LINE__);
    });
}

struct DocumentTab {
    // Makes the scene of a kind derived from the document scene (a preview's).
    using SceneMaker = std::function<DocScene*(ZurDocPtr, DocView*)>;

    ZurDocPtr doc;
    DocView view;
    DocSceneHandle scene;

    // The home tab's scene has no document and is not a document's.
    explicit DocumentTab(bool isDocument = true, ZurDocPtr document = std::make_shared<ZurDoc>(),
                         const SceneMaker& makeScene = {})
        : doc(std::move(document))
        , scene(makeScene ? makeScene(doc, &view) : new DocScene(doc, &view))
    {
        if (isDocument)
            scene->setDocument(1);
        view.setScene(scene.data());
    }
    ~DocumentTab()
    {
        // Checked while its view and its document are as the test left them.
        const QString problem = scene ? scene->checkConsistency() : QString();
        if (!problem.isEmpty())
            quorix::test::failCheck(QStringLiteral("canvas state: ") + problem + QStringLiteral(" (as the tab went)"));
        view.setScene(nullptr);
        scene.reset();
    }
    DocumentTab(const DocumentTab&) = delete;
    DocumentTab& operator=(const DocumentTab&) = delete;

    // Adds the entity to the document and returns the object the scene shows for it.
    QSharedPointer<InteractiveObject> add(const ShapePtr& entity)
    {
        doc->addShape(ShapeList {entity});
        return object(entity);
    }
    QSharedPointer<InteractiveObject> object(const ShapePtr& entity) const { return scene->objectOf(entity.get()); }
    ShapeList shapes() const { return doc->getShapeList(); }
    ShapeList selected() const { return doc->getSelectedShapes(); }
    int undoSteps() const { return static_cast<int>(doc->getUndoList().size()); }
};

struct CanvasFixture : DocumentTab {
    // Run the event loop after each event, as the program does between the user's events (queued
    // work such as handle clicks lands there).
    bool runEventsBetween = false;

    explicit CanvasFixture(double pixelsPerMm = 4, QSize size = QSize(640, 640), const SceneMaker& makeScene = {})
        : DocumentTab(false, std::make_shared<ZurDoc>(), makeScene)
    {
        view.resize(size);
        view.show();
        view.setTransform(QTransform::fromScale(pixelsPerMm, -pixelsPerMm));
        view.centerOn(0, 0);
        Scene* s = scene.data();
        DrawToolInteractive::setCurrentSceneSource([s] { return s; });
    }
    ~CanvasFixture() { DrawToolInteractive::setCurrentSceneSource({}); }

    // ---- Places ----
    QPoint px(const QPointF& p) const { return view.mapFromScene(p); }
    // The scene point the tools see for a mouse position (the pixel's point).
    QPointF at(const QPointF& p) const { return view.mapToScene(px(p)); }
    QPointF sceneAt(const QPoint& pixel) const { return view.mapToScene(pixel); }
    // The pixel of a shown handle of the object; (-1, -1) when it shows no such handle.
    QPoint handlePixel(const InteractiveObject& target, int id) const
    {
        CollisionItem* item = target.handleItem(id);
        return item ? px(item->graphicsItem()->scenePos()) : QPoint(-1, -1);
    }
    QPoint handlePixel(const QSharedPointer<InteractiveObject>& target, int id) const
    {
        return target ? handlePixel(*target, id) : QPoint(-1, -1);
    }

    // ---- The mouse at a pixel of the viewport ----
    void sendPx(QEvent::Type type, const QPoint& pixel, Qt::MouseButton button, Qt::MouseButtons buttons,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent e(type, pixel, view.viewport()->mapToGlobal(pixel), button, buttons, modifiers);
        QApplication::sendEvent(view.viewport(), &e);
        if (runEventsBetween)
            QCoreApplication::processEvents();
    }
    void pressPx(const QPoint& pixel, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        sendPx(QEvent::MouseButtonPress, pixel, Qt::LeftButton, Qt::LeftButton, m);
    }
    void moveHeldPx(const QPoint& pixel) { sendPx(QEvent::MouseMove, pixel, Qt::NoButton, Qt::LeftButton); }
    void hoverPx(const QPoint& pixel) { sendPx(QEvent::MouseMove, pixel, Qt::NoButton, Qt::NoButton); }
    void releasePx(const QPoint& pixel, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        sendPx(QEvent::MouseButtonRelease, pixel, Qt::LeftButton, Qt::NoButton, m);
    }
    void dragPx(const QPoint& from, const QPoint& to)
    {
        pressPx(from);
        moveHeldPx(from + (to - from) / 2);
        moveHeldPx(to);
        releasePx(to);
    }

    // ---- The mouse at a scene point ----
    void send(QEvent::Type type, const QPointF& p, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        sendPx(type, px(p), button, buttons, modifiers);
    }
    void press(const QPointF& p, Qt::KeyboardModifiers m = Qt::NoModifier) { pressPx(px(p), m); }
    void moveHeld(const QPointF& p) { moveHeldPx(px(p)); }
    void hover(const QPointF& p) { hoverPx(px(p)); }
    void release(const QPointF& p, Qt::KeyboardModifiers m = Qt::NoModifier) { releasePx(px(p), m); }
    void click(const QPointF& p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        press(p, m);
        release(p, m);
    }
    // Pressed at `from`, moved over the middle to `to`, released there.
    void drag(const QPointF& from, const QPointF& to, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        press(from, m);
        moveHeld((from + to) / 2);
        moveHeld(to);
        release(to);
    }
    void rightClick(const QPointF& p)
    {
        send(QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
        send(QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
    }
    // A pixel is not a scene point: the pixel calls above take it.
    QPointF at(const QPoint&) const = delete;
    void press(const QPoint&, Qt::KeyboardModifiers = Qt::NoModifier) = delete;
    void moveHeld(const QPoint&) = delete;
    void hover(const QPoint&) = delete;
    void release(const QPoint&, Qt::KeyboardModifiers = Qt::NoModifier) = delete;
    void click(const QPoint&, Qt::KeyboardModifiers = Qt::NoModifier) = delete;
    void drag(const QPoint&, const QPoint&, Qt::KeyboardModifiers = Qt::NoModifier) = delete;
};

// A tool of the tests that drags as the pick tool does: its press chooses the object and the handle
// (`target` and `id`; no target, no drag), the moves are dragHandle steps from the press point
// about `pivot`, the release commits. Registered next to the real tools as kTestTool.
class PreviewDragTool : public DrawTool {
public:
    PreviewDragTool()
        : DrawTool(kTestTool)
    {
    }

    bool mousePressEvent(QGraphicsSceneMouseEvent* e, Scene* scene) override
    {
        if (e->button() != Qt::LeftButton)
            return false;
        target.reset();
        id = -1;
        choose(scene);
        if (target) {
            pivot = target->frame().center();
            target->resetPreview();
        }
        return true;
    }
    bool mouseMoveEvent(QGraphicsSceneMouseEvent*, Scene*) override
    {
        if (target && isLeftPressed())
            target->dragHandle(id, pressPoint(), currentPoint(), &pivot);
        return true;
    }
    bool mouseReleaseEvent(QGraphicsSceneMouseEvent*, Scene*) override
    {
        if (target) {
            const QSharedPointer<InteractiveObject> t = target;
            target.reset();
            t->commitPreview();
        }
        return true;
    }

    QSharedPointer<InteractiveObject> target;
    int id = -1;
    QPointF pivot;

protected:
    // Sets `target` and `id` for a press at pressPoint().
    virtual void choose(Scene* scene) = 0;
};

} // namespace kit
