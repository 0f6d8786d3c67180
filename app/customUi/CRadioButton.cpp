/*
 * Passes the parent through to QRadioButton and adds nothing else.
 */
#include "customUi/CRadioButton.h"

CRadioButton::CRadioButton(QWidget* parent)
    : QRadioButton(parent)
{
}
