/*
 * Passes the parent through to QPushButton and adds nothing else.
 */
#include "customUi/CPushButton.h"

CPushButton::CPushButton(QWidget* parent)
    : QPushButton(parent)
{
}
