#pragma once

#include "MesObject.h"
#include "core/context/DeviceSearch.h"
#include "zurDI/DevPar.h"

#include <QObject>

#include <map>
#include <string>
#include <utility>
#include <vector>

// Device discovery: starts the device client's search and opens a controller as soon as the
// search reports one attached. Opening is slow, so it runs on a worker thread behind a modal wait
// box; the board type that opened last time (UI parameter lastConnectedBoard) is tried first, the
// other one next. One controller at a time: further attach reports are ignored until the next
// detach. Its slots run on the GUI thread.
class SingleDeviceFinderManage : public DeviceSearch {
    Q_OBJECT

public:
    // Created on first use (start-up at the latest), never deleted.
    static SingleDeviceFinderManage* instance();

    // Registers the search-end callback and starts the client's search for the link type;
    // returns the library's answer.
    bool start(int commType);
    bool startSearch(int commType) override { return start(commType); }

    // Start-up's way: the search starts before the main window is built, and the first controller
    // it reports starts opening at once on a thread of its own (the controller takes a while to
    // answer). Until releaseStartup the reports wait, so the wait box, the failure message and
    // the link report still come after the window is shown and in their usual order; the wait
    // box's worker then takes the result of that opening instead of opening again.
    bool startBeforeWindow(int commType);
    void releaseStartup();

    // The work of the wait box, on the worker thread: opens `dev` trying both board types and
    // remembers the one that worked (or -1). Returns the library's result code (0 = success); the
    // time-out code at once when an opening is still running. A failure is shown to the user.
    static unsigned openDevices(void* context, DevPar dev);
    // One opening attempt with one board type (1000 first or 2000), with one retry after a
    // fresh search when it fails.
    static unsigned openDevice(DevPar& dev, bool board1000First);

    // The search-end callback the library calls (on its thread) with the controllers found.
    static void searchEndCallback(void* context, std::map<std::string, DevPar>& found);

    // True from the moment an attached controller is being opened until the next detach.
    static bool devicePresent();

public slots:
    void on_devLink(DevPar devPar, bool bOk);
    void on_attachDetach(DevPar devPar, bool attach);

private:
    SingleDeviceFinderManage();

    // A detach that arrived while the wait box was opening a controller; it is acted on once
    // the opening is over, so the device is never removed under the worker.
    bool m_opening = false;
    // Reports that arrived before releaseStartup, in order.
    bool m_holdReports = false;
    std::vector<std::pair<DevPar, bool>> m_heldReports;
    bool m_detachPending = false;
    DevPar m_pendingDetach;
};
