/*
 * Makes the frame of a main window that has no system frame: edge resizing, a thin border and a
 * place that stays on the screens. initTitleBar chooses the mode and puts event filters on the
 * top-level window and its native window. Until the mouse is grabbed, the native window's filter
 * passes moves and presses to frameMouseEvent; from the grab on, this widget's own handlers get
 * them. Both roads share updateHoverZone and startResize, and m_zone, m_captured and m_resizing
 * carry the state from hover through press and drag to release. The window's state and resize
 * events separately drive the border width and keepOnScreen.
 */
#include "MainWindowClientArea.h"

#include "AppTitleWidget.h"
#include "core/utils/AppPaths.h"
#include "core/utils/Theme.h"
#include "widgets/controls/WidgetUtils.h"

#include <QGuiApplication>
#include <QLayout>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include <algorithm>

Q_LOGGING_CATEGORY(lcClientArea, "quorix.mainwindow.frame")

namespace {

// Distance from the edge pixel, both ends counted: with the left edge at x = 100, x from 100 to
// 105 lies in the band.
constexpr int kBand = 5;

// Relies on the order of the Zone enum: Top is first, TopRight the last real zone and NoZone comes
// after it. A new zone has to go between these two to count.
bool isResizeZone(int zone)
{
    return zone >= MainWindowClientArea::Top && zone <= MainWindowClientArea::TopRight;
}

// The tests' stand-in screens; empty: the platform's.
QVector<QRect> g_screenAreas;

// The available areas of the screens.
QVector<QRect> availableScreens()
{
    if (!g_screenAreas.isEmpty())
        return g_screenAreas;
    QVector<QRect> areas;
    for (const QScreen* s : QGuiApplication::screens())
        areas << s->availableGeometry();
    return areas;
}

// Where a normal window's frame goes: where it is when the screens together hold the whole of
// it (one placed across two), else within `home`, the screen it is on; a window larger than that
// keeps its size and shows its top-left part.
QPoint placeOnScreens(const QRect& frame, const QVector<QRect>& available, const QRect& home)
{
    QRegion screens;
    for (const QRect& r : available)
        screens += r;
    // What is left after the subtraction is the part of the frame that no screen covers. With
    // screens at x 0 to 1919 and 1920 to 3839, a frame 400 wide at x = 1800 leaves nothing and
    // stays put.
    if (QRegion(frame).subtracted(screens).isEmpty())
        return frame.topLeft();
    // The inner min pulls the far edge in, the outer max then wins, so the top-left corner stays
    // visible. For a home 0 to 1919, a frame 400 wide at 1800 goes to 1520; one 2000 wide gives
    // min -80 and then max 0. The + 1 is there because QRect::right() is the last pixel inside.
    return {std::max(home.left(), std::min(frame.left(), home.right() + 1 - frame.width())),
            std::max(home.top(), std::min(frame.top(), home.bottom() + 1 - frame.height()))};
}

} // namespace

MainWindowClientArea::MainWindowClientArea(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Read from the theme once, here; the second argument is the colour used when the theme has no
    // such variable.
    m_borderColor = ostrivane::Style_ParseColor(
        ostrivane::Theme_GetVar(QStringLiteral("$MainWindowBorderColor"), QStringLiteral("#eeeeee")));
}

MainWindowClientArea::~MainWindowClientArea() = default;

void MainWindowClientArea::initTitleBar(bool wanted)
{
    if (wanted) {
        // A missing, blank or "0" height turns the request down, so such a theme keeps the system
        // frame even when the own bar was wanted.
        const QString height
            = ostrivane::Theme_GetVar(QStringLiteral("$TitleBarHeight"), QStringLiteral("0")).trimmed();
        if (height.isEmpty() || height == QLatin1String("0"))
            wanted = false;
    }
    m_frameless = wanted;
    // May be null; frameWindow() then falls back to the window that holds this widget.
    m_window = ostrivane::App_MainWindowWidget();
    m_borderWidth = 0;
    if (m_frameless) {
        if (m_window)
            m_window->setWindowFlag(Qt::FramelessWindowHint, true);
        // Without tracking, move events come only while a button is down, and the hover zone could
        // not follow a free pointer.
        setMouseTracking(true);
        m_titleBar = new AppTitleWidget(this);
        m_titleBar->setObjectName(QStringLiteral("app_title_widget"));
        m_titleBar->setContainer(this);
        // Index 0 puts the bar above the content, so the layout has to be set before this call;
        // with no box layout the bar is only a child of this widget.
        if (auto* box = qobject_cast<QBoxLayout*>(layout()))
            box->insertWidget(0, m_titleBar, 0);
        if (QWidget* w = frameWindow(); w != this)
            w->installEventFilter(this);
        // Covers a native window that exists already; otherwise the Show event in eventFilter
        // makes up for it.
        followNativeWindow();
    }
    // Runs in both modes: the width is still 0 here, which clears the layout's own default
    // margins.
    if (layout())
        layout()->setContentsMargins(m_borderWidth, m_borderWidth, m_borderWidth, m_borderWidth);
}

