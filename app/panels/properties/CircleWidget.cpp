/*
 * Shows the angles and direction of the held arc and writes edits back. setObject copies the
 * object's record into m_param and from there into the controls. A finished edit goes through
 * on_edit to applyToObject, which reads the controls into m_param and writes the object only on a
 * real change.
 */
#include "CircleWidget.h"
#include "ui_CircleWidget.h"

#include "canvas/items/CircleObject.h"

#include <QEvent>
#include <QSignalBlocker>

#include <cmath>

CircleWidget::CircleWidget(QWidget* parent)
    : PropWidget(parent)
    , ui(new Ui::CircleWidget)
{
    ui->setupUi(this);
    initStyle();
    ui->edit_startAngle->setRange(0, 360, 2);
    ui->edit_sweepAngle->setRange(0.1, 9999, 2);
    connect(ui->edit_startAngle, &QLineEdit::editingFinished, this, &CircleWidget::on_edit);
    connect(ui->edit_sweepAngle, &QLineEdit::editingFinished, this, &CircleWidget::on_edit);
    connect(ui->check_clockwise, &QCheckBox::stateChanged, this, &CircleWidget::on_edit);
}

CircleWidget::~CircleWidget() = default;

void CircleWidget::setObject(QSharedPointer<InteractiveObject> object)
{
    m_object.reset();
    // The panel hands this page circles only.
    m_object = object.staticCast<CircleObject>();
    // Without an object m_param keeps its previous values, and the disabled page shows those.
    if (m_object)
        m_param = m_object->arcParam();
    ui->widget_property->setEnabled(!m_object.isNull());
    ui->edit_startAngle->setValue(m_param.startAngle);
    ui->edit_sweepAngle->setValue(m_param.sweepAngle);
    // A changed check state emits stateChanged, which would run applyToObject while the page is
    // only being shown.
    const QSignalBlocker block(ui->check_clockwise);
    ui->check_clockwise->setChecked(m_param.clockwise);
}

void CircleWidget::on_edit()
{
    applyToObject();
}

void CircleWidget::applyToObject()
{
    m_param.startAngle = float(ui->edit_startAngle->value());
    m_param.sweepAngle = float(ui->edit_sweepAngle->value());
    m_param.clockwise = ui->check_clockwise->isChecked();
    if (!m_object)
        return;
    // A field left after Return finishes its edit a second time: only a change is an undo step.
    const DS_Circle held = m_object->arcParam();
    // 90 against 90.01 differs by about 0.01 and is written; 90 against 90.00005 counts as
    // unchanged.
    if (std::abs(held.startAngle - m_param.startAngle) < 1e-4f && std::abs(held.sweepAngle - m_param.sweepAngle) < 1e-4f
        && held.clockwise == m_param.clockwise)
        return;
    m_object->setArcParam(m_param);
}

void CircleWidget::onNotifyLanguage()
{
    ui->retranslateUi(this);
}

void CircleWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        onNotifyLanguage();
    PropWidget::changeEvent(event);
}
