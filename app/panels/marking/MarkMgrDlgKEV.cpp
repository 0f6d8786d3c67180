/*
 * Turns requests to mark, preview or focus into controller runs and books their results. Buttons,
 * shortcuts, device keys and device messages meet in the same three handlers, which choose a plane
 * or axis start by the marking mode. Ordinary starts fill the shared run record m_ctrlData, then
 * build a job, ask about shapes it must leave out, note the part count and open the status window;
 * focusing, material tests and the vision loop's direct call take shorter paths. Device reports
 * come back through the relay, where part counts go into parameter set 0 and the document is
 * brought up to date.
 */
#include "MarkMgrDlgKEV.h"

#include "ui_MarkMgrDlgKEV.h"

#include "FcousStatusDlg.h"
#include "MarkRequest.h"
#include "MarkSet.h"
#include "VisionMarkStatusDlg.h"
#include "canvas/items/ObjectListLink.h"
#include "canvas/scene/CurrentDocScene.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "core/context/AppContext.h"
#include "core/context/AppShell.h"
#include "core/context/MainActionId.h"
#include "core/context/MesSignals.h"
#include "core/settings/ShortKeyMgr.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "core/utils/Display.h"
#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "dataSource/DataSourceEntity.h"
#include "dataSource/DataSourceEntityList.h"
#include "mark/Job.h"
#include "mark/MarkControl.h"
#include "panels/device/ConfigParamDlg.h"
#include "panels/device/MarkStatusDlg.h"
#include "panels/device/PreparedRun.h"
#include "panels/peripherals/SerialScreen.h"
#include "panels/vision/VisionClone.h"
#include "shape/PathOps.h"
#include "shape/ShapeEntity.h"
#include "utils/Json.h"
#include "utils/Logger.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/FormUtils.h"
#include "widgets/controls/WidgetUtils.h"
#include "zurDI/PreparedMark.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurParamMgr.h"

#include <QGraphicsDropShadowEffect>
#include <QLayout>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcMarkPanel, "quorix.markpanel")

namespace {

ZurParamMgr* params()
{
    return ZurParamMgr::instance();
}

std::shared_ptr<ZurClientProcess> deviceClient()
{
    return AppContext::deviceClient();
}

// What a run that could not start says; a job past its bound names the bound and the way out.
QString runFailureText(SdkError result)
{
    QString text = Translate::sdkErrorText(static_cast<int>(result));
    // The bound is shown in whole millions by integer division, and the general error text follows
    // on a second line.
    if (result == kErrTooMuchItems)
        text = MarkMgrDlgKEV::tr("打标数据太大：一次最多 %1 百万个矢量。请减少标刻次数，或缩小图片、降低其分辨率。")
                   .arg(JobBuilder::kMaxVectors / 1000000)
               + QLatin1Char('\n') + text;
    return text;
}

// The shapes a job cannot mark as asked, a line each with why (the first ten, then how many more).
QString shortfallText(const std::vector<JobShortfall>& notes)
{
    constexpr size_t kListed = 10;
    QStringList lines;
    for (size_t i = 0; i < notes.size() && i < kListed; ++i) {
        const JobShortfall& n = notes[i];
        // A shape without a name is called by its type and its index plus one, so index 0 reads as
        // object 1.
        const QString name = n.name.empty() ? MarkMgrDlgKEV::tr("%1 (object %2)")
                                                  .arg(Translate::shapeTypeName(static_cast<quint8>(n.kind)))
                                                  .arg(n.shape + 1)
                                            : QString::fromStdString(n.name);
        QString why;
        // The order of these tests matters: the line-limit case has to come before the general
        // fill case, and an axis step with a known pulse fault before the axis step without one.
        // Whatever is left falls to the last branch, including an array that failed for a reason
        // other than its size.
        if (n.part == JobShortfall::Part::Fill && n.error == kErrOutOfRange)
            why = MarkMgrDlgKEV::tr("its fill would need more than %L1 lines: widen its line spacing or fill fewer "
                                    "shapes at once")
                      .arg(static_cast<qulonglong>(PathOps::kMaxHatchLines));
        else if (n.part == JobShortfall::Part::Fill)
            why = MarkMgrDlgKEV::tr("its fill could not be made: %1").arg(Translate::sdkErrorText(int(n.error)));
        else if (n.part == JobShortfall::Part::Array && n.error == kErrOutOfRange)
            why = MarkMgrDlgKEV::tr("its array holds too many copies to be built");
        else if (n.part == JobShortfall::Part::AxisStep && n.axisFault != AxisPulseFault::None)
            why = Translate::axisPulseFaultText(n.axisFault);
        else if (n.part == JobShortfall::Part::AxisStep)
            why = MarkMgrDlgKEV::tr("its axis cannot return to zero: enable the axis's zero point and give it a zero "
                                    "run speed. Nothing was moved.");
        else
            why = MarkMgrDlgKEV::tr("its lines could not be made: %1").arg(Translate::sdkErrorText(int(n.error)));
        lines << QStringLiteral("%1: %2").arg(name, why);
    }
    // Twelve notes give ten lines and "and 2 more".
    if (notes.size() > kListed)
        lines << MarkMgrDlgKEV::tr("and %n more", nullptr, static_cast<int>(notes.size() - kListed));
    return lines.join(QLatin1Char('\n'));
}

// Says why a job was refused for one of its axis steps (it holds no other note then); false when
// it was not.
bool sayRefusedAxisStep(const PreparedMark& job)
{
    const std::vector<JobShortfall>& notes = job.job().shortfalls;
    // Only a failed job whose single note is an axis step counts as refused. A job that was built
    // successfully returns false here even with such a note, and confirmShortfalls then asks about
    // it like any other shortfall.
    if (job.result() == kErrSuccess || notes.size() != 1 || notes.front().part != JobShortfall::Part::AxisStep)
        return false;
    CMessageBox::show(nullptr, MarkMgrDlgKEV::tr("This job cannot run:\n%1").arg(shortfallText(notes)),
                      CMessageBox::titleTip(), CMessageBox::Ok);
    return true;
}

// The part count and the last part's time of the current device; zeros without one.
MarkCountData currentCountData()
{
    MarkCountData data;
    if (const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev()) {
        if (const std::shared_ptr<MarkControl> ctrl = dev->getMarkCtrl()) {
            // A failed read may leave part of the record filled, so it is set back to its
            // defaults. The count handler adds nothing for a zero time or count.
            if (ctrl->getMarkCountData(data) != kErrSuccess)
                data = MarkCountData();
        }
    }
    return data;
}

// The console lines of the panel: diagnostics only, they change nothing.
void consoleLine(const QString& text)
{
    qCInfo(lcMarkPanel).noquote() << text;
}

// Safe marking with a start input wired: a Mark is started by the start switch, which starts
// nothing else.
bool startSwitchConfirms()
{
    // Both conditions are read at each request, so a change on the device pages counts from the
    // next one. With SafeMark at 1 and a start input index of -1 no switch is wired, and Mark
    // starts the run directly.
    return ostrivane::OEMCfg_GetInt(QStringLiteral("UI"), QStringLiteral("SafeMark"), 0) != 0
           && params()->getZurParam(0).getParam("default").startMarkGpi.index >= 0;
}

// A run armed for the start switch is of the document it was asked for: when another document
// becomes current, or none, the switch no longer starts it.
void dropArmedRun()
{
    if (const std::shared_ptr<ZurClientProcess> client = deviceClient())
        client->dropArmedJob();
}

} // namespace

