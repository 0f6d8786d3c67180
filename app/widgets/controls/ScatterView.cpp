/*
 * Passes mouse and key input on to the owning chart, with mouse positions first run through its
 * valueAt(); only the context menu gets a global position. The owner is used unchecked, so it must
 * be non-null and outlive the view's input.
 */
#include "ScatterView.h"

#include "CLineChart.h"

#include <QKeyEvent>
#include <QMouseEvent>

ScatterView::ScatterView(CLineChart* owner, QtCharts::QChart* chart, QWidget* parent)
    : QtCharts::QChartView(chart, parent)
    , m_owner(owner)
{
    init();
}

ScatterView::ScatterView(CLineChart* owner, QWidget* parent)
    : QtCharts::QChartView(parent)
    , m_owner(owner)
{
    init();
}

void ScatterView::init()
{
    setRubberBand(QtCharts::QChartView::NoRubberBand);
    setRenderHint(QPainter::Antialiasing);
    // Moves arrive with no button held too.
    setMouseTracking(true);
}

// The base view's handlers do not run: every input is the chart's.

void ScatterView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_owner->viewLeftPress(m_owner->valueAt(event->localPos()));
    else if (event->button() == Qt::RightButton)
        m_owner->viewContextMenu(event->globalPos());
}

void ScatterView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_owner->viewLeftRelease(m_owner->valueAt(event->localPos()));
}

// Qt sends this in place of the second press, so the chart has already had a press and a release,
// and another release follows.
void ScatterView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_owner->viewLeftDoubleClick(m_owner->valueAt(event->localPos()));
}

void ScatterView::mouseMoveEvent(QMouseEvent* event)
{
    m_owner->viewMouseMove(m_owner->valueAt(event->localPos()));
}

void ScatterView::keyPressEvent(QKeyEvent* event)
{
    // Other keys do nothing, and as they are not ignored they do not go on to the parent.
    if (event->key() == Qt::Key_Delete)
        m_owner->viewDeletePressed();
}
