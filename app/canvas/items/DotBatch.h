#pragma once

// The dots of a large scene's repaint (objects of a few pixels, see DrawObject::kDotPixels) drawn
// together. While a batch is open on a painter, the objects that would fill their frame collect
// it instead, in stacking order; every other item draws what was collected before it paints
// (flush), so that the picture is the one the items draw one by one. A long run of dots that
// comes again unchanged (the same rectangles, colour and device placement) is drawn from a
// picture kept since it was drawn. GUI thread only.

#include <QRectF>

#include <cstddef>

class QPainter;

namespace DotBatch {

// Runs of at least this many dots keep their picture for the next repaint.
constexpr size_t kKeptRunDots = 500;

// Opens a batch on the painter for the items drawn with its current transform (a batch open on
// another painter is drawn and closed first).
void open(QPainter* painter);
// Draws what was collected and closes the batch.
void close(QPainter* painter);
// Collects a dot of the colour (see DrawObject::dotColour) when a batch is open on the painter
// and the painter is as the batch expects; false when the caller draws it itself.
bool collect(QPainter* painter, const QRectF& rect, int colour);
// How many dots the latest closed batch collected.
size_t lastCollected();
// Drops the kept pictures (a scene closing).
void forgetKept();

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
