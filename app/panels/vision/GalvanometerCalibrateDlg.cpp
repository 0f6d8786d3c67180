/*
 * Leads the user through the calibration as a small state machine kept in m_step, which runs 0, 1,
 * 2, 5 and 6. Step 0 is done entirely within a click on Next. In steps 1, 2 and 5 the click only
 * starts the marking and notes the step in m_pendingStep; the device's change from marking to
 * ready then calls the slot, which photographs the pattern, has Vision evaluate it and moves on. A
 * failure leaves m_step as it is, so the next click repeats the step. The pictures to evaluate are
 * first reduced to the frame drawn on the overlay.
 */
#include "GalvanometerCalibrateDlg.h"
#include "ui_GalvanometerCalibrateDlg.h"

#include "CameraApi.h"
#include "CameraMgr.h"
#include "SelectionWidget.h"
#include "Vision.h"
#include "VisionTiming.h"
#include "core/context/AppContext.h"
#include "core/context/MesSignals.h"
#include "core/utils/WaitCursor.h"
#include "executor/CalibFunc.h"
#include "widgets/controls/CMessageBox.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurParamMgr.h"

#include <QCloseEvent>
#include <QDebug>
#include <QScopeGuard>
#include <QTimer>

#include <cstdio>

namespace {

// Serves two fields: in m_pendingStep it means that no marking is awaited, in m_step that the
// calibration is done.
constexpr int kNone = 6;

// What Next marks in a step: the light source (parameter set), the pattern (0: 3 x 3, 1: 9 x 9)
// and the 3 x 3 pattern's mode.
struct PatternStep {
    int step;
    int light;
    int kind;
    int mode;
};
// Step 1 marks the 3 x 3 pattern in mode 1, step 2 the 9 x 9 pattern, and step 5 the 3 x 3 pattern
// again in mode 0.
constexpr PatternStep kPatterns[] = {{1, 0, 0, 1}, {2, 0, 1, 0}, {5, 0, 0, 0}};

} // namespace

