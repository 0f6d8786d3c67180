#pragma once

// The canvas object of a 3-D section (ShapeType 68): it shows the section's current layer.

#include "DrawObject.h"

#include "utils/SdkError.h"

#include <memory>

class Section3DEntity;

class Section3DObject : public DrawObject {
    Q_OBJECT

public:
    static constexpr int Type = QGraphicsItem::UserType + 68;

    explicit Section3DObject(QGraphicsItem* parent = nullptr);
    ~Section3DObject() override;

    // Only 3-D sections are taken.
    void sdk_setShape(std::shared_ptr<ShapeEntity> shape) override;
    std::shared_ptr<ShapeEntity> sdk_shape() const override;
    int type() const override { return Type; }

    // Rebuilds the section's logic path (the current layer) and the drawing.
    SdkError generateLogicPath();
    // Shows another layer (kept within the section's layers).
    void setCurrentLayer(int index);

private:
    std::shared_ptr<Section3DEntity> m_entity;
};
