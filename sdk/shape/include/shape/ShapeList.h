#pragma once

#include "param/Geometry.h"

#include <QMetaType>

#include <functional>
#include <memory>
#include <vector>

class ShapeEntity;
using ShapePtr = std::shared_ptr<ShapeEntity>;

// An ordered list of shapes (first = bottom in a document).
struct ShapeList : std::vector<ShapePtr> {
    using std::vector<ShapePtr>::vector;

    // The shape at i, or null when i is out of range.
    ShapePtr at(size_t i) const { return i < size() ? (*this)[i] : ShapePtr(); }
    void appendShapes(const ShapeList& other) { insert(end(), other.begin(), other.end()); }
    // Union of the shapes' ranges; the default rectangle when no shape has one.
    Rect2dConcept getRange() const;
    // Deep copies in the same order (see ShapeEntity::clone).
    ShapeList clone(bool keepId) const;
    // True when the list holds this very entity.
    bool contains(const ShapeEntity* shape) const;
};

extern const ShapeList s_emptyShapeList;

// Calls `visit` for each shape of the list and, after a group, for its members, all the way down;
// null entries are passed over.
void forEachShape(const ShapeList& shapes, const std::function<void(const ShapePtr&)>& visit);

Q_DECLARE_METATYPE(ShapeList)
