/*
 * Shows controllers and their port levels from three kinds of relay report. A link report reloads
 * the device list, while port reports replace one of three stored bit words if they come from the
 * selected device. After each report refresh() redraws the whole window from the stored records
 * and words, so the widgets hold no state of their own except the table selection. The selection
 * is a row index shared by the record list, the device list and the table, which are therefore
 * kept in the same order.
 */
#include "IOStateDlg.h"
#include "ui_IOStateDlg.h"

#include "core/context/AppContext.h"
#include "core/context/MesSignals.h"
#include "core/utils/Theme.h"
#include "mark/BoardInfo.h"
#include "mark/MarkControl.h"
#include "widgets/controls/CImageButton.h"
#include "widgets/controls/UiPropertyObj.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurParamMgr.h"

#include <QHeaderView>
#include <QTableWidgetItem>

namespace {

// Designations of the controller boards by type 0 to 14.
const char* const kBoardModels[]
    = {"QMC-A10", "QMC-A20", "QMC-A30", "QMC-B10", "QMC-B20", "QMC-B30", "QMC-C10", "QMC-C20",
       "QMC-D10", "QMC-D20", "QMC-E10", "QMC-E20", "QMC-F10", "QMC-F20", "QMC-G10"};
constexpr int kBoardModelCount = int(sizeof(kBoardModels) / sizeof(kBoardModels[0]));

} // namespace

