/*
 * Gives callers a handle on the simulated controllers held by SimHub. A ZurSimController forwards
 * its calls to one shared SimController, and ZurSim lists the controllers and passes settings for
 * the whole simulation to the hub. The wrappers hold no simulation state of their own, so several
 * of them on one controller see the same values. Recorded jobs are handed out as copies.
 */
#include "zurDI/ZurSim.h"

#include "sim/SimController.h"
#include "sim/SimHub.h"

#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using sdk::detail::SimHub;

// Shares ownership, so the controller lives at least as long as this wrapper. The pointer must not
// be null, since the methods use it without a test.
ZurSimController::ZurSimController(std::shared_ptr<sdk::detail::SimController> ctrl)
    : m_ctrl(std::move(ctrl))
{
}

DevPar ZurSimController::devPar() const
{
    return m_ctrl->devPar();
}
// Plugging and unplugging set the same flag on the controller, the one isPlugged reads back.
void ZurSimController::plug()
{
    m_ctrl->setPlugged(true);
}
void ZurSimController::unplug()
{
    m_ctrl->setPlugged(false);
}
bool ZurSimController::isPlugged() const
{
    return m_ctrl->isPlugged();
}
void ZurSimController::setInput(int index, bool level)
{
    m_ctrl->setInput(index, level);
}
void ZurSimController::pressKey(int key, int event)
{
    m_ctrl->pressKey(key, event);
}
void ZurSimController::setDoorOpen(bool open)
{
    m_ctrl->setDoorOpen(open);
}
void ZurSimController::setFlame(bool on)
{
    m_ctrl->setFlame(on);
}
void ZurSimController::setFocusFail(bool fail)
{
    m_ctrl->setFocusFail(fail);
}
MarkJob ZurSimController::lastJob() const
{
    // Copied here, for the caller, outside the controller's lock.
    const std::shared_ptr<const MarkJob> job = m_ctrl->lastJob();
    // Before there is a job, the caller gets a default-constructed MarkJob instead of a null
    // pointer.
    return job ? *job : MarkJob();
}
std::vector<MarkJob> ZurSimController::runJobs() const
{
    std::vector<MarkJob> jobs;
    // The log holds shared pointers to constant jobs; copying the jobs lets the caller change the
    // result without touching the log.
    for (const std::shared_ptr<const MarkJob>& job : m_ctrl->runLog())
        jobs.push_back(*job);
    return jobs;
}
std::vector<ZurSimPart> ZurSimController::partJobs() const
{
    std::vector<ZurSimPart> parts;
    for (sdk::detail::PartRecord& p : m_ctrl->partLog())
        parts.push_back(ZurSimPart {std::move(p.job), std::move(p.values)});
    return parts;
}
void ZurSimController::clearRunJobs()
{
    m_ctrl->clearRunLog();
}
int ZurSimController::sharedJobChanges() const
{
    return m_ctrl->sharedJobChanges();
}
uint64_t ZurSimController::executedVectors() const
{
    return m_ctrl->executedVectors();
}
uint64_t ZurSimController::lastRunSimUs() const
{
    return m_ctrl->lastRunSimUs();
}
uint32_t ZurSimController::outputs() const
{
    return m_ctrl->outputs();
}
uint32_t ZurSimController::inputs() const
{
    return m_ctrl->inputs();
}
int ZurSimController::lamp() const
{
    return m_ctrl->lamp();
}
bool ZurSimController::redLightOn() const
{
    return m_ctrl->redLightOn();
}
uint32_t ZurSimController::portInMask() const
{
    return m_ctrl->portInMask();
}
uint32_t ZurSimController::portOutMask() const
{
    return m_ctrl->portOutMask();
}
float ZurSimController::lightLevel() const
{
    return m_ctrl->lightLevel();
}
int ZurSimController::axisPosition(int axisId) const
{
    return m_ctrl->axisPosition(axisId);
}
double ZurSimController::zPosition() const
{
    return m_ctrl->zPosition();
}
int ZurSimController::markState() const
{
    return m_ctrl->markState();
}
void ZurSimController::failParamWrites(int count)
{
    m_ctrl->failParamWrites(count);
}
void ZurSimController::corruptParamBlob()
{
    m_ctrl->corruptParamBlob();
}
void ZurSimController::misreportParamLength(int delta)
{
    m_ctrl->misreportParamLength(delta);
}
int ZurSimController::paramBlobCalls() const
{
    return m_ctrl->paramBlobCalls();
}
int ZurSimController::paramBlobWrites() const
{
    return m_ctrl->paramBlobWrites();
}
void ZurSimController::failFlashIo(bool fail)
{
    m_ctrl->failFlashIo(fail);
}
void ZurSimController::setFlashBytes(uint32_t bytes)
{
    m_ctrl->setFlashBytes(bytes);
}
std::vector<std::pair<uint32_t, uint32_t>> ZurSimController::flashWrites() const
{
    return m_ctrl->flashWrites();
}
void ZurSimController::clearFlashWrites()
{
    m_ctrl->clearFlashWrites();
}
// The packet calls go to the controller's packet object, so a stream stored with setPacketFile is
// looked up here under the same id.
QByteArray ZurSimController::packetFile(int32_t id) const
{
    return m_ctrl->packets().file(id);
}
void ZurSimController::setPacketFile(int32_t id, const QByteArray& stream)
{
    m_ctrl->packets().setFile(id, stream);
}
void ZurSimController::setPacketReply(const QByteArray& bytes)
{
    m_ctrl->packets().setNextReply(bytes);
}
uint64_t ZurSimController::packetExchanges() const
{
    return m_ctrl->packets().exchanges();
}
void ZurSimController::pushScreenBytes(const QByteArray& bytes)
{
    m_ctrl->pushScreenBytes(bytes);
}
std::vector<QByteArray> ZurSimController::screenFrames() const
{
    return m_ctrl->screenFrames();
}
void ZurSimController::clearScreenFrames()
{
    m_ctrl->clearScreenFrames();
}
void ZurSimController::setSensorReply(const QByteArray& bytes)
{
    m_ctrl->setSensorReply(bytes);
}
// The array is taken by reference with its length in the type, so the compiler rejects one that
// does not have exactly four floats.
bool ZurSimController::axisDriver(int axisId, float (&values)[4]) const
{
    return m_ctrl->axisDriver(axisId, values);
}

