#pragma once

// An outline polygon in its parent's coordinates (the frame outline of an object); its extent is
// the polygon's. It is never hit.

#include "CollisionRectItem.h"

#include <QPolygonF>

class BoundrayCollisionItem : public CollisionRectItem {
    Q_OBJECT

public:
    explicit BoundrayCollisionItem(QGraphicsItem* parent);

    void setPolygon(const QPolygonF& polygon);
    QPolygonF polygon() const { return m_polygon; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void paintPolygon(QPainter* painter, Qt::PenStyle style);

private:
    QPolygonF m_polygon;
};
