#pragma once

// The canvas object of a point entity: a dot of 0.6 mm. A selected point shows a square around its
// dot instead of frame handles; it can be moved but neither scaled, rotated nor skewed.

#include "DrawObject.h"

#include <QPointF>

#include <memory>

class PointEntity;

class PointObject : public DrawObject {
    Q_OBJECT

public:
    static constexpr int Type = QGraphicsItem::UserType + 20;

    explicit PointObject(QGraphicsItem* parent = nullptr);
    ~PointObject() override;

    // The outline square 4 view pixels outside the dot, and the lock badge on its centre.
    void updateHandleSize() override;
    bool usesNodeHandles() const override;
    // The dot's bounds, not the entity's range.
    QRectF sceneRect() const override;
    // Its rectangle is not its path's.
    bool drawsItsPathOnly() const override { return false; }
    void sdk_setShape(std::shared_ptr<ShapeEntity> shape) override;
    std::shared_ptr<ShapeEntity> sdk_shape() const override;
    float pointMarkSize() const override;
    void layoutHandles() override;
    // Refused: a point has no size or direction.
    int previewScale(const QPointF& centre, float sx, float sy) override;
    int previewRotate(const QPointF& centre, float degrees) override;
    int previewShear(const QPointF& centre, float ax, float ay) override;
    int type() const override { return Type; }

    // Places a point outside the document at p (no rotation or skew).
    static void applyPointPosition(const std::shared_ptr<PointEntity>& entity, const QPointF& p);

private:
    std::shared_ptr<PointEntity> m_entity;
};
