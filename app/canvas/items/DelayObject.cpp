#include "DelayObject.h"

#include "EntityPlacement.h"
#include "core/translations/Translate.h"
#include "shape/VirtualEntities.h"
#include "zurDI/ZurDoc.h"

#include <QPixmap>

DelayObject::DelayObject(QGraphicsItem* parent)
    : ImageAbstractObject(parent, 24, 24)
{
    const QString name = Translate::shapeTypeName(kShapeTimer);
    m_entity = std::make_shared<TimerEntity>(name.toStdString());
    setObjectName(name);
    setIcon(themeIcon(QStringLiteral("tool_delay.png")));
}

DelayObject::~DelayObject() = default;

void DelayObject::sdk_setShape(std::shared_ptr<ShapeEntity> shape)
{
    auto typed = std::dynamic_pointer_cast<TimerEntity>(shape);
    if (!typed)
        return;
    m_entity = std::move(typed);
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

std::shared_ptr<ShapeEntity> DelayObject::sdk_shape() const
{
    return m_entity;
}

DS_Delay DelayObject::delayTime() const
{
    DS_Delay record;
    if (m_entity)
        record.time = m_entity->getTime();
    return record;
}

void DelayObject::setDelayTime(const DS_Delay& record)
{
    const std::shared_ptr<ZurDoc> doc = document();
    if (!doc || !m_entity)
        return;
    auto copy = std::dynamic_pointer_cast<TimerEntity>(m_entity->clone(false));
    if (!copy)
        return;
    applyDelayTime(copy, record.time);
    doc->editShape(ShapeList {m_entity}, copy, DataSourceEntityList());
}

void applyDelayTime(const std::shared_ptr<TimerEntity>& entity, uint32_t time, std::optional<QPointF> place)
{
    if (!entity)
        return;
    if (place) {
        entity->changeMatrix(Matrix2dConcept<double>(1, 0, 0, 1, 0, 0));
        // A failed path generation leaves the entity where it was; the parameter is still written.
        moveEntityTo(entity.get(), place->x(), place->y());
    }
    entity->changeTime(time);
}
