#include "KeptSelection.h"

#include "shape/ShapeEntity.h"

#include <algorithm>

namespace {

bool isSelectedObject(const InteractiveObject& object)
{
    if (const ShapeEntity* built = object.builtEntity())
        return built->isSelected();
    const std::shared_ptr<ShapeEntity> entity = object.sdk_shape();
    return entity && entity->isSelected();
}

// Where the object stands in a list whose z values rise along it, found by its own value; whether
// it is the object there.
size_t placeIn(const ObjectList& list, const InteractiveObject* object, bool* found)
{
    const auto it
        = std::lower_bound(list.begin(), list.end(), object->zValue(),
                           [](const QSharedPointer<InteractiveObject>& o, qreal v) { return o->zValue() < v; });
    *found = it != list.end() && it->data() == object;
    return static_cast<size_t>(it - list.begin());
}

} // namespace

const ObjectList& KeptSelection::of(const ObjectList& list)
{
    const uint64_t turns = ShapeEntity::selectionTurns();
    if (m_known && turns == m_turns)
        return m_every ? list : *m_objects;
    m_every = false;
    // Made anew: a list another holds is left to it as it is, not copied.
    if (m_objects.use_count() > 1)
        m_objects = std::make_shared<ObjectList>();
    ObjectList& objects = *m_objects;
    objects.clear();
    objects.reserve(list.size());
    for (const QSharedPointer<InteractiveObject>& object : list)
        if (object && isSelectedObject(*object))
            objects.push_back(object);
    m_turns = turns;
    m_known = true;
    ++m_generation;
    return objects;
}

std::shared_ptr<const ObjectList> KeptSelection::shared(const ObjectList& list)
{
    of(list);
    if (!m_every)
        return m_objects;
    // Compared element by element (one pass over two arrays): cheaper than a copy, which pays
    // a reference count on every object.
    if (!m_whole || *m_whole != list)
        m_whole = std::make_shared<ObjectList>(list);
    return m_whole;
}

void KeptSelection::followWhole(const ObjectList& left, const ObjectList& came)
{
    // The copy must not hold the objects that left, and is of use again only with those that
    // came. A few are taken out and put in in place when nobody else holds it: letting go of a
    // copy of 100,000 objects costs a reference count on each, and the next select-all would make
    // the same copy again. Each is placed by its stacking value (one that leaves keeps its own);
    // one that left and is not found there drops the copy. Its use compares it with the list.
    constexpr size_t kFew = 64;
    if (!m_whole || (left.empty() && came.empty()))
        return;
    if (m_whole.use_count() > 1 || left.size() + came.size() > kFew) {
        m_whole.reset();
        return;
    }
    ObjectList& whole = *m_whole;
    bool found = false;
    for (const QSharedPointer<InteractiveObject>& object : left) {
        if (!object)
            continue;
        const size_t at = placeIn(whole, object.data(), &found);
        if (!found) {
            m_whole.reset();
            return;
        }
        whole.erase(whole.begin() + static_cast<std::ptrdiff_t>(at));
    }
    for (const QSharedPointer<InteractiveObject>& object : came) {
        if (!object)
            continue;
        const size_t at = placeIn(whole, object.data(), &found);
        if (!found)
            whole.insert(whole.begin() + static_cast<std::ptrdiff_t>(at), object);
    }
}

void KeptSelection::keepEvery()
{
    m_every = true;
    m_known = true;
    m_turns = ShapeEntity::selectionTurns();
    ++m_generation;
}

ObjectList& KeptSelection::own()
{
    if (m_objects.use_count() > 1)
        m_objects = std::make_shared<ObjectList>(*m_objects);
    return *m_objects;
}

bool KeptSelection::isCurrent() const
{
    return m_known && ShapeEntity::selectionTurns() == m_turns;
}

size_t KeptSelection::place(const InteractiveObject* object, bool* found) const
{
    return placeIn(*m_objects, object, found);
}

void KeptSelection::follow(const ObjectList& left, const ObjectList& came, const ObjectList& touched)
{
    const uint64_t turns = ShapeEntity::selectionTurns();
    if (!m_known || turns < m_turns)
        return forget();
    if (left.empty() && came.empty() && turns == m_turns)
        return; // no flag turned anywhere: the touched ones are as they were
    followWhole(left, came);
    if (m_every) {
        // Objects that left take nothing from "every"; one that came, or a flag that turned,
        // may have made an exception.
        if (turns != m_turns || !came.empty())
            return forget();
        ++m_generation;
        return;
    }
    ++m_generation;
    bool found = false;
    for (const QSharedPointer<InteractiveObject>& object : left) {
        if (!object)
            continue;
        const size_t at = place(object.data(), &found);
        if (found) {
            ObjectList& objects = own();
            objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    // A selected object that came (an undone removal of the selection) joins in its place, after
    // those that left (one that came may take the stacking value of one that left); its flag, if
    // it turned, is not counted below, and the count then finds the list stale.
    for (const QSharedPointer<InteractiveObject>& object : came) {
        if (!object || !isSelectedObject(*object))
            continue;
        const size_t at = place(object.data(), &found);
        if (!found) {
            ObjectList& objects = own();
            objects.insert(objects.begin() + static_cast<std::ptrdiff_t>(at), object);
        }
    }
    // Every flag that turned since the kept objects were right must show here as a change of
    // membership; anything else turned where this list does not look.
    uint64_t seen = 0;
    for (const QSharedPointer<InteractiveObject>& object : touched) {
        if (!object)
            continue;
        const size_t at = place(object.data(), &found);
        if (isSelectedObject(*object) == found)
            continue;
        ++seen;
        ObjectList& objects = own();
        if (found)
            objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(at));
        else
            objects.insert(objects.begin() + static_cast<std::ptrdiff_t>(at), object);
    }
    if (turns - m_turns != seen)
        return forget();
    m_turns = turns;
}

QString KeptSelection::check(const ObjectList& list) const
{
    if (!isCurrent())
        return QString(); // read again at the next use
    ObjectList selected;
    for (const QSharedPointer<InteractiveObject>& object : list)
        if (object && isSelectedObject(*object))
            selected.push_back(object);
    if (m_every)
        return selected == list ? QString()
                                : QStringLiteral("the kept selection says every object, and one is not selected");
    return selected == *m_objects ? QString()
                                  : QStringLiteral("the kept selection is not the selected objects in list order");
}
