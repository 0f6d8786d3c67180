/*
 * Shows one fill layer in controls and takes it back on request. setParam stores the record and
 * load fills the controls from it; commit reads them into the same record, which getParam then
 * returns. Until commit, editing a control leaves the record alone. The pattern and the
 * even-spread box also decide which other fields are enabled.
 */
#include "FillWidget.h"
#include "ui_FillWidget.h"

#include "PopupItemDelegate.h"
#include "core/utils/ImageCache.h"
#include "core/utils/Theme.h"
#include "widgets/controls/FormUtils.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QSignalBlocker>

#include <cmath>

namespace {

// Has to equal the item data fillPatterns gives to "Circular", since updateEnabling compares the
// two.
constexpr int kCircular = 5;

// The stored value unless the user changed what the field shows of it: a value with more
// decimals than the field shows survives a dialog that did not touch it.
double keptValue(double stored, const CNumberDoubleEdit* edit, int decimals = 3)
{
    // With 3 decimals the scale is 1000: a stored 0.12345 shows as 0.123. A field still reading
    // 0.123 is within 0.0005 of that, so 0.12345 is returned; a field reading 0.124 is 0.001 away,
    // so 0.124 is returned.
    const double scale = std::pow(10.0, decimals);
    const double shown = std::round(stored * scale) / scale;
    const double now = edit->value();
    return std::abs(now - shown) < 0.5 / scale ? stored : now;
}

} // namespace

FillWidget::FillWidget(QWidget* parent)
    : CWidget(parent, Qt::WindowFlags(), QString())
    , ui(new Ui::FillWidget)
{
    ui->setupUi(this);
    // Hidden controls still exist: the pen box is filled, loaded and read by commit like the
    // visible ones.
    for (QWidget* w : std::initializer_list<QWidget*> {
             ui->label, ui->combo_penId, ui->_tool_type, ui->label_4, ui->edit_count, ui->label_9, ui->edit_rountCount,
             ui->label_8, ui->edit_indent, ui->label_10, ui->edit_roundSpace, ui->check_rotate, ui->edit_rotateAngle})
        w->setVisible(false);

    const int em = ostrivane::Style_OneEmSize();
    ui->tool_type->setMinimumHeight(35);
    ui->tool_type->setIconSize(QSize(em, em));
    QFont font = ui->tool_type->font();
    font.setPointSize(em);
    ui->tool_type->setFont(font);
    // The combo box is the delegate's parent because an item view does not take ownership of its
    // delegate.
    ui->tool_type->view()->setItemDelegate(new PopupItemDelegate(ui->tool_type));
    fillPatterns();
    fillPenComboBox(ui->combo_penId);
    ui->edit_space->setRange(FillLayerParam::kMinSpace, FillLayerParam::kMaxSpace, 3);
    load();
}

FillWidget::~FillWidget() = default;

void FillWidget::fillPatterns()
{
    // The selection is remembered by its type number, since the texts change with the language. On
    // the first call the box is empty, the data is invalid and the first pattern stays current.
    const QVariant current = ui->tool_type->currentData();
    // Keeps the clearing and refilling from emitting index changes while the list is incomplete.
    const QSignalBlocker block(ui->tool_type);
    ui->tool_type->clear();
    const auto add = [this](int type, const QString& text, const char* image) {
        ui->tool_type->addItem(ostrivane::Icon_Cached(ostrivane::Theme_ImagePath(QLatin1String(image))), text, type);
    };
    add(1, tr("Dual-line"), "plain/fill_xianlaihui.bmp");
    add(2, tr("Single-line"), "plain/fill_xian.bmp");
    add(3, tr("Round-line"), "plain/fill_gong.bmp");
    add(4, tr("Round-break"), "plain/fill_gongduan.bmp");
    add(5, tr("Circular"), "plain/fill_hui.bmp");
    // findData returns -1 for a type that is not in the list, which max turns into the first
    // pattern.
    if (current.isValid())
        ui->tool_type->setCurrentIndex(std::max(0, ui->tool_type->findData(current)));
}

