#pragma once

#include "core/context/DeviceSearch.h"
#include "core/context/MesSignals.h"
#include "mark/DevPar.h"
#include "mark/MarkState.h"
#include "zurDI/DevPar.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurMsg.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The device client's one callback object; its signals are those of MesSignals, which the levels
// below the application reach through AppContext::mesSignals(). Each callback arrives on a thread of the client (or,
// for document announcements, on the thread that edits the document) and is turned into a Qt
// signal carrying copies of its arguments, so that windows on the GUI thread receive it queued.
// The marking-state callback also drives the signal lamp, the touch screen and the red light of
// the current device, and the keyboard callback asks the user for a value.
class MesObject : public MesSignals, public ZurMsg {
    Q_OBJECT

public:
    MesObject();
    ~MesObject() override;

    // The types the signals carry besides those of the device client (idempotent).
    static void registerMetaTypes();

    // While start-up builds the main window a controller may already be opening: its link reports
    // are kept until the window's pages are there to hear them, then emitted in their order.
    // Any later report waits for those (GUI thread).
    void holdLinkReports();
    void releaseLinkReports();

    // ---- ZurMsg: called by the device client on its own threads ----
    void comKey(const DevPar& dev, int key, int event) override;
    void devLink(const DevPar& dev, bool ok) override;
    void fpgaComm(const DevPar& dev, const fpga_comm_temp& data) override;
    void gpioChanged(const DevPar& dev, int type, uint64_t value) override;
    void keyChanged(const DevPar& dev, int type, int value) override;
    void laserIoChanged(const DevPar& dev, uint64_t value) override;
    void devMarkState(const DevPar& dev, int curState, int preState, const char* msg) override;
    void devMarkStateMulti(const DevPar& dev, int curState, int preState, const char* msg) override;
    void devMarkError(DevPar dev, int32_t errorType, const char* str) override;
    void devMarkDataChanged(const DevPar& dev, MarkDataType type) override;
    void devMsg(const DevPar& dev, int32_t msgId, const char* msg, const char* param) override;
    void devAttach(const DevPar& dev) override;
    void devDetach(const DevPar& dev) override;
    void devSilentNotice(const DevPar& dev, int code, const char* msg) override;
    void devDoorStatus(const DevPar& dev, int state) override;
    void devFocusStatus(const DevPar& dev, int state) override;
    void devFlameStatus(const DevPar& dev, int state) override;
    void devFcousFailStatus(const DevPar& dev, int state) override;
    void penSwitchEvent(const DevPar& dev, int index) override;
    // Asks the user for the value of a keyboard data source; the device thread waits.
    bool keyboardInput(const KeyboardDataParam& request, std::wstring& value) override;
    bool refusedRequest(const DevPar& dev, int requestId) override;
    void docShapeChanged(ZurDocPtr doc, ShapeList changed) override;
    void selectedShapeChanged(ZurDocPtr doc) override;

    // A keyboard data source's request for a value, as the user is asked for it.
    struct KeyboardRequest {
        QString prompt;
        bool fixedLength = false;
        int length = 0;
        bool hasMinimum = false;
        qulonglong minimum = 0;
        bool hasMaximum = false;
        qulonglong maximum = 0;
    };
    // Why `text` does not answer the request (the message shown to the user), or an empty text
    // when it does. With a limit the text must be a number of decimal digits, as the data source
    // itself accepts.
    static QString keyboardRefusal(const KeyboardRequest& request, const QString& text);
    // Shows the input box over the main window until the text is accepted (true, *value set) or
    // the user cancels (false, *value untouched); every refusal is shown first. Any thread; the
    // calling thread waits for the answer.
    static bool askKeyboardValue(const KeyboardRequest& request, QString* value);

private:
    std::mutex m_linkMutex;
    bool m_holdLinks = false;
    std::vector<std::pair<DevPar, bool>> m_heldLinks;
};
