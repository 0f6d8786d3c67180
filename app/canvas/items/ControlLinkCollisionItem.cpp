/*
 * Draws the polygon of its base class with a dashed line, after the dots collected so far.
 */
#include "ControlLinkCollisionItem.h"

#include "DotBatch.h"

ControlLinkCollisionItem::ControlLinkCollisionItem(QGraphicsItem* parent)
    : BoundrayCollisionItem(parent)
{
}

void ControlLinkCollisionItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    DotBatch::flush(painter); // the dots under this item first
    paintPolygon(painter, Qt::DashLine);
}
