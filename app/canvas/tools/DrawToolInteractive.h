#pragma once

// The process-wide registry of the canvas drawing tools: one instance of every tool, the current
// tool type, tool switching, and the dispatch of every canvas scene's mouse events to the current
// tool. GUI thread only.

#include <QList>
#include <QObject>
#include <QPointF>

#include <functional>

class DrawTool;
class QGraphicsSceneMouseEvent;
class Scene;

// The integer id of a drawing tool (1 pick, 2 node edit, 3 rectangle, ...; 0 no tool). It stays a
// plain int: the main window's draw tool bar and the picture editor pass values of their own too.
using ToolType = int;

// The ToolType of each tool. 9 and 24 to 28 have no tool.
namespace Tool {
enum : ToolType {
    None = 0,
    Pick = 1,
    Edit = 2,
    Rect = 3,
    Point = 4,
    Circle = 5,
    Ellipse = 6,
    Polyline = 7,
    Pencil = 8,
    Bezier = 10,
    Text = 11,
    Bar = 12,
    QRBar = 13,
    Polygon = 14,
    Helix = 15,
    Inport = 16,
    Outport = 17,
    Delay = 18,
    File = 19,
    Picture = 20,
    Axis = 21,
    Material = 22,
    Pdf = 23,
    Component = 29,
    Seal = 30,
    Drag = 31,
};
} // namespace Tool

class DrawToolInteractive : public QObject {
    Q_OBJECT

public:
    // Made on first use and never deleted; its tools are deleted by deleteTools at the end of
    // the application, while the application object still exists.
    static DrawToolInteractive* instance();
    ~DrawToolInteractive() override;

    // Deletes every registered tool (with their preview objects and items); no tool is current
    // afterwards.
    void deleteTools();

    // Keeps the tool unless one of its type is registered already (the first one wins; a later
    // one is not owned).
    void registerTool(DrawTool* tool);
    DrawTool* tool(int type) const;
    DrawTool* currentTool() const;
    int currentType() const { return m_current; }
    bool isNodeEditing() const { return m_nodeEditing; }

    // Quits the old tool (not when entering the material tool), makes the type current, activates
    // its tool on the current document's scene and announces the change. Setting the current type
    // again does nothing.
    void setTool(int type);

    // Where setTool finds the current document's scene: the main window's document dock installs
    // the source. Without one, or while it yields null (the home page), no tool is activated and no
    // cursor is set.
    using SceneSource = std::function<Scene*()>;
    static void setCurrentSceneSource(SceneSource source);
    static Scene* currentScene();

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
    // The Delete key in the node-edit tool: removes the current node of the object edited and
    // reports true; false when no node is current there (the caller then removes the selection).
    bool removeCurrentNode();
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
