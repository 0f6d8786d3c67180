/*
 * Draws a path as a thin line and decides on each hover move whether the mouse is close enough to
 * it. The result goes into the hover flag of CollisionItem, which sets the line's colour and the
 * answer of hitId(). Before the path or the bounds change, PaintedPlaces is told while the item
 * still has its old geometry.
 */
#include "CollisionPathItem.h"

#include "DotBatch.h"
#include "PaintedPlaces.h"

#include "ItemHost.h"

#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>

CollisionPathItem::CollisionPathItem(QGraphicsItem* parent, int id)
    : CollisionItem(id)
    , QGraphicsPathItem(parent)
{
    setColor(Qt::blue);
    setActiveColor(Qt::red);
    setFlag(QGraphicsItem::ItemIsSelectable, false);
    setAcceptHoverEvents(true);
    // Below the 100 of CollisionRectItem, so among siblings the rectangle handles lie on top and
    // get the mouse first.
    setZValue(91);
    setVisible(false);
}

CollisionPathItem::~CollisionPathItem()
{
    // Must come before the base destructors run, while the item still has its path.
    PaintedPlaces::leaving(this);
}

void CollisionPathItem::prepareGeometryChange()
{
    PaintedPlaces::leaving(this);
    QGraphicsPathItem::prepareGeometryChange();
}

// Qt's setPath() calls its own prepareGeometryChange(), which is not virtual, so the version above
// would be bypassed; the old place is therefore reported here as well.
void CollisionPathItem::setPath(const QPainterPath& path)
{
    PaintedPlaces::leaving(this);
    QGraphicsPathItem::setPath(path);
}

QGraphicsItem* CollisionPathItem::graphicsItem()
{
    return this;
}

void CollisionPathItem::setPos(double, double, bool)
{
}

void CollisionPathItem::prepareItemGeometryChange()
{
    prepareGeometryChange();
}

void CollisionPathItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    QGraphicsPathItem::hoverMoveEvent(event);
    const ItemHost* host = itemHostOf(this);
    // Without a view the tolerance cannot be worked out, and the hover flag keeps its last value.
    if (!host || !host->view())
        return;
    // The tolerance stays 3 screen pixels at every zoom.
    QPainterPathStroker stroker;
    // This is the full width of the stroke, so the mouse may be 1.5 pixels off the line on either
    // side.
    stroker.setWidth(viewSceneLength(host->view(), 3));
    const bool inside = stroker.createStroke(path()).contains(event->pos());
    setHovered(inside);
    // hoverEntered() runs on every move near the line, not just the first, so overrides must bear
    // repeated calls.
    if (inside)
        hoverEntered();
    else
        hoverLeft();
    update();
}

void CollisionPathItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    QGraphicsPathItem::hoverLeaveEvent(event);
    setHovered(false);
    hoverLeft();
}

void CollisionPathItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    handlePress(event, event->button());
}

QVariant CollisionPathItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    PaintedPlaces::changing(this, change);
    if (change == QGraphicsItem::ItemVisibleHasChanged)
        handleVisibilityChange(value.toBool(), scene() != nullptr);
    return QGraphicsPathItem::itemChange(change, value);
}

void CollisionPathItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    DotBatch::flush(painter); // the dots under this item first
    painter->save();
    QPen pen = painter->pen();
    pen.setColor(currentColor());
    // Width 0 makes the pen cosmetic: one pixel wide at every zoom.
    pen.setWidth(0);
    pen.setStyle(static_cast<Qt::PenStyle>(m_penStyle));
    painter->setPen(pen);
    painter->drawPath(path());
    // The path is drawn with the hints it was given.
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->restore();
}
