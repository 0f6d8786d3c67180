#pragma once

// A handle item drawn in view pixels: a w x h rectangle centred on its position (halves truncated,
// so an odd size reaches one pixel further on the positive side). It ignores the view transform,
// so it keeps its size at every zoom and stands upright although the view turns y up.

#include "CollisionItem.h"

#include <QGraphicsRectItem>

class CollisionRectItem : public CollisionItem, public QGraphicsRectItem {
    Q_OBJECT

public:
    CollisionRectItem(QGraphicsItem* parent, int id, int width, int height);
    ~CollisionRectItem() override;

    using CollisionItem::isActive;
    using CollisionItem::setActive;
    using QGraphicsRectItem::setPos;

    int itemWidth() const { return m_width; }
    int itemHeight() const { return m_height; }

    QGraphicsItem* graphicsItem() override;
    // Moves the item; with `store` the point becomes the handle's logical point as well.
    void setPos(double x, double y, bool store) override;
    void setItemPos(const QPointF& pos);
    void prepareItemGeometryChange() override;
    // Qt's setter, after the place the view drew the item at is repainted (see PaintedPlaces).
    void setRect(const QRectF& rect);
    void setRect(qreal x, qreal y, qreal w, qreal h) { setRect(QRectF(x, y, w, h)); }

protected:
    // Bounds about to change: repaints where the view last drew the item first.
    void prepareGeometryChange();
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    int m_width;
    int m_height;
};
