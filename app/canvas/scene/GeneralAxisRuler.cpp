/*
 * Keeps two ruler bars, a corner box and a grid painter in step with what a graphics view shows. A
 * layout sizes the bars, maps the view's edges to scene coordinates, has the ticks computed from
 * those ranges and hands the resulting lines to the painter, which then serves drawing and
 * snapping. Colours and options arrive as numbered kinds and are passed on to the bars or the
 * painter. Spacing and visibility changes reach the grid's geometry only through a later layout.
 */
#include "GeneralAxisRuler.h"

#include "AxisBar.h"
#include "AxisGridPainter.h"

#include <QGraphicsView>

#include <cmath>

namespace {

// More lines than any screen can show means a degenerate view or spacing: no grid then.
constexpr double kMaxGridLines = 100000;

// Appends v, v + step, ... up to `last` (inclusive); nothing for bounds or a step that cannot
// make a finite run.
template <typename F> void forEachGridValue(double first, double last, double step, F&& visit)
{
    // Written as a negation so that a NaN step is refused too. The line limit is tested on the
    // double, before the cast below, which an oversized quotient would overflow.
    if (!(step > 0) || !std::isfinite(first) || !std::isfinite(last) || last < first
        || (last - first) / step > kMaxGridLines)
        return;
    // The small addend keeps a last line that rounding would lose: 0.3 / 0.1 comes out just under
    // 3 and would floor to 2. Each value is then multiplied out from the first, so errors do not
    // add up along the run.
    const long long count = static_cast<long long>(std::floor((last - first) / step + 1e-9));
    for (long long k = 0; k <= count; ++k)
        visit(first + static_cast<double>(k) * step);
}

} // namespace

// Only positions are fixed here; the bars get their lengths and ranges in layout(). The bars,
// corner box and painter belong to this object, and the destructor deletes them.
GeneralAxisRuler::GeneralAxisRuler(QGraphicsView* view, int thickness)
    : AxisRuler(view, thickness)
    , m_barThickness(thickness)
{
    m_hBar = new AxisBar(this, AxisBar::Horizontal, view);
    m_vBar = new AxisBar(this, AxisBar::Vertical, view);
    m_corner = new AxisCornerBox(view);
    m_hBar->move(thickness, 0);
    m_vBar->move(0, thickness);
    m_corner->setGeometry(0, 0, thickness, thickness);
    m_grid = new AxisGridPainter(this);
}

GeneralAxisRuler::~GeneralAxisRuler()
{
    delete m_hBar;
    delete m_vBar;
    delete m_corner;
    delete m_grid;
}

void GeneralAxisRuler::updateBars(const QPoint& viewPos)
{
    m_hBar->setCursorPos(viewPos);
    m_vBar->setCursorPos(viewPos);
}

bool GeneralAxisRuler::snapPoint(const QPointF& point, QPointF* out)
{
    return m_grid->snapPoint(point, out);
}

void GeneralAxisRuler::drawGrid(QPainter* painter, const QRectF& workArea, int flags)
{
    m_grid->drawGrid(painter, workArea, flags);
}

void GeneralAxisRuler::paintChecker(QPainter* painter)
{
    m_grid->drawChecker(painter);
}

// The corner box answers for both bars as well, because setOption shows and hides the three
// together.
int GeneralAxisRuler::thickness() const
{
    return m_corner->isHidden() ? 0 : m_thickness;
}

void GeneralAxisRuler::relayout()
{
    layout();
}

void GeneralAxisRuler::layout()
{
    const int w = m_view->width();
    const int h = m_view->height();
    const int t = m_thickness;
    m_hBar->resize(w - t, t);
    m_vBar->resize(t, h - t);
    // Zero while the rulers are hidden, so the grid then starts at the view's own corner. In an
    // 800 by 600 view with bars of 20, the grid is 780 by 580 with rulers and 800 by 600 without.
    const int c = thickness();
    m_xRange[0] = m_view->mapToScene(QPoint(c, c)).x();
    m_xRange[1] = m_view->mapToScene(QPoint(w, c)).x();
    m_hBar->setRange(m_xRange[0], m_xRange[1]);
    m_yRange[0] = m_view->mapToScene(QPoint(c, h)).y();
    m_yRange[1] = m_view->mapToScene(QPoint(c, c)).y();
    m_vBar->setRange(m_yRange[0], m_yRange[1]);
    m_grid->setRect(QRect(c, c, w - c, h - c));
    // Must follow both setRange calls, since the ticks depend on the ranges, and precede setXLines
    // and setYLines, which pass on the lists it fills.
    recomputeTicks();
    m_grid->setXLines(m_gridX);
    m_grid->setYLines(m_gridY);
}

