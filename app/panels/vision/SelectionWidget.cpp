/*
 * Lets the user drag a red frame over another widget and reduces a picture to that frame. The
 * mouse handlers keep the two corners as drawn, in overlay pixels, and painting and selectionRect
 * put them in order. cropToSelection converts the frame to picture pixels and blackens the rest.
 * Null corners mean that there is no frame.
 */
#include "SelectionWidget.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

SelectionWidget::SelectionWidget(QWidget* parent)
    : QWidget(parent)
{
    // Moves therefore arrive without a pressed button too; m_dragging separates them from a drag.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    if (parent)
        parent->installEventFilter(this);
}

void SelectionWidget::clearSelection()
{
    // With both corners null nothing is painted, and selectionRect is a single pixel, which
    // cropToSelection takes as no frame.
    m_start = QPoint();
    m_end = QPoint();
    m_dragging = false;
    update();
}

QRect SelectionWidget::selectionRect() const
{
    // Both corners belong to the rectangle: a drag from (100, 50) to (20, 90) gives x 20 to 100, a
    // width of 81.
    return QRect(QPoint(std::min(m_start.x(), m_end.x()), std::min(m_start.y(), m_end.y())),
                 QPoint(std::max(m_start.x(), m_end.x()), std::max(m_start.y(), m_end.y())));
}

bool SelectionWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Keeps the overlay exactly over its parent. The event is only observed, so the parent still
    // handles it.
    if (event->type() == QEvent::Resize && watched == parent())
        setGeometry(0, 0, static_cast<QResizeEvent*>(event)->size().width(),
                    static_cast<QResizeEvent*>(event)->size().height());
    return QWidget::eventFilter(watched, event);
}

void SelectionWidget::mousePressEvent(QMouseEvent* event)
{
    if (m_enabled && event->button() == Qt::LeftButton) {
        m_start = event->pos();
        m_end = event->pos();
        m_dragging = true;
        update();
    }
}

void SelectionWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_enabled && m_dragging) {
        m_end = event->pos();
        update();
    }
}

void SelectionWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_enabled && event->button() == Qt::LeftButton) {
        m_dragging = false;
        m_end = event->pos();
        update();
    }
}

void SelectionWidget::paintEvent(QPaintEvent* event)
{
    if (!m_enabled)
        return;
    QWidget::paintEvent(event);
    if (m_start.isNull() || m_end.isNull())
        return;
    QPainter painter(this);
    painter.setPen(QPen(Qt::red, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(m_start, m_end).normalized());
}

QImage cropToSelection(const SelectionWidget* overlay, const QImage& capture)
{
    const QRect r = overlay->selectionRect();
    // The limit of 80 counts in overlay pixels. A smaller frame is taken as none and the capture
    // is returned whole.
    if (r.width() < 80 || r.height() < 80 || capture.isNull())
        return capture;
    QImage result(capture.size(), capture.format());
    if (result.format() == QImage::Format_Indexed8 || result.format() == QImage::Format_Mono
        || result.format() == QImage::Format_MonoLSB)
        result = QImage(capture.size(), QImage::Format_RGB32); // a painter cannot draw into these
    result.fill(Qt::black);
    // The picture is shown fitted into the overlay and centred.
    const float scale = std::min(float(overlay->width()) / float(capture.width()),
                                 float(overlay->height()) / float(capture.height()));
    // These are the empty margins around the picture. A 3200 x 2400 capture on an 800 x 700
    // overlay has scale 0.25 and margins 0 and 50; a frame at (100, 150) of 200 x 100 then becomes
    // (400, 400) of 800 x 400 in the picture.
    const int offX = (overlay->width() - int(float(capture.width()) * scale)) / 2;
    const int offY = (overlay->height() - int(float(capture.height()) * scale)) / 2;
    const QRect source(std::max(0, int(float(r.x() - offX) / scale)), std::max(0, int(float(r.y() - offY) / scale)),
                       int(float(r.width()) / scale), int(float(r.height()) / scale));
    QPainter painter(&result);
    // Source and target are the same rectangle, so the part keeps its place and scale.
    painter.drawImage(source, capture, source);
    return result;
}
