#pragma once

// A handle item along a path in scene units (order links, outlines). The path is a thin line, so
// hovering is decided on each hover move by a stroke of 3 view pixels around it.

#include "CollisionItem.h"

#include <QGraphicsPathItem>

class CollisionPathItem : public CollisionItem, public QGraphicsPathItem {
    Q_OBJECT

public:
    CollisionPathItem(QGraphicsItem* parent, int id);
    ~CollisionPathItem() override;

    using CollisionItem::isActive;
    using CollisionItem::setActive;
    using QGraphicsPathItem::setPos;

    // A Qt::PenStyle value.
    void setPenStyle(int style) { m_penStyle = style; }
    int penStyle() const { return m_penStyle; }

    QGraphicsItem* graphicsItem() override;
    // Path items stay where their path is.
    void setPos(double x, double y, bool store) override;
    void prepareItemGeometryChange() override;
    // Qt's setter, after the place the view drew the item at is repainted (see PaintedPlaces).
    void setPath(const QPainterPath& path);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    // Bounds about to change: repaints where the view last drew the item first.
    void prepareGeometryChange();
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    int m_penStyle = Qt::SolidLine;
};
