#pragma once

// What a canvas scene does with its object list whatever the scene: the design canvas's scene and
// the picture editor's image scene share these for selection flags, rectangles, removal, the order
// moves of a contiguous selection and the order links.

#include "canvas/items/InteractiveObject.h"
#include "shape/ShapeList.h"

#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <cstddef>
#include <vector>

class CollisionItem;

// Sets the selected flag of every listed object (null entries skipped).
void setObjectsSelectedFlag(const ObjectList& list, bool selected);
// Whether any object's entity is selected in its document.
bool anyObjectSelected(const ObjectList& list);
// The objects' entities, in list order (null objects and objects without an entity skipped).
ShapeList shapesOf(const ObjectList& list);
// The union of the objects' scene rectangles; ok: the list is not empty.
QRectF sceneRectOf(const ObjectList& list, bool* ok);

// Takes out of `objects` the first entry holding each counted object, once per count, keeping the
// order of the rest. Returns what it took: the caller keeps it alive until its order is consistent
// again.
ObjectList eraseCounted(ObjectList& objects, QHash<InteractiveObject*, int> counts);

// The positions in `order` of the run's first and last objects; false when the run is empty or
// either is missing.
bool locateRun(const ObjectList& order, const ObjectList& run, size_t* first, size_t* last);

enum class OrderMove { ToEnd, Later, ToStart, Earlier };

// [start, end) of the order rotated so that `middle` comes first.
struct OrderRotation {
    size_t start = 0;
    size_t middle = 0;
    size_t end = 0;
};

// The rotation that moves a contiguous run of the order one step (or to an end); false when the
// run is not in the order or already lies at the end it moves to.
bool orderRotation(const ObjectList& order, const ObjectList& run, OrderMove move, OrderRotation* out);

// A link line from `from` to `to` with an arrow head at `to`, both children of `owner`'s item
// (they go with it), appended to `links`.
void addOrderLink(InteractiveObject* owner, const QPointF& from, const QPointF& to, bool dotted,
                  std::vector<QPointer<CollisionItem>>* links);
// Takes the links off their scene and deletes those still alive.
void deleteOrderLinks(std::vector<QPointer<CollisionItem>>* links);