MarkMgrDlgKEV::MarkMgrDlgKEV(QWidget* parent)
    : CWidget(parent)
    , ui(std::make_unique<Ui::MarkMgrDlgKEV>())
{
    ui->setupUi(this);
    initStyle();
    // Hidden but still in use: syncCtrlData loads this box from the stored settings, and the
    // starts read it as the continuous option.
    ui->ckB_Continuous->hide();

    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &MarkMgrDlgKEV::onNotifyLanguage);
    ui->horizontalWidget->hide();
    ui->ckB_AutoRedlight->hide();
    onNotifyLanguage();
    ui->btnMark->setMenuWidth(20);

    MesSignals* mes = AppContext::relay();
    connect(ui->btnMark, &MenuButton::signal_mainclick, this, &MarkMgrDlgKEV::slot_btnMarkMainclick);
    if (mes) {
        connect(mes, &MesSignals::signal_devMarkDataChanged, this, &MarkMgrDlgKEV::slot_devMarkDataChanged);
        connect(mes, &MesSignals::signal_PenSwitchEvent, this, &MarkMgrDlgKEV::slot_PenSwitchEvent);
        connect(mes, &MesSignals::signal_devMsg, this, &MarkMgrDlgKEV::slot_devMsg);
    }
    connect(ShortKeyMgr::instance(), &ShortKeyMgr::signal_shortkeyTriggered, this, &MarkMgrDlgKEV::on_slot_mainAct);
    // A change of any of these boxes writes all the options to parameter set 0 and its file. Code
    // that sets a box from stored values must therefore block its signals, as syncCtrlData and
    // setOutlineChecked do.
    for (QCheckBox* box : {ui->ckB_AutoRedlight, ui->ckB_RedLightOutLine, ui->ckB_Continuous, ui->ckB_Select})
        connect(box, &QCheckBox::stateChanged, this, &MarkMgrDlgKEV::slot_updateData);
    connect(CurrentDocScene::instance(), &CurrentDocScene::changed, this, &MarkMgrDlgKEV::on_currentDoc_changed);
    if (mes)
        connect(mes, &MesSignals::signal_devMarkState, this, &MarkMgrDlgKEV::slot_signal_devMarkState);
    connect(ui->pbtn_Focus, &QPushButton::clicked, this, [this](bool) { on_focus_clicked(); });
    if (mes) {
        connect(mes, &MesSignals::signal_Com_Key, this, &MarkMgrDlgKEV::slot_signal_Com_Key);
        connect(mes, &MesSignals::signal_key_changed, this, &MarkMgrDlgKEV::slot_key_changed);
        connect(mes, &MesSignals::signal_laserio_changed, this, &MarkMgrDlgKEV::on_laserio_changed);
    }

    ui->pbtn_Focus->hide();
    ui->MarkMgrDlg_Content->hide();
    applyScaledLayout();

    m_counterSave.setSingleShot(true);
    m_counterSave.setInterval(1000);
    connect(&m_counterSave, &QTimer::timeout, this, &MarkMgrDlgKEV::saveCounters);
}

MarkMgrDlgKEV::~MarkMgrDlgKEV()
{
    // No timer is needed any more, because the save below writes the whole of parameter set 0,
    // including part counts not yet in the file. The form is still alive here, so its boxes can be
    // read.
    m_counterSave.stop();
    syncCtrlData(true);
}

void MarkMgrDlgKEV::saveCounters()
{
    if (!m_counterSave.isActive())
        return;
    m_counterSave.stop();
    // A lost count is not worth a box after every part; the log says why the file kept the old one.
    if (const SdkError err = params()->save(0))
        Logger::write(Logger::Error, "Mark", "the part counters could not be written (error 0x%x)",
                      static_cast<unsigned>(err));
}

void MarkMgrDlgKEV::retranslate()
{
    ui->retranslateUi(this);
    // Set after retranslateUi, which puts the form's own text on the button and would drop the key
    // name.
    ui->btnMark->setText(tr("Mark") + QStringLiteral("(F2)"));
}

void MarkMgrDlgKEV::onNotifyLanguage()
{
    retranslate();
}

// ---- Options and layout ------------------------------------------------------------------------

void MarkMgrDlgKEV::loadCtrlData()
{
    m_ctrlData = params()->getZurParam(0).markCtrl;
    syncCtrlData(false);
}

void MarkMgrDlgKEV::syncCtrlData(bool save)
{
    // False copies the stored options to the boxes, true copies the boxes to the stored options
    // and the file.
    if (!save) {
        const int outlineType = params()->getZurParam(0).getParam("default").r_Red.outlineType;
        {
            // Without the blocks the first setChecked would call slot_updateData, which reads both
            // boxes back into m_ctrlData. If both stored options were on and both boxes off,
            // ticking the first would save the second as off before it had been shown.
            const ScopedSignalBlock continuous(ui->ckB_Continuous);
            const ScopedSignalBlock select(ui->ckB_Select);
            ui->ckB_Continuous->setChecked(m_ctrlData.continuous);
            ui->ckB_Select->setChecked(m_ctrlData.selectionOnly);
        }
        setOutlineChecked(outlineType);
        return;
    }
    m_ctrlData.continuous = ui->ckB_Continuous->isChecked();
    m_ctrlData.selectionOnly = ui->ckB_Select->isChecked();
    // The options live in two places of the same set: the run record in markCtrl and the outline
    // style in the "default" laser set. Both are put into the local copy before it goes back to
    // the manager, so one save writes both.
    ZurParam set = params()->getZurParam(0);
    set.markCtrl = m_ctrlData;
    ZurLaserSet laser = set.getParam("default");
    laser.r_Red.outlineType = ui->ckB_RedLightOutLine->isChecked() ? 1 : 0;
    set.setParam(laser);
    params()->setZurParam(set, 0);
    params()->save(0);
}

