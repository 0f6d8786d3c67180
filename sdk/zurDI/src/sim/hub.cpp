/*
 * Joins the simulated controllers to the ZurMsg clients that listen to them, for the whole
 * process. The controller list is built from a JSON file on the first call to controllers(), and
 * again after a successful reloadConfig(). A broadcast runs on the calling thread and visits a
 * snapshot of the clients one after another. m_mutex guards the two lists, while each client entry
 * has its own mutex for its alive flag and its count of running callbacks. Callbacks run with
 * neither mutex held, so they may call back into the hub.
 */
#include "sim/SimHub.h"

#include "sim/SimController.h"
#include "sim/VariableData.h"
#include "utils/Logger.h"
#include "zurDI/ZurDirMgr.h"
#include "zurDI/ZurMsg.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cstdlib>

namespace sdk::detail {

namespace {
// Set on the threads while they are inside a callback, so that retiring a client from within a
// callback does not wait for itself.
thread_local int t_callbackDepth = 0;
} // namespace

SimHub& SimHub::instance()
{
    // Never destroyed: controller threads may still report while the process ends.
    static SimHub* hub = new SimHub();
    return *hub;
}

SimHub::SimHub()
{
    // Text that holds no number makes atof return 0.0, which passes the test below and becomes the
    // scale. A negative value leaves the default in place.
    if (const char* scale = std::getenv("QUORIX_SIM_TIME_SCALE")) {
        const double v = std::atof(scale);
        if (v >= 0.0)
            m_timeScale = v;
    }
    if (const char* check = std::getenv("QUORIX_SIM_CHECK_JOBS"))
        m_checkJobs = std::atoi(check) != 0;
}

// A negative scale is ignored, and so is NaN, for which the comparison is false. If the
// configuration is loaded afterwards, a timeScale in the file replaces the value set here unless
// QUORIX_SIM_TIME_SCALE is non-empty.
void SimHub::setTimeScale(double scale)
{
    if (scale >= 0.0)
        m_timeScale = scale;
}

// A missing file, or one without a "controllers" key, yields one default controller. An unreadable
// file, invalid JSON or an empty list yields none. The flag is set before reading, so a failed
// load is not retried until reloadConfig() clears it.
void SimHub::loadConfig()
{
    // Called with m_mutex held, once.
    m_configLoaded = true;
    QString path = QString::fromLocal8Bit(qgetenv("QUORIX_SIM_CONFIG"));
    if (path.isEmpty())
        path = ZurDirMgr::getDataPath().join(std::string("device/sim.json")).toQString();

    std::vector<SimConfig> configs;
    QFile f(path);
    if (!f.exists()) {
        configs.emplace_back(); // one USB controller
    } else if (!f.open(QIODevice::ReadOnly)) {
        Logger::write(Logger::Error, "Device", "cannot read the simulated controllers of %s", qPrintable(path));
    } else {
        QJsonParseError pe {};
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
        if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
            Logger::write(Logger::Error, "Device",
                          "the simulated controllers of %s are not valid JSON; none is present", qPrintable(path));
        } else {
            const QJsonObject root = doc.object();
            // A non-empty environment variable wins over the file. A negative number in the file
            // is raised to 0, and a value that is not a number counts as 1.0.
            if (root.contains(QStringLiteral("timeScale")) && qEnvironmentVariableIsEmpty("QUORIX_SIM_TIME_SCALE"))
                m_timeScale = std::max(0.0, root.value(QStringLiteral("timeScale")).toDouble(1.0));
            if (!root.contains(QStringLiteral("controllers"))) {
                configs.emplace_back();
            } else {
                const QJsonArray list = root.value(QStringLiteral("controllers")).toArray();
                for (int i = 0; i < list.size(); ++i) {
                    const QJsonObject o = list.at(i).toObject();
                    SimConfig c;
                    // A second controller differs from the first unless the file says otherwise.
                    c.mac = QStringLiteral("5A-51-00-00-00-%1").arg(i + 1, 2, 10, QLatin1Char('0')).toStdString();
                    // For i = 0 the defaults are 5A-51-00-00-00-01 and SIM-0001. The values below
                    // take the file's entry where it has the right type and otherwise keep what c
                    // already holds, so a partial object is enough.
                    c.boardId = QStringLiteral("SIM-%1").arg(i + 1, 4, 10, QLatin1Char('0')).toStdString();
                    c.mac = o.value("mac").toString(QString::fromStdString(c.mac)).toStdString();
                    c.board = o.value("board").toInt(c.board);
                    c.boardId = o.value("boardId").toString(QString::fromStdString(c.boardId)).toStdString();
                    c.firmware = o.value("firmware").toString(QString::fromStdString(c.firmware)).toStdString();
                    // Read as a double because toInt() cannot return values above the signed
                    // 32-bit range, while a double holds each uint32_t exactly.
                    c.portIn = static_cast<uint32_t>(o.value("portIn").toDouble(c.portIn));
                    c.portOut = static_cast<uint32_t>(o.value("portOut").toDouble(c.portOut));
                    c.flashBytes = static_cast<uint32_t>(o.value("flashBytes").toDouble(c.flashBytes));
                    c.heightModule = o.value("heightModule").toBool(c.heightModule);
                    c.distanceSensor = o.value("distanceSensor").toBool(c.distanceSensor);
                    c.screen = o.value("screen").toBool(c.screen);
                    c.commType = o.value("commType").toInt(c.commType);
                    configs.push_back(c);
                }
            }
        }
    }
    // The index in the file's list becomes the controller's number. These constructors run with
    // m_mutex held, so they must not call hub methods that take it again.
    for (size_t i = 0; i < configs.size(); ++i)
        m_controllers.push_back(std::make_shared<SimController>(configs[i], static_cast<int>(i)));
}

