#pragma once

// The caption editor of an ImageListView: a frameless line edit along the bottom of the cell,
// offered only while captions are shown.

#include <QStyledItemDelegate>

class ImageListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ImageListDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};
