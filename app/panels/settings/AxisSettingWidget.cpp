/*
 * Moves the axis, test and driver records between members and controls, and runs test moves on a
 * worker thread. The setters end in writeUi, which refreshes the whole page from the members;
 * readUi goes the other way and must run before the getters. A test run reads the controls,
 * converts the distance to pulses, joins the previous thread and starts a new one. That thread
 * touches no widget: it leaves its result in the atomic m_testResult and reports through
 * signal_updateUI, which is queued to slot_updateUI.
 */
#include "AxisSettingWidget.h"
#include "ui_AxisSettingWidget.h"

#include "core/context/AppContext.h"
#include "core/translations/Translate.h"
#include "core/utils/Theme.h"
#include "mark/Executor.h"
#include "mark/MarkControl.h"
#include "panels/marking/AxisTurnDialog.h"
#include "param/AxisPulses.h"
#include "widgets/controls/CInputDialog.h"
#include "widgets/controls/CMessageBox.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"

#include <QDebug>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

constexpr int kErrDeviceNotFoundCode = 0x10000020;
// The two states signal_updateUI carries; slot_updateUI ignores other numbers.
constexpr int kBusy = 3;
constexpr int kIdle = 0;

void showDeviceNotFound()
{
    CMessageBox::show(nullptr, Translate::sdkErrorText(kErrDeviceNotFoundCode), CMessageBox::titleTip(),
                      CMessageBox::Ok);
}

} // namespace

AxisSettingWidget::AxisSettingWidget(QWidget* parent)
    : CWidget(parent, Qt::WindowFlags(), QString())
    , ui(std::make_unique<Ui::AxisSettingWidget>())
{
    ui->setupUi(this);
    ui->edit_pulse->setRange(1, 100000000, 0);
    // The lower limit lies above zero because testPulses divides by this distance per turn.
    ui->edit_distance->setRange(0.001, 1e8, 3);
    ui->edit_zeroStartSpeed->setRange(0, 99999, 3);
    ui->edit_zeroRunSpeed->setRange(0.001, 99999, 3);
    ui->edit_zeroAcc->setRange(0.001, 99999, 3);
    ui->edit_zeroOffset->setRange(-99999, 99999, 3);
    ui->edit_zeroTimeout->setRange(0, 99999, 0);
    ui->edit_minCoord->setRange(-1e8, 1e8, 3);
    ui->edit_maxCoord->setRange(-1e8, 1e8, 3);
    ui->edit_reduction->setRange(0.001, 99999, 3);
    ui->edit_space_comp->setRange(-99999, 99999, 3);
    ui->edit_startSpeed->setRange(0, 99999, 3);
    ui->edit_runSpeed->setRange(0.001, 99999, 3);
    ui->edit_acc->setRange(0.001, 99999, 3);
    for (CNumberDoubleEdit* e :
         {ui->edit_driverCycle, ui->edit_driverStart, ui->edit_driverRun, ui->edit_driverStandby}) {
        e->setRange(0.02, 99999999, 2);
        // textEdited fires for typing but not for values set by code, so writeUi does not mark the
        // timing as edited.
        connect(e, &QLineEdit::textEdited, this, [this] { m_driverEdited = true; });
    }
    ui->edit_test_distance->setRange(0, 99999, 2);
    // Room for a value of some digits with its decimals: a narrow dialog grows rather than cutting them.
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        // Applies the style first; otherwise the metrics could be those of a font the field will
        // not use.
        e->ensurePolished();
        const QFontMetrics metrics = e->fontMetrics();
        e->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("1000.000")) + 2 * metrics.averageCharWidth() + 8);
    }
    // The item data is the unit code that m_test.unit and testPulses use. It differs from the row
    // number (Angle is row 1, code 2), so look units up by data.
    ui->cmb_dis_unit->addItem(QStringLiteral("mm"), 0);
    ui->cmb_dis_unit->addItem(QStringLiteral("Angle"), 2);
    ui->cmb_dis_unit->addItem(QStringLiteral("Pulse"), 1);
    ui->label_zeroLevel->addImage(ostrivane::Theme_ImagePath(QStringLiteral("plain/ico_high_signal.ico")), 1);
    ui->label_zeroLevel->addImage(ostrivane::Theme_ImagePath(QStringLiteral("plain/ico_low_signal.ico")), 0);

    // These controls are hidden but still take part in writeUi and readUi, which is how the values
    // behind them get back into the record.
    ui->check_accurateZero->hide();
    ui->label_zeroLevel_text->hide();
    ui->label_zeroLevel->hide();
    ui->label_edit_space_comp->hide();
    ui->edit_space_comp->hide();
    ui->unit_edit_space_comp->hide();
    ui->btn_test_cal->hide();
    ui->check_limit->setVisible(false);

    m_test.distance = 10.0;
    // Queued because testRunThread emits the signal from its own thread, while the slot changes
    // widgets and has to run on the GUI thread.
    connect(this, &AxisSettingWidget::signal_updateUI, this, &AxisSettingWidget::slot_updateUI, Qt::QueuedConnection);
    writeUi();
}

