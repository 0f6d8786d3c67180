#pragma once

#include <QStyledItemDelegate>

// An item delegate that can give every row one fixed height; 0 keeps the style's height.
class CStyledItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CStyledItemDelegate(QObject* parent = nullptr);

    void setRowHeight(int height);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_rowHeight = 0;
};
