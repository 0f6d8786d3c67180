#pragma once

#include "ItemHost.h"

class InteractiveObject;
class QObject;

// What the canvas tells the object list after it has changed the objects or their order. The
// object list implements it and registers itself while it lives; without one (a canvas alone)
// instance() is null and there is no list to keep up to date.
class ObjectListLink {
public:
    virtual ~ObjectListLink();

    // The registered list, or null.
    static ObjectListLink* instance();
    static void setInstance(ObjectListLink* link);

    // The number of rows.
    virtual int itemCount() const = 0;
    // An arrange command the canvas has applied: 12 selected rows up one, 13 down one, 14 to the
    // top, 15 to the bottom.
    virtual void reorderItems(int code) = 0;
    // Aligns the rows with the current scene's objects (1 after additions, 0 after arrays and
    // contours).
    virtual void syncItems(int reason) = 0;
    // Drops the rows of deleted objects, then syncItems(0).
    virtual void refresh() = 0;
    // What a change did to the canvas's list: objects that left it, objects that came into it
    // (each at its place in the list), objects whose selection may have turned; `whole` when the
    // list was read anew and its changes are not named.
    struct Changes {
        ObjectList left, came, turned;
        bool whole = false;
    };
    // Follows the change at the cost of the rows it names (refresh() when it is whole).
    virtual void followChanges(const Changes& changes) = 0;
    // Re-reads names, icons and states of the rows (what: 4 lock, 2 visibility).
    virtual void updateItems(int what, int flag) = 0;
    virtual void removeDeletedItems() = 0;
    // Selects the rows whose objects are selected.
    virtual void syncSelection() = 0;
    // An object changed; both arguments are informative only.
    virtual void onObjectChanged(InteractiveObject* object, QObject* other) = 0;
};
