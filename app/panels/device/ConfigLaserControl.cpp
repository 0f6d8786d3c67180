/*
 * Edits the settings of five laser types, one panel per type, in the inherited record param.
 * loadParam() spreads the record over the controls and the power and current maps in m_maps;
 * saveParam() gathers them again, and exportParam() copies the result into a host's record. The
 * maps have no control on the page: the map buttons edit m_maps through a dialog, and the record
 * sees the change at the next saveParam(). Many controls are hidden, yet several are still loaded
 * and saved, so their stored values survive a round trip.
 */
#include "ConfigLaserControl.h"
#include "ui_ConfigLaserControl.h"

#include "LaserMapDlg.h"
#include "LaserTestDlg.h"

#include <QButtonGroup>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// A partly checked box counts as ticked here, while follow() ignores that state. Buttons that are
// not check boxes have just their plain checked flag.
bool ticked(const QAbstractButton* box)
{
    const auto* check = qobject_cast<const QCheckBox*>(box);
    return check ? check->checkState() != Qt::Unchecked : box->isChecked();
}

// The enable rule of the page's option boxes: Checked enables, Unchecked disables, any other
// state changes nothing.
void follow(int state, std::initializer_list<QWidget*> widgets)
{
    if (state != Qt::Checked && state != Qt::Unchecked)
        return;
    for (QWidget* w : widgets)
        w->setEnabled(state == Qt::Checked);
}

// The pointers carry no length, so both sides must hold at least kLaserMapPoints floats.
void copyMap(const float* from, float* to)
{
    std::copy(from, from + kLaserMapPoints, to);
}

// Number of entries in the fibre list. loadParam() uses it to tell a listed source type, 0 to 8,
// from one it has to leave alone.
constexpr int kFiberTypes = 9;

} // namespace

