#pragma once

// The base of every canvas drawing tool and the pointer state that all tools share: press, current
// and previous points with their view positions, and the drag state. A tool registers itself with
// the registry when it is made.

#include "canvas/scene/ToolType.h"

#include <QCursor>
#include <QPoint>
#include <QPointF>
#include <QRectF>

class QGraphicsItem;
class QGraphicsScene;
class QGraphicsSceneMouseEvent;
class QPainter;
class Scene;

class DrawTool {
public:
    explicit DrawTool(ToolType type);
    virtual ~DrawTool();
    DrawTool(const DrawTool&) = delete;
    DrawTool& operator=(const DrawTool&) = delete;

    // The registry made the tool current.
    virtual void activate(Scene* scene);
    // The tool stops; must be safe to run twice in a row.
    virtual void quit();
    // Each returns true when the tool took the event.
    virtual bool mousePressEvent(QGraphicsSceneMouseEvent* event, Scene* scene);
    virtual bool mouseMoveEvent(QGraphicsSceneMouseEvent* event, Scene* scene);
    virtual bool mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene);
    virtual bool mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event, Scene* scene);
    virtual bool sceneClosing(Scene* scene);
    // The current scene's objects or selection changed (see SceneToolHandler::objectsChanged);
    // the base does nothing.
    virtual void objectsChanged(Scene* scene);
    // Applied to a mouse position before grid snapping.
    virtual QPointF adjustPoint(const QPointF& point);
    // The document's undo and redo in the scene while this tool is current: true when the tool
    // took it for a history of its own (the document's is then left alone). The base takes none.
    virtual bool undo(Scene* scene);
    virtual bool redo(Scene* scene);
    // Paints over the canvas what the tool shows there outside the scene; the base paints nothing.
    virtual void paintOverlay(QPainter* painter);

    ToolType toolType() const { return m_toolType; }
    // Quits and returns to the pick tool (whose switch quits this tool a second time). Every
    // creating tool ends its gesture with it.
    void finish();
    void callQuit();

    // The shared pointer state.
    enum DragState { Pressed = 0, Clicked = 1, Dragging = 2 };
    static QPointF pressPoint();
    static QPointF currentPoint();
    static QPointF previousPoint();
    static void pressPoint(QPointF& out);
    static void currentPoint(QPointF& out);
    static void previousPoint(QPointF& out);
    static int dragState();
    static bool isLeftPressed();
    // The release being handled stands for a right press that found no gesture of the current tool
    // begun (no left press made with it and still held): the pointer state is then a click at the
    // right press. A tool that places nothing on a right click tests it.
    static bool isRightClickRelease();
    static void setCurrentPoint(const QPointF& point);
    // Sets the press point and the previous point.
    static void setPressPoint(const QPointF& point);
    static void setPreviousPoint(const QPointF& point);

    static void recordPress(QGraphicsSceneMouseEvent* event, Scene* scene);
    static void recordMove(QGraphicsSceneMouseEvent* event, Scene* scene);
    static void recordRelease(QGraphicsSceneMouseEvent* event, Scene* scene);
    static void recordDoubleClick(QGraphicsSceneMouseEvent* event, Scene* scene);

    // The event's scene position as the tools see it.
    static QPointF scenePosition(QGraphicsSceneMouseEvent* event, Scene* scene);
    // The normalised rectangle of the press and current points.
    static QRectF dragRect();
    // A drag (past the drag threshold) whose shape would have no area (flat, or ended where it
    // started): the tools that size a shape by a drag add nothing for it. A click is no drag.
    static bool isDragWithoutArea(const QRectF& area);
    static float dragDistance();
    static void addItemShown(QGraphicsScene* scene, QGraphicsItem* item);
    static void removeItemHidden(QGraphicsItem* item);

private:
    ToolType m_toolType;
};

// The grid snap switch of every tool.
bool isSnapGridEnabled();
void setSnapGridEnabled(bool on);
// The grid snap setting as the user switches it: the UI parameter, the tools' switch and, with
// store, the UI cache ([UI] SnapGrid) from which the next start takes it.
void applySnapGridSetting(bool on, bool store);
// Whether the current tool's points snap now: with the switch on, always except while the pick
// tool is idle or selecting with its rubber band and while the node-edit tool drags a rubber band.
bool shouldSnap();
// The square centred on the press point whose half side is the drag distance.
QRectF circleRectFromDrag();
