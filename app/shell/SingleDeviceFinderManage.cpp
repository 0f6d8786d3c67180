#include "SingleDeviceFinderManage.h"

#include "CApp.h"
#include "MainWindowKEV.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "mark/Section3DMarkCreatorMgr.h"
#include "utils/SdkError.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/WaitingDialog.h"
#include "widgets/controls/Worker.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurFindDev.h"

#include <QLoggingCategory>
#include <QThread>

#include <atomic>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

Q_LOGGING_CATEGORY(lcFinder, "quorix.finder")

namespace {

// The GUI thread's flag; the worker's guard against a second opening.
bool s_devicePresent = false;
std::atomic<bool> s_openingBusy {false};

constexpr int kRetryPauseMs = 500;

// The outcome of trying both board types: the library's code and the board that opened (-1 none).
struct Opening {
    unsigned result = kErrSuccess;
    int board = -1;
};

Opening tryBoards(const DevPar& dev, int lastBoard)
{
    const bool first1000 = lastBoard == BOARD_TYPE_1000;
    DevPar attempt = dev;
    Opening out;
    out.result = SingleDeviceFinderManage::openDevice(attempt, first1000);
    bool tried1000 = first1000;
    if (out.result != kErrSuccess) {
        attempt = dev;
        out.result = SingleDeviceFinderManage::openDevice(attempt, !first1000);
        tried1000 = !first1000;
    }
    if (out.result == kErrSuccess)
        out.board = tried1000 ? BOARD_TYPE_1000 : BOARD_TYPE_2000;
    return out;
}

// The opening start-up began before the wait box (at most one, for the first controller reported).
std::mutex s_earlyMutex;
bool s_earlyArmed = false;
std::string s_earlyMac;
std::shared_future<Opening> s_earlyOpening;

// On the thread that reports the controller.
void beginEarlyOpening(const DevPar& dev)
{
    std::lock_guard<std::mutex> lock(s_earlyMutex);
    if (!s_earlyArmed)
        return;
    s_earlyArmed = false;
    std::packaged_task<Opening()> task([dev] {
        qCDebug(lcFinder) << ">> opening ahead of the wait box";
        return tryBoards(dev, UiParam::get().lastConnectedBoard);
    });
    s_earlyMac = dev.mac;
    s_earlyOpening = task.get_future().share();
    std::thread(std::move(task)).detach();
}

// The early opening of `dev`, once: the wait box's worker waits for it rather than opening again.
std::optional<Opening> takeEarlyOpening(const DevPar& dev)
{
    std::shared_future<Opening> opening;
    {
        std::lock_guard<std::mutex> lock(s_earlyMutex);
        if (!s_earlyOpening.valid() || s_earlyMac != dev.mac)
            return std::nullopt;
        opening = std::move(s_earlyOpening);
        s_earlyOpening = {};
        s_earlyMac.clear();
    }
    return opening.get();
}

} // namespace

SingleDeviceFinderManage* SingleDeviceFinderManage::instance()
{
    static SingleDeviceFinderManage* finder = new SingleDeviceFinderManage();
    return finder;
}

SingleDeviceFinderManage::SingleDeviceFinderManage()
{
    MesObject::registerMetaTypes();
    const CApp* app = CApp::instance();
    if (MesObject* relay = app ? app->mesObject() : nullptr) {
        connect(relay, &MesObject::signal_devLink, this, &SingleDeviceFinderManage::on_devLink, Qt::QueuedConnection);
        connect(relay, &MesObject::signal_devAttachDetach, this, &SingleDeviceFinderManage::on_attachDetach,
                Qt::QueuedConnection);
        // Direct, on the reporting thread: an opening start-up asked for begins without waiting
        // for the GUI thread.
        connect(
            relay, &MesObject::signal_devAttachDetach, this,
            [](DevPar devPar, bool attach) {
                if (attach)
                    beginEarlyOpening(devPar);
            },
            Qt::DirectConnection);
    } else {
        qCWarning(lcFinder) << "no device message relay: attached controllers will not be opened";
    }
}

bool SingleDeviceFinderManage::devicePresent()
{
    return s_devicePresent;
}

bool SingleDeviceFinderManage::start(int commType)
{
    ZurFindDev::instance()->setSearchEndCB(&SingleDeviceFinderManage::searchEndCallback, this);
    return ZurFindDev::instance()->init(static_cast<CommType>(commType), true, true);
}

bool SingleDeviceFinderManage::startBeforeWindow(int commType)
{
    m_holdReports = true;
    if (MesObject* relay = CApp::instance() ? CApp::instance()->mesObject() : nullptr)
        relay->holdLinkReports();
    {
        std::lock_guard<std::mutex> lock(s_earlyMutex);
        s_earlyArmed = true;
    }
    return start(commType);
}

