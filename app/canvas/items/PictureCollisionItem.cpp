/*
 * Draws a picture at the item's top left corner, scaled once when it is set so that painting only
 * has to copy it.
 */
#include "PictureCollisionItem.h"

#include "DotBatch.h"

#include <QPainter>

PictureCollisionItem::PictureCollisionItem(QGraphicsItem* parent, int id, int width, int height)
    : CollisionRectItem(parent, id, width, height)
{
}

void PictureCollisionItem::setPixmap(const QPixmap& pixmap)
{
    // A null pixmap clears the picture. Proportions are not kept: a 32 x 16 picture on a 16 x 16
    // item is squeezed in width only.
    m_pixmap = pixmap.isNull()
                   ? QPixmap()
                   : pixmap.scaled(itemWidth(), itemHeight(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    update();
}

void PictureCollisionItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    DotBatch::flush(painter); // the dots under this item first
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->drawPixmap(rect().topLeft(), m_pixmap);
    painter->restore();
}