void MarkMgrDlgKEV::slot_updateData()
{
    syncCtrlData(true);
}

void MarkMgrDlgKEV::setOutlineChecked(int outlineType)
{
    const ScopedSignalBlock block(ui->ckB_RedLightOutLine);
    // Only style 1 ticks the box; any other value shows it empty, and the next save of the options
    // then stores 0.
    ui->ckB_RedLightOutLine->setChecked(outlineType == 1);
}

void MarkMgrDlgKEV::setPreviewShadow(QGraphicsDropShadowEffect* effect)
{
    if (!effect)
        return;
    // A QGraphicsEffect can serve only one widget, and setting it on a second takes it from the
    // first. The preview therefore gets a copy with the same colour, offset and blur.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(effect->color());
    shadow->setOffset(effect->offset());
    shadow->setBlurRadius(effect->blurRadius());
    ui->previewWidget->setGraphicsEffect(shadow);
}

void MarkMgrDlgKEV::applyScaledLayout()
{
    auto* buttons = qobject_cast<QBoxLayout*>(ui->widget_2->layout());
    if (buttons) {
        buttons->setStretch(0, 1);
        buttons->setStretch(1, 1);
        const int em = ostrivane::Style_OneEmSize();
        buttons->setSpacing(em);
        buttons->setContentsMargins(em, 0, em, 0);
        if (m_currentDoc && !m_currentDoc->selectedObjects(false).empty())
            ostrivane::Widget_SetScaledMargins(ui->widget_2, -1, ostrivane::SideLeft);
        // The margins are read back and only the right one is cleared, so that a left margin
        // scaled just above for a selection is kept.
        QMargins m = buttons->contentsMargins();
        m.setRight(0);
        buttons->setContentsMargins(m);
    }
    ostrivane::Widget_SetScaledMargins(ui->MarkMgrDlg_Content, -1, ostrivane::SideLeft | ostrivane::SideRight);
}

// ---- Current document ---------------------------------------------------------------------------

void MarkMgrDlgKEV::on_currentDoc_changed(DocSceneHandle doc)
{
    // The home tab comes as its own scene, or as a null handle.
    if (!doc || !doc->isDocument()) {
        // Leaving a document ends three things: its change reports, a run armed for the start
        // switch, and the scene handle that the starts test before doing anything.
        disconnect(m_docChangedConnection);
        dropArmedRun();
        m_currentDoc.clear();
        return;
    }
    // A document scene that has no document yet changes nothing; the panel stays with the previous
    // one and its armed run. As a result, a scene stored in m_currentDoc had a document when it
    // was taken.
    if (!doc->doc())
        return;
    disconnect(m_docChangedConnection);
    // Compared before the handle is replaced: a repeated report of the same scene keeps its armed
    // run, while a different scene drops it.
    if (m_currentDoc != doc)
        dropArmedRun();
    m_currentDoc = doc;
    m_docChangedConnection = connect(doc.data(), &Scene::signal_doc_changed, this, &MarkMgrDlgKEV::on_docChanged);
}

void MarkMgrDlgKEV::on_docChanged(QString id)
{
    // The signal names its document by id; a report with any other id is ignored.
    if (!m_currentDoc || id != QString::fromStdString(m_currentDoc->uuid()))
        return;
    ObjectList store;
    const bool any = !m_currentDoc->unlockedSelection(store).empty();
    ui->MarkMgrDlg_Content->show();
    if (any)
        ostrivane::Widget_SetScaledMargins(ui->widget_2, -1, ostrivane::SideLeft);
}

std::shared_ptr<ZurDoc> MarkMgrDlgKEV::currentDocument() const
{
    return m_currentDoc ? m_currentDoc->doc() : nullptr;
}

// ---- Shortcuts, keys and device messages ----------------------------------------------------------

void MarkMgrDlgKEV::on_slot_mainAct(int act)
{
    switch (MainActionId(act)) {
    case MainActionId::KeyMark:
        slot_btnMarkMainclick();
        break;
    case MainActionId::KeyPreview:
        on_btn_RedRight_clicked();
        break;
    case MainActionId::KeyFocus:
        on_focus_clicked();
        break;
    case MainActionId::KeyDeviceParameters:
        on_btn_Param_clicked();
        break;
    default:
        break;
    }
}

bool MarkMgrDlgKEV::isCurrentDevice(const DevPar& devPar) const
{
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    // Without a current device nothing matches, so key presses and device messages are then
    // ignored.
    return dev && dev->getDevPar() == devPar;
}

void MarkMgrDlgKEV::slot_key_changed(DevPar devPar, int key, int event)
{
    if (event == 0 || !isCurrentDevice(devPar))
        return;
    // The status window runs its own event loop through exec(), so keys still arrive while a run
    // is shown. Key 15 then stops the run and otherwise starts a preview; key 16 does nothing
    // until the window is closed, which keeps a second mark from starting on top of the first.
    const bool statusOpen = MarkStatusDlg::s_isOpen;
    if (key == 15) {
        if (statusOpen) {
            if (const auto client = deviceClient())
                client->stopMark(nullptr);
        } else {
            on_btn_RedRight_clicked();
        }
    } else if (key == 16 && !statusOpen) {
        slot_btnMarkMainclick();
    }
}

void MarkMgrDlgKEV::slot_signal_Com_Key(DevPar devPar, int key, int event)
{
    slot_key_changed(devPar, key, event);
}

void MarkMgrDlgKEV::requestMarkLater(int ms, const QString& ignoredLine)
{
    // Asked again as it would start: a box that opened meanwhile drops it, as it drops a trigger.
    QTimer::singleShot(ms, this, [this, ignoredLine] {
        if (CMessageBox::isShowing())
            consoleLine(ignoredLine);
        else
            slot_btnMarkMainclick();
    });
}

void MarkMgrDlgKEV::requestPreviewLater(int ms)
{
    QTimer::singleShot(ms, this, &MarkMgrDlgKEV::on_btn_RedRight_clicked);
}

