/*
 * Shows one colour on a swatch and lets the user change it by a left press. The press reaches
 * eventFilter(), which opens the modal dialog through chooseColor(); an accepted colour goes
 * through setColor(), which updates both m_color and the swatch. A cancelled dialog changes
 * neither.
 */
#include "CColorButton.h"

#include "ui_CColorButton.h"

#include <QColorDialog>
#include <QMouseEvent>

CColorButton::CColorButton(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::CColorButton)
{
    ui->setupUi(this);
    setColor(Qt::black);
    // The swatch receives its own mouse events, so the press has to be caught by a filter on it.
    ui->btn_color->installEventFilter(this);
}

CColorButton::~CColorButton()
{
    delete ui;
}

void CColorButton::setColor(const QColor& color)
{
    m_color = color;
    QPalette palette = ui->btn_color->palette();
    palette.setColor(QPalette::Window, color);
    ui->btn_color->setPalette(palette);
    ui->btn_color->setAutoFillBackground(true);
    // Theme sheets make labels transparent; the swatch's own sheet keeps its colour showing.
    ui->btn_color->setStyleSheet(QStringLiteral("QLabel { background: rgba(%1, %2, %3, %4); }")
                                     .arg(color.red())
                                     .arg(color.green())
                                     .arg(color.blue())
                                     .arg(color.alpha()));
    ui->btn_color->update();
}

void CColorButton::chooseColor()
{
    QColorDialog dialog(m_color, this);
    if (dialog.exec() == QDialog::Accepted)
        setColor(dialog.selectedColor());
}

bool CColorButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->btn_color && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        chooseColor();
        // Consumes the press, which is already answered by the dialog.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
