/*
 * Hands the label's events to a MouseEventFilter that it owns.
 */
#include "CLabel.h"

#include "MouseEventFilter.h"

CLabel::CLabel(QWidget* parent)
    : QLabel(parent)
{
    auto* filter = new MouseEventFilter;
    filter->setParent(this);
    installEventFilter(filter);
}
