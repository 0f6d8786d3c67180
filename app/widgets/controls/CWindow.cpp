/*
 * Provides a frameless top-level window that the user can move by its bare surface and resize by
 * its border. A left press is classified by hitTest and the matching move or resize is handed to
 * the window system. It passes no name to CWidget, so its size is not remembered.
 */
#include "CWindow.h"

#include <QMouseEvent>
#include <QWindow>

CWindow::CWindow(QWidget* parent, Qt::WindowFlags flags)
    : CWidget(parent, flags, QString())
{
    setWindowFlags(Qt::FramelessWindowHint);
    setBorderWidth(2);
}

void CWindow::setBorderWidth(int width)
{
    m_borderWidth = width;
    // The margins keep a layout's widgets off the border, so presses there reach the window
    // itself.
    setContentsMargins(width, width, width, width);
}

CWindow::HitArea CWindow::hitTest(const QPoint& p, const QSize& size, int border)
{
    const int x = p.x();
    const int y = p.y();
    // Both comparisons are strict: with a border of 2 and a width of 100, only x = 1 is left and
    // only x = 99 is right, while x = 0 counts as caption.
    const bool left = 0 < x && x < border;
    const bool right = size.width() - border < x && x < size.width();
    const bool top = 0 < y && y < border;
    const bool bottom = size.height() - border < y && y < size.height();
    // Later tests win, so corners beat edges and, in a window narrower than two bands, right beats left.
    HitArea area = HitCaption;
    if (left)
        area = HitLeft;
    if (right)
        area = HitRight;
    if (top)
        area = HitTop;
    if (bottom)
        area = HitBottom;
    if (left && top)
        area = HitTopLeft;
    if (right && top)
        area = HitTopRight;
    if (left && bottom)
        area = HitBottomLeft;
    if (right && bottom)
        area = HitBottomRight;
    return area;
}

void CWindow::mousePressEvent(QMouseEvent* e)
{
    // The base call comes first, so clicked() is emitted even when the press starts a move or
    // resize.
    CWidget::mousePressEvent(e);
    QWindow* handle = windowHandle();
    // A press over a child widget never moves or resizes the window, even if the child lets the
    // event through.
    if (e->button() != Qt::LeftButton || !handle || childAt(e->pos()))
        return;
    Qt::Edges edges;
    switch (hitTest(e->pos(), size(), m_borderWidth)) {
    case HitCaption:
        handle->startSystemMove();
        return;
    case HitLeft:
        edges = Qt::LeftEdge;
        break;
    case HitRight:
        edges = Qt::RightEdge;
        break;
    case HitTop:
        edges = Qt::TopEdge;
        break;
    case HitBottom:
        edges = Qt::BottomEdge;
        break;
    case HitTopLeft:
        edges = Qt::TopEdge | Qt::LeftEdge;
        break;
    case HitTopRight:
        edges = Qt::TopEdge | Qt::RightEdge;
        break;
    case HitBottomLeft:
        edges = Qt::BottomEdge | Qt::LeftEdge;
        break;
    case HitBottomRight:
        edges = Qt::BottomEdge | Qt::RightEdge;
        break;
    }
    // The caption case has already returned, so at least one edge is set here.
    handle->startSystemResize(edges);
}
