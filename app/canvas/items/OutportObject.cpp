#include "OutportObject.h"

#include "EntityPlacement.h"
#include "core/translations/Translate.h"
#include "shape/VirtualEntities.h"
#include "zurDI/ZurDoc.h"

#include <QPixmap>

OutportObject::OutportObject(QGraphicsItem* parent)
    : ImageAbstractObject(parent, 24, 24)
{
    const QString name = Translate::shapeTypeName(kShapeOutput);
    m_entity = std::make_shared<OutputEntity>(name.toStdString());
    setObjectName(name);
    setIcon(themeIcon(QStringLiteral("tool_outport.png")));
}

OutportObject::~OutportObject() = default;

void OutportObject::sdk_setShape(std::shared_ptr<ShapeEntity> shape)
{
    auto typed = std::dynamic_pointer_cast<OutputEntity>(shape);
    if (!typed)
        return;
    m_entity = std::move(typed);
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

std::shared_ptr<ShapeEntity> OutportObject::sdk_shape() const
{
    return m_entity;
}

DS_Output OutportObject::outputParam() const
{
    DS_Output record;
    if (m_entity)
        record.param = m_entity->getOutputParam();
    return record;
}

void OutportObject::setOutputParam(const DS_Output& record)
{
    const std::shared_ptr<ZurDoc> doc = document();
    if (!doc || !m_entity)
        return;
    auto copy = std::dynamic_pointer_cast<OutputEntity>(m_entity->clone(false));
    if (!copy)
        return;
    applyOutputParam(copy, record.param);
    doc->editShape(ShapeList {m_entity}, copy, DataSourceEntityList());
}

void applyOutputParam(const std::shared_ptr<OutputEntity>& entity, const OutputParam& param,
                      std::optional<QPointF> place)
{
    if (!entity)
        return;
    if (place) {
        entity->changeMatrix(Matrix2dConcept<double>(1, 0, 0, 1, 0, 0));
        // A failed path generation leaves the entity where it was; the parameter is still written.
        moveEntityTo(entity.get(), place->x(), place->y());
    }
    entity->changeOutputParam(param);
}
