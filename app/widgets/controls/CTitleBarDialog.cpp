/*
 * Draws a dialog without the system frame and supplies moving and resizing itself, in two ways.
 * Presses and moves on the title widget arrive through an event filter, which shifts the dialog by
 * hand. Presses on the dialog's own bare surface go to mousePressEvent, which finds the area under
 * the pointer and hands the move or resize to the window system.
 */
#include "CTitleBarDialog.h"
#include "ui_CTitleBarDialog.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QWindow>

namespace {

constexpr int kBand = 5;

} // namespace

CTitleBarDialog::CTitleBarDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(new Ui::CTitleBarDialog)
{
    ui->setupUi(this);
    m_dragging = false;
    // Qt drops the frameless hint while title-bar button hints remain; the dialog draws its own.
    setWindowFlags(
        (windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint))
        | Qt::FramelessWindowHint);
    auto* shadow = new QGraphicsDropShadowEffect(ui->widget_dialog_title);
    shadow->setOffset(2, 2);
    shadow->setColor(QColor(QStringLiteral("#A5A6A5")));
    shadow->setBlurRadius(5);
    ui->widget_dialog_title->setGraphicsEffect(shadow);
    // An explicit hide keeps the button hidden when the dialog is shown, until
    // setCloseButtonVisible(true).
    ui->btn_dialog_close->hide();
    // The title is a separate widget, so the dialog sees its mouse events only through this
    // filter.
    ui->widget_dialog_title->installEventFilter(this);
    connect(ui->btn_dialog_close, &QPushButton::clicked, this, &CTitleBarDialog::onCloseClicked);
}

CTitleBarDialog::~CTitleBarDialog()
{
    delete ui;
}

void CTitleBarDialog::setTitle(const QString& title)
{
    ui->label_dialog_title->setText(title);
}

void CTitleBarDialog::setCloseButtonVisible(bool visible)
{
    ui->btn_dialog_close->setVisible(visible);
}

QWidget* CTitleBarDialog::centerWidget() const
{
    return ui->widget_center;
}

void CTitleBarDialog::onCloseClicked()
{
    reject();
}

CWindow::HitArea CTitleBarDialog::hitTest(const QPoint& p, const QSize& size)
{
    // In a dialog 300 pixels wide, x from 1 to 4 falls in the left band and x from 296 to 299 in
    // the right one.
    return CWindow::hitTest(p, size, kBand);
}

bool CTitleBarDialog::hitArea(const QPoint& p, CWindow::HitArea* area) const
{
    // Over a child widget the output is left unwritten, so callers must check the result first.
    if (childAt(p))
        return false;
    *area = hitTest(p, size());
    return true;
}

bool CTitleBarDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->widget_dialog_title) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton) {
                m_dragging = true;
                m_lastGlobal = e->globalPos();
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                m_dragging = false;
            break;
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            // The left button must be the only one held; with a second button down the dialog
            // stays put.
            if (m_dragging && e->buttons() == Qt::LeftButton) {
                // Moves by the distance since the last event: from global x 100 to 107 shifts the
                // dialog 7 pixels right. Global positions are used because local ones change as
                // the dialog itself moves.
                move(pos() + (e->globalPos() - m_lastGlobal));
                m_lastGlobal = e->globalPos();
            }
            break;
        }
        default:
            break;
        }
    }
    // The drag does not consume the events, so the title widget still gets them unless the base
    // filter stops them.
    return QDialog::eventFilter(watched, event);
}

void CTitleBarDialog::mousePressEvent(QMouseEvent* event)
{
    CDialog::mousePressEvent(event);
    // The window system moves or resizes a frameless window when asked at the press.
    CWindow::HitArea area = CWindow::HitCaption;
    QWindow* handle = windowHandle();
    // There is no window handle until the native window exists, and hitArea runs last because it
    // fills in the area for the switch.
    if (event->button() != Qt::LeftButton || !handle || !hitArea(event->pos(), &area))
        return;
    Qt::Edges edges;
    switch (area) {
    case CWindow::HitCaption:
        handle->startSystemMove();
        return;
    case CWindow::HitLeft:
        edges = Qt::LeftEdge;
        break;
    case CWindow::HitRight:
        edges = Qt::RightEdge;
        break;
    case CWindow::HitTop:
        edges = Qt::TopEdge;
        break;
    case CWindow::HitBottom:
        edges = Qt::BottomEdge;
        break;
    case CWindow::HitTopLeft:
        edges = Qt::TopEdge | Qt::LeftEdge;
        break;
    case CWindow::HitTopRight:
        edges = Qt::TopEdge | Qt::RightEdge;
        break;
    case CWindow::HitBottomLeft:
        edges = Qt::BottomEdge | Qt::LeftEdge;
        break;
    case CWindow::HitBottomRight:
        edges = Qt::BottomEdge | Qt::RightEdge;
        break;
    }
    // Reached only for edges and corners, since the caption case has returned; a corner passes
    // both of its edges.
    handle->startSystemResize(edges);
}
