/*
 * Keeps the list of opened devices and the one that is current, both guarded by m_mutex. A device
 * enters through init, which opens its controller and makes it current, and leaves through
 * removeDev or closeAll, which close the controller. The lock covers only the list and the current
 * pointer; disarm, close and link reports run after it is released, so controller code is not
 * entered with the mutex held.
 */
#include "zurDI/ZurDevMgr.h"

#include "sim/SimController.h"
#include "sim/SimHub.h"
#include "utils/Logger.h"
#include "zurDI/ZurDev.h"

#include <algorithm>
#include <utility>

using sdk::detail::SimHub;

ZurDevMgr* ZurDevMgr::instance()
{
    // Never destroyed: device threads may still ask for it while the process ends.
    static ZurDevMgr* mgr = new ZurDevMgr();
    return mgr;
}

SdkError ZurDevMgr::init(DevPar dev, BOARD_TYPE board, Section3DMarkCreatorMgr*)
{
    const std::shared_ptr<sdk::detail::SimController> ctrl = SimHub::instance().find(dev);
    if (!ctrl || !ctrl->isPlugged())
        return kErrDeviceNotFound;
    // Opening comes before any change to the list, so a failure leaves the current device as it
    // was.
    const SdkError e = ctrl->open(board);
    if (e != kErrSuccess) {
        Logger::write(Logger::Warning, "Device", "opening %s as board %d failed (0x%x)", dev.mac.c_str(),
                      static_cast<int>(board), e);
        return e;
    }
    std::shared_ptr<ZurDev> device;
    std::shared_ptr<ZurDev> before;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A controller that is already listed keeps its ZurDev, so a second init yields the same
        // object and no duplicate entry.
        for (const auto& d : m_devs)
            if (d->controller() == ctrl)
                device = d;
        if (!device) {
            device = std::make_shared<ZurDev>(ctrl);
            m_devs.push_back(device);
        }
        before = std::exchange(m_current, device);
    }
    if (before && before != device && before->controller())
        before->controller()->disarm(); // as setCurrentDev does
    // Reported once the device is current, so that a listener finds it.
    ctrl->postLink(true);
    return kErrSuccess;
}

std::shared_ptr<ZurDev> ZurDevMgr::getCurrentDev() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_current;
}

void ZurDevMgr::setCurrentDev(std::shared_ptr<ZurDev> dev)
{
    std::shared_ptr<ZurDev> before;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        before = std::exchange(m_current, std::move(dev));
        // Selecting the current device again returns here, so its armed run is kept.
        if (before == m_current)
            return;
    }
    // A run armed for the start input was asked of the device that was current: it does not wait
    // there for a press nobody expects.
    if (before && before->controller())
        before->controller()->disarm();
}

void ZurDevMgr::removeDev(std::shared_ptr<ZurDev> dev)
{
    if (!dev)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_devs.erase(std::remove(m_devs.begin(), m_devs.end(), dev), m_devs.end());
        if (m_current == dev)
            m_current.reset();
    }
    // The parameter is this call's own reference, so the device outlives its removal from the
    // list. The controller is closed even if the device was not listed.
    if (dev->controller())
        dev->controller()->close(true);
}

std::vector<std::shared_ptr<ZurDev>> ZurDevMgr::getValidDevList() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::shared_ptr<ZurDev>> out;
    for (const auto& d : m_devs)
        if (d->isValid())
            out.push_back(d);
    return out;
}

void ZurDevMgr::setGpoValue(int port, bool on)
{
    if (port < 0)
        return;
    // Works on a local shared pointer, so the device stays alive if another thread changes the
    // current one meanwhile.
    const std::shared_ptr<ZurDev> dev = getCurrentDev();
    if (dev && dev->isValid())
        dev->controller()->setOutput(port, on);
}

void ZurDevMgr::closeAll()
{
    std::vector<std::shared_ptr<ZurDev>> devs;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapping empties the list in one step; a device added by init during the closing below
        // goes into the new list and is not touched.
        devs.swap(m_devs);
        m_current.reset();
    }
    for (const auto& d : devs)
        if (d->controller())
            d->controller()->close(false);
}
