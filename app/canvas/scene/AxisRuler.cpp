/*
 * Gives the ruler base class defaults that do nothing, with snapping reported as failed, so that a
 * subclass overrides only what it supports.
 */
#include "AxisRuler.h"

AxisRuler::AxisRuler(QGraphicsView* view, int thickness)
    : m_view(view)
    , m_thickness(thickness)
{
}

AxisRuler::~AxisRuler() = default;

void AxisRuler::updateBars(const QPoint&)
{
}

bool AxisRuler::snapPoint(const QPointF&, QPointF*)
{
    return false;
}

void AxisRuler::drawGrid(QPainter*, const QRectF&, int)
{
}

void AxisRuler::setColor(int, const QColor&)
{
}

void AxisRuler::setOption(int, int)
{
}

void AxisRuler::stepTable(std::vector<double>* steps, std::vector<int>* subdivisions) const
{
    // Either pointer may be null; assign replaces whatever the vector held before.
    if (steps)
        steps->assign(std::begin(m_steps), std::end(m_steps));
    if (subdivisions)
        subdivisions->assign(std::begin(m_subdivisions), std::end(m_subdivisions));
}