void MarkMgrDlgKEV::slot_devMsg(DevPar devPar, int32_t msgId, QString msg, QString param)
{
    Q_UNUSED(param)
    if (!isCurrentDevice(devPar))
        return;
    const QByteArray text = msg.toUtf8();
    // The field report is read from the text before the message number is looked at, so it is
    // taken from a message of any number. A text with neither prefix leaves the last known field
    // in place.
    if (text.startsWith("IsFiledA"))
        m_isFiledA = true;
    else if (text.startsWith("IsFiledB"))
        m_isFiledA = false;

    const auto client = deviceClient();
    const auto logInputTrigger = [] {
        const int port = params()->getZurParam(0).getParam("default").startRedlightGpi.index;
        Logger::write(Logger::Info, "Quorix", "InPut port[%d] triggers mark", port);
    };

    // Both numbers carry trigger texts, and the branch returns even when no trigger matches, so
    // these messages never reach the door and stop-signal tests below. Number 16 makes a
    // difference only for StopRedStartMark, which is then refused because an axis is moving.
    if (msgId == 1 || msgId == 16) {
        using MarkRequest::Trigger;
        // Read once, before any case can open a box of its own. Triggers that would start a run
        // are dropped while a box is showing; stop, pause and resume are carried out all the same.
        const bool boxShowing = CMessageBox::isShowing();
        switch (MarkRequest::triggerOf(text)) {
        case Trigger::PreviewOneKey:
            if (boxShowing)
                consoleLine(QStringLiteral("redSigTripOneKey CMessageBox::m_isShowing"));
            else
                on_btn_RedRight_clicked();
            break;
        case Trigger::MarkOneKey:
            if (boxShowing) {
                consoleLine(QStringLiteral("markSigTripOneKey CMessageBox::m_isShowing"));
            } else if (startSwitchConfirms()) {
                // The switch confirms a Mark asked on the screen; with none waiting (given up,
                // its document closed or changed) a press marks nothing.
                CMessageBox::showShared(tr("没有等待开关的标刻：请先点击标刻。"));
            } else {
                logInputTrigger();
                slot_btnMarkMainclick();
            }
            break;
        case Trigger::RedToMark:
            consoleLine(QStringLiteral("red to mark m_isShowing:%1").arg(boxShowing ? 1 : 0));
            if (boxShowing) {
                // This trigger judges by the marking mode, not by the message number: outside
                // plane marking it is refused with a message.
                consoleLine(QStringLiteral("redToMarkSigTrip CMessageBox::m_isShowing"));
            } else if (UiParam::get().markType != MarkRequest::MarkTypePlane) {
                CMessageBox::show(this, tr("轴运动中，无法标刻！"), CMessageBox::titleTip(), CMessageBox::Ok);
            } else {
                // The running preview is told to stop first, and the mark is asked for 500 ms
                // later from the event loop, so this handler returns before any job is built. A
                // box that opens in that time cancels the request.
                if (client)
                    client->stopMark(nullptr);
                requestMarkLater(500, QStringLiteral("redToMarkSigTrip CMessageBox::m_isShowing"));
            }
            break;
        case Trigger::StopRed:
            if (client)
                client->stopMark(nullptr);
            break;
        case Trigger::StopRedStartMark:
            if (boxShowing) {
                consoleLine(QStringLiteral("stopRedStartMarkSigTrip CMessageBox::m_isShowing"));
            } else if (msgId == 16) {
                CMessageBox::showShared(tr("轴运动中，无法标刻！"));
            } else {
                if (client)
                    client->stopMark(nullptr);
                requestMarkLater(100, QStringLiteral("stopRedStartMarkSigTrip CMessageBox::m_isShowing"));
            }
            break;
        case Trigger::Pause:
            if (client)
                client->pauseMark(nullptr);
            break;
        case Trigger::Resume:
            if (client)
                client->resumeMark(nullptr);
            break;
        case Trigger::Preview:
            if (boxShowing)
                consoleLine(QStringLiteral("CMessageBox::m_isShowing"));
            else
                requestPreviewLater(100);
            break;
        case Trigger::InputPort:
            if (boxShowing) {
                consoleLine(QStringLiteral("CMessageBox::m_isShowing"));
            } else {
                logInputTrigger();
                requestMarkLater(100, QStringLiteral("CMessageBox::m_isShowing"));
            }
            break;
        }
        return;
    }
    if (msgId == static_cast<int32_t>(kErrDoorOpen)) {
        CMessageBox::showShared(Translate::sdkErrorText(static_cast<int>(kErrDoorOpen)));
        return;
    }
    if (msgId == static_cast<int32_t>(kErrStopSignal)) {
        // The laser set is read when the signal arrives, so the text goes by the port settings in
        // force at that moment.
        const ZurLaserSet laser = params()->getZurParam(0).getParam("default");
        CMessageBox::show(this, MarkRequest::stopSignalText(msg, laser), CMessageBox::titleTip(), CMessageBox::Ok);
    }
}

void MarkMgrDlgKEV::on_laserio_changed(DevPar devPar, uint64_t value)
{
    Q_UNUSED(devPar)
    m_laserIoState = static_cast<int32_t>(static_cast<uint32_t>(value & 0xFFFFFFFFu));
}

void MarkMgrDlgKEV::slot_PenSwitchEvent(DevPar devPar, int event)
{
    Q_UNUSED(devPar)
    fpga_comm_set(event != 0 ? 4 : 5, 0.0f);
}

// ---- After a run ------------------------------------------------------------------------------------

