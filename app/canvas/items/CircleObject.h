#pragma once

// The canvas object of an ellipse entity: circles, ellipses and elliptic arcs. It draws like any
// drawn object and exchanges the arc (start, sweep, direction) with the circle property page. Its
// item type is UserType + 1 (the "Circle" kind), although its entities are of the ellipse kind;
// the property dock picks the circle page by it.

#include "DrawObject.h"
#include "canvas/records/DS_Circle.h"

#include <QRectF>

#include <memory>
#include <optional>

class EllipseEntity;

class CircleObject : public DrawObject {
    Q_OBJECT

public:
    static constexpr int Type = QGraphicsItem::UserType + 1;

    // Holds a new ellipse entity named after its kind, with the shape library's default geometry,
    // until a tool or the document gives it one.
    explicit CircleObject(QGraphicsItem* parent = nullptr);
    // Holds the given entity from the start (a null one: as above), without a placeholder made
    // only to be replaced.
    CircleObject(std::shared_ptr<EllipseEntity> entity, QGraphicsItem* parent);
    ~CircleObject() override;

    // Only ellipse entities are taken.
    void sdk_setShape(std::shared_ptr<ShapeEntity> shape) override;
    std::shared_ptr<ShapeEntity> sdk_shape() const override;
    int type() const override { return Type; }

    DS_Circle arcParam() const;
    // Writes the arc into a copy of the entity and lets the document replace the entity with it:
    // one undo step. Centre and semi-axes stay. Nothing happens outside a document.
    void setArcParam(const DS_Circle& param);

private:
    std::shared_ptr<EllipseEntity> m_entity;
};

// Writes the arc into an entity outside the document. With a rectangle the ellipse also fills it:
// no rotation or skew, centred on it, its semi-axes half the rectangle's sides.
void applyArcParam(const std::shared_ptr<EllipseEntity>& entity, const DS_Circle& param,
                   std::optional<QRectF> rect = std::nullopt);
