/*
 * Shows one fill layer in a form and reads it back. setParam keeps the whole layer in m_param, and
 * getParam starts from that copy and overwrites just what the controls cover. The pattern list
 * stores each pattern's number as item data, so translated texts never matter.
 */
#include "draw/dialog/FillWidget.h"
#include "ui_FillWidget.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

// The stored value unless the user changed what the spin box shows of it: a value with more
// decimals than the box shows survives a dialog that did not touch it.
double keptValue(double stored, const QDoubleSpinBox* box)
{
    // With 3 decimals, a stored 0.12345 shows as 0.123; a box still at 0.123 returns 0.12345. At
    // 0.124 the difference of 0.001 exceeds the 0.0005 limit, so the box's value is returned.
    const double shown = std::round(stored * std::pow(10.0, box->decimals())) / std::pow(10.0, box->decimals());
    return std::abs(box->value() - shown) < 0.5 * std::pow(10.0, -box->decimals()) ? stored : box->value();
}

} // namespace

FillWidget::FillWidget(QWidget* parent) : CWidget(parent, Qt::WindowFlags(), QString()), ui(new Ui::FillWidget)
{
    ui->setupUi(this);
    fillPatterns();
    setParam(m_param);
}

FillWidget::~FillWidget() = default;

void FillWidget::fillPatterns()
{
    // Remembers the selection before the list is cleared; an empty list has no valid data, so the
    // layer's type is used.
    const int current = ui->tool_type->currentData().isValid() ? ui->tool_type->currentData().toInt() : m_param.type;
    const QSignalBlocker block(ui->tool_type);
    ui->tool_type->clear();
    ui->tool_type->addItem(tr("Dual-line"), 1);
    ui->tool_type->addItem(tr("Single-line"), 2);
    ui->tool_type->addItem(tr("Round-line"), 3);
    ui->tool_type->addItem(tr("Round-break"), 4);
    ui->tool_type->addItem(tr("Circular"), 5);
    // findData gives -1 for an unknown number, which max turns into the first entry.
    ui->tool_type->setCurrentIndex(std::max(0, ui->tool_type->findData(current)));
}

void FillWidget::retranslate()
{
    ui->retranslateUi(this);
    fillPatterns();
}

void FillWidget::setParam(const FillLayerParam& param)
{
    m_param = param;
    ui->group_fillEnable->setChecked(param.enable);
    ui->tool_type->setCurrentIndex(std::max(0, ui->tool_type->findData(int(param.type))));
    ui->check_calculate->setChecked(param.calculate);
    ui->edit_angle->setValue(param.angle);
    ui->edit_space->setValue(param.space);
}

FillLayerParam FillWidget::getParam() const
{
    FillLayerParam p = m_param;
    p.enable = ui->group_fillEnable->isChecked();
    p.type = static_cast<uint8_t>(ui->tool_type->currentData().toInt());
    p.calculate = ui->check_calculate->isChecked();
    p.angle = keptValue(m_param.angle, ui->edit_angle);
    p.setSpace(keptValue(m_param.space, ui->edit_space));
    return p;
}
