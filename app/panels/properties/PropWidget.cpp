#include "PropWidget.h"

#include "canvas/items/InteractiveObject.h"

PropWidget::PropWidget(QWidget* parent)
    : CWidget(parent)
{
}

PropWidget::~PropWidget()
{
    // The page's own part is gone by now: a control that loses the focus while the children go
    // must not call into it.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
}

void PropWidget::clear()
{
    setObject(QSharedPointer<InteractiveObject>());
}
