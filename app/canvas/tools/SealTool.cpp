/*
 * Places a seal through the shared first-shape helper and hides the seal panel on quitting. The
 * panel handler is a single static that all seal tools use.
 */
#include "SealTool.h"

#include "ComponentTool.h"
#include "canvas/scene/ToolType.h"

#include <QObject>

namespace {

SealTool::PanelVisibility& panelVisibility()
{
    static SealTool::PanelVisibility handler;
    return handler;
}

} // namespace

SealTool::SealTool()
    : DrawTool(ToolType::Seal)
{
}

SealTool::~SealTool() = default;

void SealTool::setPanelVisibilityHandler(PanelVisibility handler)
{
    panelVisibility() = std::move(handler);
}

void SealTool::quit()
{
    // Calling an empty std::function throws, so without an installed handler quitting does nothing
    // here.
    if (panelVisibility())
        panelVisibility()(false);
}

bool SealTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    return placeFirstShapeOnRelease(this, m_filePath, QObject::tr("Seal file does not exist!"), event, scene);
}
