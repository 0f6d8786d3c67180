#pragma once

// The pictures of an ImageListView, with their display flags and the thumbnail size.

#include "ImageListView.h"

#include <QAbstractListModel>
#include <QSize>
#include <QVector>

class ImageListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ImageListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    bool addImageFile(const QString& path, const QString& text = QString(), const QVariant& data = QVariant());
    bool addImage(const QPixmap& pixmap, const QString& path, const QString& text = QString(),
                  const QVariant& data = QVariant());
    void clear();
    bool removeImage(int row);
    bool removeImageById(const QString& id);
    ImageListView::Image imageById(const QString& id) const;
    bool setTextById(const QString& id, const QString& text);
    bool setTextAt(const QString& text, const QModelIndex& index);
    void setDisplayFlag(int flag, bool on);
    int displayFlags() const { return m_flags; }
    void setImageSize(const QSize& size) { m_imageSize = size; }
    QSize imageSize() const { return m_imageSize; }
    const ImageListView::Image& imageAt(int row) const { return m_rows.at(row); }

    // The part of the picture that holds dark content (each of red, green and blue at most 127,
    // drawn over white), with 5 pixels of margin on the left and top; the whole picture when it
    // holds none.
    static QPixmap cropToContent(const QPixmap& pixmap);

signals:
    void textEdited(ImageListView::Image& img, QString text, QModelIndex& index);

private:
    int indexOfId(const QString& id) const;
    void append(const ImageListView::Image& image);

    QVector<ImageListView::Image> m_rows;
    QSize m_imageSize {10, 10};
    int m_flags = 0;
};
