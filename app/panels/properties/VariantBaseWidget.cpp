/*
 * Gives pages without settings of their own load and apply steps that do nothing.
 */
#include "VariantBaseWidget.h"

VariantBaseWidget::VariantBaseWidget(QWidget* parent)
    : CWidget(parent)
{
}

VariantBaseWidget::~VariantBaseWidget() = default;

void VariantBaseWidget::loadFromEntity()
{
}

void VariantBaseWidget::applyToEntity()
{
}
