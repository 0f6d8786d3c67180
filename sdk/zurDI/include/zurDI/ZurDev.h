#pragma once

#include "mark/Fpga.h"
#include "zurDI/DevPar.h"

#include <cstdint>
#include <memory>
#include <string>

class MarkControl;
class ZurDev;

namespace sdk::detail {
class SimController;
}

// One opened controller, as the device manager hands it out.
class DevAdaptor {
public:
    virtual ~DevAdaptor();

    // False once the controller is gone (unplugged, removed or the client shut down).
    bool isValid() const;
    DevPar getDevPar() const;
    std::shared_ptr<MarkControl> getMarkCtrl() const;
    static std::shared_ptr<MarkControl> getMarkCtrl(const std::shared_ptr<ZurDev>& dev);

    // Bit k set: hardware input (output) k exists.
    int getPortIn() const;
    int getPortOut() const;
    // Which ports are polled and reported.
    void setPortIn(uint32_t mask);
    void setPortOut(uint32_t mask);
    // Some commands (outputs among them) are carried out on the controller's own thread after
    // their call returns: waits until every command sent so far is done, at most `timeoutMs`.
    // True when they are (also without a link: nothing is pending then).
    bool waitCommandsDone(int timeoutMs) const;

    // Checks a firmware file: 0, 3 missing, 4 bad header, 14 checksum.
    FPGAUpdateError GetFpgaUpgradeFileInfo(const std::string& path, FPGAInfo& info, FPGABrbfInfo& brbf);
    // Blocking (run it on a worker): 0 on success; a file the check refuses or an upgrade broken
    // off gives kErrUpdateFPGAFailed with the reason in *error; kErrBusy while the controller
    // runs a job or a move; kErrDeviceInvalid without a link. The adopted version survives a
    // restart of the controller.
    int UpgradeFpga(FPGAProtocolType protocol, const std::string& path, bool force, FPGAUpdateError* error);

    const std::shared_ptr<sdk::detail::SimController>& controller() const { return m_ctrl; }

protected:
    explicit DevAdaptor(std::shared_ptr<sdk::detail::SimController> ctrl);

private:
    std::shared_ptr<sdk::detail::SimController> m_ctrl;
};

class ZurDev : public DevAdaptor {
public:
    explicit ZurDev(std::shared_ptr<sdk::detail::SimController> ctrl);
};
