/*
 * Shows a rectangle entity and translates its corner radii between the entity's lengths and the
 * record's percentages of half the shorter side. Edits inside a document are made on a clone that
 * editShape exchanges for the current entity. The writer sets the size first and the radii
 * afterwards, because the percentages refer to the final size.
 */
#include "RectObject.h"

#include "EntityPlacement.h"
#include "core/translations/Translate.h"
#include "shape/Entities.h"
#include "zurDI/ZurDoc.h"

RectObject::RectObject(QGraphicsItem* parent)
    : RectObject(nullptr, parent)
{
}

RectObject::RectObject(std::shared_ptr<RectangleEntity> entity, QGraphicsItem* parent)
    : DrawObject(parent)
    , m_entity(std::move(entity))
{
    const QString name = Translate::shapeTypeName(kShapeRectangle);
    if (!m_entity)
        m_entity = std::make_shared<RectangleEntity>(name.toStdString());
    setObjectName(name);
}

RectObject::~RectObject() = default;

void RectObject::sdk_setShape(std::shared_ptr<ShapeEntity> shape)
{
    auto rect = std::dynamic_pointer_cast<RectangleEntity>(shape);
    if (!rect)
        return;
    m_entity = std::move(rect);
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

std::shared_ptr<ShapeEntity> RectObject::sdk_shape() const
{
    return m_entity;
}

DS_Rect RectObject::rectParam() const
{
    DS_Rect d;
    if (!m_entity)
        return d;
    d.clockwise = m_entity->getClockwise();
    d.sizeLock = isSizeLocked();
    // In a rectangle of 100 by 40 half the shorter side is 20, so a radius of 5 reads as 25 %.
    const double half = std::min(m_entity->getWidth(), m_entity->getHeight()) * 0.5;
    const RectangleEntity::ArcRadii& radii = m_entity->getArcRadius();
    for (size_t i = 0; i < radii.size(); ++i) {
        // A rectangle without area has no radius to speak of: 0 %, not a division by zero.
        d.radii[i] = half > 0 ? Point2dConcept<double>(radii[i].x() / half * 100, radii[i].y() / half * 100)
                              : Point2dConcept<double>(0, 0);
    }
    return d;
}

void RectObject::setRectParam(const DS_Rect& param, std::optional<QRectF> target)
{
    const std::shared_ptr<ZurDoc> doc = document();
    if (!doc || !m_entity)
        return;
    auto copy = std::dynamic_pointer_cast<RectangleEntity>(m_entity->clone(false));
    if (!copy)
        return;
    applyRectParam(copy, param, target);
    doc->editShape(ShapeList {m_entity}, copy, DataSourceEntityList());
}

void applyRectParam(const std::shared_ptr<RectangleEntity>& entity, const DS_Rect& param, std::optional<QRectF> target)
{
    if (!entity)
        return;
    if (target) {
        // Clears any rotation, skew and offset, so that the new width and height hold unscaled
        // before the rectangle is moved to the target's centre.
        entity->changeMatrix(Matrix2dConcept<double>(1, 0, 0, 1, 0, 0));
        entity->changeWidth(target->width());
        // A locked size takes the width for both sides: a target of 80 by 50 gives 80 by 80 around
        // the same centre.
        entity->changeHeight(param.sizeLock ? target->width() : target->height());
        moveEntityTo(entity.get(), target->center().x(), target->center().y());
    }
    // The user data is read, changed in one key and written back whole, which keeps its other
    // entries.
    Variant data = entity->getUserData();
    data.set("WHLock", param.sizeLock);
    entity->changeUserData(data);
    // Measured after the resize: at 80 by 50 half the shorter side is 25, so 20 % becomes a radius
    // of 5. Without a target the present size counts.
    const double half = std::min(entity->getWidth(), entity->getHeight()) * 0.5;
    RectangleEntity::ArcRadii radii;
    for (size_t i = 0; i < radii.size(); ++i)
        radii[i] = PointF2d(param.radii[i].x() * half / 100, param.radii[i].y() * half / 100);
    entity->changeArcRadius(radii);
    entity->changeClockwise(param.clockwise);
}
