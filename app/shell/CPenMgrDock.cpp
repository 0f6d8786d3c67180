/*
 * Edits a list of pens, shown as table rows beside editors for the selected one, and writes it
 * back to the parameter manager on save. reloadParams must run first: it pulls the stored set into
 * m_penArray, keeps m_storedPens as the reference for unsaved changes and fills the widgets.
 * m_curPen is a working copy of row m_curIndex; slot_eidtData moves edits from the editors into
 * it, storeCurrentPen puts it into the list and refreshAll redraws. Edited pens wait for savePens,
 * while colours, the default-parameter flag and the default pens are handed over at once.
 */
#include "CPenMgrDock.h"
#include "ui_CPenMgrDock.h"

#include "CApp.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "core/utils/Display.h"
#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "panels/pens/ALLPenPara.h"
#include "panels/pens/ModifyPenName.h"
#include "panels/pens/PenDisplay.h"
#include "panels/pens/PenJson.h"
#include "panels/pens/PenParamLibrary.h"
#include "param/PenRanges.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/FilePreviewDialog.h"

#include "zurDI/ZurParamMgr.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <array>

using pendisplay::colourIndexOf;
using pendisplay::penColour;

namespace {

const char* const kGroup = "CPenMgrDock";
const char* const kColumnWidthKey = "PenTableColumnWidth";
constexpr int kShownColumns = 5; // the columns whose widths are remembered; the sixth stretches
constexpr int kColourItems = 16;

// A 16 by 16 pixel square of one pen colour, used both as a combo box icon and as the brush of a
// table cell.
QPixmap swatch(int colourIndex)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(penColour(colourIndex));
    return pixmap;
}

QTableWidgetItem* centredItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

CPenMgrDock::CPenMgrDock(QWidget* parent)
    : CDialog(parent, Qt::WindowFlags(), QLatin1String(kGroup))
    , m_defaultPenArray(kPenCount)
    , m_penArray(kPenCount)
    , ui(new Ui::CPenMgrDock)
{
    ui->setupUi(this);
    if (CApp* app = CApp::instance())
        connect(app, &CApp::signalLanguageChanage, this, &CPenMgrDock::onNotifyLanguage);
    initStyle();
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint); // a free window with a close button only

    // Controls of features this window does not offer.
    ui->chk_usrDefaultPara->hide();
    ui->btn_selectpara->hide();
    ui->btn_setParaToDefault->hide();
    ui->widget_2->hide();

    // This replaces both arrays, so from here on their length is that of the stored set and may be
    // zero. That is why the methods below test for an empty list.
    takeParamSet();
    if (!m_penArray.empty())
        m_curPen = m_penArray[0];

    m_colorGroup = new QButtonGroup(this);
    const std::array<QPushButton*, 8> buttons
        = {ui->btn_0, ui->btn_1, ui->btn_2, ui->btn_3, ui->btn_4, ui->btn_5, ui->btn_6, ui->btn_7};
    // The ids 0 to 7 carry two meanings: slot_click_buttonGroup takes them as pen rows and
    // updateColorButtons as image indexes. The filter lets eventFilter see double clicks on these
    // buttons.
    for (int i = 0; i < int(buttons.size()); ++i) {
        m_colorGroup->addButton(buttons[size_t(i)], i);
        buttons[size_t(i)]->installEventFilter(this);
    }
    updateColorButtons(-1);
    connectEditors();
}

CPenMgrDock::~CPenMgrDock()
{
    // The editors outlive the form object and report a last focus change while they are torn down.
    const auto children = findChildren<QObject*>();
    // Null for the signal and the slot drops every connection from the child to this window, so no
    // slot here can touch the form while it goes away.
    for (QObject* child : children)
        disconnect(child, nullptr, this, nullptr);
}

