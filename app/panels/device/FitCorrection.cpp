/*
 * Runs the correction dialog of one field lens: reference figures are marked, the measured
 * positions go into a point table, and the table is saved into the lens record and its correction
 * file. Controls, table, m_points and the lens record inside m_param share this data, and
 * syncParam moves it between them. setParam must run before initDialog, which fills the controls
 * from m_param. The marking handlers check the area, build a figure and hand it to mark(), while
 * the controller's state signals switch the controls and the state line.
 */
#include "FitCorrection.h"
#include "MeasureReceiver.h"
#include "ui_FitCorrection.h"

#include "ParaPageDialog.h"

#include "core/context/AppContext.h"
#include "core/context/MesSignals.h"
#include "core/translations/Translate.h"
#include "executor/CalibFunc.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/FilePreviewDialog.h"
#include "widgets/controls/UiPropertyObj.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurDirMgr.h"
#include "zurDI/ZurParamMgr.h"

#include <QDebug>
#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidgetItem>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

// The combo box index picks the size, so this order has to match the items of the box. All sizes
// are odd, which puts one point in the centre: for 5 the middle index is 5 / 2 = 2, with two
// points on either side.
constexpr int kGridSizes[] = {3, 5, 9, 17, 25, 33, 65};

// The cells are read back as text, so values go on with four decimals: a step of 100 / 24 =
// 4.16667 becomes 4.1667.
QString number4(float v)
{
    return QString::number(double(v), 'f', 4);
}

QString docFolder()
{
    return ZurDirMgr::docPath().toQString();
}

} // namespace

