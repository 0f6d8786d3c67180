/*
 * Draws a vertical divider strip, with a tab and icon on its left once an icon is set, and turns
 * mouse input into signals. It does not move itself: it reports drags with signal_mousemove and
 * clicks with signal_dockclick. Dragging works only while m_expanded is non-zero; collapsed, a
 * left click anywhere counts. A polling timer tracks hovering, which steers mouse tracking and
 * colours, and the tab is painted from a cached picture.
 */
#include "SplitWidget.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>
#include <QTransform>

#include <algorithm>

SplitWidget::SplitWidget(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setCursor(Qt::SplitHCursor);
}

SplitWidget::~SplitWidget()
{
    // The timer was created without a parent, so it has to be released here.
    if (m_hoverTimer) {
        m_hoverTimer->stop();
        m_hoverTimer->deleteLater();
    }
    delete m_icon;
}

void SplitWidget::setIcon(const QString& path)
{
    setCursor(Qt::ArrowCursor);
    if (!m_icon)
        m_icon = new QPixmap;
    // A failed load leaves a null pixmap but m_icon still set: the tab is then drawn and
    // clickable, without an icon.
    m_icon->load(path);
    if (!m_hoverTimer) {
        m_hoverTimer = new QTimer;
        connect(m_hoverTimer, &QTimer::timeout, this, &SplitWidget::OnTimeout);
        m_hoverTimer->setInterval(100);
        m_hoverTimer->start();
    }
    update();
}

void SplitWidget::setImage(const QString& path)
{
    setIcon(path);
}

void SplitWidget::setExpanded(int expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    update(iconRect());
}

// Ends a drag from outside. The button may still be down, so the coming release is ignored and
// sends neither signal; the next press lifts that.
void SplitWidget::cancelDrag()
{
    m_ignoreRelease = true;
    if (m_dragging) {
        m_dragging = false;
        setMouseTracking(false);
    }
}

QRect SplitWidget::toGlobal(const QRect& r, bool global) const
{
    return global && !r.isNull() ? r.translated(mapToGlobal(QPoint(0, 0))) : r;
}

QRect SplitWidget::dragRect(bool global) const
{
    QRect r = rect();
    // With an icon only the right 30% drags: at width 20 the strip covers x 14 to 19, and the tab
    // takes 0 to 13.
    if (m_icon)
        r.setLeft(int(0.7 * width()));
    return toGlobal(r, global);
}

QRect SplitWidget::tabRect(bool global) const
{
    if (!m_icon)
        return {};
    const int w = width();
    // Centred vertically and twice the widget's width in height: for 20 x 300 the tab starts at y
    // 130, 14 wide and 40 high.
    return toGlobal(QRect(0, height() / 2 - w, int(0.7 * w), 2 * w), global);
}

QRect SplitWidget::buttonRect(bool global) const
{
    return tabRect(global);
}

QRect SplitWidget::iconRect(bool global) const
{
    if (!m_icon)
        return {};
    const QRect tab = tabRect(false);
    // Leaves about 3 pixels on either side, so a tab 14 wide gets an icon square of 8; a tab of 6
    // or less gives an empty one, which drawIcon() skips.
    const int side = std::max(0, tab.width() - 6);
    const QPoint c = tab.center();
    return toGlobal(QRect(c.x() - side / 2, c.y() - side / 2, side, side), global);
}

void SplitWidget::OnTimeout()
{
    if (m_dragging)
        return;
    if (rect().contains(mapFromGlobal(QCursor::pos()))) {
        if (!m_hovered) {
            m_hovered = true;
            // Without tracking, moves arrive only with a button down, and m_overTab would not
            // follow the pointer.
            setMouseTracking(true);
            update();
        }
    } else if (m_hovered) {
        m_hovered = false;
        // No more moves will come to clear it, so it is reset together with the hover.
        m_overTab = false;
        setMouseTracking(false);
        update();
    }
}

void SplitWidget::mousePressEvent(QMouseEvent* event)
{
    m_ignoreRelease = false;
    if (m_expanded && event->button() == Qt::LeftButton && dragRect(true).contains(event->globalPos())) {
        m_dragging = true;
        if (!hasMouseTracking())
            setMouseTracking(true);
        m_dragOffset = event->globalPos() - frameGeometry().topLeft();
        // The first argument is the phase of the drag: 1 at the press, 2 for each move, 0 at the
        // release. Positions are global.
        emit signal_mousemove(1, event->globalPos());
    }
    event->accept();
}

void SplitWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_expanded) {
        setCursor(Qt::ArrowCursor);
    } else if (m_dragging) {
        setCursor(Qt::SplitHCursor);
        m_overTab = false;
        emit signal_mousemove(2, event->globalPos());
    } else {
        setCursor(dragRect().contains(event->pos()) ? Qt::SplitHCursor : Qt::ArrowCursor);
        const bool overTab = tabRect().contains(event->pos());
        if (overTab != m_overTab) {
            m_overTab = overTab;
            update();
        }
    }
    event->accept();
}

void SplitWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !m_ignoreRelease) {
        // Expanded, the release ends a drag or, if the last move was over the tab, counts as a
        // click on it. Collapsed, it is a click wherever it lands.
        if (m_expanded) {
            if (!rect().contains(mapFromGlobal(QCursor::pos())))
                setMouseTracking(false);
            if (m_dragging)
                emit signal_mousemove(0, event->globalPos());
            else if (m_overTab)
                emit signal_dockclick(0);
            m_overTab = false;
            m_dragging = false;
        } else {
            emit signal_dockclick(0);
        }
    }
    event->accept();
}

void SplitWidget::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QColor base = palette().window().color();
    const QColor dark(int(base.red() * 0.9), int(base.green() * 0.9), int(base.blue() * 0.9), 255);
    // Collapsed, the whole widget acts as one button, so strip and tab darken together; expanded,
    // only the tab does.
    const bool collapsedHover = !m_expanded && m_hovered;

    const QRect strip = dragRect();
    if (event->rect().intersects(strip))
        p.fillRect(strip, collapsedHover ? dark : base);
    if (!m_icon)
        return;
    const QColor tabColour = (m_overTab || collapsedHover) ? dark : base;
    const QRect tab = tabRect();
    // The tab's curves reach half its width above and below it, and two pixels right.
    const int k = tab.width() / 2;
    const QRect drawn = tab.adjusted(0, -k - 1, 3, k + 1);
    if (!event->rect().intersects(drawn))
        return;
    drawTab(drawn, tabColour);
    p.drawPixmap(drawn.topLeft(), m_tabDrawn);
}

// Refreshes the cached picture of the tab if anything it depends on changed; needs m_icon set,
// which paintEvent() checks first. m_overTab is compared besides the colour because a collapsed,
// hovered tab is dark either way while the icon's opacity still differs.
void SplitWidget::drawTab(const QRect& drawn, const QColor& colour) const
{
    const qreal ratio = devicePixelRatioF();
    const bool expanded = m_expanded != 0;
    if (!m_tabDrawn.isNull() && m_tabDrawnAt == drawn && m_tabDrawnColour == colour && m_tabDrawnOver == m_overTab
        && m_tabDrawnExpanded == expanded && m_tabDrawnFrom == m_icon->cacheKey()
        && m_tabDrawn.devicePixelRatio() == ratio)
        return;
    // Sized in device pixels to stay sharp: 17 x 56 at a ratio of 2 becomes 34 x 112.
    QPixmap picture(drawn.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Lets the drawing below use the widget's coordinates although the picture starts at `drawn`.
    p.translate(-drawn.topLeft());
    p.setPen(colour);
    p.setBrush(colour);
    const QRect tab = tabRect();
    const qreal l = tab.left(), t = tab.top(), r = tab.right(), b = tab.bottom();
    // An integer division, matching k in paintEvent(), so the curves stay inside `drawn`.
    const qreal k = tab.width() / 2;

    // Concave curves that join the tab to the strip above and below it.
    QPainterPath flare;
    flare.moveTo(r - k + 2, t);
    // Angles run counterclockwise from three o'clock. With the tab at (0, 130), 14 x 40, this arc
    // goes from (8, 130) up to (15, 123), and its mirror below from (15, 176) to (8, 169).
    flare.arcTo(QRectF(r - 2 * k + 2, t - 2 * k, 2 * k, 2 * k), 270, 90);
    flare.lineTo(r + 2, b + k);
    flare.arcTo(QRectF(r - 2 * k + 2, b, 2 * k, 2 * k), 0, 90);
    flare.lineTo(r - k + 2, t);
    p.drawPath(flare);

    // The bulge with rounded left corners.
    QPainterPath body;
    body.moveTo(r - k + 2, t);
    body.lineTo(l + k, t);
    body.arcTo(QRectF(l, t, 2 * k, 2 * k), 90, 90);
    body.lineTo(l, b - k);
    body.arcTo(QRectF(l, b - 2 * k, 2 * k, 2 * k), 180, 90);
    body.lineTo(r - k + 2, b);
    body.lineTo(r - k + 2, t);
    p.drawPath(body);
    drawIcon(p);
    // The painter must let go of the picture before it is copied into the cache.
    p.end();
    m_tabDrawn = picture;
    m_tabDrawnAt = drawn;
    m_tabDrawnColour = colour;
    m_tabDrawnOver = m_overTab;
    m_tabDrawnExpanded = expanded;
    m_tabDrawnFrom = m_icon->cacheKey();
}

void SplitWidget::drawIcon(QPainter& p) const
{
    const QRect square = iconRect();
    if (square.isEmpty() || m_icon->isNull())
        return;
    // Scaled (and turned) here only when the tab's picture is made again (see drawTab).
    QPixmap icon = m_icon->scaled(square.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The same icon serves both states: half a turn makes it point the other way when collapsed.
    if (!m_expanded)
        icon = icon.transformed(QTransform().rotate(180), Qt::SmoothTransformation);
    p.setOpacity(m_overTab ? 1.0 : 0.6);
    // Keeping the aspect ratio can leave one side shorter than the square; a 16 x 8 icon in a
    // square of 8 becomes 8 x 4 and sits 2 pixels down.
    const QPoint at(square.x() + (square.width() - icon.width()) / 2,
                    square.y() + (square.height() - icon.height()) / 2);
    p.drawPixmap(at, icon);
}
