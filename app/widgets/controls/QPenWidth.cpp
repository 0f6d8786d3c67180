/*
 * Draws the preview at half the widget's height, without QLabel's own painting.
 */
#include "QPenWidth.h"

#include <QPainter>

QPenWidth::QPenWidth(QWidget* parent)
    : QLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void QPenWidth::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setBrush(QColor(0, 0, 0, 100));
    painter.setPen(QPen(Qt::black, m_penWidth));
    // A line stops 10 pixels short of the right edge: at width 60, x = 50.
    const int w = width();
    const int h = height();
    if (m_style != 0)
        painter.drawLine(0, h / 2, w - 10, h / 2);
    else
        painter.drawPoint(w / 2, h / 2);
}
