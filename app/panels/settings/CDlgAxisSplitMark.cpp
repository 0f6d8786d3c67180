/*
 * Divides a drawing into strips by split lines, then marks it or traces it with the red light on a
 * roller or clamp axis. initParam loads the stored record and must run before setDocument, whose
 * preview already writes the controls back to the parameter set. A start goes through syncData,
 * computeStripWidths, controlData and PreparedRun. The device's state reports, not the buttons,
 * then set the running flags and switch the controls. Jogs run on a thread of their own and report
 * through signal_updateUI.
 */
#include "CDlgAxisSplitMark.h"
#include "ui_CDlgAxisSplitMark.h"

#include "RotaryModeDialog.h"
#include "canvas/scene/CSplitLineScene.h"
#include "canvas/scene/CurrentDocScene.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "core/context/AppContext.h"
#include "core/context/MesSignals.h"
#include "core/translations/Translate.h"
#include "mark/MarkControl.h"
#include "panels/device/PreparedRun.h"
#include "panels/marking/AxisTurnDialog.h"
#include "panels/marking/MarkRequest.h"
#include "shape/ShapeEntity.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/PreparedMark.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurParamMgr.h"

#include <QCloseEvent>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcSplitMark, "quorix.splitmark")

namespace {

constexpr int kDivisionMarkType = 11;
constexpr int kPlaneMarkType = 1;
constexpr int32_t kDivisionMode = 11;
constexpr int32_t kMsgStartInput = 11;
// Device messages whose parameter text does not start with this are ignored by slot_devMsg.
const QLatin1String kDivisionParam("MT_AXIS_DIVISION");

// Unscoped, so that the values pass as plain int through signal_updateUI.
enum UiState { Idle = 0, Marking = 1, RedLight = 2, AxisMoving = 3 };

std::shared_ptr<ZurDev> currentDev()
{
    return ZurDevMgr::instance()->getCurrentDev();
}

// Returns a copy: a change to it counts only after setZurParam, as in saveRecord.
ZurParam paramSet0()
{
    return ZurParamMgr::instance()->getZurParam(0);
}

// A rectangle from x 0 to 100 and y 20 to 50 becomes QRectF(0, 50, 100, 30). The lower edge is
// therefore y() - height(), and QRectF::bottom() must not be used for it.
QRectF rectOf(const Rect2dConcept& r)
{
    // Scene millimetres with y up: the rectangle's y is its upper edge.
    return QRectF(r.left(), r.bottom() + r.height(), r.width(), r.height());
}

} // namespace

