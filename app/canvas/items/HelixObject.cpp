/*
 * Keeps a spiral entity behind a canvas object and carries its settings to and from a plain
 * DS_Helix record. Reading copies the entity's values out. Writing changes a clone and passes it
 * to the document together with the current entity, so the held one is not altered in place. The
 * function that applies a record can also fit the spiral to a rectangle.
 */
#include "HelixObject.h"

#include "core/translations/Translate.h"
#include "shape/Entities.h"
#include "zurDI/ZurDoc.h"

#include <QRectF>

#include <algorithm>

HelixObject::HelixObject(QGraphicsItem* parent)
    : DrawObject(parent)
{
    const QString name = Translate::shapeTypeName(kShapeSpiral);
    m_entity = std::make_shared<SpiralEntity>(name.toStdString());
    setObjectName(name);
}

HelixObject::~HelixObject() = default;

void HelixObject::sdk_setShape(std::shared_ptr<ShapeEntity> shape)
{
    auto spiral = std::dynamic_pointer_cast<SpiralEntity>(shape);
    // Null or another kind of shape leaves the current entity in place and triggers no rebuild, so
    // m_entity stays non-null after construction.
    if (!spiral)
        return;
    m_entity = std::move(spiral);
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

std::shared_ptr<ShapeEntity> HelixObject::sdk_shape() const
{
    return m_entity;
}

DS_Helix HelixObject::helixParam() const
{
    DS_Helix d;
    if (!m_entity)
        return d;
    d.distType = m_entity->getDistType();
    d.dirType = m_entity->getDirType();
    d.minRadius = m_entity->getMinRadius();
    d.minDistance = m_entity->getMinDistance();
    d.maxDistance = m_entity->getMaxDistance();
    d.distIncreasement = m_entity->getDistIncreasement();
    d.outerRingCount = m_entity->getOuterRingCount();
    d.innerRingCount = m_entity->getInnerRingCount();
    return d;
}

void HelixObject::setHelixParam(const DS_Helix& param, QRectF* rect)
{
    const std::shared_ptr<ZurDoc> doc = document();
    if (!doc || !m_entity)
        return;
    auto copy = std::dynamic_pointer_cast<SpiralEntity>(m_entity->clone(false));
    if (!copy)
        return;
    applyHelixParams(copy, param, rect);
    doc->editShape(ShapeList {m_entity}, copy, DataSourceEntityList());
}

// Without `rect`, the entity keeps its outline and matrix and only the settings change. A click's
// zero-sized `rect` is enlarged in place, so the caller sees the new size.
void HelixObject::applyHelixParams(const std::shared_ptr<SpiralEntity>& entity, const DS_Helix& param, QRectF* rect)
{
    if (!entity)
        return;
    double minRadius = param.minRadius;
    if (rect) {
        if (rect->width() == 0 && rect->height() == 0) {
            // A click: the square grows from the click point, which stays its corner.
            rect->setWidth(10);
            rect->setHeight(10);
        }
        auto outline = std::make_shared<RectangleEntity>(std::string());
        outline->changeHeight(rect->height());
        outline->changeWidth(rect->width());
        outline->translate(rect->center().x(), rect->center().y());
        outline->generateLogicPath();
        // The outline already sits at the rectangle's centre, so an earlier placement left in the
        // matrix would shift it again.
        entity->changeMatrix(Matrix2dConcept<double>(1, 0, 0, 1, 0, 0));
        entity->changeOutlineShape(outline);
        // Caps the inner radius at half the shorter side: for 30 by 12, half is 6, so a radius of
        // 8 becomes 6 and 4 stays.
        const float half = std::min(static_cast<float>(rect->height() / 2), static_cast<float>(rect->width() / 2));
        minRadius = std::min(half, static_cast<float>(param.minRadius));
    }
    entity->changeDistType(param.distType);
    entity->changeDirType(param.dirType);
    entity->changeMinRadius(minRadius);
    entity->changeMinDistance(param.minDistance);
    entity->changeMaxDistance(param.maxDistance);
    entity->changeDistIncreasement(param.distIncreasement);
    entity->changeOuterRingCount(param.outerRingCount);
    entity->changeInnerRingCount(param.innerRingCount);
}
