/*
 * Builds a row two em high, a fixed square for the number and the preview in the remaining width,
 * and reports the width when pressed.
 */
#include "QPenWidget.h"

#include "QPenWidth.h"
#include "core/utils/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

QPenWidget::QPenWidget(QWidget* parent)
    : QWidget(parent)
{
    const int em = ostrivane::Style_OneEmSize();
    m_number = new QLabel(this);
    m_number->setFrameShape(QFrame::NoFrame);
    m_number->setStyleSheet(QStringLiteral("background-color: transparent;"));
    m_number->setFixedSize(em, em);
    m_number->setAlignment(Qt::AlignCenter);
    m_preview = new QPenWidth(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 0, 0, 0);
    layout->addWidget(m_number);
    layout->addWidget(m_preview);
    setStyleSheet(QStringLiteral("QLineEdit{border: none;}QLineEdit:hover{background-color:rgb(0,125,255);}"));
    setFixedHeight(2 * em);
}

// Until the first call the number is blank and a press reports 0.
void QPenWidget::setPenWidth(int width, int style)
{
    m_width = width;
    m_style = style;
    m_number->setText(QString::number(width));
    m_preview->setPenWidth(width);
    m_preview->setStyle(style);
}

// Any mouse button counts, at the press rather than the release. The signal carries the pen width,
// not a row index.
void QPenWidget::mousePressEvent(QMouseEvent* event)
{
    Q_UNUSED(event)
    emit click(m_width);
}
