/*
 * Drives a y-up graphics view whose zoom is relative: the fitted scale counts as 100 percent, and
 * each step multiplies the current transform by the ratio of new to old percent. Zoom steps start
 * from m_zoomFactor, while m_zoomPercent records what has been applied to the transform. Pans,
 * scrolls, resizes and zoom changes end in a new ruler layout, so the bars follow the visible
 * part. Mouse and most key events still reach QGraphicsView after the view has used them.
 */
#include "ZoomRulerView.h"

#include "DroppedFiles.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/GeneralAxisRuler.h"
#include "canvas/scene/Scene.h"
#include "canvas/scene/ViewSteps.h"
#include "core/utils/Theme.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

ZoomRulerView::ZoomRulerView(QWidget* parent, bool anchorUnderMouse)
    : QGraphicsView(parent)
{
    // Created before the rest, because the calls below can scroll the view, which enters
    // scrollContentsBy, and fitRect asks the ruler for its thickness.
    m_ruler = new GeneralAxisRuler(this, static_cast<int>(ostrivane::Style_OneEmSize() * 1.2));
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setViewAnchors(this, anchorUnderMouse);
    setAcceptDrops(true);
    // With a fixed scene rectangle the scroll range does not depend on the items in the scene.
    setSceneRect(-1000, -1000, 2000, 2000);
    QGraphicsView::scale(1, -1);
    fitRect(m_homeRect, 20);
}

ZoomRulerView::~ZoomRulerView()
{
    delete m_ruler;
    m_ruler = nullptr;
}

// ---- Zoom and placement --------------------------------------------------------------------------

void ZoomRulerView::updateSceneHandles()
{
    if (auto* s = qobject_cast<DocScene*>(scene()))
        s->updateHandleSizes();
}

void ZoomRulerView::fitRect(const QRectF& rect, int margin)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // The ruler's thickness is taken off on both sides although its bars lie on one, which keeps
    // the centre simple: margin 20 and thickness 24 leave 88 pixels less in each direction.
    const int m = 2 * margin + 2 * m_ruler->thickness();
    const float sx = static_cast<float>(width() - m) / static_cast<float>(rect.width());
    const float sy = static_cast<float>(height() - m) / static_cast<float>(rect.height());
    const float s = std::min(sx, sy);
    // Replaces the whole transform instead of scaling it, and the negative y factor turns y up.
    // The stored percent is untouched, so later zoom changes are relative to this fit.
    setTransform(QTransform::fromScale(s, -s));
    centerOn(rect.center());
    updateSceneHandles();
}

void ZoomRulerView::setZoom(float factor)
{
    const float p = factor * 100.0f;
    // Only the change is applied: going from 100 to 110 percent scales a fitted 4 pixels per unit
    // to 4.4.
    const float ratio = p / m_zoomPercent;
    QGraphicsView::scale(ratio, ratio);
    m_zoomPercent = p;
    m_ruler->layout();
    updateSceneHandles();
    emit signal_scale(static_cast<int>(p));
}

void ZoomRulerView::zoomIn()
{
    if (transform().m11() >= 500)
        return;
    float f = m_zoomFactor * 1.1f;
    // The cast cuts the fraction, so 9.5 steps to 10.45 and stays there, while 10 steps to 11 and
    // is set back to 10.
    if (static_cast<int>(f) > 10)
        f = 10.0f;
    m_zoomFactor = f;
    setZoom(f);
}

void ZoomRulerView::zoomOut()
{
    if (transform().m11() <= 0.01 || static_cast<int>(m_zoomFactor * 100.0f) < 2)
        return;
    m_zoomFactor = m_zoomFactor / 1.1f;
    setZoom(m_zoomFactor);
}

void ZoomRulerView::zoomAtPoint(const QPoint& viewPoint, bool in)
{
    // Must be read before the zoom, since the same view point maps to another scene point
    // afterwards.
    const QPointF s = mapToScene(viewPoint);
    if (in)
        zoomIn();
    else
        zoomOut();
    // A view position is the mapped position minus the scroll value. If the point now maps to x =
    // 300 and the mouse is at 120, the bar has to stand at 180.
    const QPointF m = transform().map(s);
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(m.x() - viewPoint.x())));
    verticalScrollBar()->setValue(static_cast<int>(std::lround(m.y() - viewPoint.y())));
}

void ZoomRulerView::resetZoom()
{
    // setZoom does not store the factor, so it is set here for the next step to start from 1.
    m_zoomFactor = 1.0f;
    centerOn(m_homeRect.center());
    setZoom(1.0f);
}

void ZoomRulerView::setFixedGrid(bool on)
{
    m_ruler->setFixedGrid(on);
    m_ruler->layout();
}

bool ZoomRulerView::snapPoint(const QPointF& point, QPointF* out) const
{
    return m_ruler->snapPoint(point, out);
}

double ZoomRulerView::pixelsToScene(int n) const
{
    return viewSceneLength(this, n);
}

// ---- Input ---------------------------------------------------------------------------------------

void ZoomRulerView::startPan(const QPoint& pos)
{
    m_panAnchor = pos;
    m_panning = true;
}

void ZoomRulerView::panTo(const QPoint& pos)
{
    panViewStep(this, &m_panAnchor, pos);
    m_ruler->layout();
}

void ZoomRulerView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton)
        startPan(event->pos());
    QGraphicsView::mousePressEvent(event);
}

void ZoomRulerView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton)
        m_panning = false;
    QGraphicsView::mouseReleaseEvent(event);
}

void ZoomRulerView::mouseMoveEvent(QMouseEvent* event)
{
    // buttons() holds all buttons that are down, so pressing a second one suspends the pan without
    // ending it.
    if (event->buttons() == Qt::MiddleButton && m_panning)
        panTo(event->pos());
    m_ruler->updateBars(event->pos());
    QGraphicsView::mouseMoveEvent(event);
}

void ZoomRulerView::keyPressEvent(QKeyEvent* event)
{
    // QWidget's handler ignores the arrows, which passes them on to the parent widget; the scene
    // does not get them from here.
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

void ZoomRulerView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    m_ruler->layout();
}

void ZoomRulerView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    m_ruler->layout();
}

// ---- Drops ---------------------------------------------------------------------------------------

void ZoomRulerView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedLocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ZoomRulerView::dragMoveEvent(QDragMoveEvent* event)
{
    // No second look at the data: move events follow only an accepted enter, and dropEvent checks
    // the files again.
    event->acceptProposedAction();
}

void ZoomRulerView::dropEvent(QDropEvent* event)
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
