/*
 * Carries the delays, hidden switches and speed limits between the controls and the page's param
 * copy, and three further values between the controls and the UI store. The constructor sets the
 * field ranges and the height module flag before it calls loadParam, which depends on that flag.
 * saveParam fills param, switches the red light of the current controller and updates the store.
 * exportParam reads param and not the controls, so it passes on what the user typed only after
 * saveParam has run.
 */
#include "ConfigOther.h"
#include "ui_ConfigOther.h"

#include "core/context/AppContext.h"
#include "core/editions/IOEMObject.h"
#include "core/settings/UiParam.h"
#include "core/utils/IniFiles.h"
#include "mark/MarkControl.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"

#include <QDebug>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

bool editionValue(const char* key)
{
    // With no edition object the answer is false, so every feature asked for here counts as
    // absent.
    const IOEMObject* edition = AppContext::edition();
    return edition && edition->value(QString::fromLatin1(key)).toBool();
}

// The edition's focus range "lo,hi" (oem.ini); the factory range when it holds no two numbers.
std::pair<double, double> focusRange()
{
    const QStringList parts = ostrivane::OEMCfg_GetString(QStringLiteral("UI"), QStringLiteral("FocusDistanceRange"),
                                                          QStringLiteral("0,300"))
                                  .split(QLatin1Char(','));
    // Both flags stay false unless both numbers were converted, so a wrong count of parts and a
    // bad number end the same way. "10, 250" gives 10 to 250, while "10", "10,x" and "1,2,3" give
    // 0 to 300.
    bool okLo = false, okHi = false;
    const double lo = parts.size() == 2 ? parts[0].trimmed().toDouble(&okLo) : 0.0;
    const double hi = parts.size() == 2 ? parts[1].trimmed().toDouble(&okHi) : 0.0;
    return okLo && okHi ? std::make_pair(lo, hi) : std::make_pair(0.0, 300.0);
}

} // namespace

ConfigOther::ConfigOther(QWidget* parent)
    : ParaBase(parent)
    , ui(std::make_unique<Ui::ConfigOther>())
{
    ui->setupUi(this);
    initStyle();
    m_heightModule = editionValue("ModeSupportAdjustHeight");

    ui->leStartMarkDelay->setRange(0, 9999);
    ui->leFinishMarkDelay->setRange(0, 9999);
    ui->leTotalMarkTime->setRange(0, 99999999);
    ui->leTotalPart->setRange(0, 999999);
    ui->galvMaxSpeed->setRange(1, 15000);
    ui->galvMinSpeed->setRange(1, 15000);
    for (QLineEdit* counter :
         {static_cast<QLineEdit*>(ui->leTotalMarkTime), static_cast<QLineEdit*>(ui->leTotalPart)}) {
        counter->setReadOnly(true);
        counter->setDragEnabled(false);
    }
    const auto [lo, hi] = focusRange();
    ui->lineEdit_FocusValue->setRange(lo, hi, 2);
    // The height may be negative, so its range mirrors the upper focus limit: with "0,300" it runs
    // from -300 to 300, and the lower limit plays no part.
    ui->lineEdit_AdjustHeightModuleValue->setRange(-hi, hi, 2);
    ui->lineEdit_AdjustHeightModuleValue->setReadOnly(true);
    ui->lineEdit_AdjustHeightModuleValue->setValue(0);
    ui->chkDisableReachTotalCount->hide();
    ui->chkEnablePowerOffSaveFile->hide();
    const QList<QWidget*> focusRow = {ui->label_6, ui->lineEdit_FocusValue, ui->label_7};
    if (!m_heightModule) {
        for (QWidget* w : focusRow)
            w->hide();
        for (QWidget* w :
             {static_cast<QWidget*>(ui->label_8), static_cast<QWidget*>(ui->lineEdit_AdjustHeightModuleValue),
              static_cast<QWidget*>(ui->label_9), static_cast<QWidget*>(ui->pushButton_RefreshAdjustHeightValue)})
            w->hide();
    }
    // Runs after m_heightModule is known, since loadParam shows the stored height only in editions
    // with the module.
    loadParam();
    if (editionValue("AxisShowWidget_img"))
        ui->widget->hide();
    for (QWidget* w : focusRow)
        w->hide();
    ui->borderWidth_show->hide();
    ui->redSignal_checkbox->hide();
}

