#pragma once

// The canvas object of a NURBS curve entity; it draws the curve the shape library computes.

#include "DrawObject.h"

#include <memory>

class NurbsEntity;

class NurbsObject : public DrawObject {
    Q_OBJECT

public:
    static constexpr int Type = QGraphicsItem::UserType + 19;

    explicit NurbsObject(QGraphicsItem* parent = nullptr);
    ~NurbsObject() override;

    // Only NURBS entities are taken.
    void sdk_setShape(std::shared_ptr<ShapeEntity> shape) override;
    std::shared_ptr<ShapeEntity> sdk_shape() const override;
    int type() const override { return Type; }

private:
    std::shared_ptr<NurbsEntity> m_entity;
};