void GeneralAxisRuler::recomputeTicks()
{
    m_hBar->computeTicks(m_hMarks);
    m_vBar->computeTicks(m_vMarks);
    m_gridX = AxisTickList();
    m_gridY = AxisTickList();
    // The bars keep their own marks in both modes; this choice affects the grid alone. A fixed
    // spacing of zero or less leaves both lists empty, so there are no lines.
    if (!m_fixedGrid) {
        m_gridX = m_hMarks;
        m_gridY = m_vMarks;
    } else {
        const double d = m_gridSpacing;
        // The sub-grid lies half a spacing on, in whole units (spacing 5: 2 after each line).
        const double half = m_gridSpacing / 2;
        const auto fill = [half](AxisTickList& lines) {
            return [&lines, half](double v) {
                lines.marks.push_back(AxisTick {v, QString()});
                lines.minor.push_back(v + half);
            };
        };
        if (d > 0) {
            // A rising range is widened to whole multiples: 3 to 47 with spacing 10 gives 0 to 50.
            // A falling one, 47 to 3, stays inside and gives 10 to 40.
            const double x0 = m_xRange[0], x1 = m_xRange[1];
            if (x1 <= x0)
                forEachGridValue(std::ceil(x1 / d) * d, std::floor(x0 / d) * d, d, fill(m_gridX));
            else
                forEachGridValue(std::floor(x0 / d) * d, std::ceil(x1 / d) * d, d, fill(m_gridX));
            const double y0 = m_yRange[0], y1 = m_yRange[1];
            // The y lines stop at the top edge.
            forEachGridValue(y1 <= y0 ? std::ceil(y1 / d) * d : std::floor(y0 / d) * d, y1, d, fill(m_gridY));
        }
    }
    m_hBar->update();
    m_vBar->update();
}

void GeneralAxisRuler::setColor(int kind, const QColor& color)
{
    switch (kind) {
    // Also resets the sub-grid colour, to the same colour with its alpha replaced by 0.4. A
    // separate sub-grid colour (kind 3) must therefore be set after this one to last.
    case 2: {
        m_grid->setGridColor(color);
        QColor sub = color;
        sub.setAlphaF(0.4);
        m_grid->setSubGridColor(sub);
        break;
    }
    case 3:
        m_grid->setSubGridColor(color);
        break;
    case 4:
        m_hBar->setBackgroundColor(color);
        m_vBar->setBackgroundColor(color);
        break;
    case 5:
        m_hBar->setLineColor(color);
        m_vBar->setLineColor(color);
        break;
    case 6:
        m_hBar->setTextColor(color);
        m_vBar->setTextColor(color);
        break;
    case 7:
        m_hBar->setShadeColor(color);
        m_vBar->setShadeColor(color);
        break;
    case 8:
        m_hBar->setCursorColor(color);
        m_vBar->setCursorColor(color);
        break;
    default:
        break;
    }
}

// These kinds are numbered apart from setColor's: 2 is the sub-grid's visibility here and the
// grid's colour there. Unknown kinds are ignored in both.
void GeneralAxisRuler::setOption(int kind, int value)
{
    switch (kind) {
    case 0:
        m_hBar->setVisible(value != 0);
        m_vBar->setVisible(value != 0);
        m_corner->setVisible(value != 0);
        break;
    case 1:
        m_grid->setShowGrid(value != 0);
        break;
    case 2:
        m_grid->setShowSubGrid(value != 0);
        break;
    default:
        break;
    }
}

void GeneralAxisRuler::setSelectionRange(const QRectF& sceneRect)
{
    m_hBar->setSelectionRange(sceneRect);
    m_vBar->setSelectionRange(sceneRect);
}