ConfigLaserControl::ConfigLaserControl(QWidget* parent)
    : ParaBase(parent)
    , m_typeGroup(new QButtonGroup(this))
    , ui(std::make_unique<Ui::ConfigLaserControl>())
{
    // A straight ramp of 0, 10, 20 and so on, so the maps hold defined numbers until loadParam()
    // copies the record's maps over them.
    for (auto& map : m_maps)
        for (int i = 0; i < kLaserMapPoints; ++i)
            map[i] = float(i * 10);
    ui->setupUi(this);
    initStyle();

    // UV: only pulse inversion and leak handling are offered.
    ui->gBox_CurrentAnalogOut_UV->hide();
    ui->gBox_QPulseWidth_UV->hide();
    // Hiding goes over the whole group first and the wanted boxes are shown afterwards; the other
    // order would hide them again.
    for (QCheckBox* box : ui->gBox_Switch_UV->findChildren<QCheckBox*>())
        box->hide();
    ui->lblus_3->hide();
    ui->leFirstPulseKiller_UV->hide();
    ui->chkFirstPulseReverse_UV->show();
    ui->chkLeak_UV->show();
    // Fibre: only the power map of the PWM group.
    for (QWidget* w : ui->gBox_PWM_Fiber->findChildren<QWidget*>())
        w->hide();
    ui->btnPWMPowerMap_Fiber->show();
    ui->gbFiber->hide();
    ui->chkLasmSig_Fiber->hide();

    // The ids serve three purposes: they are the value stored in Street, the page number in
    // stackedWidget and the key by which loadParam() finds the button. The three have to stay in
    // step.
    m_typeGroup->addButton(ui->radioBtn_CO2, 0);
    m_typeGroup->addButton(ui->radioBtn_YAG, 1);
    m_typeGroup->addButton(ui->radioBtn_Fiber, 2);
    m_typeGroup->addButton(ui->radioBtn_MOPA, 3);
    m_typeGroup->addButton(ui->radioBtn_UV, 4);

    ui->lePulseWidth_CO2->setRange(1, 1000, 0);
    ui->lePusleFre_CO2->setRange(1, 1000, 3);
    ui->leStartPower_CO2->setRange(0, 100, 3);
    ui->leIncPower_CO2->setRange(1, 100, 3);

    ui->leMinMK_YAG->setRange(0, 1000, 0);
    ui->leMaxMK_YAG->setRange(1, 1000, 0);
    ui->leFirstPulseKiller_YAG->setRange(0, 1000, 0);
    ui->gBox_QPulseWidth_YAG->hide();
    // This panel offers no choice for it; saveParam() writes the same value again, because a newly
    // loaded record may differ.
    param.laserPar.yagPar.pwmEnable = true;

    ui->leMaxPWM_Fiber->setRange(200, 1000, 3);
    ui->leMinPWM_Fiber->setRange(20, 1000, 3);
    ui->leMODelay_Fiber->setRange(0, 9999, 0);
    {
        // Only the index is stored; the list is hidden.
        const QSignalBlocker block(ui->cmbFiberType_Fiber);
        // The label counts from 1 and the value from 0: the first entry reads as type 1 and stores
        // 0.
        for (int i = 0; i < kFiberTypes; ++i)
            ui->cmbFiberType_Fiber->addValueItem(i, tr("光纤类型%1").arg(i + 1));
        ui->cmbFiberType_Fiber->setCurrentIndex(0);
    }

    ui->leMaxPWM_MOPA->setRange(200, 1000, 3);
    ui->leMinPWM_MOPA->setRange(20, 1000, 3);
    ui->leMODelay_MOPA->setRange(0, 9999, 0);
    // The list type is spelled out because labels, edits and a check box are different classes,
    // and the compiler cannot deduce one element type from them.
    for (QWidget* w :
         std::initializer_list<QWidget*> {ui->lblPWMMax_2, ui->leMaxPWM_MOPA, ui->lblKHz_2, ui->lblPWMMin_2,
                                          ui->leMinPWM_MOPA, ui->lblKHz1_2, ui->chkLasmSig_MOPA})
        w->hide();

    ui->leMinMK_UV->setRange(0, 1000, 0);
    ui->leMaxMK_UV->setRange(1, 1000, 0);
    ui->leFirstPulseKiller_UV->setRange(0, 1000, 0);
    ui->gBox_QPulseWidth_UV->hide();
    ui->chkVioletRedLightMode_UV->hide();
    param.laserPar.uvPar.pwmEnable = true;
    param.laserPar.uvPar.powerEnable = true;
    ui->horizontalSpacer_uv->changeSize(0, 0);

    // Runs before the connections below, so this first load triggers none of the slots through
    // signals. loadParam() calls the ones it needs itself.
    loadParam();

    // idClicked comes from user clicks and not from setChecked(), so a load has to switch the
    // panel by its own call.
    connect(m_typeGroup, &QButtonGroup::idClicked, this, &ConfigLaserControl::slot_selectLaserType);
    connect(ui->chkTickle_CO2, &QCheckBox::stateChanged, this, &ConfigLaserControl::slot_chkTickle_CO2);
    connect(ui->chkFPK_CO2, &QCheckBox::stateChanged, this, &ConfigLaserControl::slot_chkFPK_CO2);
    connect(ui->chkPowerAngLogOut_CO2, &QCheckBox::stateChanged, this, &ConfigLaserControl::slot_chkPowerAngLogOut_CO2);
    connect(ui->chkVioletFPK_YAG, &QCheckBox::stateChanged, this, &ConfigLaserControl::slot_chkVioletFPK_YAG);
    connect(ui->chkCurrentAngLogOut_YAG, &QCheckBox::stateChanged, this,
            &ConfigLaserControl::slot_chkCurrentAngLogOut_YAG);
    connect(ui->chkVioletFPK_UV, &QCheckBox::stateChanged, this, &ConfigLaserControl::slot_chkVioletFPK_UV);
    connect(ui->chkCurrentAngLogOut_UV, &QCheckBox::stateChanged, this,
            &ConfigLaserControl::slot_chkCurrentAngLogOut_UV);
    connect(ui->cmbFiberType_Fiber, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ConfigLaserControl::slot_cmbFiberType_Fiber);
    // A leak box counts as changed once the user clicked it (loading sets it without a click).
    for (QAbstractButton* box :
         std::initializer_list<QAbstractButton*> {ui->chkLeak_CO2, ui->chkLeak_Fiber, ui->chkLeak_MOPA, ui->chkLeak_UV})
        connect(box, &QAbstractButton::clicked, this, [this, box] { m_clicked.insert(box); });

    ui->radioBtn_YAG->hide();
    ui->chkLasmSig_CO2->hide();
    ui->widget_2->hide();
}