void MarkMgrDlgKEV::slot_signal_devMarkState(DevPar devPar, MarkState curState, MarkState preState, QString str)
{
    Q_UNUSED(devPar)
    Q_UNUSED(str)
    if (curState != MarkStateReady || preState == MarkStateReady)
        return;
    // These two come before the tests on the current document, because the counts and the stepped
    // sources belong to the run that ended, whichever document is open now.
    saveCounters();
    announceSteppedSources();
    const DocSceneHandle scene = m_currentDoc;
    // A parameter test array is left alone: the loop below would otherwise replace the pens its
    // shapes hold.
    const ZurDocPtr doc = currentDocument();
    if (!scene || !doc || scene->isParameterTestArray())
        return;
    // The run may have switched pens (pen-switch inputs, material tests): every shape gets its
    // own pen back, also in its fill layers.
    for (const QSharedPointer<InteractiveObject>& object : scene->objects()) {
        const std::shared_ptr<ShapeEntity> entity = object ? object->sdk_shape() : nullptr;
        if (!entity)
            continue;
        // The shape's present pen is both the starting value and the fallback, so an object that
        // has no "penid" stored keeps the pen it has. With a stored 3 and a present pen of 7, the
        // shape and its enabled fill layers go back to 3.
        int pen = entity->getPenNo();
        object->getUserDataInt("penid", &pen, pen);
        FillParam fill = entity->getFillParam();
        for (FillLayerParam& layer : fill.layers) {
            if (layer.enable)
                layer.penId = static_cast<uint8_t>(pen);
        }
        entity->changeFillParam(fill);
        entity->changePenNo(static_cast<uint8_t>(pen));
    }
    // The pens were changed on the shapes directly, so the scene is told once, for all shapes,
    // after the loop.
    scene->on_doc_chagned(doc, scene->allShapes());
}

namespace {

std::string sourceRecord(const DataSourceEntity& source)
{
    // The saved form serves as a snapshot: two equal texts mean that nothing the source would save
    // has changed.
    utils::JsonObject record;
    source.save(record);
    return record.toJson(true);
}

} // namespace

void MarkMgrDlgKEV::takeRunBaseline()
{
    // The device's part count persists over program starts and may be reset between runs: the
    // parts of a run are counted from the count the device had when the run was requested.
    m_lastMarkCount = currentCountData().markCount;
    // The controller steps the document's own sources, past the document's history.
    const ZurDocPtr doc = currentDocument();
    // The baseline is tied to this document, so a later switch to another tab does not mix up the
    // sources of the two.
    m_runDoc = doc;
    m_runSources.clear();
    if (!doc)
        return;
    for (const auto& [key, source] : doc->sourcesUsedBy(doc->getShapeList()))
        if (source)
            m_runSources.emplace_back(key, sourceRecord(*source));
}

void MarkMgrDlgKEV::announceSteppedSources()
{
    // If the document was closed during the run, this is null, no source is found and the list
    // stays empty. The return below then comes before the document is used.
    const ZurDocPtr doc = m_runDoc.lock();
    std::vector<std::string> stepped;
    for (const auto& [key, record] : m_runSources) {
        const std::shared_ptr<DataSourceEntity> source = doc ? doc->getDataSource(key) : nullptr;
        // If a serial number stood at 5 when the run was asked for and stands at 8 now, the two
        // records differ and its key is listed. A source removed in the meantime is passed over.
        if (source && sourceRecord(*source) != record)
            stepped.push_back(key);
    }
    // Cleared before the early return, so that a later ready report without a new baseline
    // announces nothing.
    m_runDoc.reset();
    m_runSources.clear();
    if (stepped.empty())
        return;
    ShapeList users;
    for (const ShapePtr& shape : doc->getShapeList()) {
        // Each shape is asked about on its own, which tells which shapes use a stepped source. The
        // break keeps a shape that uses two of them from being listed twice.
        for (const auto& used : doc->sourcesUsedBy(ShapeList {shape})) {
            if (std::find(stepped.begin(), stepped.end(), used.first) != stepped.end()) {
                users.push_back(shape);
                break;
            }
        }
    }
    doc->notifyShapeChanged(users);
}

void MarkMgrDlgKEV::slot_devMarkDataChanged(DevPar devPar, MarkDataType type)
{
    Q_UNUSED(devPar)
    if (type != MarkDataCountTime)
        return;
    const MarkCountData data = currentCountData();
    ZurParam set = params()->getZurParam(0);
    ZurLaserSet laser = set.getParam("default");
    if (data.markTimeMs != 0 && data.markCount > 0) {
        // The total before the report is kept so that the same growth can be added to the strip's
        // own total. If the laser set's count goes from 100 to 103, a partTotal of 250 becomes
        // 253, even though the two totals may have been reset at different times.
        const int32_t counted = laser.totalPartCount;
        MarkRequest::addMarkingReport(laser, data.markCount, data.markTimeMs, m_lastMarkCount);
        // The status strip's Total counts on by the parts of the run.
        set.partTotal += laser.totalPartCount - counted;
        // The laser set is put back into the set before the set goes to the manager; the panel's
        // signal follows, so a listener that reads the manager finds the new total.
        set.setParam(laser);
        params()->setZurParam(set, 0);
        if (!m_counterSave.isActive())
            m_counterSave.start();
        emit partTotalChanged(set.partTotal);
    }
    // Moved on even when nothing was added, so that the next report is measured from this count
    // and not from the start of the run.
    m_lastMarkCount = data.markCount;

    if (m_currentDoc) {
        ObjectList variable;
        const ObjectList selected = m_currentDoc->selectedObjects(true);
        // Only objects that are both variable and selected are read again from the document. With
        // none of them the scene is not touched, which matters because this runs at every count
        // report.
        for (const QSharedPointer<InteractiveObject>& object : m_currentDoc->variableObjects()) {
            if (std::find(selected.begin(), selected.end(), object) != selected.end())
                variable.push_back(object);
        }
        if (!variable.empty())
            m_currentDoc->syncFromDoc(variable);
    }
}

// ---- Marking requests ------------------------------------------------------------------------------

namespace {

// The pen window shows the pens of parameter set 0 again.
void reloadPenDock()
{
    if (AppShell* shell = AppShell::instance())
        shell->reloadPenParams();
}

void showTip(const QString& text)
{
    CMessageBox::show(nullptr, text, CMessageBox::titleTip(), CMessageBox::Ok);
}

void showDeviceInvalid()
{
    showTip(Translate::sdkErrorText(static_cast<int>(kErrDeviceInvalid)));
}

std::shared_ptr<ZurDev> validCurrentDevice()
{
    std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    // A missing device and one that is not valid both give null, so callers need a single test.
    return dev && dev->isValid() ? dev : nullptr;
}

} // namespace

