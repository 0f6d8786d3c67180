/*
 * Moves the field settings of one light source between the controls and the inherited record
 * param, and marks test figures with them. loadParam() fills the controls, saveParam() reads them
 * back and exportParam() copies the result into a host's record. Edits stay in the controls until
 * they are read, so the handlers that hand the record to a correction dialog call saveParam()
 * first. Those dialogs are reached through one set of callbacks shared by the pages. Both test
 * buttons end in markPattern(), which stores the set in the parameter manager before marking
 * starts.
 */
#include "ConfigField.h"
#include "ui_ConfigField.h"

#include "CalFigures.h"
#include "CalSpectDlg.h"
#include "FitCorrection.h"
#include "RecommdanDlg.h"

#include "core/context/AppContext.h"
#include "core/translations/Translate.h"
#include "core/utils/Theme.h"
#include "executor/CalibFunc.h"
#include "mark/MarkRecords.h"
#include "widgets/controls/CFileDialog.h"
#include "widgets/controls/CMessageBox.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurParamMgr.h"

#include <QButtonGroup>
#include <QDebug>
#include <QFileInfo>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// Built on first use and returned by reference, so a registration through
// setFieldCorrectionTools() also reaches pages that already exist: the handlers look the callbacks
// up at each click.
FieldCorrectionTools& tools()
{
    static FieldCorrectionTools t = defaultFieldCorrectionTools();
    return t;
}

void setRangeTip(CNumberDoubleEdit* edit, double min, double max, int decimals)
{
    edit->setRange(min, max, decimals);
    edit->setToolTip(ConfigField::tr("scope") + QStringLiteral(":")
                     + QStringLiteral("%1 - %2").arg(QString::number(min), QString::number(max)));
}

void tellNotAvailable(QWidget* parent)
{
    CMessageBox::show(parent, ConfigField::tr("该功能暂不可用。"), CMessageBox::titleTip(), CMessageBox::Ok);
}

} // namespace

// cameraCalibration is left as an empty std::function. It tests false, which
// on_btn_MultiPoint_clicked() checks before the call; calling it empty would throw.
FieldCorrectionTools defaultFieldCorrectionTools()
{
    FieldCorrectionTools d;
    d.multiPointCorrection = runFitCorrection;
    d.recommendedValues = &RecommdanDlg::ask;
    return d;
}

// Replaces the whole set, not single entries. A caller that wants to add one callback has to start
// from defaultFieldCorrectionTools(), or the two default ones become empty and their buttons
// report the function as unavailable.
void setFieldCorrectionTools(const FieldCorrectionTools& t)
{
    tools() = t;
}

ConfigField::ConfigField(QWidget* parent)
    : ParaBase(parent)
    , ui(std::make_unique<Ui::ConfigField>())
{
    ui->setupUi(this);
    initStyle();
    setRangeTip(ui->leGalvano, 40, 500, 2);
    setRangeTip(ui->leFiledAreSize, 40, 500, 2);
    setRangeTip(ui->leLinelen, 0, 9999, 3);
    setRangeTip(ui->leMaxCloseDist, 0, 9999, 3);
    setRangeTip(ui->leAngle, 0, 360, 3);
    setRangeTip(ui->leOffsetX, -1000, 1000, 3);
    setRangeTip(ui->leOffsetY, -1000, 1000, 3);
    setRangeTip(ui->leScale1, 10, 1000, 3);
    setRangeTip(ui->leScale2, 10, 1000, 3);
    for (CNumberDoubleEdit* e :
         {ui->leDistor1, ui->leDistor2, ui->leHorver1, ui->leHorver2, ui->leTrapeDistor1, ui->leTrapeDistor2})
        setRangeTip(e, 0.8, 1.2, 3);
    setRangeTip(ui->lePosX, -5000, 5000, 3);
    setRangeTip(ui->lePosY, -5000, 5000, 3);
    // Room for the widest value of a field ("-1000.000").
    for (CNumberDoubleEdit* e : findChildren<CNumberDoubleEdit*>())
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-00000.000")));

    const QIcon forward(ostrivane::Theme_ImagePath(QStringLiteral("right_forward.png")));
    for (QPushButton* b : {ui->btnCorFile, ui->btnScale1, ui->btnScale2})
        b->setIcon(forward);
    const QPixmap barrel(ostrivane::Theme_ImagePath(QStringLiteral("plain/barrel_distortion.bmp")));
    const QPixmap parallel(ostrivane::Theme_ImagePath(QStringLiteral("plain/parallelogram_distortion.bmp")));
    const QPixmap trapezoid(ostrivane::Theme_ImagePath(QStringLiteral("plain/trapezoida_distortion.bmp")));
    ui->picBarrel1->setPixmap(barrel);
    ui->picBarrel2->setPixmap(barrel);
    ui->picParallel1->setPixmap(parallel);
    ui->picParallel2->setPixmap(parallel);
    ui->picTrape1->setPixmap(trapezoid);
    ui->picTrape2->setPixmap(trapezoid);

    // The ids run from 0 to 6 in the order of this list and are what endPosMode stores. Reordering
    // the buttons would change the meaning of records already saved; a new one belongs at the end.
    m_endGroup = new QButtonGroup(this);
    int id = 0;
    for (QAbstractButton* b : {ui->rbNoMove, ui->rbMoveToCenter, ui->rbMoveLeftTop, ui->rbMoveRightTop,
                               ui->rbMoveRightBT, ui->rbMoveLeftBT, ui->rbMoveSep})
        m_endGroup->addButton(b, id++);
    connect(ui->chkCorfile, &QCheckBox::stateChanged, this, &ConfigField::slot_chkCorfile);
    connect(m_endGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &ConfigField::slot_btn_group_clicked);
    // Comes last because loadParam() looks up buttons in m_endGroup and relies on the ranges set
    // above.
    loadParam();
}

