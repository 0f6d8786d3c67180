/*
 * Forwards device queries and commands to a shared SimController and keeps no device state of its
 * own. The controller may be null, so the methods test it before use. Without one, getters return
 * defaults, port setters do nothing and the firmware calls report an error.
 */
#include "zurDI/ZurDev.h"

#include "mark/MarkControl.h"
#include "sim/SimController.h"

DevAdaptor::DevAdaptor(std::shared_ptr<sdk::detail::SimController> ctrl)
    : m_ctrl(std::move(ctrl))
{
}

DevAdaptor::~DevAdaptor() = default;

bool DevAdaptor::isValid() const
{
    // Holding a controller is not enough: it must also be open, so a device can have a controller
    // and still be invalid.
    return m_ctrl && m_ctrl->isOpen();
}

DevPar DevAdaptor::getDevPar() const
{
    return m_ctrl ? m_ctrl->devPar() : DevPar();
}

std::shared_ptr<MarkControl> DevAdaptor::getMarkCtrl() const
{
    return m_ctrl ? m_ctrl->markControl() : nullptr;
}

std::shared_ptr<MarkControl> DevAdaptor::getMarkCtrl(const std::shared_ptr<ZurDev>& dev)
{
    return dev ? dev->getMarkCtrl() : nullptr;
}

int DevAdaptor::getPortIn() const
{
    return m_ctrl ? static_cast<int>(m_ctrl->config().portIn) : 0;
}

int DevAdaptor::getPortOut() const
{
    return m_ctrl ? static_cast<int>(m_ctrl->config().portOut) : 0;
}

void DevAdaptor::setPortIn(uint32_t mask)
{
    if (m_ctrl)
        m_ctrl->setPortIn(mask);
}

void DevAdaptor::setPortOut(uint32_t mask)
{
    if (m_ctrl)
        m_ctrl->setPortOut(mask);
}

bool DevAdaptor::waitCommandsDone(int timeoutMs) const
{
    // With no controller there is nothing to wait for, so the call reports done at once.
    return !m_ctrl || m_ctrl->flush(timeoutMs);
}

FPGAUpdateError DevAdaptor::GetFpgaUpgradeFileInfo(const std::string& path, FPGAInfo& info, FPGABrbfInfo& brbf)
{
    // Needs a controller but not an open one, unlike UpgradeFpga.
    if (!m_ctrl)
        return FPGAUpdateFileMissing;
    return m_ctrl->checkFirmware(path, info, brbf);
}

int DevAdaptor::UpgradeFpga(FPGAProtocolType protocol, const std::string& path, bool, FPGAUpdateError* error)
{
    // isValid() also rules out a null controller, which the call below relies on.
    if (!isValid()) {
        if (error)
            *error = FPGAUpdateCommunication;
        return static_cast<int>(kErrDeviceInvalid);
    }
    return m_ctrl->upgradeFirmware(protocol, path, error);
}

ZurDev::ZurDev(std::shared_ptr<sdk::detail::SimController> ctrl)
    : DevAdaptor(std::move(ctrl))
{
}
