#pragma once

// One ruler bar along an edge of a canvas view (1 horizontal along the top, 2 vertical along the
// left, counting from the bottom), and the corner box where the two meet. A bar paints the marks
// its ruler computed, the shaded range of the selection and the cursor marker.

#include <QColor>
#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QWidget>

class GeneralAxisRuler;
struct AxisTick;
struct AxisTickList;

class AxisBar : public QWidget {
    Q_OBJECT

public:
    enum Orientation { Horizontal = 1, Vertical = 2 };

    AxisBar(GeneralAxisRuler* ruler, int orientation, QWidget* parent);
    ~AxisBar() override;

    int orientation() const { return m_orientation; }
    // Scene values at the bar's two ends (horizontal: left, right; vertical: bottom, top).
    void setRange(double start, double end);
    double rangeStart() const { return m_range[0]; }
    double rangeEnd() const { return m_range[1]; }
    void setCursorPos(const QPoint& viewPos);
    QPoint cursorPos() const { return m_cursorPos; }
    void setSelectionRange(const QRectF& sceneRect);
    QRectF selectionRange() const { return m_selection; }

    void setBackgroundColor(const QColor& c) { m_background = c; }
    void setLineColor(const QColor& c) { m_line = c; }
    void setTextColor(const QColor& c) { m_text = c; }
    void setShadeColor(const QColor& c) { m_shade = c; }
    void setCursorColor(const QColor& c) { m_cursor = c; }
    QColor backgroundColor() const { return m_background; }
    QColor lineColor() const { return m_line; }
    QColor textColor() const { return m_text; }
    QColor shadeColor() const { return m_shade; }
    QColor cursorColor() const { return m_cursor; }

    // Fills `out` with the marks of the bar's range at its current length.
    void computeTicks(AxisTickList& out) const;
    // The bar pixel of a scene value, and of the scene point under a view position.
    int valueToPixel(double value) const;
    int cursorPixel(const QPoint& viewPos) const;
    // Where the label of a mark is painted, in bar pixels (a vertical bar's labels read downwards).
    QRect labelRect(const AxisTick& mark) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int length() const;
    QRect labelRect(const AxisTick& mark, const QFontMetrics& fm) const;

    QColor m_background = QColor(254, 254, 255);
    QColor m_line = QColor(124, 124, 124);
    QColor m_text = QColor(124, 124, 124);
    QColor m_shade = QColor(124, 124, 124);
    QColor m_cursor = QColor(1, 126, 255);
    int m_orientation;
    QPoint m_cursorPos = QPoint(0, 0);
    GeneralAxisRuler* m_ruler;
    double m_range[2] = {0, 0};
    QRectF m_selection;
};

class AxisCornerBox : public QWidget {
    Q_OBJECT

public:
    explicit AxisCornerBox(QWidget* parent);
    ~AxisCornerBox() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color = QColor(254, 254, 255);
};
