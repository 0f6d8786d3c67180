/*
 * Stores the picture records in a vector and serves captions, scaled thumbnails, tool tips and
 * whole records by role. Records come in from files, pixmaps or dropped data and get a fresh id on
 * the way, which the by-id methods resolve to a row with a linear search. Row changes sit between
 * Qt's begin and end calls so that views and persistent indexes follow. A caption edit through
 * setData announces itself twice, first as dataChanged for views and then as textEdited for the
 * owner.
 */
#include "ImageListModel.h"

#include <QDataStream>
#include <QDebug>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QUuid>

#include <algorithm>

ImageListModel::ImageListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int ImageListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent, being an item, has no children.
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant ImageListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ImageListView::Image& image = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        if (m_flags & ImageListView::ShowText)
            return image.text.isEmpty() ? image.path : image.text;
        return {};
    case Qt::DecorationRole:
        // Scaled from the stored pixmap on each request, so a new size needs no change to the
        // records. A 200 x 100 picture at 10 x 10 becomes 10 x 5.
        return image.pixmap.scaled(m_imageSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    case Qt::ToolTipRole:
        if (m_flags & ImageListView::ShowToolTip)
            return image.path.isEmpty() ? image.text : image.path;
        return {};
    case Qt::EditRole:
        return image.text;
    case Qt::UserRole:
        return QVariant::fromValue(image);
    default:
        return {};
    }
}

bool ImageListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return false;
    // Other roles report success without storing anything.
    if (role != Qt::EditRole)
        return true;
    ImageListView::Image& image = m_rows[index.row()];
    const QString text = value.toString();
    const bool changed = text != image.text;
    image.text = text;
    if (changed) {
        // The signal takes a non-const index reference, which the const parameter cannot bind to;
        // hence the local copy.
        QModelIndex where = index;
        QString newText = text;
        emit dataChanged(index, index);
        // A directly connected slot receives the stored record itself, so its changes stay in the
        // list. Adding or removing rows in the slot can invalidate that reference.
        emit textEdited(image, newText, where);
    }
    return true;
}

Qt::ItemFlags ImageListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractListModel::flags(index);
    // Editable here only permits editing; ImageListDelegate::createEditor still refuses while
    // ShowText is off.
    if (index.isValid())
        f |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    return f;
}

QStringList ImageListModel::mimeTypes() const
{
    return {ImageListView::mimeType()};
}

QMimeData* ImageListModel::mimeData(const QModelIndexList& indexes) const
{
    // Dragged pictures leave the list as files.
    QList<QUrl> urls;
    for (const QModelIndex& index : indexes) {
        if (index.isValid() && index.model() == this && index.row() < m_rows.size())
            urls << QUrl::fromLocalFile(m_rows.at(index.row()).path);
    }
    // The caller takes ownership of the returned object, as Qt's drag code expects.
    auto* mime = new QMimeData;
    mime->setUrls(urls);
    return mime;
}

bool ImageListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int, const QModelIndex& parent)
{
    // Records of (pixmap, caption, value) in Qt's data-stream format, inserted at the drop row or
    // at the end. The view itself refuses drops, so only a caller that asks reaches this.
    if (action == Qt::IgnoreAction)
        return true;
    if (!data || !data->hasFormat(ImageListView::mimeType()) || parent.isValid())
        return false;
    QByteArray bytes = data->data(ImageListView::mimeType());
    QDataStream in(&bytes, QIODevice::ReadOnly);
    // Records are collected first and inserted after the whole stream has been read, so broken
    // data leaves the list unchanged.
    QVector<ImageListView::Image> records;
    while (!in.atEnd()) {
        ImageListView::Image image;
        in >> image.pixmap >> image.text >> image.data;
        if (in.status() != QDataStream::Ok)
            return false;
        // The id is not part of the stream, so a dropped picture gets its own; its path and note
        // stay empty.
        image.id = QUuid::createUuid().toString();
        records << image;
    }
    if (records.isEmpty())
        return false;
    // Qt passes row -1 when a drop has no particular position, which appends. The last row
    // announced below is inclusive: three records at row 2 occupy rows 2 to 4.
    const int at = (row < 0 || row > m_rows.size()) ? m_rows.size() : row;
    beginInsertRows(QModelIndex(), at, at + records.size() - 1);
    for (int i = 0; i < records.size(); ++i)
        m_rows.insert(at + i, records.at(i));
    endInsertRows();
    return true;
}

Qt::DropActions ImageListModel::supportedDropActions() const
{
    // Qt derives the drag actions from this by default, so dragging a picture out offers a copy as
    // well.
    return Qt::CopyAction;
}

bool ImageListModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row + count <= 0 || row >= m_rows.size())
        return false;
    // The range is clipped to the existing rows: with five rows, row -1 and count 3 remove rows 0
    // and 1.
    const int first = std::max(row, 0);
    const int last = std::min(row + count - 1, m_rows.size() - 1);
    beginRemoveRows(QModelIndex(), first, last);
    m_rows.remove(first, last - first + 1);
    endRemoveRows();
    return true;
}

void ImageListModel::append(const ImageListView::Image& image)
{
    beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size());
    m_rows.append(image);
    endInsertRows();
}