void MainWindowClientArea::setBorderWidth(int width)
{
    if (!m_frameless)
        return;
    m_borderWidth = width;
    // The margins equal the border width, so the children leave free just the ring that paintEvent
    // fills.
    if (layout())
        layout()->setContentsMargins(width, width, width, width);
    update();
}

void MainWindowClientArea::titleButton(int code)
{
    QWidget* w = frameWindow();
    switch (code) {
    case 0:
        w->showMinimized();
        break;
    case 1:
        w->showMaximized();
        break;
    case 2:
        w->showNormal();
        break;
    case 3:
        w->close();
        break;
    default:
        break;
    }
}

void MainWindowClientArea::followWindowState()
{
    const QWidget* w = frameWindow();
    const Qt::WindowStates state = w->windowState();
    if (state & Qt::WindowMinimized)
        return;
    setBorderWidth(state & (Qt::WindowMaximized | Qt::WindowFullScreen) ? 0 : 2);
}

QWidget* MainWindowClientArea::frameWindow() const
{
    return m_window ? m_window : window();
}

// The top-level window's events are only observed and go on as usual. The native window's mouse
// events come before Qt hands them to a widget, so returning true here keeps them from all
// widgets.
bool MainWindowClientArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == frameWindow()) {
        if (event->type() == QEvent::WindowStateChange)
            followWindowState();
        else if (event->type() == QEvent::Resize)
            keepOnScreen();
        else if (event->type() == QEvent::Show)
            followNativeWindow(); // the native window exists now, perhaps made anew
    } else if (watched == m_handle && m_frameless) {
        // Releases need no case: a drag has grabbed the mouse by then, and the release arrives in
        // mouseReleaseEvent.
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
            if (frameMouseEvent(static_cast<QMouseEvent*>(event)))
                return true;
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindowClientArea::followNativeWindow()
{
    QWindow* handle = frameWindow()->windowHandle();
    // The comparison keeps repeated Show events from doing the work again. m_handle is a QPointer
    // and turns null when its window is destroyed, so a native window made anew always differs.
    if (handle && handle != m_handle) {
        m_handle = handle;
        handle->installEventFilter(this);
    }
}

bool MainWindowClientArea::frameMouseEvent(QMouseEvent* event)
{
    // Once captured, the grab brings every pointer event to this widget's own handlers.
    if (m_captured || m_resizing || frameWindow()->isMaximized())
        return false;
    if (event->type() == QEvent::MouseMove) {
        // A move with a button held belongs to a drag some other widget began; taking the grab now
        // would break it off.
        if (event->buttons() != Qt::NoButton)
            return false;
        return updateHoverZone(event->globalPos());
    }
    return startResize(event);
}

void MainWindowClientArea::keepOnScreen()
{
    QWidget* w = frameWindow();
    // During an edge drag each setGeometry causes a resize event too; moving the window here would
    // work against the pointer.
    if (m_resizing || !w->isVisible()
        || (w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QScreen* s = w->screen();
    if (!s)
        return;
    // The native window's place: as a resize arrives the widget may still show the one it had
    // before (a restore from maximised reports the size before the place).
    QWindow* handle = w->windowHandle();
    const QRect frame = handle ? handle->frameGeometry() : w->frameGeometry();
    const QVector<QRect> screens = availableScreens();
    // The screen the window is on: the one that holds its centre.
    QRect home = s->availableGeometry();
    // When no screen holds the centre, the platform's answer above stands.
    for (const QRect& r : screens)
        if (r.contains(frame.center()))
            home = r;
    const QPoint topLeft = placeOnScreens(frame, screens, home);
    if (topLeft == frame.topLeft())
        return;
    qCDebug(lcClientArea) << "window moved onto the screen:" << frame << "->" << topLeft;
    // Both calls take the position of the frame's corner, not of the content, which matches the
    // rectangle placeOnScreens was given.
    if (handle)
        handle->setFramePosition(topLeft);
    else
        w->move(topLeft);
}

void MainWindowClientArea::setScreensForTests(const QVector<QRect>& available)
{
    // Read by keepOnScreen through availableScreens(); minimumSizeHint still asks the platform's
    // screen.
    g_screenAreas = available;
}

QSize MainWindowClientArea::minimumSizeHint() const
{
    // The window takes its least size from here. Content wider than the screen (every document
    // tab open, longer texts after a change of language) is cut at the right edge rather than
    // carrying the window, and its right-hand panels, past the screen.
    QSize hint = QWidget::minimumSizeHint();
    // An invalid hint, which a widget without a layout gives, must stay invalid. Only the width is
    // capped: 2400 on a screen 1920 wide becomes 1920.
    if (const QScreen* s = screen(); s && hint.isValid())
        hint.setWidth(std::min(hint.width(), s->availableGeometry().width()));
    return hint;
}

void MainWindowClientArea::moveWindow(const QPoint& topLeft)
{
    QWidget* w = frameWindow();
    w->move(topLeft);
}

int MainWindowClientArea::hitTest(const QPoint& global) const
{
    // The window's own edges: the status strip lies below this widget.
    const QWidget* w = frameWindow();
    // The second corner is the last pixel inside, hence the - 1: a window at x = 100 that is 800
    // wide ends at 899.
    return hitTest(global, w->mapToGlobal(QPoint(0, 0)), w->mapToGlobal(QPoint(w->width() - 1, w->height() - 1)));
}

int MainWindowClientArea::hitTest(const QPoint& p, const QPoint& t, const QPoint& b)
{
    const int x = p.x();
    const int y = p.y();
    const bool left = t.x() <= x && x <= t.x() + kBand;
    const bool right = b.x() - kBand <= x && x <= b.x();
    const bool top = t.y() <= y && y <= t.y() + kBand;
    const bool bottom = b.y() - kBand <= y && y <= b.y();
    // Corners go before sides, since a corner point lies in two bands. For a window from (100, 50)
    // to (899, 649), (103, 648) is in the left and bottom bands and gives BottomLeft, while (500,
    // 52) gives Top.
    if (left && top)
        return TopLeft;
    if (right && bottom)
        return BottomRight;
    if (left && bottom)
        return BottomLeft;
    if (right && top)
        return TopRight;
    if (left)
        return Left;
    if (right)
        return Right;
    if (top)
        return Top;
    if (y > b.y() || y < b.y() - kBand)
        return NoZone;
    return Bottom;
}

void MainWindowClientArea::setCapture(Qt::CursorShape shape)
{
    // A grab already held keeps its cursor, so the arrow that startResize asks for does not
    // replace the resize cursor set by the hover.
    if (m_captured)
        return;
    m_captured = true;
    grabMouse();
    if (shape != m_cursorShape) {
        m_cursorShape = shape;
        setCursor(QCursor(shape));
    }
    qCDebug(lcClientArea) << "MainWindowClientArea::setCapture()";
}

void MainWindowClientArea::releaseCapture()
{
    if (!m_captured)
        return;
    m_captured = false;
    releaseMouse();
    if (m_cursorShape != Qt::ArrowCursor) {
        m_cursorShape = Qt::ArrowCursor;
        setCursor(Qt::ArrowCursor);
    }
    qCDebug(lcClientArea) << "MainWindowClientArea::releaseCapture()";
}

bool MainWindowClientArea::updateHoverZone(const QPoint& global)
{
    // Stored for NoZone too, so that mouseReleaseEvent and the drag code see the latest answer.
    // Grabbing on hover already brings the next press here, even over a widget of the status
    // strip; leaving the band gives the pointer back.
    m_zone = hitTest(global);
    switch (m_zone) {
    case Top:
    case Bottom:
        setCapture(Qt::SizeVerCursor);
        break;
    case Left:
    case Right:
        setCapture(Qt::SizeHorCursor);
        break;
    case TopLeft:
    case BottomRight:
        setCapture(Qt::SizeFDiagCursor);
        break;
    case BottomLeft:
    case TopRight:
        setCapture(Qt::SizeBDiagCursor);
        break;
    default:
        releaseCapture();
        break;
    }
    return isResizeZone(m_zone);
}

void MainWindowClientArea::mouseMoveEvent(QMouseEvent* event)
{
    QWidget* w = frameWindow();
    if (w->isMaximized())
        return;
    if (!m_frameless) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // With a hover grab held, these moves are the way to notice that the pointer has left the band
    // and to let go of the mouse.
    if (!m_resizing) {
        if (updateHoverZone(event->globalPos()))
            event->accept();
        else
            QWidget::mouseMoveEvent(event);
        return;
    }
    if (!isResizeZone(m_zone)) {
        QWidget::mouseMoveEvent(event);
        return;
    }

    // The edges held follow the pointer from where they were at the press; the window's own least
    // and largest size (its status strip and panels included) stop them, the other edges stay.
    const QPoint d = event->globalPos() - m_pressPos;
    const bool left = m_zone == Left || m_zone == TopLeft || m_zone == BottomLeft;
    const bool right = m_zone == Right || m_zone == TopRight || m_zone == BottomRight;
    const bool top = m_zone == Top || m_zone == TopLeft || m_zone == TopRight;
    const bool bottom = m_zone == Bottom || m_zone == BottomLeft || m_zone == BottomRight;
    QRect r = m_pressGeometry;
    if (left)
        r.setLeft(r.left() + d.x());
    if (right)
        r.setRight(r.right() + d.x());
    if (top)
        r.setTop(r.top() + d.y());
    if (bottom)
        r.setBottom(r.bottom() + d.y());
    // An edge dragged past its opposite gives a negative size, which is raised to 0 before the
    // window's limits apply. A window from x 100 to 899 with its left edge moved by 900 is -100
    // wide, then 0, then its least width, say 600.
    const QSize size = QLayout::closestAcceptableSize(w, r.size().expandedTo(QSize(0, 0)));
    // The size is put back from the edge that is not held: in that example left becomes 899 + 1 -
    // 600 = 300 and the right edge stays at 899.
    if (left)
        r.setLeft(r.right() + 1 - size.width());
    else
        r.setWidth(size.width());
    if (top)
        r.setTop(r.bottom() + 1 - size.height());
    else
        r.setHeight(size.height());
    if (r != w->geometry())
        w->setGeometry(r);
    event->accept();
}

bool MainWindowClientArea::startResize(const QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_frameless || frameWindow()->isMaximized())
        return false;
    // The zone is worked out again from the press point, as a press can come without a hover
    // before it.
    const int zone = hitTest(event->globalPos());
    if (!isResizeZone(zone))
        return false;
    m_zone = zone;
    // Set before the grab; from now on mouseMoveEvent resizes and leaves m_zone alone until the
    // release.
    m_resizing = true;
    setCapture(Qt::ArrowCursor);
    m_pressPos = event->globalPos();
    m_pressGeometry = frameWindow()->geometry();
    return true;
}

void MainWindowClientArea::mousePressEvent(QMouseEvent* event)
{
    if (startResize(event)) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void MainWindowClientArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_frameless) {
        // m_zone still names the dragged edge, which is how the release of a drag is told from an
        // ordinary click. If the pointer is still in the band, the next move takes the grab again.
        m_resizing = false;
        if (isResizeZone(m_zone)) {
            releaseCapture();
            event->accept();
            return;
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void MainWindowClientArea::paintEvent(QPaintEvent* event)
{
    const int b = m_borderWidth;
    if (!m_frameless || b <= 0) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const int h = height();
    // Four strips joined into one clip region, so a single fill colours the ring and leaves the
    // inside alone. The top and right strips reach past the widget, where nothing is drawn. With b
    // = 2 and 800 x 600, the bottom strip is 796 wide at y = 598.
    QRegion ring(0, 0, b, h);
    ring += QRegion(b, 0, w, b);
    ring += QRegion(w - b, b, b, h);
    ring += QRegion(b, h - b, w - 2 * b, b);
    painter.setClipRegion(ring);
    painter.fillRect(rect(), m_borderColor);
}
