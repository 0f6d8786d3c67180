#pragma once

// Where a view's own drawing of a small region last drew items. Qt keeps a record of the place it
// last painted each item and, when the item moves, changes its bounds, hides or leaves, repaints
// that place; it knows nothing of the items a view drew itself (DocView draws small regions of a
// large canvas without Qt's walk over every item). So the view notes each item it drew here, and
// the items say when they are about to leave their place: the place noted is repainted then.
// GUI thread only.

#include <QRect>

class QGraphicsItem;
class QWidget;

namespace PaintedPlaces {

// The view drew the item over `rect` of its viewport (view pixels, as Qt's own record has it).
void drawn(const QGraphicsItem* item, QWidget* viewport, const QRect& rect);
// The item (and with it its children) is about to move, change its bounds, hide or leave its
// scene: the places noted for them are repainted and forgotten.
void leaving(const QGraphicsItem* item);
// leaving() for the changes of QGraphicsItem::itemChange that take the item from its place.
void changing(const QGraphicsItem* item, int change);
// Qt's own drawing of the viewport walked every item and keeps the right places again.
void forget(const QWidget* viewport);
// The viewport's pixels moved by (dx, dy) (a scroll): so did the places.
void scrolled(const QWidget* viewport, int dx, int dy);
// How many places are noted (for tests).
int count();
// Whether a place is noted for the item or one of its children (for checks).
bool isNoted(const QGraphicsItem* item);

} // namespace PaintedPlaces
