#pragma once

// Shared by the canvas tool tests: a document shown in a view at zoom 4, whose scene the tool
// registry activates tools on, and mouse input given in scene units.

#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTransform>

#include <memory>

namespace kit {

struct CanvasFixture {
    ZurDocPtr doc = std::make_shared<ZurDoc>();
    DocView view;
    std::unique_ptr<DocScene> scene;
    // Run the event loop after each event, as the program does between the user's events (queued
    // work such as handle clicks lands there).
    bool runEventsBetween = false;

    CanvasFixture()
    {
        view.resize(640, 640);
        scene = std::make_unique<DocScene>(doc, &view);
        view.setScene(scene.get());
        view.show();
        view.setTransform(QTransform::fromScale(4, -4));
        view.centerOn(0, 0);
        Scene* s = scene.get();
        DrawToolInteractive::setCurrentSceneSource([s] { return s; });
    }
    ~CanvasFixture()
    {
        DrawToolInteractive::setCurrentSceneSource({});
        view.setScene(nullptr);
        scene.reset();
    }
    CanvasFixture(const CanvasFixture&) = delete;
    CanvasFixture& operator=(const CanvasFixture&) = delete;

    QPoint px(const QPointF& p) const { return view.mapFromScene(p); }
    // The scene point the tools see for a mouse position (the pixel's point).
    QPointF at(const QPointF& p) const { return view.mapToScene(px(p)); }
    void send(QEvent::Type type, const QPointF& p, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPoint pos = px(p);
        QMouseEvent e(type, pos, view.viewport()->mapToGlobal(pos), button, buttons, modifiers);
        QApplication::sendEvent(view.viewport(), &e);
        if (runEventsBetween)
            QCoreApplication::processEvents();
    }
    void press(const QPointF& p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, m);
    }
    void moveHeld(const QPointF& p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void hover(const QPointF& p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
    void release(const QPointF& p) { send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    void click(const QPointF& p)
    {
        press(p);
        release(p);
    }
    ShapeList shapes() const { return doc->getShapeList(); }
    int undoSteps() const { return static_cast<int>(doc->getUndoList().size()); }
};

} // namespace kit