// All value editors and the name field share slot_eidtData, which finds out by itself what
// changed. editingFinished comes on Enter or loss of focus, not on each keystroke, so the table is
// not rebuilt while the user types.
void CPenMgrDock::connectEditors()
{
    auto* table = ui->tabWgt_penTable;
    connect(table, &QTableWidget::itemSelectionChanged, this, &CPenMgrDock::on_tabWgt_penTable_itemSelectionChanged);
    for (QAbstractSpinBox* box : std::initializer_list<QAbstractSpinBox*> {
             ui->spinBox_markNum, ui->spinBox_speed, ui->spinBox_Axispeed, ui->spinBox_power, ui->spinBox_current,
             ui->doubleSpinBox_frequency, ui->spinBox_pulseWidth, ui->doubleSpinBox_QPulseWidth, ui->spinBox_openDelay,
             ui->spinBox_offDelay, ui->spinBox_endDelay, ui->spinBox_cornerDelay})
        connect(box, &QAbstractSpinBox::editingFinished, this, &CPenMgrDock::slot_eidtData);
    connect(ui->lineEdit_penName, &QLineEdit::editingFinished, this, &CPenMgrDock::slot_eidtData);
    connect(ui->rb_blue, &QRadioButton::clicked, this, &CPenMgrDock::on_rb_blue_clicked);
    connect(ui->rb_red, &QRadioButton::clicked, this, &CPenMgrDock::on_rb_red_clicked);
    // The signal is overloaded in Qt 5, so the int version has to be picked explicitly.
    connect(ui->comboBoxColor, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CPenMgrDock::on_comboBoxColor_currentIndexChanged);
    connect(ui->btn_modifyPenName, &QPushButton::clicked, this, &CPenMgrDock::on_btn_modifyPenName_clicked);
    connect(ui->btn_advancedSetting, &QPushButton::clicked, this, &CPenMgrDock::on_btn_advancedSetting_clicked);
    connect(ui->btn_selectpara, &QPushButton::clicked, this, &CPenMgrDock::on_btn_selectpara_clicked);
    connect(ui->btn_setParaToDefault, &QPushButton::clicked, this, &CPenMgrDock::on_btn_setParaToDefault_clicked);
    connect(ui->chk_usrDefaultPara, &QCheckBox::stateChanged, this, &CPenMgrDock::slot_chk_usrDefaultPara);
    connect(m_colorGroup, &QButtonGroup::idClicked, this, &CPenMgrDock::slot_click_buttonGroup);
    connect(ui->pushButton, &QPushButton::clicked, this, &CPenMgrDock::on_pushButton_clicked);
    connect(ui->pushButton_export, &QPushButton::clicked, this, &CPenMgrDock::on_pushButton_export_clicked);
    connect(ui->pushButton_import, &QPushButton::clicked, this, &CPenMgrDock::on_pushButton_import_clicked);
}

// Parameter set 0 is the one this window reads and writes throughout. The working list and the
// reference list are taken from the same read, so a fresh load counts as unchanged. A selected row
// 12 with a new list of 8 pens falls back to row 0.
void CPenMgrDock::takeParamSet()
{
    const ZurParam param = ZurParamMgr::instance()->getZurParam(0);
    m_defaultPenArray = param.defaultPens;
    m_penArray = param.pens;
    m_storedPens = param.pens;
    m_laserSet = param.laserSets().getParam("default");
    // The list may have become shorter than the row the window stood on.
    if (m_curIndex >= int(m_penArray.size()))
        m_curIndex = 0;
}

// The order matters. Ranges come before values, because a spin box clamps a value to its range
// when it is set; the table's columns come before its rows, and the rows before the remembered
// widths.
void CPenMgrDock::reloadParams()
{
    takeParamSet();
    m_curPen = m_penArray.empty() ? ZurPenParam() : m_penArray[size_t(m_curIndex)];

    // The editors accept what the shared pen ranges accept; the speed follows the source's limits.
    const auto whole = [](QSpinBox* box, const char* key) {
        // Whole-number boxes cut a fractional limit toward zero, so a maximum of 99.9 would become
        // 99.
        const PenRanges::Range r = PenRanges::ofPenKey(key);
        box->setRange(int(r.min), int(r.max));
    };
    const auto number = [](QDoubleSpinBox* box, const char* key) {
        const PenRanges::Range r = PenRanges::ofPenKey(key);
        box->setRange(r.min, r.max);
    };
    whole(ui->spinBox_markNum, "markCount");
    whole(ui->spinBox_Axispeed, "SpeedPer");
    whole(ui->spinBox_power, "laserPower");
    number(ui->spinBox_current, "current");
    number(ui->doubleSpinBox_frequency, "laserFreq");
    whole(ui->spinBox_pulseWidth, "mopaPulse");
    number(ui->doubleSpinBox_QPulseWidth, "pulseWidth");
    whole(ui->spinBox_openDelay, "openDelay");
    whole(ui->spinBox_offDelay, "shutDelay");
    whole(ui->spinBox_endDelay, "endDelay");
    whole(ui->spinBox_cornerDelay, "cornerDelay");
    const PenRanges::Range speed = pendisplay::speedRange(m_laserSet);
    ui->spinBox_speed->setRange(speed.min, speed.max);
    initColorCombo();
    // Creates the six columns that refreshPenTable needs for its items and puts the default widths
    // in place.
    initPenTable();
    const auto buttons = m_colorGroup->buttons();
    for (QAbstractButton* button : buttons)
        m_colorGroup->addButton(button, m_colorGroup->id(button));

    refreshPenTable();
    updateColorButtons(-1);
    refreshEditors();
    // Has to follow initPenTable, whose default widths would otherwise replace the remembered
    // ones.
    restoreColumnWidths();
}

