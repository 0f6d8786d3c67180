/*
 * Runs a single-shot timer from left press to release; whether it fired before the release decides
 * which signal the release sends.
 */
#include "CLongPressButton.h"

#include <QMouseEvent>

CLongPressButton::CLongPressButton(QWidget* parent)
    : CPushButton(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CLongPressButton::timer_triggered);
}

CLongPressButton::~CLongPressButton()
{
    m_timer.stop();
}

void CLongPressButton::setPressTime(int milliseconds)
{
    m_pressTime = milliseconds;
}

void CLongPressButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        m_pressed = true;
        m_longPressed = false;
        m_timer.start(m_pressTime);
    }
    CPushButton::mousePressEvent(e);
}

void CLongPressButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        // Stopped before the signals go out, so a short click cannot turn into a long press later.
        m_timer.stop();
        if (m_longPressed)
            emit signal_leftLongRelease();
        else
            emit signal_leftClicked();
        m_pressed = false;
        m_longPressed = false;
    }
    // The base class comes last, so clicked() follows the signal sent above.
    CPushButton::mouseReleaseEvent(e);
}

void CLongPressButton::timer_triggered()
{
    if (!m_pressed)
        return;
    m_longPressed = true;
    emit signal_leftLongPressed();
}
