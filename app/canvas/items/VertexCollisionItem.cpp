/*
 * Paints a square handle in two colours, after flushing the batched dots so that they stay beneath
 * it.
 */
#include "VertexCollisionItem.h"

#include "DotBatch.h"

#include <QPainter>
#include <QPen>

VertexCollisionItem::VertexCollisionItem(QGraphicsItem* parent, int id, int width, int height)
    : CollisionRectItem(parent, id, width, height)
{
}

void VertexCollisionItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    DotBatch::flush(painter); // the dots under this item first
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(color(), 1, Qt::SolidLine));
    // The fill goes first so that it cannot cover the inner half of the outline.
    painter->fillRect(rect(), currentColor());
    painter->drawRect(rect());
    painter->restore();
}
