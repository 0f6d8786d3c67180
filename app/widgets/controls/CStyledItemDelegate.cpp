/*
 * Gives rows a fixed height by overriding the style's size hint.
 */
#include "CStyledItemDelegate.h"

CStyledItemDelegate::CStyledItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void CStyledItemDelegate::setRowHeight(int height)
{
    m_rowHeight = height;
}

QSize CStyledItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Zero or less keeps the style's height; the width is untouched.
    if (m_rowHeight > 0)
        size.setHeight(m_rowHeight);
    return size;
}