ConfigOther::~ConfigOther() = default;

void ConfigOther::exportParam(ZurLaserSet& target)
{
    // The two counters are the controller's: target keeps its own, however large they grew.
    target.startMarkDelay = param.startMarkDelay;
    target.endMarkDelay = param.endMarkDelay;
    target.stopAtTotalCount = param.stopAtTotalCount;
    target.powerOffProtect = param.powerOffProtect;
    target.MaxS = param.MaxS;
    target.MinS = param.MinS;
}

void ConfigOther::loadParam()
{
    // One snapshot serves the whole load, so the store values shown belong together.
    const UiParam store = UiParam::get();
    ui->leStartMarkDelay->setValue(param.startMarkDelay);
    ui->leFinishMarkDelay->setValue(param.endMarkDelay);
    // The counters are shown as they are, however large: they are never read back.
    ui->leTotalMarkTime->setText(QString::number(param.totalMarkTime));
    ui->leTotalPart->setText(QString::number(param.totalPartCount));
    ui->galvMaxSpeed->setValue(param.MaxS);
    ui->galvMinSpeed->setValue(param.MinS);
    ui->chkDisableReachTotalCount->setChecked(param.stopAtTotalCount);
    ui->chkEnablePowerOffSaveFile->setChecked(param.powerOffProtect);
    // Without the module the field keeps the 0 given by the constructor.
    if (m_heightModule)
        ui->lineEdit_AdjustHeightModuleValue->setValue(store.fAdjustHeightModuleValue);
    ui->lineEdit_server->setText(QString::fromStdString(store.serverUrl));
    ui->redSignal_checkbox->setChecked(store.redSignal_checkbox);
}

void ConfigOther::saveParam()
{
    param.startMarkDelay = ui->leStartMarkDelay->value();
    param.endMarkDelay = ui->leFinishMarkDelay->value();
    param.stopAtTotalCount = ui->chkDisableReachTotalCount->isChecked();
    param.powerOffProtect = ui->chkEnablePowerOffSaveFile->isChecked();
    const int maxSpeed = ui->galvMaxSpeed->value();
    const int minSpeed = ui->galvMinSpeed->value();
    // The two fields may be filled in either order: 3000 as maximum and 8000 as minimum are saved
    // as MaxS 8000 and MinS 3000. The fields themselves change only at the next loadParam.
    param.MaxS = std::max(maxSpeed, minSpeed);
    param.MinS = std::min(maxSpeed, minSpeed);

    const float height = static_cast<float>(ui->lineEdit_AdjustHeightModuleValue->value());
    const std::string server = ui->lineEdit_server->text().toStdString();
    const bool redAlwaysOn = ui->redSignal_checkbox->isChecked();
    // Without a current controller there is no light to switch, but the flag still reaches the
    // store below.
    if (const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev()) {
        if (const std::shared_ptr<MarkControl> ctrl = dev->getMarkCtrl())
            ctrl->setRedLight(redAlwaysOn);
    }
    // Only the page's keys change: what other windows stored meanwhile stays.
    UiParam::update([&](UiParam& store) {
        // The hidden field holds 0 in editions without the module, so writing it would wipe the
        // stored height.
        if (m_heightModule)
            store.fAdjustHeightModuleValue = height;
        store.serverUrl = server;
        store.redSignal_checkbox = redAlwaysOn;
    });
}

void ConfigOther::on_pushButton_RefreshAdjustHeightValue_clicked()
{
    // The reading arrives through the callback and goes into the field only; it reaches the store
    // when saveParam runs.
    readHeightModule(this, ui->pushButton_RefreshAdjustHeightValue,
                     [this](float mm) { ui->lineEdit_AdjustHeightModuleValue->setValue(mm); });
}
