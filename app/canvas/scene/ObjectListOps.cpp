/*
 * Works on ordered lists of shared canvas objects: flags, entities, bounds, removal, reordering
 * and the link graphics between objects. Reordering is only computed, as a rotation found from the
 * positions of a run's ends; applying it is left to the caller. Link items are tracked by guarded
 * pointers, because an owner may delete them first.
 */
#include "ObjectListOps.h"

#include "canvas/items/ArrowCollisionItem.h"
#include "canvas/items/CollisionItem.h"
#include "canvas/items/CollisionPathItem.h"

#include <QGraphicsScene>
#include <QLineF>
#include <QPainterPath>

void setObjectsSelectedFlag(const ObjectList& list, bool selected)
{
    for (const QSharedPointer<InteractiveObject>& object : list)
        if (object)
            object->setSelected(selected);
}

// Reads the entity's flag, not the object's, so an object without an entity counts as unselected.
bool anyObjectSelected(const ObjectList& list)
{
    for (const QSharedPointer<InteractiveObject>& object : list)
        if (object && object->sdk_shape() && object->sdk_shape()->isSelected())
            return true;
    return false;
}

ShapeList shapesOf(const ObjectList& list)
{
    ShapeList shapes;
    for (const QSharedPointer<InteractiveObject>& object : list)
        if (object)
            if (std::shared_ptr<ShapeEntity> entity = object->sdk_shape())
                shapes.push_back(entity);
    return shapes;
}

QRectF sceneRectOf(const ObjectList& list, bool* ok)
{
    QRectF r;
    bool first = true;
    for (const QSharedPointer<InteractiveObject>& object : list) {
        if (!object)
            continue;
        r = first ? object->sceneRect() : r.united(object->sceneRect());
        first = false;
    }
    if (ok)
        *ok = !list.empty();
    return r;
}

// The counts are a copy, so counting down leaves the caller's untouched. With A B A C and a count
// of 1 for A, the first A is returned and B A C remains. A count above the number of entries
// simply takes those there are.
ObjectList eraseCounted(ObjectList& objects, QHash<InteractiveObject*, int> counts)
{
    ObjectList kept;
    kept.reserve(objects.size());
    ObjectList erased;
    for (QSharedPointer<InteractiveObject>& object : objects) {
        auto it = counts.find(object.data());
        if (it != counts.end() && it.value() > 0) {
            --it.value();
            erased.push_back(std::move(object));
        } else {
            kept.push_back(std::move(object));
        }
    }
    objects = std::move(kept);
    return erased;
}

// Only the two ends are looked up. The caller must ensure that the run is contiguous and in the
// same sequence as the order, or the range found will not match it.
bool locateRun(const ObjectList& order, const ObjectList& run, size_t* first, size_t* last)
{
    if (run.empty())
        return false;
    *first = findObject(order, run.front());
    *last = findObject(order, run.back());
    return *first < order.size() && *last < order.size();
}

// For A B C D E F and the run C D (first 2, last 3): ToEnd gives {2, 4, 6}, A B E F C D; Later {2,
// 4, 5}, A B E C D F; ToStart {0, 2, 4}, C D A B E F; Earlier {1, 2, 4}, A C D B E F. The end
// checks keep both parts of the rotation non-empty.
bool orderRotation(const ObjectList& order, const ObjectList& run, OrderMove move, OrderRotation* out)
{
    size_t first = 0, last = 0;
    if (!locateRun(order, run, &first, &last))
        return false;
    switch (move) {
    case OrderMove::ToEnd:
        if (last + 1 >= order.size())
            return false;
        *out = {first, last + 1, order.size()};
        return true;
    case OrderMove::Later:
        if (last + 1 >= order.size())
            return false;
        *out = {first, last + 1, last + 2};
        return true;
    case OrderMove::ToStart:
        if (first == 0)
            return false;
        *out = {0, first, last + 1};
        return true;
    case OrderMove::Earlier:
        if (first == 0)
            return false;
        *out = {first - 1, first, last + 1};
        return true;
    }
    return false;
}

void addOrderLink(InteractiveObject* owner, const QPointF& from, const QPointF& to, bool dotted,
                  std::vector<QPointer<CollisionItem>>* links)
{
    auto* line = new CollisionPathItem(owner, -1);
    if (dotted)
        line->setPenStyle(Qt::DotLine);
    QPainterPath path;
    path.moveTo(from);
    path.lineTo(to);
    line->setPath(path);
    line->show();
    links->emplace_back(line);
    auto* head = new ArrowCollisionItem(owner);
    head->setArrow(QLineF(from, to), to);
    head->show();
    links->emplace_back(head);
}

// A link whose owner is gone reads as null and is skipped, which avoids a double delete. The rest
// leave their scene before deletion, and the emptied list makes a second call harmless.
void deleteOrderLinks(std::vector<QPointer<CollisionItem>>* links)
{
    for (const QPointer<CollisionItem>& link : *links) {
        if (!link)
            continue; // went with its object
        QGraphicsItem* item = link->graphicsItem();
        if (item->scene())
            item->scene()->removeItem(item);
        delete link.data();
    }
    links->clear();
}
