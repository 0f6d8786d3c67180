/*
 * Bounds, copies and searches a list of shape pointers, in which null entries are allowed, and
 * walks it down through the sub-shapes.
 */
#include "shape/ShapeList.h"

#include "shape/ShapeEntity.h"

const ShapeList s_emptyShapeList;

Rect2dConcept ShapeList::getRange() const
{
    Rect2dConcept r;
    for (const ShapePtr& s : *this)
        if (s)
            r = r.united(s->getRange());
    return r;
}

ShapeList ShapeList::clone(bool keepId) const
{
    ShapeList copies;
    copies.reserve(size());
    // Null entries are kept, so an index means the same in both lists.
    for (const ShapePtr& s : *this)
        copies.push_back(s ? s->clone(keepId) : ShapePtr());
    return copies;
}

bool ShapeList::contains(const ShapeEntity* shape) const
{
    for (const ShapePtr& s : *this)
        if (s.get() == shape)
            return true;
    return false;
}

void forEachShape(const ShapeList& shapes, const std::function<void(const ShapePtr&)>& visit)
{
    for (const ShapePtr& s : shapes) {
        if (!s)
            continue;
        // A parent comes before its sub-shapes, depth first.
        visit(s);
        forEachShape(s->getSubShapeList(), visit);
    }
}
