/*
 * Passes the device client's callbacks on as Qt signals, turning C strings into QString and
 * integer states into enums or flags on the way. Link reports take a detour: between
 * holdLinkReports and releaseLinkReports they collect in a list guarded by m_linkMutex. A change
 * of marking state first switches the lamp, screen and red light of the current device and is then
 * emitted for whichever device reported it. Screen records go to the screen's receiver instead of
 * a signal. A keyboard request loops between the input box and keyboardRefusal until a text passes
 * or the user cancels.
 */
#include "MesObject.h"

#include "CApp.h"
#include "MainWindowKEV.h"
#include "core/settings/UiParam.h"
#include "dataSource/SourceParams.h"
#include "mark/MarkControl.h"
#include "panels/peripherals/SerialScreen.h"
#include "utils/Prefetch.h"
#include "widgets/controls/CInputDialog.h"
#include "widgets/controls/CMessageBox.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"

#include <QLoggingCategory>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

Q_LOGGING_CATEGORY(lcRelay, "quorix.relay")

namespace {

QString fromUtf8(const char* text)
{
    // A null pointer becomes a null QString. Other text is copied, so a queued signal does not
    // depend on the caller's buffer.
    return text ? QString::fromUtf8(text) : QString();
}

// Screen events of the marking state: a run starts, or anything else changes.
constexpr int kScreenMarkStarted = 1;
constexpr int kScreenMarkChanged = 2;
// Signal lamp modes.
constexpr int kLampIdle = 1;
constexpr int kLampMarking = 2;

} // namespace

MesObject::MesObject()
    : MesSignals(nullptr)
{
}

MesObject::~MesObject() = default;

void MesObject::registerMetaTypes()
{
    // Queued signals look their argument types up by name, so the map is registered under both
    // spellings. call_once lets several threads or repeated calls come here.
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<DevParMap>("DevParMap");
        qRegisterMetaType<DevParMap>("std::map<std::string,DevPar>");
    });
}

void MesObject::comKey(const DevPar& dev, int key, int event)
{
    emit signal_Com_Key(dev, key, event);
}

void MesObject::holdLinkReports()
{
    std::lock_guard<std::mutex> lock(m_linkMutex);
    m_holdLinks = true;
}

void MesObject::releaseLinkReports()
{
    // Emitted under the lock, so that a report arriving meanwhile waits and follows them, and off
    // the GUI thread as the controller emits them, so that every window gets them queued.
    std::lock_guard<std::mutex> lock(m_linkMutex);
    m_holdLinks = false;
    // Taking the list out leaves m_heldLinks empty, so a second release emits nothing.
    const std::vector<std::pair<DevPar, bool>> held = std::exchange(m_heldLinks, {});
    if (held.empty())
        return;
    // join keeps held, captured by reference, alive for the thread and returns only after the last
    // report is emitted. The lock is held all that time, so a slot connected directly must not
    // call back into devLink.
    std::thread([this, &held] {
        for (const auto& report : held)
            emit signal_devLink(report.first, report.second);
    }).join();
}

void MesObject::devLink(const DevPar& dev, bool ok)
{
    {
        // The inner block frees the lock before the emit below, so slots reached by a normal
        // report run without it. A held report is stored as a copy of dev.
        std::lock_guard<std::mutex> lock(m_linkMutex);
        if (m_holdLinks) {
            m_heldLinks.emplace_back(dev, ok);
            return;
        }
    }
    emit signal_devLink(dev, ok);
}

void MesObject::fpgaComm(const DevPar&, const fpga_comm_temp& data)
{
    // The length comes from the device: a record that claims more than it holds is dropped
    // rather than read past its end.
    const fpga_comm_temp record = data;
    // Both ends are allowed: a length of 0 and one equal to the size of data pass, one byte more
    // is dropped. The check and the call below use the same local copy.
    if (record.length < 0 || record.length > int(sizeof(record.data))) {
        static std::atomic<bool> logged {false};
        // exchange returns the previous value, so one thread logs the first bad record and later
        // ones are dropped silently.
        if (!logged.exchange(true))
            qCWarning(lcRelay) << "screen record with an impossible length" << record.length << "dropped";
        return;
    }
    screenFeedReceivedData(reinterpret_cast<const char*>(record.data), record.length);
}

