#pragma once

#include <QStyledItemDelegate>

// Taller rows for a combo box's popup list (the fill patterns with their pictures).
class PopupItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
