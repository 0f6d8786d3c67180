/*
 * Turns a range of scene values into ticks, labels and markers along one ruler bar. computeTicks
 * hands its result to the caller and keeps nothing; painting reads the marks back from the ruler
 * but places them with the bar's own range. The marks therefore have to be computed again after a
 * change of range or length, or they no longer suit what valueToPixel gives.
 */
#include "AxisBar.h"

#include "GeneralAxisRuler.h"

#include <QFontMetrics>
#include <QGraphicsView>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

#include <cmath>

AxisBar::AxisBar(GeneralAxisRuler* ruler, int orientation, QWidget* parent)
    : QWidget(parent)
    , m_orientation(orientation)
    , m_ruler(ruler)
{
    QFont f = font();
    f.setBold(false);
    // A size in pixels. Tick spacing and label rectangles are both measured with this font, so
    // they change together with it.
    f.setPixelSize(10);
    setFont(f);
}

AxisBar::~AxisBar() = default;

// Unlike the cursor and selection setters, this does not ask for a repaint; that is left to the
// caller.
void AxisBar::setRange(double start, double end)
{
    m_range[0] = start;
    m_range[1] = end;
}

void AxisBar::setCursorPos(const QPoint& viewPos)
{
    m_cursorPos = viewPos;
    update();
}

void AxisBar::setSelectionRange(const QRectF& sceneRect)
{
    m_selection = sceneRect;
    update();
}

int AxisBar::length() const
{
    return m_orientation == Horizontal ? width() : height();
}

void AxisBar::computeTicks(AxisTickList& out) const
{
    out = AxisTickList();
    const double s = m_range[0];
    const double e = m_range[1];
    // An empty or non-finite range yields no ticks, which also keeps the division below from zero.
    if (std::abs(e - s) <= 2e-6 || !std::isfinite(s) || !std::isfinite(e))
        return;
    // Negative when the range runs backwards, hence the absolute values in the tests below.
    const double ppu = length() / (e - s);
    const int digits = QString::number(static_cast<long long>(std::ceil(e - s))).size();
    const int h = QFontMetrics(font()).height();

    std::vector<double> steps;
    std::vector<int> subdivisions;
    m_ruler->stepTable(&steps, &subdivisions);
    double f = 0;
    for (double step : steps) {
        // The first step with enough room wins, so the order of the table matters. For 800 pixels
        // over 0..200 there are 4 pixels per unit and 3 digits; with a text height of 12 a step
        // must exceed 74 pixels, so 10 (40 pixels) fails and 20 (80 pixels) fits.
        if (std::abs(ppu) * step > 2.0 * digits * h + 2) {
            f = step;
            break;
        }
    }
    if (f == 0)
        return; // even the largest step crowds the labels
    int g = 1;
    for (int candidate : {5, 2, 1}) {
        // Small ticks need at least 5 pixels between them. A step of 20 at 4 pixels per unit
        // splits into 5 parts of 16 pixels; if no split fits, g stays 1 and there are only
        // labelled marks.
        if (std::abs(ppu * f / candidate) >= 5) {
            g = candidate;
            break;
        }
    }
    const double m = f / g;
    // A rising range is widened to whole small steps: -13..187 with m = 4 becomes -16..188, which
    // is 51 steps and 52 ticks. A falling range is rounded inwards instead.
    const double lo = s < e ? std::floor(s / m) * m : std::ceil(e / m) * m;
    const double hi = s < e ? std::ceil(e / m) * m : std::floor(s / m) * m;
    // Counting steps instead of adding them keeps long runs free of drift.
    const long long count = static_cast<long long>(std::llround((hi - lo) / m));
    for (long long k = 0; k <= count; ++k) {
        double v = lo + static_cast<double>(k) * m;
        if (v == 0)
            v = 0; // no "-0.0" label
        // Rounding can leave a multiple of f just below it, with a remainder close to f instead of
        // 0, so both ends count as a labelled mark.
        const double r = std::abs(std::fmod(v, f));
        if (r <= 1e-6 || std::abs(r - f) <= 1e-6)
            out.marks.push_back(AxisTick {v, QString::asprintf("%0.1f", v)});
        else
            out.minor.push_back(v);
    }
}

int AxisBar::valueToPixel(double value) const
{
    const double s = m_range[0];
    const double e = m_range[1];
    if (e == s)
        return 0;
    if (m_orientation == Horizontal)
        return qRound((value - s) * width() / (e - s));
    // Pixels grow downwards but values upwards: at height 400 and range 0..100, the value 25 lands
    // on 300.
    return height() - qRound((value - s) * height() / (e - s));
}

