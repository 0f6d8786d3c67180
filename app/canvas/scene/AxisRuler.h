#pragma once

// The rulers, grid and grid snapping of a canvas view, as the view sees them: marks chosen from a
// fixed table of steps so that labels never crowd, grid lines either on the ruler marks or on
// multiples of a fixed spacing, and the snapping of points to those lines. Scene units and the
// view's pixels; the view's own transform (y up on the design canvas) decides the direction.

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QString>

#include <vector>

class QGraphicsView;
class QPainter;
class QRectF;

// One ruler mark; grid marks have no label.
struct AxisTick {
    double value = 0.0;
    QString label;
};

// Labelled marks in ascending order and the unlabelled marks between them.
struct AxisTickList {
    std::vector<AxisTick> marks;
    std::vector<double> minor;
};

class AxisRuler {
public:
    static constexpr int kStepCount = 19;
    static constexpr int kSubdivisionCount = 3;

    AxisRuler(QGraphicsView* view, int thickness);
    virtual ~AxisRuler();
    AxisRuler(const AxisRuler&) = delete;
    AxisRuler& operator=(const AxisRuler&) = delete;

    // Moves the cursor markers of the bars to the view position.
    virtual void updateBars(const QPoint& viewPos);
    // The nearest grid crossing; false (and `out` untouched) when there is nothing to snap to.
    virtual bool snapPoint(const QPointF& point, QPointF* out);
    virtual void drawGrid(QPainter* painter, const QRectF& workArea, int flags);
    virtual void relayout() = 0;
    // Recomputes ranges, marks and grid from the view's size and transform.
    virtual void layout() = 0;
    virtual void recomputeTicks() = 0;
    // Kinds: 2 grid, 3 sub-grid, 4 bar background, 5 bar lines, 6 marks and labels, 7 selection
    // shading, 8 cursor marker.
    virtual void setColor(int kind, const QColor& color);
    // Kinds: 0 rulers shown, 1 grid lines, 2 sub-grid lines.
    virtual void setOption(int kind, int value);

    // The candidate distances between labelled marks and the candidate subdivisions.
    void stepTable(std::vector<double>* steps, std::vector<int>* subdivisions) const;

    QGraphicsView* view() const { return m_view; }
    const AxisTickList& horizontalMarks() const { return m_hMarks; }
    const AxisTickList& verticalMarks() const { return m_vMarks; }
    const AxisTickList& gridXLines() const { return m_gridX; }
    const AxisTickList& gridYLines() const { return m_gridY; }
    // Scene x at the drawing area's left edge and at the view's right edge.
    double visibleXStart() const { return m_xRange[0]; }
    double visibleXEnd() const { return m_xRange[1]; }
    // Scene y at the view's bottom edge and at the drawing area's top edge.
    double visibleYStart() const { return m_yRange[0]; }
    double visibleYEnd() const { return m_yRange[1]; }

protected:
    double m_steps[kStepCount]
        = {0.1, 0.2, 0.5, 1, 2, 5, 10, 25, 50, 100, 250, 500, 1000, 2500, 5000, 10000, 25000, 50000, 100000};
    int m_subdivisions[kSubdivisionCount] = {1, 2, 5};
    double m_xRange[2] = {0, 0};
    double m_yRange[2] = {0, 0};
    AxisTickList m_hMarks;
    AxisTickList m_vMarks;
    AxisTickList m_gridX;
    AxisTickList m_gridY;
    QGraphicsView* m_view;
    int m_thickness;
};
