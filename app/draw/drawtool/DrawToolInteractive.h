#pragma once

// The process-wide registry of the canvas drawing tools: one instance of every tool, the current
// tool type, tool switching, and the dispatch of every canvas scene's mouse events to the current
// tool. GUI thread only.

#include <QList>
#include <QObject>
#include <QPointF>

class DrawTool;
class QGraphicsSceneMouseEvent;
class Scene;

// The integer id of a drawing tool (1 pick, 2 node edit, 3 rectangle, ...; 0 no tool).
using ToolType = int;

class DrawToolInteractive : public QObject {
    Q_OBJECT

public:
    // Made on first use and never deleted: the tools live as long as the process.
    static DrawToolInteractive* instance();
    ~DrawToolInteractive() override;

    // Keeps the tool unless one of its type is registered already (the first one wins; a later
    // one is not owned).
    void registerTool(DrawTool* tool);
    DrawTool* tool(int type) const;
    DrawTool* currentTool() const;
    int currentType() const { return m_current; }
    bool isNodeEditing() const { return m_nodeEditing; }

    void setTool(int type);

    // Event dispatch: the pointer state is updated first, then the current tool sees the event.
    // Nothing happens without a current tool, a scene or a view.
    void mousePress(QGraphicsSceneMouseEvent* event, Scene* scene);
    void mouseMove(QGraphicsSceneMouseEvent* event, Scene* scene);
    void mouseRelease(QGraphicsSceneMouseEvent* event, Scene* scene);
    void mouseDoubleClick(QGraphicsSceneMouseEvent* event, Scene* scene);

    // A scene is going away: the current tool lets go of it.
    void sceneClosing(Scene* scene);
    void setNodeEditMask(int mask);
    // A node operation (an operation bit of the node-edit tool bar) for the node-edit tool.
    void nodeOperation(int bit, quint64 argument);
    // Sets the previous point of the pointer state.
    static void storeMousePosition(const QPointF& point);
    bool snapGrid() const;
    void setSnapGrid(bool on);

signals:
    void signal_tool_changed(ToolType type);
    void signal_nodeEdit_changed(bool enable);
    void signal_nodeEditMask_changed(int mask);
    void signal_mousePositionChanged(QPointF pos);

private:
    DrawToolInteractive();

    bool canDispatch(Scene* scene) const;

    QList<DrawTool*> m_tools;
    int m_current = 0;
    bool m_nodeEditing = false;
};
