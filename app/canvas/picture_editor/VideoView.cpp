#include "VideoView.h"

#include "canvas/scene/DocScene.h"
#include "canvas/scene/GeneralAxisRuler.h"
#include "canvas/tools/DrawTool.h"

#include <QPainter>
#include <QWheelEvent>

VideoView::VideoView(QWidget* parent, int anchorMode)
    : ZoomRulerView(parent, anchorMode == 1)
{
    m_colors[0] = QColor(235, 235, 241);
    m_colors[1] = QColor(255, 255, 255);
    m_colors[9] = QColor(128, 128, 128);
    m_colors[10] = QColor(128, 128, 128);
}

void VideoView::setAnchorMode(int mode)
{
    setTransformationAnchor(static_cast<QGraphicsView::ViewportAnchor>(mode + 1));
    setResizeAnchor(static_cast<QGraphicsView::ViewportAnchor>(2 * mode));
}

// ---- Forwarders ----------------------------------------------------------------------------------

void VideoView::setColor(int index, const QColor& color)
{
    if (index < 0 || index >= kColorCount)
        return;
    m_colors[static_cast<size_t>(index)] = color;
    if (index >= 2)
        ruler()->setColor(index, color);
}

QColor VideoView::color(int index) const
{
    return index >= 0 && index < kColorCount ? m_colors[static_cast<size_t>(index)] : QColor();
}

void VideoView::setToolCursor(ToolType tool)
{
    setCursor(cursorForTool(tool));
}

void VideoView::setGridSpacing(int units)
{
    ruler()->setGridSpacing(units);
}

void VideoView::setRulerOption(int kind, int value)
{
    ruler()->setOption(kind, value);
}

void VideoView::refresh()
{
    ruler()->layout();
    viewport()->update();
}

DocScene* VideoView::docScene() const
{
    return qobject_cast<DocScene*>(scene());
}

// ---- Input ---------------------------------------------------------------------------------------

void VideoView::wheelEvent(QWheelEvent* event)
{
    if (isPanning())
        return;
    zoomAtPoint(event->position().toPoint(), event->angleDelta().y() > 0);
}

// ---- Painting ------------------------------------------------------------------------------------

void VideoView::drawBackground(QPainter* painter, const QRectF& rect)
{
    painter->fillRect(rect, m_colors[0]);
    painter->fillRect(m_homeRect, m_colors[1]);
    // Mode 1 keeps the grid inside the rectangle given: the work rectangle, as on the design
    // canvas (an empty one would leave no grid at all).
    ruler()->drawGrid(painter, m_homeRect, 1);
    painter->save();
    QPen frame(m_colors[9]);
    frame.setCosmetic(true);
    frame.setWidth(0);
    painter->setPen(frame);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(m_homeRect);
    painter->restore();
    // The shadow: a strip under the lower edge as seen (y up: the rectangle's top) shifted right,
    // and one along the right edge shifted down.
    const double s = sceneLength(5);
    const QRectF& w = m_homeRect;
    painter->fillRect(QRectF(w.left() + s, w.top() - s, w.width(), s), m_colors[10]);
    painter->fillRect(QRectF(w.right(), w.top() - s, s, w.height()), m_colors[10]);
}
