/*
 * Turns mouse drags into either a pen stroke or a rectangle outline on the scene. The pen grows a
 * path and shows it through a temporary item, then on release paints the path into a copy of the
 * picture, hands that to the view and keeps it as the base of the next stroke. The rectangle lives
 * purely as scene items, with handles placed when the drag ends. Both tools need activate before
 * the first press, because the press adds items to the stored scene.
 */
#include "AnnotateTool.h"
#include "MyQGraphicsView.h"

#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainter>

AnnotateTool_Pen::~AnnotateTool_Pen()
{
    // A scene deletes the items it still holds, so the tool has to be destroyed while the scene is
    // alive; deleting an item here also takes it off the scene.
    delete m_pathItem;
}

void AnnotateTool_Pen::activate(QGraphicsScene* scene, MyQGraphicsView* view, const QImage& picture)
{
    m_scene = scene;
    m_view = view;
    resetImage(picture);
}

void AnnotateTool_Pen::resetImage(const QImage& picture)
{
    m_picture = picture;
    m_drawing = false;
}

void AnnotateTool_Pen::mousePress(QPoint pos, QPoint, Qt::MouseButtons buttons)
{
    // The comparison is exact: left held together with another button starts no stroke either.
    if (buttons != Qt::LeftButton)
        return;
    m_drawing = true;
    m_pen = QPen(QBrush(Qt::black), 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    m_path = QPainterPath();
    m_path.moveTo(pos);
    delete m_pathItem;
    m_pathItem = new QGraphicsPathItem(m_path);
    m_pathItem->setPen(m_pen);
    m_scene->addItem(m_pathItem);
}

void AnnotateTool_Pen::mouseMove(QPoint pos, QPoint lastPos, Qt::MouseButtons)
{
    if (!m_drawing)
        return;
    // Both control points lie on the line from lastPos to pos, so the piece is straight when the
    // path ends at lastPos: (0,0) to (10,0) uses (0,0) and (5,0).
    m_path.cubicTo(QPointF(lastPos), QPointF(lastPos + pos) / 2, QPointF(pos));
    m_pathItem->setPath(m_path);
}

void AnnotateTool_Pen::mouseRelease(QPoint, QPoint, Qt::MouseButtons)
{
    m_drawing = false;
    // A path holding just its moveTo counts as empty, so a click without movement leaves the
    // picture alone.
    if (!m_path.isEmpty()) {
        // Painted straight onto the 32-bit picture: a detour through a pixmap would premultiply
        // and round every half-transparent pixel of the picture.
        QImage image = m_picture.convertToFormat(QImage::Format_ARGB32);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setPen(m_pen);
            painter.drawPath(m_path);
        }
        m_view->setImage(image, false);
        m_picture = image;
    }
    m_path = QPainterPath();
    delete m_pathItem;
    m_pathItem = nullptr;
    m_scene->update();
}

AnnotateTool_Rect::~AnnotateTool_Rect()
{
    delete m_rect;
    for (QGraphicsRectItem* handle : m_handles)
        delete handle;
}

void AnnotateTool_Rect::activate(QGraphicsScene* scene, MyQGraphicsView*, const QImage& picture)
{
    m_scene = scene;
    for (QGraphicsRectItem*& handle : m_handles) {
        // The square lies up and left of its position, which is why the right and bottom handles
        // need an extra 10 to sit outside the rectangle.
        handle = new QGraphicsRectItem(-10, -10, 10, 10);
        handle->setBrush(Qt::black);
        handle->hide();
        m_scene->addItem(handle);
    }
    resetImage(picture);
}

void AnnotateTool_Rect::resetImage(const QImage&)
{
    for (QGraphicsRectItem* handle : m_handles)
        handle->hide();
}

void AnnotateTool_Rect::mousePress(QPoint pos, QPoint, Qt::MouseButtons)
{
    // While a rectangle exists a press starts nothing; apply() has to remove it first.
    if (!m_rect) {
        m_dragging = true;
        m_rect = new QGraphicsRectItem;
        m_rect->setPos(0, 0);
        m_scene->addItem(m_rect);
        m_start = m_end = pos;
        m_rect->setRect(m_start.x(), m_start.y(), 0, 0);
    }
    m_scene->update();
}

void AnnotateTool_Rect::mouseMove(QPoint pos, QPoint, Qt::MouseButtons)
{
    if (!m_dragging)
        return;
    m_end = pos;
    m_rect->setRect(m_start.x(), m_start.y(), m_end.x() - m_start.x(), m_end.y() - m_start.y());
    m_scene->update();
}

void AnnotateTool_Rect::mouseRelease(QPoint, QPoint, Qt::MouseButtons)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    const int dx = m_end.x() - m_start.x();
    const int dy = m_end.y() - m_start.y();
    // For a drag from (100,100) to (200,160) the handles go to top (150,100), right (210,130),
    // left (100,130) and bottom (150,170).
    m_handles[0]->setPos(dx / 2 + m_start.x(), m_start.y());
    m_handles[1]->setPos(m_start.x() + dx + 10, dy / 2 + m_start.y());
    m_handles[2]->setPos(m_start.x(), dy / 2 + m_start.y());
    m_handles[3]->setPos(dx / 2 + m_start.x(), m_start.y() + dy + 10);
    for (QGraphicsRectItem* handle : m_handles)
        handle->show();
}

void AnnotateTool_Rect::apply()
{
    delete m_rect;
    m_rect = nullptr;
    m_dragging = false;
}
