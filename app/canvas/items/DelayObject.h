#pragma once

// The icon object of a wait (a timer entity) of a time in milliseconds. The property page reads
// and writes its time; the tools place new ones with the apply function.

#include "ImageAbstractObject.h"
#include "canvas/records/DS_Delay.h"

#include <QPointF>

#include <memory>
#include <optional>

class TimerEntity;

class DelayObject : public ImageAbstractObject {
    Q_OBJECT

public:
    static constexpr int Type = QGraphicsItem::UserType + 14;

    explicit DelayObject(QGraphicsItem* parent = nullptr);
    int type() const override { return Type; }

    // The record with the entity's time; its position is left at (0, 0).
    DS_Delay delayTime() const;
    // Writes the record's time into a copy of the entity and lets the document replace the
    // entity with it: one undo step. The record's position is not used. Nothing happens outside a
    // document.
    void setDelayTime(const DS_Delay& record);

protected:
    bool takes(const ShapeEntity& shape) const override;
};

// Writes the time (milliseconds) into an entity outside the document; with a point the entity is
// also placed there (no rotation or skew, its anchor on the point).
void applyDelayTime(const std::shared_ptr<TimerEntity>& entity, uint32_t time,
                    std::optional<QPointF> place = std::nullopt);
