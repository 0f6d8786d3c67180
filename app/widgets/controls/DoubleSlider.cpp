/*
 * Shows and edits a lower and an upper value on one track. Mouse events become a coordinate along
 * the slider, then a value, and the two setters clamp it, emit the signals and ask for a repaint.
 * Painting and hit testing share the same mapping from value to pixel. A press picks the active
 * handle, moves drag it and the release lets it go, while the handle used last is remembered to
 * settle overlaps.
 */
#include "DoubleSlider.h"

#include <QMouseEvent>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

namespace {

const QColor kGrooveColour(220, 220, 220);
const QColor kRangeColour(21, 140, 198);
const QColor kTickColour(150, 150, 150);

} // namespace

DoubleSlider::DoubleSlider(QWidget* parent, Qt::Orientation orientation)
    : QWidget(parent)
    , m_orientation(orientation)
{
    // The size hint depends on the orientation, which the initialiser list has already set.
    setMinimumSize(sizeHint());
    setMouseTracking(false);
}

QSize DoubleSlider::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(200, 40) : QSize(40, 200);
}

int DoubleSlider::length() const
{
    return m_orientation == Qt::Horizontal ? width() : height();
}

int DoubleSlider::along(const QPoint& point) const
{
    return m_orientation == Qt::Horizontal ? point.x() : point.y();
}

// Gives the pixel of the handle's centre. The centre travels over the length less one handle, so
// the handle stays inside at both ends: with length 200, handle 16 and range 0 to 100, value 50
// lies at 184 * 50 / 100 + 8 = 100.
int DoubleSlider::valueToPosition(int value) const
{
    // An empty range would divide by zero below.
    if (m_minimum == m_maximum)
        return 0;
    const int h = m_handleSize;
    return (length() - h) * (value - m_minimum) / (m_maximum - m_minimum) + h / 2;
}

// The way back from a pixel to a value: with length 200, handle 16 and range 0 to 100, pixel 100
// gives (100 - 8) * 100 / 184 = 50.
int DoubleSlider::positionToValue(int position) const
{
    const int h = m_handleSize;
    const int span = length() - h;
    // A widget no longer than its handle leaves no travel to divide by.
    if (m_minimum == m_maximum || span <= 0)
        return m_minimum;
    // Pixels beyond the centre's travel count as its ends, so a drag past the widget's edge gives
    // the minimum or maximum.
    const int p = qBound(h / 2, position, length() - h / 2);
    const int value = (p - h / 2) * (m_maximum - m_minimum) / span + m_minimum;
    return qBound(m_minimum, value, m_maximum);
}

// The handle's square, centred across the slider: value 50 at pixel 100 in a 200 x 40 widget gives
// a 16 x 16 square at (92, 12).
QRect DoubleSlider::handleRect(int value) const
{
    const int h = m_handleSize;
    const int pos = valueToPosition(value);
    if (m_orientation == Qt::Horizontal)
        return QRect(pos - h / 2, (height() - h) / 2, h, h);
    return QRect((width() - h) / 2, pos - h / 2, h, h);
}

int DoubleSlider::handleAt(const QPoint& point) const
{
    const bool inLower = handleRect(m_lowerValue).contains(point);
    const bool inUpper = handleRect(m_upperValue).contains(point);
    // Where the squares overlap, the handle dragged last is found first.
    if (m_lastHandle == 1 && inLower)
        return 1;
    if (m_lastHandle == 2 && inUpper)
        return 2;
    // With no earlier drag to decide, the lower handle wins an overlap.
    if (inLower)
        return 1;
    if (inUpper)
        return 2;
    return 0;
}

// The upper value is the ceiling here, as the lower value is the floor in setUpperValue(), so the
// handles can meet but not cross. With notify false only rangeChanged is emitted; it is emitted
// even when the clamped value is the same as before.
void DoubleSlider::setLowerValue(int value, bool notify)
{
    m_lowerValue = qBound(m_minimum, value, m_upperValue);
    if (notify)
        emit lowerValueChanged(m_lowerValue);
    emit rangeChanged(m_lowerValue, m_upperValue);
    update();
}

