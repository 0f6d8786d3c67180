#pragma once

// The canvas object of a rectangle entity. Besides drawing it converts between the entity and the
// property page's record, whose corner radii are percentages of half the shorter side.

#include "DrawObject.h"
#include "canvas/records/DS_Rect.h"

#include <QRectF>

#include <memory>
#include <optional>

class RectangleEntity;

class RectObject : public DrawObject {
    Q_OBJECT

public:
    static constexpr int Type = QGraphicsItem::UserType + 5;

    // Holds a new rectangle entity named after its kind until the document's entity is bound.
    explicit RectObject(QGraphicsItem* parent = nullptr);
    // Holds the given entity from the start (a null one: as above), without a placeholder made
    // only to be replaced.
    RectObject(std::shared_ptr<RectangleEntity> entity, QGraphicsItem* parent);
    ~RectObject() override;

    // Only rectangle entities are taken.
    void sdk_setShape(std::shared_ptr<ShapeEntity> shape) override;
    std::shared_ptr<ShapeEntity> sdk_shape() const override;
    int type() const override { return Type; }

    DS_Rect rectParam() const;
    // Writes the record into a copy of the entity and lets the document replace the entity with
    // it: one undo step. A target rectangle also sets size and place and drops rotation and skew.
    void setRectParam(const DS_Rect& param, std::optional<QRectF> target = std::nullopt);

private:
    std::shared_ptr<RectangleEntity> m_entity;
};

// Writes a record into an entity outside the document (a new one, or a copy about to replace the
// document's).
void applyRectParam(const std::shared_ptr<RectangleEntity>& entity, const DS_Rect& param,
                    std::optional<QRectF> target = std::nullopt);
