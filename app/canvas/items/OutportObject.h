#pragma once

// The icon object of an output-port step (an output entity): set output ports to a level or a
// pulse. The property page reads and writes its parameters; the tools place new ones with the
// apply function.

#include "ImageAbstractObject.h"
#include "canvas/records/DS_Output.h"

#include <QPointF>

#include <memory>
#include <optional>

class OutputEntity;

class OutportObject : public ImageAbstractObject {
    Q_OBJECT

public:
    static constexpr int Type = QGraphicsItem::UserType + 13;

    explicit OutportObject(QGraphicsItem* parent = nullptr);
    int type() const override { return Type; }

    // The record with the entity's parameter; its position is left at (0, 0).
    DS_Output outputParam() const;
    // Writes the record's parameter into a copy of the entity and lets the document replace the
    // entity with it: one undo step. The record's position is not used. Nothing happens outside a
    // document.
    void setOutputParam(const DS_Output& record);

protected:
    bool takes(const ShapeEntity& shape) const override;
};

// Writes the parameter into an entity outside the document; with a point the entity is also
// placed there (no rotation or skew, its anchor on the point).
void applyOutputParam(const std::shared_ptr<OutputEntity>& entity, const OutputParam& param,
                      std::optional<QPointF> place = std::nullopt);
