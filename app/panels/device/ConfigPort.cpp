/*
 * Ties each port function of the form to its record in the laser set. Two tables, inputFields and
 * outputFields, pair a port list with a record and a level button, and loadParam and saveParam
 * walk the same tables, so a new function needs a row there; rows marked own are saved by hand.
 * saveParam writes the controls into param, and exportParam copies param into the caller's set, so
 * it has to run second. Between the two, the conflict slots keep a port from being used twice in
 * one group, and controller reports mark the inputs that are low.
 */
#include "ConfigPort.h"
#include "ui_ConfigPort.h"

#include "core/context/AppContext.h"
#include "core/context/MesSignals.h"
#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/FormUtils.h"
#include "widgets/controls/WidgetUtils.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"

#include <QCoreApplication>
#include <QSignalBlocker>

#include <algorithm>
#include <vector>

namespace {

// Stands in for the controller's own port masks when there is no current controller, so that every
// port is offered.
constexpr int kAllPorts = 0x3FFF; // IN1..IN14, OUT1..OUT14
constexpr int kBuzzerPort = 3;
constexpr int kInputStates = 0; // the type of a GPIO report that carries the input levels
const char* const kWarning = "warning danger";

// Item data of a port that the list offers under no name of its own.
const char* const kUnavailable = "unavailable";

// The number shown for a hardware input index: IN1 is index 1 and IN2 index 0.
int inputNumber(int index)
{
    // Only the first two are swapped: index 0 gives 2, index 1 gives 1, index 2 gives 3 and index
    // 13 gives 14.
    return index == 0 ? 2 : (index == 1 ? 1 : index + 1);
}

// The pin levels of the laser alarm: the entry is a signed byte, -1 meaning not watched.
int pinEntry(uint8_t stored)
{
    // A stored 255 becomes -1, while 0 and 1 stay as they are. Without the cast 255 would never
    // compare equal to -1.
    return static_cast<int8_t>(stored);
}

bool level(const CImageButton* button)
{
    // The button's value is the one initPorts attached to its images: 1 for high, 0 for low.
    return button->currentValue().toInt() != 0;
}

int levelValue(bool on)
{
    return on ? 1 : 0;
}

} // namespace

ConfigPort::ConfigPort(QWidget* parent)
    : ParaBase(parent)
    , ui(std::make_unique<Ui::ConfigPort>())
{
    ui->setupUi(this);
    initStyle();
    setEscapeHides(true);

    const QString doorTitle = ostrivane::OEMCfg_GetString(QStringLiteral("UI"), QStringLiteral("EDoorPortTitle"));
    // An empty title leaves the form's own. The edition's text serves as the translation key, so a
    // title without a translation appears as written.
    if (!doorTitle.isEmpty())
        ui->gbDRPort->setTitle(QCoreApplication::translate("ConfigPort", doorTitle.toUtf8().constData()));

    // Hiding takes no control out of the page's work: cmbSuspendInput and btnMarkEndOutputLevel,
    // for example, are still filled by loadParam and read by saveParam.
    for (QWidget* w : std::initializer_list<QWidget*> {ui->btnRedlightOutputLevel,
                                                       ui->btnRedlightInputLevel,
                                                       ui->chkHardWareTrigger,
                                                       ui->btnStartMarkInputLevel,
                                                       ui->btnMarkingOutputLevel,
                                                       ui->btnMarkEndOutputLevel,
                                                       ui->chkMarkSuspend,
                                                       ui->cmbSuspendInput,
                                                       ui->btnSuspendInputLevel,
                                                       ui->cmbFlameOutput,
                                                       ui->lblFlameOutput,
                                                       ui->cmbFailOutput,
                                                       ui->lblFailOutput,
                                                       ui->cmbBuzzerInput,
                                                       ui->lblBuzzerInput,
                                                       ui->cmbautoFocusOutput,
                                                       ui->lblautoFocusOutput,
                                                       ui->cmbRedLightInput_b,
                                                       ui->lblRedLightInput_b,
                                                       ui->groupBox_4,
                                                       ui->groupBox_7})
        w->hide();

    ui->checkBox_OneKey->setToolTip(tr("空闲状态下，短按：触发红光预览\n红光预览状态下，短按：停止预览\n"
                                       "空闲状态下，长按3s：开始标刻\n标刻状态下，短按：暂停标刻\n"
                                       "暂停状态下，短按：继续标刻\n"));
    initPorts();

    // Connected after initPorts, so the lists are filled before the first report arrives. Without
    // a context or relay the page works, but no input is ever marked.
    if (AppContext* context = AppContext::instance())
        if (MesSignals* relay = context->mesSignals())
            connect(relay, &MesSignals::signal_gpio_changed, this, &ConfigPort::slot_gpio_changed);
}