void CPenMgrDock::initColorCombo()
{
    ui->comboBoxColor->clearSilently();
    // Item i shows colour i, so the combo box index can be stored as the pen's colour without a
    // lookup: picking the fourth item stores 3.
    for (int i = 0; i < kColourItems; ++i)
        ui->comboBoxColor->addIconItem(QIcon(swatch(i)), i, QString());
}

void CPenMgrDock::initPenTable()
{
    QTableWidget* table = ui->tabWgt_penTable;
    table->setColumnCount(6);
    table->setHorizontalHeaderLabels({tr("PenId"), tr("Name"), tr("MCount"), tr("Power"), tr("光源"), QString()});
    // Widths are given in points and converted to pixels for the display. The sixth column has no
    // heading and takes up the remaining width.
    const int widths[kShownColumns] = {40, 120, 80, 50, 40};
    for (int i = 0; i < kShownColumns; ++i)
        table->setColumnWidth(i, ostrivane::Display_PointsToPixels(widths[i]));
    table->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
    table->horizontalHeader()->setFixedHeight(ostrivane::Display_PointsToPixelsY(24));
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(18);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Rebuilds all rows from m_penArray and then selects row m_curIndex again. That selection runs
// on_tabWgt_penTable_itemSelectionChanged, which reloads m_curPen from the list, so an edit that
// is only in m_curPen would be lost here.
void CPenMgrDock::refreshPenTable()
{
    QTableWidget* table = ui->tabWgt_penTable;
    table->clearContents();
    table->setRowCount(0);

    const UiParam param = UiParam::get();
    for (int i = 0; i < int(m_penArray.size()); ++i) {
        const ZurPenParam& pen = m_penArray[size_t(i)];
        table->insertRow(i);
        QTableWidgetItem* number = centredItem(QString::number(pen.penId));
        // The number shown is the pen's own, but the colour is looked up by row position, because
        // the stored colours are indexed by row.
        number->setBackground(penColour(colourIndexOf(param, i)));
        table->setItem(i, 0, number);
        table->setItem(i, 1, centredItem(pendisplay::penName(pen)));
        table->setItem(i, 2, centredItem(QString::number(pen.markCount)));
        table->setItem(i, 3, centredItem(QString::number(pen.laserPower)));
        table->setItem(i, 4, centredItem(pen.LightId == 1 ? tr("红光") : tr("蓝光")));
    }
    // With an empty list there is no row 0, and nothing is selected.
    if (m_curIndex < table->rowCount())
        table->selectRow(m_curIndex);
}

// Updates one row in place without rebuilding the table, so the selection stays. setItem deletes
// the item it replaces. The row is checked against both the list and the table, since their
// lengths can differ while rows are being inserted.
void CPenMgrDock::refreshRow(int row)
{
    QTableWidget* table = ui->tabWgt_penTable;
    if (row < 0 || row >= int(m_penArray.size()) || row >= table->rowCount())
        return;
    const ZurPenParam& pen = m_penArray[size_t(row)];
    const UiParam param = UiParam::get();
    QTableWidgetItem* number = centredItem(QString::number(pen.penId));
    number->setBackground(penColour(colourIndexOf(param, row)));
    table->setItem(row, 0, number);
    table->setItem(row, 1, centredItem(pendisplay::penName(pen)));
    table->setItem(row, 2, centredItem(QString::number(pen.markCount)));
    table->setItem(row, 3, centredItem(QString::number(pen.laserPower)));
    // Makes the colour box follow the selected row.
    ui->comboBoxColor->setCurrentIndexSilently(colourIndexOf(param, row));
}

void CPenMgrDock::on_tabWgt_penTable_itemSelectionChanged()
{
    const QList<QTableWidgetItem*> selected = ui->tabWgt_penTable->selectedItems();
    // Clearing the selection keeps the current pen, so the editors always have a row to work on
    // when the list has one.
    if (selected.isEmpty())
        return;
    // The row, not the pen number it shows: numbers come from files and need not match positions.
    const int row = selected.first()->row();
    if (row < 0 || row >= int(m_penArray.size()))
        return;
    // The index is set before the refresh because refreshEditors reads the list entry at
    // m_curIndex.
    m_curIndex = row;
    m_curPen = m_penArray[size_t(row)];
    refreshEditors();
    refreshRow(row);
}

// Shows the current pen and records in m_shown what the editors made of it. Setting values from
// code emits neither editingFinished nor clicked, so this does not call slot_eidtData back.
void CPenMgrDock::refreshEditors()
{
    {
        const QSignalBlocker block(ui->chk_usrDefaultPara); // showing the flag must not store it
        ui->chk_usrDefaultPara->setChecked(m_laserSet.useDefaultParam);
    }
    if (m_penArray.empty())
        return;
    // The name and the Q pulse width are read from the list entry and the other values from
    // m_curPen, so callers bring the two into step first.
    const ZurPenParam& working = m_penArray[size_t(m_curIndex)];
    ui->lineEdit_penName->setText(pendisplay::penName(working));
    ui->lineEdit_penID->setText(QString::number(m_curPen.penId));

    ui->spinBox_markNum->setValue(m_curPen.markCount);
    ui->spinBox_speed->setValue(m_curPen.runSpeed);
    ui->spinBox_Axispeed->setValue(m_curPen.SpeedPer);
    ui->spinBox_power->setValue(m_curPen.laserPower);
    ui->spinBox_current->setValue(m_curPen.current);
    ui->doubleSpinBox_frequency->setValue(m_curPen.laserFreq);
    ui->spinBox_pulseWidth->setValue(m_curPen.mopaPulse);
    ui->doubleSpinBox_QPulseWidth->setValue(working.pulseWidth);
    ui->spinBox_openDelay->setValue(m_curPen.openDelay);
    ui->spinBox_offDelay->setValue(m_curPen.shutDelay);
    ui->spinBox_endDelay->setValue(m_curPen.endDelay);
    ui->spinBox_cornerDelay->setValue(m_curPen.cornerDelay);
    if (m_curPen.LightId != 0)
        ui->rb_red->setChecked(true);
    else
        ui->rb_blue->setChecked(true);

    applyLaserTypeView();
    setParamGroupEnabled(!m_laserSet.useDefaultParam);

    // What the editors show after their own rounding and range limits.
    m_shown.markCount = ui->spinBox_markNum->value();
    // These readings are what slot_eidtData compares with, so they must be taken after all values
    // and ranges are set.
    m_shown.speed = ui->spinBox_speed->value();
    m_shown.axisSpeed = ui->spinBox_Axispeed->value();
    m_shown.power = ui->spinBox_power->value();
    m_shown.current = ui->spinBox_current->value();
    m_shown.frequency = ui->doubleSpinBox_frequency->value();
    m_shown.mopaPulse = ui->spinBox_pulseWidth->value();
    m_shown.qPulseWidth = ui->doubleSpinBox_QPulseWidth->value();
    m_shown.openDelay = ui->spinBox_openDelay->value();
    m_shown.offDelay = ui->spinBox_offDelay->value();
    m_shown.endDelay = ui->spinBox_endDelay->value();
    m_shown.cornerDelay = ui->spinBox_cornerDelay->value();
    m_shown.red = ui->rb_red->isChecked();
}

void CPenMgrDock::applyLaserTypeView()
{
    // Which editors a laser source uses; each editor goes with its label. Every type sets every
    // editor, so a change of source never leaves an editor as the previous source had it.
    const auto show = [](QWidget* label, QWidget* editor, bool on) {
        label->setVisible(on);
        editor->setVisible(on);
    };
    const int type = m_laserSet.laserPar.Street;
    // The starting values are the CO2 view: pulse width and power shown, current and Q pulse width
    // hidden. Each case states only where it differs. YAG, for example, swaps pulse width and
    // power for current and Q pulse width.
    bool pulse = true, pulseEnabled = true, current = false, currentEnabled = true, qPulse = false,
         qPulseEnabled = true, power = true;
    switch (type) {
    case 0: // CO2
        break;
    case 2: // fibre
        pulseEnabled = false;
        break;
    case 3: // MOPA
        // The pulse width is visible for both fibre and MOPA, but can be edited only for MOPA and
        // only while pwe is set.
        pulseEnabled = m_laserSet.pwe;
        break;
    case 1: // YAG
        pulse = false;
        power = false;
        current = true;
        qPulse = true;
        qPulseEnabled = m_laserSet.yagPulseSet;
        break;
    case 4: // UV
        pulse = false;
        current = true;
        currentEnabled = m_laserSet.uvPulseSet;
        qPulseEnabled = m_laserSet.uvPulseSet;
        break;
    default: // sources without a view of their own keep the editors as they are
        return;
    }
    show(ui->label_pulseWidth, ui->spinBox_pulseWidth, pulse);
    ui->spinBox_pulseWidth->setEnabled(pulseEnabled);
    show(ui->label_current, ui->spinBox_current, current);
    ui->spinBox_current->setEnabled(currentEnabled);
    show(ui->label_QPulseWidth, ui->doubleSpinBox_QPulseWidth, qPulse);
    ui->doubleSpinBox_QPulseWidth->setEnabled(qPulseEnabled);
    show(ui->label_power, ui->spinBox_power, power);
}

void CPenMgrDock::setParamGroupEnabled(bool enabled)
{
    // Qt remembers a child's own disabled state, so an editor inside the group that
    // applyLaserTypeView disabled stays disabled when the group is enabled again.
    ui->gbox_penPara->setEnabled(enabled);
}

// Call storeCurrentPen first if m_curPen was changed, since the table refresh reloads m_curPen
// from the list.
void CPenMgrDock::refreshAll()
{
    refreshPenTable();
    refreshEditors();
}

void CPenMgrDock::storeCurrentPen()
{
    // The upper test also covers an empty list, where m_curIndex is 0 and there is no entry to
    // write.
    if (m_curIndex >= 0 && m_curIndex < int(m_penArray.size()))
        m_penArray[size_t(m_curIndex)] = m_curPen;
}

// Copies user changes from the editors into the current pen. It runs on editor signals and is also
// called directly by savePens and hasUnsavedPens, so it has to be harmless when nothing changed.
void CPenMgrDock::slot_eidtData()
{
    if (m_penArray.empty())
        return;
    ZurPenParam& pen = m_curPen;
    // Only the values the user changed: the others keep their exact stored value.
    if (ui->spinBox_markNum->value() != m_shown.markCount)
        pen.markCount = ui->spinBox_markNum->value();
    if (ui->spinBox_speed->value() != m_shown.speed)
        pen.runSpeed = float(ui->spinBox_speed->value());
    if (ui->spinBox_Axispeed->value() != m_shown.axisSpeed)
        pen.SpeedPer = ui->spinBox_Axispeed->value();
    if (ui->spinBox_power->value() != m_shown.power)
        pen.laserPower = ui->spinBox_power->value();
    if (ui->spinBox_current->value() != m_shown.current)
        pen.current = float(ui->spinBox_current->value());
    // Exact comparison of doubles works because both sides are readings of the same box. If 20.126
    // is shown as 20.13, m_shown holds 20.13 too, no difference is found and the pen keeps 20.126.
    if (ui->doubleSpinBox_frequency->value() != m_shown.frequency)
        pen.laserFreq = float(ui->doubleSpinBox_frequency->value());
    if (ui->spinBox_pulseWidth->value() != m_shown.mopaPulse)
        pen.mopaPulse = ui->spinBox_pulseWidth->value();
    if (ui->doubleSpinBox_QPulseWidth->value() != m_shown.qPulseWidth)
        pen.pulseWidth = float(ui->doubleSpinBox_QPulseWidth->value());
    if (ui->spinBox_openDelay->value() != m_shown.openDelay)
        pen.openDelay = ui->spinBox_openDelay->value();
    if (ui->spinBox_offDelay->value() != m_shown.offDelay)
        pen.shutDelay = ui->spinBox_offDelay->value();
    if (ui->spinBox_endDelay->value() != m_shown.endDelay)
        pen.endDelay = ui->spinBox_endDelay->value();
    if (ui->spinBox_cornerDelay->value() != m_shown.cornerDelay)
        pen.cornerDelay = ui->spinBox_cornerDelay->value();
    if (ui->rb_red->isChecked() != m_shown.red)
        pen.LightId = ui->rb_red->isChecked() ? 1 : 0;

    // A name typed here is taken only with 1 to 30 characters; longer names go through the name
    // dialog, which cuts them to the field.
    const QString name = ui->lineEdit_penName->text();
    // A refused name is not reported; the refresh below puts the stored name back into the field.
    if (!name.isEmpty() && name.size() <= 30)
        pen.setName(name.toUtf8().toStdString());

    // Must come before the refresh, which selects the row again and would overwrite m_curPen with
    // the old list entry.
    storeCurrentPen();
    refreshAll();
}

// When clicked arrives, the button is already checked, so slot_eidtData reads the new choice.
// Clicking the light that is already chosen changes nothing.
void CPenMgrDock::on_rb_blue_clicked()
{
    slot_eidtData();
}

void CPenMgrDock::on_rb_red_clicked()
{
    slot_eidtData();
}

void CPenMgrDock::on_comboBoxColor_currentIndexChanged(int index)
{
    // A combo box reports -1 when it has no current item, which is not a colour.
    if (index < 0)
        return;
    UiParam param = UiParam::get();
    if (m_curIndex >= 0 && size_t(m_curIndex) < param.penColor.size()) {
        // The colour belongs to the UI parameters, not to the pen, and is handed over at once.
        // Dropping unsaved pens when the window closes therefore does not undo it.
        param.penColor[size_t(m_curIndex)] = index;
        UiParam::instance()->set(param);
    }
    if (QTableWidgetItem* item = ui->tabWgt_penTable->item(m_curIndex, 0))
        item->setBackground(QBrush(swatch(index)));
}

// Sets the images of the colour buttons: all of them for -1, otherwise only the button with that
// id. An index of 2 restyles just the button with pen_red.png.
void CPenMgrDock::updateColorButtons(int index)
{
    static const char* const images[8] = {"pen_black.png",  "pen_blue.png",   "pen_red.png",    "pen_green.png",
                                          "pen_yellow.png", "pen_orange.png", "pen_wathet.png", "pen_purple.png"};
    // The rule is left open here; the image part appended for each button supplies the closing
    // brace.
    const QString base = QStringLiteral(
        "QPushButton{border-style:double;border: 1px solid rgba(0,120,215, 1);border-radius:0px;padding: 1px;"
        "max-width: 20px;min-width: 20px;max-height: 16px;min-height: 16px;");
    const auto buttons = m_colorGroup->buttons();
    for (QAbstractButton* button : buttons) {
        const int id = m_colorGroup->id(button);
        // The range test protects the array of eight images.
        if (id < 0 || id > 7 || (index != -1 && index != id))
            continue;
        const QString image = ostrivane::Theme_ImagePath(QLatin1String(images[id]));
        button->setStyleSheet(base + QStringLiteral("image: url(%1);}").arg(image));
    }
}

// The button id is taken as a row, so button 3 selects the fourth pen. With only five pens in the
// list, buttons 5 to 7 do nothing.
void CPenMgrDock::slot_click_buttonGroup(int id)
{
    if (id < 0 || id >= int(m_penArray.size()))
        return;
    m_curIndex = id;
    m_curPen = m_penArray[size_t(id)];
    refreshAll();
    ui->tabWgt_penTable->selectRow(id);
}

bool CPenMgrDock::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // The group also returns -1 for a button it does not contain, so one test covers foreign
        // widgets and foreign buttons. The event still goes on to the base class.
        const int id = button ? m_colorGroup->id(button) : -1;
        if (id >= 0 && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            slot_click_buttonGroup(id);
            refreshAll();
        }
    }
    return CDialog::eventFilter(watched, event);
}

