/*
 * Handles input and painting for a zoomable view with a ruler, on top of the pan and zoom helpers
 * of its base class. The current tool decides what a left press means, and the press handler turns
 * it into pan and repaint states that the move handler then reads. Presses, moves, releases and
 * drops still go on to the base class, while wheel turns are dealt with here entirely.
 */
#include "ImgView.h"

#include "canvas/scene/GeneralAxisRuler.h"
#include "canvas/tools/DrawTool.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "widgets/controls/CAction.h"

#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

ImgView::ImgView(QWidget* parent, bool anchorUnderMouse)
    : ZoomRulerView(parent, anchorUnderMouse)
{
    ruler()->setOption(0, 0);
}

void ImgView::setGridSpacing(int spacing)
{
    ruler()->setGridSpacing(spacing);
    // The layout follows the new spacing so that the ruler is arranged with it.
    ruler()->layout();
}

// ---- Tools ---------------------------------------------------------------------------------------

void ImgView::setTool(ToolType toolType)
{
    m_toolType = toolType;
    setCursor(cursorForTool(toolType));
}

void ImgView::slot_drawTool()
{
    // sender() is null when this is called directly instead of by a signal; the cast then gives
    // null and nothing happens.
    auto* action = qobject_cast<CAction*>(sender());
    if (!action || !action->hasValue())
        return;
    if (DrawTool* tool = DrawToolInteractive::instance()->currentTool())
        tool->finish();
}

// ---- Input ---------------------------------------------------------------------------------------

void ImgView::mousePressEvent(QMouseEvent* event)
{
    // Under the hand tool the left button pans as the middle one does.
    setPanning(m_toolType == ToolType::Drag);
    // Latched at the press and cleared at the release, so a tool change in mid-drag does not alter
    // how the drag repaints.
    m_pencilRefresh = m_toolType == ToolType::Pencil;
    if (event->button() == Qt::LeftButton && isPanning())
        startPan(event->pos());
    ZoomRulerView::mousePressEvent(event);
}

void ImgView::mouseMoveEvent(QMouseEvent* event)
{
    // An exact match: with a second button also held, neither the repaint nor the left-button pan
    // runs.
    if (event->buttons() == Qt::LeftButton) {
        if (m_pencilRefresh)
            viewport()->update();
        if (isPanning())
            panTo(event->pos());
    }
    ZoomRulerView::mouseMoveEvent(event);
}

void ImgView::mouseReleaseEvent(QMouseEvent* event)
{
    m_pencilRefresh = false;
    ZoomRulerView::mouseReleaseEvent(event);
}

void ImgView::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    // Ctrl must be the only modifier: Ctrl with Shift falls through to the zoom about the cursor.
    // In both branches a vertical delta of 0 counts as backward.
    if (event->modifiers() == Qt::ControlModifier) {
        emit signal_zoom(delta > 0);
        return;
    }
    zoomAtPoint(event->position().toPoint(), delta > 0);
}

// ---- Drops ---------------------------------------------------------------------------------------

void ImgView::dropEvent(QDropEvent* event)
{
    // The base class goes first because its handling settles whether the event counts as accepted
    // below.
    ZoomRulerView::dropEvent(event);
    // A drop that opened something leaves the hand or drawing tool.
    if (event->isAccepted())
        setTool(ToolType::Pick);
}

// ---- Painting ------------------------------------------------------------------------------------

void ImgView::drawBackground(QPainter* painter, const QRectF& rect)
{
    painter->fillRect(rect, m_bgColor);
    ruler()->paintChecker(painter);
}
