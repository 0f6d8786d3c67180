/*
 * Shows a scene with y up, a ruler and a framed work rectangle, and turns mouse, wheel and drop
 * events into panning, zooming and a file signal. Zoom steps change m_zoomFactor and pass it to
 * setZoom(), which scales the current transform by the new percent over m_zoomPercent. fitRect()
 * replaces the transform and leaves both values alone, so only transform() tells the pixels per
 * scene unit. Scrolling, resizing and zooming all lay the ruler out again.
 */
#include "photoshop/VideoView.h"

#include "Utils/Theme.h"
#include "draw/doc/DocScene.h"
#include "draw/doc/GeneralAxisRuler.h"
#include "draw/drawtool/DrawTool.h"
#include "photoshop/DroppedFiles.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

VideoView::VideoView(QWidget* parent, int anchorMode)
    : QGraphicsView(parent)
{
    m_colors[0] = QColor(235, 235, 241);
    m_colors[1] = QColor(255, 255, 255);
    m_colors[9] = QColor(128, 128, 128);
    m_colors[10] = QColor(128, 128, 128);
    // Created ahead of the calls below: fitRect() reads its thickness, and a scroll they cause
    // reaches it through scrollContentsBy().
    m_ruler = new GeneralAxisRuler(this, static_cast<int>(ostrivane::Style_OneEmSize() * 1.2));
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setAnchorMode(anchorMode);
    setAcceptDrops(true);
    setSceneRect(-1000, -1000, 2000, 2000);
    QGraphicsView::scale(1, -1);
    fitRect(m_workRect, 20);
}

VideoView::~VideoView()
{
    delete m_ruler;
    m_ruler = nullptr;
}

void VideoView::setAnchorMode(int mode)
{
    // Maps the mode to Qt's anchors (0 none, 1 view centre, 2 under the mouse): mode 0 gives 1 and
    // 0, mode 1 gives 2 and 2.
    setTransformationAnchor(static_cast<QGraphicsView::ViewportAnchor>(mode + 1));
    setResizeAnchor(static_cast<QGraphicsView::ViewportAnchor>(2 * mode));
}

// ---- Zoom ----------------------------------------------------------------------------------------

void VideoView::updateSceneHandles()
{
    if (DocScene* s = docScene())
        s->updateHandleSizes();
}

void VideoView::setZoom(float factor)
{
    const float p = factor * 100.0f;
    // scale() multiplies the present transform, so going from 110 to 121 percent takes 1.1. The
    // factor must be above 0, because the percent kept here divides in the next call.
    const float ratio = p / m_zoomPercent;
    QGraphicsView::scale(ratio, ratio);
    m_zoomPercent = p;
    m_ruler->layout();
    updateSceneHandles();
    emit signal_scale(static_cast<int>(m_zoomPercent));
}

void VideoView::zoomIn()
{
    // Tests the real scale, 500 pixels a scene unit, since after a fit the factor does not show
    // it.
    if (transform().m11() >= 500)
        return;
    m_zoomFactor = m_zoomFactor * 1.1f;
    // A factor of 9.5 steps to 10.45, which stands; 10.45 would step to 11.495 and becomes 10.
    if (static_cast<int>(m_zoomFactor) > 10)
        m_zoomFactor = 10.0f;
    setZoom(m_zoomFactor);
}

void VideoView::zoomOut()
{
    // At factor 0.021 the whole percent is 2, so one more step is taken, to about 0.019; there the
    // percent is 1 and the next call returns.
    if (transform().m11() <= 0.01 || static_cast<int>(m_zoomFactor * 100.0f) < 2)
        return;
    m_zoomFactor = m_zoomFactor / 1.1f;
    setZoom(m_zoomFactor);
}

void VideoView::zoomAtPoint(const QPoint& viewPoint, bool in)
{
    const QPointF s = mapToScene(viewPoint);
    if (in)
        zoomIn();
    else
        zoomOut();
    // The view shows a mapped point at its mapped position less the scroll value. If the point now
    // maps to x 550 and the cursor is at 200, the bar goes to 350. The scene point must be read
    // before the zoom; the bars clamp at the ends of their range.
    const QPointF m = transform().map(s);
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(m.x() - viewPoint.x())));
    verticalScrollBar()->setValue(static_cast<int>(std::lround(m.y() - viewPoint.y())));
}

void VideoView::resetZoom()
{
    // setZoom() does not store the factor, so it is set here for the next step. After a fit made
    // at 200 percent, this halves the fitted scale.
    m_zoomFactor = 1.0f;
    centerOn(m_workRect.center());
    setZoom(1.0f);
}

void VideoView::fitRect(const QRectF& rect, int margin)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // With margin 20 and thickness 15 this is 70; a 570 by 470 view and a 100 by 100 rectangle
    // then give 5 and 4, and the smaller one lets both sides fit.
    const int a = 2 * margin + 2 * m_ruler->thickness();
    const float sx = static_cast<float>(width() - a) / static_cast<float>(rect.width());
    const float sy = static_cast<float>(height() - a) / static_cast<float>(rect.height());
    const float s = std::min(sx, sy);
    // Replaces the whole transform, the constructor's flip included, so the minus sign is needed
    // to keep y up.
    setTransform(QTransform::fromScale(s, -s));
    centerOn(rect.center());
    updateSceneHandles();
}

