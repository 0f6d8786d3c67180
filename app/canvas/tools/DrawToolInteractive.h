#pragma once

// The process-wide registry of the canvas drawing tools: one instance of every tool, the current
// tool type, tool switching, and the dispatch of every canvas scene's mouse events to the current
// tool. GUI thread only.

#include "canvas/scene/SceneToolHandler.h"

#include <QList>
#include <QPointF>

#include <functional>

class DrawTool;
class QGraphicsSceneMouseEvent;
class Scene;

class DrawToolInteractive : public SceneToolHandler {
    Q_OBJECT

public:
    // Made when the canvas library loads (it installs itself as the scenes' tool handler) and
    // never deleted; its tools are deleted by deleteTools at the end of the application, while
    // the application object still exists.
    static DrawToolInteractive* instance();
    ~DrawToolInteractive() override;

    // Deletes every registered tool (with their preview objects and items); no tool is current
    // afterwards.
    void deleteTools();

    // Keeps the tool unless one of its type is registered already (the first one wins; a later
    // one is not owned).
    void registerTool(DrawTool* tool);
    DrawTool* tool(ToolType type) const;
    DrawTool* currentTool() const;
    ToolType currentType() const override { return m_current; }
    bool isCurrentTool(ToolType type) const override;
    bool isNodeEditing() const override { return m_nodeEditing; }

    // Quits the old tool (not when entering the material tool), makes the type current, activates
    // its tool on the current document's scene and announces the change. Setting the current type
    // again does nothing.
    void setTool(ToolType type) override;

    // Where setTool finds the current document's scene: the main window's document dock installs
    // the source. Without one, or while it yields null (the home page), no tool is activated and no
    // cursor is set.
    using SceneSource = std::function<Scene*()>;
    static void setCurrentSceneSource(SceneSource source);
    static Scene* currentScene();

    // Event dispatch: the pointer state is updated first, then the current tool sees the event.
    // Nothing happens without a current tool, a scene or a view.
    void mousePress(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    void mouseMove(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    void mouseRelease(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    void mouseDoubleClick(QGraphicsSceneMouseEvent* event, Scene* scene) override;

    // A scene is going away: the current tool lets go of it.
    void sceneClosing(Scene* scene) override;
    void objectsChanged(Scene* scene) override;
    QPointF toolScenePosition(QGraphicsSceneMouseEvent* event, Scene* scene) const override;
    bool undoInCurrentTool(Scene* scene) override;
    bool redoInCurrentTool(Scene* scene) override;
    void finishCurrentTool() override;
    void quitCurrentTool() override;
    void paintCurrentTool(QPainter* painter) override;
    void setPencilWidthIndex(int index) override;
    void resetPencil() override;
    void importDroppedFiles(DocScene* scene, const QString& files, PointF2d point) override;

    void setNodeEditMask(int mask);
    // A node operation (an operation bit of the node-edit tool bar) for the node-edit tool.
    void nodeOperation(int bit, quint64 argument);
    // The Delete key in the node-edit tool: removes the current node of the object edited and
    // reports true; false when no node is current there (the caller then removes the selection).
    bool removeCurrentNode();
    // Sets the previous point of the pointer state.
    static void storeMousePosition(const QPointF& point);
    bool snapGrid() const;
    void setSnapGrid(bool on);

signals:
    void signal_nodeEditMask_changed(int mask);
    void signal_mousePositionChanged(QPointF pos);

private:
    DrawToolInteractive();

    bool canDispatch(Scene* scene) const;

    QList<DrawTool*> m_tools;
    ToolType m_current = ToolType::None;
    bool m_nodeEditing = false;
};