void DoubleSlider::setUpperValue(int value, bool notify)
{
    m_upperValue = qBound(m_lowerValue, value, m_maximum);
    if (notify)
        emit upperValueChanged(m_upperValue);
    emit rangeChanged(m_lowerValue, m_upperValue);
    update();
}

void DoubleSlider::setMaximum(int maximum)
{
    if (maximum <= m_minimum)
        return;
    m_maximum = maximum;
    // A maximum below the lower value takes the lower value with it, so that the upper value
    // cannot be bounded above the maximum.
    m_lowerValue = qMin(m_lowerValue, m_maximum);
    // With values 20 and 80, a new maximum of 10 first takes the lower value to 10, then the upper
    // one to 10. The two setter calls emit rangeChanged twice.
    setUpperValue(qMin(m_upperValue, m_maximum), true);
    setLowerValue(qMin(m_lowerValue, m_upperValue), true);
    update();
}

void DoubleSlider::setMinimum(int minimum)
{
    if (minimum >= m_maximum)
        return;
    m_minimum = minimum;
    // With values 20 and 80, a new minimum of 90 raises the upper value to 90 first, which leaves
    // the lower one room to follow.
    m_upperValue = qMax(m_upperValue, m_minimum); // likewise for a minimum above the upper value
    setLowerValue(qMax(m_lowerValue, m_minimum), true);
    setUpperValue(qMax(m_upperValue, m_lowerValue), true);
    update();
}

// Replaces both ends in one step and reports through a single rangeChanged, without the two value
// signals. An empty or reversed range is ignored.
void DoubleSlider::setRange(int low, int high)
{
    if (low >= high)
        return;
    m_maximum = high;
    m_minimum = low;
    m_lowerValue = qBound(m_minimum, m_lowerValue, m_upperValue);
    m_upperValue = qBound(m_lowerValue, m_upperValue, m_maximum);
    emit rangeChanged(m_lowerValue, m_upperValue);
    update();
}

void DoubleSlider::setOrientation(Qt::Orientation orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    setMinimumSize(sizeHint());
    update();
}

void DoubleSlider::setTickInterval(int interval)
{
    if (interval <= 0)
        return;
    m_tickInterval = interval;
    update();
}

void DoubleSlider::setTicksVisible(bool visible)
{
    if (visible == m_ticksVisible)
        return;
    m_ticksVisible = visible;
    update();
}

void DoubleSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A press on a handle only picks it and leaves its value alone.
    m_pressedHandle = handleAt(event->pos());
    const int coord = along(event->pos());
    if (m_pressedHandle == 0) {
        // A press on the track moves the nearer handle there; a tie goes to the upper one.
        const int value = positionToValue(coord);
        // With values 20 and 80, a press at value 50 is 30 away from both, so the upper handle
        // goes to 50. The moved handle becomes the pressed one, and the same press can go on as a
        // drag.
        if (std::abs(value - m_lowerValue) < std::abs(value - m_upperValue)) {
            setLowerValue(value, true);
            m_pressedHandle = 1;
        } else {
            setUpperValue(value, true);
            m_pressedHandle = 2;
        }
    }
    m_lastPosition = coord;
    event->accept();
}

void DoubleSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressedHandle == 0) {
        event->ignore();
        return;
    }
    // Set before the setters ask for a repaint, so that the dragged handle is painted on top.
    m_lastHandle = m_pressedHandle;
    const int coord = along(event->pos());
    // A move purely across the slider leaves the coordinate unchanged and emits nothing.
    if (coord != m_lastPosition) {
        m_lastPosition = coord;
        if (m_pressedHandle == 1)
            setLowerValue(positionToValue(coord), false);
        else
            setUpperValue(positionToValue(coord), false);
    }
    event->accept();
}

void DoubleSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_lastHandle = m_pressedHandle;
    const int coord = along(event->pos());
    m_lastPosition = coord;
    std::printf("DoubleSlider::mouseReleaseEvent %d\n", m_pressedHandle);
    std::fflush(stdout);
    // The notify flag is on here, which sends the value signal that the moves held back.
    if (m_pressedHandle == 1)
        setLowerValue(positionToValue(coord), true);
    else if (m_pressedHandle == 2)
        setUpperValue(positionToValue(coord), true);
    m_pressedHandle = 0;
    event->accept();
}

QRect DoubleSlider::grooveRect() const
{
    const int g = m_grooveThickness;
    // With thickness 6, a 200 x 40 horizontal slider gets a 196 x 6 groove at (2, 17).
    if (m_orientation == Qt::Horizontal)
        return QRect(2, (height() - g) / 2, length() - 4, g);
    return QRect((width() - g + 4) / 2, 0, g - 4, length());
}

void DoubleSlider::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int g = m_grooveThickness;
    const int h = m_handleSize;
    const double radius = g / 2;

    const QRect groove = grooveRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGrooveColour);
    painter.drawRoundedRect(groove, radius, radius);

    // The band keeps the groove's extent across the slider; only its ends move to the handle
    // centres.
    QRect band = groove;
    const int lowerPos = valueToPosition(m_lowerValue);
    const int upperPos = valueToPosition(m_upperValue);
    if (m_orientation == Qt::Horizontal) {
        band.setLeft(lowerPos);
        band.setRight(upperPos);
    } else {
        band.setTop(qMin(lowerPos, upperPos));
        band.setBottom(qMax(lowerPos, upperPos));
    }
    painter.setBrush(kRangeColour);
    painter.drawRoundedRect(band, radius, radius);

    QRect lower, upper;
    if (m_orientation == Qt::Horizontal) {
        const int y = (height() - h) / 2;
        // The painted squares stay 3 pixels off the ends to leave room for the outline: at the
        // minimum the left edge is 3 instead of 0. handleRect(), used for hit testing, has no such
        // shift.
        lower = QRect(qMax(3, lowerPos - h / 2), y, h, h);
        upper = QRect(qMin(upperPos - h / 2, width() - h - 3), y, h, h);
    } else {
        const int x = (width() - h) / 2;
        lower = QRect(x, qMax(3, lowerPos - h / 2), h, h);
        upper = QRect(x, qMin(upperPos - h / 2, height() - h - 3), h, h);
    }
    QPen outline(kRangeColour, 3.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(outline);
    painter.setBrush(Qt::white);
    // The handle dragged last is drawn on top.
    const QRect& first = m_lastHandle == 1 ? upper : lower;
    const QRect& second = m_lastHandle == 1 ? lower : upper;
    painter.drawRoundedRect(first, h / 2, h / 2);
    painter.drawRoundedRect(second, h / 2, h / 2);
}

// Tick marks are available to the painting but not drawn by it.
void DoubleSlider::drawTicks(QPainter& painter, const QRect& groove) const
{
    // An interval of zero would keep the loop below from advancing.
    if (!m_ticksVisible || m_tickInterval <= 0)
        return;
    painter.save();
    painter.setPen(kTickColour);
    for (int value = m_minimum; value <= m_maximum; value += m_tickInterval) {
        const int pos = valueToPosition(value);
        // Every second tick gets a number: from minimum 0 with interval 10 these are 0, 20, 40 and
        // so on.
        const bool labelled = (value - m_minimum) % (2 * m_tickInterval) == 0;
        const QString text = QString::number(value);
        if (m_orientation == Qt::Horizontal) {
            painter.drawLine(pos, groove.top() - 8, pos, groove.bottom() + 8);
            if (labelled) {
                const int w = painter.fontMetrics().horizontalAdvance(text);
                // drawText() takes the baseline, so the ascent is added to put the text's top 12
                // pixels below the groove.
                painter.drawText(pos - w / 2, groove.bottom() + 12 + painter.fontMetrics().ascent(), text);
            }
        } else {
            painter.drawLine(groove.left() - 8, pos, groove.right() + 8, pos);
            if (labelled)
                painter.drawText(groove.right() + 12, pos + painter.fontMetrics().ascent() / 2, text);
        }
    }
    painter.restore();
}
