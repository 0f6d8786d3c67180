/*
 * Passes the parent on to QRadioButton and adds no behaviour here.
 */
#include "CRadioButton.h"

CRadioButton::CRadioButton(QWidget* parent)
    : QRadioButton(parent)
{
}