FitCorrection::FitCorrection(QWidget* parent)
    : CDialog(parent, defaultFlags(), QString())
    , ui(std::make_unique<Ui::FitCorrection>())
{
    // setupUi also connects the on_<object>_<signal> slots by name, so renaming a widget or its
    // handler alone drops the connection without a compile error.
    ui->setupUi(this);
    initStyle();
    ui->btnMarkMaxRect->hide();
    ui->tabWCalPoint->setStyleSheet(QStringLiteral("background-color:#FFFEE1"));
    ui->tabWCalPoint->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section{background-color:#F0F0F0}"));
    // Taken once: the dialog keeps using the device that was current when it was created, even if
    // another one becomes current later.
    m_dev = ZurDevMgr::instance()->getCurrentDev();
    if (MesSignals* relay = AppContext::relay())
        connect(relay, &MesSignals::signal_devMarkState, this, &FitCorrection::slot_signal_devMarkState);
}

FitCorrection::~FitCorrection()
{
    // Asks for a stop on every way out, so that a figure still running does not go on after its
    // dialog is gone.
    if (const std::shared_ptr<ZurClientProcess> client = AppContext::deviceClient())
        client->stopMark(std::shared_ptr<ZurDev>());
}

int FitCorrection::exec()
{
    armDialogButtons(this, QStringLiteral("btnOK"), QStringLiteral("btnCancel"));
    return CDialog::exec();
}

// Gives a reference into m_param, so assigning to lens() changes the set that getParam hands back.
// Handlers that need the earlier state take a copy first.
GalvoParam& FitCorrection::lens()
{
    return m_param.currentLens();
}

void FitCorrection::setParam(const ZurLaserSet& param, int source)
{
    m_source = source;
    m_param = param;
}

void FitCorrection::initDialog()
{
    ui->leWorkSize->setReadOnly(true);
    ui->leTagSize->setRange(1, 99, 0);
    ui->leCalibSize->setRange(0, 999, 0);
    ui->leFileName->setReadOnly(true);
    setWindowTitle(tr("九点校正") + (m_source == 1 ? tr(" - 蓝光") : tr(" - 红光")));

    QTableWidget* t = ui->tabWCalPoint;
    t->setColumnCount(5);
    t->setHorizontalHeaderLabels(
        {tr("SN"), tr("X set value"), tr("Y set value"), tr("X real value"), tr("Y real value")});
    // The call without an index covers all columns, so the narrower mode of the number column has
    // to be set after it.
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Every column at least as wide as the widest header: the table, and with it the dialog, grows
    // rather than cutting a header short.
    QHeaderView* header = t->horizontalHeader();
    // The style sheet can change the header font; polishing applies it before the font is
    // measured.
    header->ensurePolished();
    const QFontMetrics metrics(header->font());
    int widest = 0;
    for (int i = 0; i < t->columnCount(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(t->horizontalHeaderItem(i)->text()));
    // With a widest header of 80 pixels and an average character of 7, a section is 80 + 4 * 7 =
    // 108 wide, and the five columns need 540 plus the frame and the scroll bar.
    const int section = widest + 4 * metrics.averageCharWidth();
    header->setMinimumSectionSize(section);
    t->setMinimumWidth(section * t->columnCount() + 2 * t->frameWidth() + t->verticalScrollBar()->sizeHint().width());
    t->horizontalHeader()->setFixedHeight(scaleByScreenHeight(25));
    t->verticalHeader()->setDefaultSectionSize(scaleByScreenHeight(25));
    t->verticalHeader()->hide();
    t->setSelectionMode(QAbstractItemView::ExtendedSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectItems);
    syncParam(false);

    // The measuring program on this computer hands in the real values, over the loopback port or
    // as a text file.
    m_measure = new MeasureReceiver(MeasureReceiver::Grid, this);
    // A function rather than a number, because the size changes with the combo box while the
    // receiver lives. 0 means that the table shows no grid to fill.
    m_measure->setGridSize([this] { return pointRows() > 0 ? m_n : 0; });
    // Each point names its own row, so the values are put in one at a time and the list may have
    // gaps or another order.
    connect(m_measure, &MeasureReceiver::gridMeasured, this, [this](const MeasuredPoints& points) {
        for (const MeasuredPoint& p : points)
            putMeasuredValues({{p.x, p.y}}, p.row);
    });
    m_measure->startServer();
}

quint16 FitCorrection::measurePort() const
{
    return m_measure && m_measure->isListening() ? m_measure->serverPort() : 0;
}

void FitCorrection::on_btnLoadMeasuredValue_clicked()
{
    // Without rows there is no place for the values to go.
    if (pointRows() == 0 || !m_measure)
        return;
    QVector<SetPointTexts> setValues;
    QTableWidget* t = ui->tabWCalPoint;
    // A missing cell still adds an empty text, so the position in the list stays equal to the
    // table row.
    for (int row = 0; row < t->rowCount(); ++row) {
        const QTableWidgetItem* x = t->item(row, 1);
        const QTableWidgetItem* y = t->item(row, 2);
        setValues.append({x ? x->text() : QString(), y ? y->text() : QString()});
    }
    m_measure->importFile(this, setValues);
}

int FitCorrection::pointRows() const
{
    return ui->tabWCalPoint->columnCount() > 0 ? ui->tabWCalPoint->rowCount() : 0;
}

// Leaves x and y as they were when it returns false. Only empty cells are refused: a text that is
// no number gives 0 and true.
bool FitCorrection::setValueAt(int row, double& x, double& y) const
{
    if (row < 0 || row >= ui->tabWCalPoint->rowCount())
        return false;
    const QTableWidgetItem* xi = ui->tabWCalPoint->item(row, 1);
    const QTableWidgetItem* yi = ui->tabWCalPoint->item(row, 2);
    if (!xi || !yi || xi->text().isEmpty() || yi->text().isEmpty())
        return false;
    x = xi->text().toDouble();
    y = yi->text().toDouble();
    return true;
}

// Fills the table only. The values reach m_points at the next syncParam(true) and the lens record
// when the user saves; a change of the grid size before that reloads the table and drops them.
int FitCorrection::putMeasuredValues(const QVector<QPair<QString, QString>>& values, int firstRow)
{
    QTableWidget* t = ui->tabWCalPoint;
    int filled = 0;
    for (int k = 0; k < values.size(); ++k) {
        const int row = firstRow + k;
        // A negative first row ends the loop at once with 0 filled; with 9 rows and a first row of
        // 7, two values go in and the rest is dropped.
        if (row < 0 || row >= t->rowCount())
            break;
        // The table owns its items and deletes the one that stood in the cell.
        t->setItem(row, 3, new QTableWidgetItem(values[k].first));
        t->setItem(row, 4, new QTableWidgetItem(values[k].second));
        ++filled;
    }
    t->viewport()->update();
    return filled;
}

int FitCorrection::buildMarkData(CalFigure figure, MarkData& out) const
{
    // The sizes come from the record and not from the controls, so syncParam(true) has to run
    // first; the marking handlers get that from checkAppraisalArea.
    const GalvoParam& g = m_param.currentLens();
    CalFigureSizes sizes;
    sizes.galvoSize = g.galvoSize;
    sizes.area = g.workSizeW;
    sizes.points = m_n;
    sizes.markSize = m_param.calMarkSize;
    return buildCalFigure(figure, sizes, out);
}

// ---- Controls and the point list ------------------------------------------------------------------

void FitCorrection::syncParam(bool toParam)
{
    // Both directions edit a copy of the lens record and put it back whole. Towards the record,
    // the controls are read and the table goes into m_points; the lens's stored points stay as
    // they are until the user saves.
    GalvoParam copy = lens();
    if (toParam) {
        copy.szCorFile = ui->leFileName->text().toUtf8().toStdString();
        copy.galvoSize = ui->leWorkSize->value();
        // The area is square: one control sets both sides.
        copy.workSizeW = copy.workSizeH = ui->leCalibSize->value();
        m_param.calMarkSize = ui->leTagSize->value();
        lens() = copy;
        loadPoints(false);
        return;
    }
    ui->leWorkSize->setValue(copy.galvoSize);
    ui->leCalibSize->setValue(int(copy.workSizeW));
    const QString file = QString::fromStdString(copy.szCorFile);
    // A name whose file does not exist yet, as for a new file, keeps the correction data already
    // in the record.
    if (!file.isEmpty() && QFileInfo::exists(file))
        CalibFunc::loadUcf(copy.szCorFile.c_str(), copy);
    ui->leFileName->setText(file);
    // Back to 3 x 3. If the index changes, the combo box slot runs right here, while the record
    // still lacks what was loaded from the file, so the points are loaded again after the record
    // is put back.
    ui->cmbPointCount->setCurrentIndex(0);
    ui->leTagSize->setValue(m_param.calMarkSize);
    lens() = copy;
    loadPoints(true);
    refreshPointTable();
}

// Fills m_points either from the table's cells or from the lens record for the current grid size.
// No stored data for that size leaves it empty, and the table then shows no rows.
void FitCorrection::loadPoints(bool fromParam)
{
    m_points.clear();
    if (!fromParam) {
        const QTableWidget* t = ui->tabWCalPoint;
        m_points.reserve(size_t(t->rowCount()));
        const auto cell = [t](int row, int column) {
            const QTableWidgetItem* item = t->item(row, column);
            return item ? item->text().toFloat() : 0.0f; // text that is no number reads as 0
        };
        for (int row = 0; row < t->rowCount(); ++row)
            m_points.push_back({cell(row, 1), cell(row, 2), cell(row, 3), cell(row, 4)});
        return;
    }
    const GalvoParam& g = lens();
    if (m_n == 3) {
        // Tells a filled nine-point block from one of zeros: an area of 100 starts at x = -50,
        // which passes, while 0 does not.
        if (std::abs(g.calPt9.pt[0].xT) > 1.0f)
            m_points.assign(std::begin(g.calPt9.pt), std::end(g.calPt9.pt));
        return;
    }
    // Entries whose flag is 0 are passed over; the points of all other entries of this size are
    // joined in list order.
    for (const StackData& entry : g.stackDataList)
        if (entry.flag != 0 && entry.n == m_n)
            m_points.insert(m_points.end(), entry.points.begin(), entry.points.end());
}

void FitCorrection::refreshPointTable()
{
    QTableWidget* t = ui->tabWCalPoint;
    // No repaint until all rows stand: a 65 x 65 grid makes 4225 rows of five items each.
    t->setUpdatesEnabled(false);
    // Rows dropped and made anew: filling rows that stand costs a contents resize per cell.
    t->setRowCount(0);
    t->setRowCount(int(m_points.size()));
    const QColor grey(240, 240, 240);
    for (int row = 0; row < int(m_points.size()); ++row) {
        const CalData& c = m_points[size_t(row)];
        auto* sn = new QTableWidgetItem(QString::number(row + 1));
        // The number only labels the row, so it cannot be edited.
        sn->setFlags(sn->flags() & ~Qt::ItemIsEditable);
        sn->setBackground(grey);
        t->setItem(row, 0, sn);
        t->setItem(row, 1, new QTableWidgetItem(number4(c.xT)));
        t->setItem(row, 2, new QTableWidgetItem(number4(c.yT)));
        t->setItem(row, 3, new QTableWidgetItem(number4(c.xA)));
        t->setItem(row, 4, new QTableWidgetItem(number4(c.yA)));
    }
    t->setUpdatesEnabled(true);
}

// Makes an ideal grid, with the real values equal to the set values, in m_points and the table.
// The lens's stored calibration is not touched here.
void FitCorrection::resetGridData()
{
    // Brings the area from the control into the record. It also fills m_points from the table,
    // which is why they are cleared after it.
    syncParam(true);
    m_points.clear();
    const int n = m_n;
    // An area of 100 with 3 points per row has two gaps, so d = 50 and h = 1: x runs from -50 to
    // 50 in a row and y from 50 down to -50. Point 1 is (-50, 50), the top left corner, and point
    // 9 is (50, -50).
    const float d = float(lens().workSizeW) / float(n - 1);
    const int h = n / 2;
    m_points.reserve(size_t(n * n));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const float x = float(j) * d - float(h) * d;
            const float y = float(h) * d - float(i) * d;
            m_points.push_back({x, y, x, y});
        }
    }
    qDebug() << "grid step" << d;
    refreshPointTable();
}

