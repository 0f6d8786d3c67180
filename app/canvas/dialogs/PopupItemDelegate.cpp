/*
 * Keeps the width Qt works out but fixes the height at 30 pixels.
 */
#include "PopupItemDelegate.h"

QSize PopupItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(30);
    return size;
}
