#pragma once

// The marker of the axis origin: a red cross centred on the origin (mode 0) or two axes starting
// there (any other mode). It is never hit.

#include "CollisionRectItem.h"

class AxisOriginalCollisionItem : public CollisionRectItem {
    Q_OBJECT

public:
    explicit AxisOriginalCollisionItem(QGraphicsItem* parent);

    int mode() const { return m_mode; }
    void setMode(int mode);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    int m_mode = 0;
};
