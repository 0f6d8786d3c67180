#pragma once

// What the canvas scenes and views need of the drawing tools, without knowing them: the current
// tool's id, the mouse events handed to the current tool, and the few requests of the view's
// pencil bar. The tool registry implements it and installs itself; every scene and view takes the
// handler installed when it is made. GUI thread only.

#include "ToolType.h"
#include "param/Geometry.h"

#include <QObject>
#include <QPointF>
#include <QString>

class DocScene;
class QGraphicsSceneMouseEvent;
class QPainter;
class Scene;

class SceneToolHandler : public QObject {
    Q_OBJECT

public:
    // The handler new scenes and views take; null while none is installed.
    static SceneToolHandler* installed();

    virtual ToolType currentType() const = 0;
    // Whether a tool is registered for the current type and it is `type`.
    virtual bool isCurrentTool(ToolType type) const = 0;
    virtual bool isNodeEditing() const = 0;
    virtual void setTool(ToolType type) = 0;

    // Event dispatch: the pointer state is updated first, then the current tool sees the event.
    virtual void mousePress(QGraphicsSceneMouseEvent* event, Scene* scene) = 0;
    virtual void mouseMove(QGraphicsSceneMouseEvent* event, Scene* scene) = 0;
    virtual void mouseRelease(QGraphicsSceneMouseEvent* event, Scene* scene) = 0;
    virtual void mouseDoubleClick(QGraphicsSceneMouseEvent* event, Scene* scene) = 0;
    // A scene is going away: the current tool lets go of it.
    virtual void sceneClosing(Scene* scene) = 0;
    // The scene's objects or its selection changed (after a re-read of its document): the current
    // tool lets go of objects that left the list and may take up what is selected now.
    virtual void objectsChanged(Scene* scene) = 0;
    // The event's scene position as the tools see it (adjusted and snapped).
    virtual QPointF toolScenePosition(QGraphicsSceneMouseEvent* event, Scene* scene) const = 0;

    // The document's undo and redo in the scene, offered to the current tool first: true when the
    // tool took it, and the document's history is to be left alone.
    virtual bool undoInCurrentTool(Scene* scene) = 0;
    virtual bool redoInCurrentTool(Scene* scene) = 0;
    // Ends the current tool's gesture and returns to the pick tool; nothing without a current tool.
    virtual void finishCurrentTool() = 0;
    // Quits the current tool in place; nothing without a current tool.
    virtual void quitCurrentTool() = 0;
    // Paints what the current tool shows over the canvas (the pencil's strokes).
    virtual void paintCurrentTool(QPainter* painter) = 0;

    // Files dropped on the document's view (one a line): each imported by its suffix at the drop
    // point, the imported objects selected; a current material tool finishes.
    virtual void importDroppedFiles(DocScene* scene, const QString& files, PointF2d point) = 0;

    // The view's pencil bar: the stroke width of the next strokes, and dropping the strokes.
    virtual void setPencilWidthIndex(int index) = 0;
    virtual void resetPencil() = 0;

signals:
    void signal_tool_changed(ToolType type);
    void signal_nodeEdit_changed(bool enable);

protected:
    SceneToolHandler() = default;
    // Made the handler of the scenes and views made from now on.
    static void install(SceneToolHandler* handler);
};