// Besides the check, this brings the controls and the table into m_param and m_points, which its
// callers rely on when they read lens() next.
bool FitCorrection::checkAppraisalArea()
{
    syncParam(true);
    const GalvoParam& g = lens();
    // The area may not exceed the lens's own size: with a galvoSize of 110, 110 passes and 120 is
    // refused, as is 19.
    if (g.workSizeW < 20 || g.workSizeW > g.galvoSize) {
        CMessageBox::show(this,
                          tr("The appraisal area value is out of range,please enter a value between 20 and ")
                              + QString::number(g.galvoSize),
                          CMessageBox::titleOperationFailed(), CMessageBox::Ok);
        ui->leCalibSize->setFocus();
        return false;
    }
    return true;
}

// The stop button is not in this list, since it is needed while the others are off.
void FitCorrection::setControlsEnabled(bool enabled)
{
    for (QWidget* w :
         std::initializer_list<QWidget*> {ui->btnMarkCalPoint, ui->gbxFile, ui->gbxCal, ui->gbxStaMCal,
                                          ui->btnMarkMaxRect, ui->btnLoadMeasuredValue, ui->btnMarkTestShape})
        w->setEnabled(enabled);
}

void FitCorrection::on_cmbPointCount_currentIndexChanged(int index)
{
    ui->btnMarkCalPoint->setEnabled(true);
    // Index 4 gives 25 points per row; index 0, and -1 for no selection, give 3.
    m_n = index >= 1 && index <= 6 ? kGridSizes[index] : 3;
    // Loads from the lens record, so values typed or measured for the former size and not saved
    // are gone.
    loadPoints(true);
    refreshPointTable();
}