void FillWidget::retranslate()
{
    ui->retranslateUi(this);
    // The pattern names are added in code, so they have to be built again here to follow the
    // language.
    fillPatterns();
}

void FillWidget::onNotifyLanguage()
{
    retranslate();
}

void FillWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        onNotifyLanguage();
    CWidget::changeEvent(event);
}

void FillWidget::setParam(FillLayerParam param)
{
    m_param = std::move(param);
}

void FillWidget::load()
{
    ui->group_fillEnable->setChecked(m_param.enable);
    ui->check_calculate->setChecked(m_param.calculate);
    ui->check_crossFill->setChecked(m_param.crossFill);
    ui->check_edge->setChecked(m_param.edge);
    ui->check_average->setChecked(m_param.average);
    {
        // A pen outside the list keeps the pen selected before.
        const QSignalBlocker block(ui->combo_penId);
        const int pen = ui->combo_penId->findData(int(m_param.penId));
        if (pen >= 0)
            ui->combo_penId->setCurrentIndex(pen);
    }
    const int type = ui->tool_type->findData(int(m_param.type));
    if (type >= 0)
        ui->tool_type->setCurrentIndex(type);
    ui->edit_angle->setValue(m_param.angle);
    ui->edit_space->setValue(m_param.space);
    ui->edit_margin->setValue(m_param.margin);
    ui->edit_startOffset->setValue(m_param.startOffset);
    ui->edit_endOffset->setValue(m_param.endOffset);
    // Called explicitly because controls that already held the loaded values emit no change
    // signal.
    updateEnabling();
}

void FillWidget::commit()
{
    m_param.enable = ui->group_fillEnable->isChecked();
    m_param.calculate = ui->check_calculate->isChecked();
    m_param.crossFill = ui->check_crossFill->isChecked();
    m_param.edge = ui->check_edge->isChecked();
    m_param.average = ui->check_average->isChecked();
    const QVariant pen = ui->combo_penId->currentData();
    // Without a current item the data is invalid and the pen becomes 0.
    m_param.penId = static_cast<uint8_t>(pen.isValid() ? pen.toInt() : 0);
    m_param.type = static_cast<uint8_t>(ui->tool_type->currentData().toInt());
    // The old record value goes in as the reference, so the numbers must be committed into the
    // record that load showed, not into a fresh one.
    m_param.angle = keptValue(m_param.angle, ui->edit_angle);
    m_param.setSpace(keptValue(m_param.space, ui->edit_space));
    m_param.margin = keptValue(m_param.margin, ui->edit_margin);
    m_param.startOffset = keptValue(m_param.startOffset, ui->edit_startOffset);
    m_param.endOffset = keptValue(m_param.endOffset, ui->edit_endOffset);
}

void FillWidget::updateEnabling()
{
    const bool circular = ui->tool_type->currentData().toInt() == kCircular;
    ui->widget_4->setEnabled(!circular);
    // Type 1 with even spreading off enables the offsets; type 1 with it on, or type 5 either way,
    // disables them. Disabled fields keep their values and are still committed.
    const bool offsets = !circular && !ui->check_average->isChecked();
    ui->edit_startOffset->setEnabled(offsets);
    ui->edit_endOffset->setEnabled(offsets);
}

void FillWidget::on_btn_angle0_clicked()
{
    // Changes the field only; the record follows at commit.
    ui->edit_angle->setValue(0);
}

void FillWidget::on_btn_angle45_clicked()
{
    ui->edit_angle->setValue(45);
}

void FillWidget::on_btn_angle90_clicked()
{
    ui->edit_angle->setValue(90);
}

void FillWidget::on_btn_angle135_clicked()
{
    ui->edit_angle->setValue(135);
}

void FillWidget::on_tool_type_currentIndexChanged(int)
{
    updateEnabling();
}

void FillWidget::on_check_average_stateChanged(int)
{
    updateEnabling();
}
