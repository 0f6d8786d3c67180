#pragma once

// The rubber-band rectangle of a selection drag, in scene units. It is never hit.

#include "CollisionRectItem.h"

class RubberCollisionItem : public CollisionRectItem {
    Q_OBJECT

public:
    explicit RubberCollisionItem(QGraphicsItem* parent);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};
