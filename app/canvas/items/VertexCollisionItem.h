#pragma once

// A square handle (scale handles, node handles): filled in the current colour, outlined in the
// normal colour.

#include "CollisionRectItem.h"

class VertexCollisionItem : public CollisionRectItem {
    Q_OBJECT

public:
    VertexCollisionItem(QGraphicsItem* parent, int id, int width, int height);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};
