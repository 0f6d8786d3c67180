#pragma once

// A drawn object for an entity of any kind. The object factory maps the shape kinds whose own
// object classes are not there yet to it, so that every shape of a document is shown.

#include "DrawObject.h"

#include <memory>

class PathObject : public DrawObject {
    Q_OBJECT

public:
    explicit PathObject(QGraphicsItem* parent = nullptr);
    ~PathObject() override;

    // Takes the entity and rebuilds; an entity of another kind than the one held is ignored.
    void sdk_setShape(std::shared_ptr<ShapeEntity> shape) override;
    std::shared_ptr<ShapeEntity> sdk_shape() const override;

private:
    std::shared_ptr<ShapeEntity> m_entity;
};
