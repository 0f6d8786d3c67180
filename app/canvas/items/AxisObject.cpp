/*
 * Shows an axis entity as an icon and exchanges its parameter as a record. Reading copies from the
 * held entity; writing changes a copy, while applyAxisParam() writes directly into an entity given
 * by a tool.
 */
#include "AxisObject.h"

#include "core/translations/Translate.h"
#include "shape/VirtualEntities.h"

AxisObject::AxisObject(QGraphicsItem* parent)
    : ImageAbstractObject(parent, 24, 24)
{
    const QString name = Translate::shapeTypeName(kShapeAxis);
    startWith(std::make_shared<AxisEntity>(name.toStdString()), name, QStringLiteral("tool_axis.png"));
}

bool AxisObject::takes(const ShapeEntity& shape) const
{
    return dynamic_cast<const AxisEntity*>(&shape) != nullptr;
}

DS_Axis AxisObject::axisParam() const
{
    DS_Axis record;
    // Without an axis entity the default record is returned.
    if (const AxisEntity* entity = entityAs<AxisEntity>())
        record.param = entity->getAxisParam();
    return record;
}

void AxisObject::setAxisParam(const DS_Axis& record)
{
    // The cast relies on the object holding an axis entity, the one kind takes() accepts.
    replaceWithChangedCopy([&](ShapeEntity& copy) { static_cast<AxisEntity&>(copy).changeAxisParam(record.param); });
}

void applyAxisParam(const std::shared_ptr<AxisEntity>& entity, const AxisEntityParam& param,
                    std::optional<QPointF> place)
{
    if (!entity)
        return;
    placeStepEntity(*entity, place);
    entity->changeAxisParam(param);
}
