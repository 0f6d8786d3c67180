#pragma once

#include "utils/SdkError.h"
#include "zurDI/DevPar.h"

#include <memory>
#include <mutex>
#include <vector>

class Section3DMarkCreatorMgr;
class ZurDev;

// The opened controllers and the current one.
class ZurDevMgr {
public:
    static ZurDevMgr* instance();

    // Opens the controller of the descriptor (about 300 ms of simulated time) and makes it the
    // current device; devLink(dev, true) follows from the controller's thread.
    // kErrDeviceNotFound for an unknown or absent controller, kErrInvalidBoard for another board type.
    SdkError init(DevPar dev, BOARD_TYPE board, Section3DMarkCreatorMgr* creator);

    // Empty when no controller is open.
    std::shared_ptr<ZurDev> getCurrentDev() const;
    void setCurrentDev(std::shared_ptr<ZurDev> dev);
    // Closes the controller; devLink(dev, false) follows.
    void removeDev(std::shared_ptr<ZurDev> dev);
    std::vector<std::shared_ptr<ZurDev>> getValidDevList() const;
    // Switches an output of the current device (a negative port does nothing).
    void setGpoValue(int port, bool on);

    // Closes every controller without reports (client shutdown).
    void closeAll();

private:
    ZurDevMgr() = default;
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<ZurDev>> m_devs;
    std::shared_ptr<ZurDev> m_current;
};