void CPenMgrDock::on_btn_modifyPenName_clicked()
{
    if (m_penArray.empty())
        return;
    ModifyPenName dialog(this, pendisplay::penName(m_penArray[size_t(m_curIndex)]));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::string name = dialog.penName().toUtf8().toStdString();
    // Both copies get the name, because storeCurrentPen then writes m_curPen over the list entry
    // and would bring an old name back.
    m_penArray[size_t(m_curIndex)].setName(name);
    m_curPen.setName(name);
    ui->lineEdit_penName->setText(pendisplay::penName(m_curPen));
    storeCurrentPen();
    refreshAll();
}

void CPenMgrDock::on_btn_advancedSetting_clicked()
{
    if (m_penArray.empty())
        return;
    // The dialog gets a pointer to this local copy, so cancelling leaves m_curPen as it was. The
    // copy is declared before the dialog and so outlives it.
    ZurPenParam pen = m_curPen;
    ALLPenPara dialog(this, &pen, QSharedPointer<DocScene>());
    dialog.setPenArray(m_penArray);
    dialog.setLaserSet(m_laserSet);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_curPen = dialog.penParam();
    storeCurrentPen();
    refreshAll();
}

void CPenMgrDock::on_btn_selectpara_clicked()
{
    if (m_penArray.empty())
        return;
    PenParamLibrary library(this);
    library.setPenParam(m_curPen);
    library.initList();
    const bool accepted = library.exec() == QDialog::Accepted;
    // Either closing button may have changed the default pen (library entry 0).
    m_defaultPenArray = ZurParamMgr::instance()->getZurParam(0).defaultPens;
    if (!accepted)
        return;
    // The library entry replaces the whole pen, name included, with the exception of the number
    // restored below.
    ZurPenParam chosen = library.penParam();
    chosen.penId = m_curPen.penId; // the pen keeps its own number
    m_curPen = chosen;
    storeCurrentPen();
    refreshAll();
}

