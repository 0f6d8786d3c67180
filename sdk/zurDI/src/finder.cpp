/*
 * Finds controllers, either on request or from a background thread that compares each search with
 * the one before. init starts the thread or updates its settings, and unInit stops it. Each
 * background search collects the plugged controllers, broadcasts detaches and attaches if
 * reporting is on, then calls the search-end callback. The setters and the thread share their
 * state under one mutex, which is released while listeners and the callback run.
 */
#include "zurDI/ZurFindDev.h"

#include "sim/SimController.h"
#include "sim/SimHub.h"
#include "zurDI/ZurMsg.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using sdk::detail::SimHub;

namespace {

constexpr int kSearchIntervalMs = 1000;

bool covers(CommType type, int commType)
{
    return type == CommAll || static_cast<int>(type) == commType;
}

// The controllers present on the links of `type`, keyed by mac.
std::map<std::string, DevPar> presentControllers(CommType type)
{
    std::map<std::string, DevPar> found;
    for (const auto& c : SimHub::instance().controllers()) {
        if (!c->isPlugged() || !covers(type, c->config().commType))
            continue;
        const DevPar d = c->devPar();
        // Controllers with the same mac share one entry, and the last one seen wins.
        found[d.mac] = d;
    }
    return found;
}

} // namespace

// The mutex guards the other fields. The thread works on copies of the settings, so a change made
// during a search takes effect at the next one.
struct ZurFindDev::Impl {
    std::mutex mutex;
    std::condition_variable cv;
    std::thread thread;
    bool running = false;
    bool periodic = true;
    bool reportAttach = true;
    bool needFind = true;
    bool needClear = false;
    CommType findType = CommUsb;
    SearchEndCB cb = nullptr;
    void* context = nullptr;
    std::map<std::string, DevPar> known;

    void loop()
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (running) {
            // Type none asks for one search of every link and no background search after it.
            const bool once = findType == CommNone;
            if (needFind && (once || periodic)) {
                // search() locks this non-recursive mutex itself, and its callbacks may call the
                // setters, so it must not be held here.
                lock.unlock();
                search();
                lock.lock();
                // The type is read again because it may have changed during the search; if it is
                // no longer none, searching goes on.
                if (once && findType == CommNone)
                    needFind = false;
            }
            const double scale = SimHub::instance().timeScale();
            // The interval in microseconds, with a floor of 5000: a scale of 1 gives 1000000, one
            // second, while 0.001 gives 1000 and is raised to 5000. The floor keeps a tiny scale
            // from making the loop spin.
            const auto wait = std::chrono::microseconds(
                std::max<int64_t>(5000, static_cast<int64_t>(kSearchIntervalMs * 1000.0 * scale)));
            cv.wait_for(lock, wait);
        }
    }

    // One periodic search: attach and detach reports, then the search-end callback.
    void search()
    {
        CommType type;
        bool clear, report;
        SearchEndCB callback;
        void* ctx;
        {
            std::lock_guard<std::mutex> lock(mutex);
            type = findType;
            clear = needClear;
            needClear = false;
            report = reportAttach;
            callback = cb;
            ctx = context;
            // With nothing known, every controller present counts as newly attached, and no detach
            // is reported.
            if (clear)
                known.clear();
        }
        std::map<std::string, DevPar> found = presentControllers(type == CommNone ? CommAll : type);
        std::vector<DevPar> attached, detached;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Compares by mac alone. With A and B known and B and C found, C is attached and A is
            // detached; changed parameters under the same mac raise no report.
            for (const auto& f : found)
                if (!known.count(f.first))
                    attached.push_back(f.second);
            for (const auto& k : known)
                if (!found.count(k.first))
                    detached.push_back(k.second);
            // Updated even when reporting is off, so turning it on later does not announce
            // controllers already seen.
            known = found;
        }
        if (report) {
            for (const DevPar& d : detached)
                SimHub::instance().broadcast([&](ZurMsg& m) { m.devDetach(d); });
            for (const DevPar& d : attached)
                SimHub::instance().broadcast([&](ZurMsg& m) { m.devAttach(d); });
        }
        // Runs after every search, including those that found nothing or no change.
        if (callback)
            callback(ctx, found);
    }
};

ZurFindDev::ZurFindDev()
    : m_impl(std::make_unique<Impl>())
{
}

ZurFindDev::~ZurFindDev()
{
    unInit();
}

ZurFindDev* ZurFindDev::instance()
{
    // Never destroyed: its thread may still run while the process ends.
    static ZurFindDev* finder = new ZurFindDev();
    return finder;
}

bool ZurFindDev::init(CommType type, bool periodic, bool reportAttach)
{
    std::thread stale;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        if (!m_impl->running && m_impl->thread.joinable())
            stale = std::move(m_impl->thread); // stopped from one of its own callbacks
    }
    // Joined outside the mutex, because the old loop needs it to finish. A thread cannot join
    // itself, hence the detach when init is called from that same thread.
    if (stale.joinable()) {
        if (stale.get_id() == std::this_thread::get_id())
            stale.detach();
        else
            stale.join();
    }
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->findType = type;
    m_impl->periodic = periodic;
    m_impl->reportAttach = reportAttach;
    m_impl->needFind = true;
    // A running thread is kept and only picks up the new settings. Assigning over a joinable
    // std::thread would end the process, which is why the stale one is moved out above.
    if (!m_impl->running) {
        m_impl->running = true;
        m_impl->thread = std::thread([this] { m_impl->loop(); });
    }
    m_impl->cv.notify_all();
    return true;
}

void ZurFindDev::setSearchEndCB(SearchEndCB cb, void* context)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->cb = cb;
    m_impl->context = context;
}

SdkError ZurFindDev::searchCard(CommType type, std::map<std::string, DevPar>& found, bool, bool, bool, uint16_t)
{
    // Runs in the caller's thread and leaves the background search's known set alone. Earlier
    // contents of found are replaced, and finding nothing still counts as success. CommNone is not
    // widened to all links here.
    found = presentControllers(type);
    return kErrSuccess;
}

void ZurFindDev::setNeedFind(bool need)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // False pauses searching but leaves the thread running; true also allows another single search
    // after a CommNone one has finished.
    m_impl->needFind = need;
    m_impl->cv.notify_all();
}

void ZurFindDev::setNeedClear(bool clear)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // Taken up by the next search, which resets the flag; the thread is not woken for it.
    m_impl->needClear = clear;
}

void ZurFindDev::setFindType(CommType type)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->findType = type;
    m_impl->cv.notify_all();
}

CommType ZurFindDev::getFindType() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->findType;
}

void ZurFindDev::unInit()
{
    std::thread t;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->running = false;
        m_impl->known.clear();
        // From one of the thread's own callbacks a join would deadlock, so the handle stays for
        // init to collect. Otherwise it is moved out and joined without the mutex, and a repeated
        // call finds nothing to join.
        if (m_impl->thread.joinable() && m_impl->thread.get_id() != std::this_thread::get_id())
            t = std::move(m_impl->thread);
    }
    m_impl->cv.notify_all();
    if (t.joinable())
        t.join();
}
