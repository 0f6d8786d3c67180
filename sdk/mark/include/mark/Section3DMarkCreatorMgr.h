#pragma once

#include "utils/SdkError.h"

#include <functional>

class ShapeEntity;
struct MarkJob;

// Turns 3-D section shapes into job steps. The program makes one per opening attempt and hands it
// to the device manager; the 3-D library registers the layer handler once at start-up.
class Section3DMarkCreatorMgr {
public:
    using Handler = std::function<SdkError(const ShapeEntity& shape, MarkJob& job)>;

    Section3DMarkCreatorMgr() = default;

    static void registerHandler(Handler handler);
    static bool hasHandler();
    // kErrNotSupported without a handler (the shape is then marked as its logic path).
    static SdkError create(const ShapeEntity& shape, MarkJob& job);
};