void CPenMgrDock::on_btn_setParaToDefault_clicked()
{
    if (m_penArray.empty() || m_defaultPenArray.empty())
        return;
    const int answer = CMessageBox::show(
        this, tr("Are you sure to apply the current pen number parameter as the default pen number parameter?"),
        CMessageBox::titleAsk(), CMessageBox::Yes | CMessageBox::No);
    if (answer != CMessageBox::Yes)
        return;
    // The first pen of both lists takes the values, but keeps its own number and name.
    const auto takeValues = [this](ZurPenParam& target) {
        // Starts from all current values and puts the target's identity back. If the current pen
        // has number 5 and power 40, the target gets power 40 but keeps its own number and name.
        ZurPenParam values = m_curPen;
        values.penId = target.penId;
        std::copy(std::begin(target.penName), std::end(target.penName), std::begin(values.penName));
        target = values;
    };
    takeValues(m_defaultPenArray[0]);
    takeValues(m_penArray[0]);
    // If row 0 is the current one, m_curPen already holds the same values, so this does not undo
    // the line above.
    storeCurrentPen();
    // Only the default list goes to the manager now. The change to the first working pen waits for
    // savePens like any other edit.
    saveDefaultPens();
}

// Reads the manager's set afresh and replaces only the default pens, so changes made elsewhere
// survive and the unsaved pens of this window are not passed on.
void CPenMgrDock::saveDefaultPens()
{
    ZurParamMgr* mgr = ZurParamMgr::instance();
    ZurParam param = mgr->getZurParam(0);
    param.defaultPens = m_defaultPenArray;
    mgr->setZurParam(param, 0);
}