bool ImageListModel::addImageFile(const QString& path, const QString& text, const QVariant& data)
{
    QPixmap pixmap;
    if (!pixmap.load(path) || pixmap.isNull()) {
        qDebug().noquote() << QStringLiteral("Invalid image file: %1").arg(path);
        return false;
    }
    ImageListView::Image image;
    image.id = QUuid::createUuid().toString();
    // Pictures from files are cropped, while addImage keeps its pixmap as given.
    image.pixmap = cropToContent(pixmap);
    image.path = path;
    // The default caption keeps the extension, unlike the one in addImage: "a.b.png" gives
    // "a.b.png" here and "a" there.
    image.text = text.isEmpty() ? QFileInfo(path).fileName() : text;
    image.data = data;
    append(image);
    return true;
}

bool ImageListModel::addImage(const QPixmap& pixmap, const QString& path, const QString& text, const QVariant& data)
{
    if (pixmap.isNull())
        return false;
    ImageListView::Image image;
    image.id = QUuid::createUuid().toString();
    image.pixmap = pixmap;
    image.path = path;
    image.text = text.isEmpty() ? QFileInfo(path).baseName() : text;
    image.data = data;
    append(image);
    return true;
}

void ImageListModel::clear()
{
    // An empty list would announce the range 0 to -1, which beginRemoveRows does not accept.
    if (m_rows.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, m_rows.size() - 1);
    m_rows.clear();
    endRemoveRows();
}

bool ImageListModel::removeImage(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.remove(row);
    endRemoveRows();
    return true;
}

int ImageListModel::indexOfId(const QString& id) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id == id)
            return i;
    }
    return -1;
}

bool ImageListModel::removeImageById(const QString& id)
{
    const int row = indexOfId(id);
    return row >= 0 && removeImage(row);
}

ImageListView::Image ImageListModel::imageById(const QString& id) const
{
    const int row = indexOfId(id);
    // An unknown id gives a default record, recognisable by its empty id and null pixmap.
    return row >= 0 ? m_rows.at(row) : ImageListView::Image();
}

bool ImageListModel::setTextById(const QString& id, const QString& text)
{
    const int row = indexOfId(id);
    if (row < 0)
        return false;
    m_rows[row].text = text;
    return true;
}

bool ImageListModel::setTextAt(const QString& text, const QModelIndex& index)
{
    // An index of another model is refused because its row number would address an unrelated
    // record here.
    if (!index.isValid() || index.model() != this || index.row() >= m_rows.size())
        return false;
    m_rows[index.row()].text = text;
    emit dataChanged(index, index);
    return true;
}

void ImageListModel::setDisplayFlag(int flag, bool on)
{
    // No signal goes out; ImageListView::setDisplayFlag repaints after the change.
    if (on)
        m_flags |= flag;
    else
        m_flags &= ~flag;
}

QPixmap ImageListModel::cropToContent(const QPixmap& pixmap)
{
    if (pixmap.isNull())
        return pixmap;
    const int w = pixmap.width();
    const int h = pixmap.height();
    // Painting over white makes transparent areas count as light, and the 32-bit format lets a
    // scan line be read as QRgb values.
    QImage canvas(w, h, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&canvas);
        p.drawPixmap(0, 0, pixmap);
    }

    // Which columns (among rows 0 .. h-2) and which rows (among columns 0 .. w-2) hold content.
    // Dark pixels, black among them: a black shape beside grey-edged letters is content too.
    const auto isContent = [](QRgb c) { return qRed(c) <= 127 && qGreen(c) <= 127 && qBlue(c) <= 127; };
    QVector<bool> columnHas(w, false);
    QVector<bool> rowHas(h, false);
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (!isContent(line[x]))
                continue;
            // The bottom row does not mark columns and the last column does not mark rows, so a
            // dark line along either edge cannot mark the full width or height as content.
            if (y <= h - 2)
                columnHas[x] = true;
            if (x <= w - 2)
                rowHas[y] = true;
        }
    }
    // A hit at index 0 counts as none; the first hit above 0 ends a scan.
    int left = 0, right = 0, top = 0, bottom = 0;
    for (int x = 1; x <= w - 2; ++x)
        if (columnHas[x]) {
            left = x;
            break;
        }
    for (int x = w - 1; x > 0; --x)
        if (columnHas[x]) {
            right = x;
            break;
        }
    for (int y = 1; y <= h - 2; ++y)
        if (rowHas[y]) {
            top = y;
            break;
        }
    for (int y = h - 1; y > 0; --y)
        if (rowHas[y]) {
            bottom = y;
            break;
        }

    // With hits from column 20 to 60 and row 10 to 40, the origin is (15, 5) and the size 45 x 35.
    // The max keeps the margin inside the picture when content starts less than 5 pixels from an
    // edge.
    const int x0 = std::max(0, left - 5);
    const int y0 = std::max(0, top - 5);
    const QRect rect(x0, y0, right - x0, bottom - y0);
    // Without hits right and bottom stay 0, the size is not positive and the picture is returned
    // uncropped.
    if (rect.width() <= 0 || rect.height() <= 0)
        return pixmap;
    return pixmap.copy(rect);
}
