#pragma once

// The test API of the simulated controllers (tests and support tools only).

#include "mark/Job.h"
#include "param/DeviceRecords.h"
#include "zurDI/DevPar.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sdk::detail {
class SimController;
}

// A laser test shot the controller accepted: the laser type of the set it came with, the pen,
// the field point, the on-time and the source flag as given.
struct ZurSimLaserShot {
    int laserType = 0;
    ZurPenParam pen;
    PointF2d point;
    unsigned ms = 0;
    int sourceFlag = 0;
};

// One part a run marked: its job (shared with the controller, read-only) and the values the
// run's sources gave it, in the order of the run's sources (none for a document without them).
struct ZurSimPart {
    std::shared_ptr<const MarkJob> job;
    std::vector<std::wstring> values;
};

// One simulated controller.
class ZurSimController {
public:
    explicit ZurSimController(std::shared_ptr<sdk::detail::SimController> ctrl);

    DevPar devPar() const;
    // Connects or disconnects the controller (the next search sees the change).
    void plug();
    void unplug();
    bool isPlugged() const;

    void setInput(int index, bool level);
    void pressKey(int key, int event);
    void setDoorOpen(bool open);
    void setFlame(bool on);
    void setFocusFail(bool fail);

    // The job of the last run's current or last part (or of the armed simulated run) and how many
    // of its vectors that part has executed. A large job (32 MiB of vectors or more) of a run that
    // has ended is let go when the next large job for this controller is built (a Mark prepared
    // while it is the current device), which takes its storage.
    MarkJob lastJob() const;
    // The jobs of the runs started since the last clear, oldest first: the latest 256, and of the
    // older ones only as many as hold 65,536 vectors together (a large job is kept while it is
    // the latest, until the next large job for this controller is built). The controller keeps
    // them shared, without a copy per run.
    std::vector<MarkJob> runJobs() const;
    // The parts marked since the last clear, oldest first, within the same bounds.
    std::vector<ZurSimPart> partJobs() const;
    void clearRunJobs();
    // Runs whose job changed between its hand-over and the run's end; counted while job checks
    // are on (ZurSim::setJobChecks).
    int sharedJobChanges() const;
    uint64_t executedVectors() const;
    // Simulated time the last run took, pauses excluded (µs).
    uint64_t lastRunSimUs() const;

    uint32_t outputs() const;
    uint32_t inputs() const;
    int lamp() const;
    bool redLightOn() const;
    // Which inputs and outputs the program asked to be polled and reported.
    uint32_t portInMask() const;
    uint32_t portOutMask() const;
    // The camera light level the executor was last given (0 before any).
    float lightLevel() const;
    int axisPosition(int axisId) const; // pulses
    // The axis record and pulse count of the last accepted axis move; false when none was made.
    bool lastAxisMove(ExtAxisPar& axis, int& pulses) const;
    // The driver timing last set for an axis (cycle, start, run and standby pulse, µs); false for
    // an axis the controller does not have. How many driver settings arrived so far.
    bool axisDriver(int axisId, float (&values)[4]) const;
    int axisDriverWrites() const;
    // The last accepted laser test shot and how many were accepted so far.
    bool lastLaserShot(ZurSimLaserShot& shot) const;
    int laserShots() const;
    // The input filter time set for input `index`, and how many filter settings arrived so far.
    int gpiFilter(int index) const;
    int gpiFilterCalls() const;
    // The Z position in millimetres: Z-axis moves and the height module's steps move it, the
    // distance sensor reads 100 mm plus it.
    double zPosition() const;
    int markState() const;

    // Failure injection for the executor.
    void failParamWrites(int count);
    void corruptParamBlob();
    // The stored length of the parameter blob is reported `delta` bytes off (0: the true length).
    void misreportParamLength(int delta);
    // Calls of the parameter blob (length, write, read), and of its writes alone, so far.
    int paramBlobCalls() const;
    int paramBlobWrites() const;
    void failFlashIo(bool fail);
    // The size of the flash area from now on (the configuration gives the first one).
    void setFlashBytes(uint32_t bytes);
    // Offset and length of each flash write since the last clear, oldest first (the latest 4096).
    std::vector<std::pair<uint32_t, uint32_t>> flashWrites() const;
    void clearFlashWrites();
    // The packet channel's file store: the stream of file `id` ("JWK0" header and data).
    QByteArray packetFile(int32_t id) const;
    void setPacketFile(int32_t id, const QByteArray& stream);
    // Bytes the next packet read answers instead of the reply.
    void setPacketReply(const QByteArray& bytes);
    // Packet exchanges (sends and reads) so far.
    uint64_t packetExchanges() const;
    // Bytes the touch screen sends: they reach every client's ZurMsg::fpgaComm.
    void pushScreenBytes(const QByteArray& bytes);
    // The frames the touch screen received through the pass-through (a controller configured
    // with "screen": true), oldest first.
    std::vector<QByteArray> screenFrames() const;
    void clearScreenFrames();
    // Bytes the distance sensor answers instead of its reading; empty: its reading again.
    void setSensorReply(const QByteArray& bytes);
    // The firmware upgrades asked of the controller since the last clear (protocol and path),
    // refused ones included, oldest first.
    std::vector<std::pair<int, std::string>> upgradeCalls() const;
    void clearUpgradeCalls();

private:
    std::shared_ptr<sdk::detail::SimController> m_ctrl;
};

class ZurSim {
public:
    static ZurSim* instance();

    std::vector<std::shared_ptr<ZurSimController>> controllers();
    // Whether every run checks that nobody writes its shared job while it runs (a pass over the
    // job when it is handed over and at the run's end; also $QUORIX_SIM_CHECK_JOBS=1).
    void setJobChecks(bool on);
    // Multiplies every real-time wait of the simulation (1 = real time).
    void setTimeScale(double scale);
    double timeScale() const;
    // The mark type the client last set (ZurClientProcess::setMarkType; 1 until then).
    int markType() const;
    // Waits until no controller runs a job or moves an axis; false after `ms`.
    bool waitIdle(int ms);
    // Reads $QUORIX_SIM_CONFIG (or <data>/device/sim.json) again on next use; false while a
    // controller is open.
    bool reloadConfiguration();
};
