#include "AxisObject.h"

#include "EntityPlacement.h"
#include "core/translations/Translate.h"
#include "shape/VirtualEntities.h"
#include "zurDI/ZurDoc.h"

#include <QPixmap>

AxisObject::AxisObject(QGraphicsItem* parent)
    : ImageAbstractObject(parent, 24, 24)
{
    const QString name = Translate::shapeTypeName(kShapeAxis);
    m_entity = std::make_shared<AxisEntity>(name.toStdString());
    setObjectName(name);
    setIcon(themeIcon(QStringLiteral("tool_axis.png")));
}

AxisObject::~AxisObject() = default;

void AxisObject::sdk_setShape(std::shared_ptr<ShapeEntity> shape)
{
    auto typed = std::dynamic_pointer_cast<AxisEntity>(shape);
    if (!typed)
        return;
    m_entity = std::move(typed);
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

std::shared_ptr<ShapeEntity> AxisObject::sdk_shape() const
{
    return m_entity;
}

DS_Axis AxisObject::axisParam() const
{
    DS_Axis record;
    if (m_entity)
        record.param = m_entity->getAxisParam();
    return record;
}

void AxisObject::setAxisParam(const DS_Axis& record)
{
    const std::shared_ptr<ZurDoc> doc = document();
    if (!doc || !m_entity)
        return;
    auto copy = std::dynamic_pointer_cast<AxisEntity>(m_entity->clone(false));
    if (!copy)
        return;
    applyAxisParam(copy, record.param);
    doc->editShape(ShapeList {m_entity}, copy, DataSourceEntityList());
}

void applyAxisParam(const std::shared_ptr<AxisEntity>& entity, const AxisEntityParam& param,
                    std::optional<QPointF> place)
{
    if (!entity)
        return;
    if (place) {
        entity->changeMatrix(Matrix2dConcept<double>(1, 0, 0, 1, 0, 0));
        // A failed path generation leaves the entity where it was; the parameter is still written.
        moveEntityTo(entity.get(), place->x(), place->y());
    }
    entity->changeAxisParam(param);
}
