/*
 * Shows a strip with the pointer position, the part count and marking time of the current
 * controller, the part total, the user and short messages. Device signals drive it: data changes
 * fill the count and time and note that a part was marked, while state and error signals decide
 * whether the end of a run is announced. Announcements and save failures go through one message
 * queue, which a timer steps through and the label displays. The part total is read from and
 * written to parameter set 0.
 */
#include "StatusDock.h"
#include "core/users/UserPermission.h"
#include "ui_StatusDock.h"

#include "CApp.h"
#include "MesObject.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "core/context/AppContext.h"
#include "core/translations/Translate.h"
#include "core/utils/ImageCache.h"
#include "core/utils/Theme.h"
#include "mark/MarkControl.h"
#include "mark/MarkRecords.h"
#include "widgets/controls/UiPropertyObj.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurParamMgr.h"

#include <QIntValidator>
#include <QSignalBlocker>
#include <QTime>

namespace {

constexpr int kMessageIntervalMs = 3000;
constexpr int kMarkDoneKey = 1;
constexpr quint64 kDayMs = 24ull * 60 * 60 * 1000;

// Null when no controller is current, so callers must test the result before using it.
std::shared_ptr<MarkControl> currentMarkControl()
{
    std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    return dev ? DevAdaptor::getMarkCtrl(dev) : nullptr;
}

} // namespace

StatusDock::StatusDock(QWidget* parent)
    : CWidget(parent)
    , ui(std::make_unique<Ui::StatusDock>())
{
    ui->setupUi(this);
    initStyle();
    ui->widget->hide();
    ui->edit_Count->setValidator(new QIntValidator(1, 999, ui->edit_Count));
    ui->label_user->setText(Translate::userDisplayName(UserPermission::currentUser()));
    setScaledMinimumWidth(ui->widget_msg, 200);
    setScaledMinimumWidth(ui->label_position, 100);
    // The longest marking time (the controller counts up to 2^32 - 1 microseconds, "1:11:34:967")
    // needs the time field's whole 80 px: the field keeps them at every width of the window.
    ui->edit_Time->setMinimumWidth(ui->edit_Time->maximumWidth());
    // Without the application object or its relay the strip still works, but no marking data,
    // state or error reaches it.
    if (CApp* app = CApp::instance()) {
        if (MesObject* mes = app->mesObject()) {
            connect(mes, &MesObject::signal_devMarkDataChanged, this, &StatusDock::slot_devMarkDataChanged);
            connect(mes, &MesObject::signal_devMarkState, this, &StatusDock::slot_devMarkState);
            connect(mes, &MesObject::signal_devMarkError, this, &StatusDock::slot_devMarkError);
        }
    }
    connect(DrawToolInteractive::instance(), &DrawToolInteractive::signal_mousePositionChanged, this,
            &StatusDock::onMousePositionChanged);
    connect(&m_msgTimer, &QTimer::timeout, this, &StatusDock::onMessageTimeout);
    // A language chosen while the program runs reaches the strip at once, as the other panels.
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &StatusDock::retranslate);
    ui->edit_Count->setText(QString::number(ZurParamMgr::instance()->getZurParam(0).partTotal));
    ui->btn_login->setIcon(ostrivane::Icon_Cached(ostrivane::Theme_ImagePath(QStringLiteral("login.png"))));
}

// Defined here, where the generated form class is complete, because the unique_ptr needs the full
// type to delete it.
StatusDock::~StatusDock() = default;

void StatusDock::retranslate()
{
    // The form's texts come back in the new language; what the strip filled in stays.
    const QString part = ui->edit_Part->text();
    const QString time = ui->edit_Time->text();
    const QString count = ui->edit_Count->text();
    ui->retranslateUi(this);
    ui->edit_Part->setText(part);
    ui->edit_Time->setText(time);
    ui->edit_Count->setText(count);
    ui->label_user->setText(Translate::userDisplayName(UserPermission::currentUser()));
}

// The remainder keeps the value inside the one day QTime can hold, so longer times wrap: 90061001
// ms leaves 3661001 ms and gives "1:1:1:001". Only the milliseconds are padded.
QString StatusDock::formatMarkTime(quint64 milliseconds)
{
    return QTime::fromMSecsSinceStartOfDay(int(milliseconds % kDayMs)).toString(QStringLiteral("H:m:s:zzz"));
}

void StatusDock::onMousePositionChanged(QPointF pos)
{
    ui->label_position->setText(
        QStringLiteral("(%1,%2)").arg(QString::number(pos.x(), 'f', 3), QString::number(pos.y(), 'f', 3)));
}

