#pragma once

// The canvas object of a spiral entity. It exchanges the spiral's parameters with the helix
// property page; the helix tool lays new spirals into the square of its drag.

#include "DrawObject.h"
#include "canvas/records/DS_Helix.h"

#include <memory>

class QRectF;
class SpiralEntity;

class HelixObject : public DrawObject {
    Q_OBJECT

public:
    static constexpr int Type = QGraphicsItem::UserType + 16;

    explicit HelixObject(QGraphicsItem* parent = nullptr);
    ~HelixObject() override;

    // Only spiral entities are taken.
    void sdk_setShape(std::shared_ptr<ShapeEntity> shape) override;
    std::shared_ptr<ShapeEntity> sdk_shape() const override;
    int type() const override { return Type; }

    DS_Helix helixParam() const;
    // Writes the record (and, with a rectangle, the outline) into a copy of the spiral and lets
    // the document replace the spiral with it: one undo step. Nothing happens outside a document.
    void setHelixParam(const DS_Helix& param, QRectF* rect = nullptr);

    // Writes the record into a spiral outside the document. With a rectangle the spiral is laid
    // into a rectangular outline of it (no rotation or skew), and its minimum radius is held to
    // half the shorter side; a rectangle of no size at all (a click) is enlarged in place to
    // 10 x 10 from its corner.
    static void applyHelixParams(const std::shared_ptr<SpiralEntity>& entity, const DS_Helix& param,
                                 QRectF* rect = nullptr);

private:
    std::shared_ptr<SpiralEntity> m_entity;
};
