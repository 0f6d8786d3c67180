#pragma once

// Smooth freehand strokes: a cardinal spline through the points (Hermite segments whose tangents
// are the tension times the chord between the neighbouring points), sampled at a fixed number of
// points per segment and joined by straight lines. Tension 0.5 gives a Catmull-Rom spline.

#include <QList>
#include <QPainterPath>
#include <QPointF>

// Fewer than two points, or samples <= 0, give an empty path. An open stroke ends one sample
// before its last point.
QPainterPath smoothPath(const QList<QPointF>& points, bool closed, double tension, int samples);
// The same over x, y pairs.
QPainterPath smoothPathFromCoords(const QList<double>& coords, bool closed, double tension, int samples);
