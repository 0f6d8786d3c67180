#pragma once

// A handle shown as a picture (rotate and skew handles, the lock badge).

#include "CollisionRectItem.h"

#include <QPixmap>

class PictureCollisionItem : public CollisionRectItem {
    Q_OBJECT

public:
    PictureCollisionItem(QGraphicsItem* parent, int id, int width, int height);

    // Keeps the picture scaled to exactly the item's size.
    void setPixmap(const QPixmap& pixmap);
    QPixmap pixmap() const { return m_pixmap; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QPixmap m_pixmap;
};