AxisSettingWidget::~AxisSettingWidget()
{
    // The thread works on this object, and destroying a std::thread that is still joinable ends
    // the program.
    waitForTestRun();
}

void AxisSettingWidget::waitForTestRun()
{
    // Not joinable before the first run or after a join, so repeated calls do nothing.
    if (m_testThread.joinable())
        m_testThread.join();
}

void AxisSettingWidget::setParam(ExtAxisPar param, int axisCount)
{
    m_param = param;
    // Needed before writeUi, which offers the ids 0 to axisCount - 1 in the AxisID list.
    m_axisCount = axisCount;
    writeUi();
}

void AxisSettingWidget::setTestPar(const AxisTestPar& test)
{
    m_test = test;
    writeUi();
}

void AxisSettingWidget::setDriverPar(const ExtAxisDriverPar& driver)
{
    m_driver = driver;
    // Timing that was just handed in is not a user's change, so readUi will not send it until a
    // field is edited.
    m_driverEdited = false;
    writeUi();
}

void AxisSettingWidget::writeUi()
{
    const ExtAxisSet& a = m_param.axset;
    ui->check_reverse->setChecked(a.bRevRot);
    ui->check_rotate->setChecked(a.bRotAxis);
    ui->edit_pulse->setValue(a.pitchPulse);
    ui->edit_distance->setValue(double(a.screwPitch));
    ui->group_zero->setChecked(a.zEnable);
    ui->checkBox_zero_reverse->setChecked(a.zRevert);
    ui->edit_zeroStartSpeed->setValue(double(a.zStartS));
    ui->edit_zeroRunSpeed->setValue(double(a.zRunS));
    ui->edit_zeroAcc->setValue(double(a.zAcc));
    ui->edit_zeroOffset->setValue(double(a.zOffset));
    ui->edit_zeroTimeout->setValue(a.zTimeout);
    ui->check_limit->setChecked(a.lEnable);
    ui->edit_minCoord->setValue(double(a.lLeftP));
    ui->edit_maxCoord->setValue(double(a.lRightP));
    ui->label_zeroLevel->setCurrentValue(a.signalVT);
    ui->edit_reduction->setValue(double(a.gearRatio));
    ui->edit_space_comp->setValue(double(a.gapCompensate));
    ui->edit_startSpeed->setValue(double(m_param.startS));
    ui->edit_runSpeed->setValue(double(m_param.runS));
    ui->edit_acc->setValue(double(m_param.accS));
    ui->check_accurateZero->setChecked(m_param.bPreciseZ);

    ui->gbox_test->setChecked(m_test.enabled);
    // findData gives -1 for an unknown unit; the list then keeps its present choice.
    const int unit = ui->cmb_dis_unit->findData(int(m_test.unit));
    if (unit >= 0)
        ui->cmb_dis_unit->setCurrentIndex(unit);
    ui->edit_test_distance->setValue(m_test.distance);
    ui->check_test_reverse->setChecked(m_test.reverse);

    ui->edit_driverCycle->setValue(double(m_driver.fVoltateCycle));
    ui->edit_driverStart->setValue(double(m_driver.fValtateStartPulse));
    ui->edit_driverRun->setValue(double(m_driver.fValtateRunPulse));
    ui->edit_driverStandby->setValue(double(m_driver.fValtateStandbyPulse));

    // Emptying and refilling the list would otherwise announce index changes that no user made.
    const QSignalBlocker blocker(ui->AxisID);
    ui->AxisID->clear();
    for (int i = 0; i < m_axisCount; ++i)
        ui->AxisID->addItem(QString::number(i), i);
    // An id outside the list selects nothing, and readUi then stores id 0.
    ui->AxisID->setCurrentIndex(ui->AxisID->findData(a.axisId));
}

