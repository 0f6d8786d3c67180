#pragma once

// Draws the grid of a canvas view under the design (grid lines, dashed sub-grid lines, a
// checkerboard) and snaps points to the grid. It keeps copies of the ruler's grid lines and the
// sorted positions to snap to, rebuilt at every layout of the ruler.

#include "AxisRuler.h"

#include <QColor>
#include <QList>
#include <QRect>

class GeneralAxisRuler;
class QPainter;
class QRectF;

class AxisGridPainter {
public:
    explicit AxisGridPainter(GeneralAxisRuler* ruler);

    // The drawing area of the view, inside the rulers (view pixels).
    void setRect(const QRect& pixelRect) { m_pixelRect = pixelRect; }
    QRect rect() const { return m_pixelRect; }
    void setGridColor(const QColor& c) { m_gridColor = c; }
    void setSubGridColor(const QColor& c) { m_subGridColor = c; }
    QColor gridColor() const { return m_gridColor; }
    QColor subGridColor() const { return m_subGridColor; }
    void setShowGrid(bool on) { m_showGrid = on; }
    void setShowSubGrid(bool on) { m_showSubGrid = on; }
    bool showGrid() const { return m_showGrid; }
    bool showSubGrid() const { return m_showSubGrid; }
    // The lines also give the snap positions: the grid values (when shown), then the sub-grid
    // values (when shown), sorted.
    void setXLines(const AxisTickList& lines);
    void setYLines(const AxisTickList& lines);
    const QList<double>& xSnapList() const { return m_xSnap; }
    const QList<double>& ySnapList() const { return m_ySnap; }

    // Flags: 1 only on the page, 2 the lines through zero dashed, 4 sub-grid lines too.
    void drawGrid(QPainter* painter, const QRectF& workArea, int flags);
    void drawChecker(QPainter* painter);
    bool snapPoint(QPointF p, QPointF* out) const;

private:
    AxisTickList m_xLines;
    AxisTickList m_yLines;
    GeneralAxisRuler* m_ruler;
    QRect m_pixelRect;
    QColor m_gridColor = QColor(220, 220, 220);
    QColor m_subGridColor = QColor(240, 240, 240);
    bool m_showGrid = true;
    bool m_showSubGrid = true;
    QList<double> m_xSnap;
    QList<double> m_ySnap;
};