// ---- Forwarders ----------------------------------------------------------------------------------

void VideoView::setColor(int index, const QColor& color)
{
    if (index < 0 || index >= kColorCount)
        return;
    m_colors[static_cast<size_t>(index)] = color;
    // Indices 9 and 10 go to the ruler as well. 0 and 1 are only stored here and show at the next
    // repaint, for instance after refresh().
    if (index >= 2)
        m_ruler->setColor(index, color);
}

QColor VideoView::color(int index) const
{
    return index >= 0 && index < kColorCount ? m_colors[static_cast<size_t>(index)] : QColor();
}

void VideoView::setToolCursor(ToolType tool)
{
    setCursor(cursorForTool(tool));
}

void VideoView::setFixedGrid(bool on)
{
    m_ruler->setFixedGrid(on);
    m_ruler->layout();
}

void VideoView::setGridSpacing(int units)
{
    m_ruler->setGridSpacing(units);
}

void VideoView::setRulerOption(int kind, int value)
{
    m_ruler->setOption(kind, value);
}

bool VideoView::snapPoint(const QPointF& point, QPointF* out) const
{
    return m_ruler->snapPoint(point, out);
}

void VideoView::refresh()
{
    m_ruler->layout();
    viewport()->update();
}

double VideoView::sceneLength(int n) const
{
    return std::abs(mapToScene(QPoint(n, 0)).x() - mapToScene(QPoint(0, 0)).x());
}

DocScene* VideoView::docScene() const
{
    return qobject_cast<DocScene*>(scene());
}

// ---- Input ---------------------------------------------------------------------------------------

void VideoView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        m_lastPos = event->pos();
        m_panning = true;
    }
    QGraphicsView::mousePressEvent(event);
}

void VideoView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton)
        m_panning = false;
    QGraphicsView::mouseReleaseEvent(event);
}

void VideoView::mouseMoveEvent(QMouseEvent* event)
{
    // Only the middle button alone pans; while another button is held too, the view stays put.
    if (event->buttons() == Qt::MiddleButton && m_panning) {
        // Last position minus new one: a drag 10 pixels right lowers the bar by 10, so the content
        // follows the mouse.
        const QPoint d = m_lastPos - event->pos();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + d.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() + d.y());
        m_lastPos = event->pos();
        m_ruler->layout();
    }
    m_ruler->updateBars(event->pos());
    QGraphicsView::mouseMoveEvent(event);
}

void VideoView::wheelEvent(QWheelEvent* event)
{
    if (m_panning)
        return;
    zoomAtPoint(event->position().toPoint(), event->angleDelta().y() > 0);
}

void VideoView::keyPressEvent(QKeyEvent* event)
{
    // QWidget's handler ignores the key, so an arrow passes on to the parent widget and does not
    // reach the scene either.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        // The arrows never scroll the view.
        QWidget::keyPressEvent(event);
        return;
    default:
        QGraphicsView::keyPressEvent(event);
    }
}

void VideoView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    m_ruler->relayout();
}

void VideoView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    m_ruler->layout();
}

// ---- Drops ---------------------------------------------------------------------------------------

void VideoView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedLocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void VideoView::dragMoveEvent(QDragMoveEvent* event)
{
    // Accepted without asking the scene, as QGraphicsView's own handler would; the files were
    // checked on entering.
    event->acceptProposedAction();
}

void VideoView::dropEvent(QDropEvent* event)
{
    const QStringList files = droppedLocalFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore(); // nothing on this machine to open
        return;
    }
    event->acceptProposedAction();
    const QPointF p = mapToScene(event->pos());
    emit signal_dropFile(files.join(QLatin1Char('\n')), PointF2d(p.x(), p.y()));
}

// ---- Painting ------------------------------------------------------------------------------------

void VideoView::drawBackground(QPainter* painter, const QRectF& rect)
{
    painter->fillRect(rect, m_colors[0]);
    painter->fillRect(m_workRect, m_colors[1]);
    // Mode 1 keeps the grid inside the rectangle given: the work rectangle, as on the design
    // canvas (an empty one would leave no grid at all).
    m_ruler->drawGrid(painter, m_workRect, 1);
    painter->save();
    QPen frame(m_colors[9]);
    // Cosmetic with width 0 keeps the frame one pixel wide at each zoom.
    frame.setCosmetic(true);
    frame.setWidth(0);
    painter->setPen(frame);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(m_workRect);
    painter->restore();
    // The shadow: a strip under the lower edge as seen (y up: the rectangle's top) shifted right,
    // and one along the right edge shifted down.
    const double s = sceneLength(5);
    const QRectF& w = m_workRect;
    // At 4 pixels a unit s is 1.25: for the default rectangle this strip spans x -48.75 to 51.25
    // and y -51.25 to -50, and the next one x 50 to 51.25 and y -51.25 to 48.75.
    painter->fillRect(QRectF(w.left() + s, w.top() - s, w.width(), s), m_colors[10]);
    painter->fillRect(QRectF(w.right(), w.top() - s, s, w.height()), m_colors[10]);
}
