/*
 * Shows a timer entity as a 24 x 24 icon and reads or changes its time.
 */
#include "DelayObject.h"

#include "core/translations/Translate.h"
#include "shape/VirtualEntities.h"

DelayObject::DelayObject(QGraphicsItem* parent)
    : ImageAbstractObject(parent, 24, 24)
{
    const QString name = Translate::shapeTypeName(kShapeTimer);
    startWith(std::make_shared<TimerEntity>(name.toStdString()), name, QStringLiteral("tool_delay.png"));
}

bool DelayObject::takes(const ShapeEntity& shape) const
{
    return dynamic_cast<const TimerEntity*>(&shape) != nullptr;
}

DS_Delay DelayObject::delayTime() const
{
    DS_Delay record;
    // Without a timer entity the record keeps its default time.
    if (const TimerEntity* entity = entityAs<TimerEntity>())
        record.time = entity->getTime();
    return record;
}

void DelayObject::setDelayTime(const DS_Delay& record)
{
    // The static cast needs the held entity to be a timer, the one kind takes() accepts.
    replaceWithChangedCopy([&](ShapeEntity& copy) { static_cast<TimerEntity&>(copy).changeTime(record.time); });
}

void applyDelayTime(const std::shared_ptr<TimerEntity>& entity, uint32_t time, std::optional<QPointF> place)
{
    // A null entity is ignored.
    if (!entity)
        return;
    placeStepEntity(*entity, place);
    entity->changeTime(time);
}
