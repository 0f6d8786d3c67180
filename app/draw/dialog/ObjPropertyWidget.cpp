/*
 * Hosts property pages in one vertical layout, whose item count tells whether the panel is empty.
 */
#include "draw/dialog/ObjPropertyWidget.h"

#include "Utils/Display.h"

#include <QVBoxLayout>

ObjPropertyWidget::ObjPropertyWidget(QWidget* parent) : CWidget(parent)
{
    setObjectName(QStringLiteral("ObjPropertyWidget"));
    // Constructing the layout on this widget installs it, so layout() is valid in isEmpty and
    // applyScaledMargins.
    new QVBoxLayout(this);
    applyScaledMargins();
}

ObjPropertyWidget::~ObjPropertyWidget() = default;

void ObjPropertyWidget::place(const QRect& rect, bool fixedSize)
{
    move(rect.topLeft());
    // Otherwise just the height is pinned and the width stays adjustable.
    if (fixedSize)
        setFixedSize(rect.size());
    else
        setFixedHeight(rect.height());
}

bool ObjPropertyWidget::isEmpty() const
{
    return layout()->count() == 0;
}

void ObjPropertyWidget::applyScaledMargins()
{
    ostrivane::Layout_SetScaledMargins(layout(), -1, ostrivane::SideTop | ostrivane::SideLeft
                                                         | ostrivane::SideBottom | ostrivane::SideRight);
}