ConfigLaserControl::~ConfigLaserControl() = default;

// Copies the settings this page edits and leaves the rest of target alone. The pulse, feedback and
// PWM limit values lie beside laserPar in the record, so copying laserPar alone would miss them.
// The controls are not read here: saveParam() comes first.
void ConfigLaserControl::exportParam(ZurLaserSet& target)
{
    target.laserPar = param.laserPar;
    target.pwe = param.pwe;
    target.co2Feedback = param.co2Feedback;
    target.yagPulseSet = param.yagPulseSet;
    target.yagFeedback = param.yagFeedback;
    target.fiberMaxPwm = param.fiberMaxPwm;
    target.fiberMinPwm = param.fiberMinPwm;
    target.fiberSourceType = param.fiberSourceType;
    target.fiberPulseSet = param.fiberPulseSet;
    target.fiberFeedback = param.fiberFeedback;
    target.mopaMaxPwm = param.mopaMaxPwm;
    target.mopaMinPwm = param.mopaMinPwm;
    target.mopaFeedback = param.mopaFeedback;
    target.uvPulseSet = param.uvPulseSet;
    target.uvFeedback = param.uvFeedback;
}

void ConfigLaserControl::loadParam()
{
    const LaserParam& laser = param.laserPar;
    // Clicks belong to the record being replaced. Kept, they would let saveParam() overwrite the
    // new record's leak types.
    m_clicked.clear();

    // A type the page has no button for (a QCW source, say) checks none and keeps the panel.
    if (QAbstractButton* type = m_typeGroup->button(laser.Street)) {
        type->setChecked(true);
    } else if (QAbstractButton* checked = m_typeGroup->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for a moment. If the old button stayed checked, saveParam() would store its type
        // over the unknown one.
        m_typeGroup->setExclusive(false);
        checked->setChecked(false);
        m_typeGroup->setExclusive(true);
    }
    slot_selectLaserType(laser.Street);

    const Co2LaserPar& co2 = laser.co2Par;
    ui->gBox_PWM_CO2->setChecked(co2.pwmEnable);
    // The feedback boxes work in reverse: checked means no feedback. saveParam() inverts again, so
    // a hidden box returns the stored value unchanged.
    ui->chkLasmSig_CO2->setChecked(!param.co2Feedback);
    ui->chkTickle_CO2->setChecked(co2.preionEnable);
    ui->lePulseWidth_CO2->setValue(co2.preionPw);
    ui->lePusleFre_CO2->setValue(double(co2.preionFreq));
    ui->chkFPK_CO2->setChecked(co2.fpsEnable);
    ui->leStartPower_CO2->setValue(double(co2.fpsStartPower));
    ui->leIncPower_CO2->setValue(double(co2.fpsPowerStep));
    // Only a leak type of 1 ticks the box. Other values look the same as 0 on the page, which is
    // why leakType() needs the stored number when saving.
    ui->chkLeak_CO2->setChecked(co2.leakType == 1);
    ui->chkPowerAngLogOut_CO2->setChecked(co2.daEnable);
    copyMap(co2.powerMap, m_maps[MapCo2Pwm]);
    copyMap(co2.daPowerMap, m_maps[MapCo2Analog]);

    const YagLaserPar& yag = laser.yagPar;
    ui->chkVioletFPK_YAG->setChecked(yag.fpsEnable);
    ui->chkQSWitchOpenFPK_YAG->setChecked(yag.fpsEndOpenPwm);
    ui->chkFirstPulseReverse_YAG->setChecked(yag.pwmPulseInverse);
    ui->chkEnasetPulse_YAG->setChecked(param.yagPulseSet);
    ui->chkLasmSig_YAG->setChecked(!param.yagFeedback);
    ui->chkCurrentAngLogOut_YAG->setChecked(yag.daEnable);
    copyMap(yag.daCurrentMap, m_maps[MapYagCurrent]);

    const FiberLaserPar& fiber = laser.fiberPar;
    slot_cmbFiberType_Fiber(param.fiberSourceType);
    ui->leMaxPWM_Fiber->setValue(double(param.fiberMaxPwm));
    ui->leMinPWM_Fiber->setValue(double(param.fiberMinPwm));
    // A type outside the list selects -1, no entry. saveParam() skips a negative index, so a
    // stored 12, for example, is still 12 afterwards.
    const bool listed = param.fiberSourceType >= 0 && param.fiberSourceType < kFiberTypes;
    ui->cmbFiberType_Fiber->setCurrentIndexSilently(listed ? param.fiberSourceType : -1);
    ui->chkEnasetPulse_Fiber->setChecked(param.fiberPulseSet);
    ui->chkLasmSig_Fiber->setChecked(!param.fiberFeedback);
    ui->chkLeak_Fiber->setChecked(fiber.leakType == 1);
    // The field shows thousands of the stored unit: a stored 5000 appears as 5, and saveParam()
    // multiplies it back to 5000.
    ui->leMODelay_Fiber->setValue(fiber.moOnTime / 1000);
    copyMap(fiber.powerMap, m_maps[MapFiberPwm]);

    const MopaLaserPar& mopa = laser.mopaPar;
    ui->leMaxPWM_MOPA->setValue(double(param.mopaMaxPwm));
    ui->leMinPWM_MOPA->setValue(double(param.mopaMinPwm));
    ui->chkEnasetPulse_MOPA->setChecked(param.pwe);
    ui->chkLasmSig_MOPA->setChecked(!param.mopaFeedback);
    ui->chkLeak_MOPA->setChecked(mopa.leakType == 1);
    ui->leMODelay_MOPA->setValue(mopa.moOnTime / 1000);
    copyMap(mopa.powerMap, m_maps[MapMopaPwm]);

    const UvLaserPar& uv = laser.uvPar;
    ui->chkVioletFPK_UV->setChecked(uv.fpsEnable);
    ui->chkQSWitchOpenFPK_UV->setChecked(uv.fpsEndOpenPwm);
    ui->chkFirstPulseReverse_UV->setChecked(uv.pwmPulseInverse);
    ui->chkEnasetPulse_UV->setChecked(param.uvPulseSet);
    ui->chkCurrentAngLogOut_UV->setChecked(uv.daEnable);
    ui->chkLasmSig_UV->setChecked(!param.uvFeedback);
    ui->chkLeak_UV->setChecked(uv.leakType == 1);
    copyMap(uv.daCurrentMap, m_maps[MapUvCurrent]);

    // Each dependent control is enabled exactly when its box is checked.
    slot_chkTickle_CO2(ui->chkTickle_CO2->checkState());
    slot_chkFPK_CO2(ui->chkFPK_CO2->checkState());
    slot_chkPowerAngLogOut_CO2(ui->chkPowerAngLogOut_CO2->checkState());
    slot_chkVioletFPK_YAG(ui->chkVioletFPK_YAG->checkState());
    slot_chkCurrentAngLogOut_YAG(ui->chkCurrentAngLogOut_YAG->checkState());
    slot_chkVioletFPK_UV(ui->chkVioletFPK_UV->checkState());
    slot_chkCurrentAngLogOut_UV(ui->chkCurrentAngLogOut_UV->checkState());
}

