#pragma once

#include "param/Geometry.h"
#include "utils/Cancel.h"
#include "utils/SdkError.h"

#include <functional>

class ShapeEntity;

// What a layer handler marks a 3-D section with, given by the job builder for one shape.
struct Section3DMarkStep {
    // Marks paths in document millimetres as a shape's logic path is marked: the outline with the
    // shape's pen (and its marking values), fill groups with their layer pens, the pen's passes.
    UTILS_MAY_CANCEL std::function<SdkError(const MultiPathsConcept& paths)> markPaths;
    // Moves the Z axis of the parameter set to `mm` from where it stood when the shape began (up
    // is positive): an AxisMove step of the difference. kErrIllegalParam when the Z axis has no
    // pulse ratio.
    std::function<SdkError(double mm)> moveZTo;
};

// Turns 3-D section shapes into job steps. The program makes one per opening attempt and hands it
// to the device manager; the 3-D library registers the layer handler once at start-up.
class Section3DMarkCreatorMgr {
public:
    using Handler = std::function<SdkError(const ShapeEntity& shape, const Section3DMarkStep& step)>;

    Section3DMarkCreatorMgr() = default;

    static void registerHandler(Handler handler);
    static bool hasHandler();
    // kErrNotSupported without a handler (the shape is then marked as its logic path).
    static SdkError create(const ShapeEntity& shape, const Section3DMarkStep& step);
};