GalvanometerCalibrateDlg::GalvanometerCalibrateDlg(QWidget* parent)
    : CDialog(parent, defaultFlags(), QString())
    , ui(std::make_unique<Ui::GalvanometerCalibrateDlg>())
{
    ui->setupUi(this);
    initStyle();
    // The step buttons only show the progress.
    for (QPushButton* b : {ui->pushButton_CameraCal, ui->pushButton_RedLight, ui->pushButton_BlueLight,
                           ui->pushButton_FormatCal, ui->pushButton_3X3, ui->pushButton_9X9}) {
        // Being enabled is only a look for these buttons, so keyboard focus and mouse clicks are
        // both kept away from them.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_viewfinder = makeCameraViewfinder();
    m_viewfinder->setAttribute(Qt::WA_StyledBackground);
    ui->widget_VideoFrame->layout()->addWidget(m_viewfinder);
    m_viewfinder->show();
    // A child of the viewfinder, so it lies over the picture; it follows the viewfinder's size
    // through an event filter.
    m_overlay = new SelectionWidget(m_viewfinder);

    CameraMgr& camera = CameraMgr::getInstance();
    camera.startCamera(m_viewfinder);
    // The exposure is set only after the camera has had time to start. The timer is dropped if the
    // dialog goes first.
    QTimer::singleShot(visionTiming().cameraStartMs, this, [] { CameraMgr::getInstance().setExposureAwait(1); });
    camera.switchLightA(true);
    camera.switchLightB(false);
    camera.switchGalvoLight(false, true);

    m_overlay->clearSelection();
    m_overlay->setSelectable(true);
    // This signal is what carries steps 1, 2 and 5 forward. The relay can be null, hence the
    // check.
    if (MesSignals* relay = AppContext::relay())
        connect(relay, &MesSignals::signal_devMarkState, this, &GalvanometerCalibrateDlg::slot_signal_devMarkState);
    updateStepDisplay();
    qDebug() << "GalvanometerCalibrateDlg";
}

GalvanometerCalibrateDlg::~GalvanometerCalibrateDlg()
{
    CameraMgr& camera = CameraMgr::getInstance();
    // The viewfinder is a child widget and is deleted only after this body, so the camera lets go
    // of it while it still exists.
    camera.releaseViewfinder();
    camera.switchLightB(true);
    camera.switchGalvoLight(true, true);
    camera.switchLightA(true);
    camera.switchLightC(false);
}

int GalvanometerCalibrateDlg::run(bool galvoB)
{
    GalvanometerCalibrateDlg dialog;
    dialog.setGalvoB(galvoB ? 1 : 0);
    return dialog.exec();
}

void GalvanometerCalibrateDlg::setGalvoB(int galvoB)
{
    // Kept as well as passed on, because the last step selects the lens in the vision module once
    // more.
    m_galvoB = galvoB;
    Vision::getInstance()->switchGalvoB(galvoB != 0);
}

void GalvanometerCalibrateDlg::box(const QString& text)
{
    CMessageBox::show(this, text, CMessageBox::titleTip(), CMessageBox::Ok);
}

void GalvanometerCalibrateDlg::updateStepDisplay()
{
    // Derives the whole display from m_step, so it can be called at any time. Going from step 2 to
    // 5 enables the blue light and format buttons together, as both conditions become true at
    // once.
    const int s = m_step;
    ui->pushButton_CameraCal->setEnabled(s >= 0);
    ui->label_ToRedLight->setEnabled(s >= 1);
    ui->pushButton_RedLight->setEnabled(s >= 1);
    ui->label_ToBlueLight->setEnabled(s >= 3);
    ui->pushButton_BlueLight->setEnabled(s >= 3);
    ui->label_ToFormatCal->setEnabled(s >= 5);
    ui->pushButton_FormatCal->setEnabled(s >= 5);
    ui->pushButton_3X3->setEnabled(s == 1 || s == 3 || s == 5);
    ui->pushButton_9X9->setEnabled(s == 2 || s == 4 || s == 5);
    ui->label_To9X9->setEnabled(s == 2 || s == 4 || s == 5);
    ui->widget_3X3_9X9->setVisible(s != 0 && s != 5);
    if (s == 1 || s == 3)
        ui->pushButton_Next->setText(QStringLiteral("3x3"));
    else if (s == 5)
        ui->pushButton_Next->setText(tr("最后一步"));
    else
        ui->pushButton_Next->setText(tr("下一步"));
}

void GalvanometerCalibrateDlg::on_pushButton_Next_clicked()
{
    const WaitCursorGuard busy(10, true);
    qDebug() << "on_pushButton_Next_clicked" << m_step;
    // Forgets an earlier marking, so that its end, delivered while a capture below waits, is not
    // taken for a result.
    m_pendingStep = kNone;
    CameraMgr& camera = CameraMgr::getInstance();
    Vision* vision = Vision::getInstance();
    QImage image;

    if (m_step == 0) {
        if (!camera.captureSync(image, true)) {
            box(camera.getLastError());
            return;
        }
        // The result keeps the size of the capture, so positions in it stay those of the full
        // picture.
        const QImage cropped = cropToSelection(m_overlay, image);
        qDebug() << "clippedImage 1";
        if (!vision->CameraCorrection(cropped)) {
            const QString text = vision->lastErrorText();
            box(text.isEmpty() ? tr("识别失败请调整位置后重试") : text);
            return;
        }
        qDebug() << "clippedImage 2";
        // The patterns that follow are marked without correction.
        vision->resetCorrection();
        // The frame was drawn around the board; a new one may be drawn for the pattern. Without
        // one the whole picture is used.
        m_overlay->clearSelection();
        m_overlay->setSelectable(true);
        m_step = 1;
        updateStepDisplay();
        return;
    }

    // At most one row fits the step, and its branch always returns. Only a step without a row gets
    // past the loop, and then just the display is refreshed.
    for (const PatternStep& p : kPatterns) {
        if (p.step != m_step)
            continue;
        if (!camera.captureSync(image, false)) {
            box(camera.getLastError());
            return;
        }
        // The board has to be taken away before a pattern is marked.
        if (vision->hasCalibrationBoard(image)) {
            box(tr("存在标定板！ "));
            return;
        }
        // Next stays off until the slot has dealt with the end of the marking, so a second marking
        // cannot be started by a click meanwhile.
        ui->pushButton_Next->setEnabled(false);
        vision->setGalvo(p.light);
        // Set before MarkPoint, so that an end of marking delivered during that call already finds
        // its step.
        m_pendingStep = m_step;
        if (!vision->MarkPoint(p.kind, p.mode)) {
            // Nothing was marked, so no end of a marking will come.
            m_pendingStep = kNone;
            ui->pushButton_Next->setEnabled(true);
            box(vision->getLastError());
        }
        return;
    }
    updateStepDisplay();
}

void GalvanometerCalibrateDlg::slot_signal_devMarkState(DevPar devPar, MarkState curState, MarkState preState,
                                                        QString str)
{
    Q_UNUSED(devPar)
    Q_UNUSED(str)
    if (preState != MarkStateMarking || curState != MarkStateReady || m_pendingStep == kNone)
        return;
    qDebug() << "MarkState: " << m_pendingStep;
    std::printf("MarkState: %d\n", m_pendingStep);
    // Enables Next on every way out below, failures included, except after completion, when m_step
    // is kNone.
    const auto enableNext = qScopeGuard([this] {
        if (m_step != kNone)
            ui->pushButton_Next->setEnabled(true);
    });
    const int pending = m_pendingStep;
    // Before the capture: its waiting loop may deliver another end of marking.
    m_pendingStep = kNone;

    CameraMgr& camera = CameraMgr::getInstance();
    Vision* vision = Vision::getInstance();
    QImage image;
    if (!camera.captureSync(image, true)) {
        box(camera.getLastError());
        return;
    }
    const QImage cropped = cropToSelection(m_overlay, image);
    // Stays -1 when the step is to be repeated or the dialog is finished; otherwise it is the step
    // to go to.
    int next = -1;
    switch (pending) {
    case 1:
        if (vision->MarkCorrection3X3(cropped, true, false))
            next = 2;
        else
            box(vision->lastErrorText());
        break;
    case 2:
        if (vision->MarkCorrection9X9(cropped, true, false))
            next = 5;
        else
            box(vision->lastErrorText());
        break;
    case 5:
        if (vision->RangeRatio(cropped, false)) {
            // The correction is copied before the message appears, so it is already stored while
            // the user reads it. next stays -1 here, because m_step is set directly.
            vision->switchGalvoB(m_galvoB != 0);
            copyRedCorrectionToBlue();
            box(tr("校正完成！"));
            accept();
            m_step = kNone;
            updateStepDisplay();
        } else {
            box(tr("区间比例失败请重试"));
        }
        break;
    default:
        updateStepDisplay();
        break;
    }
    if (next < 0)
        return;
    m_overlay->clearSelection();
    m_overlay->setSelectable(true);
    m_step = next;
    updateStepDisplay();
}

void GalvanometerCalibrateDlg::copyRedCorrectionToBlue()
{
    ZurParamMgr* manager = ZurParamMgr::instance();
    const ZurParam red = manager->getZurParam(0);
    ZurParam blue = manager->getZurParam(1);
    const ZurLaserSet redSet = red.getParam("default");
    ZurLaserSet blueSet = blue.getParam("default");
    // The stored set decides the lens here, not m_galvoB, as the function is static. With lens B
    // only the galvo2Param records are involved, and the blue set's galvoParam stays as it was.
    const bool lensB = redSet.IsGALVO_B;
    GalvoParam& target = lensB ? blueSet.galvo2Param : blueSet.galvoParam;
    // Has to be saved before the assignment below, which overwrites the whole record including the
    // file name.
    const std::string ownFile = target.szCorFile;
    target = lensB ? redSet.galvo2Param : redSet.galvoParam;
    target.szCorFile = ownFile;
    target.bUseCorFile = true;
    CalibFunc::saveUcf(ownFile.c_str(), target, CalVer96);
    // target refers into the local blueSet, so the change has to travel from there into blue and
    // from blue to the manager.
    blue.setParam(blueSet);
    manager->setZurParam(blue, 1);
}

void GalvanometerCalibrateDlg::closeEvent(QCloseEvent* event)
{
    CameraMgr::getInstance().stopCamera();
    // A marking started by Next may still be running when the window is closed.
    if (const std::shared_ptr<ZurClientProcess> client = AppContext::deviceClient())
        client->stopMark(std::shared_ptr<ZurDev>());
    CDialog::closeEvent(event);
}

void GalvanometerCalibrateDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // Next's text depends on the step and is set in code, so it is written again after the
        // form's own texts.
        updateStepDisplay();
    }
    CDialog::changeEvent(event);
}
