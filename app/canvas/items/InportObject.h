#pragma once

// The icon object of an input-port wait (an input entity): wait for conditions on the input
// ports, optionally with a message. The property page reads and writes its parameters; the tools
// place new ones with the apply function.

#include "ImageAbstractObject.h"
#include "canvas/records/DS_Input.h"

#include <QPointF>

#include <memory>
#include <optional>

class InputEntity;

class InportObject : public ImageAbstractObject {
    Q_OBJECT

public:
    static constexpr int Type = QGraphicsItem::UserType + 12;

    explicit InportObject(QGraphicsItem* parent = nullptr);
    int type() const override { return Type; }

    // The record with the entity's parameter; its position is left at (0, 0).
    DS_Input inputParam() const;
    // Writes the record's parameter into a copy of the entity and lets the document replace the
    // entity with it: one undo step. The record's position is not used. Nothing happens outside a
    // document.
    void setInputParam(const DS_Input& record);

protected:
    bool takes(const ShapeEntity& shape) const override;
};

// Writes the parameter into an entity outside the document; with a point the entity is also
// placed there (no rotation or skew, its anchor on the point).
void applyInputParam(const std::shared_ptr<InputEntity>& entity, const InputParam& param,
                     std::optional<QPointF> place = std::nullopt);
