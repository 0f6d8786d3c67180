#include "InportObject.h"

#include "EntityPlacement.h"
#include "core/translations/Translate.h"
#include "shape/VirtualEntities.h"
#include "zurDI/ZurDoc.h"

#include <QPixmap>

InportObject::InportObject(QGraphicsItem* parent)
    : ImageAbstractObject(parent, 24, 24)
{
    const QString name = Translate::shapeTypeName(kShapeInput);
    m_entity = std::make_shared<InputEntity>(name.toStdString());
    setObjectName(name);
    setIcon(themeIcon(QStringLiteral("tool_inport.png")));
}

InportObject::~InportObject() = default;

void InportObject::sdk_setShape(std::shared_ptr<ShapeEntity> shape)
{
    auto typed = std::dynamic_pointer_cast<InputEntity>(shape);
    if (!typed)
        return;
    m_entity = std::move(typed);
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

std::shared_ptr<ShapeEntity> InportObject::sdk_shape() const
{
    return m_entity;
}

DS_Input InportObject::inputParam() const
{
    DS_Input record;
    if (m_entity)
        record.param = m_entity->getInputParam();
    return record;
}

void InportObject::setInputParam(const DS_Input& record)
{
    const std::shared_ptr<ZurDoc> doc = document();
    if (!doc || !m_entity)
        return;
    auto copy = std::dynamic_pointer_cast<InputEntity>(m_entity->clone(false));
    if (!copy)
        return;
    applyInputParam(copy, record.param);
    doc->editShape(ShapeList {m_entity}, copy, DataSourceEntityList());
}

void applyInputParam(const std::shared_ptr<InputEntity>& entity, const InputParam& param, std::optional<QPointF> place)
{
    if (!entity)
        return;
    if (place) {
        entity->changeMatrix(Matrix2dConcept<double>(1, 0, 0, 1, 0, 0));
        // A failed path generation leaves the entity where it was; the parameter is still written.
        moveEntityTo(entity.get(), place->x(), place->y());
    }
    entity->changeInputParam(param);
}
