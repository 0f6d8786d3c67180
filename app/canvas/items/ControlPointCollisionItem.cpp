/*
 * Paints the rectangle handle as a filled circle whose colour follows its hover and active state.
 */
#include "ControlPointCollisionItem.h"

#include "DotBatch.h"

#include <QPainter>
#include <QPen>

ControlPointCollisionItem::ControlPointCollisionItem(QGraphicsItem* parent, int id)
    : CollisionRectItem(parent, id, 6, 6)
{
    // Replaces the 100 set by the base constructor, so among siblings it lies above plain
    // rectangle handles.
    setZValue(101);
    setColor(Qt::green);
    setActiveColor(Qt::red);
}

void ControlPointCollisionItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    DotBatch::flush(painter); // the dots under this item first
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter->setBrush(currentColor());
    painter->drawEllipse(rect());
    painter->restore();
}
