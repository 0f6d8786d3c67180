/*
 * Paints an outline polygon that takes no hits or hover events; the item's extent and its drawing
 * both read the same stored points.
 */
#include "BoundrayCollisionItem.h"

#include "DotBatch.h"

#include <QPainter>
#include <QPen>

BoundrayCollisionItem::BoundrayCollisionItem(QGraphicsItem* parent)
    : CollisionRectItem(parent, 99, 0, 0)
{
    setZValue(90);
    setAcceptHoverEvents(false);
    setFlag(QGraphicsItem::ItemIgnoresTransformations, false);
    setHitEnabled(false);
    setColor(Qt::black);
    setActiveColor(Qt::black);
}

void BoundrayCollisionItem::setPolygon(const QPolygonF& polygon)
{
    // Has to run while the old polygon is still set, because the scene needs the old bounds before
    // they change.
    prepareItemGeometryChange();
    m_polygon = polygon;
    update();
}

QRectF BoundrayCollisionItem::boundingRect() const
{
    return m_polygon.boundingRect();
}

void BoundrayCollisionItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    DotBatch::flush(painter); // the dots under this item first
    paintPolygon(painter, Qt::SolidLine);
}

void BoundrayCollisionItem::paintPolygon(QPainter* painter, Qt::PenStyle style)
{
    if (m_polygon.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPen pen = painter->pen();
    pen.setColor(activeColor());
    // Width 0 makes the pen cosmetic, so the outline stays one pixel wide at any zoom.
    pen.setWidth(0);
    pen.setStyle(style);
    painter->setPen(pen);
    painter->drawPolygon(m_polygon, Qt::OddEvenFill);
    painter->restore();
}
