/*
 * Serves as the fixed-size handle whose whole rectangle reacts to the mouse, so Qt's enter and
 * leave events are enough to keep the hover flag. Presses and visibility changes go to the shared
 * handling in CollisionItem. PaintedPlaces is told before the bounds change or the item goes away.
 */
#include "CollisionRectItem.h"

#include "PaintedPlaces.h"

#include <QGraphicsSceneMouseEvent>
#include <QPen>

CollisionRectItem::CollisionRectItem(QGraphicsItem* parent, int id, int width, int height)
    : CollisionItem(id)
    , QGraphicsRectItem(parent)
    , m_width(width)
    , m_height(height)
{
    // Integer halves: 6 x 6 spans -3 to 3 on both axes, 7 x 7 spans -3 to 4.
    setRect(-(width / 2), -(height / 2), width, height);
    setPen(QPen(Qt::blue));
    setFlag(QGraphicsItem::ItemIsSelectable, false);
    setFlag(QGraphicsItem::ItemIgnoresTransformations, true);
    setAcceptHoverEvents(true);
    setZValue(100);
    setVisible(false);
}

CollisionRectItem::~CollisionRectItem()
{
    PaintedPlaces::leaving(this);
}

void CollisionRectItem::prepareGeometryChange()
{
    PaintedPlaces::leaving(this);
    QGraphicsRectItem::prepareGeometryChange();
}

// Hides Qt's non-virtual setter; a call through a QGraphicsRectItem pointer would skip the report
// to PaintedPlaces.
void CollisionRectItem::setRect(const QRectF& rect)
{
    PaintedPlaces::leaving(this);
    QGraphicsRectItem::setRect(rect);
}

QGraphicsItem* CollisionRectItem::graphicsItem()
{
    return this;
}

void CollisionRectItem::setPos(double x, double y, bool store)
{
    QGraphicsRectItem::setPos(x, y);
    // Without `store` the item moves but point() keeps its old value, so the two can differ.
    if (store)
        setPoint(QPointF(x, y));
}

void CollisionRectItem::setItemPos(const QPointF& pos)
{
    QGraphicsRectItem::setPos(pos);
}

void CollisionRectItem::prepareItemGeometryChange()
{
    prepareGeometryChange();
}

void CollisionRectItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    QGraphicsRectItem::hoverEnterEvent(event);
    // Set before the hook, so an override of hoverEntered() already sees the handle as hovered.
    setHovered(true);
    hoverEntered();
}

void CollisionRectItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    QGraphicsRectItem::hoverLeaveEvent(event);
    setHovered(false);
    hoverLeft();
}

void CollisionRectItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Qt's own handler is left out: it ignores the press on an item that is neither selectable nor
    // movable, which would let it through to the items below.
    handlePress(event, event->button());
}

QVariant CollisionRectItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    PaintedPlaces::changing(this, change);
    if (change == QGraphicsItem::ItemVisibleHasChanged)
        handleVisibilityChange(value.toBool(), scene() != nullptr);
    return QGraphicsRectItem::itemChange(change, value);
}
