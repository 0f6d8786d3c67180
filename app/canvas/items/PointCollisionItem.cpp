/*
 * Draws the two diagonals of the item's rectangle as a cross, in whatever pen the painter carries.
 */
#include "PointCollisionItem.h"

#include "DotBatch.h"

#include <QPainter>

PointCollisionItem::PointCollisionItem(QGraphicsItem* parent)
    : CollisionRectItem(parent, -1, 8, 8)
{
}

void PointCollisionItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    DotBatch::flush(painter); // the dots under this item first
    // Save and restore keep the antialiasing hint from reaching items painted later.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRectF r = rect();
    painter->drawLine(r.topLeft(), r.bottomRight());
    painter->drawLine(r.topRight(), r.bottomLeft());
    painter->restore();
}
