#pragma once

// Draws a circle: press at the centre, drag out the radius, release. A click without a drag adds
// a circle of the shape library's default size and place. The pick tool takes over after every
// release.

#include "DrawTool.h"
#include "ShapeToolSupport.h"
#include "canvas/records/DS_Circle.h"

#include <memory>

class CircleObject;

class CircleTool : public DrawTool {
public:
    CircleTool();
    ~CircleTool() override;

    void quit() override;
    bool mouseMoveEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    // The preview and the markers leave a scene that is going away.
    bool sceneClosing(Scene* scene) override;

    // The circle about the press point through the current point into the object's entity; a
    // drag of length 0 changes nothing.
    void applyCircle(CircleObject* object);

    CircleObject* preview() const { return m_preview.get(); }
    const ToolMarkers& markers() const { return m_markers; }

private:
    DS_Circle m_arc;
    std::unique_ptr<CircleObject> m_preview;
    ToolMarkers m_markers;
};
