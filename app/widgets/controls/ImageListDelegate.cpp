/*
 * Opens a line edit for a caption, loads it from the model's edit role and writes the text back
 * through setData. The item view drives these steps, while the model stores the text and reports a
 * change.
 */
#include "ImageListDelegate.h"

#include "ImageListModel.h"

#include <QLineEdit>

ImageListDelegate::ImageListDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QWidget* ImageListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const ImageListModel*>(index.model());
    // A null editor keeps the cell closed, although the model flags its items as editable.
    if (!model || !(model->displayFlags() & ImageListView::ShowText))
        return nullptr;
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    editor->setContentsMargins(0, 0, 0, 0);
    editor->setTextMargins(0, 0, 0, 0);
    return editor;
}

void ImageListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The edit role gives the bare caption, whereas the display role may fall back to the path.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(index.model()->data(index, Qt::EditRole).toString());
}

void ImageListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        model->setData(index, line->text(), Qt::EditRole);
}

void ImageListDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const
{
    // A strip along the bottom of the cell, over the caption.
    const QRect r = option.rect;
    // A cell covering rows 0 to 59 has bottom() 59, so the editor covers rows 39 to 58.
    editor->setGeometry(r.x() + 3, r.bottom() - 20, r.width() - 6, 20);
}
