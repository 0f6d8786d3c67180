/*
 * Draws an arrow head whose size comes from the item's rectangle and whose direction comes from a
 * stored line. setArrow() puts the item on the head point, so arrowPolygon() can give its corners
 * relative to that point.
 */
#include "ArrowCollisionItem.h"

#include "DotBatch.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>

ArrowCollisionItem::ArrowCollisionItem(QGraphicsItem* parent)
    : CollisionRectItem(parent, -1, 8, 8)
{
}

void ArrowCollisionItem::setArrow(const QLineF& line, const QPointF& head)
{
    m_line = line;
    m_head = head;
    setItemPos(head);
}

QPolygonF ArrowCollisionItem::arrowPolygon() const
{
    const double h = rect().height();
    const QLineF unit = m_line.unitVector();
    const QPointF u(unit.dx(), unit.dy());
    const QPointF base = m_head - h * u;
    // For a height of 8, the base lies 8 units behind the head and each wing 8 / 3, about 2.67, to
    // either side of it.
    const QPointF wing1 = QLineF::fromPolar(h / 3.0, m_line.angle() + 90.0).translated(base).p2();
    const QPointF wing2 = QLineF::fromPolar(h / 3.0, m_line.angle() - 90.0).translated(base).p2();
    QPolygonF triangle;
    for (const QPointF& p : {m_head, wing1, wing2}) {
        const QPointF rel = p - m_head;
        triangle << QPointF(rel.x(), -rel.y()); // y up in the scene, down in the item
    }
    return triangle;
}

void ArrowCollisionItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    DotBatch::flush(painter); // the dots under this item first
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPen pen(activeColor());
    // Width 0 is a cosmetic pen: one pixel wide under any transform.
    pen.setWidth(0);
    painter->setPen(pen);
    painter->setBrush(activeColor());
    painter->drawPolygon(arrowPolygon());
    painter->restore();
}
