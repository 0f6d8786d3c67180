/*
 * Appends widths in call order, without sorting them or leaving out repeated ones.
 */
#include "QLineWidthCombobox.h"

QLineWidthCombobox::QLineWidthCombobox(QWidget* parent)
    : QComboBox(parent)
{
}

void QLineWidthCombobox::addWidth(int width)
{
    addItem(QString::number(width));
}

void QLineWidthCombobox::onClickPenWidget(int index)
{
    Q_UNUSED(index)
}
