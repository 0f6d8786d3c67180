#pragma once

// The selected objects of a scene's list, in list order, kept between changes: one pass over the
// list makes them, and a scene that knows what changed (objects that left or came into the list,
// objects whose selection flag may have turned) keeps them up to date at the cost of that change.
// Any selection flag turned elsewhere (ShapeEntity::selectionTurns counts every turn) makes the
// next use read the list again, so the kept selection is never older than the flags.

#include "canvas/items/InteractiveObject.h"

#include <QString>

#include <cstdint>
#include <memory>

class KeptSelection {
public:
    // The objects of `list` whose entity is selected (locked ones included), in list order.
    const ObjectList& of(const ObjectList& list);
    // The same objects as one list others may hold: the kept list is not changed under them (a
    // change while it is held makes a list of its own), so a holder needs no copy of its own.
    std::shared_ptr<const ObjectList> shared(const ObjectList& list);
    // The list changed in a way the selection was not told of: the next use reads it again.
    void forget()
    {
        m_known = false;
        m_every = false;
        m_whole.reset();
        ++m_generation;
    }
    // Every object of the list is selected now (the caller knows it without looking): until a
    // flag turns or an object comes, the list itself is the selection, with no pass and no copy.
    void keepEvery();
    // Kept as "every object of the list", and no flag turned since.
    bool isEvery() const { return m_every && isCurrent(); }
    // Changes whenever the kept objects may have changed.
    uint64_t generation() const { return m_generation; }
    // Known, and no selection flag turned anywhere since: a change needs not name its objects.
    bool isCurrent() const;
    // Follows a change of a list whose stacking values rise along it: `left` are objects that
    // left it, `came` objects that came into it, `touched` objects still in it whose flags may
    // have turned (an object may be named twice). Selected objects that came join the kept ones.
    // When the flags that turned are not all among `touched` (a flag of an object that came is
    // never counted), the next use reads the list again.
    void follow(const ObjectList& left, const ObjectList& came, const ObjectList& touched);
    // Empty when the kept objects, while current, are the selected objects of the list in list
    // order; otherwise what is wrong. A pass over the list: for tests.
    QString check(const ObjectList& list) const;

private:
    // The position of the object among the kept ones by its stacking value, or where it would go.
    size_t place(const InteractiveObject* object, bool* found) const;
    // The kept list, made the kept object's own first when another holds it.
    ObjectList& own();
    // The whole list's copy without the objects that left and with those that came (or none).
    void followWhole(const ObjectList& left, const ObjectList& came);

    std::shared_ptr<ObjectList> m_objects = std::make_shared<ObjectList>();
    // A copy of the list for holders while every object is selected, made on first demand and
    // kept until an object leaves (select-all again after a deselect makes none).
    std::shared_ptr<ObjectList> m_whole;
    bool m_every = false;
    uint64_t m_turns = 0; // ShapeEntity::selectionTurns when the kept objects were right
    uint64_t m_generation = 0;
    bool m_known = false;
};
