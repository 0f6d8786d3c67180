/*
 * Ties the icon base to input entities: it creates the default entity with its picture, decides
 * which entities are accepted, and carries the parameter to and from the page's record. Changes to
 * an entity in the document go through the base's clone and replace; the free function writes
 * directly into an entity outside it.
 */
#include "InportObject.h"

#include "core/translations/Translate.h"
#include "shape/VirtualEntities.h"

InportObject::InportObject(QGraphicsItem* parent)
    : ImageAbstractObject(parent, 24, 24)
{
    const QString name = Translate::shapeTypeName(kShapeInput);
    // The translated type name serves both as the entity's name and as the object's name.
    startWith(std::make_shared<InputEntity>(name.toStdString()), name, QStringLiteral("tool_inport.png"));
}

bool InportObject::takes(const ShapeEntity& shape) const
{
    return dynamic_cast<const InputEntity*>(&shape) != nullptr;
}

DS_Input InportObject::inputParam() const
{
    // Without an entity the record is returned as it is default-made.
    DS_Input record;
    if (const InputEntity* entity = entityAs<InputEntity>())
        record.param = entity->getInputParam();
    return record;
}

void InportObject::setInputParam(const DS_Input& record)
{
    // The cast needs no check here, since the base runs takes() on the clone before calling back.
    replaceWithChangedCopy([&](ShapeEntity& copy) { static_cast<InputEntity&>(copy).changeInputParam(record.param); });
}

void applyInputParam(const std::shared_ptr<InputEntity>& entity, const InputParam& param, std::optional<QPointF> place)
{
    if (!entity)
        return;
    placeStepEntity(*entity, place);
    entity->changeInputParam(param);
}
