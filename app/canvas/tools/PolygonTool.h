#pragma once

// Draws a regular polygon centred on the press point, its circumradius the drag distance. A click
// without a drag adds a polygon of the shape library's default size and place. The pick tool takes
// over after every release.

#include "DrawTool.h"
#include "ShapeToolSupport.h"
#include "canvas/records/DS_Polygon.h"

#include <memory>

class PolygonObject;

class PolygonTool : public DrawTool {
public:
    PolygonTool();
    ~PolygonTool() override;

    void quit() override;
    bool mouseMoveEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    // The preview and the markers leave a scene that is going away.
    bool sceneClosing(Scene* scene) override;

    PolygonObject* preview() const { return m_preview.get(); }
    const ToolMarkers& markers() const { return m_markers; }

private:
    // The drag square into the object's entity; an empty one changes nothing.
    void update(PolygonObject* object);

    DS_Polygon m_record;
    std::unique_ptr<PolygonObject> m_preview;
    ToolMarkers m_markers;
};
