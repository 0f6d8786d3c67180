#pragma once

// What readers of a canvas's whole selection (or of its whole list) ask of it, found in one pass
// over its members and kept by the canvas's state until they change (see CanvasState). Locked
// members are left out of everything but `anyLocked`; "usable" members are also visible.

#include <QRectF>

#include <cstddef>

struct SelectionExtent {
    bool anyLocked = false;
    size_t unlocked = 0;
    QRectF rect; // of the unlocked members
    bool rectOk = false;
};

struct SelectionKinds {
    bool group = false, visible = false, hidden = false;
    bool real = false, text = false, readable = false;
    bool allFilled = false; // every unlocked member has a shape with its fill on
    bool usableImage = false, usablePolyline = false;
    bool anyLocked = false; // a member is locked (its facts are left out)

    bool operator==(const SelectionKinds& o) const
    {
        return group == o.group && visible == o.visible && hidden == o.hidden && real == o.real && text == o.text
               && readable == o.readable && allFilled == o.allFilled && usableImage == o.usableImage
               && usablePolyline == o.usablePolyline && anyLocked == o.anyLocked;
    }
};
