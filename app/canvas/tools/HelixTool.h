#pragma once

// Draws a spiral laid into the square around the press point whose half side is the drag
// distance; a click gives a 10 x 10 square. The pick tool takes over after a left or right
// release.

#include "DrawTool.h"
#include "canvas/records/DS_Helix.h"

#include <memory>

class HelixObject;

class HelixTool : public DrawTool {
public:
    HelixTool();
    ~HelixTool() override;

    void quit() override;
    bool mouseMoveEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    // The preview leaves a scene that is going away.
    bool sceneClosing(Scene* scene) override;

    // The drag square and the tool's parameters into the object's entity.
    void applyHelix(HelixObject* object);

    HelixObject* preview() const { return m_preview.get(); }

private:
    DS_Helix m_helix;
    std::unique_ptr<HelixObject> m_preview;
};
