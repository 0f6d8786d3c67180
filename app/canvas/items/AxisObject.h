#pragma once

// The icon object of an extension-axis step (an axis entity): move an axis by a relative or
// absolute distance. The property page reads and writes its parameters; the tools place new ones
// with the apply function.

#include "ImageAbstractObject.h"
#include "canvas/records/DS_Axis.h"

#include <QPointF>

#include <memory>
#include <optional>

class AxisEntity;

class AxisObject : public ImageAbstractObject {
    Q_OBJECT

public:
    static constexpr int Type = QGraphicsItem::UserType + 15;

    explicit AxisObject(QGraphicsItem* parent = nullptr);
    int type() const override { return Type; }

    // The record with the entity's parameter; its position is left at (0, 0).
    DS_Axis axisParam() const;
    // Writes the record's parameter into a copy of the entity and lets the document replace the
    // entity with it: one undo step. The record's position is not used. Nothing happens outside a
    // document.
    void setAxisParam(const DS_Axis& record);

protected:
    bool takes(const ShapeEntity& shape) const override;
};

// Writes the parameter into an entity outside the document; with a point the entity is also
// placed there (no rotation or skew, its anchor on the point).
void applyAxisParam(const std::shared_ptr<AxisEntity>& entity, const AxisEntityParam& param,
                    std::optional<QPointF> place = std::nullopt);
