#pragma once

// The head of an order link: a filled triangle at the head point, pointing along the link.

#include "CollisionRectItem.h"

#include <QLineF>

class ArrowCollisionItem : public CollisionRectItem {
    Q_OBJECT

public:
    explicit ArrowCollisionItem(QGraphicsItem* parent);

    // Stores the arrow (in scene units) and moves the item to the head point.
    void setArrow(const QLineF& line, const QPointF& head);
    QLineF arrowLine() const { return m_line; }
    QPointF headPoint() const { return m_head; }
    // The triangle in item coordinates (y down, since the item ignores the view transform).
    QPolygonF arrowPolygon() const;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QLineF m_line;
    QPointF m_head;
};
