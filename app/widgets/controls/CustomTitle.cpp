/*
 * Lets the user drag the enclosing top-level window by this widget, which filters its own mouse
 * events.
 */
#include "CustomTitle.h"

#include <QMouseEvent>

CustomTitle::CustomTitle(QWidget* parent)
    : QWidget(parent)
{
    installEventFilter(this);
}

bool CustomTitle::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        m_dragging = true;
        // The cursor keeps this distance from the frame's corner: pressed at (110, 205) with the
        // frame at (100, 200), it is (10, 5).
        m_dragOffset = static_cast<QMouseEvent*>(e)->globalPos() - window()->frameGeometry().topLeft();
        break;
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        break;
    case QEvent::MouseMove:
        if (m_dragging)
            window()->move(static_cast<QMouseEvent*>(e)->globalPos() - m_dragOffset);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, e);
}