ConfigField::~ConfigField() = default;

// Gives a reference into param, so assigning through it changes the page's record directly. Take a
// copy where a change has to stay provisional.
GalvoParam& ConfigField::lens()
{
    return param.currentLens();
}

// Copies just the fields this page edits; the rest of target keeps its values. It reads param and
// not the controls, so saveParam() has to run first for current edits to be included.
void ConfigField::exportParam(ZurLaserSet& target)
{
    target.galvoParam = param.galvoParam;
    target.galvo2Param = param.galvo2Param;
    target.maxLineLength = param.maxLineLength;
    target.endPosMode = param.endPosMode;
    target.endPos = param.endPos;
    target.lightOffDistance = param.lightOffDistance;
}

void ConfigField::loadParam()
{
    // The box must not run its slot halfway through the load. The slot is called by hand further
    // down, which also covers a box whose state does not change and which would send no signal
    // anyway.
    const QSignalBlocker block(ui->chkCorfile);
    ui->lePosX->setValue(param.endPos.x());
    ui->lePosY->setValue(param.endPos.y());
    ui->leLinelen->setValue(param.maxLineLength);
    ui->leMaxCloseDist->setValue(param.lightOffDistance);
    // button() gives null for an id outside 0 to 6. The first button is checked then, and the next
    // saveParam() stores mode 0 in place of the unknown one.
    QAbstractButton* end = m_endGroup->button(param.endPosMode);
    (end ? end : m_endGroup->button(0))->setChecked(true);

    const GalvoParam& g = lens();
    ui->leGalvano->setValue(g.galvoSize);
    ui->leFiledAreSize->setValue(g.workSizeW);
    ui->leOffsetX->setValue(g.offsetX);
    ui->leOffsetY->setValue(g.offsetY);
    ui->leAngle->setValue(g.rotateAngle);
    ui->chkCorfile->setChecked(g.bUseCorFile);
    slot_chkCorfile(g.bUseCorFile ? Qt::Checked : Qt::Unchecked);
    ui->leCorFile->setText(QString::fromStdString(g.szCorFile));
    ui->chkXYFlip->setChecked(g.bXYFlip);
    ui->chkReverseX->setChecked(g.bXInvert);
    ui->chkReverseY->setChecked(g.bYInvert);
    ui->leScale1->setValue(g.boxCorPar.scaleX);
    ui->leScale2->setValue(g.boxCorPar.scaleY);
    ui->leDistor1->setValue(g.boxCorPar.bucketX);
    ui->leDistor2->setValue(g.boxCorPar.bucketY);
    ui->leHorver1->setValue(g.boxCorPar.prrlX);
    ui->leHorver2->setValue(g.boxCorPar.prrlY);
    ui->leTrapeDistor1->setValue(g.boxCorPar.trapeX);
    ui->leTrapeDistor2->setValue(g.boxCorPar.trapeY);
}

