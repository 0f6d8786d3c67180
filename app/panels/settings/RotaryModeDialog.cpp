/*
 * Edits the drive settings of one machine accessory, chosen by the kind passed at construction.
 * The dialog works on its own m_param, taken from parameter set 0: loadPages fills the pages from
 * it and applyPages writes them back. Three accessors pick the motion, axis and driver records for
 * the kind, which keeps the other methods nearly free of cases. Confirming applies the pages,
 * hands m_param to the parameter manager, then saves to file and controller; cancelling hands
 * nothing over.
 */
#include "RotaryModeDialog.h"
#include "ui_RotaryModeDialog.h"

#include "AxisSettingWidget.h"
#include "RotaryMotionPage.h"
#include "core/context/AppShell.h"
#include "panels/device/DeviceParamCopy.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurParamMgr.h"

#include <QDebug>
#include <QDir>

namespace {

// Runs as an argument of the base constructor, before m_kind is set, so the kind has to be passed
// in.
QString geometryName(RotaryModeDialog::Kind kind)
{
    switch (kind) {
    case RotaryModeDialog::Kind::Roller:
        return QStringLiteral("RollerDialog");
    case RotaryModeDialog::Kind::Clamp:
        return QStringLiteral("ClampDialog");
    case RotaryModeDialog::Kind::Expansion:
        return QStringLiteral("WhirlHitDialog");
    case RotaryModeDialog::Kind::AxisZ:
        break;
    }
    return QString();
}

// The factory values Reset writes, per mode (roller, clamp, expansion).
struct ResetValues {
    int projectType;
    float speedMotor, accSpeedMotor;
    bool toZero;
    bool revRot;
    int pitchPulse;
    float screwPitch, startS, runS;
};
// Rows are picked by the numeric value of the kind, so their order must match the enum. The Z axis
// has no row.
constexpr ResetValues kReset[] = {
    {0, 33.0f, 100.0f, true, false, 3200, 62.8f, 10.0f, 20.0f},
    {0, 60.0f, 50.0f, true, false, 12800, 210.0f, 1.0f, 10.0f},
    {1, 100.0f, 100.0f, false, true, 3200, 16.0f, 10.0f, 10.0f},
};

// Fields that neither this function nor resetFactory assigns keep their values.
void resetRecords(const ResetValues& r, bool expansion, ZurRotMoveCtrlData& motion, ExtAxisPar& axis,
                  ExtAxisDriverPar& driver)
{
    motion.nProjectType = r.projectType;
    motion.fAccSpeed = 900000.0f;
    motion.fSpeedMotor = r.speedMotor;
    motion.fAccSpeedMotor = r.accSpeedMotor;
    motion.fSpeedScan = 5000.0f;
    motion.fAccSpeedScan = 900000.0f;
    motion.fSamePosFilter = 0.01f;
    motion.fSharpArcFilter = 0.0f;
    motion.fSpeedStep = 10.0f;
    motion.bChangePower = false;
    motion.bToZero = r.toZero;
    if (expansion)
        motion.workAreaWidth_WhirlHit = 350.0f;

    axis.axset.resetFactory(r.revRot, r.pitchPulse, r.screwPitch);
    axis.startS = r.startS;
    axis.runS = r.runS;
    axis.accS = 10.0f;
    axis.bPreciseZ = true;

    driver.fVoltateCycle = 500.0f;
    driver.fValtateStartPulse = 300.0f;
    driver.fValtateRunPulse = 300.0f;
    driver.fValtateStandbyPulse = 300.0f;
}

} // namespace

RotaryModeDialog::RotaryModeDialog(QWidget* parent, Kind kind)
    : CDialog(parent, defaultFlags(), geometryName(kind))
    , m_kind(kind)
    , ui(std::make_unique<Ui::RotaryModeDialog>())
{
    ui->setupUi(this);
    m_param = ZurParamMgr::instance()->getZurParam(0);
    // Created without a parent: addTab puts the page into the tab widget, which then owns it.
    m_axisPage = new AxisSettingWidget();
    ui->tabWidget->addTab(m_axisPage, tr("Axis"));
    QString title;
    switch (kind) {
    case Kind::Roller:
        m_motionPage = new RollerWidget();
        title = tr("滚轴参数设置");
        break;
    case Kind::Clamp:
        m_motionPage = new ClampWidget();
        title = tr("夹爪参数设置");
        break;
    case Kind::Expansion:
        m_motionPage = new WhirlHitWidget();
        title = tr("小车扩幅参数设置");
        // The selector names the class as text, so it has to follow any renaming of
        // WhirlHitDialog.
        setStyleSheet(QStringLiteral("WhirlHitDialog {\n min-width: 36em;\n}"));
        resize(965, 313);
        break;
    case Kind::AxisZ:
        title = tr("Z轴");
        ui->btn_reset->hide();
        break;
    }
    setWindowTitle(title);
    if (m_motionPage) {
        setProperty("class", QStringLiteral("tabdlg"));
        ui->tabWidget->addTab(m_motionPage, title);
    }
    initStyle();
    loadPages();
}

RotaryModeDialog::~RotaryModeDialog() = default;

