/*
 * Shows a drawing scene with the y axis pointing up and handles its zoom, panning, rulers, tool
 * cursor and file drops. Zoom steps change m_zoomFactor and go through setZoom, which scales the
 * current transform, lays out the ruler again, updates the scene's handles and reports the
 * percentage; wheel zoom adds a scroll correction. Mouse presses set the panning state that later
 * moves act on. A drop or a Ctrl wheel step is only signalled, for others to carry out.
 */
#include "photoshop/ImgView.h"

#include "Utils/Theme.h"
#include "customUi/CAction.h"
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

ImgView::ImgView(QWidget* parent, bool anchorUnderMouse)
    : QGraphicsView(parent)
{
    // Created first because fitRect reads its thickness, and resize and scroll events lay it out
    // without a null test.
    m_ruler = new GeneralAxisRuler(this, static_cast<int>(ostrivane::Style_OneEmSize() * 1.2));
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (anchorUnderMouse) {
        setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
        setResizeAnchor(QGraphicsView::AnchorUnderMouse);
    } else {
        setTransformationAnchor(QGraphicsView::AnchorViewCenter);
        setResizeAnchor(QGraphicsView::NoAnchor);
    }
    setDragMode(QGraphicsView::NoDrag);
    setAcceptDrops(true);
    m_zoomPercent = 100.0f;
    m_zoomFactor = 1.0f;
    setSceneRect(-1000, -1000, 2000, 2000);
    // fitRect replaces this flip with its own; it stays in force only if the home rectangle is
    // empty.
    QGraphicsView::scale(1, -1);
    fitRect(m_homeRect, 20);
    m_ruler->setOption(0, 0);
}

ImgView::~ImgView()
{
    delete m_ruler;
    m_ruler = nullptr;
}

// ---- Zoom and placement --------------------------------------------------------------------------

void ImgView::updateSceneHandles()
{
    if (auto* s = qobject_cast<DocScene*>(scene()))
        s->updateHandleSizes();
}

void ImgView::fitRect(const QRectF& rect, int margin)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // The margin and the ruler's thickness are taken off on both sides. In an 840 x 640 view with
    // margin 20 and thickness 15, m is 70; a 100 x 100 rectangle then gets min(7.7, 5.7) = 5.7, so
    // that it fits both ways.
    const int m = 2 * margin + 2 * m_ruler->thickness();
    const float sx = static_cast<float>(width() - m) / static_cast<float>(rect.width());
    const float sy = static_cast<float>(height() - m) / static_cast<float>(rect.height());
    const float s = std::min(sx, sy);
    // The negative y scale keeps y pointing up. Any earlier zoom is replaced, while m_zoomPercent
    // and m_zoomFactor stay as they are.
    setTransform(QTransform::fromScale(s, -s));
    centerOn(rect.center());
    updateSceneHandles();
}

void ImgView::setZoom(float factor)
{
    // The percentage is relative, not pixels per scene unit: going from 110 to 121 scales the
    // current transform by 1.1. factor must be above 0, or the next call would divide by zero.
    const float p = factor * 100.0f;
    const float ratio = p / m_zoomPercent;
    QGraphicsView::scale(ratio, ratio);
    m_zoomPercent = p;
    m_ruler->layout();
    updateSceneHandles();
    emit signal_scale(static_cast<int>(p));
}

void ImgView::zoomIn()
{
    if (transform().m11() >= 500)
        return;
    float f = m_zoomFactor * 1.1f;
    if (static_cast<int>(f) > 10)
        f = 10.0f;
    m_zoomFactor = f;
    setZoom(f);
}

void ImgView::zoomOut()
{
    // The second test stops below 2 percent: from 0.021 one more step gives 0.0191, and the next
    // is refused.
    if (transform().m11() <= 0.01 || static_cast<int>(m_zoomFactor * 100.0f) < 2)
        return;
    m_zoomFactor = m_zoomFactor / 1.1f;
    setZoom(m_zoomFactor);
}

void ImgView::resetZoom()
{
    m_zoomFactor = 1.0f;
    centerOn(m_homeRect.center());
    setZoom(1.0f);
}

void ImgView::setFixedGrid(bool on)
{
    m_ruler->setFixedGrid(on);
    m_ruler->layout();
}

