/*
 * Ties a 3-D section entity to its drawing: whatever changes the entity or its layer ends by
 * marking the entity dirty and rebuilding, so the two stay in step.
 */
#include "Section3DObject.h"

#include "mark3d/Section3DEntity.h"

Section3DObject::Section3DObject(QGraphicsItem* parent)
    : DrawObject(parent)
{
    const QString name = tr("3D浮雕");
    m_entity = std::make_shared<Section3DEntity>(name.toStdString());
    setObjectName(name);
}

Section3DObject::~Section3DObject() = default;

void Section3DObject::sdk_setShape(std::shared_ptr<ShapeEntity> shape)
{
    auto section = std::dynamic_pointer_cast<Section3DEntity>(shape);
    if (!section)
        return;
    m_entity = std::move(section);
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

std::shared_ptr<ShapeEntity> Section3DObject::sdk_shape() const
{
    return m_entity;
}

SdkError Section3DObject::generateLogicPath()
{
    // The result is held back until the drawing is rebuilt, so a failed generation refreshes it
    // too.
    const SdkError e = m_entity->generateLogicPath();
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
    return e;
}

void Section3DObject::setCurrentLayer(int index)
{
    // Choosing the current layer again costs no regeneration.
    if (index == m_entity->getCurrentLayer())
        return;
    m_entity->changeCurrentLayer(index);
    generateLogicPath();
}
