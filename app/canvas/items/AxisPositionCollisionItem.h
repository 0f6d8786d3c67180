#pragma once

// The axis-position marker: a 16 x 16 picture by state (0 and 1 jump, 2 mark, 3 collect).

#include "CollisionRectItem.h"

#include <QPixmap>

class AxisPositionCollisionItem : public CollisionRectItem {
    Q_OBJECT

public:
    explicit AxisPositionCollisionItem(QGraphicsItem* parent);

    int state() const { return m_state; }
    void setState(int state);
    // The picture of states 0-3, a null picture for any other state.
    QPixmap currentPixmap() const;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    int m_state = 0;
    QPixmap m_pixmaps[4];
};