IOStateDlg::IOStateDlg(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(new Ui::IOStateDlg)
{
    ui->setupUi(this);
    initStyle();
    setMonitorSwitch(true);
    loadDevices();
    if (MesSignals* relay = AppContext::relay()) {
        connect(relay, &MesSignals::signal_devLink, this, &IOStateDlg::on_devLink);
        connect(relay, &MesSignals::signal_gpio_changed, this, &IOStateDlg::on_gpio_changed);
        connect(relay, &MesSignals::signal_laserio_changed, this, &IOStateDlg::on_laserio_changed);
    }

    const QString high = ostrivane::Theme_ImagePath(QStringLiteral("iostateHigh.bmp"));
    const QString low = ostrivane::Theme_ImagePath(QStringLiteral("iostateLow.bmp"));
    for (CImageButton* lamp : {ui->label_Input0, ui->label_Input1, ui->label_Input2, ui->label_Input3, ui->label_Input4,
                               ui->label_Output0, ui->label_Output1, ui->label_Output2, ui->label_Laser16,
                               ui->label_Laser21, ui->label_Laser11, ui->label_Laser12}) {
        // The image numbers are the bit values refresh() passes on: 1 shows the high picture, 0
        // the low one. Cycling on click is off so that a lamp changes only with a report.
        lamp->addImage(high, 1);
        lamp->addImage(low, 0);
        lamp->setCycleOnClick(false);
    }

    QTableWidget* table = ui->tabWgt_devList;
    table->setColumnCount(5);
    table->setHorizontalHeaderLabels({tr("No"), tr("Dev ID"), tr("Dev Ver"), tr("Board Type"), QString()});
    // Four widths serve five columns: the last, untitled column stretches over the remaining
    // width.
    const int widths[] = {40, 150, 80, 100};
    for (int c = 0; c < 4; ++c)
        table->setColumnWidth(c, scaleByScreenWidth(widths[c]));
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setFixedHeight(scaleByScreenHeight(20));
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(18);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    refresh();
}

IOStateDlg::~IOStateDlg()
{
    delete ui;
    ui = nullptr;
    setMonitorSwitch(false);
    m_records.clear();
    m_devices.clear();
}

void IOStateDlg::setMonitorSwitch(bool on)
{
    // The switch is changed in local copies, so both steps back are needed: setParam puts the
    // laser set into the parameter set, setZurParam puts that into the manager. Only then does
    // save(0) write the new value.
    ZurParam set = ZurParamMgr::instance()->getZurParam(0);
    ZurLaserSet laser = set.getParam("default");
    laser.ioMonitor = on;
    set.setParam(laser);
    ZurParamMgr::instance()->setZurParam(set, 0);
    ZurParamMgr::instance()->save(0);
}

QString IOStateDlg::boardModelName(int boardType)
{
    if (boardType == -1)
        return tr("未识别");
    // Type 3 gives "QMC-B10"; type 15 is past the table's last index, 14, and gives an empty name.
    if (boardType < 0 || boardType >= kBoardModelCount)
        return QString();
    return QString::fromLatin1(kBoardModels[boardType]);
}

void IOStateDlg::loadDevices()
{
    m_records.clear();
    m_devices = ZurDevMgr::instance()->getValidDevList();
    // Each device adds exactly one record, even a null one or one without a mark control, which
    // then shows the defaults of BoardInfo. Skipping such a device would shift the rows against
    // m_devices.
    for (const std::shared_ptr<ZurDev>& dev : m_devices) {
        BoardInfo info;
        if (const std::shared_ptr<MarkControl> ctrl = dev ? dev->getMarkCtrl() : nullptr)
            ctrl->getBoardInfo(info);
        m_records.push_back({info.boardId, info.fwVersion.toString(), info.boardType});
    }
}

bool IOStateDlg::isSelectedDevice(const DevPar& devPar) const
{
    if (m_selectedIndex < 0 || m_selectedIndex >= int(m_devices.size()) || !m_devices[size_t(m_selectedIndex)])
        return false;
    const std::shared_ptr<MarkControl> ctrl = m_devices[size_t(m_selectedIndex)]->getMarkCtrl();
    BoardInfo info;
    // The board information is read afresh at each report. If the read fails, the device counts as
    // not selected and the stored port bits stay as they are.
    if (!ctrl || ctrl->getBoardInfo(info) != kErrSuccess)
        return false;
    return info.devPar == devPar;
}

void IOStateDlg::on_devLink(DevPar devPar, bool bOk)
{
    Q_UNUSED(devPar)
    Q_UNUSED(bOk)
    loadDevices();
    refresh();
}

void IOStateDlg::on_gpio_changed(DevPar devPar, int type, uint64_t value)
{
    if (isSelectedDevice(devPar)) {
        // Type 0 carries the input word; any other type is taken as outputs.
        if (type != 0)
            m_outputBits = value;
        else
            m_inputBits = value;
    }
    refresh();
}

void IOStateDlg::on_laserio_changed(DevPar devPar, uint64_t value)
{
    if (isSelectedDevice(devPar))
        m_laserBits = value;
    refresh();
}

void IOStateDlg::on_tabWgt_devList_itemSelectionChanged()
{
    // refresh() clears and reselects rows, which raises this signal too; without the guard a
    // half-filled table could change the selected index.
    if (m_filling)
        return;
    const QList<QTableWidgetItem*> selected = ui->tabWgt_devList->selectedItems();
    if (selected.isEmpty())
        return;
    // Column 0 holds the row number counted from 1, so the text "3" selects index 2.
    const QTableWidgetItem* number = ui->tabWgt_devList->item(selected.first()->row(), 0);
    if (number)
        m_selectedIndex = number->text().toInt() - 1;
}

void IOStateDlg::refresh()
{
    QTableWidget* table = ui->tabWgt_devList;
    m_filling = true;
    table->clearContents();
    table->setRowCount(int(m_records.size()));
    for (int row = 0; row < int(m_records.size()); ++row) {
        const DeviceRecord& r = m_records[size_t(row)];
        const QString cells[] = {QStringLiteral("%1").arg(row + 1), QString::fromStdString(r.devId),
                                 QString::fromStdString(r.version), boardModelName(r.boardType), QString()};
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignCenter);
            table->setItem(row, c, item);
        }
    }
    if (m_selectedIndex >= 0 && m_selectedIndex < table->rowCount())
        table->selectRow(m_selectedIndex);
    m_filling = false;

    const bool known = m_selectedIndex >= 0 && m_selectedIndex < int(m_records.size());
    ui->edit_curDev->setText(known ? QString::fromStdString(m_records[size_t(m_selectedIndex)].devId) : QString());

    // Shifts the wanted bit down and masks it. With an input word of 0x16 (binary 10110), inputs
    // 1, 2 and 4 show high, 0 and 3 low.
    const auto show
        = [](CImageButton* lamp, uint64_t word, int bit) { lamp->setCurrentValue(int((word >> bit) & 1u)); };
    CImageButton* const inputs[]
        = {ui->label_Input0, ui->label_Input1, ui->label_Input2, ui->label_Input3, ui->label_Input4};
    for (int i = 0; i < 5; ++i)
        show(inputs[i], m_inputBits, i);
    show(ui->label_Output0, m_outputBits, 0);
    show(ui->label_Output1, m_outputBits, 1);
    show(ui->label_Output2, m_outputBits, 2);
    // The laser lamps take bits 0 to 3 in this order; the numbers in their names are not bit
    // positions.
    show(ui->label_Laser16, m_laserBits, 0);
    show(ui->label_Laser21, m_laserBits, 1);
    show(ui->label_Laser11, m_laserBits, 2);
    show(ui->label_Laser12, m_laserBits, 3);
}
