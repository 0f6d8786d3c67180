/*
 * Draws a selection drag's rectangle: constructed unhittable and high in the z order, then painted
 * as a blue outline with a translucent fill laid over it.
 */
#include "RubberCollisionItem.h"

#include "DotBatch.h"

#include <QPainter>
#include <QPen>

RubberCollisionItem::RubberCollisionItem(QGraphicsItem* parent)
    : CollisionRectItem(parent, -1, 1, 1)
{
    setZValue(1111);
    setFlag(QGraphicsItem::ItemIgnoresTransformations, false);
    setHitEnabled(false);
}

void RubberCollisionItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    DotBatch::flush(painter); // the dots under this item first
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPen pen(QColor(0, 100, 179, 255));
    // Width 0 makes the pen cosmetic: one device pixel at every zoom.
    pen.setWidth(0);
    painter->setPen(pen);
    painter->drawRect(rect());
    painter->fillRect(rect(), QColor(183, 213, 236, 100));
    painter->restore();
}
