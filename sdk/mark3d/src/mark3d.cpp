#include "mark3d/Mark3D.h"

#include "mark/Section3DMarkCreatorMgr.h"
#include "mark3d/Section3DEntity.h"
#include "shape/ShapeMgr.h"

#include <memory>
#include <mutex>

namespace {

// Marks the layers in their order, the Z axis moved to each one's height first. Each layer is
// the shape's logic path with that layer current, so its fill and placement are those shown.
UTILS_MAY_CANCEL SdkError markLayers(const ShapeEntity& shape, const Section3DMarkStep& step)
{
    const auto* section = dynamic_cast<const Section3DEntity*>(&shape);
    if (!section)
        return kErrIllegalShapeType;
    if (section->layerCount() == 0)
        return kErrSuccess;
    const ShapePtr copy = section->clone(true);
    auto* layered = static_cast<Section3DEntity*>(copy.get());
    for (int i = 0; i < section->layerCount(); ++i) {
        if (const SdkError e = step.moveZTo(section->getLayers()[static_cast<size_t>(i)].z))
            return e;
        layered->changeCurrentLayer(i);
        if (const SdkError e = layered->generateLogicPath())
            return e;
        if (const SdkError e = step.markPaths(layered->getLogicPath()))
            return e;
    }
    return kErrSuccess;
}

} // namespace

namespace mark3d {

void initialize()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ShapeMgr::registerType(kShapeSection3D, [] { return std::make_shared<Section3DEntity>(); });
        Section3DMarkCreatorMgr::registerHandler(&markLayers);
    });
}

} // namespace mark3d