void StatusDock::slot_devMarkDataChanged(DevPar, MarkDataType type)
{
    if (type != MarkDataType(1))
        return;
    // Stays at its defaults when there is no controller, and is set back to them when the read
    // fails, so the fields never show a half-read result.
    MarkCountData data;
    if (std::shared_ptr<MarkControl> ctrl = currentMarkControl()) {
        if (ctrl->getMarkCountData(data) != kErrSuccess)
            data = MarkCountData();
    }
    ui->edit_Part->setText(QString::number(data.markCount));
    ui->edit_Time->setText(formatMarkTime(data.markTimeUs / 1000));
    // A part of the run is done, not the run: the strip says so when the run ends
    // (slot_devMarkState). Total follows the marking panel, which counts the run's parts into it
    // (showPartTotal).
    if (data.markCount > 0)
        m_runMarked = true;
}

// A run is announced only if a part was counted after it began and neither a stop nor an error
// came before the ready state. For example, prepare, count 1, ready posts the message; prepare,
// count 1, error, ready does not.
void StatusDock::slot_devMarkState(DevPar, MarkState curState, MarkState, QString)
{
    switch (curState) {
    case MarkStatePrepareMark: // a run begins
        m_runMarked = false;
        m_runBroken = false;
        break;
    case MarkStatePrepareExit: // it was stopped
        m_runBroken = true;
        break;
    case MarkStateReady:
        // The marking window closes by itself when a run ends: the strip says that it is done.
        if (m_runMarked && !m_runBroken)
            postMessage(tr("标刻完成"), kMarkDoneKey);
        // Cleared so that a second ready report without a new run posts nothing.
        m_runMarked = false;
        m_runBroken = false;
        break;
    default:
        break;
    }
}

void StatusDock::slot_devMarkError(DevPar, int32_t, QString)
{
    m_runBroken = true;
}

void StatusDock::showPartTotal(int total)
{
    ui->edit_Count->setText(QString::number(total));
}

void StatusDock::on_btn_Reset_clicked()
{
    // The fields go to zero at once, even when no controller is there to have its own count reset.
    ui->edit_Part->setText(QStringLiteral("0"));
    ui->edit_Time->setText(formatMarkTime(0));
    if (std::shared_ptr<MarkControl> ctrl = currentMarkControl())
        ctrl->resetMarkCount(0);
}

void StatusDock::on_edit_Count_editingFinished()
{
    bool ok = false;
    int total = ui->edit_Count->text().toInt(&ok, 10);
    if (!ok || total <= 0) {
        total = 1;
        const QSignalBlocker block(ui->edit_Count);
        ui->edit_Count->setText(QStringLiteral("1"));
    }
    ZurParam param = ZurParamMgr::instance()->getZurParam(0);
    // An unchanged total ends here, so leaving the field does not write the parameters again.
    if (param.partTotal == total)
        return;
    param.partTotal = total;
    ZurParamMgr::instance()->setZurParam(param, 0);
    // Kept over a restart as every other value of the set.
    if (ZurParamMgr::instance()->save(0) != kErrSuccess)
        postMessage(tr("The total could not be saved; it is kept until the program ends."));
}

void StatusDock::on_btn_login_clicked()
{
    ui->label_user->setText(Translate::userDisplayName(UserPermission::currentUser()));
}

void StatusDock::postMessage(const QString& text, int key, int kind, int keep)
{
    Message message;
    message.text = text;
    message.key = key;
    message.kind = kind;
    // Only a message with a key can stay in the queue; one without is shown once and dropped.
    message.keep = key != 0 ? keep : 0;
    bool replaced = false;
    if (key != 0) {
        for (Message& m : m_messages) {
            if (m.key == key) {
                // A repeated key overwrites the queued message in place, keeping its turn instead
                // of adding a duplicate.
                m = message;
                replaced = true;
                break;
            }
        }
    }
    if (!replaced)
        m_messages.append(message);
    // Restarting the timer gives the message shown by the next call a full interval.
    m_msgTimer.start(kMessageIntervalMs);
    onMessageTimeout();
}

void StatusDock::removeMessage(int key)
{
    for (int i = 0; i < m_messages.size(); ++i) {
        if (m_messages[i].key == key) {
            m_messages.removeAt(i);
            break;
        }
    }
    onMessageTimeout();
}

// Shows the head of the queue, then prepares the next turn. A kept message moves to the back,
// others leave. With kept A queued, posting plain B shows A and leaves B, A; the next tick shows B
// and removes it, and the one after shows A again.
void StatusDock::onMessageTimeout()
{
    // Reached one tick after the last unkept message was shown, which is what finally clears its
    // text.
    if (m_messages.isEmpty()) {
        m_msgTimer.stop();
        ui->label_msg->clear();
        return;
    }
    // A copy, because the list entry is moved or removed below.
    const Message first = m_messages.first();
    ui->label_msg->setText(first.text);
    if (first.keep) {
        if (m_messages.size() >= 2)
            m_messages.append(m_messages.takeFirst());
    } else {
        m_messages.removeFirst();
    }
}
