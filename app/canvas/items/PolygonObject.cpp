/*
 * Shows a regular polygon entity on the canvas and carries its side count and corner radius to and
 * from a plain record. The object holds one shared entity, never null after construction. Changing
 * it inside a document goes through a clone that editShape puts in its place, while the static
 * writer alters a polygon directly and so serves both that clone and polygons not yet in a
 * document.
 */
#include "PolygonObject.h"

#include "EntityPlacement.h"
#include "core/translations/Translate.h"
#include "shape/Entities.h"
#include "zurDI/ZurDoc.h"

PolygonObject::PolygonObject(QGraphicsItem* parent)
    : PolygonObject(nullptr, parent)
{
}

PolygonObject::PolygonObject(std::shared_ptr<PolygonEntity> entity, QGraphicsItem* parent)
    : DrawObject(parent)
    , m_entity(std::move(entity))
{
    const QString name = Translate::shapeTypeName(kShapePolygon);
    if (!m_entity)
        m_entity = std::make_shared<PolygonEntity>(name.toStdString());
    setObjectName(name);
}

PolygonObject::~PolygonObject() = default;

void PolygonObject::sdk_setShape(std::shared_ptr<ShapeEntity> shape)
{
    auto polygon = std::dynamic_pointer_cast<PolygonEntity>(shape);
    if (!polygon)
        return;
    // A shape of another kind has returned above, so the object keeps its old polygon.
    m_entity = std::move(polygon);
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

std::shared_ptr<ShapeEntity> PolygonObject::sdk_shape() const
{
    return m_entity;
}

DS_Polygon PolygonObject::polygonParam() const
{
    DS_Polygon d;
    if (!m_entity)
        return d;
    d.sideCount = static_cast<int>(m_entity->getSideCount());
    d.arcRadius = m_entity->getArcRadius();
    return d;
}

void PolygonObject::setPolygonParam(const DS_Polygon& param, std::optional<QRectF> rect)
{
    const std::shared_ptr<ZurDoc> doc = document();
    if (!doc || !m_entity)
        return;
    auto copy = std::dynamic_pointer_cast<PolygonEntity>(m_entity->clone(false));
    if (!copy)
        return;
    applyPolygonParams(copy, param, rect);
    doc->editShape(ShapeList {m_entity}, copy, DataSourceEntityList());
    rebuild(true);
}

void PolygonObject::applyPolygonParams(const std::shared_ptr<PolygonEntity>& entity, const DS_Polygon& param,
                                       std::optional<QRectF> rect)
{
    if (!entity)
        return;
    // A count below the minimum (a negative one too, which turns huge) is refused by the entity.
    entity->changeSideCount(static_cast<size_t>(param.sideCount));
    entity->changeArcRadius(param.arcRadius);
    // Only the width sets the size: a rectangle 40 wide and 30 high gives a circumradius of 20,
    // centred on the rectangle.
    if (rect) {
        entity->changeCircumCircleRadius(static_cast<float>(rect->width() * 0.5));
        moveEntityTo(entity.get(), rect->center().x(), rect->center().y());
    }
}
