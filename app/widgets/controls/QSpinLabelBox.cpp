/*
 * Lays a label over the spin box, made at the first text set.
 */
#include "QSpinLabelBox.h"

#include <QHBoxLayout>
#include <QLabel>

QSpinLabelBox::QSpinLabelBox(QWidget* parent)
    : QSpinBox(parent)
{
}

void QSpinLabelBox::setLabelText(const QString& text)
{
    // Later calls reuse the label and its layout and change only the text.
    if (!m_label) {
        m_label = new QLabel(this);
        m_label->setStyleSheet(QStringLiteral("color: gray;"));
        m_layout = new QHBoxLayout(this);
        m_layout->addStretch();
        m_layout->addWidget(m_label);
    }
    m_label->setText(text);
    setContentsMargins(10, 0, 10, 0);
}