void MesObject::gpioChanged(const DevPar& dev, int type, uint64_t value)
{
    emit signal_gpio_changed(dev, type, value);
}

void MesObject::keyChanged(const DevPar& dev, int type, int value)
{
    emit signal_key_changed(dev, type, value);
}

void MesObject::laserIoChanged(const DevPar& dev, uint64_t value)
{
    emit signal_laserio_changed(dev, value);
}

void MesObject::devMarkState(const DevPar& dev, int curState, int preState, const char* msg)
{
    const QString text = fromUtf8(msg);

    // The lamp, the screen and the red light belong to the device the program works with; a
    // report of another controller (one being closed, say) must not switch them.
    const std::shared_ptr<ZurDev> current = ZurDevMgr::instance()->getCurrentDev();
    const CApp* app = CApp::instance();
    const std::shared_ptr<ZurClientProcess> client = app ? app->client() : nullptr;
    // Without a current device, a client or a matching device, the whole block is skipped and the
    // signal below still goes out.
    if (current && client && current->getDevPar() == dev) {
        // Only the step from PrepareMark to Marking counts as a start. Marking to Ready, for
        // example, takes the other branch: idle lamp, screen event 2 and, if the setting is on,
        // the red light.
        if (curState == MarkStateMarking && preState == MarkStatePrepareMark) {
            client->ctrlAS(current, kLampMarking);
            fpga_comm_set(kScreenMarkStarted, 0.0f);
        } else {
            // In the door state the lamp and the screen are left as they are; the red light test
            // below still runs.
            if (!client->isDoorState()) {
                client->ctrlAS(current, kLampIdle);
                fpga_comm_set(kScreenMarkChanged, 0.0f);
            }
            const bool runEnded
                = preState == MarkStatePrepareExit || preState == MarkStateMarking || preState == MarkStatePreview;
            if (curState == MarkStateReady && runEnded && UiParam::get().redSignal_checkbox) {
                // "Red light is always on": it comes back once a run is over.
                if (const std::shared_ptr<MarkControl> ctrl = current->getMarkCtrl())
                    ctrl->setRedLight(true);
            }
        }
    }

    // Emitted for every device, not just the current one, so a receiver has to look at dev.
    emit signal_devMarkState(dev, MarkState(curState), MarkState(preState), text);
}

void MesObject::devMarkStateMulti(const DevPar& dev, int curState, int preState, const char* msg)
{
    emit signal_devMarkstateMulit(dev, MarkState(curState), MarkState(preState), fromUtf8(msg));
}

void MesObject::devMarkError(DevPar dev, int32_t errorType, const char* str)
{
    emit signal_devMarkError(dev, errorType, fromUtf8(str));
}

void MesObject::devMarkDataChanged(const DevPar& dev, MarkDataType type)
{
    emit signal_devMarkDataChanged(dev, type);
}

void MesObject::devMsg(const DevPar& dev, int32_t msgId, const char* msg, const char* param)
{
    emit signal_devMsg(dev, msgId, fromUtf8(msg), fromUtf8(param));
}

void MesObject::devAttach(const DevPar& dev)
{
    // Attach and detach share one signal; the flag tells them apart.
    emit signal_devAttachDetach(dev, true);
}

void MesObject::devDetach(const DevPar& dev)
{
    emit signal_devAttachDetach(dev, false);
}

void MesObject::devSilentNotice(const DevPar&, int, const char*)
{
}

void MesObject::devDoorStatus(const DevPar& dev, int state)
{
    emit signal_devDoorStatus(dev, state != 0);
}

void MesObject::devFocusStatus(const DevPar& dev, int state)
{
    emit signal_devFocusStatus(dev, state != 0);
}