CDlgAxisSplitMark::CDlgAxisSplitMark(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(std::make_unique<Ui::CDlgAxisSplitMark>())
{
    ui->setupUi(this);
    initStyle();
    // The client keeps this mark type while the dialog exists; the destructor sets the plane type.
    if (const auto client = AppContext::deviceClient())
        client->setMarkType(kDivisionMarkType);
    if (MesSignals* relay = AppContext::relay()) {
        connect(relay, &MesSignals::signal_devMarkState, this, &CDlgAxisSplitMark::slot_signal_devMarkState);
        connect(relay, &MesSignals::signal_devMsg, this, &CDlgAxisSplitMark::slot_devMsg);
    }
    // Queued: the jog thread reports through it as well.
    connect(this, &CDlgAxisSplitMark::signal_updateUI, this, &CDlgAxisSplitMark::slot_updateUI, Qt::QueuedConnection);
}

CDlgAxisSplitMark::~CDlgAxisSplitMark()
{
    // The jog thread uses this dialog: a running move is stopped and waited for.
    if (m_jogThread.joinable() && m_busy)
        if (const std::shared_ptr<MarkControl> control = ZurDev::getMarkCtrl(currentDev()))
            control->stopMotion();
    // Joined even when no move is running: a finished thread stays joinable until then, and
    // destroying it in that state ends the program.
    waitForJog();
    if (const auto client = AppContext::deviceClient())
        client->setMarkType(kPlaneMarkType);
    // The view lets go of the scene before it is deleted.
    ui->view->setScene(nullptr);
    delete m_scene;
}

int CDlgAxisSplitMark::exec()
{
    // The dialog has no buttons of its own to end it: a test's answer closes the window.
    DialogAnswerHook::arm(this, [this](int) { close(); });
    return CDialog::exec();
}

// ---- Loading and storing ---------------------------------------------------------------------------

void CDlgAxisSplitMark::initParam()
{
    // Meant to run once per dialog: a second call would add the axis entries and the connections
    // again.
    m_record = paramSet0().extMarkerPar.rotDivPar;
    ui->comb_AxisID->addItem(tr("滚轴"), 0);
    ui->comb_AxisID->addItem(tr("夹爪"), 1);
    syncData(false);
    setUiState(Idle);
    updateZeroButton();

    // Connected after the controls are filled. Otherwise the first value set would trigger
    // slot_updateData, which would store the controls not yet filled over the loaded record.
    for (CCheckBox* box :
         {ui->chk_SelectMark, ui->chk_ContinuousMark, ui->chk_CutLineMark, ui->chk_RedLightToZero, ui->chk_MarkToZero})
        connect(box, &QCheckBox::stateChanged, this, &CDlgAxisSplitMark::slot_updateData);
    connect(ui->comb_AxisID, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CDlgAxisSplitMark::slot_updateData);
    // The jog step has no such connection; it is picked up by the next syncData(true), for example
    // in startJog.
    connect(ui->edit_Step, &QLineEdit::textChanged, this, &CDlgAxisSplitMark::slot_updateData);
    connect(ui->edit_Diameter, &QLineEdit::textChanged, this, &CDlgAxisSplitMark::slot_updateData);
}

void CDlgAxisSplitMark::updateZeroButton()
{
    const ZurExtMarkerParam ext = paramSet0().extMarkerPar;
    const int axis = m_record.axisIndex;
    // Homing is offered when the chosen axis has it enabled: index 0 looks at the roller, 1 at the
    // clamp, and any other index hides the button.
    ui->btn_extAxiToZero->setVisible((axis == 0 && ext.rollerParExt.axset.zEnable)
                                     || (axis == 1 && ext.clampParExt.axset.zEnable));
}

void CDlgAxisSplitMark::syncData(bool toRecord)
{
    const ZurParam param = paramSet0();
    // When storing, the list already holds the new choice while the record still has the old one;
    // when loading, it is the other way round. The split direction has no control here and follows
    // the axis's own settings.
    const int axis = toRecord ? ui->comb_AxisID->currentIndex() : m_record.axisIndex;
    if (axis == 0)
        m_record.splitDirection = param.extMarkerPar.rollerPar.nProjectType;
    else if (axis == 1)
        m_record.splitDirection = param.extMarkerPar.clampPar.nProjectType;

    if (!toRecord) {
        ui->chk_ContinuousMark->setChecked(m_record.continuousMark);
        ui->chk_SelectMark->setChecked(m_record.selectionOnly);
        ui->chk_CutLineMark->setChecked(m_record.markByLines);
        ui->chk_MarkToZero->setChecked(m_record.returnAfterMark);
        ui->chk_RedLightToZero->setChecked(m_record.returnAfterRedLight);
        ui->edit_MoveStep->setValue(m_record.moveStep);
        ui->edit_Step->setValue(m_record.splitStep);
        ui->edit_Diameter->setValue(m_record.workDiameter);
        const QSignalBlocker quiet(ui->comb_AxisID);
        ui->comb_AxisID->setCurrentIndex(m_record.axisIndex);
        return;
    }
    const ZurLaserSet set = param.getParam("default");
    // Taken afresh from the working laser set at each store, so the record follows changes made to
    // the start input elsewhere.
    m_record.startInput = set.startMarkGpi;
    m_record.startInputEnabled = set.startMarkGpi.bEnable;
    m_record.axisIndex = ui->comb_AxisID->currentIndex();
    m_record.continuousMark = ui->chk_ContinuousMark->isChecked();
    m_record.selectionOnly = ui->chk_SelectMark->isChecked();
    m_record.markByLines = ui->chk_CutLineMark->isChecked();
    m_record.returnAfterMark = ui->chk_MarkToZero->isChecked();
    m_record.returnAfterRedLight = ui->chk_RedLightToZero->isChecked();
    m_record.moveStep = float(ui->edit_MoveStep->value());
    m_record.splitStep = float(ui->edit_Step->value());
    m_record.workDiameter = float(ui->edit_Diameter->value());
    // A negative index switches the start input off even where the laser set enables it.
    m_record.startInput.bEnable = m_record.startInputEnabled && m_record.startInput.index >= 0;
    saveRecord();
}

void CDlgAxisSplitMark::saveRecord()
{
    // The set is fetched again and just this dialog's part replaced, so the other settings keep
    // their current values.
    ZurParam param = paramSet0();
    // Has to be taken before the next line overwrites it; it is compared below.
    const GpiPar stored = param.extMarkerPar.rotDivPar.startInput;
    param.extMarkerPar.rotDivPar = m_record;
    ZurParamMgr::instance()->setZurParam(param, 0);
    // The input filter goes to the device when the input index has changed, so ordinary edits in
    // the dialog do not send it.
    if (stored.index != m_record.startInput.index)
        if (const auto client = AppContext::deviceClient())
            client->setGpiFilter(currentDev(), m_record.startInput.index, m_record.startInput.fliterTime);
}

void CDlgAxisSplitMark::slot_updateData()
{
    syncData(true);
}

// ---- Preview -----------------------------------------------------------------------------------------

void CDlgAxisSplitMark::setDocument(DocScene* source)
{
    m_doc = std::make_shared<ZurDoc>();
    m_scene = new CSplitLineScene(m_doc, ui->view, nullptr);
    // A copy is added unselected: the copies of the shapes selected in the source are the selection.
    m_selectedShapes.clear();
    if (source && source->doc())
        for (const ShapePtr& shape : source->doc()->getShapeList()) {
            const ShapePtr copy = m_doc->createShape(shape);
            if (copy && shape->isSelected())
                m_selectedShapes.push_back(copy);
        }
    m_doc->setShapeSelected(m_selectedShapes, m_record.selectionOnly);
    m_scene->setToolsEnabled(false);
    ui->view->setScene(m_scene);
    ui->view->setRulerOption(2, false);
    m_scene->syncFromDoc({});
    // Needs the copied shapes and the selection, so it follows both; the preview rectangle below
    // is derived from it.
    updateWorkRect();
    // The whole job in view (a millimetre around it, so a straight line has a height too), so that
    // every split line can be placed; an empty document shows the millimetres around the origin.
    const QRectF job
        = QRectF(m_workRect.left(), m_workRect.top() - m_workRect.height(), m_workRect.width(), m_workRect.height())
              .normalized()
              .adjusted(-1, -1, 1, 1);
    // A work rectangle of (0, 50, 100, 30) has its lower edge at 20, so job becomes x -1, y 19,
    // width 102, height 32.
    m_previewRect = m_doc->getShapeList().empty() ? QRectF(0, 0, 5, 5) : job;
    ui->view->viewport()->installEventFilter(this);
    fitPreview();
    // A stored step that is too small gives no proposed lines here, but no message either.
    preview(false);
}

void CDlgAxisSplitMark::fitPreview()
{
    ui->view->fitRect(m_previewRect, 10);
    // Remembered so that eventFilter can tell an untouched fit from a view the user has zoomed.
    m_fittedTransform = ui->view->transform();
}

bool CDlgAxisSplitMark::eventFilter(QObject* watched, QEvent* event)
{
    // A fit made for another size would cut the job (the dialog resized, or laid out after the
    // fit): refitted, unless the user has zoomed since.
    if (watched == ui->view->viewport() && event->type() == QEvent::Resize && !m_previewRect.isNull()
        && ui->view->transform() == m_fittedTransform)
        fitPreview();
    return CDialog::eventFilter(watched, event);
}

void CDlgAxisSplitMark::updateWorkRect()
{
    if (!m_doc)
        return;
    // With "selection only" ticked but nothing selected in the source, the whole drawing counts.
    const bool selection = !m_selectedShapes.empty() && m_record.selectionOnly;
    m_workRect = rectOf(selection ? m_selectedShapes.getRange() : m_doc->getShapeList().getRange());
}

void CDlgAxisSplitMark::on_chk_SelectMark_clicked()
{
    m_record.selectionOnly = ui->chk_SelectMark->isChecked();
    if (m_doc)
        m_doc->setShapeSelected(m_selectedShapes, m_record.selectionOnly);
    // The split lines are not proposed anew here. Lines that fall outside the new rectangle are
    // dropped later by stripWidths.
    updateWorkRect();
}

// Steps from the left edge to the right (direction 0) or from the upper edge down (direction 1),
// leaving out both edges. With left 0, width 100 and step 30 the lines are at 30, 60 and 90; step
// 50 gives 50 alone. From an upper edge at 50 with height 30, step 10 gives 40 and 30.
std::vector<float> CDlgAxisSplitMark::proposePositions(const QRectF& rect, int direction, float step)
{
    std::vector<float> positions;
    // The negated test also refuses a NaN step. Together with the minimum step it keeps the loop
    // below moving towards the far edge.
    if (!(step >= kMinStep) || (direction != 0 && direction != 1))
        return positions;
    const float sign = direction == 0 ? 1.0f : -1.0f;
    const float start = float(direction == 0 ? rect.left() : rect.y());
    const float end = float(direction == 0 ? rect.left() + rect.width() : rect.y() - rect.height());
    float p = start + sign * step;
    // The count limit bounds the work when a tiny step meets a large drawing.
    while ((direction == 0 ? p < end : p > end) && int(positions.size()) < kMaxProposedLines) {
        positions.push_back(p);
        const float next = p + sign * step;
        if (next == p)
            break; // far from the origin a small step no longer moves a float
        p = next;
    }
    return positions;
}

// Turns line positions into strip widths in the order in which the strips follow each other. n
// usable lines give n + 1 widths that add up to the extent of the rectangle; without a usable line
// the result is empty, not one full width.
std::vector<float> CDlgAxisSplitMark::stripWidths(const QRectF& rect, int direction, std::vector<float> positions)
{
    // For a direction other than 0 or 1 both limits stay 0, so each position is dropped and the
    // result is empty.
    float lo = 0.0f;
    float hi = 0.0f;
    if (direction == 0) {
        lo = float(rect.left());
        hi = float(rect.left() + rect.width());
    } else if (direction == 1) {
        lo = float(rect.y() - rect.height());
        hi = float(rect.y());
    }
    // The comparison is strict: a line on an edge would make a strip of width 0. NaN positions go
    // as well.
    positions.erase(std::remove_if(positions.begin(), positions.end(), [&](float p) { return !(lo < p && p < hi); }),
                    positions.end());
    if (positions.size() > 1) {
        // Direction 1 runs from the top down, hence the descending order. unique() removes
        // neighbours alone, so it needs the sorting first; a line left in twice would give a strip
        // of width 0.
        if (direction == 1)
            std::sort(positions.begin(), positions.end(), std::greater<float>());
        else
            std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    }
    std::vector<float> widths;
    if (positions.empty())
        return widths;
    const size_t n = positions.size();
    if (direction == 0) {
        // Left 0, width 100 and lines at 30, 60, 90 give 30, 30, 30 and 10.
        widths.push_back(positions[0] - lo);
        for (size_t i = 1; i < n; ++i)
            widths.push_back(positions[i] - positions[i - 1]);
        widths.push_back(hi - positions[n - 1]);
    } else {
        // Upper edge 50, height 30 and lines at 40 and 25 give 10, 15 and 5.
        widths.push_back(hi - positions[0]);
        for (size_t i = 1; i < n; ++i)
            widths.push_back(positions[i - 1] - positions[i]);
        widths.push_back(positions[n - 1] - lo);
    }
    return widths;
}

void CDlgAxisSplitMark::preview(bool tellUser)
{
    // Reads the controls first, so the lines follow the step and axis shown now.
    syncData(true);
    if (!m_scene)
        return;
    if (tellUser && !(m_record.splitStep >= kMinStep)) {
        // Such a step would never reach the other edge.
        CMessageBox::show(this, tr("运动步长不能小于0.01mm，未生成分割线。"), CMessageBox::titleTip(), CMessageBox::Ok);
        return;
    }
    m_scene->setWorkRect(m_workRect);
    m_scene->setDirection(m_record.splitDirection);
    m_scene->setPositions(proposePositions(m_workRect, m_record.splitDirection, m_record.splitStep));
    // Comes after the three setters, so the lines are built from the new rectangle, direction and
    // positions together.
    m_scene->rebuildLines();
}

void CDlgAxisSplitMark::on_btn_Preview_clicked()
{
    preview(true);
}

void CDlgAxisSplitMark::computeStripWidths()
{
    // Read back from the scene and not recalculated from the step, so the widths match the lines
    // it holds. Before setDocument there is no scene and the list is empty.
    const std::vector<float> positions = m_scene ? m_scene->linePositions() : std::vector<float>();
    m_record.segmentWidths = stripWidths(m_workRect, m_record.splitDirection, positions);
}

// ---- Marking and red light -------------------------------------------------------------------------

ZurMarkCtrlData CDlgAxisSplitMark::controlData(bool redLight) const
{
    ZurMarkCtrlData ctrl;
    ctrl.mode = kDivisionMode;
    ctrl.flag = true;
    // The red light leaves the count at the record's default.
    if (!redLight)
        ctrl.count = m_record.markCount;
    ctrl.continuous = m_record.continuousMark;
    ctrl.selectionOnly = m_record.selectionOnly;
    ctrl.redLight = redLight;
    // The whole record goes along, strip widths included, so computeStripWidths has to run before
    // this.
    ctrl.extParam.setExtParam(m_record);
    return ctrl;
}

void CDlgAxisSplitMark::showRequestError(SdkError code, bool withStopInput)
{
    const auto client = AppContext::deviceClient();
    // The stop goes out before the message and also when a message is already open, so it does not
    // depend on the user's answer.
    if (client)
        client->stopMark(currentDev());
    // The message box runs its own event loop, in which another request can fail; the flag keeps a
    // second box from opening on top.
    if (m_errorShowing)
        return;
    QString text = Translate::sdkErrorText(int(code));
    // For a stop input the general error text is replaced by one built from the input that
    // triggered.
    if (withStopInput && code == kErrStopSignal && client)
        text
            = MarkRequest::stopSignalText(QString::number(client->getStopTrigIndex()), paramSet0().getParam("default"));
    m_errorShowing = true;
    CMessageBox::show(this, text, CMessageBox::titleTip(), CMessageBox::Ok);
    m_errorShowing = false;
}

void CDlgAxisSplitMark::on_btn_Mark_clicked()
{
    const auto client = AppContext::deviceClient();
    // While a job runs the same button is Stop. The flag follows the device's state report, so a
    // start that fails leaves it unset.
    if (m_markRunning) {
        if (client)
            client->stopMark(nullptr);
        return;
    }
    // setUiState(Marking) returns early while m_busy is set, and the button would not turn into
    // Stop.
    m_busy = false;
    syncData(true);
    // Follows syncData, which settles the direction in which the widths are measured.
    computeStripWidths();
    const ZurMarkCtrlData ctrl = controlData(false);
    // The job marked is the document itself, not the preview's copy.
    const DocSceneHandle current = CurrentDocScene::instance()->current();
    if (!current || !current->doc() || !client)
        return;
    PreparedMark job(ctrl, current->doc());
    const SdkError result = PreparedRun::buildAndStart(job, this, client, currentDev());
    qCInfo(lcSplitMark, "split marking requested: %zu strips, result 0x%x", m_record.segmentWidths.size(),
           unsigned(result));
    // A cancelled preparation is the user's own choice and gets no message.
    if (result != kErrSuccess && result != kErrMarkCancelled)
        showRequestError(result, true);
}

void CDlgAxisSplitMark::on_btn_RedLight_clicked()
{
    const auto client = AppContext::deviceClient();
    if (m_redLightRunning) {
        // Stays set until a mark start or a finished jog clears it; closing the dialog in the
        // meantime sends another stop.
        m_busy = true;
        if (client)
            client->stopMark(nullptr);
        return;
    }
    syncData(true);
    computeStripWidths();
    if (!client || !m_doc)
        return;
    // Runs over the preview's copy of the drawing, while marking takes the current document.
    PreparedMark job(controlData(true), m_doc);
    const SdkError result = PreparedRun::buildAndStart(job, this, client, currentDev());
    if (result != kErrSuccess && result != kErrMarkCancelled)
        showRequestError(result, false);
}

void CDlgAxisSplitMark::on_btn_emergencyStop_clicked()
{
    if (const auto client = AppContext::deviceClient())
        client->stopMark(nullptr);
    // The controls are released at once; the running flags wait for the device to report ready.
    setUiState(Idle);
}

void CDlgAxisSplitMark::on_btn_Param_clicked()
{
    std::unique_ptr<RotaryModeDialog> dialog;
    if (ui->comb_AxisID->currentIndex() == 0)
        dialog = std::make_unique<RollerDialog>(this);
    else if (ui->comb_AxisID->currentIndex() == 1)
        dialog = std::make_unique<ClampDialog>(this);
    if (!dialog || dialog->exec() != QDialog::Accepted)
        return;
    // Fetched again after the dialog was accepted: both the split direction and the visibility of
    // the zero button depend on these settings.
    const ZurExtMarkerParam ext = paramSet0().extMarkerPar;
    if (m_record.axisIndex == 0)
        m_record.splitDirection = ext.rollerPar.nProjectType;
    else if (m_record.axisIndex == 1)
        m_record.splitDirection = ext.clampPar.nProjectType;
    updateZeroButton();
}

void CDlgAxisSplitMark::on_chk_InportMark_clicked()
{
}

void CDlgAxisSplitMark::on_btn_RefreshCount_clicked()
{
    if (const auto client = AppContext::deviceClient())
        client->resetCount(currentDev());
}

// ---- Jogs ----------------------------------------------------------------------------------------------

void CDlgAxisSplitMark::on_btn_left_clicked()
{
    startJog(1);
}

void CDlgAxisSplitMark::on_btn_right_clicked()
{
    startJog(2);
}

void CDlgAxisSplitMark::on_btn_extAxiToZero_clicked()
{
    startJog(3);
}

void CDlgAxisSplitMark::startJog(int kind)
{
    // The record and the controls are read on the GUI thread; the jog thread gets the axis and the
    // pulses by value.
    syncData(true);
    m_moveKind = kind;
    // What the thread needs is taken here; a move whose pulses cannot be computed is not sent.
    const ZurExtMarkerParam ext = paramSet0().extMarkerPar;
    ExtAxisPar axis;
    int pulses = 0;
    if (m_record.axisIndex == 0 || m_record.axisIndex == 1) {
        const bool clamp = m_record.axisIndex == 1;
        axis = clamp ? ext.clampParExt : ext.rollerParExt;
        QString refusal;
        // A refusal returns before a thread is started, so there is no busy state to undo.
        if (!AxisTurnDialog::movePulses(axis, m_record.moveStep, kind == 1, clamp, m_record.workDiameter, false, pulses,
                                        &refusal)) {
            CMessageBox::show(this, refusal, CMessageBox::titleTip(), CMessageBox::Ok);
            return;
        }
    }
    // Assigning to a std::thread that is still joinable ends the program, so the previous jog is
    // joined first, even if it finished long ago.
    waitForJog();
    m_jogThread = std::thread(&CDlgAxisSplitMark::moveAxisThread, this, axis, pulses);
}

void CDlgAxisSplitMark::moveAxisThread(ExtAxisPar axis, int pulses)
{
    // Tells the destructor to stop the motion, and closeEvent to send a stop, while the move runs.
    m_busy = true;
    emit signal_updateUI(AxisMoving);
    if (const auto client = AppContext::deviceClient())
        client->doMoveAxisPulse(currentDev(), axis, pulses, true);
    // Cleared before the idle signal, so the flag is already down when the GUI thread enables the
    // controls.
    m_busy = false;
    emit signal_updateUI(Idle);
}

void CDlgAxisSplitMark::waitForJog()
{
    if (m_jogThread.joinable())
        m_jogThread.join();
}

// ---- Device reports ------------------------------------------------------------------------------------

void CDlgAxisSplitMark::slot_devMsg(DevPar, int32_t msgId, QString msg, QString param)
{
    if (!param.startsWith(kDivisionParam))
        return;
    const auto client = AppContext::deviceClient();
    const std::shared_ptr<ZurDev> dev = currentDev();
    const ZurLaserSet set = paramSet0().getParam("default");
    switch (uint32_t(msgId)) {
    case uint32_t(kMsgStartInput):
        // Takes the same path as the button, so the controls are read and the strip widths
        // computed anew for this start.
        on_btn_Mark_clicked();
        break;
    case kErrDoorOpen:
        CMessageBox::show(this, Translate::sdkErrorText(msgId), CMessageBox::titleTip(), CMessageBox::Ok);
        break;
    case kErrStopSignal:
        // The output pulse is sent before the message, which would hold it up until the user
        // answers.
        if (client)
            client->setGpoPulse(dev, set.stopMarkGpo);
        CMessageBox::show(this, MarkRequest::stopSignalText(msg, set), CMessageBox::titleTip(), CMessageBox::Ok);
        break;
    case kErrPauseSignal: {
        // The question runs an event loop of its own, so the signal can come in again while it is
        // open; the repeat is dropped.
        if (m_pauseShowing || !client)
            break;
        client->pauseMark(dev);
        m_pauseShowing = true;
        const int answer = CMessageBox::show(this, tr("Processing is suspended, Do you want to continue processing?"),
                                             CMessageBox::titleAsk(), CMessageBox::Yes | CMessageBox::No);
        m_pauseShowing = false;
        // Resumed whatever the answer; for anything but Yes the stop follows, so it is given to a
        // resumed job and not to a paused one.
        client->resumeMark(dev);
        if (answer != CMessageBox::Yes)
            client->stopMark(dev);
        break;
    }
    case kErrLaserAlarm:
        // Set ahead of the message, so that the alarm output does not wait for the user.
        if (client)
            client->setGpoState(dev, set.laserAlarmGpo, true);
        CMessageBox::show(this, Translate::sdkErrorText(msgId), CMessageBox::titleTip(), CMessageBox::Ok);
        break;
    default:
        break;
    }
}

void CDlgAxisSplitMark::slot_signal_devMarkState(DevPar, MarkState curState, MarkState preState, QString msg)
{
    if (curState == preState)
        return;
    // The flags set in these branches decide whether the Mark and RedLight buttons start or stop.
    // Other states change the state text alone.
    if (curState == MarkStateReady) {
        m_redLightRunning = false;
        m_markRunning = false;
        setUiState(Idle);
    } else if (curState == MarkStateMarking) {
        m_markRunning = true;
        setUiState(Marking);
    } else if (curState == MarkStatePreview) {
        m_redLightRunning = true;
        setUiState(RedLight);
    }
    ui->lab_MarkState->setText(Translate::markStateText(curState) + msg);
}

void CDlgAxisSplitMark::slot_updateUI(int state)
{
    setUiState(state);
}

void CDlgAxisSplitMark::setUiState(int state)
{
    if (state == Idle) {
        ui->btn_Mark->setText(tr("Marking(F2)"));
        ui->btn_RedLight->setText(tr("RedLight(F1)"));
        for (QWidget* w : std::initializer_list<QWidget*> {
                 ui->gbox_AxisParam, ui->gbox_markpara, ui->btn_Preview, ui->btn_left, ui->btn_right, ui->edit_MoveStep,
                 ui->btn_extAxiToZero, ui->btn_emergencyStop, ui->btn_Mark, ui->btn_RedLight})
            w->setEnabled(true);
        return;
    }
    // Shared by the three running states: settings, preview and jogs are locked, and each state
    // then deals with the start and stop buttons.
    for (QWidget* w :
         std::initializer_list<QWidget*> {ui->gbox_AxisParam, ui->gbox_markpara, ui->btn_Preview, ui->btn_left,
                                          ui->btn_right, ui->edit_MoveStep, ui->btn_extAxiToZero})
        w->setEnabled(false);
    if (state == Marking) {
        // The settings above are locked by now, but while m_busy is set the Mark button keeps its
        // text.
        if (m_busy)
            return;
        ui->btn_Mark->setText(tr("Stop"));
        ui->btn_emergencyStop->setEnabled(false);
        ui->btn_RedLight->setEnabled(false);
    } else if (state == RedLight) {
        ui->btn_RedLight->setText(tr("Stop"));
        // The running function's own button is the stop here, so the separate stop button is not
        // needed.
        ui->btn_emergencyStop->setEnabled(false);
        ui->btn_Mark->setEnabled(false);
    } else if (state == AxisMoving) {
        // btn_emergencyStop is left as it is, because neither start button turns into a stop
        // during a jog.
        ui->btn_Mark->setEnabled(false);
        ui->btn_RedLight->setEnabled(false);
    }
}

void CDlgAxisSplitMark::closeEvent(QCloseEvent* event)
{
    if (m_redLightRunning || m_markRunning || m_busy)
        if (const auto client = AppContext::deviceClient())
            client->stopMark(nullptr);
    // Stores the final state of the controls, including a jog step typed since the last store,
    // which has no change signal connected.
    syncData(true);
    CDialog::closeEvent(event);
}