ConfigPort::~ConfigPort() = default;

void ConfigPort::initPorts()
{
    // buildGroup appends, so a second run without clearing would enter each list twice.
    m_inputGroup.clear();
    m_outputGroup.clear();
    ui->leStopMarkPulseWidth->setRange(0, 9999999, 0);
    ui->leMarkEndPulseWidth->setRange(0, 100000, 0);
    ui->leFilterTime->setRange(0, 10000, 0);

    int inMask = kAllPorts;
    int outMask = kAllPorts;
    if (const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev()) {
        inMask = dev->getPortIn();
        outMask = dev->getPortOut();
    }
    // The lists are filled before buildGroup connects them, so filling them starts no conflict
    // check.
    for (CComboBox* box :
         {ui->cmbDoorInput, ui->cmbSuspendInput, ui->cmbRDYInput, ui->cmbRedLightInput, ui->cmbStartMarkInput,
          ui->cbbFocus2, ui->cmbFlameInput, ui->cmbFailInput, ui->cmbautoFocusInput})
        fillInputPortComboBox(box, inMask);
    for (CComboBox* box :
         {ui->cmbStopMarkOutput, ui->cmbRDYOutput, ui->cmbLaserPort, ui->cmbRedLightOutput, ui->cmbMarkingOutput,
          ui->cmbMarkEndOutput, ui->cmbLaserOutput, ui->cmbLaserSourceOutput, ui->cbbFocus1})
        fillOutputPortComboBox(box, outMask);

    const QString high = ostrivane::Theme_ImagePath(QStringLiteral("plain/highlevel.png"));
    const QString low = ostrivane::Theme_ImagePath(QStringLiteral("plain/lowlevel.png"));
    // Every level button gets the same two values, the ones levelValue produces and level reads
    // back.
    for (CImageButton* button :
         {ui->btnStopMarkOutputLevel, ui->btnDoorInputLevel, ui->btnSuspendInputLevel, ui->btnLaserRDYInputLevel,
          ui->btnLaserRDYOutputLevel, ui->btnLaserPowerPortLevel, ui->btnRedlightOutputLevel, ui->btnRedlightInputLevel,
          ui->btnMarkingOutputLevel, ui->btnMarkEndOutputLevel, ui->btnStartMarkInputLevel, ui->btnLaser16putLevel,
          ui->btnLaser21putLevel, ui->btnLaser11putLevel, ui->btnLaser12putLevel, ui->btnLaserOutputLevel}) {
        button->addImage(high, 1, QString());
        button->addImage(low, 0, QString());
    }

    // cmbautoFocusInput is not a member, so it is neither checked for conflicts nor marked by
    // slot_gpio_changed.
    buildGroup(m_inputGroup,
               {{ui->cmbDoorInput, QT_TR_NOOP("与安全门输入端口冲突")},
                {ui->cmbSuspendInput, QT_TR_NOOP("Conflict with marking pause input port")},
                {ui->cmbRDYInput, QT_TR_NOOP("Conflict with laser ready input port")},
                {ui->cmbRedLightInput, QT_TR_NOOP("与指示光输入端口冲突")},
                {ui->cmbStartMarkInput, QT_TR_NOOP("与启动标记输入端口冲突")},
                {ui->cbbFocus2, QT_TR_NOOP("与对焦输入端口冲突")},
                {ui->cmbFlameInput, QT_TR_NOOP("与火焰报警输入端口冲突")},
                {ui->cmbFailInput, QT_TR_NOOP("与对焦失败输入端口冲突")}},
               &ConfigPort::slot_cmbInputGroupCurIndexChanged);
    buildGroup(m_outputGroup,
               {{ui->cmbStopMarkOutput, QT_TR_NOOP("与停止标记输出端口冲突")},
                {ui->cmbRDYOutput, QT_TR_NOOP("Conflict with laser ready output port")},
                {ui->cmbLaserPort, QT_TR_NOOP("Conflict with laser power output port")},
                {ui->cmbRedLightOutput, QT_TR_NOOP("与指示光输出端口冲突")},
                {ui->cmbMarkingOutput, QT_TR_NOOP("与标记输出端口冲突")},
                {ui->cmbMarkEndOutput, QT_TR_NOOP("与标记完成输出端口冲突")},
                {ui->cmbLaserOutput, QT_TR_NOOP("Conflict with laser alarm output port")},
                {ui->cmbLaserSourceOutput, QT_TR_NOOP("Conflict with laser source output port")},
                {ui->cbbFocus1, QT_TR_NOOP("与对焦输出端口冲突")}},
               &ConfigPort::slot_cmbOutputGroupCurIndexChanged);

    for (QWidget* w :
         std::initializer_list<QWidget*> {ui->gbChkLaserAlarm, ui->gbStopPT, ui->chkStartPulseMode, ui->gbRotPt,
                                          ui->gbLamOT, ui->lblFilterTime, ui->leFilterTime, ui->lblFilterMs})
        w->hide();

    // Index 0 is a real port, so "no port" has to be set as -1 before the first loadParam shows
    // these records.
    for (GpiPar* gpi : {&param.startMarkGpi, &param.doorGpi, &param.startRedlightGpi})
        gpi->index = -1;
    for (GpoPar* gpo : {&param.ingGpo, &param.EndGpo, &param.laserSourceGpo, &param.RGpo, &param.fcous1Gpo})
        gpo->index = -1;
    param.oneKeyOperation = false;
    param.EndGpo.outTime = 0;
    param.laserSourceGpo.delayValue = 0;
    loadParam();
}

