#include "ReadableObject.h"

#include "shape/TextEntity.h"
#include "widgets/dialogs/TextSetDialog.h"

#include <QPointer>

ReadableObject::ReadableObject(QGraphicsItem* parent)
    : DrawObject(parent)
{
}

ReadableObject::~ReadableObject() = default;

void ReadableObject::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    const auto readable = std::dynamic_pointer_cast<VeriableEntity>(sdk_shape());
    if (readable && readable->getEnableDataSource())
        return;
    // The dialog's loop may see the object leave its document (a closed tab): nothing to edit then.
    const QPointer<ReadableObject> alive(this);
    TextSetDialog dialog(nullptr, content());
    const int result = dialog.exec();
    if (!alive)
        return;
    if (result == QDialog::Accepted)
        setContent(dialog.text());
    DrawObject::mouseDoubleClickEvent(event);
}
