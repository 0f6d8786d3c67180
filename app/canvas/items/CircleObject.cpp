/*
 * Backs a canvas object with an ellipse entity and exposes its arc as start angle, sweep angle and
 * direction. An arc edit changes a clone, which goes to the document together with the held
 * entity; setting a shape swaps the entity and rebuilds.
 */
#include "CircleObject.h"

#include "core/translations/Translate.h"
#include "shape/Entities.h"
#include "zurDI/ZurDoc.h"

CircleObject::CircleObject(QGraphicsItem* parent)
    : CircleObject(nullptr, parent)
{
}

CircleObject::CircleObject(std::shared_ptr<EllipseEntity> entity, QGraphicsItem* parent)
    : DrawObject(parent)
    , m_entity(std::move(entity))
{
    const QString name = Translate::shapeTypeName(kShapeEllipse);
    // Without a given entity the object makes its own, so construction never leaves it null.
    if (!m_entity)
        m_entity = std::make_shared<EllipseEntity>(name.toStdString());
    setObjectName(name);
}

CircleObject::~CircleObject() = default;

void CircleObject::sdk_setShape(std::shared_ptr<ShapeEntity> shape)
{
    auto ellipse = std::dynamic_pointer_cast<EllipseEntity>(shape);
    // Null or a shape of another kind leaves the current entity in place.
    if (!ellipse)
        return;
    m_entity = std::move(ellipse);
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

std::shared_ptr<ShapeEntity> CircleObject::sdk_shape() const
{
    return m_entity;
}

DS_Circle CircleObject::arcParam() const
{
    DS_Circle d;
    if (!m_entity)
        return d;
    d.startAngle = static_cast<float>(m_entity->getStartAngle());
    d.sweepAngle = static_cast<float>(m_entity->getSweepAngle());
    d.clockwise = m_entity->getClockwise();
    return d;
}

void CircleObject::setArcParam(const DS_Circle& param)
{
    const std::shared_ptr<ZurDoc> doc = document();
    if (!doc || !m_entity)
        return;
    auto copy = std::dynamic_pointer_cast<EllipseEntity>(m_entity->clone(false));
    if (!copy)
        return;
    applyArcParam(copy, param);
    doc->editShape(ShapeList {m_entity}, copy, DataSourceEntityList());
    prepareGeometryChange();
}

void applyArcParam(const std::shared_ptr<EllipseEntity>& entity, const DS_Circle& param, std::optional<QRectF> rect)
{
    if (!entity)
        return;
    // A rect also places the ellipse: the matrix becomes identity and the entity takes half the
    // rect's sizes, so 40 by 20 gives 20 and 10.
    if (rect) {
        entity->changeMatrix(Matrix2dConcept<double>(1, 0, 0, 1, 0, 0));
        entity->changeCenter(PointF2d(rect->center().x(), rect->center().y()));
        entity->changeWidth(rect->width() * 0.5);
        entity->changeHeight(rect->height() * 0.5);
    }
    entity->changeStartAngle(static_cast<double>(param.startAngle));
    entity->changeSweepAngle(static_cast<double>(param.sweepAngle));
    entity->changeClockwise(param.clockwise);
}
