/*
 * Turns a target anchor position into a relative translation; a null entity is an error in
 * moveEntityTo and ignored by the other two.
 */
#include "EntityPlacement.h"

#include "shape/ShapeEntity.h"

SdkError moveEntityTo(ShapeEntity* entity, double x, double y)
{
    if (!entity)
        return kErrIllegalParam;
    // Runs before the anchor is read, and a failure returns before any move.
    const SdkError err = entity->generateLogicPath();
    if (err != 0)
        return err;
    moveEntityAnchorTo(entity, x, y, entity->getAnchorPoint());
    return 0;
}

void moveEntityAnchorTo(ShapeEntity* entity, double x, double y, Point2dConcept<double> anchor)
{
    // An anchor at (2, 3) sent to (10, 5) shifts the entity by (8, 2).
    if (entity)
        entity->translate(x - anchor.x(), y - anchor.y());
}

void scaleEntityAtAnchor(ShapeEntity* entity, double sx, double sy)
{
    if (entity)
        entity->scaleEx(sx, sy, entity->getAnchorPoint());
}