void ConfigPort::buildGroup(QList<CComboBox*>& group, const QList<QPair<CComboBox*, const char*>>& members,
                            void (ConfigPort::*slot)(int))
{
    for (const auto& member : members) {
        // The text is kept on the list that it describes, because checkConflict shows the message
        // of the list already holding the port, not of the one just changed. It is translated
        // once, when the group is built.
        member.first->setProperty("msg", tr(member.second));
        // currentIndexChanged has more than one overload in Qt 5, so the int form has to be picked
        // by name.
        connect(member.first, QOverload<int>::of(&QComboBox::currentIndexChanged), this, slot);
        group.append(member.first);
    }
}

// ---- Loading and saving ------------------------------------------------------------------------

namespace {

// A port function of the form: its list, the record it edits, its level button if any, and how
// saving treats it: `fixed` 0 or 1 is the level saved whatever the button shows; `own` records
// follow rules of their own (saveParam) instead of "enabled when it holds a port".
template <class Record> struct PortField {
    CComboBox* box;
    // A pointer to member, so that the same row can be applied to param both on load and on save.
    Record ZurLaserSet::*record;
    CImageButton* level;
    // -1 takes the level from the button, so a row with -1 must have a button unless it is marked
    // own: saveParam reads the button without testing for null.
    int fixed;
    bool own;
};

std::vector<PortField<GpiPar>> inputFields(const Ui::ConfigPort* ui)
{
    // The red-light input has a button that loadParam sets, but its level is saved as 0 whatever
    // that button shows. The autofocus row has neither a button nor a fixed level, which is
    // possible only because it is marked own.
    return {
        {ui->cmbStartMarkInput, &ZurLaserSet::startMarkGpi, ui->btnStartMarkInputLevel, -1, true},
        {ui->cmbDoorInput, &ZurLaserSet::doorGpi, ui->btnDoorInputLevel, -1, false},
        {ui->cmbSuspendInput, &ZurLaserSet::pauseMarkGpi, ui->btnSuspendInputLevel, -1, true},
        {ui->cmbRedLightInput, &ZurLaserSet::startRedlightGpi, ui->btnRedlightInputLevel, 0, false},
        {ui->cbbFocus2, &ZurLaserSet::fcousGpi, nullptr, 1, false},
        {ui->cmbFlameInput, &ZurLaserSet::flameGpi, nullptr, 1, false},
        {ui->cmbFailInput, &ZurLaserSet::fcousFailGpi, nullptr, 1, false},
        {ui->cmbautoFocusInput, &ZurLaserSet::autoFocusGpi, nullptr, -1, true},
        {ui->cmbRDYInput, &ZurLaserSet::laserReadyGpi, ui->btnLaserRDYInputLevel, -1, false},
    };
}

std::vector<PortField<GpoPar>> outputFields(const Ui::ConfigPort* ui)
{
    // No output is marked own, so each is enabled exactly when its list holds a port; pulse widths
    // and the delay are saved separately.
    return {
        {ui->cmbMarkingOutput, &ZurLaserSet::ingGpo, ui->btnMarkingOutputLevel, -1, false},
        {ui->cmbMarkEndOutput, &ZurLaserSet::EndGpo, ui->btnMarkEndOutputLevel, -1, false},
        {ui->cmbLaserSourceOutput, &ZurLaserSet::laserSourceGpo, nullptr, 1, false},
        {ui->cmbRedLightOutput, &ZurLaserSet::RGpo, ui->btnRedlightOutputLevel, 1, false},
        {ui->cbbFocus1, &ZurLaserSet::fcous1Gpo, nullptr, 1, false},
        {ui->cmbStopMarkOutput, &ZurLaserSet::stopMarkGpo, ui->btnStopMarkOutputLevel, -1, false},
        {ui->cmbLaserOutput, &ZurLaserSet::laserAlarmGpo, ui->btnLaserOutputLevel, -1, false},
        {ui->cmbRDYOutput, &ZurLaserSet::laserReadyGpo, ui->btnLaserRDYOutputLevel, -1, false},
        {ui->cmbLaserPort, &ZurLaserSet::laserPowerGpo, ui->btnLaserPowerPortLevel, -1, false},
    };
}

int port(const CComboBox* box)
{
    return box->currentValue().toInt();
}

} // namespace