// Returns a copy of the list, so callers can walk it without the lock, and the shared pointers
// keep the controllers alive even if reloadConfig() empties the list meanwhile.
std::vector<std::shared_ptr<SimController>> SimHub::controllers()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_configLoaded)
        loadConfig();
    return m_controllers;
}

// Loads the configuration if that has not happened yet. With duplicate MACs the first controller
// in the list wins; without a match the result is null.
std::shared_ptr<SimController> SimHub::find(const DevPar& dev)
{
    for (const auto& c : controllers())
        if (c->config().mac == dev.mac)
            return c;
    return nullptr;
}

void SimHub::parametersChanged()
{
    std::vector<std::shared_ptr<SimController>> list;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        list = m_controllers; // none before the configuration is read: none is open then
    }
    // Called after m_mutex is released, so a controller may use the hub while it handles the
    // change.
    for (const auto& c : list)
        c->parametersChanged();
}

std::shared_ptr<ClientEntry> SimHub::addClient(ZurMsg* msg)
{
    RunVariableData::installKeyboardRoute();
    auto entry = std::make_shared<ClientEntry>(msg);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clients.push_back(entry);
    return entry;
}

// Once this returns outside a callback, no broadcast is still using the client's ZurMsg and none
// will start to. Inside a callback it returns at once, so the message object must outlive the
// callbacks still running.
void SimHub::retireClient(const std::shared_ptr<ClientEntry>& entry)
{
    if (!entry)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Removal from the list stops later broadcasts only. One that has already copied the list
        // still holds the entry, which is why alive is cleared as well.
        m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), entry), m_clients.end());
    }
    std::unique_lock<std::mutex> lock(entry->mutex);
    entry->alive = false;
    // The wait releases entry->mutex, which the broadcasting thread needs in order to lower
    // inFlight. The depth counts callbacks for any client on this thread, so retiring a different
    // client from a callback does not wait either.
    if (t_callbackDepth == 0)
        entry->idle.wait(lock, [&] { return entry->inFlight == 0; });
}

void SimHub::broadcast(const std::function<void(ZurMsg&)>& call)
{
    broadcast([&call](ZurMsg& m, bool) { call(m); });
}

void SimHub::broadcast(const std::function<void(ZurMsg&, bool last)>& call)
{
    std::vector<std::shared_ptr<ClientEntry>> clients;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        clients = m_clients;
    }
    for (const auto& c : clients) {
        // Compares positions in the snapshot, not client identity: c refers to the vector's own
        // element, so the addresses match at the final one.
        const bool last = &c == &clients.back();
        {
            std::lock_guard<std::mutex> lock(c->mutex);
            // The check and the increment share one lock. retireClient() therefore either clears
            // alive first, and the client is skipped, or sees the raised count and waits for it.
            if (!c->alive || !c->msg)
                continue;
            ++c->inFlight;
        }
        ++t_callbackDepth;
        // The program's callbacks run here on the controller's threads: what one throws is
        // logged, and neither ends the thread nor leaves the client counted as busy for ever.
        try {
            call(*c->msg, last);
        } catch (const std::exception& e) {
            Logger::write(Logger::Warning, "Device", "a device callback failed: %s", e.what());
        } catch (...) {
            Logger::write(Logger::Warning, "Device", "a device callback failed");
        }
        --t_callbackDepth;
        {
            std::lock_guard<std::mutex> lock(c->mutex);
            --c->inFlight;
        }
        c->idle.notify_all();
    }
}

bool SimHub::hasClients() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_clients.empty();
}

// Retires the clients before closing the controllers, so broadcasts made during closing find
// nobody to call. Both loops work on copies because retireClient() takes m_mutex itself and would
// deadlock if it were held here.
void SimHub::shutdown()
{
    std::vector<std::shared_ptr<ClientEntry>> clients;
    std::vector<std::shared_ptr<SimController>> ctrls;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        clients = m_clients;
        ctrls = m_controllers;
    }
    for (const auto& c : clients)
        retireClient(c);
    for (const auto& c : ctrls)
        c->close(false);
}

// Refuses with false, changing nothing, while a controller is open. Otherwise it just empties the
// list; the file is read on the next controllers() call, which creates new objects. Pointers
// obtained earlier still refer to the old ones.
bool SimHub::reloadConfig()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& c : m_controllers)
        if (c->isOpen())
            return false;
    m_controllers.clear();
    m_configLoaded = false;
    return true;
}

} // namespace sdk::detail