void MarkMgrDlgKEV::slot_btnMarkMainclick()
{
    const ZurDocPtr doc = currentDocument();
    if (!doc)
        return;
    const ShapeList shapes = doc->getShapeList();
    if (shapes.empty()) {
        CMessageBox::show(nullptr, tr("Please Add At Least One Element"), CMessageBox::titleAsk(), CMessageBox::Ok);
        return;
    }
    switch (UiParam::get().markType) {
    case MarkRequest::MarkTypePlane: {
        // This returns only once the status window is closed, or the request was refused, so the
        // copies removed below are still in the document while the job is being built and run.
        startPlaneMark(MarkRequest::kModePlane, false, false);
        // Copies that vision marking placed go after every plane request, whatever its outcome.
        const ShapeList clones = visionclone::collectClones(doc);
        // Nothing to remove leaves the document as it was (no change notice, not modified).
        if (!clones.empty()) {
            doc->delShape(clones);
            doc->notifyShapeChanged(ShapeList());
        }
        if (ObjectListLink* list = ObjectListLink::instance())
            list->refresh();
        break;
    }
    case MarkRequest::MarkTypeRoller:
    case MarkRequest::MarkTypeClamp:
        // Roller and clamp take the same start; prepareAxisRun tells them apart later by the
        // marking mode it is given.
        startAxisMark(MarkRequest::kModeAxis, false);
        break;
    case MarkRequest::MarkTypeExpansion:
        startAxisMark(MarkRequest::kModeExpansion, false);
        break;
    case MarkRequest::MarkTypeBatchVision: {
        VisionMarkStatusDlg dialog(nullptr, this, doc);
        dialog.exec();
        break;
    }
    default: // relief marking runs from its own dialog
        break;
    }
}

void MarkMgrDlgKEV::on_btn_RedRight_clicked()
{
    const ZurDocPtr doc = currentDocument();
    if (!doc) {
        CMessageBox::show(nullptr, tr("Please Add At Least One doc"), CMessageBox::titleAsk(), CMessageBox::Ok);
        return;
    }
    if (doc->getShapeList().empty()) {
        CMessageBox::show(nullptr, tr("Please Add At Least One Element"), CMessageBox::titleAsk(), CMessageBox::Ok);
        return;
    }
    ZurParam set = params()->getZurParam(0);
    ZurLaserSet laser = set.getParam("default");
    // The outline style goes into parameter set 0 before the start, so the preview below finds the
    // box's present state. It is changed in memory only; no file is written here.
    laser.r_Red.outlineType = ui->ckB_RedLightOutLine->isChecked() ? 1 : 0;
    set.setParam(laser);
    params()->setZurParam(set, 0);

    switch (UiParam::get().markType) {
    case MarkRequest::MarkTypePlane:
        startPlaneMark(MarkRequest::kModePlane, true, false);
        break;
    case MarkRequest::MarkTypeRoller:
    case MarkRequest::MarkTypeClamp:
        startAxisMark(MarkRequest::kModeAxis, true);
        break;
    case MarkRequest::MarkTypeExpansion:
        startAxisMark(MarkRequest::kModeExpansion, true);
        break;
    default: // relief and batch vision marking have no preview
        break;
    }
}

float MarkMgrDlgKEV::axisCircumference() const
{
    // Only modes above 0 have an axis to turn; the others give 0 at once. Without a MarkSet the
    // diameter stays 0 and is passed on as such.
    if (UiParam::get().markType <= 0)
        return 0.0f;
    int type = 0;
    float diameter = 0.0f;
    if (MarkSet* markSet = MarkSet::instance())
        markSet->getAxisParam(type, diameter);
    return MarkRequest::circumference(diameter);
}

void MarkMgrDlgKEV::markingRange(float& width, float& height) const
{
    // The page the canvas shows for the current marking mode is the marking range.
    const DocView* view = m_currentDoc ? m_currentDoc->docView() : nullptr;
    // A missing view or an empty page falls through to the work area size of the interface
    // settings.
    if (view && view->workArea().isValid()) {
        width = static_cast<float>(view->workArea().width());
        height = static_cast<float>(view->workArea().height());
        return;
    }
    const UiParam ui = UiParam::get();
    width = ui.workAreaWidth;
    height = ui.workAreaHeight;
}

bool MarkMgrDlgKEV::prepareRunShapes(int rangeMode)
{
    const ZurDocPtr doc = currentDocument();
    ShapeList shapes = doc->getShapeList();
    ObjectList objects = m_currentDoc->objects();
    // Both lists are narrowed together, so the visible flags and the range test cover just the
    // shapes that will be marked. An unselected shape outside the page then does not stop the run.
    if (m_ctrlData.selectionOnly) {
        shapes = doc->getSelectedShapes();
        objects = m_currentDoc->selectedObjects(false);
    }
    // The job builder leaves out the shapes whose "visible" is false; without one a shape marks.
    // The flags follow the canvas, written only where they would tell the builder otherwise: a run
    // of a document nobody edited leaves it as it was. One that had to change is a change the
    // document saves, and says.
    ShapeList turned;
    for (const QSharedPointer<InteractiveObject>& object : objects) {
        const std::shared_ptr<ShapeEntity> entity = object ? object->sdk_shape() : nullptr;
        if (!entity)
            continue;
        const bool visible = object->isVisibleFlag();
        bool stored = true;
        const bool given = std::as_const(*entity).getUserData().get("visible", stored) == kErrSuccess;
        // A stored flag is left alone when it already agrees, and a missing one when the object is
        // visible. A hidden object without a flag therefore gets false, and a shown object whose
        // stored flag is false gets true.
        if (given ? stored == visible : visible)
            continue;
        entity->getUserData().set("visible", visible);
        turned.push_back(entity);
    }
    if (!turned.empty())
        doc->notifyShapeChanged(turned);
    float width = 0.0f;
    float height = 0.0f;
    markingRange(width, height);
    // The result is the index of the first shape outside the range, so 0 is already a refusal. The
    // range mode is passed on because axis runs are tested by other rules than plane ones.
    if (MarkRequest::firstShapeOutOfRange(shapes, width, height, rangeMode) >= 0) {
        showTip(tr("The Graphic Element Exceeds The Marking Range, Please Check"));
        return false;
    }
    return true;
}

void MarkMgrDlgKEV::fillRunRecord(int mode, bool preview)
{
    // The count is taken from the stored options each time, because markDirect leaves a 1 in this
    // record.
    m_ctrlData.count = params()->getZurParam(0).markCtrl.count;
    m_ctrlData.flag = true;
    m_ctrlData.mode = mode;
    m_ctrlData.redLight = preview;
}

