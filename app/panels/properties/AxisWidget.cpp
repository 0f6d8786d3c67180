#include "AxisWidget.h"
#include "ui_AxisWidget.h"

#include "canvas/items/AxisObject.h"
#include "panels/settings/AxisSettingDialog.h"
#include "zurDI/ZurParamMgr.h"

#include <QSignalBlocker>

AxisWidget::AxisWidget(QWidget* parent)
    : PropWidget(parent)
    , ui(std::make_unique<Ui::AxisWidget>())
{
    ui->setupUi(this);
    // Not translated: unit names as the machine's documents write them.
    ui->combo_type->addValueItem(QVariant(0), QStringLiteral("mm"));
    ui->combo_type->addValueItem(QVariant(2), QStringLiteral("degree"));
    ui->combo_type->addValueItem(QVariant(1), QStringLiteral("pulse"));
    // Each change applies at once: the distance when its edit finishes, a choice when it is made.
    connect(ui->edit_step, &QLineEdit::editingFinished, this, &AxisWidget::on_edit);
    connect(ui->check_relative, &QCheckBox::stateChanged, this, &AxisWidget::on_edit);
    connect(ui->check_zeroEnable, &QCheckBox::stateChanged, this, &AxisWidget::on_edit);
    connect(ui->radio_axis1, &QRadioButton::clicked, this, &AxisWidget::on_edit);
    connect(ui->combo_type, &CComboBox::currentValue_changed, this, &AxisWidget::on_edit);
}

AxisWidget::~AxisWidget() = default;

void AxisWidget::on_edit()
{
    applyToObject();
}

void AxisWidget::setObject(QSharedPointer<InteractiveObject> object)
{
    m_object.reset();
    if (QSharedPointer<AxisObject> axis = object.staticCast<AxisObject>()) {
        m_object = axis;
        m_record = axis->axisParam();
    }
    const AxisEntityParam& p = m_record.param;
    // Showing the step applies nothing.
    const QSignalBlocker b0(ui->radio_axis1);
    const QSignalBlocker b1(ui->check_relative);
    const QSignalBlocker b2(ui->check_zeroEnable);
    // The one radio of its group could not be cleared while it is auto-exclusive.
    ui->radio_axis1->setAutoExclusive(false);
    ui->radio_axis1->setChecked(p.axisIndex == 0);
    ui->radio_axis1->setAutoExclusive(true);
    ui->check_relative->setChecked(p.relative);
    ui->check_zeroEnable->setChecked(p.returnToZero);
    ui->edit_step->setValue(p.distance);
    ui->combo_type->setCurrentValue(QVariant(int(p.unit)));
}

void AxisWidget::applyToObject()
{
    if (!m_object)
        return;
    AxisEntityParam& p = m_record.param;
    p.axisIndex = 0;
    p.relative = ui->check_relative->isChecked();
    p.returnToZero = ui->check_zeroEnable->isChecked();
    p.distance = static_cast<float>(ui->edit_step->value());
    p.unit = static_cast<uint8_t>(ui->combo_type->currentValue().toInt());
    // An unchanged step would only add an empty undo step.
    if (p == m_object->axisParam().param)
        return;
    m_object->setAxisParam(m_record);
}

void AxisWidget::on_btn_axisSet_clicked()
{
    ZurParamMgr* params = ZurParamMgr::instance();
    AxisSettingDialog dialog(this);
    dialog.setParam(params->getZurParam(0));
    // Set 0 changes in memory only, and only when confirmed; saving is the marking panel's.
    if (dialog.exec() == 1)
        params->setZurParam(dialog.getParam(), 0);
}