// ---- Correction file --------------------------------------------------------------------------------

void FitCorrection::useCorFile(const QString& path)
{
    // The path is empty when the file dialog was cancelled.
    if (path.isEmpty())
        return;
    // The name has to be in the record before the sync, which loads the file of that name and
    // shows its points.
    lens().szCorFile = path.toUtf8().toStdString();
    syncParam(false);
}

void FitCorrection::on_btnNewFile_clicked()
{
    useCorFile(
        FilePreviewDialog::getSaveFileName(this, tr("New File"), docFolder(), QStringLiteral("cor File(*.cor)")));
}

void FitCorrection::on_btnReadFile_clicked()
{
    useCorFile(
        FilePreviewDialog::getOpenFileName(this, tr("Open File"), docFolder(), QStringLiteral("cor File (*.cor)")));
}

void FitCorrection::on_btnSaveFile_clicked()
{
    // Takes in what was typed or measured since the last sync, so the save writes what the table
    // shows.
    syncParam(true);
    GalvoParam copy = lens();
    if (m_points.empty()) {
        CMessageBox::show(this, tr("The Data Is Invalid, Please Check And Correct!"), CMessageBox::titleInvalid(),
                          CMessageBox::Ok);
        return;
    }
    // The larger grids rest on the nine-point correction, so new nine-point data drops them all.
    // The work is done on the copy: a No leaves the stored points and grids as they were.
    if (m_n == 3) {
        if (!copy.stackDataList.empty()) {
            if (CMessageBox::show(this,
                                  tr("Modifying the 9 point data will cause all original data to become invalid. "
                                     "Continue?"),
                                  CMessageBox::titleAsk(), CMessageBox::Yes | CMessageBox::No)
                != CMessageBox::Yes)
                return;
            copy.stackDataList.clear();
        }
        // The block has room for nine points, and a shorter list must not be read past its end.
        std::copy_n(m_points.begin(), std::min<size_t>(9, m_points.size()), copy.calPt9.pt);
    } else {
        // One entry per grid size: the loader joins every entry of a size, so a second one
        // would double the grid.
        StackData entry;
        entry.n = m_n;
        entry.points = m_points;
        auto same = std::find_if(copy.stackDataList.begin(), copy.stackDataList.end(),
                                 [this](const StackData& e) { return e.n == m_n; });
        if (same != copy.stackDataList.end()) {
            *same = entry;
            // The first entry of this size is overwritten in place, and later ones of the same
            // size are removed.
            copy.stackDataList.erase(
                std::remove_if(same + 1, copy.stackDataList.end(), [this](const StackData& e) { return e.n == m_n; }),
                copy.stackDataList.end());
        } else {
            copy.stackDataList.push_back(entry);
        }
    }
    std::printf("on_btnSaveFile_clicked IsGALVO_B:%d szCorFile:%s\n", int(m_param.IsGALVO_B), copy.szCorFile.c_str());
    std::fflush(stdout);
    if (!CalibFunc::saveUcf(copy.szCorFile.c_str(), copy, CalVer96))
        CMessageBox::show(this, tr("Failed to save calibration file"), CMessageBox::titleOperationFailed(),
                          CMessageBox::Ok);
    lens() = copy;
}

