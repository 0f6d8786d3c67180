/*
 * Turns enter and leave events into signal_mouseTracking(true) and (false); the base class's
 * handlers are not called.
 */
#include "CMouseTrackingToolButton.h"

CMouseTrackingToolButton::CMouseTrackingToolButton(QWidget* parent)
    : CToolButton(parent)
{
}

void CMouseTrackingToolButton::enterEvent(QEvent*)
{
    emit signal_mouseTracking(true);
}

void CMouseTrackingToolButton::leaveEvent(QEvent*)
{
    emit signal_mouseTracking(false);
}