void CPenMgrDock::slot_chk_usrDefaultPara(int bChkState)
{
    // Only the two definite states change the flag; a partially checked box leaves it alone.
    if (bChkState == Qt::Checked) {
        m_laserSet.useDefaultParam = true;
        setParamGroupEnabled(false);
    } else if (bChkState == Qt::Unchecked) {
        m_laserSet.useDefaultParam = false;
        setParamGroupEnabled(true);
    }
    // Only the flag goes back: the rest of the stored set may have changed since the last reload.
    ZurParamMgr* mgr = ZurParamMgr::instance();
    ZurParam param = mgr->getZurParam(0);
    param.laserSets().getParam("default").useDefaultParam = m_laserSet.useDefaultParam;
    mgr->setZurParam(param, 0);
    refreshAll();
}

void CPenMgrDock::on_pushButton_clicked()
{
    // After a successful save the list equals m_storedPens, so close() does not ask about unsaved
    // pens. After a failed one the window stays open.
    if (savePens())
        close();
}

// Hands the pens to the manager, announces them and then has the manager save the set. The signal
// comes before the save, so listeners work with the new pens even when saving fails. Returns true
// only when saving succeeded.
bool CPenMgrDock::savePens()
{
    // A value still being typed counts as entered.
    slot_eidtData();

    ZurParamMgr* mgr = ZurParamMgr::instance();
    // A fresh copy of the set is taken so that only the pens are replaced in it.
    ZurParam param = mgr->getZurParam(0);
    param.pens = m_penArray;
    mgr->setZurParam(param, 0);
    emit signal_pen_changed();

    const SdkError error = mgr->save(0);
    if (error != kErrSuccess) {
        // The pens are in memory; the window stays open so that the user sees they are not stored.
        CMessageBox::show(this, tr("材质参数保存失败") + QLatin1Char('\n') + Translate::sdkErrorText(int(error)),
                          CMessageBox::titleOperationFailed(), CMessageBox::Ok);
        return false;
    }
    // Reached only on success, so after a failed save the pens still count as unsaved and closing
    // asks about them.
    m_storedPens = m_penArray;
    return true;
}

