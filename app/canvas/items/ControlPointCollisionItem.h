#pragma once

// A round 6 x 6 handle for the control points of node editing: green, red while highlighted.

#include "CollisionRectItem.h"

class ControlPointCollisionItem : public CollisionRectItem {
    Q_OBJECT

public:
    ControlPointCollisionItem(QGraphicsItem* parent, int id);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};
