#pragma once

// The canvas object of a regular polygon entity. It exchanges side count and corner radius with
// the polygon property page; the polygon tool sizes new polygons by its drag.

#include "DrawObject.h"
#include "canvas/records/DS_Polygon.h"

#include <QRectF>

#include <memory>
#include <optional>

class PolygonEntity;

class PolygonObject : public DrawObject {
    Q_OBJECT

public:
    static constexpr int Type = QGraphicsItem::UserType + 6;

    explicit PolygonObject(QGraphicsItem* parent = nullptr);
    // Holds the given entity from the start (a null one: as above), without a placeholder made
    // only to be replaced.
    PolygonObject(std::shared_ptr<PolygonEntity> entity, QGraphicsItem* parent);
    ~PolygonObject() override;

    // Only polygon entities are taken.
    void sdk_setShape(std::shared_ptr<ShapeEntity> shape) override;
    std::shared_ptr<ShapeEntity> sdk_shape() const override;
    int type() const override { return Type; }

    DS_Polygon polygonParam() const;
    // Writes the record into a copy of the polygon and lets the document replace the polygon with
    // it: one undo step. Without a rectangle size and place stay. Nothing happens outside a
    // document.
    void setPolygonParam(const DS_Polygon& param, std::optional<QRectF> rect = std::nullopt);

    // Writes the record into a polygon outside the document. With a rectangle the polygon's
    // circumradius becomes half the rectangle's width and its centre the rectangle's centre.
    static void applyPolygonParams(const std::shared_ptr<PolygonEntity>& entity, const DS_Polygon& param,
                                   std::optional<QRectF> rect = std::nullopt);

private:
    std::shared_ptr<PolygonEntity> m_entity;
};
