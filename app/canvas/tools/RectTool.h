#pragma once

// Draws a rectangle by a drag; with Ctrl held at the press a square of the drag's width. A click
// without a drag draws nothing. The pick tool takes over after every release.

#include "DrawTool.h"
#include "ShapeToolSupport.h"
#include "canvas/records/DS_Rect.h"

#include <memory>

class RectObject;

class RectTool : public DrawTool {
public:
    RectTool();
    ~RectTool() override;

    void quit() override;
    bool mousePressEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    bool mouseMoveEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    // The preview and the markers leave a scene that is going away.
    bool sceneClosing(Scene* scene) override;

    RectObject* preview() const { return m_preview.get(); }
    const ToolMarkers& markers() const { return m_markers; }

private:
    // The drag rectangle into the object's entity; an empty one changes nothing.
    void update(RectObject* object);

    DS_Rect m_record;
    std::unique_ptr<RectObject> m_preview;
    ToolMarkers m_markers;
};
