#include "AxisOriginalCollisionItem.h"

#include "DotBatch.h"

#include <QPainter>
#include <QPen>

AxisOriginalCollisionItem::AxisOriginalCollisionItem(QGraphicsItem* parent)
    : CollisionRectItem(parent, -1, 20, 20)
{
    setZValue(1000);
    setAcceptHoverEvents(false);
    setHitEnabled(false);
    // A marker only: a handle at the origin lies under it and must get the press.
    setAcceptedMouseButtons(Qt::NoButton);
}

void AxisOriginalCollisionItem::setMode(int mode)
{
    if (m_mode == mode)
        return;
    prepareGeometryChange();
    m_mode = mode;
    update();
}

QRectF AxisOriginalCollisionItem::boundingRect() const
{
    // The axes of the other modes reach 20 pixels; the area covers them so no trace is left.
    const QRectF base = CollisionRectItem::boundingRect();
    return m_mode == 0 ? base : base.united(QRectF(-1, -21, 22, 42));
}

void AxisOriginalCollisionItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    DotBatch::flush(painter); // the dots under this item first
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPen pen(QColor(255, 0, 0, 125));
    pen.setWidth(0);
    painter->setPen(pen);
    if (m_mode == 0) {
        painter->drawLine(QPointF(-10, 0), QPointF(10, 0));
        painter->drawLine(QPointF(0, -10), QPointF(0, 10));
    } else {
        painter->drawLine(QPointF(0, 0), QPointF(20, 0));
        painter->drawLine(QPointF(0, -20), QPointF(0, 20));
    }
    painter->restore();
}