// Turns a leak box into the number to store. With 2 stored the box loads unticked: untouched it
// returns 2, ticked it returns 1, and ticked and unticked again it returns 0, since the clicks
// show that the user meant it.
int32_t ConfigLaserControl::leakType(const QAbstractButton* box, int32_t stored) const
{
    if (ticked(box))
        return 1;
    return m_clicked.contains(box) ? 0 : stored;
}

// Reads the panels of all five types, not just the visible one, so settings entered for one type
// are kept when another is selected.
void ConfigLaserControl::saveParam()
{
    LaserParam& laser = param.laserPar;
    // With no button checked the id is -1 and the stored type stays, which protects a type the
    // page does not offer.
    if (m_typeGroup->checkedId() >= 0)
        laser.Street = m_typeGroup->checkedId();

    Co2LaserPar& co2 = laser.co2Par;
    // The old value is passed in and replaced by the result, so this has to be the first write to
    // leakType in the function; the other leak boxes work the same way.
    co2.leakType = leakType(ui->chkLeak_CO2, co2.leakType);
    co2.moOnTime = 0;
    co2.moOffTime = 0;
    co2.preionEnable = ticked(ui->chkTickle_CO2);
    co2.preionPw = ui->lePulseWidth_CO2->value();
    co2.preionFreq = static_cast<float>(ui->lePusleFre_CO2->value());
    co2.fpsEnable = ticked(ui->chkFPK_CO2);
    co2.fpsStartPower = static_cast<float>(ui->leStartPower_CO2->value());
    co2.fpsPowerStep = static_cast<float>(ui->leIncPower_CO2->value());
    co2.daEnable = ticked(ui->chkPowerAngLogOut_CO2);
    co2.pwmEnable = ui->gBox_PWM_CO2->isChecked();
    param.co2Feedback = !ticked(ui->chkLasmSig_CO2);
    copyMap(m_maps[MapCo2Pwm], co2.powerMap);
    copyMap(m_maps[MapCo2Analog], co2.daPowerMap);

    YagLaserPar& yag = laser.yagPar;
    // The YAG values up to moOffTime are fixed; whatever the record held for them is replaced on
    // each save.
    yag.pwmEnable = true;
    yag.leakType = 0;
    yag.moOnTime = 0;
    yag.moOffTime = 0;
    yag.fpsEnable = ticked(ui->chkVioletFPK_YAG);
    yag.fpsEndOpenPwm = ticked(ui->chkQSWitchOpenFPK_YAG);
    yag.pwmPulseInverse = ticked(ui->chkFirstPulseReverse_YAG);
    param.yagPulseSet = ticked(ui->chkEnasetPulse_YAG);
    yag.daEnable = ticked(ui->chkCurrentAngLogOut_YAG);
    param.yagFeedback = !ticked(ui->chkLasmSig_YAG);
    copyMap(m_maps[MapYagCurrent], yag.daCurrentMap);

    FiberLaserPar& fiber = laser.fiberPar;
    param.fiberMaxPwm = static_cast<float>(ui->leMaxPWM_Fiber->value());
    param.fiberMinPwm = static_cast<float>(ui->leMinPWM_Fiber->value());
    // An index the list does not offer stays as it was stored.
    if (ui->cmbFiberType_Fiber->currentIndex() >= 0)
        param.fiberSourceType = ui->cmbFiberType_Fiber->currentIndex();
    param.fiberPulseSet = ticked(ui->chkEnasetPulse_Fiber);
    param.fiberFeedback = !ticked(ui->chkLasmSig_Fiber);
    fiber.leakType = leakType(ui->chkLeak_Fiber, fiber.leakType);
    // Reverses the division in loadParam(). The field ends at 9999, so the largest stored time is
    // 9999000.
    fiber.moOnTime = ui->leMODelay_Fiber->value() * 1000;
    copyMap(m_maps[MapFiberPwm], fiber.powerMap);

    MopaLaserPar& mopa = laser.mopaPar;
    param.mopaMaxPwm = static_cast<float>(ui->leMaxPWM_MOPA->value());
    param.mopaMinPwm = static_cast<float>(ui->leMinPWM_MOPA->value());
    // The pulse setting of the MOPA panel is kept in pwe, beside the fiberPulseSet and uvPulseSet
    // of the other panels.
    param.pwe = ticked(ui->chkEnasetPulse_MOPA);
    param.mopaFeedback = !ticked(ui->chkLasmSig_MOPA);
    mopa.leakType = leakType(ui->chkLeak_MOPA, mopa.leakType);
    mopa.moOnTime = ui->leMODelay_MOPA->value() * 1000;
    copyMap(m_maps[MapMopaPwm], mopa.powerMap);

    UvLaserPar& uv = laser.uvPar;
    uv.pwmEnable = true;
    uv.leakType = leakType(ui->chkLeak_UV, uv.leakType);
    uv.moOnTime = 0;
    uv.moOffTime = 0;
    // Written as false whatever chkVioletFPK_UV shows, unlike the YAG panel, where the matching
    // box decides.
    uv.fpsEnable = false;
    uv.fpsEndOpenPwm = ticked(ui->chkQSWitchOpenFPK_UV);
    uv.pwmPulseInverse = ticked(ui->chkFirstPulseReverse_UV);
    param.uvPulseSet = ticked(ui->chkEnasetPulse_UV);
    uv.daEnable = ticked(ui->chkCurrentAngLogOut_UV);
    param.uvFeedback = !ticked(ui->chkLasmSig_UV);
    copyMap(m_maps[MapUvCurrent], uv.daCurrentMap);
}