void FitCorrection::on_btnReset_clicked()
{
    // A Yes resets the table alone; the stored calibration is replaced when the user saves.
    if (!checkAppraisalArea())
        return;
    if (CMessageBox::show(this, tr("Reset Will Clear The Original Calibration Data. Are You Sure?"),
                          CMessageBox::titleAsk(), CMessageBox::Yes | CMessageBox::No)
        == CMessageBox::Yes)
        resetGridData();
}

// ---- Marking -------------------------------------------------------------------------------------------

void FitCorrection::mark(const MarkData& data, int mode, bool clearFlags, int source)
{
    if (data.groups.empty())
        return;
    // A local record: the mode, the flags and the laser set put in below apply to this run and do
    // not change the parameter manager's set.
    ZurParam set = ZurParamMgr::instance()->getZurParam(0);
    set.markCtrl.mode = mode;
    if (clearFlags) {
        set.markCtrl.selectionOnly = false;
        set.markCtrl.redLight = false;
    }
    set.setParam(m_param);
    const std::shared_ptr<ZurClientProcess> client = AppContext::deviceClient();
    // Stays in force when there is no client, so that case ends in the same message box as an
    // error from the controller.
    SdkError result = kErrDeviceInvalid;
    if (client)
        result = source < 0 ? client->doPathMark(m_dev, set, data) : client->doCalMark(m_dev, source, set, data);
    // A figure of a few points is marked before the disabled buttons could be seen: the state
    // line follows the run until the controller reports its end.
    m_marking = result == kErrSuccess;
    ui->lblMarkState->setText(m_marking ? tr("标刻中…") : tr("标刻失败"));
    // The open door is said in the shared box, which the marking panel fills with the same
    // warning when the controller reports it: one box, as for Mark.
    if (result == kErrDoorOpen)
        CMessageBox::showShared(Translate::sdkErrorText(static_cast<int>(result)));
    else if (result != kErrSuccess)
        CMessageBox::show(this, Translate::sdkErrorText(static_cast<int>(result)), CMessageBox::titleTip(),
                          CMessageBox::Ok);
}

void FitCorrection::on_btnMarkCalPoint_clicked()
{
    // The smallest grid has its own figure and starts the calibration from the beginning.
    if (m_n == 3) {
        on_btnMarkNineRect_clicked();
        return;
    }
    if (!checkAppraisalArea())
        return;
    GalvoParam before = lens();
    // The first point is the top left corner, so after a nine-point correction its real y is near
    // half the area. For an area of 100 the limit is 25: a value near 50 passes, and a block of
    // zeros is refused.
    if (before.calPt9.pt[0].yA < 0.25 * before.workSizeW) {
        CMessageBox::show(this, tr("Please perform a nine point correction first"), CMessageBox::titleTip(),
                          CMessageBox::Ok);
        return;
    }
    // The table starts from the ideal grid, ready for the values measured on the figure marked
    // next.
    resetGridData();
    MarkData data;
    buildMarkData(CalFigure::CalPoints, data);
    mark(data, 2, true, -1);
    // The lens record goes back to its state from before the reset, with bUseCorFile off.
    before.bUseCorFile = false;
    lens() = before;
}

