/*
 * Gives each label its own MouseEventFilter, parented to the label.
 */
#include "customUi/CLabel.h"

#include "customUi/MouseEventFilter.h"

CLabel::CLabel(QWidget* parent)
    : QLabel(parent)
{
    auto* filter = new MouseEventFilter;
    filter->setParent(this);
    installEventFilter(filter);
}