// Reads the controls into param. The lens is assembled in a copy and assigned at the end, after
// the correction file and the fields have both been applied.
void ConfigField::saveParam()
{
    param.maxLineLength = float(ui->leLinelen->value());
    param.lightOffDistance = float(ui->leMaxCloseDist->value());
    // checkedId() is -1 when no button is checked; max() turns that into mode 0.
    param.endPosMode = std::max(m_endGroup->checkedId(), 0);
    param.endPos = PointF2d(ui->lePosX->value(), ui->lePosY->value());

    GalvoParam g = lens();
    g.bUseCorFile = ui->chkCorfile->isChecked();
    g.szCorFile = ui->leCorFile->text().toStdString();
    // Cleared on each save, so a failure from an earlier attempt does not outlast a corrected file
    // name.
    m_invalidCorrection = false;
    if (g.bUseCorFile) {
        const QString file = ui->leCorFile->text();
        // The tests stop at the first failure, so loadUcf() runs just for a non-empty path that
        // exists. It receives the lens copy to fill, which is why the field values are written
        // after it and not before.
        const bool usable = !file.isEmpty() && QFileInfo::exists(file) && CalibFunc::loadUcf(g.szCorFile.c_str(), g);
        if (!usable) {
            m_invalidCorrection = true;
            // Only the switch in the record is cleared. The path stays in szCorFile and the box on
            // the page stays ticked, so another save tries the file again.
            g.bUseCorFile = false;
        }
    }
    g.galvoSize = ui->leGalvano->value();
    // The page has one field for a square work area: loadParam() shows the width, and saving
    // writes that number to both sides.
    g.workSizeW = g.workSizeH = ui->leFiledAreSize->value();
    g.offsetX = ui->leOffsetX->value();
    g.offsetY = ui->leOffsetY->value();
    g.rotateAngle = float(ui->leAngle->value());
    g.bXYFlip = ui->chkXYFlip->isChecked();
    g.bXInvert = ui->chkReverseX->isChecked();
    g.bYInvert = ui->chkReverseY->isChecked();
    // The flips are kept in two sets of members, so both are written together; changing one alone
    // would leave the record contradicting itself.
    g.nXYFlip = g.bXYFlip;
    g.nXInvert = g.bXInvert;
    g.nYInvert = g.bYInvert;
    g.boxCorPar.scaleX = ui->leScale1->value();
    g.boxCorPar.scaleY = ui->leScale2->value();
    g.boxCorPar.bucketX = ui->leDistor1->value();
    g.boxCorPar.bucketY = ui->leDistor2->value();
    g.boxCorPar.prrlX = ui->leHorver1->value();
    g.boxCorPar.prrlY = ui->leHorver2->value();
    g.boxCorPar.trapeX = ui->leTrapeDistor1->value();
    g.boxCorPar.trapeY = ui->leTrapeDistor2->value();
    lens() = g;
}

// A correction file and the manual factors exclude each other: state 0 (unchecked) opens the
// manual group, any other state opens the file name and its button.
void ConfigField::slot_chkCorfile(int state)
{
    ui->gbox_ManualCal->setEnabled(state == 0);
    ui->leCorFile->setEnabled(state != 0);
    ui->btnCorFile->setEnabled(state != 0);
}

// The end position can be typed just for the last choice, rbMoveSep; for the other buttons the
// coordinates are locked but keep their values.
void ConfigField::slot_btn_group_clicked(QAbstractButton* btn)
{
    const bool own = btn == ui->rbMoveSep;
    ui->lePosX->setEnabled(own);
    ui->lePosY->setEnabled(own);
}

void ConfigField::on_btnCorFile_clicked()
{
    const QString file = CFileDialog::getOpenFileName(QStringLiteral("*.cor"), QString(), tr("Cali files"), this);
    if (file.isEmpty()) {
        CMessageBox::show(this, tr("Please select the file to open"), CMessageBox::titleTip(), CMessageBox::Ok);
        return;
    }
    // Only the name is taken here. The file is opened and checked when saveParam() runs, so an
    // unusable choice shows up there.
    ui->leCorFile->setText(file);
}

// Puts back the neutral correction in the controls: scales of 100 percent and factors of 1. The
// record follows at the next saveParam().
void ConfigField::on_pushButton_clear_clicked()
{
    ui->leScale1->setText(QStringLiteral("100.000"));
    ui->leScale2->setText(QStringLiteral("100.000"));
    for (CNumberDoubleEdit* e :
         {ui->leDistor1, ui->leDistor2, ui->leHorver1, ui->leHorver2, ui->leTrapeDistor1, ui->leTrapeDistor2})
        e->setText(QStringLiteral("1.000"));
}

