/*
 * Shows one output record in a few controls and writes it back to the held object. setObject
 * copies the object's record into m_record and fill shows it. A change in a control runs
 * applyToObject, which reads the controls back into m_record and sends it only if it differs from
 * the object's record. m_record can therefore run ahead of the object between these steps.
 */
#include "OutputWidget.h"
#include "ui_OutputWidget.h"

#include "canvas/items/OutportObject.h"
#include "core/utils/Theme.h"

OutputWidget::OutputWidget(QWidget* parent)
    : PropWidget(parent)
    , ui(std::make_unique<Ui::OutputWidget>())
{
    ui->setupUi(this);
    // The position in this array is the output number: fill and applyToObject translate between it
    // and outputIndex.
    m_outputs = {ui->check_out0, ui->check_out1};
    ui->btn_edge->addImage(ostrivane::Theme_ImagePath(QStringLiteral("plain/ico_high_signal.ico")), QVariant(true));
    ui->btn_edge->addImage(ostrivane::Theme_ImagePath(QStringLiteral("plain/ico_low_signal.ico")), QVariant(false));
    ui->btn_mode->addImage(ostrivane::Theme_ImagePath(QStringLiteral("plain/ico_keep_signal.ico")), QVariant(false));
    ui->btn_mode->addImage(ostrivane::Theme_ImagePath(QStringLiteral("plain/ico_manual_signal.ico")), QVariant(true));
    // Both limits fit the uint32_t that applyToObject casts the value to.
    ui->edit_time->setRange(0, 99999999, 0);
    // After the by-name connection: the mode is shown first, then the page applies.
    connect(ui->btn_mode, &CImageButton::signal_currentValueChanged, this, &OutputWidget::on_edit);
    // The other controls apply at once too: the edge and the output when chosen, the time when its
    // edit finishes.
    connect(ui->btn_edge, &CImageButton::signal_currentValueChanged, this, &OutputWidget::on_edit);
    for (QRadioButton* radio : m_outputs)
        connect(radio, &QRadioButton::clicked, this, &OutputWidget::on_edit);
    connect(ui->edit_time, &QLineEdit::editingFinished, this, &OutputWidget::on_edit);
}

// Defined here because unique_ptr needs the complete Ui::OutputWidget to delete it, and the header
// only declares that class.
OutputWidget::~OutputWidget() = default;

void OutputWidget::on_edit()
{
    applyToObject();
}

void OutputWidget::setObject(QSharedPointer<InteractiveObject> object)
{
    m_object.reset();
    if (QSharedPointer<OutportObject> output = object.staticCast<OutportObject>()) {
        m_object = output;
        m_record = output->outputParam();
    }
    fill();
}

void OutputWidget::fill()
{
    const OutputParam& p = m_record.param;
    ui->btn_edge->setCurrentValue(QVariant(p.edge));
    ui->btn_mode->setCurrentValue(QVariant(p.pulse));
    ui->edit_time->setValue(p.timeMs);
    ui->edit_time->setEnabled(p.pulse);
    // Radios of one board are exclusive: clearing the checked one needs the rule off for a moment.
    for (size_t i = 0; i < m_outputs.size(); ++i) {
        QRadioButton* radio = m_outputs[i];
        radio->setAutoExclusive(false);
        // An index that matches neither button, such as -1, leaves both unchecked.
        radio->setChecked(p.outputIndex == int(i));
        radio->setAutoExclusive(true);
    }
}

void OutputWidget::applyToObject()
{
    if (!m_object)
        return;
    OutputParam& p = m_record.param;
    p.edge = ui->btn_edge->currentValue().toBool();
    p.pulse = ui->btn_mode->currentValue().toBool();
    p.timeMs = static_cast<uint32_t>(ui->edit_time->value());
    // Stays -1 when neither button is checked.
    p.outputIndex = -1;
    for (size_t i = 0; i < m_outputs.size(); ++i) {
        if (m_outputs[i]->isChecked()) {
            p.outputIndex = int(i);
            break;
        }
    }
    // Compared with the object's own record, because the mode slot has already put the new pulse
    // value into m_record.
    if (p == m_object->outputParam().param)
        return;
    m_object->setOutputParam(m_record);
}

void OutputWidget::on_btn_mode_signal_currentValueChanged(QVariant value)
{
    m_record.param.pulse = value.toBool();
    fill();
}
