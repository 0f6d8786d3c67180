#pragma once

// The objects of a large scene near a small region, for a view that repaints that region without
// Qt's walk over every item. A uniform grid (SceneObjectIndex) over the objects' scene bounding
// rectangles, built from the scene's list when first asked; the objects whose bounds changed or
// that came since are looked at one by one until they are many, when the grid is built again.
// Answers are a superset: the caller applies the exact test.

#include "SceneObjectIndex.h"
#include "canvas/items/ItemHost.h"

#include <QPointer>
#include <QRectF>
#include <QString>

#include <unordered_map>
#include <unordered_set>
#include <vector>

class ScenePaintGrid {
public:
    // Forgets everything: the next query builds from the list.
    void invalidate();
    // The object's bounds are changing or changed, or it came into the list.
    void touch(InteractiveObject* object);
    // The object left the list.
    void remove(const InteractiveObject* object);
    // Adds the listed objects whose scene bounding rectangle may meet r, each once, in no order.
    void candidates(const ObjectList& list, const QRectF& r, std::vector<InteractiveObject*>* out);
    // Empty when the grid finds every listed object at its scene bounding rectangle, no object
    // that left the list and no kept one; otherwise what is wrong. A pass over everything: for
    // tests.
    QString check(const ObjectList& list) const;

private:
    void build(const ObjectList& list);
    size_t rebuildAfter() const;

    bool m_built = false;
    SceneObjectIndex m_base;
    std::vector<InteractiveObject*> m_baseObjects;
    // Touched since the build: looked at by their bounds now.
    std::unordered_map<const InteractiveObject*, QPointer<InteractiveObject>> m_touched;
    // Left since the build: their entries in the grid are stale.
    std::unordered_set<const InteractiveObject*> m_left;
};
