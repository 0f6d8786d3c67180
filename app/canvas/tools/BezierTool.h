#pragma once

// Draws a path of cubic Bezier segments with the pen-tool gesture: a click places the start, every
// further press places a node and a drag from it pulls the node's outgoing handle (the incoming
// one mirrors it, so the curve passes smoothly); a right click ends the path with a menu (closed,
// finished or cancelled). Only the finished path enters the document.

#include "DrawTool.h"
#include "ShapeToolSupport.h"
#include "param/Geometry.h"

#include <QSharedPointer>

#include <memory>

class CollisionPathItem;
class InteractiveObject;

class BezierTool : public DrawTool {
public:
    BezierTool();
    ~BezierTool() override;

    // Back to idle: the preview, the markers and the handle line leave the scene; the segments
    // drawn so far are forgotten.
    void quit() override;
    bool mousePressEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    bool mouseMoveEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    // The preview, the markers and the handle line leave a scene that is going away.
    bool sceneClosing(Scene* scene) override;

    // The markers and the handle line follow the pointer; the path, closed or not, goes into the
    // object's entity.
    void applyPath(InteractiveObject* object, bool closed);
    // The handle drag: the last segment's second control point mirrors the current point about its
    // end.
    void dragControl(InteractiveObject* object);

    const BezierPath& path() const { return m_path; }
    bool isAwaitingEnd() const { return m_awaitingEnd; }
    InteractiveObject* preview() const { return m_preview.data(); }
    CollisionPathItem* tangentLine() const { return m_tangentLine.get(); }
    const ToolMarkers& markers() const { return m_markers; }

private:
    void setTangentLine(const QPointF& from, const QPointF& to);

    BezierPath m_path;
    QSharedPointer<InteractiveObject> m_preview;
    bool m_awaitingEnd = false;
    ToolMarkers m_markers;
    std::unique_ptr<CollisionPathItem> m_tangentLine;
};
