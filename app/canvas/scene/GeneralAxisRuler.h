#pragma once

// The ruler of a canvas view: a horizontal bar along the top, a vertical bar along the left, the
// corner box, and the grid painter. The grid follows the ruler marks or, with the fixed grid (the
// default), lies on multiples of a spacing (10 scene units unless set).

#include "AxisRuler.h"

class AxisBar;
class AxisCornerBox;
class AxisGridPainter;
class QRectF;

class GeneralAxisRuler : public AxisRuler {
public:
    GeneralAxisRuler(QGraphicsView* view, int thickness);
    ~GeneralAxisRuler() override;

    void updateBars(const QPoint& viewPos) override;
    bool snapPoint(const QPointF& point, QPointF* out) override;
    void drawGrid(QPainter* painter, const QRectF& workArea, int flags) override;
    void relayout() override;
    void layout() override;
    void recomputeTicks() override;
    void setColor(int kind, const QColor& color) override;
    void setOption(int kind, int value) override;

    void paintChecker(QPainter* painter);
    // The bar thickness while the rulers are shown, otherwise 0.
    int thickness() const;
    // Take effect at the next layout.
    void setFixedGrid(bool on) { m_fixedGrid = on; }
    void setGridSpacing(int spacing) { m_gridSpacing = spacing; }
    bool fixedGrid() const { return m_fixedGrid; }
    int gridSpacing() const { return m_gridSpacing; }
    // The shaded range of both bars.
    void setSelectionRange(const QRectF& sceneRect);

    AxisBar* horizontalBar() const { return m_hBar; }
    AxisBar* verticalBar() const { return m_vBar; }
    AxisCornerBox* cornerBox() const { return m_corner; }
    AxisGridPainter* gridPainter() const { return m_grid; }
    // The bar thickness as constructed, also while the rulers are hidden.
    int barThickness() const { return m_barThickness; }

private:
    AxisBar* m_hBar;
    AxisBar* m_vBar;
    AxisCornerBox* m_corner;
    AxisGridPainter* m_grid;
    bool m_fixedGrid = true;
    int m_gridSpacing = 10;
    int m_barThickness;
};