// Not a pure query: it first takes over pending editor values, which also redraws the table and
// the editors.
bool CPenMgrDock::hasUnsavedPens()
{
    slot_eidtData();
    return m_penArray != m_storedPens;
}

// Returns whether the window may go. A hidden window never asks. Yes allows closing only if the
// save succeeds, No restores the stored pens, and any other answer keeps the window open.
bool CPenMgrDock::mayClose()
{
    // Imported or edited pens are not dropped without a word: the user saves, drops or stays.
    if (!isVisible() || !hasUnsavedPens())
        return true;
    const int answer = CMessageBox::show(this, tr("材质参数已修改，是否保存？"), CMessageBox::titleAsk(),
                                         CMessageBox::Yes | CMessageBox::No | CMessageBox::Cancel);
    if (answer == CMessageBox::Yes)
        return savePens();
    if (answer != CMessageBox::No)
        return false;
    // The window object can be shown again after closing, so the list, the current pen and the
    // widgets all go back to the stored state.
    m_penArray = m_storedPens;
    if (m_curIndex < int(m_penArray.size()))
        m_curPen = m_penArray[size_t(m_curIndex)];
    refreshAll();
    return true;
}

// Escape arrives here without a close event, so the question is asked on this path as well. Once
// Yes or No has been carried out the list equals m_storedPens, and a further pass through mayClose
// asks nothing.
void CPenMgrDock::reject()
{
    if (mayClose())
        CDialog::reject();
}

// ---- Pen list exchange ------------------------------------------------------------------------

int CPenMgrDock::exportPenJson(const QString& path)
{
    // Exports the list as it stands in the window, including pens not saved yet. The caller takes
    // a result above zero as success.
    return int(PenJson::writeFile(path, m_penArray));
}