// Shared by both scale buttons. The two sizes are remembered after OK, so the next opening, for
// either axis, starts with the last measured pair; Cancel leaves sizes and scale as they were.
void ConfigField::correctScale(CNumberDoubleEdit* scale)
{
    CalSpectDlg dialog(m_targetSize, m_actualSize, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.getSizes(m_targetSize, m_actualSize);
    const float old = float(scale->value());
    // A figure that came out too small raises the scale: with 100 in the field, a target of 100
    // and an actual size of 98, the new scale is 100 * 100 / 98, about 102.041.
    scale->setValue(old * m_targetSize / m_actualSize);
}

void ConfigField::on_btnScale1_clicked()
{
    correctScale(ui->leScale1);
}

void ConfigField::on_btnScale2_clicked()
{
    correctScale(ui->leScale2);
}

void ConfigField::on_btnRecommDan_clicked()
{
    saveParam();
    if (!tools().recommendedValues) {
        tellNotAvailable(this);
        return;
    }
    const GalvoParam& g = lens();
    const GalvoBox& b = g.boxCorPar;
    // The order is fixed by the callback: it must match the fields array below, entry for entry.
    // The ninth value, the galvo size, is passed for information and is not written back.
    double values[9] = {b.scaleX, b.scaleY, b.bucketX, b.bucketY, b.prrlX, b.prrlY, b.trapeX, b.trapeY, g.galvoSize};
    const float work = float(ui->leFiledAreSize->value());
    // The square work area is given as width and height. When the offer is declined the handler
    // leaves before the controls are touched.
    if (!tools().recommendedValues(this, values, work, work))
        return;
    CNumberDoubleEdit* fields[8] = {ui->leScale1,  ui->leScale2,  ui->leDistor1,      ui->leDistor2,
                                    ui->leHorver1, ui->leHorver2, ui->leTrapeDistor1, ui->leTrapeDistor2};
    for (int i = 0; i < 8; ++i)
        fields[i]->setValue(values[i]);
}

// Offers two ways to correct the field. Yes starts the camera calibration, which exchanges its
// data through the parameter manager; any other answer runs the multi-point correction on a copy
// of the record.
void ConfigField::on_btn_MultiPoint_clicked()
{
    saveParam();
    const int answer = CMessageBox::show(this, tr("是否使用视觉进行九点校正?"), CMessageBox::titleAsk(),
                                         CMessageBox::Yes | CMessageBox::No);
    if (answer == CMessageBox::Yes) {
        if (!tools().cameraCalibration) {
            tellNotAvailable(this);
            return;
        }
        ZurParamMgr* mgr = ZurParamMgr::instance();
        // Kept to undo the temporary store below: the calibration reads the manager's set, so the
        // page's values have to be put there before it is known whether the run will succeed.
        const ZurParam backup = mgr->getZurParam(sourceIndex);
        // The calibration works with the values on the page.
        ZurParam working = backup;
        working.setParam(param);
        mgr->setZurParam(working, sourceIndex);
        // A result other than 1 counts as not completed: the backup goes back into the manager and
        // the page stays unchanged.
        if (tools().cameraCalibration(param.IsGALVO_B) != 1) {
            mgr->setZurParam(backup, sourceIndex);
            return;
        }
        const ZurLaserSet calibrated = mgr->getZurParam(sourceIndex).getParam("default");
        const GalvoParam& used = calibrated.currentLens();
        qDebug() << (param.IsGALVO_B ? "laserSet.galvo2Param.bUseCorFile " : "laserSet.galvoParam.bUseCorFile ")
                 << used.bUseCorFile;
        qDebug() << (param.IsGALVO_B ? "laserSet.galvo2Param.szCorFile.c_str()"
                                     : "laserSet.galvoParam.szCorFile.c_str()")
                 << used.szCorFile.c_str();
        // Just the two lens records are taken over, so the other settings on the page keep the
        // values saved at the start of this handler.
        param.galvoParam = calibrated.galvoParam;
        param.galvo2Param = calibrated.galvo2Param;
        // The widgets follow the calibrated lens, whoever owns the page.
        loadParam();
        // Sent after the page has taken the result, since a listener may reload this page from the
        // manager, as ConfigFieldDialog does.
        emit sigPresent();
        return;
    }
    if (!tools().multiPointCorrection) {
        tellNotAvailable(this);
        return;
    }
    // The correction works on a copy, so a declined dialog leaves param as it was.
    ZurLaserSet record = param;
    if (!tools().multiPointCorrection(this, record, sourceIndex))
        return;
    // The corrected record is the page's now; only this page shows it (nothing is stored yet).
    param = record;
    loadParam();
}

// ---- Test figures ---------------------------------------------------------------------------------

MarkData ConfigField::maxAreaFigure(double galvoSize)
{
    CalFigureSizes sizes;
    sizes.area = galvoSize;
    MarkData figure;
    buildCalFigure(CalFigure::MaxRect, sizes, figure);
    return figure;
}

MarkData ConfigField::correctionFigure(float workSize, double markSize)
{
    // The nine-point frame of the work area over a field of the same size.
    CalFigureSizes sizes;
    sizes.galvoSize = workSize;
    sizes.area = workSize;
    sizes.points = 3;
    sizes.markSize = markSize;
    MarkData figure;
    buildCalFigure(CalFigure::NineRect, sizes, figure);
    return figure;
}

// The set comes by value, so changes made here do not reach the caller. It is stored before the
// marking result is known; a failed run therefore leaves the new set in the manager.
void ConfigField::markPattern(ZurParam set, const ZurLaserSet& record, const MarkData& figure)
{
    // An empty pen list has no first element to write to. Source 0 gives the first pen LightId 1,
    // the other source gives it 0.
    if (!set.pens.empty())
        set.pens[0].LightId = sourceIndex == 0 ? 1 : 0;
    set.setParam(record);
    ZurParamMgr::instance()->setZurParam(set, sourceIndex);

    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    // Set after the store, so these two switches apply to this run and are not part of what the
    // manager received.
    set.markCtrl.selectionOnly = false;
    set.markCtrl.redLight = false;
    const std::shared_ptr<ZurClientProcess> client = AppContext::deviceClient();
    // Without a client the run counts as an invalid device and takes the same path to the message
    // box as a controller error.
    const SdkError result = client ? client->doPathMark(dev, set, figure) : kErrDeviceInvalid;
    // The open door is said in the shared box, which the marking panel fills with the same
    // warning when the controller reports it: one box, as for Mark.
    if (result == kErrDoorOpen)
        CMessageBox::showShared(Translate::sdkErrorText(static_cast<int>(result)));
    else if (result != kErrSuccess)
        CMessageBox::show(this, Translate::sdkErrorText(static_cast<int>(result)), CMessageBox::titleTip(),
                          CMessageBox::Ok);
}

void ConfigField::on_btnMarkMaxRect_clicked()
{
    const double size = ui->leGalvano->value();
    // The set of the page's own source, so that the other source's pens and sets stay its own.
    ZurParam set = ZurParamMgr::instance()->getZurParam(sourceIndex);
    set.markCtrl.mode = 2;
    // Written into the page's own record, so the field size stays with the page even before a
    // saveParam(). The other values marked with are those last loaded or saved.
    lens().galvoSize = size;
    markPattern(set, param, maxAreaFigure(size));
}

// Marks with the galvo size and the eight factors as they stand in the controls, so a correction
// can be tried before it is saved.
void ConfigField::on_btnMarkCalPoint_clicked()
{
    const float work = float(ui->leFiledAreSize->value());
    // The mark size is read from the set of source 0 whichever source the page shows, whereas the
    // set to mark with belongs to the page's source.
    const double markSize = ZurParamMgr::instance()->getZurParam(0).getParam("default").calMarkSize;
    ZurParam set = ZurParamMgr::instance()->getZurParam(sourceIndex);
    set.markCtrl.mode = 1;
    // A copy takes the trial values. param keeps its old factors until saveParam() reads the
    // controls, although markPattern() stores the trial record in the manager.
    ZurLaserSet record = param;
    GalvoParam& g = record.currentLens();
    g.galvoSize = ui->leGalvano->value();
    GalvoBox& b = g.boxCorPar;
    b.scaleX = ui->leScale1->value();
    b.scaleY = ui->leScale2->value();
    b.bucketX = ui->leDistor1->value();
    b.bucketY = ui->leDistor2->value();
    b.prrlX = ui->leHorver1->value();
    b.prrlY = ui->leHorver2->value();
    b.trapeX = ui->leTrapeDistor1->value();
    b.trapeY = ui->leTrapeDistor2->value();
    qDebug() << "boxCorPar.scaleX" << b.scaleX;
    markPattern(set, record, correctionFigure(work, markSize));
}