// Selects the item for a stored port, adding one when the list does not offer it, so that saving
// gives the same index back. An input index 0 missing from the list appears as "IN2 (not
// available)" and an output index 4 as "OUT5 (not available)".
void ConfigPort::showPort(CComboBox* box, int32_t index, bool input)
{
    // Signals are blocked so that loading a set raises no conflict message and clears no port. The
    // loop below runs from the end, as removing an item shifts those after it.
    const QSignalBlocker block(box);
    // A port that an earlier load could not offer is not one of this record's.
    for (int i = box->count() - 1; i >= 0; --i)
        if (box->itemData(i, Qt::UserRole + 1).toString() == QLatin1String(kUnavailable))
            box->removeItem(i);
    // Any negative index is shown as no port and so is saved as -1.
    if (index < 0) {
        box->setCurrentValue(-1);
        return;
    }
    // findData searches Qt::UserRole by default, where the port number is looked for.
    const int at = box->findData(index);
    if (at >= 0) {
        box->setCurrentIndex(at);
        return;
    }
    const QString name
        = input ? tr("IN%1 (not available)").arg(inputNumber(index)) : tr("OUT%1 (not available)").arg(index + 1);
    box->addValueItem(index, name);
    // The mark goes into a role of its own beside the port number, so the next load can find this
    // item and remove it.
    box->setItemData(box->count() - 1, QString::fromLatin1(kUnavailable), Qt::UserRole + 1);
    box->setCurrentIndex(box->count() - 1);
}

