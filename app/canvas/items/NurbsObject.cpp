/*
 * Holds a NURBS entity for the canvas, starting with a placeholder named after the translated
 * shape type.
 */
#include "NurbsObject.h"

#include "core/translations/Translate.h"
#include "shape/Entities.h"

NurbsObject::NurbsObject(QGraphicsItem* parent)
    : DrawObject(parent)
{
    const QString name = Translate::shapeTypeName(kShapeNurbs);
    m_entity = std::make_shared<NurbsEntity>(name.toStdString());
    setObjectName(name);
}

NurbsObject::~NurbsObject() = default;

void NurbsObject::sdk_setShape(std::shared_ptr<ShapeEntity> shape)
{
    auto nurbs = std::dynamic_pointer_cast<NurbsEntity>(shape);
    // The old entity stays when the cast fails, so sdk_shape() never returns null.
    if (!nurbs)
        return;
    m_entity = std::move(nurbs);
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

std::shared_ptr<ShapeEntity> NurbsObject::sdk_shape() const
{
    return m_entity;
}
