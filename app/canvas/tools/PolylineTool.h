#pragma once

// Draws a polyline: every left press adds a node, the last segment follows the mouse, and a right
// click ends the line with a menu (closed, finished or cancelled). A right click with one node
// placed takes it away again; one with none returns to the pick tool.

#include "DrawTool.h"
#include "ShapeToolSupport.h"
#include "canvas/records/DS_Polyline.h"

#include <QSharedPointer>

class InteractiveObject;

class PolylineTool : public DrawTool {
public:
    PolylineTool();
    ~PolylineTool() override;

    // Removes the preview and the markers and forgets the nodes.
    void quit() override;
    bool mousePressEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    bool mouseMoveEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    // The preview and the markers leave a scene that is going away.
    bool sceneClosing(Scene* scene) override;

    const DS_Polyline& record() const { return m_record; }
    InteractiveObject* preview() const { return m_preview.data(); }
    const ToolMarkers& markers() const { return m_markers; }

private:
    // The nodes, closed or not, into the object's entity.
    void update(bool closed, InteractiveObject* object);

    DS_Polyline m_record;
    QSharedPointer<InteractiveObject> m_preview;
    ToolMarkers m_markers;
};
