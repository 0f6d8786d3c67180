/*
 * Paints a ruler's grid lines and checkerboard and snaps points to the same lines. setXLines and
 * setYLines copy the lines and build the sorted snap lists from the show flags as they stand at
 * that call, so a later flag change reaches the next drawing but not the snapping until the lines
 * are set again. Both draw methods round scene positions to view pixels and map them back before
 * painting, and they draw nothing while the ruler has no view.
 */
#include "AxisGridPainter.h"

#include "GeneralAxisRuler.h"

#include <QGraphicsView>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

AxisGridPainter::AxisGridPainter(GeneralAxisRuler* ruler)
    : m_ruler(ruler)
{
}

namespace {

QList<double> snapPositions(const AxisTickList& lines, bool grid, bool subGrid)
{
    QList<double> out;
    if (grid)
        for (const AxisTick& t : lines.marks)
            out.push_back(t.value);
    if (subGrid)
        for (double v : lines.minor)
            out.push_back(v);
    // The marks and the minor values were appended as two separate runs; snapValue needs one
    // ascending list.
    std::sort(out.begin(), out.end());
    return out;
}

// The nearest entry of an ascending list; a tie goes to the larger one.
double snapValue(const QList<double>& list, double v)
{
    // The list must not be empty, which snapPoint checks first. Starting from the front entry also
    // covers values below the list: for 0, 10 and v = -3, the test -6 >= 0 fails and 0 is
    // returned.
    double a = list.front();
    for (double x : list) {
        // The first entry at or above v ends the search, with a as its lower neighbour. Between 0
        // and 10, v = 4 gives 8 >= 10, false, so 0; v = 5 gives 10 >= 10, so 10.
        if (v <= x)
            return 2 * v >= a + x ? x : a;
        a = x;
    }
    return list.back();
}

} // namespace

void AxisGridPainter::setXLines(const AxisTickList& lines)
{
    m_xLines = lines;
    m_xSnap = snapPositions(lines, m_showGrid, m_showSubGrid);
}

void AxisGridPainter::setYLines(const AxisTickList& lines)
{
    m_yLines = lines;
    m_ySnap = snapPositions(lines, m_showGrid, m_showSubGrid);
}

bool AxisGridPainter::snapPoint(QPointF p, QPointF* out) const
{
    // Both coordinates are snapped together, so one axis without lines makes the whole call fail
    // and leaves out untouched. With a null out the call only tells whether snapping is possible.
    if (m_xSnap.isEmpty() || m_ySnap.isEmpty())
        return false;
    if (out)
        *out = QPointF(snapValue(m_xSnap, p.x()), snapValue(m_ySnap, p.y()));
    return true;
}

void AxisGridPainter::drawGrid(QPainter* painter, const QRectF& workArea, int flags)
{
    QGraphicsView* view = m_ruler->view();
    if (!view)
        return;
    painter->save();
    QPen axisPen = painter->pen();
    // Width 0 makes a cosmetic pen, which stays one pixel wide at any zoom.
    axisPen.setWidth(0);
    axisPen.setColor(Qt::black);
    axisPen.setStyle(Qt::DashLine);
    QPen gridPen = painter->pen();
    gridPen.setWidth(0);
    gridPen.setColor(m_gridColor);
    gridPen.setStyle(Qt::SolidLine);

    int left = m_pixelRect.left(), top = m_pixelRect.top();
    int right = m_pixelRect.right(), bottom = m_pixelRect.bottom();
    if (flags & 1) {
        // Only on the page: with y up the page's top-left corner maps to the bottom-left pixel.
        const QPoint tl = view->mapFromScene(workArea.topLeft());
        const QPoint br = view->mapFromScene(workArea.bottomRight());
        left = std::max(left, tl.x());
        top = std::max(top, br.y());
        right = std::min(right, br.x());
        bottom = std::min(bottom, tl.y());
    }

    const auto vertical = [&](double v, const QPen& pen) {
        const int x = view->mapFromScene(QPointF(v, 0)).x();
        // The comparison is strict, so a line on the border pixel is left out: with left = 20, x =
        // 20 is skipped and x = 21 is drawn.
        if (x > left && x < right) {
            painter->setPen(pen);
            painter->drawLine(view->mapToScene(QPoint(x, top)), view->mapToScene(QPoint(x, bottom)));
        }
    };
    const auto horizontal = [&](double v, const QPen& pen) {
        const int y = view->mapFromScene(QPointF(0, v)).y();
        if (y > top && y < bottom) {
            painter->setPen(pen);
            painter->drawLine(view->mapToScene(QPoint(left, y)), view->mapToScene(QPoint(right, y)));
        }
    };
    // The tolerance lets a line count as zero when its value is slightly off, such as 0.00005. The
    // returned reference is to a pen local to drawGrid, so it is valid only within this call.
    const auto penFor = [&](double v) -> const QPen& { return (flags & 2) && std::abs(v) <= 1e-4 ? axisPen : gridPen; };

    if (m_showGrid) {
        for (const AxisTick& t : m_xLines.marks)
            vertical(t.value, penFor(t.value));
        for (const AxisTick& t : m_yLines.marks)
            horizontal(t.value, penFor(t.value));
    }
    if (m_showSubGrid && (flags & 4)) {
        // Copying axisPen brings the cosmetic width and the dashes along; only the colour differs.
        QPen subPen = axisPen;
        subPen.setColor(m_subGridColor);
        for (double v : m_xLines.minor)
            vertical(v, subPen);
        for (double v : m_yLines.minor)
            horizontal(v, subPen);
    }
    painter->restore();
}

void AxisGridPainter::drawChecker(QPainter* painter)
{
    QGraphicsView* view = m_ruler->view();
    // The cell size comes from the first two grid lines; with fewer there is no checkerboard.
    if (!view || !m_showGrid || m_xLines.marks.size() < 2)
        return;
    painter->save();
    // The x spacing serves as both width and height of a cell, so the cells are square in scene
    // units whatever the spacing of the y lines.
    const float cell = static_cast<float>(std::abs(m_xLines.marks[1].value - m_xLines.marks[0].value));
    for (size_t i = 0; i < m_xLines.marks.size(); ++i) {
        for (size_t j = 0; j < m_yLines.marks.size(); ++j) {
            // Cells with an even index sum are filled, such as (0,0), (1,1) and (0,2); the others
            // keep what is already painted there.
            if ((i + j) % 2 != 0)
                continue;
            const double x = m_xLines.marks[i].value;
            const double y = m_yLines.marks[j].value;
            const QPointF a = view->mapToScene(view->mapFromScene(QPointF(x, y)));
            const QPointF b = view->mapToScene(view->mapFromScene(QPointF(x + cell, y + cell)));
            painter->fillRect(QRectF(a, b).normalized(), Qt::white);
        }
    }
    painter->restore();
}
