#pragma once

// The process-wide part of the simulated device side: the configured controllers, the time
// scale, and the registry of the clients' callback objects.

#include "zurDI/DevPar.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ZurMsg;

namespace sdk::detail {

class SimController;

// What the configuration says about one controller.
struct SimConfig {
    std::string mac = "5A-51-00-00-00-01";
    int board = 1000;
    std::string boardId = "SIM-0001";
    std::string firmware = "1.13.2.0";
    uint32_t portIn = 16383;
    uint32_t portOut = 4095;
    // Room for the head pages and the twelve configuration files at 64 pages each.
    uint32_t flashBytes = 4194304;
    bool heightModule = true;
    bool distanceSensor = true;
    bool screen = false;
    int commType = 1;
};

// One registered callback object. Calls are counted so that retiring waits for calls in flight.
struct ClientEntry {
    explicit ClientEntry(ZurMsg* m)
        : msg(m)
    {
    }
    ZurMsg* msg;
    std::mutex mutex;
    std::condition_variable idle;
    bool alive = true;
    int inFlight = 0;
};

class SimHub {
public:
    static SimHub& instance();

    // The configured controllers, read on first use from $QUORIX_SIM_CONFIG or
    // <data>/device/sim.json (absent: one USB controller).
    std::vector<std::shared_ptr<SimController>> controllers();
    // The controller a descriptor names (by mac), or null.
    std::shared_ptr<SimController> find(const DevPar& dev);
    // The working parameters changed (ZurParamMgr): every controller reads its door again.
    void parametersChanged();

    // The client's mark type (11 while the rotary split marking is open, else 1): in type 11 the
    // controllers address their input and safety messages to it (parameter "MT_AXIS_DIVISION").
    int markType() const { return m_markType.load(); }
    void setMarkType(int type) { m_markType.store(type); }
    bool divisionMessages() const { return markType() == kDivisionMarkType; }
    static constexpr int kDivisionMarkType = 11;

    // Real seconds per simulated second.
    double timeScale() const { return m_timeScale.load(); }
    void setTimeScale(double scale);

    // Whether runs check that their shared job is not written while they use it (costs a pass
    // over the job at hand-over and at the run's end); $QUORIX_SIM_CHECK_JOBS=1 turns it on.
    bool checkJobs() const { return m_checkJobs.load(); }
    void setCheckJobs(bool on) { m_checkJobs.store(on); }

    std::shared_ptr<ClientEntry> addClient(ZurMsg* msg);
    // After this returns no call reaches the entry's object (calls in flight have ended, unless
    // the caller itself is inside one).
    void retireClient(const std::shared_ptr<ClientEntry>& entry);
    // Calls every live client. Never call with a controller lock held.
    void broadcast(const std::function<void(ZurMsg&)>& call);
    // The same, telling the call whether the client is the last one called: that one may be
    // handed what the others get copies of.
    void broadcast(const std::function<void(ZurMsg&, bool last)>& call);
    bool hasClients() const;

    // Stops every controller thread and forgets the clients (the client shutdown).
    void shutdown();
    // Reads the configuration again on next use; false while a controller is open.
    bool reloadConfig();

private:
    SimHub();
    void loadConfig();

    mutable std::mutex m_mutex;
    bool m_configLoaded = false;
    std::vector<std::shared_ptr<SimController>> m_controllers;
    std::vector<std::shared_ptr<ClientEntry>> m_clients;
    std::atomic<double> m_timeScale {1.0};
    std::atomic<int> m_markType {1};
    std::atomic<bool> m_checkJobs {false};
};

} // namespace sdk::detail
