/*
 * Ties an output entity to an icon object and moves its parameter to and from a record. Edits go
 * through a changed copy, while applyOutputParam writes straight into the entity it is given.
 */
#include "OutportObject.h"

#include "core/translations/Translate.h"
#include "shape/VirtualEntities.h"

OutportObject::OutportObject(QGraphicsItem* parent)
    : ImageAbstractObject(parent, 24, 24)
{
    const QString name = Translate::shapeTypeName(kShapeOutput);
    startWith(std::make_shared<OutputEntity>(name.toStdString()), name, QStringLiteral("tool_outport.png"));
}

bool OutportObject::takes(const ShapeEntity& shape) const
{
    return dynamic_cast<const OutputEntity*>(&shape) != nullptr;
}

DS_Output OutportObject::outputParam() const
{
    DS_Output record;
    // Without an output entity the record is returned with its default parameter.
    if (const OutputEntity* entity = entityAs<OutputEntity>())
        record.param = entity->getOutputParam();
    return record;
}

void OutportObject::setOutputParam(const DS_Output& record)
{
    // The cast is unchecked and relies on the copy being an OutputEntity, the only class takes()
    // accepts.
    replaceWithChangedCopy(
        [&](ShapeEntity& copy) { static_cast<OutputEntity&>(copy).changeOutputParam(record.param); });
}

void applyOutputParam(const std::shared_ptr<OutputEntity>& entity, const OutputParam& param,
                      std::optional<QPointF> place)
{
    if (!entity)
        return;
    placeStepEntity(*entity, place);
    entity->changeOutputParam(param);
}
