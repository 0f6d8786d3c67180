#pragma once

// The dots of a large scene's repaint (objects of a few pixels, see DrawObject::kDotPixels) drawn
// together. While a batch is open on a painter, the objects that would fill their frame collect
// it instead, in stacking order; every other item draws what was collected before it paints
// (flush), so that the picture is the one the items draw one by one. A long run of dots that
// comes again unchanged (the same rectangles, colour and device placement) is drawn from a
// picture kept since it was drawn. GUI thread only.

#include "ItemHost.h"

#include <QRectF>

#include <cstddef>

class QBrush;
class QImage;
class QPainter;
class QPen;
class QTransform;

namespace DotBatch {

// Runs of at least this many dots keep their picture for the next repaint.
constexpr size_t kKeptRunDots = 500;

// Opens a batch on the painter for the items drawn with its current transform (a batch open on
// another painter is drawn and closed first).
void open(QPainter* painter);
// Draws what was collected and closes the batch.
void close(QPainter* painter);
// The objects the open batch's items most likely are, in the order they are drawn (the scene's
// list; null: none). While the object painted is the next of them, the memory is asked for one
// some objects further on (InteractiveObject::prefetchDrawing).
void setAhead(const ObjectList* objects);
void painting(const InteractiveObject* object);
// Whether a batch is open on the painter and the painter still has the transform the batch was
// opened with: what it paints now can be collected.
bool takes(QPainter* painter);
// Qt's level of detail of the open batch's transform (QStyleOptionGraphicsItem::
// levelOfDetailFromTransform), worked out once for all the objects it takes.
qreal pixelsPerUnit();
// Collects a dot of the colour (see DrawObject::dotColour) on a painter the batch takes; false
// when the caller draws it itself.
bool collect(QPainter* painter, const QRectF& rect, int colour);
// How many dots the latest closed batch collected.
size_t lastCollected();
// Drops the kept pictures (a scene closing).
void forgetKept();

// Draws the rectangles into the picture (ARGB32 premultiplied) as a painter newly opened on it
// draws them with this world transform, pen and brush, aliased (drawRects). A rectangle whose
// pixels are certain is written straight into the picture: under a view that only scales
// (alike both ways) and shifts, with a hairline pen and a solid brush of one opaque colour, a
// rectangle of at least a pixel either way well inside the picture covers exactly the pixels
// from the one holding its first corner to the one holding its far corner. Every other one is
// drawn by a painter. Returns how many were written straight.
size_t drawInto(QImage* picture, const QTransform& device, const QPen& pen, const QBrush& brush, const QRectF* rects,
                size_t count);

// Draws the rectangles with the painter as its drawRects draws them with this pen and brush,
// aliased, under its world transform; those whose pixels are certain (as in drawInto, on the
// painter's device) are filled as those pixels, without the outline, which costs four times the
// fill of small rectangles. Leaves the pen and brush set. Returns how many were filled.
size_t drawRects(QPainter* painter, const QPen& pen, const QBrush& brush, const QRectF* rects, size_t count);

namespace detail {
extern QPainter* openPainter;
void drawCollected();
} // namespace detail

inline bool isOpenOn(const QPainter* painter)
{
    return painter == detail::openPainter;
}

// Draws what was collected on this painter before the caller paints over it.
inline void flush(QPainter* painter)
{
    if (painter == detail::openPainter)
        detail::drawCollected();
}

} // namespace DotBatch
