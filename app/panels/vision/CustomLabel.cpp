/*
 * Lets the user drag boxes over the label's picture. A left press starts afresh the box that
 * editedBox() selects, moves and the release shift its end corner, and update() then has
 * paintEvent draw both boxes on top of the picture.
 */
#include "CustomLabel.h"

#include <QMouseEvent>
#include <QPainter>

CustomLabel::CustomLabel(QWidget* parent)
    : QLabel(parent)
{
    // With tracking on, moves also arrive while no button is down; m_dragging filters those out.
    setMouseTracking(true);
}

void CustomLabel::mousePressEvent(QMouseEvent* event)
{
    Box& box = editedBox();
    if (event->button() == Qt::LeftButton) {
        box.start = box.end = event->pos();
        box.drawn = true;
        m_dragging = true;
    } else if (event->button() == Qt::RightButton) {
        box = Box();
        // Ends a drag in progress, so further moves do not touch the removed box.
        m_dragging = false;
    } else {
        return;
    }
    update();
}

void CustomLabel::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    editedBox().end = event->pos();
    update();
}

void CustomLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    editedBox().end = event->pos();
    update();
}

void CustomLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    // A box counts as drawn by the press that began it, so one with a corner at
    // the label's origin shows like any other.
    const auto draw = [&painter](const Box& box, const QColor& colour) {
        if (!box.drawn)
            return;
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        // Dragging up or to the left puts end before start; normalized() swaps the corners to give
        // a proper rectangle.
        painter.drawRect(QRect(box.start, box.end).normalized());
    };
    draw(m_outline, Qt::red);
    draw(m_direction, Qt::blue);
}
