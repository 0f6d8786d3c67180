#pragma once

// Where a view's own drawing of a small region last drew the items of one scene. Qt keeps a record
// of the place it last painted each item and, when the item moves, changes its bounds, hides or
// leaves, repaints that place; it knows nothing of the items a view drew itself (DocView draws
// small regions of a large canvas without Qt's walk over every item). So the view notes each item
// it drew in its scene's record (the scene's CanvasState owns it), and the items say when they are
// about to leave their place: the place noted is repainted then. GUI thread only.

#include <QPointer>
#include <QRect>

#include <unordered_map>

class QGraphicsItem;
class QWidget;

class PaintedPlaces {
public:
    PaintedPlaces() = default;
    ~PaintedPlaces();
    PaintedPlaces(const PaintedPlaces&) = delete;
    PaintedPlaces& operator=(const PaintedPlaces&) = delete;

    // The view drew the item over `rect` of its viewport (view pixels, as Qt's own record has it).
    void drawn(const QGraphicsItem* item, QWidget* viewport, const QRect& rect);
    // The places noted for the item and its children are repainted and forgotten.
    void leave(const QGraphicsItem* item);
    // Qt's own drawing of the viewport walked every item and keeps the right places again.
    void forget(const QWidget* viewport);
    // The viewport's pixels moved by (dx, dy) (a scroll): so did the places.
    void scrolled(const QWidget* viewport, int dx, int dy);
    // How many places are noted.
    int count() const { return static_cast<int>(m_places.size()); }
    // Whether a place is noted for the item or one of its children (for checks).
    bool isNoted(const QGraphicsItem* item) const;

    // For the items: the item (and with it its children) is about to move, change its bounds, hide
    // or leave its scene; the record of its scene's host repaints and forgets their places.
    static void leaving(const QGraphicsItem* item);
    // leaving() for the changes of QGraphicsItem::itemChange that take the item from its place.
    static void changing(const QGraphicsItem* item, int change);

private:
    struct Place {
        QPointer<QWidget> viewport;
        QRect rect;
    };
    std::unordered_map<const QGraphicsItem*, Place> m_places;
    // The places of every record: most edits run while none is noted (the last repaint was Qt's),
    // and an item then asks no scene.
    static int s_noted;
};
