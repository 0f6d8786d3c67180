#pragma once

// The dashed line between a node and its control point in node editing.

#include "BoundrayCollisionItem.h"

class ControlLinkCollisionItem : public BoundrayCollisionItem {
    Q_OBJECT

public:
    explicit ControlLinkCollisionItem(QGraphicsItem* parent);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};
