/*
 * Shows a single point entity and refuses to scale, rotate or skew it. sdk_setShape takes point
 * entities only and starts a rebuild. Instead of scale or rotate handles, layoutHandles stores one
 * boundary outline, which updateHandleSize fits around the point at the current zoom. The static
 * applyPointPosition places a point by rewriting its matrix and path.
 */
#include "PointObject.h"

#include "BoundrayCollisionItem.h"
#include "core/translations/Translate.h"
#include "shape/Entities.h"

#include <QGraphicsView>

PointObject::PointObject(QGraphicsItem* parent)
    : DrawObject(parent)
{
    const QString name = Translate::shapeTypeName(kShapePoint);
    m_entity = std::make_shared<PointEntity>(name.toStdString());
    setObjectName(name);
    setHandleMask(0);
}

PointObject::~PointObject() = default;

void PointObject::sdk_setShape(std::shared_ptr<ShapeEntity> shape)
{
    auto point = std::dynamic_pointer_cast<PointEntity>(shape);
    if (!point)
        return;
    m_entity = std::move(point);
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

std::shared_ptr<ShapeEntity> PointObject::sdk_shape() const
{
    return m_entity;
}

float PointObject::pointMarkSize() const
{
    return 0.6f;
}

QRectF PointObject::sceneRect() const
{
    return boundingRect();
}

bool PointObject::usesNodeHandles() const
{
    return true;
}

void PointObject::layoutHandles()
{
    auto* outline = new BoundrayCollisionItem(this);
    storeHandle(kBoundaryKey, outline, QPointF(0, 0));
    outline->show();
    refreshHandles();
}

void PointObject::updateHandleSize()
{
    TransformFrame f;
    f.setRect(boundingRect());
    const ItemHost* host = itemHostOf(this);
    if (host && host->view()) {
        const double z = host->view()->transform().m11();
        if (z != 0)
            f.inflate(static_cast<float>(1.0 / z) * 4);
    }
    for (CollisionItem* item : handleItems()) {
        if (item->id() == kBoundaryId) {
            if (auto* outline = dynamic_cast<BoundrayCollisionItem*>(item))
                outline->setPolygon(f.polygon());
        } else if (item->id() == kLockBadgeId) {
            item->setPos(f.center().x(), f.center().y(), true);
        }
    }
}

// Returns 2, the same answer PictureObject gives for a skew.
int PointObject::previewScale(const QPointF&, float, float)
{
    return 2;
}

int PointObject::previewRotate(const QPointF&, float)
{
    return 2;
}

int PointObject::previewShear(const QPointF&, float, float)
{
    return 2;
}

void PointObject::applyPointPosition(const std::shared_ptr<PointEntity>& entity, const QPointF& p)
{
    if (!entity)
        return;
    // The matrix goes back to identity so that p is the final position; an earlier shift by (5, 0)
    // would otherwise still be added to it.
    entity->changeMatrix(Matrix2dConcept<double>(1, 0, 0, 1, 0, 0));
    // The new path holds this one point and replaces the old path.
    PathConcept<PointF2d> path;
    path.points.push_back(PointF2d(p.x(), p.y()));
    entity->changePath(path);
}
