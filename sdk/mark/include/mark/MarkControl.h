#pragma once

#include "mark/BoardInfo.h"
#include "mark/MarkRecords.h"
#include "utils/SdkError.h"

class Executor;

class MarkCtrlBase {
public:
    virtual ~MarkCtrlBase() = default;
    // The link flag gates reads that need a live controller.
    virtual DevBaseState getDevBaseState(bool refresh = false) = 0;

protected:
    MarkCtrlBase() = default;
    MarkCtrlBase(const MarkCtrlBase&) = delete;
    MarkCtrlBase& operator=(const MarkCtrlBase&) = delete;
};

// The marking controller of a device.
class MarkControl : public MarkCtrlBase {
public:
    // True while a run or an axis move is active.
    virtual bool stateFlag() = 0;
    // The "red light always on" state.
    virtual void setRedLightAlwaysOn(bool on) = 0;
    void setRedLight(bool on) { setRedLightAlwaysOn(on); }
    // 1 idle, 0 busy.
    virtual int getCtrlState() = 0;
    virtual SdkError getMarkCountData(MarkCountData& data) = 0;
    virtual void resetMarkCount(int value = 0) = 0;
    // Owned by the controller.
    virtual Executor* getExecutor() = 0;
    // Stops axis moves.
    virtual void stopMotion() = 0;
    virtual SdkError getBoardInfo(BoardInfo& info) = 0;
};