// Mirrors writeUi with two additions: it sets some fields that have no control, and it ends by
// sending edited driver timing. Calling it can therefore reach the controller.
void AxisSettingWidget::readUi()
{
    ExtAxisSet& a = m_param.axset;
    // These four fields have no control here; each read overwrites what the record held.
    a.axisEnable = true;
    a.maxRunS = 320.0f;
    a.maxStartS = 100.0f;
    a.maxAccS = 255.0f;

    a.bRevRot = ui->check_reverse->isChecked();
    a.bRotAxis = ui->check_rotate->isChecked();
    a.pitchPulse = ui->edit_pulse->value();
    a.screwPitch = float(ui->edit_distance->value());
    a.zEnable = ui->group_zero->isChecked();
    a.zRevert = ui->checkBox_zero_reverse->isChecked();
    a.zStartS = float(ui->edit_zeroStartSpeed->value());
    a.zRunS = float(ui->edit_zeroRunSpeed->value());
    a.zAcc = float(ui->edit_zeroAcc->value());
    a.zOffset = float(ui->edit_zeroOffset->value());
    a.zTimeout = ui->edit_zeroTimeout->value();
    a.lEnable = ui->check_limit->isChecked();
    a.lLeftP = float(ui->edit_minCoord->value());
    a.lRightP = float(ui->edit_maxCoord->value());
    a.signalVT = ui->label_zeroLevel->currentValue().toInt();
    a.gearRatio = float(ui->edit_reduction->value());
    a.gapCompensate = float(ui->edit_space_comp->value());
    m_param.startS = float(ui->edit_startSpeed->value());
    m_param.runS = float(ui->edit_runSpeed->value());
    m_param.accS = float(ui->edit_acc->value());
    m_param.bPreciseZ = ui->check_accurateZero->isChecked();
    a.axisId = ui->AxisID->currentIndex() >= 0 ? ui->AxisID->currentData().toInt() : 0;

    m_test.enabled = ui->gbox_test->isChecked();
    m_test.unit = uint8_t(ui->cmb_dis_unit->currentData().toInt());
    m_test.distance = ui->edit_test_distance->value();
    m_test.reverse = ui->check_test_reverse->isChecked();

    m_driver.fVoltateCycle = float(ui->edit_driverCycle->value());
    m_driver.fValtateStartPulse = float(ui->edit_driverStart->value());
    m_driver.fValtateRunPulse = float(ui->edit_driverRun->value());
    m_driver.fValtateStandbyPulse = float(ui->edit_driverStandby->value());
    sendDriverTiming();
}

void AxisSettingWidget::sendDriverTiming() const
{
    // The flag stays set after sending; setDriverPar clears it.
    if (!m_driverEdited)
        return;
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    const std::shared_ptr<MarkControl> ctrl = dev ? ZurDev::getMarkCtrl(dev) : nullptr;
    // The timing can be set through Executor7 alone. Without a device, a mark control or that
    // executor type, nothing is sent and no message appears.
    auto* executor = ctrl ? dynamic_cast<Executor7*>(ctrl->getExecutor()) : nullptr;
    if (!executor)
        return;
    executor->setAxisDriver(m_param.id(), m_driver.fVoltateCycle, m_driver.fValtateStartPulse,
                            m_driver.fValtateRunPulse, m_driver.fValtateStandbyPulse);
}

bool AxisSettingWidget::testPulses(const ExtAxisPar& axis, double distance, int unit, bool reverse, int& pulses)
{
    double count = distance;
    // Pulses per turn times the number of turns. With 10000 pulses and 5 mm per turn, 10 mm gives
    // 10000 * 10 / 5 = 20000. Unit 1 keeps the distance as the count; other codes are taken as
    // degrees, so 90 gives 10000 * 90 / 360 = 2500.
    if (unit == 0)
        count = double(axis.axset.pitchPulse) * distance / double(axis.axset.screwPitch);
    else if (unit != 1)
        count = double(axis.axset.pitchPulse) * distance / 360.0;
    int32_t n = 0;
    // On refusal the caller's pulses stay untouched. The sign is applied after the conversion.
    if (!toAxisPulses(count, n))
        return false;
    pulses = reverse ? -n : n;
    return true;
}

