/*
 * Gives the device and document notifications their plain behaviour in this class. Most are
 * accepted and ignored, while missing devices, failed initialisation and firmware upgrade progress
 * go to the log. The two handlers that return an answer say false. No state is kept between calls.
 */
#include "zurDI/ZurMsg.h"

#include "utils/Logger.h"

ZurMsg::~ZurMsg() = default;

void ZurMsg::comKey(const DevPar&, int, int)
{
}
void ZurMsg::devLink(const DevPar&, bool)
{
}

// Writes one warning per name, so an empty list logs nothing.
void ZurMsg::devNotFound(const std::vector<std::string>& devices)
{
    for (const std::string& d : devices)
        Logger::write(Logger::Warning, "Device", "device %s not found", d.c_str());
}

void ZurMsg::fpgaComm(const DevPar&, const fpga_comm_temp&)
{
}

void ZurMsg::devInitFailed(const DevPar& dev, unsigned code)
{
    Logger::write(Logger::Warning, "Device", "device %s could not be initialised (0x%x)", dev.mac.c_str(), code);
}

void ZurMsg::gpioChanged(const DevPar&, int, uint64_t)
{
}
void ZurMsg::keyChanged(const DevPar&, int, int)
{
}
void ZurMsg::laserIoChanged(const DevPar&, uint64_t)
{
}
void ZurMsg::devMarkState(const DevPar&, int, int, const char*)
{
}
void ZurMsg::devMarkStateMulti(const DevPar&, int, int, const char*)
{
}
void ZurMsg::devMarkError(DevPar, int32_t, const char*)
{
}
void ZurMsg::devMarkDataChanged(const DevPar&, MarkDataType)
{
}
void ZurMsg::devMsg(const DevPar&, int32_t, const char*, const char*)
{
}
void ZurMsg::devAttach(const DevPar&)
{
}
void ZurMsg::devDetach(const DevPar&)
{
}
void ZurMsg::devSilentNotice(const DevPar&, int, const char*)
{
}

void ZurMsg::devUpgradeFpgaMsg(const DevPar& dev, int percent, const char* text)
{
    // A null text is replaced by an empty string, because %s must not be given a null pointer.
    Logger::write(Logger::Info, "Device", "device %s firmware upgrade %d%% %s", dev.mac.c_str(), percent,
                  text ? text : "");
}

void ZurMsg::devDoorStatus(const DevPar&, int)
{
}
void ZurMsg::devFocusStatus(const DevPar&, int)
{
}
void ZurMsg::devFlameStatus(const DevPar&, int)
{
}
void ZurMsg::devFcousFailStatus(const DevPar&, int)
{
}
void ZurMsg::penSwitchEvent(const DevPar&, int)
{
}

bool ZurMsg::keyboardInput(const KeyboardDataParam&, std::wstring&)
{
    // The text argument is left untouched.
    return false;
}

bool ZurMsg::refusedRequest(const DevPar&, int)
{
    return false;
}

void ZurMsg::docShapeChanged(ZurDocPtr, ShapeList)
{
}
void ZurMsg::selectedShapeChanged(ZurDocPtr)
{
}
