#pragma once

// The rules of a marking request that do not depend on the panel's widgets: the marking modes
// and the codes sent for them, the range check, the preparation of an axis run, the counters
// after marking, and the table of the controller's trigger messages.

#include "param/DeviceRecords.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

struct ShapeList;

namespace MarkRequest {

// The marking mode of the UI parameters (`markType`).
enum MarkType {
    MarkTypePlane = 0,
    MarkTypeRoller = 1,
    MarkTypeExpansion = 2,
    MarkTypeClamp = 3,
    MarkTypeRelief = 4,
    MarkTypeBatchVision = 5,
};

// Mode codes of the control record. The expansion code only selects its range check; the run
// itself is sent with the axis code.
constexpr int kModePlane = 1;
constexpr int kModeAxis = 16;
constexpr int kModeExpansion = 33;

// The allowance added to the whole work width and height before they are halved.
constexpr double kRangeAllowance = 0.0001;

// Index of the first shape (in list order) that leaves the marking range of `width` x `height`
// mm about the canvas centre, or -1 when every shape lies within. Mode 33 checks the expansion
// page instead, which begins 0.1 mm left of x = 0 and spans the whole width to the right.
// Shapes on the boundary pass.
int firstShapeOutOfRange(const ShapeList& shapes, float width, float height, int mode);

// The circumference of a workpiece of the diameter (pi in double precision, kept as a float).
float circumference(float diameter);

// What an axis run needs besides the device parameters.
struct AxisRun {
    ZurRotMoveCtrlData control; // the rotary-move record the run carries
    int axisKind = 0; // 0 expansion, 1 roller, 2 clamp
};

// Prepares an axis run of the marking type (1 roller, 2 expansion, 3 clamp) in the copy of
// parameter set 0: the axis record of the mode replaces the extension axis of its id in the
// "default" laser set (for a clamp with the document's circumference as screw pitch). False for
// other types, which leave the set unchanged.
bool prepareAxisRun(ZurParam& param, int markType, float docCircumference, AxisRun& run);

// Adds one marking-data report to the counters of a laser set: the whole seconds of the part's
// time and the parts made since the previous report (`lastCount`). Nothing is added without a
// time or a count. A device count below `lastCount` means the device's counter restarted: its
// whole value is new parts, so the counter never goes backwards.
void addMarkingReport(ZurLaserSet& set, int32_t count, uint32_t timeMs, int32_t lastCount);

// What a controller's trigger message (ids 1 and 16) asks for. The first keyword at the start of
// the text decides; the order matters because "redSigTrip" begins three longer keywords.
enum class Trigger {
    PreviewOneKey, // "redSigTripOneKey"
    MarkOneKey, // "markSigTripOneKey"
    RedToMark, // "redToMarkSigTrip"
    StopRed, // "redSigTripStop"
    StopRedStartMark, // "stopRedStartMarkSigTrip"
    Pause, // "markSigTripPause"
    Resume, // "markSigTripContinue"
    Preview, // "redSigTrip"
    InputPort, // none of them: the start-mark input port
};
Trigger triggerOf(const QByteArray& message);

// The message of a stop-input report: the stop text followed by the name of input n (the report's
// text read as a decimal number; 0 when it is none) when 0 <= n < 13.
QString stopSignalText(const QString& message, const ZurLaserSet& set);

} // namespace MarkRequest