void ConfigPort::loadParam()
{
    // Generic so that one body serves both the input and the output records. Rows marked own are
    // loaded like the others; only saving treats them differently.
    const auto load = [this](const auto& fields, bool input) {
        for (const auto& f : fields) {
            showPort(f.box, (param.*f.record).index, input);
            if (f.level)
                f.level->setCurrentValue(levelValue((param.*f.record).bLevel));
        }
    };
    load(inputFields(ui.get()), true);
    load(outputFields(ui.get()), false);
    ui->leMarkEndPulseWidth->setValue(param.EndGpo.outTime);
    ui->leStopMarkPulseWidth->setValue(param.stopMarkGpo.outTime);
    ui->ledit_Source->setValue(param.laserSourceGpo.delayValue);
    ui->leFilterTime->setValue(param.startMarkGpi.fliterTime);

    {
        // The handler is called directly below because setChecked signals nothing when the state
        // stays the same, and the list and button must be enabled or disabled on every load.
        const QSignalBlocker block(ui->chkMarkSuspend);
        ui->chkMarkSuspend->setChecked(param.pauseMarkGpi.bEnable);
    }
    // For an unchecked box this also clears the list filled above, so a disabled pause input shows
    // no port and is saved with index -1.
    on_chkMarkSuspend_stateChanged(ui->chkMarkSuspend->checkState());

    ui->gbChkLaserAlarm->setChecked(param.laserPar.checkPar.bEnable);
    for (int i = 0; i < kAlarmPins; ++i) {
        // A stored 255 leaves the pin unchecked with its button at high; a stored 0 checks the pin
        // and shows low.
        const int entry = pinEntry(param.laserPar.checkPar.pinState[i]);
        alarmPin(i)->setChecked(entry != -1);
        alarmPinLevel(i)->setCurrentValue(entry == -1 ? 1 : entry);
    }

    ui->checkBox_OneKey->setChecked(param.oneKeyOperation);
    ui->chkStartPulseMode->setChecked(param.startPulseMode);
    ui->chkHardWareTrigger->setChecked(param.hardwareTrigger);

    // The buzzer has no list of its own. Its port is set on load as well as on save, so an export
    // without a save carries it too; index 3 is OUT4 in the form's numbering.
    param.buzzerGpo.bEnable = true;
    param.buzzerGpo.index = kBuzzerPort;
}

void ConfigPort::saveParam()
{
    // The stop inputs have no control on the page, so each save puts every one of them back to
    // disabled, no port and high level.
    for (GpiPar& stop : param.stopMarkGpi) {
        stop.bEnable = false;
        stop.index = -1;
        stop.bLevel = true;
    }

    const auto save = [this](const auto& fields) {
        for (const auto& f : fields) {
            // These records are saved one by one after the loops.
            if (f.own)
                continue;
            auto& r = param.*f.record;
            r.index = port(f.box);
            // Index 0 counts as a port and enables the record; -1 disables it. The level is then
            // true for fixed 1, false for fixed 0 and the button's for -1.
            r.bEnable = r.index >= 0;
            r.bLevel = f.fixed >= 0 ? f.fixed != 0 : level(f.level);
        }
    };
    save(inputFields(ui.get()));
    save(outputFields(ui.get()));

    param.pauseMarkGpi.index = port(ui->cmbSuspendInput);
    // Here the check box decides, not the presence of a port.
    param.pauseMarkGpi.bEnable = ui->chkMarkSuspend->isChecked();
    param.pauseMarkGpi.bLevel = level(ui->btnSuspendInputLevel);

    // The start port goes into both startMarkGpi and Gpi, and the hardware trigger decides which
    // of them is enabled. With port 5 chosen and the trigger off, only startMarkGpi is enabled;
    // with it on, only Gpi is. Both share the level and the filter time.
    const bool hardwareTrigger = ui->chkHardWareTrigger->isChecked();
    const int filterTime = ui->leFilterTime->value();
    param.startMarkGpi.index = port(ui->cmbStartMarkInput);
    param.startMarkGpi.bEnable = param.startMarkGpi.index >= 0 && !hardwareTrigger;
    param.startMarkGpi.bLevel = level(ui->btnStartMarkInputLevel);
    param.startMarkGpi.fliterTime = filterTime;
    param.Gpi.bEnable = hardwareTrigger;
    param.Gpi.index = param.startMarkGpi.index;
    param.Gpi.bLevel = param.startMarkGpi.bLevel;
    param.Gpi.fliterTime = filterTime;

    // Only the port is taken from the form; the enable flag and level stay as param holds them.
    param.autoFocusGpi.index = port(ui->cmbautoFocusInput);

    param.stopMarkGpo.outTime = ui->leStopMarkPulseWidth->value();
    param.EndGpo.outTime = ui->leMarkEndPulseWidth->value();
    param.laserSourceGpo.delayValue = ui->ledit_Source->value();

    LaserCheckPar& check = param.laserPar.checkPar;
    check.bEnable = ui->gbChkLaserAlarm->isChecked();
    for (int i = 0; i < kAlarmPins; ++i) {
        // The reverse of loadParam: an unchecked pin becomes -1 and is stored as 255, a checked
        // one as 1 or 0 by its button.
        const int entry = alarmPin(i)->isChecked() ? levelValue(level(alarmPinLevel(i))) : -1;
        check.pinState[i] = static_cast<uint8_t>(static_cast<int8_t>(entry));
    }

    param.oneKeyOperation = ui->checkBox_OneKey->isChecked();
    param.startPulseMode = ui->chkStartPulseMode->isChecked();
    param.hardwareTrigger = hardwareTrigger;

    param.buzzerGpo.bEnable = true;
    param.buzzerGpo.index = kBuzzerPort;
}