void SingleDeviceFinderManage::releaseStartup()
{
    {
        std::lock_guard<std::mutex> lock(s_earlyMutex);
        s_earlyArmed = false;
    }
    if (!m_holdReports)
        return;
    m_holdReports = false;
    // Queued like the reports themselves, and ahead of the link reports released below.
    for (const auto& report : std::exchange(m_heldReports, {}))
        QMetaObject::invokeMethod(
            this, [this, report] { on_attachDetach(report.first, report.second); }, Qt::QueuedConnection);
    if (MesObject* relay = CApp::instance() ? CApp::instance()->mesObject() : nullptr)
        relay->releaseLinkReports();
}

void SingleDeviceFinderManage::searchEndCallback(void* context, std::map<std::string, DevPar>& found)
{
    if (ZurFindDev::instance()->getFindType() == CommNone)
        ZurFindDev::instance()->setNeedFind(false);
    if (context)
        emit static_cast<SingleDeviceFinderManage*>(context)->signal_SearchEnd(found);
}

void SingleDeviceFinderManage::on_devLink(DevPar, bool bOk)
{
    if (bOk) {
        ZurFindDev::instance()->setNeedFind(false);
    } else {
        ZurFindDev::instance()->setNeedFind(true);
        ZurFindDev::instance()->setNeedClear(true);
    }
}

void SingleDeviceFinderManage::on_attachDetach(DevPar devPar, bool attach)
{
    if (m_holdReports) {
        // Delivered by a loop inside the start-up's window building: acted on once it is shown.
        m_heldReports.emplace_back(devPar, attach);
        return;
    }
    if (attach) {
        if (s_devicePresent) {
            // The controller is back before a pending detach was acted on: keep it.
            m_detachPending = false;
            return;
        }
        s_devicePresent = true;
        m_opening = true;
        Worker<unsigned, void*, DevPar> worker;
        worker.setFunction(&SingleDeviceFinderManage::openDevices, this, devPar);
        WaitingDialog::execWorker(&worker, tr("Devices detected, initializing... "), WaitingDialog::trWaiting(),
                                  nullptr);
        m_opening = false;
        if (m_detachPending) {
            m_detachPending = false;
            on_attachDetach(m_pendingDetach, false);
        }
        return;
    }

    if (!s_devicePresent)
        return;
    if (m_opening) {
        // The wait box's loop delivered it; the worker is still opening that controller.
        m_detachPending = true;
        m_pendingDetach = devPar;
        return;
    }
    s_devicePresent = false;
    if (const std::shared_ptr<ZurDev> current = ZurDevMgr::instance()->getCurrentDev())
        ZurDevMgr::instance()->removeDev(current);
}

unsigned SingleDeviceFinderManage::openDevices(void*, DevPar dev)
{
    if (s_openingBusy.exchange(true))
        return kErrTimeout;
    qCDebug(lcFinder) << ">> openDevices: ";

    const int lastBoard = UiParam::get().lastConnectedBoard;
    const std::optional<Opening> early = takeEarlyOpening(dev);
    const Opening opening = early ? *early : tryBoards(dev, lastBoard);
    const unsigned result = opening.result;
    const int board = opening.board;
    if (result != kErrSuccess) {
        CMessageBox::show(MainWindow::existingInstance(), Translate::sdkErrorText(int(result)), CMessageBox::titleTip(),
                          CMessageBox::Ok);
    }
    if (board != lastBoard) {
        // Only this key changes: the GUI thread may be editing other ones meanwhile.
        UiParam::update([board](UiParam& p) { p.lastConnectedBoard = board; });
        UiParam::instance()->save();
    }
    s_openingBusy = false;
    return result;
}

unsigned SingleDeviceFinderManage::openDevice(DevPar& dev, bool board1000First)
{
    const BOARD_TYPE board = board1000First ? BOARD_TYPE_1000 : BOARD_TYPE_2000;
    dev.devKey.clear();
    Section3DMarkCreatorMgr creator;
    unsigned result = ZurDevMgr::instance()->init(dev, board, &creator);
    qCDebug(lcFinder, "openDevice: board %d -> 0x%x", int(board), result);
    if (result == kErrSuccess)
        return result;

    QThread::msleep(kRetryPauseMs);
    std::map<std::string, DevPar> found;
    ZurFindDev::instance()->searchCard(ZurFindDev::instance()->getFindType(), found, false, false, false, 0);
    if (found.empty())
        return result;
    // The first controller whose identification is known; unassigned ones cannot be opened.
    for (const auto& entry : found) {
        if (entry.second.isAssigned()) {
            dev = entry.second;
            break;
        }
    }
    dev.devKey.clear();
    result = ZurDevMgr::instance()->init(dev, board, &creator);
    qCDebug(lcFinder, "openDevice: board %d -> 0x%x (after a new search)", int(board), result);
    return result;
}