void MarkMgrDlgKEV::startPlaneMark(int mode, bool preview, bool focus)
{
    if (!m_currentDoc)
        return;
    const std::shared_ptr<ZurClientProcess> client = deviceClient();
    // Asked before the device is tested, so that heat or tilt is what the user is told about
    // first.
    if (client && client->isFlameState()) {
        showTip(tr("检测到高温或者设备倾斜"));
        return;
    }
    const std::shared_ptr<ZurDev> dev = validCurrentDevice();
    if (!dev || !client) {
        showDeviceInvalid();
        return;
    }
    // Focusing builds no job and looks at no shapes. It runs with parameter set 1 and its first
    // pen, or a default pen if the set has none, and stays here until the status window is closed;
    // on_focus_clicked relies on that wait to time its outputs.
    if (focus) {
        const ZurParam second = params()->getZurParam(1);
        client->doLaserTemp(dev, second.getParam("default"), second.pens.empty() ? ZurPenParam() : second.pens[0]);
        MarkStatusDlg dialog(this);
        dialog.showFocusIndication(1);
        dialog.exec();
        return;
    }
    // A plane preview always repeats until it is stopped, whatever the box says; an axis preview
    // does the opposite and runs once.
    m_ctrlData.continuous = preview ? true : ui->ckB_Continuous->isChecked();
    if (!prepareRunShapes(MarkRequest::kModePlane))
        return;
    fillRunRecord(mode, preview);
    const ZurDocPtr doc = currentDocument();

    if (!preview && doc && m_currentDoc->isParameterTestArray()) {
        // Its runs are built as every run's job, from a copy behind the wait box.
        const auto test = std::make_shared<PreparedMaterialTest>(m_ctrlData, doc);
        const SdkError built = PreparedRun::build(*test, this);
        // A cancel in the wait box ends the request without a message, while any other failure is
        // explained.
        if (built == kErrMarkCancelled)
            return;
        if (built != kErrSuccess) {
            CMessageBox::showShared(runFailureText(built));
            return;
        }
        MarkStatusDlg dialog(this);
        // The baseline has to be taken before the run starts, or parts finished early would be
        // missing from the count.
        takeRunBaseline();
        dialog.startMaterialTestMark(dev, test);
        dialog.exec();
        return;
    }

    // Made before the run starts, so it already exists when the first reports arrive, but it is
    // shown only if the start succeeds. With a failure the user sees the message box alone.
    MarkStatusDlg dialog(this);
    const SdkError result = runWithStatus(dialog, client, dev, doc, preview);
    if (result != kErrSuccess)
        CMessageBox::showShared(runFailureText(result));
}

bool MarkMgrDlgKEV::confirmShortfalls(const PreparedMark& job)
{
    const std::vector<JobShortfall>& notes = job.job().shortfalls;
    // True means that the request may go on, not that the job is complete.
    if (notes.empty())
        return true;
    if (sayRefusedAxisStep(job))
        return false;
    // Every shape dropped out, so there is no rest to offer: the reasons are shown without a
    // question.
    if (job.result() == kErrNoShape) {
        showTip(
            tr("Nothing can be marked: these objects cannot be marked as they are set.\n%1").arg(shortfallText(notes)));
        return false;
    }
    if (job.result() != kErrSuccess)
        return true; // the failure itself is said
    // Reached only by a job that can run without the shapes listed. Anything but Yes, including
    // closing the box, counts as a refusal.
    return CMessageBox::show(this,
                             tr("These objects cannot be marked as they are set:\n%1\n\nMark the rest without them?")
                                 .arg(shortfallText(notes)),
                             CMessageBox::titleQuestion(), CMessageBox::Yes | CMessageBox::No)
           == CMessageBox::Yes;
}

void MarkMgrDlgKEV::setJobBuildForTests(JobBuild build)
{
    m_jobBuild = std::move(build);
}

SdkError MarkMgrDlgKEV::runWithStatus(MarkStatusDlg& dialog, const std::shared_ptr<ZurClientProcess>& client,
                                      const std::shared_ptr<ZurDev>& dev, const ZurDocPtr& doc, bool preview)
{
    // The job is made from the run record, so the callers have to fill m_ctrlData completely
    // before they come here.
    PreparedMark job(m_ctrlData, doc);
    PreparedRun::Estimate estimate;
    const SdkError built = PreparedRun::build(job, this, m_jobBuild, client, &estimate);
    // The estimate armed the job for the start switch. However this request ends (refused, given
    // up, the switch's window closed without a run, or the run over), the switch then starts
    // nothing: a run it started has taken the job already.
    const auto letGo = qScopeGuard([&] {
        // Runs as the function returns, which for a started run is after the status window has
        // closed. Locals are destroyed in reverse order, so the estimate is still there to be
        // read.
        if (estimate.result == kErrSuccess)
            client->dropArmedJob(dev);
    });
    if (built == kErrMarkCancelled)
        return kErrSuccess; // the user gave the job up: nothing to start, nothing to say
    // Being built is not the same as having succeeded. A job that was built with an error result,
    // such as no markable shape, goes on so that its notes can be explained; only a job that was
    // never built ends here with the error.
    if (!job.isBuilt()) {
        if (built == kErrMarkAgain)
            consoleLine(QStringLiteral("mark request while a job is being built"));
        return built; // another request's job is being built, or the work failed
    }
    if (!preview && !confirmShortfalls(job))
        return kErrSuccess; // said, and nothing started
    // The estimate covers a single job, so the number of repeats is handed over along with it.
    if (estimate.result == kErrSuccess)
        dialog.setEstimate(estimate.state, m_ctrlData.count);

    if (!preview && startSwitchConfirms()) {
        // A refused job is said at once: the start switch would have nothing to run.
        if (job.result() != kErrSuccess)
            return job.result();
        // The controller starts the prepared run when the start switch is pressed.
        takeRunBaseline();
        // No doMark is sent on this path. The window opens with the hint and waits in exec(); the
        // press arrives while it is open, which is why the baseline is taken first. Success is
        // returned even if the switch was never pressed, so the caller shows no error.
        dialog.showPressSwitchHint();
        dialog.exec();
        return kErrSuccess;
    }
    takeRunBaseline();
    // The device and door are checked before a failed build is reported, as when the run built it.
    const SdkError result = client->doMark(dev, job);
    // The status window opens only for a run that was accepted; a refusal goes back to the caller,
    // which puts it into words.
    if (result == kErrSuccess)
        dialog.exec();
    return result;
}

