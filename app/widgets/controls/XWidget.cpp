/*
 * Gives a window without a native frame its own edge resizing and a guarded close. Hover moves are
 * turned into mouse moves without a button, so one handler both picks the cursor shape and
 * performs the drag. A press outside the inner area records the start point, the moves that follow
 * turn the pointer's steps into width or height, and release or leaving ends the drag; all of this
 * is off while maximized. A close request is refused and signalled until closeApp() has set the
 * flag that lets it through.
 */
#include "XWidget.h"
#include "ui_XWidget.h"

#include <QCloseEvent>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QScreen>

namespace {

constexpr int kBand = 5; // resize band along the right and bottom edges
constexpr int kTopBand = 30; // the top band where a press may start other handling

} // namespace

XWidget::XWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::XWidget)
{
    ui->setupUi(this);
    setWindowFlags((windowFlags() | Qt::FramelessWindowHint) & ~Qt::WindowSystemMenuHint);
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    // Makes Qt send the HoverMove events that event() relies on; without them the cursor would not
    // change over the edges until a button was held.
    setAttribute(Qt::WA_Hover);
    show();
}

XWidget::~XWidget()
{
    delete ui;
}

void XWidget::setContent(QWidget* w)
{
    if (!w)
        return;
    w->setParent(this);
    setGeometry(w->geometry());
    ui->gridLayout->setContentsMargins(0, 0, 0, 0);
    ui->gridLayout->addWidget(w);
}

void XWidget::enableShadow()
{
    if (!m_shadow) {
        m_shadow = new QGraphicsDropShadowEffect(ui->contentWidget);
        ui->contentWidget->setGraphicsEffect(m_shadow);
    }
    setShadow(Qt::black, QPointF(0, 0), 2);
}

void XWidget::setShadow(const QColor& colour, const QPointF& offset, qreal blur)
{
    // Without effect until enableShadow() has created the shadow, so that call has to come first.
    if (!m_shadow)
        return;
    m_shadow->setColor(colour);
    m_shadow->setOffset(offset);
    m_shadow->setBlurRadius(blur);
}

void XWidget::showMaximizedBorderless()
{
    // Maximized, the content reaches the screen's edges; showNormalCentered() puts the margin of 9
    // back.
    ui->verticalLayoutShadow->setContentsMargins(0, 0, 0, 0);
    showMaximized();
}

void XWidget::showNormalCentered()
{
    ui->verticalLayoutShadow->setContentsMargins(9, 9, 9, 9);
    showNormal();
    const QSize desktop = QGuiApplication::primaryScreen()->virtualGeometry().size();
    move((desktop.width() - width()) / 2, (desktop.height() - height()) / 2);
}

void XWidget::closeApp()
{
    // Set before close(), which runs closeEvent() before it returns.
    m_closeAllowed = true;
    close();
}

void XWidget::closeEvent(QCloseEvent* event)
{
    if (m_closeAllowed) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    emit signal_exit_app();
}

bool XWidget::event(QEvent* event)
{
    // Hover moves drive the cursor shape without a button held.
    if (event->type() == QEvent::HoverMove && !isMaximized()) {
        const QPoint pos = static_cast<QHoverEvent*>(event)->pos();
        QMouseEvent move(QEvent::MouseMove, pos, mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                         static_cast<QHoverEvent*>(event)->modifiers());
        mouseMoveEvent(&move);
    }
    return QWidget::event(event);
}

void XWidget::mousePressEvent(QMouseEvent* event)
{
    if (isMaximized()) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Inside the bands: nothing of this widget's own.
    if (QRect(kBand, kTopBand, width() - 2 * kBand, height() - kTopBand - kBand).contains(event->pos())) {
        // In an 800 x 600 widget this area is x 5 to 794 and y 30 to 594. Accepting the press
        // keeps it from the parent, and m_pressed stays false, so no resize can start from here.
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPos = event->globalPos();
    }
    QWidget::mousePressEvent(event);
}

void XWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (isMaximized()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint global = event->globalPos();
    if (m_pressed && m_resizing) {
        // The step since the last move, not since the press: the geometry already contains the
        // earlier steps.
        m_moveDelta = global - m_pressPos;
        m_pressPos = global;
    }
    const QRect g = geometry();
    // Both distances count from one past the last pixel: the outermost row or column gives 1 and
    // the fifth gives 5, which is still in the band. A negative or zero distance lies outside the
    // widget.
    const int fromBottom = g.top() + g.height() - global.y();
    const int fromRight = g.left() + g.width() - global.x();
    if (!m_resizing) {
        // The bottom edge is tested first, so it wins in the corner where both bands meet.
        if (fromBottom >= 1 && fromBottom <= kBand) {
            m_resizeEdge = EdgeBottom;
            setCursor(Qt::SizeVerCursor);
        } else if (fromRight >= 1 && fromRight <= kBand) {
            m_resizeEdge = EdgeRight;
            setCursor(Qt::SizeHorCursor);
        } else if (!m_pressed) {
            setCursor(Qt::ArrowCursor);
        }
    }
    if (m_resizeEdge == EdgeNone)
        return;
    // The first move of a drag only latches the edge, with no step taken yet. m_pressPos still
    // holds the press point, so the second move makes up the whole distance. Once latched, the
    // edge is no longer tested and the pointer may leave the band.
    m_resizing = true;
    if (!m_pressed) { // a hover only shows the cursor
        m_resizing = false;
        m_resizeEdge = EdgeNone;
        return;
    }
    QRect r = geometry();
    if (m_resizeEdge == EdgeRight)
        r.setWidth(r.width() + m_moveDelta.x());
    else if (m_resizeEdge == EdgeBottom)
        r.setHeight(r.height() + m_moveDelta.y());
    m_moveDelta = QPoint();
    setGeometry(r);
}

void XWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (isMaximized()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        m_pressed = false;
        m_resizing = false;
    }
    QWidget::mouseReleaseEvent(event);
}

void XWidget::leaveEvent(QEvent* event)
{
    if (!isMaximized()) {
        m_pressed = false;
        m_resizing = false;
    }
    QWidget::leaveEvent(event);
}