QGroupBox* ConfigPort::alarmPin(int i) const
{
    // The order is that of pinState and has to match alarmPinLevel, or a pin would be saved with
    // another pin's level. The index must lie between 0 and kAlarmPins - 1.
    QGroupBox* const boxes[kAlarmPins]
        = {ui->gb_Laser16InPut, ui->gb_Laser21InPut, ui->gb_Laser11InPut, ui->gb_Laser12InPut};
    return boxes[i];
}

CImageButton* ConfigPort::alarmPinLevel(int i) const
{
    // Same order as in alarmPin.
    CImageButton* const buttons[kAlarmPins]
        = {ui->btnLaser16putLevel, ui->btnLaser21putLevel, ui->btnLaser11putLevel, ui->btnLaser12putLevel};
    return buttons[i];
}

void ConfigPort::exportParam(ZurLaserSet& target)
{
    // Only the alarm check is taken from the laser record, so what another page exported into the
    // rest of target.laserPar survives.
    target.laserPar.checkPar = param.laserPar.checkPar;
    // Basic IO.
    target.EndGpo = param.EndGpo;
    target.ingGpo = param.ingGpo;
    target.LightGpo = param.LightGpo;
    target.RGpo = param.RGpo;
    target.Gpi = param.Gpi;
    // Extended IO.
    target.oneKeyOperation = param.oneKeyOperation;
    target.startPulseMode = param.startPulseMode;
    target.hardwareTrigger = param.hardwareTrigger;
    // Whole records are copied, including some without a control here, such as zUpGpi and
    // zDownGpi; those pass on what param already held.
    for (GpiPar ZurLaserSet::*gpi :
         {&ZurLaserSet::doorGpi, &ZurLaserSet::pauseMarkGpi, &ZurLaserSet::startMarkGpi, &ZurLaserSet::startRedlightGpi,
          &ZurLaserSet::laserReadyGpi, &ZurLaserSet::fcousGpi, &ZurLaserSet::flameGpi, &ZurLaserSet::fcousFailGpi,
          &ZurLaserSet::autoFocusGpi, &ZurLaserSet::zUpGpi, &ZurLaserSet::zDownGpi})
        target.*gpi = param.*gpi;
    for (GpoPar ZurLaserSet::*gpo :
         {&ZurLaserSet::stopMarkGpo, &ZurLaserSet::laserPowerGpo, &ZurLaserSet::laserReadyGpo,
          &ZurLaserSet::laserAlarmGpo, &ZurLaserSet::fcous1Gpo, &ZurLaserSet::buzzerGpo, &ZurLaserSet::laserSourceGpo,
          &ZurLaserSet::redLightGpo_a, &ZurLaserSet::redLightGpo_b})
        target.*gpo = param.*gpo;
    std::copy(std::begin(param.stopMarkGpi), std::end(param.stopMarkGpi), std::begin(target.stopMarkGpi));
    std::copy(std::begin(param.stopMarkNames), std::end(param.stopMarkNames), std::begin(target.stopMarkNames));
}

