#pragma once

// What an object-list row (ShapeItemWidget) asks of the program's one object list: the eye and
// lock toggles of a row act on the current scene through it. The object list implements this and
// registers itself when it is constructed; until then (and in a program without one) the toggles
// only change the row.

class ShapeItemWidget;

class IObjListRowHandler {
public:
    virtual ~IObjListRowHandler() = default;

    // Shows (hidden false) or hides (hidden true) the row's object; nothing without a current scene.
    virtual void onRowVisibleClicked(ShapeItemWidget* row, bool hidden) = 0;
    // Locks or unlocks the row's object; nothing without a current scene.
    virtual void onRowLockClicked(ShapeItemWidget* row, bool locked) = 0;

    // The process-wide object list, or null.
    static IObjListRowHandler* instance();
    // Called by the object list when it is constructed (and with null when it goes away).
    static void setInstance(IObjListRowHandler* handler);
};