// The id is also the panel index, so 0 to 4 switch the panel. Other numbers leave the current one
// showing, as loadParam() expects for a type without a button.
void ConfigLaserControl::slot_selectLaserType(int nLaserType)
{
    if (nLaserType >= 0 && nLaserType <= 4)
        ui->stackedWidget->setCurrentIndex(nLaserType);
}

// This and the slots after it name the controls that depend on one option box. They change the
// enabled state and no values, so switching an option off and on again brings back the same
// numbers.
void ConfigLaserControl::slot_chkTickle_CO2(int state)
{
    follow(state, {ui->lePulseWidth_CO2, ui->lePusleFre_CO2});
}

void ConfigLaserControl::slot_chkFPK_CO2(int state)
{
    follow(state, {ui->leStartPower_CO2, ui->leIncPower_CO2});
}

void ConfigLaserControl::slot_chkPowerAngLogOut_CO2(int state)
{
    follow(state, {ui->btnPowerMap_CO2});
}

void ConfigLaserControl::slot_chkVioletFPK_YAG(int state)
{
    follow(state, {ui->leFirstPulseKiller_YAG});
}

void ConfigLaserControl::slot_chkCurrentAngLogOut_YAG(int state)
{
    follow(state, {ui->btnCurrentMap_YAG});
}