// Points into m_param, so writing through it changes the dialog's record directly. Null for the Z
// axis, which also tells the callers that there is no motion page.
ZurRotMoveCtrlData* RotaryModeDialog::motionRecord()
{
    ZurExtMarkerParam& ext = m_param.extMarkerPar;
    switch (m_kind) {
    case Kind::Roller:
        return &ext.rollerPar;
    case Kind::Clamp:
        return &ext.clampPar;
    case Kind::Expansion:
        return &ext.rotMovePar;
    case Kind::AxisZ:
        break;
    }
    return nullptr;
}

ExtAxisPar& RotaryModeDialog::axisRecord()
{
    ZurExtMarkerParam& ext = m_param.extMarkerPar;
    switch (m_kind) {
    case Kind::Roller:
        return ext.rollerParExt;
    case Kind::Clamp:
        return ext.clampParExt;
    case Kind::Expansion:
        return ext.rotMoveParExt;
    case Kind::AxisZ:
        break;
    }
    return ext.axisZParExt;
}

ExtAxisDriverPar& RotaryModeDialog::driverRecord()
{
    ZurExtMarkerParam& ext = m_param.extMarkerPar;
    switch (m_kind) {
    case Kind::Roller:
        return ext.rollerDriverPar;
    case Kind::Clamp:
        return ext.clampDriverPar;
    case Kind::Expansion:
        return ext.rotMoveDriverPar;
    case Kind::AxisZ:
        break;
    }
    return ext.axisZDriverPar;
}

void RotaryModeDialog::loadPages()
{
    // The axis test values live in the "default" laser set, while the axis, driver and motion
    // records live in extMarkerPar.
    const ZurLaserSet set = m_param.getParam("default");
    m_axisPage->setParam(axisRecord(), int(set.extAxes.size()));
    m_axisPage->setTestPar(set.axisTest);
    m_axisPage->setDriverPar(driverRecord());
    m_axisPage->writeUi();
    if (ZurRotMoveCtrlData* motion = motionRecord()) {
        m_motionPage->setParam(*motion);
        m_motionPage->updateUI();
    }
}

void RotaryModeDialog::applyPages()
{
    ZurLaserSet set = m_param.getParam("default");
    ZurRotMoveCtrlData* motion = motionRecord();
    if (motion) {
        m_motionPage->updateParam();
        *motion = m_motionPage->getParam();
        if (m_kind == Kind::Expansion)
            qDebug() << "m_param.extMarkerPar.rotMovePar" << motion->workAreaWidth_WhirlHit;
    }
    m_axisPage->readUi();
    axisRecord() = m_axisPage->getParam();
    set.axisTest = m_axisPage->getTestPar();
    driverRecord() = m_axisPage->getDriverPar();
    // The motion record carries its own axis id. It is copied after the axis page has been stored,
    // so that page's id replaces the one the motion page returned.
    if (motion)
        motion->axisId = axisRecord().axset.axisId;
    // The laser set is a local copy, so the test values reach m_param only through this call; the
    // other records were written in place.
    m_param.setParam(set);
}

int RotaryModeDialog::exec()
{
    // Armed before the blocking exec. An answer presses the real buttons, nonzero for yes and 0
    // for no, so it takes the same path as a user's click.
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->btn_yes->click() : ui->btn_no->click(); });
    return CDialog::exec();
}

void RotaryModeDialog::on_btn_yes_clicked()
{
    applyPages();
    ZurParamMgr* mgr = ZurParamMgr::instance();
    // Must come before save, which is given the set number and not the record.
    mgr->setZurParam(m_param, 0);
    // What could not be stored is named: the settings would otherwise be gone at the next start,
    // or differ on the controller.
    QStringList failed;
    if (mgr->save(0, static_cast<const wchar_t*>(nullptr)) != kErrSuccess)
        failed << tr("参数文件保存失败：") + QDir::toNativeSeparators(ZurParamMgr::paramFilePath(0));
    // The transfer is always tried, but its failure is reported only when there is a current
    // controller; working without one gives no warning.
    if (!SaveParamToDevice() && ZurDevMgr::instance()->getCurrentDev())
        failed << tr("保存参数到板卡失败");
    if (AppShell* shell = AppShell::instance())
        shell->syncWorkAreaSize();
    if (!failed.isEmpty())
        CMessageBox::show(this, failed.join(QLatin1Char('\n')), CMessageBox::titleWarning(), CMessageBox::Ok);
    // Closes as accepted even after a warning, since the manager was already given the new values.
    accept();
}

void RotaryModeDialog::on_btn_no_clicked()
{
    reject();
}

void RotaryModeDialog::on_btn_reset_clicked()
{
    ZurRotMoveCtrlData* motion = motionRecord();
    if (!motion)
        return;
    // Only m_param changes here; nothing is stored until the dialog is confirmed. Reloading the
    // pages also drops edits not yet applied, including the test values, which return to those in
    // m_param.
    resetRecords(kReset[int(m_kind)], m_kind == Kind::Expansion, *motion, axisRecord(), driverRecord());
    loadPages();
}

RollerDialog::RollerDialog(QWidget* parent)
    : RotaryModeDialog(parent, Kind::Roller)
{
}

ClampDialog::ClampDialog(QWidget* parent)
    : RotaryModeDialog(parent, Kind::Clamp)
{
}

WhirlHitDialog::WhirlHitDialog(QWidget* parent)
    : RotaryModeDialog(parent, Kind::Expansion)
{
}

// Having no motion record, this kind gets no motion tab, and its reset button is hidden.
AxisZDialog::AxisZDialog(QWidget* parent)
    : RotaryModeDialog(parent, Kind::AxisZ)
{
}
