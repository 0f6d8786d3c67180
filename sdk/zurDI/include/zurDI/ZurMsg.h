#pragma once

// The callback interface of the device client. The client calls every registered object from its
// own threads (device search, one thread per opened controller); only the document announcements
// arrive on the thread that edits the document. No call is made while the client holds a lock,
// so a callback may call the client again.

#include "dataSource/SourceParams.h"
#include "mark/MarkState.h"
#include "shape/ShapeList.h"
#include "zurDI/DevPar.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ZurDoc;
using ZurDocPtr = std::shared_ptr<ZurDoc>;

class ZurMsg {
public:
    virtual ~ZurMsg();

    virtual void comKey(const DevPar& dev, int key, int event);
    virtual void devLink(const DevPar& dev, bool ok);
    // Library default: logs the descriptors that could not be opened.
    virtual void devNotFound(const std::vector<std::string>& devices);
    virtual void fpgaComm(const DevPar& dev, const fpga_comm_temp& data);
    // Library default: logs the failed opening.
    virtual void devInitFailed(const DevPar& dev, unsigned code);
    // type 0 inputs, 1 outputs; value: the level mask.
    virtual void gpioChanged(const DevPar& dev, int type, uint64_t value);
    virtual void keyChanged(const DevPar& dev, int type, int value);
    virtual void laserIoChanged(const DevPar& dev, uint64_t value);
    virtual void devMarkState(const DevPar& dev, int curState, int preState, const char* msg);
    virtual void devMarkStateMulti(const DevPar& dev, int curState, int preState, const char* msg);
    virtual void devMarkError(DevPar dev, int32_t errorType, const char* str);
    virtual void devMarkDataChanged(const DevPar& dev, MarkDataType type);
    virtual void devMsg(const DevPar& dev, int32_t msgId, const char* msg, const char* param);
    virtual void devAttach(const DevPar& dev);
    virtual void devDetach(const DevPar& dev);
    virtual void devSilentNotice(const DevPar& dev, int code, const char* msg);
    // Library default: logs the upgrade progress.
    virtual void devUpgradeFpgaMsg(const DevPar& dev, int percent, const char* text);
    virtual void devDoorStatus(const DevPar& dev, int state);
    virtual void devFocusStatus(const DevPar& dev, int state);
    virtual void devFlameStatus(const DevPar& dev, int state);
    virtual void devFcousFailStatus(const DevPar& dev, int state);
    virtual void penSwitchEvent(const DevPar& dev, int index);
    // Asks for the value of a keyboard data source, on the marking controller's thread, which waits
    // for the answer; false cancels (the run stops). With several clients the first that answers wins.
    virtual bool keyboardInput(const KeyboardDataParam& request, std::wstring& value);
    virtual bool refusedRequest(const DevPar& dev, int requestId);
    virtual void docShapeChanged(ZurDocPtr doc, ShapeList changed);
    virtual void selectedShapeChanged(ZurDocPtr doc);
};
