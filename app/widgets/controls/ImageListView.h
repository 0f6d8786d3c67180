#pragma once

// Icon grid of the side panels: pictures as thumbnails with optional captions that can be renamed
// in place, dragged out as files.

#include <QListView>
#include <QMetaType>
#include <QModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariant>

class ImageListDelegate;
class ImageListModel;

class ImageListView : public QListView {
    Q_OBJECT
public:
    // One picture of the list.
    struct Image {
        QString id; // unique: a fresh braced QUuid when the record is made for the list
        QPixmap pixmap; // as stored (cropped to its content when loaded from a file)
        QString path; // the file it stands for: tool tip, fallback caption, dragged file
        QString text; // the caption
        QString note;
        QVariant data; // the caller's value
    };

    // Display flags.
    enum ImageListFlags {
        ShowText = 1, // captions are shown and can be edited
        ShowToolTip = 2, // each picture has a tool tip
    };

    // MIME type of the list's own picture records.
    static QString mimeType();

    explicit ImageListView(QWidget* parent = nullptr);
    ~ImageListView() override;

    bool addImageFile(const QString& path, const QString& text = QString());
    bool addImage(const QPixmap& pixmap, const QString& path, const QString& text = QString());
    int addDirectory(const QString& folder, bool recursive);
    void clear();
    bool removeImage(int row);
    bool removeImageById(const QString& id);
    Image imageById(const QString& id) const;
    bool setTextById(const QString& id, const QString& text);
    bool setTextAt(const QString& text, const QModelIndex& index);
    bool setImageText(const QString& text, const QModelIndex& index); // same as setTextAt
    void setDisplayFlag(int flag, bool on);
    int displayFlags() const;
    void setImageSize(const QSize& size);
    QSize imageSize() const;

signals:
    void imagePressed(ImageListView::Image& img, Qt::MouseButton button, QModelIndex& index);
    void imageReleased(ImageListView::Image& img, Qt::MouseButton button, QModelIndex& index);
    void imageDblClicked(ImageListView::Image& img, Qt::MouseButton button, QModelIndex& index);
    void textChanged(ImageListView::Image& img, QString text, QModelIndex& index);
    void imagedragEnter();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;

private:
    bool recordAt(const QPoint& pos, Image* image, QModelIndex* index) const;

    QPointer<ImageListModel> m_model;
    ImageListDelegate* m_delegate = nullptr;
};

Q_DECLARE_METATYPE(ImageListView::Image)