void ImgView::setGridSpacing(int spacing)
{
    m_ruler->setGridSpacing(spacing);
    m_ruler->layout();
}

double ImgView::pixelsToScene(int n) const
{
    return std::abs(mapToScene(QPoint(n, 0)).x() - mapToScene(QPoint(0, 0)).x());
}

bool ImgView::snapPoint(const QPointF& point, QPointF* out) const
{
    return m_ruler->snapPoint(point, out);
}

// ---- Tools ---------------------------------------------------------------------------------------

void ImgView::setTool(int toolType)
{
    m_toolType = toolType;
    setCursor(cursorForTool(toolType));
}

void ImgView::slot_drawTool()
{
    // sender() is null in a direct call, so this works only as a slot connected to a CAction.
    auto* action = qobject_cast<CAction*>(sender());
    if (!action || !action->hasValue())
        return;
    if (DrawTool* tool = DrawToolInteractive::instance()->currentTool())
        tool->finish();
}

// ---- Input ---------------------------------------------------------------------------------------

void ImgView::mousePressEvent(QMouseEvent* event)
{
    // Each press starts again from the tool, so a flag left over from an earlier left-button pan
    // has no effect.
    m_panning = m_toolType == Tool::Drag;
    m_pencilRefresh = m_toolType == Tool::Pencil;
    if (event->button() == Qt::MiddleButton) {
        m_panAnchor = event->pos();
        m_panning = true;
    } else if (event->button() == Qt::LeftButton && m_panning) {
        m_panAnchor = event->pos();
    }
    QGraphicsView::mousePressEvent(event);
}

void ImgView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::LeftButton && m_pencilRefresh)
        viewport()->update();
    if ((event->buttons() == Qt::MiddleButton || event->buttons() == Qt::LeftButton) && m_panning) {
        // Dragging 10 pixels to the right gives d.x() = -10, which lowers the scroll value, and
        // the content follows the cursor.
        const QPoint d = m_panAnchor - event->pos();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + d.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() + d.y());
        m_panAnchor = event->pos();
        m_ruler->layout();
    }
    m_ruler->updateBars(event->pos());
    QGraphicsView::mouseMoveEvent(event);
}

void ImgView::mouseReleaseEvent(QMouseEvent* event)
{
    m_pencilRefresh = false;
    if (event->button() == Qt::MiddleButton)
        m_panning = false;
    QGraphicsView::mouseReleaseEvent(event);
}

void ImgView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QGraphicsView::mouseDoubleClickEvent(event);
}

void ImgView::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (event->modifiers() == Qt::ControlModifier) {
        emit signal_zoom(delta > 0);
        return;
    }
    // The scene point under the cursor goes back under it after the step.
    const QPoint pos = event->position().toPoint();
    const QPointF s = mapToScene(pos);
    if (delta > 0)
        zoomIn();
    else
        zoomOut();
    // The view shows a point at its mapped position minus the scroll value. If it maps to x = 640
    // and the cursor is at 200, the bar goes to 440 and the point lands on 200 again.
    const QPointF m = transform().map(s);
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(m.x() - pos.x())));
    verticalScrollBar()->setValue(static_cast<int>(std::lround(m.y() - pos.y())));
}

void ImgView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // Calling QWidget directly also keeps the arrows from the scene; the key goes unhandled to the
    // parent widget.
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

void ImgView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    m_ruler->layout();
}

void ImgView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    m_ruler->layout();
}

// ---- Drops ---------------------------------------------------------------------------------------

void ImgView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedLocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ImgView::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void ImgView::dropEvent(QDropEvent* event)
{
    const QStringList files = droppedLocalFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore(); // nothing on this machine to open
        return;
    }
    event->acceptProposedAction();
    const QPointF p = mapToScene(event->pos());
    // Several files travel as one string, one path per line, with the drop point in scene
    // coordinates. Directly connected slots run before the tool changes to Pick.
    emit signal_dropFile(files.join(QLatin1Char('\n')), PointF2d(p.x(), p.y()));
    setTool(Tool::Pick);
}

// ---- Painting ------------------------------------------------------------------------------------

void ImgView::drawBackground(QPainter* painter, const QRectF& rect)
{
    painter->fillRect(rect, m_bgColor);
    // Painted after the fill, which would otherwise cover it.
    m_ruler->paintChecker(painter);
}
