/*
 * Moves an input-wait record between the selected object and three tristate boxes plus a message
 * group. setObject copies the object's record and fill shows it; an edit runs the other way,
 * rebuilding the conditions from the boxes before writing the record back. Both directions share
 * m_record, so fields the page does not show survive an edit.
 */
#include "InputWidget.h"
#include "ui_InputWidget.h"

#include "canvas/items/InportObject.h"

#include <QSignalBlocker>

InputWidget::InputWidget(QWidget* parent)
    : PropWidget(parent)
    , ui(std::make_unique<Ui::InputWidget>())
{
    ui->setupUi(this);
    m_inputs = {ui->check_in0, ui->check_in1, ui->check_in2};
    // Each change applies at once: a box or the message switch when clicked, the message when its
    // edit finishes.
    for (QCheckBox* box : m_inputs)
        connect(box, &QCheckBox::stateChanged, this, &InputWidget::on_edit);
    connect(ui->group_mesEnable, &QGroupBox::clicked, this, &InputWidget::on_edit);
    connect(ui->edit_msg, &QLineEdit::editingFinished, this, &InputWidget::on_edit);
}

InputWidget::~InputWidget() = default;

void InputWidget::on_edit()
{
    applyToObject();
}

void InputWidget::setObject(QSharedPointer<InteractiveObject> object)
{
    // Dropped first, so that a null object leaves the page unbound and later edits do nothing.
    m_object.reset();
    if (QSharedPointer<InportObject> input = object.staticCast<InportObject>()) {
        m_object = input;
        m_record = input->inputParam();
    }
    fill();
}

void InputWidget::fill()
{
    // Unblocked, the first box set would emit stateChanged and apply a half-filled page to the
    // object.
    const QSignalBlocker b0(ui->check_in0);
    const QSignalBlocker b1(ui->check_in1);
    const QSignalBlocker b2(ui->check_in2);
    const QSignalBlocker b3(ui->group_mesEnable);
    // Qt turns on tristate with this state, so a click can return a box to it.
    for (QCheckBox* box : m_inputs)
        box->setCheckState(Qt::PartiallyChecked);
    for (const GpiPar& gpi : m_record.param.conditions) {
        if (gpi.bEnable && gpi.index >= 0 && gpi.index < int(m_inputs.size()))
            m_inputs[size_t(gpi.index)]->setCheckState(gpi.bLevel ? Qt::Checked : Qt::Unchecked);
    }
    ui->group_mesEnable->setChecked(m_record.param.msgEnable);
    ui->edit_msg->setText(QString::fromStdString(m_record.param.message));
}

void InputWidget::applyToObject()
{
    if (!m_object)
        return;
    InputParam& p = m_record.param;
    p.conditions.clear();
    // Boxes checked, partly checked, unchecked give two conditions: index 0 high and index 2 low.
    for (size_t i = 0; i < m_inputs.size(); ++i) {
        const Qt::CheckState state = m_inputs[i]->checkState();
        if (state == Qt::PartiallyChecked)
            continue;
        GpiPar gpi;
        gpi.bEnable = true;
        gpi.index = int(i);
        gpi.bLevel = state == Qt::Checked;
        p.conditions.push_back(gpi);
    }
    p.msgEnable = ui->group_mesEnable->isChecked();
    p.message = ui->edit_msg->text().toStdString();
    // editingFinished also comes when focus leaves an unchanged field.
    if (p == m_object->inputParam().param)
        return;
    m_object->setInputParam(m_record);
}
