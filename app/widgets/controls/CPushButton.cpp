/*
 * Passes the parent on to QPushButton and adds no behaviour here.
 */
#include "CPushButton.h"

CPushButton::CPushButton(QWidget* parent)
    : QPushButton(parent)
{
}