void MesObject::devFlameStatus(const DevPar& dev, int state)
{
    emit signal_devFlameStatus(dev, state != 0);
}

void MesObject::devFcousFailStatus(const DevPar& dev, int state)
{
    emit signal_devFcousFailStatus(dev, state != 0);
}

void MesObject::penSwitchEvent(const DevPar& dev, int index)
{
    emit signal_PenSwitchEvent(dev, index);
}

bool MesObject::refusedRequest(const DevPar&, int)
{
    return false;
}

void MesObject::docShapeChanged(ZurDocPtr doc, ShapeList changed)
{
    // The emit comes before the release because it still needs the list; queued receivers get
    // their own copies during it.
    emit signal_docShapeChanged(std::move(doc), changed);
    utils::releaseAll(changed);
}

void MesObject::selectedShapeChanged(ZurDocPtr doc)
{
    emit signal_selectedShapeChanged(doc);
}

QString MesObject::keyboardRefusal(const KeyboardRequest& request, const QString& text)
{
    // Counted in code points, not UTF-16 units, so a character stored as a surrogate pair counts
    // once. With a length of 4, "AB12" passes and "AB1" is refused.
    if (request.fixedLength && text.toUcs4().size() != request.length) {
        return QStringLiteral("%1=%2")
            .arg(QObject::tr("The length of the input character must be equal to"))
            .arg(request.length);
    }
    // Without limits any text that passed the length check is accepted, even an empty one.
    if (!request.hasMinimum && !request.hasMaximum)
        return QString();
    // all_of is true for an empty text, hence the separate test. Checking digits first refuses
    // forms the conversion itself would take, such as "+5" or " 5".
    const bool digitsOnly = !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    bool isInteger = false;
    // A number too large for 64 bits, such as 18446744073709551616, leaves isInteger false and is
    // refused as not being an integer.
    const qulonglong value = digitsOnly ? text.toULongLong(&isInteger, 10) : 0;
    if (!isInteger)
        return QStringLiteral("%1").arg(QObject::tr("The input character must be an integer"));
    // Both limits are inclusive: with a minimum of 10, "9" is refused and "10" passes.
    if (request.hasMinimum && value < request.minimum)
        return QStringLiteral("%1%2").arg(QObject::tr("Integer must be greater than or equal to")).arg(request.minimum);
    if (request.hasMaximum && value > request.maximum)
        return QStringLiteral("%1%2").arg(QObject::tr("Integer must be less than or equal to")).arg(request.maximum);
    return QString();
}

bool MesObject::keyboardInput(const KeyboardDataParam& request, std::wstring& value)
{
    KeyboardRequest r;
    r.prompt = QString::fromStdString(request.prompt);
    r.fixedLength = request.fixedCharCountEnabled;
    r.length = int(request.fixedCharCount);
    r.hasMinimum = request.minEnabled;
    r.minimum = request.minValue;
    r.hasMaximum = request.maxEnabled;
    r.maximum = request.maxValue;
    QString text;
    // On cancel the client's value stays untouched and false is returned.
    if (!askKeyboardValue(r, &text))
        return false;
    value = text.toStdWString();
    return true;
}

bool MesObject::askKeyboardValue(const KeyboardRequest& request, QString* value)
{
    CInputDialog::InputSet set;
    set.title = tr("Keyboard input");
    set.hint = request.prompt;
    for (;;) {
        // Cleared in each round, so the box opens empty again after a refusal.
        set.text.clear();
        QString text;
        // 2 is the result for a confirmed input; any other result counts as cancelling.
        if (CInputDialog::getInput(set, &text, MainWindow::existingInstance()) != 2)
            return false;
        const QString refusal = keyboardRefusal(request, text);
        if (refusal.isEmpty()) {
            // value may be null, in which case the accepted text is discarded and true still
            // returned.
            if (value)
                *value = text;
            return true;
        }
        CMessageBox::show(MainWindow::existingInstance(), refusal, CMessageBox::titleTip(), CMessageBox::Ok);
    }
}