// ---- Rules of the form ---------------------------------------------------------------------------

void ConfigPort::on_chkMarkSuspend_stateChanged(int state)
{
    // Giving up the port lets another input take it without a conflict. Checking the box again
    // does not bring the old port back.
    if (state == Qt::Unchecked) {
        const QSignalBlocker block(ui->cmbSuspendInput);
        ui->cmbSuspendInput->setCurrentValue(-1);
    }
    ui->cmbSuspendInput->setEnabled(state != Qt::Unchecked);
    ui->btnSuspendInputLevel->setEnabled(state != Qt::Unchecked);
}

void ConfigPort::on_gbChkLaserAlarm_clicked()
{
    // Switching the alarm off frees its output port. This runs on a user's click only: setChecked
    // in loadParam raises no clicked signal, so a loaded port stays.
    if (ui->gbChkLaserAlarm->isChecked())
        return;
    const QSignalBlocker block(ui->cmbLaserOutput);
    ui->cmbLaserOutput->setCurrentValue(-1);
}

void ConfigPort::slot_cmbInputGroupCurIndexChanged(int)
{
    // sender() is set only while a signal is being delivered; a direct call yields null, which
    // checkConflict ignores.
    checkConflict(qobject_cast<CComboBox*>(sender()), m_inputGroup);
}

void ConfigPort::slot_cmbOutputGroupCurIndexChanged(int)
{
    checkConflict(qobject_cast<CComboBox*>(sender()), m_outputGroup);
}

// The list just changed gives way and the earlier holder keeps its port. If cmbDoorInput holds
// port 4 and the user picks 4 in cbbFocus2, cbbFocus2 goes back to no port and the door's message
// appears.
void ConfigPort::checkConflict(CComboBox* box, const QList<CComboBox*>& group)
{
    if (!box)
        return;
    const int port = box->currentValue().toInt();
    // Any number of lists may stand at "no port" together.
    if (port == -1)
        return;
    for (CComboBox* member : group) {
        if (member == box || member->currentValue().toInt() != port)
            continue;
        {
            // Cleared before the message appears, so the duplicate is already gone while it is
            // open, and blocked so that clearing does not enter the slot again.
            const QSignalBlocker block(box);
            box->setCurrentValue(-1);
        }
        CMessageBox::show(this, member->property("msg").toString(), CMessageBox::titleWarning(), CMessageBox::Yes);
        // One clash is enough: the list is empty now, so no other member can conflict with it.
        return;
    }
}

void ConfigPort::slot_gpio_changed(DevPar devPar, int type, uint64_t value)
{
    // Only the input levels of the controller the page describes.
    if (type != kInputStates)
        return;
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    // A report is dropped when there is no current controller or it comes from another one.
    if (!dev || dev->getDevPar() != devPar)
        return;
    for (CComboBox* box : qAsConst(m_inputGroup)) {
        const int port = box->currentValue().toInt();
        if (port < 0)
            continue;
        // Bit n is the level of port n: a value of 5 (binary 101) has ports 0 and 2 high and port
        // 1 low. The remainder keeps the shift below 64, beyond which it would be undefined.
        const bool low = ((value >> (port % 64)) & 1u) == 0;
        // The flag is set both ways, so a later report with the input high removes the warning.
        ostrivane::Style_SetClassFlag(box, QString::fromLatin1(kWarning), low);
    }
}
