#pragma once

#include <QWidget>

class QPainter;

// A slider with two handles that selects a range (a lower and an upper value) between a minimum
// and a maximum, painted by itself. Dragging reports only rangeChanged; the value signals come
// at the press (when the track was hit) and at the release.
class DoubleSlider : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int lowerValue READ lowerValue WRITE setLowerValue)
    Q_PROPERTY(int upperValue READ upperValue WRITE setUpperValue)
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)
    Q_PROPERTY(int tickInterval READ tickInterval WRITE setTickInterval)
    Q_PROPERTY(bool ticksVisible READ ticksVisible WRITE setTicksVisible)

public:
    explicit DoubleSlider(QWidget* parent = nullptr, Qt::Orientation orientation = Qt::Horizontal);

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int lowerValue() const { return m_lowerValue; }
    int upperValue() const { return m_upperValue; }
    Qt::Orientation orientation() const { return m_orientation; }
    int tickInterval() const { return m_tickInterval; }
    bool ticksVisible() const { return m_ticksVisible; }
    // The handle dragged last: 1 lower, 2 upper, 0 before any drag.
    int lastHandle() const { return m_lastHandle; }

    void setLowerValue(int value, bool notify = true);
    void setUpperValue(int value, bool notify = true);
    void setMinimum(int minimum);
    void setMaximum(int maximum);
    void setRange(int low, int high);
    void setOrientation(Qt::Orientation orientation);
    void setTickInterval(int interval);
    void setTicksVisible(bool visible);

    QSize sizeHint() const override;

    // Geometry along the slider, in pixels of the widget's current size.
    int valueToPosition(int value) const;
    int positionToValue(int position) const;
    QRect handleRect(int value) const;
    int handleAt(const QPoint& point) const;

signals:
    void lowerValueChanged(int value);
    void upperValueChanged(int value);
    void rangeChanged(int lower, int upper);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int length() const;
    int along(const QPoint& point) const;
    QRect grooveRect() const;
    void drawTicks(QPainter& painter, const QRect& groove) const;

    int m_minimum = 0;
    int m_maximum = 100;
    int m_lowerValue = 20;
    int m_upperValue = 80;
    Qt::Orientation m_orientation;
    int m_tickInterval = 10;
    bool m_ticksVisible = true;
    int m_pressedHandle = 0;
    int m_lastHandle = 0;
    int m_lastPosition = 0;
    int m_handleSize = 16;
    int m_grooveThickness = 6;
};
