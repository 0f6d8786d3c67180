#pragma once

// The editable form of one polyline: its points, the current node and the closed flag. The
// polyline object keeps its state in it and the property pages exchange it with the object.

#include "param/Geometry.h"

#include <QMetaType>
#include <QPointF>

#include <cstdint>
#include <vector>

struct DS_Polyline {
    int32_t currentNode = -1; // -1: no current node
    PathConcept<Point2dConcept<double>> path;
    bool closed = false;

    int size() const;
    // Point i; (0, 0) outside the list.
    QPointF pointAt(int i) const;
    // The operations below change nothing for an index outside the list.
    void setPoint(int i, const QPointF& p);
    void append(const QPointF& p);
    // Inserts after index i (i = -1 inserts at the front).
    void insertPoint(int i, const QPointF& p);
    void removePoint(int i);
    // Points 0 .. i go to `first`, points i .. end to `second` (point i is in both); both open,
    // without a current node.
    void split(int i, DS_Polyline& first, DS_Polyline& second) const;
    // The points become those of every path of the list in order.
    void joinPaths(std::vector<PathConcept<Point2dConcept<double>>>&& paths);
    PathsConcept toPaths() const;
    Rect2dConcept boundingRect(const Matrix2dConcept<double>& m) const;
};

Q_DECLARE_METATYPE(DS_Polyline)