int ZurSimController::axisDriverWrites() const
{
    return m_ctrl->axisDriverWrites();
}

// The move comes back through the two references, and the return value is the controller's own
// answer.
bool ZurSimController::lastAxisMove(ExtAxisPar& axis, int& pulses) const
{
    return m_ctrl->lastAxisMove(axis, pulses);
}
bool ZurSimController::lastLaserShot(ZurSimLaserShot& shot) const
{
    return m_ctrl->lastLaserShot(shot);
}
int ZurSimController::laserShots() const
{
    return m_ctrl->laserShots();
}

std::vector<std::pair<int, std::string>> ZurSimController::upgradeCalls() const
{
    return m_ctrl->upgradeCalls();
}

void ZurSimController::clearUpgradeCalls()
{
    m_ctrl->clearUpgradeCalls();
}

int ZurSimController::gpiFilter(int index) const
{
    return m_ctrl->gpiFilter(index);
}

int ZurSimController::gpiFilterCalls() const
{
    return m_ctrl->gpiFilterCalls();
}

ZurSim* ZurSim::instance()
{
    // Built on the first call, which the language makes safe across threads, and never deleted, so
    // the pointer stays valid until the process ends.
    static ZurSim* sim = new ZurSim();
    return sim;
}

std::vector<std::shared_ptr<ZurSimController>> ZurSim::controllers()
{
    std::vector<std::shared_ptr<ZurSimController>> out;
    // New wrappers are made on each call. Comparing wrapper pointers from two calls therefore does
    // not tell whether they stand for the same controller.
    for (const auto& c : SimHub::instance().controllers())
        out.push_back(std::make_shared<ZurSimController>(c));
    return out;
}

void ZurSim::setTimeScale(double scale)
{
    SimHub::instance().setTimeScale(scale);
}

void ZurSim::setJobChecks(bool on)
{
    SimHub::instance().setCheckJobs(on);
}

double ZurSim::timeScale() const
{
    return SimHub::instance().timeScale();
}

int ZurSim::markType() const
{
    return SimHub::instance().markType();
}

// Polls until no controller is busy or the time is up. With no controllers it returns true at
// once.
bool ZurSim::waitIdle(int ms)
{
    // The steady clock keeps the limit correct when the system time is changed during the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        bool idle = true;
        // The list is fetched again in each round, so the wait follows the controllers the hub has
        // at that moment.
        for (const auto& c : SimHub::instance().controllers())
            idle = idle && !c->busy();
        if (idle)
            return true;
        // Tested after the idle check, so a limit of 0 still gets one look at the controllers.
        // Because of the sleep below, the wait can run slightly past the limit.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool ZurSim::reloadConfiguration()
{
    return SimHub::instance().reloadConfig();
}
