#include "ControlLinkCollisionItem.h"

ControlLinkCollisionItem::ControlLinkCollisionItem(QGraphicsItem* parent)
    : BoundrayCollisionItem(parent)
{
}

void ControlLinkCollisionItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    paintPolygon(painter, Qt::DashLine);
}