void ConfigLaserControl::slot_chkVioletFPK_UV(int state)
{
    follow(state, {ui->leFirstPulseKiller_UV});
}

void ConfigLaserControl::slot_chkCurrentAngLogOut_UV(int state)
{
    follow(state, {ui->btnCurrentMap_UV});
}

// The pulse box is hidden for whichever type is chosen, so the index is not used. loadParam()
// calls this too; the box keeps its state and is still saved.
void ConfigLaserControl::slot_cmbFiberType_Fiber(int)
{
    ui->chkEnasetPulse_Fiber->hide();
}

// Edits one map in a modal dialog of the given class, which has to offer setMap(), getMap() and
// exec(). The dialog is filled from m_maps and read back only after OK, so Cancel leaves the map
// as it was. The record itself changes at the next saveParam().
template <class Dialog> void ConfigLaserControl::editMap(Map m)
{
    Dialog dialog(this);
    dialog.setMap(m_maps[m], kLaserMapPoints);
    if (dialog.exec() != QDialog::Accepted)
        return;
    float points[kLaserMapPoints];
    dialog.getMap(points, kLaserMapPoints);
    copyMap(points, m_maps[m]);
}

void ConfigLaserControl::on_btnPWMPowerMap_CO2_clicked()
{
    // The two CO2 buttons use the same dialog on different maps: this one edits the PWM map, the
    // next the map for analog output.
    editMap<PowerMapDlg>(MapCo2Pwm);
}

void ConfigLaserControl::on_btnPowerMap_CO2_clicked()
{
    editMap<PowerMapDlg>(MapCo2Analog);
}

void ConfigLaserControl::on_btnCurrentMap_YAG_clicked()
{
    // The YAG and UV buttons open the current dialog instead of the power dialog; the handling
    // around it is the same.
    editMap<CurrentMapDlg>(MapYagCurrent);
}

void ConfigLaserControl::on_btnPWMPowerMap_Fiber_clicked()
{
    editMap<PowerMapDlg>(MapFiberPwm);
}

void ConfigLaserControl::on_btnPWMPowerMap_MOPA_clicked()
{
    editMap<PowerMapDlg>(MapMopaPwm);
}

void ConfigLaserControl::on_btnCurrentMap_UV_clicked()
{
    editMap<CurrentMapDlg>(MapUvCurrent);
}

void ConfigLaserControl::on_btnLaserTest_clicked()
{
    // Saving first lets the test run with what the page shows, including edits and maps not yet
    // confirmed. This changes the page's record, and it stays changed after the test dialog
    // closes.
    saveParam();
    LaserTestDlg dialog(this);
    dialog.setParam(param, sourceIndex);
    dialog.exec();
}