void AxisSettingWidget::on_btn_test_run_clicked()
{
    // Read first, so that the move uses what the page shows now and not what was last handed in.
    readUi();
    if (!ZurDevMgr::instance()->getCurrentDev()) {
        showDeviceNotFound();
        return;
    }
    int pulses = 0;
    if (!testPulses(m_param, m_test.distance, int(m_test.unit), m_test.reverse, pulses)) {
        CMessageBox::show(nullptr, AxisTurnDialog::pulseCountRefusal(), CMessageBox::titleTip(), CMessageBox::Ok);
        return;
    }
    sendDriverTiming();
    // One test run at a time: the Run button stays disabled until the last one reported its end.
    waitForTestRun();
    // The thread gets its own copy, so mvMode changes for this move alone and later edits of
    // m_param cannot reach a running move.
    ExtAxisPar axis = m_param;
    axis.mvMode = 0;
    m_testThread = std::thread(&AxisSettingWidget::testRunThread, this, axis, pulses);
}

void AxisSettingWidget::testRunThread(ExtAxisPar axis, int pulses)
{
    emit signal_updateUI(kBusy);
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    const std::shared_ptr<ZurClientProcess> client = AppContext::deviceClient();
    // Preset to a failure, which stands if the device or the client is missing.
    m_testResult = kErrDeviceInvalid;
    if (dev && client) {
        qDebug() << "axisId:" << axis.axset.axisId;
        // Stored before the idle signal is emitted, so slot_updateUI finds this run's result.
        m_testResult = client->doMoveAxisPulse(dev, axis, pulses, true);
        if (const std::shared_ptr<MarkControl> ctrl = ZurDev::getMarkCtrl(dev))
            ctrl->setRedLightAlwaysOn(true);
    }
    // Queued: it reaches the page on the GUI thread, or nothing once the page is gone.
    emit signal_updateUI(kIdle);
}

void AxisSettingWidget::on_btn_test_stop_clicked()
{
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    if (!dev) {
        showDeviceNotFound();
        return;
    }
    // Called on the GUI thread while testRunThread may still be inside its move. There is no wait
    // here; the page is released when that thread reports idle.
    if (const std::shared_ptr<MarkControl> ctrl = ZurDev::getMarkCtrl(dev))
        ctrl->stopMotion();
}

void AxisSettingWidget::on_btn_test_cal_clicked()
{
    const float commanded = float(ui->edit_test_distance->value());
    const int unit = ui->cmb_dis_unit->currentData().toInt();
    const QString unitText = unit == 0 ? tr("mm") : unit == 2 ? tr("angle") : tr("pulse");
    // Written as a negation so that a NaN is refused too.
    if (!(commanded > 0.0f)) {
        // The distance per turn is scaled by actual / commanded: nothing to scale by.
        CMessageBox::show(nullptr, tr("The commanded distance must be greater than 0"), CMessageBox::titleTip(),
                          CMessageBox::Ok);
        return;
    }
    CInputDialog::InputSet set;
    set.title = tr("Axis calibration");
    set.hint = tr("Please input the actual distance of movement") + QLatin1Char('(') + unitText + QLatin1Char(')');
    set.text = QString::number(double(commanded), 'f', 3);
    QString text;
    // Any result but 2 leaves the distance per turn unchanged.
    if (CInputDialog::getInput(set, &text, this) != 2)
        return;
    const float actual = text.toFloat();
    // Commanded 10, measured 9.8 and 5 mm per turn give 9.8 * 5 / 10 = 4.9. At 10000 pulses per
    // turn the next 10 mm move then sends about 20408 pulses instead of 20000.
    m_param.axset.screwPitch = actual * m_param.axset.screwPitch / commanded;
    writeUi();
}

void AxisSettingWidget::slot_updateUI(int state)
{
    if (state != kBusy && state != kIdle)
        return;
    const bool enable = state == kIdle;
    // A short move is over before the disabled controls could be seen: the state line says it.
    const SdkError result = m_testResult.load();
    // While busy, the stored result may still be that of the previous run, so it is not looked at.
    if (!enable)
        ui->label_test_state->setText(tr("运行中…"));
    else if (result == kErrSuccess)
        ui->label_test_state->setText(tr("运行完成"));
    else
        ui->label_test_state->setText(tr("运行失败：") + Translate::sdkErrorText(static_cast<int>(result)));
    ui->gbox_axis->setEnabled(enable);
    ui->gbox_zeroClid->setEnabled(enable);
    ui->gbox_testpara->setEnabled(enable);
    // The idle signal is the thread's last step, so once Run is enabled again the join before the
    // next run has next to nothing to wait for.
    ui->btn_test_run->setEnabled(enable);
}