void MarkMgrDlgKEV::startAxisMark(int mode, bool preview)
{
    if (!m_currentDoc)
        return;
    const std::shared_ptr<ZurClientProcess> client = deviceClient();
    const std::shared_ptr<ZurDev> dev = validCurrentDevice();
    if (!dev || !client) {
        showDeviceInvalid();
        return;
    }
    // An axis preview skips prepareRunShapes, so the visible flags are not refreshed and nothing
    // is tested against the range. Only a real mark can be refused for its shapes here.
    if (preview) {
        m_ctrlData.continuous = false;
    } else {
        m_ctrlData.continuous = ui->ckB_Continuous->isChecked();
        if (!prepareRunShapes(mode))
            return;
    }
    fillRunRecord(mode, preview);
    const ZurDocPtr doc = currentDocument();
    MarkStatusDlg dialog(this);

    ZurParam set = params()->getZurParam(0);
    MarkRequest::AxisRun run;
    // Works on the local copy of parameter set 0 and also fills the run data. The copy is put back
    // before the job is built, so that the build sees the axis settings; it is not saved to the
    // file here.
    MarkRequest::prepareAxisRun(set, UiParam::get().markType, axisCircumference(), run);
    params()->setZurParam(set, 0);
    m_ctrlData.extParam.setExtParam(run.control);
    m_ctrlData.extParam.setAxisKind(run.axisKind);
    const ZurLaserSet laser = set.getParam("default");
    // Both red light outputs are switched off for previews and marks alike, before the job is
    // built.
    ZurDevMgr::instance()->setGpoValue(laser.redLightGpo_a.index, false);
    ZurDevMgr::instance()->setGpoValue(laser.redLightGpo_b.index, false);
    // Replaces the mode fillRunRecord stored. An expansion run thus goes out as an axis run too;
    // its own mode served only for the range test above, and what sets it apart is in the axis
    // data.
    m_ctrlData.mode = MarkRequest::kModeAxis;

    const SdkError result = runWithStatus(dialog, client, dev, doc, preview);
    if (result != kErrSuccess)
        showTip(runFailureText(result));
}

void MarkMgrDlgKEV::on_focus_clicked()
{
    const ZurLaserSet laser = params()->getZurParam(0).getParam("default");
    // An index of -1 means that no focus input is wired, so the controller cannot report the end
    // of focusing.
    if (laser.fcousGpi.index == -1) {
        // Without a focus input the focusing outputs are on for exactly as long as the run's
        // status dialog is open.
        ZurDevMgr::instance()->setGpoValue(laser.RGpo.index, true);
        ZurDevMgr::instance()->setGpoValue(laser.fcous1Gpo.index, true);
        // Returns when the status window closes, or at once if the request is refused; in both
        // cases the two outputs go off straight afterwards. A start that did not wait would switch
        // them off while focusing.
        startPlaneMark(MarkRequest::kModePlane, true, true);
        ZurDevMgr::instance()->setGpoValue(laser.RGpo.index, false);
        ZurDevMgr::instance()->setGpoValue(laser.fcous1Gpo.index, false);
        return;
    }
    const std::shared_ptr<ZurClientProcess> client = deviceClient();
    const std::shared_ptr<ZurDev> dev = validCurrentDevice();
    if (!dev || !client) {
        showDeviceInvalid();
        return;
    }
    // The sense is the reverse of the name: false stands for a failed focus, just as a false
    // status in FcousStatusDlg's failure slot does. In the same way, false from isFcousState()
    // below means that the focus has already been reached.
    if (!client->isFcousFailState()) {
        showTip(tr("对焦失败，请手动对焦"));
        return;
    }
    if (!client->isFcousState()) {
        showTip(tr("已经对焦成功"));
        return;
    }
    const ZurParam second = params()->getZurParam(1);
    client->doLaserTemp(dev, second.getParam("default"), second.pens.empty() ? ZurPenParam() : second.pens[0]);
    FcousStatusDlg dialog(this);
    // The focus itself runs with parameter set 1, while the Z axis comes from set 0.
    dialog.setAxisPar(params()->getZurParam(0).extMarkerPar.axisZParExt);
    dialog.exec();
}

void MarkMgrDlgKEV::on_btn_Param_clicked()
{
    // The device parameters behind the same administrator login as the menu's device pages.
    if (AppShell* shell = AppShell::instance(); shell && !shell->checkAdminLogin())
        return;
    ZurParam set = params()->getZurParam(0);
    ConfigParamDlg dialog(this);
    dialog.setParam(set.getParam("default"), 0);
    // 1 is QDialog::Accepted; any other way of closing leaves the parameters untouched.
    if (dialog.exec() != 1)
        return;
    const ZurLaserSet edited = dialog.getParam();
    set.setParam(edited);
    params()->setZurParam(set, 0);
    params()->save(0);
    // The next preview takes its style from the outline box: it shows the style just chosen.
    setOutlineChecked(edited.r_Red.outlineType);
    reloadPenDock();
}

bool MarkMgrDlgKEV::markDirect(int mode, bool redLight)
{
    const std::shared_ptr<ZurClientProcess> client = deviceClient();
    if (!client)
        return false;
    if (client->isFlameState()) {
        showTip(tr("检测到高温或者设备倾斜"));
        return false;
    }
    // Without a usable controller nothing is sent: the vision loop sees the refusal.
    const std::shared_ptr<ZurDev> dev = validCurrentDevice();
    if (!dev)
        return false;
    // One part, not repeated, whatever the user's options say. The visible flags are not refreshed
    // and the range is not tested on this path, so shapes go in as the document holds them.
    m_ctrlData.continuous = false;
    m_ctrlData.count = 1;
    m_ctrlData.flag = true;
    m_ctrlData.mode = mode;
    m_ctrlData.redLight = redLight;
    const bool selectionOnly = m_ctrlData.selectionOnly;
    // Switched off just while the job is made, so that it takes every shape and not only the
    // selected ones. The user's choice is put back at once; otherwise the next save of the run
    // record could carry the change into the stored options.
    m_ctrlData.selectionOnly = false;
    // The job of the part in view, built as every run's (a Cancel in the wait box is a refusal).
    PreparedMark job(m_ctrlData, currentDocument());
    m_ctrlData.selectionOnly = selectionOnly;
    takeRunBaseline();
    // No status window is opened here, so true means that the run was started, not that it has
    // finished.
    if (PreparedRun::buildAndStart(job, this, client, dev) == kErrSuccess)
        return true;
    // Only a refused axis step is explained to the user at this point; for other failures the
    // caller has just the false result to go by.
    sayRefusedAxisStep(job);
    return false;
}
