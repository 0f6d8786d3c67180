#pragma once

#include <QMetaType>

#include <cstdint>

// The marking state of a controller.
enum MarkState : int32_t {
    MarkStateInvalid = -1,
    MarkStateReady = 0,
    MarkStatePrepareExit = 1, // a run is ending (stopped)
    MarkStatePrepareMark = 2, // a run is being prepared
    MarkStateWaitMark = 3, // waiting for the start signal
    MarkStatePause = 4,
    MarkStateMarking = 5,
    MarkStatePreview = 6, // red-light preview
};

// What changed in the mark data of a controller.
enum MarkDataType : int32_t {
    MarkDataCountTime = 1, // part count and marking time
};

Q_DECLARE_METATYPE(MarkState)
Q_DECLARE_METATYPE(MarkDataType)
