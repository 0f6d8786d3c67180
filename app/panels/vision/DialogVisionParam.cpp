/*
 * Edits the camera, fan and light settings of parameter set 0. The constructor fills the widgets
 * from the set, and the Yes button writes them back and restarts the camera if another one was
 * chosen. The light level takes a shorter way: number field and slider follow each other, and each
 * slider change goes through applyLightLevel, which stores and sends it without waiting for Yes.
 */
#include "DialogVisionParam.h"
#include "ui_DialogVisionParam.h"

#include "CameraMgr.h"
#include "mark/Executor.h"
#include "mark/MarkControl.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurParamMgr.h"

#include <QEvent>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// Returns a copy, so a change counts only once it is handed back through setZurParam.
ZurParam firstSet()
{
    return ZurParamMgr::instance()->getZurParam(0);
}

} // namespace

DialogVisionParam::DialogVisionParam(QWidget* parent)
    : CDialog(parent, defaultFlags(), QString())
    , ui(std::make_unique<Ui::DialogVisionParam>())
{
    ui->setupUi(this);
    initStyle();
    const ZurParam set = firstSet();

    {
        // Filling the list changes its current index; the blocker keeps that from reaching any
        // slot.
        const QSignalBlocker block(ui->ImgRotation);
        for (int degrees : {0, 90, 180, 270})
            ui->ImgRotation->addItem(QString::number(degrees), degrees);
        // An unknown rotation selects nothing.
        const QString rotation = QString::fromStdString(set.visionRotate);
        int found = -1;
        for (int i = 0; i < ui->ImgRotation->count(); ++i)
            if (ui->ImgRotation->itemData(i).toString() == rotation)
                found = i;
        ui->ImgRotation->setCurrentIndex(found);
    }

    const QStringList cameras = CameraMgr::getInstance().cameraList();
    if (!cameras.isEmpty()) {
        const QSignalBlocker block(ui->le_camera);
        ui->le_camera->addItems(cameras);
        // A stored index that is no number counts as camera 0, as the camera manager reads it.
        m_openingCamera = QString::fromStdString(set.cameraIndex).toInt();
        // An index outside the list is moved to the nearest entry: a stored 3 with two cameras
        // selects 1. Since m_openingCamera keeps the 3, Yes then sees a change and restarts the
        // camera.
        ui->le_camera->setCurrentIndex(std::clamp(m_openingCamera, 0, int(cameras.size()) - 1));
    } else {
        // An empty list would say nothing.
        m_noCamera = true;
        const QSignalBlocker block(ui->le_camera);
        ui->le_camera->addItem(tr("未找到相机"));
        ui->le_camera->setEnabled(false);
    }

    for (const char* resolution : {"1920*1080", "3264*2448", "3264*3264"})
        ui->cb_resolution->addItem(QString::fromLatin1(resolution), ui->cb_resolution->count());
    const int resolution = ui->cb_resolution->findText(QString::fromStdString(set.cameraResolution));
    // An unknown resolution falls back to the first entry. The list is hidden below, but Yes still
    // stores its current text.
    ui->cb_resolution->setCurrentIndex(std::max(resolution, 0));

    ui->lighting_edit->setRange(0, 100);
    ui->lighting_edit->setValue(set.cameraLightLevel);
    // Brings the slider to the stored level. The slider is not connected yet, so nothing is
    // applied here; the explicit applyLightLevel call below does that.
    on_lighting_edit_editingFinished();

    for (QWidget* w : {static_cast<QWidget*>(ui->label_3), static_cast<QWidget*>(ui->cb_resolution),
                       static_cast<QWidget*>(ui->label_13), static_cast<QWidget*>(ui->ImgRotation),
                       static_cast<QWidget*>(ui->label), static_cast<QWidget*>(ui->le_ImgRotation)})
        w->hide();
    ui->fan_Rbt->setChecked(set.fanOn);
    ui->lighting_rbt->setChecked(set.cameraLightOn);
    applyLightLevel(set.cameraLightLevel);
    ui->lighting_rbt->hide();

    // Connected last, so that filling the widgets triggers nothing. A typed value arrives here
    // through the slider too, and writing it back to the field starts no loop, as the field is
    // copied to the slider only when editing finishes.
    connect(ui->lighting_slider, &QSlider::valueChanged, this, [this](int v) {
        ui->lighting_edit->setValue(v);
        applyLightLevel(v);
    });
}

DialogVisionParam::~DialogVisionParam() = default;

float DialogVisionParam::lightValue(int level)
{
    // Computed in double and narrowed at the end. Level 50 gives 250000 * 0.01 = 2500, then 375,
    // then 337.5, and with the added 1 the result is 338.5.
    return float(double(level * 5000) * 0.01 * 0.15 * 0.9 + 1);
}

void DialogVisionParam::applyLightLevel(int level)
{
    ZurDevMgr::instance()->setGpoValue(kLightOutput, true);
    // Stored before the device is looked at, so the level is kept even when there is no valid
    // device or its executor is not an Executor7.
    ZurParam set = firstSet();
    set.cameraLightLevel = level;
    ZurParamMgr::instance()->setZurParam(set, 0);

    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    if (!dev || !dev->isValid())
        return;
    const std::shared_ptr<MarkControl> ctrl = dev->getMarkCtrl();
    if (auto* exec = ctrl ? dynamic_cast<Executor7*>(ctrl->getExecutor()) : nullptr)
        exec->setLightLevel(lightValue(level));
}

void DialogVisionParam::on_lighting_edit_editingFinished()
{
    ui->lighting_slider->setValue(ui->lighting_edit->text().toInt());
}

void DialogVisionParam::on_btn_yes_clicked()
{
    ZurParam set = firstSet();
    const int rotation = ui->ImgRotation->currentIndex();
    set.visionRotate = rotation < 0 ? std::string() : ui->ImgRotation->itemData(rotation).toString().toStdString();
    // The note is no camera: with none found nothing is chosen (-1).
    const int camera = m_noCamera ? -1 : ui->le_camera->currentIndex();
    set.cameraIndex = QString::number(camera).toStdString();
    set.cameraResolution = ui->cb_resolution->currentText().toStdString();
    set.fanOn = ui->fan_Rbt->isChecked();

    const int level = ui->lighting_edit->text().toInt();
    applyLightLevel(level);
    // applyLightLevel has stored the level through a copy of its own. This older copy is written
    // as a whole below and would bring the previous level back without this line.
    set.cameraLightLevel = level;
    // Only switching off is sent to the output here; a checked fan is just stored.
    if (!set.fanOn)
        ZurDevMgr::instance()->setGpoValue(kFanOutput, false);
    ZurParamMgr::instance()->setZurParam(set, 0);

    // Comes after setZurParam, so the new index is already stored when the camera starts again.
    if (!m_noCamera && camera != m_openingCamera) {
        CameraMgr& manager = CameraMgr::getInstance();
        manager.stopCamera();
        manager.startCamera();
    }
    accept();
}

void DialogVisionParam::on_btn_no_clicked()
{
    reject();
}

void DialogVisionParam::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    CDialog::changeEvent(event);
}