int AxisBar::cursorPixel(const QPoint& viewPos) const
{
    const double s = m_range[0];
    const double e = m_range[1];
    if (e == s || !m_ruler->view())
        return 0;
    // Going through the scene makes the marker follow the view's current zoom and scroll.
    const QPointF p = m_ruler->view()->mapToScene(viewPos);
    if (m_orientation == Horizontal)
        return qRound(width() / (e - s) * (p.x() - s));
    return height() - qRound(height() / (e - s) * (p.y() - s));
}

QRect AxisBar::labelRect(const AxisTick& mark) const
{
    return labelRect(mark, QFontMetrics(font()));
}

QRect AxisBar::labelRect(const AxisTick& mark, const QFontMetrics& fm) const
{
    const int p = valueToPixel(mark.value);
    const int tw = fm.horizontalAdvance(mark.label);
    if (m_orientation == Horizontal)
        return QRect(p + 2, 0, tw, m_ruler->barThickness());
    // Read downwards from just below the tick, the glyphs' tops towards the canvas, the whole
    // text height inside the bar.
    return QRect(2, p + 2, fm.height(), tw);
}

void AxisBar::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.save();
    painter.fillRect(rect(), m_background);
    const int w = width();
    const int h = height();
    const bool horizontal = m_orientation == Horizontal;
    painter.setPen(m_line);
    if (horizontal)
        painter.drawLine(0, h, w, h);
    else
        painter.drawLine(w, 0, w, h);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    if (!m_selection.isNull()) {
        if (horizontal) {
            const int a = valueToPixel(m_selection.left());
            const int b = valueToPixel(m_selection.right());
            painter.fillRect(QRect(a, 0, b - a, h - 1).normalized(), m_shade);
        } else {
            const int a = valueToPixel(m_selection.top()); // the bottom edge of a y-up rectangle
            const int b = valueToPixel(m_selection.bottom()); // its top edge
            // In a y-up scene top() is the smaller value and so the larger pixel, which makes b -
            // a negative; normalized() turns the rectangle over.
            painter.fillRect(QRect(0, a, w - 1, b - a).normalized(), m_shade);
        }
    }

    // Only the marks that reach the part drawn (a strip the property panel uncovers, say): a
    // label runs from just past its tick along the bar.
    const QRect drawn = event->rect();
    const int first = (horizontal ? drawn.left() : drawn.top()) - 1;
    const int last = (horizontal ? drawn.right() : drawn.bottom()) + 1;
    const AxisTickList& ticks = horizontal ? m_ruler->horizontalMarks() : m_ruler->verticalMarks();
    const QFontMetrics fm(font());
    int longest = 0;
    for (const AxisTick& mark : ticks.marks)
        longest = std::max(longest, static_cast<int>(mark.label.size()));
    // An upper bound for how far a label extends past its tick, so a mark before the repainted
    // strip is still drawn when its text may run into it.
    const int reach = 2 + longest * fm.maxWidth();
    painter.setPen(m_text);
    for (const AxisTick& mark : ticks.marks) {
        const int p = valueToPixel(mark.value);
        if (p > last || p + reach < first)
            continue;
        const QRect r = labelRect(mark, fm);
        if (horizontal) {
            painter.drawLine(p, h, p, 0);
            painter.drawText(r, Qt::AlignLeft | Qt::AlignTop, mark.label);
        } else {
            painter.drawLine(w, p, 0, p);
            painter.save();
            painter.translate(r.topLeft());
            painter.rotate(90);
            // After the quarter turn, local x runs down the bar and local y runs to the left. The
            // rectangle therefore starts at minus the width, which puts the text back inside the
            // bar.
            painter.drawText(QRect(0, -r.width(), r.height(), r.width()), Qt::AlignLeft | Qt::AlignVCenter, mark.label);
            painter.restore();
        }
    }
    painter.setPen(m_line);
    for (double v : ticks.minor) {
        const int p = valueToPixel(v);
        // Small ticks carry no label, so their own pixel decides alone.
        if (p > last || p < first)
            continue;
        if (horizontal)
            painter.drawLine(p, h, p, h - static_cast<int>(h * 0.4));
        else
            painter.drawLine(w, p, w - static_cast<int>(w * 0.4), p);
    }
    painter.setPen(m_cursor);
    // Worked out anew at each paint from the stored view position, and drawn last so that it lies
    // over the ticks and the shade.
    const int c = cursorPixel(m_cursorPos);
    if (horizontal)
        painter.drawLine(c, 0, c, h);
    else
        painter.drawLine(0, c, w, c);
    painter.restore();
}

AxisCornerBox::AxisCornerBox(QWidget* parent)
    : QWidget(parent)
{
}

AxisCornerBox::~AxisCornerBox() = default;

void AxisCornerBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The box has its own colour; setBackgroundColor on a bar does not change it.
    painter.fillRect(rect(), m_color);
}
