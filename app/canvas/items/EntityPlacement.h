#pragma once

// Places a shape entity by its anchor point: how the canvas objects put a new entity where its
// record says.

#include "param/Geometry.h"
#include "utils/SdkError.h"

class ShapeEntity;

// Generates the entity's logic path and moves its anchor point to (x, y); the generation error
// when that fails.
SdkError moveEntityTo(ShapeEntity* entity, double x, double y);
void moveEntityAnchorTo(ShapeEntity* entity, double x, double y, Point2dConcept<double> anchor);
// Scales the entity about its anchor point.
void scaleEntityAtAnchor(ShapeEntity* entity, double sx, double sy);
