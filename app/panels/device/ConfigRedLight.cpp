/*
 * Moves the red-light settings between a param copy and the page's controls, and can start a live
 * trace from them. loadParam fills the controls from param, saveParam writes them back, and
 * exportParam hands on the whole block from param, so edits reach it only after saveParam. The
 * preview runs saveParam, stores the result in set 0, builds a job from the current document and
 * keeps a status window open once the job has started.
 */
#include "ConfigRedLight.h"
#include "ui_ConfigRedLight.h"

#include "MarkStatusDlg.h"
#include "PreparedRun.h"
#include "canvas/scene/CurrentDocScene.h"
#include "core/context/AppContext.h"
#include "core/translations/Translate.h"
#include "widgets/controls/CMessageBox.h"
#include "zurDI/PreparedMark.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurParamMgr.h"

#include <QSignalBlocker>

ConfigRedLight::ConfigRedLight(QWidget* parent)
    : ParaBase(parent)
    , ui(std::make_unique<Ui::ConfigRedLight>())
{
    ui->setupUi(this);
    initStyle();
    ui->leRedLightSpeed->setRange(0, 99999, 1);
    ui->leRoX->setRange(-1000, 1000, 2);
    ui->leRoY->setRange(-1000, 1000, 2);
    ui->leRsX->setRange(0.0001, 100, 4);
    ui->leRsY->setRange(0.0001, 100, 4);
    {
        const QSignalBlocker block(ui->cmbRedLightType);
        ui->cmbRedLightType->addValueItem(0, tr("Graphic bounding rectangle box"));
        ui->cmbRedLightType->addValueItem(1, tr("Graphic contour line"));
    }
    // Runs after the combo has its items, since setCurrentIndex cannot select a row that does not
    // exist yet.
    loadParam();
    ui->chkLaserContainsRedLight->hide();
}

ConfigRedLight::~ConfigRedLight() = default;

void ConfigRedLight::exportParam(ZurLaserSet& target)
{
    target.r_Red = param.r_Red;
}

void ConfigRedLight::loadParam()
{
    const RedLightPar& red = param.r_Red;
    {
        const QSignalBlocker block(ui->cmbRedLightType);
        // The stored type is used as a row number, which works because the rows are added in the
        // order of their values: type 1 is row 1. Reordering them would break loading and saving.
        ui->cmbRedLightType->setCurrentIndex(red.outlineType);
    }
    ui->leRedLightSpeed->setValue(red.speed);
    ui->leRoX->setValue(red.offsetX);
    ui->leRoY->setValue(red.offsetY);
    ui->leRsX->setValue(red.scaleX);
    ui->leRsY->setValue(red.scaleY);
    ui->chkLaserContainsRedLight->setChecked(red.bInnerSrc);
}

void ConfigRedLight::saveParam()
{
    RedLightPar& red = param.r_Red;
    red.outlineType = ui->cmbRedLightType->currentIndex();
    red.speed = static_cast<float>(ui->leRedLightSpeed->value());
    red.offsetX = ui->leRoX->value();
    red.offsetY = ui->leRoY->value();
    red.scaleX = ui->leRsX->value();
    red.scaleY = ui->leRsY->value();
    red.bInnerSrc = ui->chkLaserContainsRedLight->isChecked();
}

int ConfigRedLight::redLightStyle() const
{
    return ui->cmbRedLightType->currentValue().toInt();
}

void ConfigRedLight::on_btnRedLightPreView_clicked()
{
    saveParam();
    // The controller traces with the values of parameter set 0: they become current now.
    ZurParamMgr* mgr = ZurParamMgr::instance();
    ZurParam set = mgr->getZurParam(0);
    set.setParam(param);
    mgr->setZurParam(set, 0);

    ZurMarkCtrlData ctrl;
    ctrl.mode = 1;
    ctrl.flag = true;
    ctrl.count = 1;
    ctrl.continuous = true;
    ctrl.selectionOnly = false;
    ctrl.redLight = true;
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    const DocSceneHandle scene = CurrentDocScene::instance()->current();
    // Without a current scene the job gets a null document.
    const ZurDocPtr doc = scene ? scene->doc() : ZurDocPtr();

    MarkStatusDlg status(this);
    // Built from a copy of the document behind the wait box, as the marking panel's preview.
    PreparedMark job(ctrl, doc);
    const SdkError result = PreparedRun::buildAndStart(job, this, AppContext::deviceClient(), dev);
    // A cancelled build ends quietly, while other failures show the error text; in both cases the
    // status window is never run.
    if (result == kErrMarkCancelled)
        return; // given up: nothing started
    if (result != kErrSuccess) {
        CMessageBox::show(this, Translate::sdkErrorText(static_cast<int>(result)), CMessageBox::titleTip(),
                          CMessageBox::Ok);
        return;
    }
    status.exec();
}
