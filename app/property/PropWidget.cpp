/*
 * Empties a property widget by passing setObject() a null object pointer.
 */
#include "property/PropWidget.h"

#include "draw/InteractiveObject.h"

PropWidget::PropWidget(QWidget* parent) : CWidget(parent) {}

PropWidget::~PropWidget() = default;

void PropWidget::clear()
{
    setObject(QSharedPointer<InteractiveObject>());
}
