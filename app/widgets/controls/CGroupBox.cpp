/*
 * A plain QGroupBox subclass whose style hook ignores its argument.
 */
#include "CGroupBox.h"

CGroupBox::CGroupBox(QWidget* parent)
    : QGroupBox(parent)
{
}

void CGroupBox::initStyle(QWidget* box)
{
    Q_UNUSED(box);
}
