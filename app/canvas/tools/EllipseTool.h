#pragma once

// Draws an ellipse that fills the rectangle of a drag. The ellipse is a circle of radius 10 in its
// own coordinates, stretched onto the rectangle by its placement. A click without a drag adds an
// ellipse of the shape library's default size and place. The pick tool takes over after every
// release.

#include "DrawTool.h"
#include "ShapeToolSupport.h"
#include "canvas/records/DS_Circle.h"

#include <memory>

class CircleObject;

class EllipseTool : public DrawTool {
public:
    EllipseTool();
    ~EllipseTool() override;

    void quit() override;
    bool mouseMoveEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    // The preview and the markers leave a scene that is going away.
    bool sceneClosing(Scene* scene) override;

    // The drag rectangle into the object's entity; an empty one changes nothing.
    void applyEllipse(CircleObject* object);

    CircleObject* preview() const { return m_preview.get(); }
    const ToolMarkers& markers() const { return m_markers; }

private:
    DS_Circle m_arc;
    std::unique_ptr<CircleObject> m_preview;
    ToolMarkers m_markers;
};
