#pragma once

#include "mark/MarkRecords.h"
#include "param/DeviceRecords.h"
#include "param/Geometry.h"
#include "utils/SdkError.h"
#include "zurDI/DevPar.h"

#include <memory>

class ZurDev;
class ZurDoc;
class ZurMsg;
class PreparedMark;
class PreparedMaterialTest;
using ZurDocPtr = std::shared_ptr<ZurDoc>;

// The device client. Every call that takes a device accepts an empty pointer for the current
// device: without one the result is kErrDeviceNotFound, with an unusable one kErrDeviceInvalid.
// Runs go on on the controller's thread and report through ZurMsg: devMarkState 0 -> 2 -> 5 (6
// for the red-light preview), devMarkDataChanged after each part, then 0 (after 1 when stopped).
class ZurClientProcess {
public:
    // Registers the callback object; device events go to every live client's object.
    static std::shared_ptr<ZurClientProcess> createClient(ZurMsg* msg, ExtInfo info = ExtInfo());
    // Stops every run and thread; afterwards no callback is made any more.
    static void destroyAll();

    ~ZurClientProcess();
    ZurClientProcess(const ZurClientProcess&) = delete;
    ZurClientProcess& operator=(const ZurClientProcess&) = delete;

    // Every call below that fires the laser (Mark, the material test, figures, correction marks,
    // the laser test shot, the start input's armed run) is refused with kErrDoorOpen, and devMsg
    // 0x10000041 follows, while the door is open with its input enabled. A figure traced with the
    // guide light, axis moves and the focus search fire nothing and are not refused.

    // Captures the document's shapes and pens into a job before it returns and runs the job on
    // the controller. kErrNoDocument, kErrNoShape, kErrMarkAgain (a run is active), kErrDoorOpen
    // (door open with its input enabled; devMsg 0x10000041 follows).
    SdkError doMark(std::shared_ptr<ZurDev> dev, const ZurMarkCtrlData& ctrl, ZurDocPtr doc);
    // The same with a job built beforehand (its control record, document and vectors), which the
    // run takes over. After the device and door checks, a failed build is refused with its result.
    SdkError doMark(std::shared_ptr<ZurDev> dev, PreparedMark& prepared);
    // The estimate of a job built beforehand, without building it again: simTime is one part's
    // time, vectorCount its vectors. The job is armed on the current device: its start input runs
    // it, unless the document was changed or let go since (then the input tells the program as
    // with nothing armed); a device that stops being current lets its armed job go. Any thread may
    // call it; a failed build gives its result.
    SdkError doSimulateMark(const PreparedMark& prepared, MarkStateData& state);
    // Forgets the job a simulation armed for the start input (a run given up before it began);
    // a run in progress goes on.
    SdkError dropArmedJob(std::shared_ptr<ZurDev> dev = std::shared_ptr<ZurDev>());
    // Act on the current run (idle: 0). A stop ends the run within one vector.
    SdkError stopMark(std::shared_ptr<ZurDev> dev = std::shared_ptr<ZurDev>());
    SdkError pauseMark(std::shared_ptr<ZurDev> dev = std::shared_ptr<ZurDev>());
    SdkError resumeMark(std::shared_ptr<ZurDev> dev = std::shared_ptr<ZurDev>());

    // Material test: the cells grouped by their power value, one run per group (built on the
    // caller's thread).
    SdkError doSimulateMaterialTestMark(MarkStateData& state, std::shared_ptr<ZurDev> dev, ZurMarkCtrlData& ctrl,
                                        ZurDocPtr doc);
    // Blocking: the runs one after another; returns when they are over or stopped.
    SdkError doMaterialTestMark(std::shared_ptr<ZurDev> dev, ZurMarkCtrlData& ctrl, ZurDocPtr doc);
    // The same with the runs built beforehand, which the test takes over; a failed build gives
    // its result (after the device check when running).
    SdkError doSimulateMaterialTestMark(MarkStateData& state, const PreparedMaterialTest& test);
    SdkError doMaterialTestMark(std::shared_ptr<ZurDev> dev, PreparedMaterialTest& test);

    // Focusing run: devFocusStatus(1), the Z search, devFcousFailStatus(1 ok / 0 failed), devFocusStatus(0).
    SdkError doLaserTemp(std::shared_ptr<ZurDev> dev, ZurLaserSet set, ZurPenParam pen);
    // Marks a figure with the set's "default" lens, its stored control record and pen 0, on the
    // light source pen 0's LightId names; always reports 5 then 0; the galvo parks at the set's
    // end position afterwards.
    SdkError doPathMark(std::shared_ptr<ZurDev> dev, const ZurParam& param, const MarkData& figure);
    SdkError doCalMark(std::shared_ptr<ZurDev> dev, int lightSource, const ZurParam& param, const MarkData& figure);
    // Laser on at a point for `ms`; returns at once, reports 5 then 0.
    SdkError doLaserOn(std::shared_ptr<ZurDev> dev, ZurLaserSet set, ZurPenParam pen, PointF2d point, unsigned ms,
                       int source);
    // Moves an axis (within its limits when they are enabled). wait: returns after the move,
    // without state reports; otherwise returns at once and reports 5 then 0.
    SdkError doMoveAxisPulse(std::shared_ptr<ZurDev> dev, ExtAxisPar axis, int pulses, bool wait);
    void setMarkType(int type);

    // Signal lamp: 1 idle / door closed, 2 marking, 3 door open.
    unsigned ctrlAS(std::shared_ptr<ZurDev> dev, int mode);
    bool isDoorState(); // the door is open
    bool isFlameState(); // the flame or tilt input is active
    bool isFcousState(); // focusing is needed
    bool isFcousFailState(); // true: no focus failure

    SdkError setOutPortBuzzer(std::shared_ptr<ZurDev> dev, int port, bool on);
    SdkError setGpoPulse(std::shared_ptr<ZurDev> dev, GpoPar gpo);
    SdkError setGpoState(std::shared_ptr<ZurDev> dev, GpoPar gpo, bool on);
    SdkError setGpiFilter(std::shared_ptr<ZurDev> dev, int index, int filterTime);
    // The stop input (0-12) that ended the last run, -1 none.
    int getStopTrigIndex();
    SdkError resetCount(std::shared_ptr<ZurDev> dev);

private:
    explicit ZurClientProcess(ZurMsg* msg);
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