// Reads pens into the working list only; they reach the manager through savePens, and until then
// closing asks about them. A result of zero or less means failure, with the reason in problem.
int CPenMgrDock::importPenJson(const QString& path, QString* problem)
{
    // The shared pen ranges, the speed narrowed to the source's speed limits as its editor is.
    PenJson::Limits limits;
    limits.insert(QStringLiteral("runSpeed"), {ui->spinBox_speed->minimum(), ui->spinBox_speed->maximum()});

    const int count = PenJson::readFile(path, limits, m_penArray, problem);
    // Without this reload the next edit would write the pen from before the import back over the
    // imported one.
    if (count > 0 && m_curIndex < int(m_penArray.size()))
        m_curPen = m_penArray[size_t(m_curIndex)];
    return count;
}

void CPenMgrDock::on_pushButton_export_clicked()
{
    const QString path = FilePreviewDialog::getSaveFileName(nullptr, QObject::tr("Save File"), QDir::homePath(),
                                                            QObject::tr("Json Files (*.json)"));
    // An empty path means the user cancelled, which is not reported as a failure.
    if (path.isEmpty())
        return;
    const QString text = exportPenJson(path) > 0 ? tr("导出材质参数成功") : tr("导出材质参数失败");
    CMessageBox::show(this, text, CMessageBox::titleTip(), CMessageBox::Ok);
}

void CPenMgrDock::on_pushButton_import_clicked()
{
    const QString path = FilePreviewDialog::getOpenFileName(nullptr, QObject::tr("Open File"), QDir::homePath(),
                                                            QObject::tr("Json Files (*.json)"));
    if (path.isEmpty())
        return;
    QString problem;
    if (importPenJson(path, &problem) <= 0) {
        CMessageBox::show(this, tr("导入材质参数失败") + QLatin1Char('\n') + problem, CMessageBox::titleTip(),
                          CMessageBox::Ok);
        return;
    }
    CMessageBox::show(this, tr("导入材质参数成功"), CMessageBox::titleTip(), CMessageBox::Ok);
    refreshPenTable();
    updateColorButtons(-1);
    refreshEditors();
}

// ---- Geometry and column widths ---------------------------------------------------------------

QString CPenMgrDock::columnWidthsText() const
{
    const QTableWidget* table = ui->tabWgt_penTable;
    // Before initPenTable has run the columns do not exist yet. Callers take the empty text as
    // nothing to save, so the remembered widths are not overwritten.
    if (table->columnCount() < kShownColumns)
        return QString();
    QStringList widths;
    for (int i = 0; i < kShownColumns; ++i)
        widths << QString::number(table->columnWidth(i));
    // The default widths at one pixel per point would give "40,120,80,50,40".
    return widths.join(QLatin1Char(','));
}

void CPenMgrDock::saveColumnWidths()
{
    const QString text = columnWidthsText();
    if (!text.isEmpty())
        ostrivane::UiCache_SetString(QLatin1String(kGroup), QLatin1String(kColumnWidthKey), text);
}

void CPenMgrDock::restoreColumnWidths()
{
    const QString text = ostrivane::UiCache_GetString(QLatin1String(kGroup), QLatin1String(kColumnWidthKey), QString());
    if (text.isEmpty())
        return;
    // A hand-edited value sets only the widths that read as numbers.
    const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    // Empty parts are kept by the split so that positions still match columns: "50,,90" sets
    // columns 0 and 2 and leaves the others at their present width. Extra parts are ignored.
    for (int i = 0; i < kShownColumns && i < parts.size(); ++i) {
        bool ok = false;
        const int width = parts[i].trimmed().toInt(&ok);
        if (ok && width >= 0)
            ui->tabWgt_penTable->setColumnWidth(i, width);
    }
}

// Ties the column widths to the window geometry, so whatever saves one saves both.
void CPenMgrDock::saveGeometry()
{
    CDialog::saveGeometry();
    saveColumnWidths();
}

void CPenMgrDock::restoreGeometry()
{
    CDialog::restoreGeometry();
    restoreColumnWidths();
}

void CPenMgrDock::closeEvent(QCloseEvent* event)
{
    if (!mayClose()) {
        // Ignoring the event is what keeps the window open.
        event->ignore();
        return;
    }
    CDialog::closeEvent(event);
    // Column widths changed without moving the window would otherwise be forgotten.
    const QString text = columnWidthsText();
    // Compares with the remembered text so that the cache is written only when a width really
    // changed.
    if (!text.isEmpty()
        && text != ostrivane::UiCache_GetString(QLatin1String(kGroup), QLatin1String(kColumnWidthKey), QString()))
        saveColumnWidths();
}

// ---- Language -----------------------------------------------------------------------------------

void CPenMgrDock::retranslate()
{
    ui->retranslateUi(this);
}

// Runs on the application's language signal, which is raised after the translators were reloaded,
// so the new texts are already available.
void CPenMgrDock::onNotifyLanguage()
{
    retranslate();
}
