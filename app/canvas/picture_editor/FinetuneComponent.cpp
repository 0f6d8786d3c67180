/*
 * Builds the label, slider and spin box and keeps the two controls in step through their
 * valueChanged signals. Each handler sets the other control and then emits valueChanage; the
 * exchange ends because a Qt control stays silent when set to the value it already holds. One user
 * change can therefore emit valueChanage twice, once from each handler.
 */
#include "FinetuneComponent.h"

#include "core/context/AppContext.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

FinetuneComponent::FinetuneComponent(QWidget* parent)
    : CWidget(parent)
{
    resize(298, 176);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("widget_Finetune"));
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    m_label = new QLabel(row);
    m_label->setObjectName(QStringLiteral("Finetune_label"));
    m_slider = new QSlider(Qt::Horizontal, row);
    m_slider->setObjectName(QStringLiteral("Finetune_slider"));
    column->addWidget(m_label);
    column->addWidget(m_slider);
    m_spin = new QDoubleSpinBox(row);
    m_spin->setObjectName(QStringLiteral("Finetunet_line"));
    rowLayout->addLayout(column, 1);
    rowLayout->addWidget(m_spin);
    outer->addWidget(row);

    connect(m_slider, &QSlider::valueChanged, this, &FinetuneComponent::on_Finetune_slider_valueChanged);
    connect(m_spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &FinetuneComponent::on_Finetunet_line_valueChanged);
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &FinetuneComponent::onNotifyLanguage);
}

void FinetuneComponent::setRange(double min, double max, int /*step*/)
{
    // A range without 0 moves both controls to its nearest end and emits valueChanage: 10 to 200
    // leaves them at 10.
    m_spin->setValue(0);
    m_slider->setValue(0);
    m_factor = 1;
    m_spin->setDecimals(0);
    m_spin->setRange(min, max);
    m_spin->setSingleStep(1);
    m_slider->setRange(int(m_factor * min), int(m_factor * max));
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
}

void FinetuneComponent::setValue(int v)
{
    m_spin->setValue(v);
    // With the factor at 1 the spin box's handler has already moved the slider, so this call
    // changes nothing then.
    m_slider->setValue(v * m_factor);
}

int FinetuneComponent::value() const
{
    return int(m_spin->value());
}

void FinetuneComponent::setLabelText(const QString& text)
{
    m_label->setText(text);
}

void FinetuneComponent::on_Finetune_slider_valueChanged(int value)
{
    // The spin box gets the exact quotient while the signal carries whole numbers: with the factor
    // still 100, a slider at 50 gives 0.5 here and reports 0.
    m_spin->setValue(double(value) / m_factor);
    emit valueChanage(value / m_factor);
}

void FinetuneComponent::on_Finetunet_line_valueChanged(double value)
{
    m_slider->setValue(int(m_factor * value));
    emit valueChanage(int(value));
}
