/*
 * Presents the picture records as an icon grid and turns mouse events on a picture into signals
 * that carry its record. The view creates its model and delegate, and its list methods forward to
 * the model. The model can be destroyed by its Qt parent, so it is held in a QPointer and tested
 * before use. Mouse handlers find the record under the cursor through recordAt, and caption edits
 * are relayed from the model as textChanged.
 */
#include "ImageListView.h"

#include "ImageListDelegate.h"
#include "ImageListModel.h"
#include "core/utils/Theme.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QUuid>

QString ImageListView::mimeType()
{
    return QStringLiteral("image/x-zur-image");
}

ImageListView::ImageListView(QWidget* parent)
    : QListView(parent)
{
    qRegisterMetaType<ImageListView::Image>("ImageListView::Image");

    // The model's Qt parent is the view's parent; the view deletes it.
    m_model = new ImageListModel(parent);
    setModel(m_model);
    m_delegate = new ImageListDelegate(this);
    setItemDelegate(m_delegate);
    // The record is passed on by reference, so a directly connected slot of textChanged works on
    // the model's stored record.
    connect(
        m_model, &ImageListModel::textEdited, this,
        [this](ImageListView::Image& img, QString text, QModelIndex& index) { emit textChanged(img, text, index); });

    const int em = ostrivane::Style_OneEmSize();
    setTextElideMode(Qt::ElideRight);
    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    // Spacing must be set before setImageSize, which computes the grid from spacing().
    setSpacing(em / 2);
    setImageSize(QSize(3 * em, 3 * em));
    setDragEnabled(true);
    // Needed for dragEnterEvent to arrive at all, even though that handler refuses the drag.
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setMovement(QListView::Snap);
}

ImageListView::~ImageListView()
{
    // The pointer is null if the model is already gone, and deleting null does nothing. For a view
    // without a parent this is the only owner.
    delete m_model.data();
}

bool ImageListView::addImageFile(const QString& path, const QString& text)
{
    return m_model && m_model->addImageFile(path, text);
}

bool ImageListView::addImage(const QPixmap& pixmap, const QString& path, const QString& text)
{
    return m_model && m_model->addImage(pixmap, path, text);
}

int ImageListView::addDirectory(const QString& folder, bool recursive)
{
    if (!m_model)
        return 0;
    // A work list replaces recursion: a folder's files are added first, then the subfolder found
    // last is taken next.
    QStringList work {folder};
    while (!work.isEmpty()) {
        const QDir dir(work.takeLast());
        // Leaving out "." and ".." matters for the recursive case, where they would be queued
        // again and again.
        const QFileInfoList entries
            = dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::Drives | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QFileInfo& entry : entries) {
            if (entry.isDir()) {
                if (recursive)
                    work.append(entry.absoluteFilePath());
            } else {
                // Files are not filtered by name; the model rejects and logs those that do not
                // load as a picture.
                m_model->addImageFile(entry.absoluteFilePath(), QString());
            }
        }
    }
    return 0;
}

void ImageListView::clear()
{
    if (m_model)
        m_model->clear();
}

bool ImageListView::removeImage(int row)
{
    return m_model && m_model->removeImage(row);
}

bool ImageListView::removeImageById(const QString& id)
{
    return m_model && m_model->removeImageById(id);
}

ImageListView::Image ImageListView::imageById(const QString& id) const
{
    if (!m_model) {
        Image none;
        // Without a model the empty record still carries a fresh id, whereas the model answers an
        // unknown id with an empty one.
        none.id = QUuid::createUuid().toString();
        return none;
    }
    return m_model->imageById(id);
}

bool ImageListView::setTextById(const QString& id, const QString& text)
{
    return m_model && m_model->setTextById(id, text);
}

bool ImageListView::setTextAt(const QString& text, const QModelIndex& index)
{
    return m_model && m_model->setTextAt(text, index);
}

bool ImageListView::setImageText(const QString& text, const QModelIndex& index)
{
    return setTextAt(text, index);
}

void ImageListView::setDisplayFlag(int flag, bool on)
{
    if (!m_model)
        return;
    m_model->setDisplayFlag(flag, on);
    // The model does not announce flag changes, so the view repaints itself. To fit the cells to
    // shown or hidden captions, call setImageSize afterwards.
    viewport()->update();
}

int ImageListView::displayFlags() const
{
    return m_model ? m_model->displayFlags() : 0;
}

void ImageListView::setImageSize(const QSize& size)
{
    if (!m_model)
        return;
    m_model->setImageSize(size);
    setIconSize(size);
    // Captions take two lines below the picture and twice its width; the grid follows the flags
    // only here.
    const int s = spacing();
    // For a 36 x 36 picture, spacing 6 and an em of 12, a cell is 84 x 78 with captions and 48 x
    // 48 without.
    if (m_model->displayFlags() & ShowText)
        setGridSize(QSize(2 * size.width() + 2 * s, size.height() + 3 * s + 2 * ostrivane::Style_OneEmSize()));
    else
        setGridSize(QSize(size.width() + 2 * s, size.height() + 2 * s));
}

QSize ImageListView::imageSize() const
{
    return m_model ? m_model->imageSize() : QSize(0, 0);
}

bool ImageListView::recordAt(const QPoint& pos, Image* image, QModelIndex* index) const
{
    *index = indexAt(pos);
    // imageAt does no checking of its own, so the index must be valid and belong to this model.
    // The index is written even when the result is false.
    if (!index->isValid() || !m_model || index->model() != m_model.data())
        return false;
    *image = m_model->imageAt(index->row());
    return true;
}

void ImageListView::mousePressEvent(QMouseEvent* event)
{
    // This is a copy, so changes a slot makes through the reference do not reach the list.
    Image image;
    QModelIndex index;
    // The signal goes out before the base class handles the press, so slots still see the previous
    // selection.
    if (recordAt(event->pos(), &image, &index))
        emit imagePressed(image, event->button(), index);
    QListView::mousePressEvent(event);
}

void ImageListView::mouseReleaseEvent(QMouseEvent* event)
{
    Image image;
    QModelIndex index;
    if (recordAt(event->pos(), &image, &index))
        emit imageReleased(image, event->button(), index);
    QListView::mouseReleaseEvent(event);
}

void ImageListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    Image image;
    QModelIndex index;
    // A double click beside the pictures goes on to the base class.
    if (recordAt(event->pos(), &image, &index)) {
        emit imageDblClicked(image, event->button(), index); // no editing by double click
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

void ImageListView::dragEnterEvent(QDragEnterEvent* event)
{
    // The list takes no drops; owners use the signal only as a notification.
    emit imagedragEnter();
    event->ignore();
}
