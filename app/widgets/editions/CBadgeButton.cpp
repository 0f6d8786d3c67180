/*
 * Scales a pill and a badge picture once, then paints them with the caption in place of the
 * style's own button drawing. The sizes kept by setIconAndBadge() place everything in
 * paintEvent(), so it has to be called before the first useful paint.
 */
#include "CBadgeButton.h"

#include <QPainter>

CBadgeButton::CBadgeButton(QWidget* parent)
    : QPushButton(parent)
{
}

int CBadgeButton::setIconAndBadge(const QString& pillImagePath, const QString& badgeImagePath, int width, int height)
{
    m_pillHeight = height;
    m_pillWidth = width;

    m_pill = QPixmap(pillImagePath);
    if (!m_pill.isNull())
        m_pill = m_pill.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    // The badge is as wide as the pill is high and keeps its own proportions.
    m_badge = QPixmap(badgeImagePath);
    if (!m_badge.isNull() && m_badge.width() > 0) {
        // With height 40, an 80 x 40 badge picture becomes 40 x 20.
        const int badgeHeight = int(double(height) / m_badge.width() * m_badge.height());
        m_badge = m_badge.scaled(height, badgeHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // For a pill of 120 x 40 this is 132, leaving 12 pixels beyond the pill for the badge.
    return int(height * 0.3 + width);
}

void CBadgeButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), QColor(0xF9, 0xF9, 0xF9));

    const QRect pillRect(0, (height() - m_pillHeight) / 2 - 1, m_pillWidth, m_pillHeight);
    const bool pressed = isDown();
    if (pressed || underMouse()) {
        const qreal radius = pillRect.height() / 2 - 1;
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(pillRect, radius, radius, Qt::AbsoluteSize);
    }
    if (!m_pill.isNull())
        painter.drawPixmap(pillRect, m_pill);

    painter.setPen(Qt::black);
    // While pressed only the caption moves; the pictures stay.
    painter.drawText(pressed ? pillRect.translated(2, 1) : pillRect, Qt::AlignCenter, text());

    if (!m_badge.isNull()) {
        // Half the badge rises above the pill, so the button must be taller than the pill.
        const QRect badgeRect(rect().right() - m_badge.width(), pillRect.top() - m_badge.height() / 2, m_badge.width(),
                              m_badge.height());
        painter.drawPixmap(badgeRect, m_badge);
    }
}
