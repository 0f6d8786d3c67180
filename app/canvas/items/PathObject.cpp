/*
 * Holds one shared entity and rebuilds the drawing each time a new one is accepted.
 */
#include "PathObject.h"

#include "shape/ShapeEntity.h"

PathObject::PathObject(QGraphicsItem* parent)
    : DrawObject(parent)
{
}

PathObject::~PathObject() = default;

void PathObject::sdk_setShape(std::shared_ptr<ShapeEntity> shape)
{
    // A null shape passes this test and clears the entity, after which an entity of another kind
    // is accepted.
    if (m_entity && shape && shape->type() != m_entity->type())
        return;
    m_entity = std::move(shape);
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

std::shared_ptr<ShapeEntity> PathObject::sdk_shape() const
{
    return m_entity;
}
