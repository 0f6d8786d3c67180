#pragma once

// An 8 x 8 cross marking a point (axis-position display).

#include "CollisionRectItem.h"

class PointCollisionItem : public CollisionRectItem {
    Q_OBJECT

public:
    explicit PointCollisionItem(QGraphicsItem* parent);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};