void FitCorrection::on_btnMarkNineRect_clicked()
{
    if (!checkAppraisalArea())
        return;
    GalvoParam copy = lens();
    // Calibration exists if the corner's real y is over a quarter of the area or if any larger
    // grid is stored; a lens without either starts without a question.
    if (copy.calPt9.pt[0].yA > 0.25 * copy.workSizeW || !copy.stackDataList.empty()) {
        // Only an explicit Yes clears the stored calibration.
        if (CMessageBox::show(this, tr("Start calibration from 3x3 and clear all existing calibration"),
                              CMessageBox::titleAsk(), CMessageBox::Yes | CMessageBox::No)
            != CMessageBox::Yes)
            return;
    }
    // Larger grids were measured on top of the old nine points and mean nothing once those are
    // taken anew.
    copy.stackDataList.clear();
    lens() = copy;
    resetGridData();
    MarkData data;
    buildMarkData(CalFigure::NineRect, data);
    mark(data, 2, false, -1);
}

void FitCorrection::on_btnMarkMaxRect_clicked()
{
    if (!checkAppraisalArea())
        return;
    MarkData data;
    buildMarkData(CalFigure::MaxRect, data);
    m_param.galvoParam.bUseCorFile = true;
    mark(data, 2, false, -1);
    m_param.galvoParam.bUseCorFile = false;
}

void FitCorrection::on_btnMarkTestShape_clicked()
{
    if (!checkAppraisalArea())
        return;
    MarkData data;
    buildMarkData(CalFigure::TestShape, data);
    // Copied after the check, so the record put back at the end already holds the sizes from the
    // controls.
    GalvoParam before = lens();
    // The source is given here, so the run goes through doCalMark on the light source this dialog
    // corrects.
    mark(data, 1, true, m_source);
    before.bUseCorFile = false;
    lens() = before;
}

void FitCorrection::on_btnStopMark_clicked()
{
    const std::shared_ptr<ZurClientProcess> client = AppContext::deviceClient();
    // No client counts as an error too, so the user sees a code instead of a button that does
    // nothing.
    const SdkError r = client ? client->stopMark(std::shared_ptr<ZurDev>()) : kErrDeviceInvalid;
    if (r != kErrSuccess)
        CMessageBox::show(
            this, QStringLiteral("%1,res=0x%2").arg(tr("Stop mark error:")).arg(uint32_t(r), 8, 16, QLatin1Char('0')),
            CMessageBox::titleTip(), CMessageBox::Ok);
    else if (m_marking)
        ui->lblMarkState->setText(tr("标刻已停止"));
    // Cleared also after an error. Otherwise the ready state that follows a stop would replace the
    // stopped text with the finished one.
    m_marking = false;
    setControlsEnabled(true);
}

void FitCorrection::slot_signal_devMarkState(DevPar, MarkState curState, MarkState, QString)
{
    // Only state 0 frees the controls. A state outside 0 to 6 leaves them as they are.
    if (curState >= 0 && curState <= 6)
        setControlsEnabled(curState == 0);
    // Only a run started by this dialog changes the text; states from other runs still switch the
    // controls above.
    if (m_marking && (curState == MarkStateReady || curState == MarkStatePrepareExit)) {
        m_marking = false;
        ui->lblMarkState->setText(tr("标刻完成"));
    }
}

void FitCorrection::on_btnOK_clicked()
{
    // Brings the sizes and the file name into the set handed back. The table goes to m_points
    // only, so its points are part of the result only after a save.
    syncParam(true);
    accept();
}

void FitCorrection::on_btnCancel_clicked()
{
    reject();
}

bool runFitCorrection(QWidget* parent, ZurLaserSet& record, int source)
{
    FitCorrection dialog(parent);
    // The order matters: initDialog reads the set and the source given here. On a cancel the
    // caller's record stays untouched, though a correction file saved in the dialog stays written.
    dialog.setParam(record, source);
    dialog.initDialog();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    record = dialog.getParam();
    return true;
}
